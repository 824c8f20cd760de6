#include "workbench/devices/RamViewWindow.h"

#include <QApplication>
#include <QPainter>
#include <QTabBar>
#include <QTimer>

#include "machine/Machine.h"
#include "workbench/WindowPlacement.h"

namespace bytebench {

namespace {
QString caption(int tab)
{
    const std::string_view text = kRamViewCaptions[tab];
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
constexpr int kSourceTab = 2;
} // namespace

RamViewWindow::RamViewWindow(Machine& machine, QWidget* parent)
    : PeripheralWindowBase(machine, PeripheralWindow::RamView, 0, parent), tabPanel_(new QWidget(this)),
      tabs_(new QTabBar(tabPanel_)), placementTimer_(new QTimer(this))
{
    setWindowTitle(caption(0));
    // No context number of its own: F1 here opens the help book's page on this view.
    setHelpTopic(QStringLiteral("RamView"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    tabPanel_->setAutoFillBackground(true);
    // The panel keeps the ordinary face and text colours, not the window's white: each
    // role is set so that none is taken from the window (white captions on white under
    // a dark palette).
    QPalette face = QApplication::palette();
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText}) {
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            face.setColor(group, role, QApplication::palette().color(group, role));
    }
    tabPanel_->setPalette(face);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->addTab("Hexadecimal &X");
    tabs_->addTab("ASCII &Y");
    tabs_->addTab("Source &Z");
    connect(tabs_, &QTabBar::currentChanged, this, &RamViewWindow::tabChanged);

    // Moves cause no resize, so the placement is also sampled every five seconds,
    // hidden or not.
    placementTimer_->setInterval(5000);
    connect(placementTimer_, &QTimer::timeout, this, &RamViewWindow::recordPlacement);
    placementTimer_->start();

    setOuterGeometry(this, QRect(265, 135, 375, 301));
}

QPoint RamViewWindow::gridPoint(int i, int j) const
{
    return {i * cellWidth(), kPanelHeight + j * cellHeight()};
}

void RamViewWindow::refresh()
{
    // The grid only: the tab bar has nothing new to show after a step.
    update(0, kPanelHeight, width(), height() - kPanelHeight);
    // No change is sent: IP moves with every step, and a reader asks the table anew.
}

QString RamViewWindow::stateSummary() const
{
    auto hex = [](int value) { return QString::number(value, 16).toUpper().rightJustified(2, QChar('0')); };
    static const char* const kTabs[] = {"Hexadecimal", "ASCII", "Source"};
    const int tab = currentTab();
    return QString(kTabs[tab >= 0 && tab < 3 ? tab : 0]) + ", IP at " + hex(machine_.ipAddress()) + ", SP at " +
           hex(machine_.processor().spAddress());
}

int RamViewWindow::currentTab() const
{
    return tabs_->currentIndex();
}

void RamViewWindow::selectTab(int tab)
{
    if (tab == tabs_->currentIndex())
        tabChanged(tab); // still re-applies the placement and redraws
    else
        tabs_->setCurrentIndex(tab);
}

void RamViewWindow::tabChanged(int tab)
{
    applyPlacement(tab == kSourceTab ? sourcePlacement_ : normalPlacement_);
    setWindowTitle(caption(tab));
    update();
}

void RamViewWindow::setTextPixels(int pixels)
{
    grid_.setTextPixels(pixels);
    update();
}

void RamViewWindow::applyPlacement(const QRect& r)
{
    setOuterGeometry(this, r);
}

void RamViewWindow::recordPlacement()
{
    const QRect placement = outerGeometry(this);
    if (currentTab() == kSourceTab)
        sourcePlacement_ = placement;
    else
        normalPlacement_ = placement;
}

void RamViewWindow::resizeEvent(QResizeEvent* event)
{
    PeripheralWindowBase::resizeEvent(event);
    tabPanel_->setGeometry(0, 0, width(), kPanelHeight);
    tabs_->setGeometry(0, 0, width(), kPanelHeight);
    recordPlacement();
    update();
}

void RamViewWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, grid_.render(machine_, currentTab(), size(), kPanelHeight, devicePixelRatioF()));
}

} // namespace bytebench

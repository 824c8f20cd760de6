#include "workbench/TopPanel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "workbench/Accessibility.h"
#include "workbench/RegisterPanel.h"
#include "workbench/StatusLine.h"
#include "workbench/ToolIcons.h"

namespace bytebench {

namespace {

struct ToolEntry {
    PanelButton id;
    ToolPicture picture;
    const char* hint;
    const char* name; // what a screen reader calls the picture
};

constexpr ToolEntry kTools[] = {
    {PanelButton::FileOpen, ToolPicture::FileOpen, "FILE OPEN   CTRL+O", "File Open"},
    {PanelButton::FileSave, ToolPicture::FileSave, "FILE SAVE   CTRL+S", "File Save"},
    {PanelButton::FileNew, ToolPicture::FileNew, "FILE NEW", "File New"},
    {PanelButton::ShowVdu, ToolPicture::Vdu, "SHOW VDU SCREEN", "Show VDU Screen"},
    {PanelButton::ShowTrafficLights, ToolPicture::TrafficLights, "SHOW TRAFFIC LIGHTS", "Show Traffic Lights"},
    {PanelButton::ShowSevenSegment, ToolPicture::SevenSegment, "SHOW SEVEN SEGMENT DISPLAYS",
     "Show Seven Segment Displays"},
    {PanelButton::ShowHeater, ToolPicture::Heater, "SHOW HEATER AND THERMOSTAT", "Show Heater and Thermostat"},
    {PanelButton::ShowMaze, ToolPicture::Maze, "SHOW MAZE", "Show Maze"},
    {PanelButton::ShowStepper, ToolPicture::Stepper, "SHOW STEPPER MOTOR", "Show Stepper Motor"},
};

struct CommandEntry {
    PanelButton id;
    const char* caption;
    const char* hint;
};

// Unlike kTools, the order here places nothing; makeCommandGrid names each button's cell itself.
// The letter after each ampersand becomes an Alt shortcut and must differ from the others here and
// from X, Y and Z of the tab buttons, or Qt treats the key as ambiguous.
constexpr CommandEntry kCommands[] = {
    {PanelButton::Edit, "E&dit", "EDIT SOURCE CODE"},
    {PanelButton::Assemble, "&Assemble", "TRANSLATE SOURCE CODE TO MACHINE CODE"},
    {PanelButton::Step, "Ste&p", "SINGLE STEP PROGRAM"},
    {PanelButton::Run, "&Run F9", "CONTINUOUS PROGRAM RUN"},
    {PanelButton::Slow, "S&low", "SLOW DOWN CPU CLOCK"},
    {PanelButton::Fast, "Fas&t", "SPEED UP CPU CLOCK"},
    {PanelButton::Stop, "St&op", "STOP CONTINUOUS RUN"},
    {PanelButton::Continue, "Co&ntinue", "RESUME CONTINUOUS RUN"},
    {PanelButton::Reset, "&CPU Reset", "RESET THE CPU"},
    {PanelButton::ShowRam, "Show Ra&m", "SHOW RAM CONTENTS"},
};

constexpr int kRowHeight = 23;

} // namespace

// A font 14 pixels high needs 22, so the usual 23 stands; one 20 pixels high gives rows of 28.
int TopPanel::commandRowHeight() const
{
    return qMax(kRowHeight, QFontMetrics(font()).height() + 8);
}

TopPanel::TopPanel(QWidget* parent) : QWidget(parent)
{
    registers_ = new RegisterPanel(this);
    statusLine_ = new StatusLine(this);

    rows_ = new QGridLayout;
    rows_->setContentsMargins(2, 2, 2, 0);
    rows_->setSpacing(6);
    rows_->addWidget(registers_, 0, 0);
    rows_->addWidget(toolGrid_ = makeToolGrid(), 0, 1, Qt::AlignTop);
    rows_->addWidget(commandGrid_ = makeCommandGrid(), 0, 2, Qt::AlignTop);
    rows_->setColumnStretch(2, 1);

    // The status line spans the panel less one pixel on either side.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 1, 1);
    column->setSpacing(2);
    column->addLayout(rows_, 1);
    column->addWidget(statusLine_);

    makeTabButtons();
    fitHeight();
}

void TopPanel::fitRows()
{
    // One row as ever; the command buttons go under the registers only when the row
    // would not fit the screen the window is on (its frame counted as well as it is known).
    const QScreen* on = screen();
    if (!on)
        return;
    const QMargins margins = rows_->contentsMargins();
    const int oneRow = margins.left() + margins.right() + 2 * rows_->horizontalSpacing() +
                       registers_->minimumSizeHint().width() + toolGrid_->sizeHint().width() +
                       commandGrid_->minimumSizeHint().width() + 2;
    const QWidget* top = window();
    const int frame = top->isVisible() ? top->frameGeometry().width() - top->width() : 0;
    const bool wrap = oneRow + frame > on->availableGeometry().width();
    if (wrap == commandsWrapped_)
        return;
    commandsWrapped_ = wrap;
    rows_->removeWidget(commandGrid_);
    if (wrap)
        rows_->addWidget(commandGrid_, 1, 0, 1, 3, Qt::AlignTop);
    else
        rows_->addWidget(commandGrid_, 0, 2, Qt::AlignTop);
}

void TopPanel::fitHeight()
{
    // The usual height, unless a big theme font makes the rows taller.
    const int needed = qMax(kHeight, layout()->minimumSize().height());
    // Setting a height can itself bring another layout request, so nothing is set once the height
    // and the minimum both match.
    if (needed != height() || minimumHeight() != needed)
        setFixedHeight(needed);
}

bool TopPanel::event(QEvent* event)
{
    // Theme fonts may arrive after the panel is made: fit again when the rows change.
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitCommandButtons();
        fitRows();
        fitHeight();
    }
    if (event->type() == QEvent::LayoutRequest) {
        fitRows();
        fitHeight();
    }
    return done;
}

QWidget* TopPanel::makeToolGrid()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    int i = 0;
    for (const ToolEntry& entry : kTools) {
        auto* tool = new QToolButton(box);
        tool->setIcon(toolIcon(entry.picture));
        tool->setIconSize(QSize(20, 20));
        tool->setFixedSize(kRowHeight, kRowHeight);
        tool->setToolTip(QString::fromLatin1(entry.hint));
        tool->setAccessibleName(QString::fromLatin1(entry.name));
        tool->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(tool, i / 3, i % 3);
        buttons_[static_cast<std::size_t>(entry.id)] = tool;
        ++i;
    }
    return box;
}

QWidget* TopPanel::makeCommandGrid()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    for (const CommandEntry& entry : kCommands) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), box);
        button->setToolTip(QString::fromLatin1(entry.hint));
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setAutoDefault(false);
        buttons_[static_cast<std::size_t>(entry.id)] = button;
    }
    // Three columns, top to bottom; Slow and Fast share one cell.
    grid->addWidget(button(PanelButton::Edit), 0, 0);
    grid->addWidget(button(PanelButton::Assemble), 1, 0);
    grid->addWidget(button(PanelButton::Step), 2, 0);
    grid->addWidget(button(PanelButton::Run), 0, 1);
    auto* clock = new QHBoxLayout;
    clock->setSpacing(2);
    clock->addWidget(button(PanelButton::Slow));
    clock->addWidget(button(PanelButton::Fast));
    grid->addLayout(clock, 1, 1);
    grid->addWidget(button(PanelButton::Stop), 2, 1);
    grid->addWidget(button(PanelButton::Continue), 0, 2);
    grid->addWidget(button(PanelButton::Reset), 1, 2);
    grid->addWidget(button(PanelButton::ShowRam), 2, 2);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    fitCommandButtons();
    return box;
}

void TopPanel::fitCommandButtons()
{
    // The usual row height and width, more when the theme's font needs it: the caption
    // and the room the style keeps around it, at the font the buttons have now.
    const int rowHeight = commandRowHeight();
    for (const CommandEntry& entry : kCommands) {
        QAbstractButton* b = button(entry.id);
        QString shown = QString::fromLatin1(entry.caption);
        shown.remove(u'&');
        const int frame = 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        b->setFixedHeight(rowHeight);
        b->setMinimumWidth(qMax(40, b->fontMetrics().horizontalAdvance(shown) + qMax(8, frame + 4)));
    }
}

QString TopPanel::clockCaption(int intervalMs)
{
    return QStringLiteral("Clock %1 ms").arg(intervalMs);
}

void TopPanel::showClockInterval(int intervalMs)
{
    // Slow and Fast otherwise give no sign of what they did.
    for (const CommandEntry& entry : kCommands) {
        // The text is rebuilt from the table rather than added to the present tool tip, so
        // repeated calls do not pile up lines.
        if (entry.id == PanelButton::Slow || entry.id == PanelButton::Fast)
            button(entry.id)->setToolTip(QString::fromLatin1(entry.hint) + u'\n' + clockCaption(intervalMs));
    }
}

void TopPanel::makeTabButtons()
{
    // Zero height: nothing to see or click, yet "visible", so their accelerators work.
    const std::pair<PanelButton, const char*> tabs[] = {
        {PanelButton::RamHex, "&X"}, {PanelButton::RamAscii, "&Y"}, {PanelButton::RamSource, "&Z"}};
    int x = 0;
    for (const auto& [id, caption] : tabs) {
        // Nothing to see: a reader must not list them among the buttons.
        auto* button = new KeyOnlyButton(QString::fromLatin1(caption), this);
        renewReaderInterface(button);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setGeometry(x, 0, 1, 0);
        x += 1;
        buttons_[static_cast<std::size_t>(id)] = button;
    }
}

} // namespace bytebench

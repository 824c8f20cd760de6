#include "workbench/TopPanel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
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

int TopPanel::commandRowHeight() const
{
    return qMax(kRowHeight, QFontMetrics(font()).height() + 8);
}

TopPanel::TopPanel(QWidget* parent) : QWidget(parent)
{
    registers_ = new RegisterPanel(this);
    statusLine_ = new StatusLine(this);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 0);
    row->setSpacing(6);
    row->addWidget(registers_);
    row->addWidget(makeToolGrid(), 0, Qt::AlignTop);
    row->addWidget(makeCommandGrid(), 1, Qt::AlignTop);

    // The status line spans the panel less one pixel on either side.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 1, 1);
    column->setSpacing(2);
    column->addLayout(row, 1);
    column->addWidget(statusLine_);

    makeTabButtons();
    fitHeight();
}

void TopPanel::fitHeight()
{
    // The usual height, unless a big theme font makes the rows taller.
    const int needed = qMax(kHeight, layout()->minimumSize().height());
    if (needed != height() || minimumHeight() != needed)
        setFixedHeight(needed);
}

bool TopPanel::event(QEvent* event)
{
    // Theme fonts may arrive after the panel is made: fit again when the rows change.
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitCommandButtons();
        fitHeight();
    }
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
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

#pragma once
// The panel across the top of the main window: the register display, the nine picture
// buttons, the ten command buttons, the three invisible RAM-tab buttons and the status
// line along its bottom edge.
#include <QWidget>
#include <array>

class QAbstractButton;
class QGridLayout;

namespace bytebench {

class RegisterPanel;
class StatusLine;

enum class PanelButton {
    // Picture buttons, row by row.
    FileOpen,
    FileSave,
    FileNew,
    ShowVdu,
    ShowTrafficLights,
    ShowSevenSegment,
    ShowHeater,
    ShowMaze,
    ShowStepper,
    // Command buttons, column by column.
    Edit,
    Assemble,
    Step,
    Run,
    Slow,
    Fast,
    Stop,
    Continue,
    Reset,
    ShowRam,
    // Zero-height buttons that only carry Alt+X, Alt+Y and Alt+Z.
    RamHex,
    RamAscii,
    RamSource,
};
inline constexpr int kPanelButtonCount = static_cast<int>(PanelButton::RamSource) + 1;

class TopPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 92;

    explicit TopPanel(QWidget* parent = nullptr);

    QAbstractButton* button(PanelButton b) const { return buttons_[static_cast<std::size_t>(b)]; }
    RegisterPanel* registers() const { return registers_; }
    StatusLine* statusLine() const { return statusLine_; }

    // Whether the command buttons stand under the registers rather than beside them:
    // only when the panel's one row would be wider than the screen (a large font).
    bool commandsWrapped() const { return commandsWrapped_; }

    // The CPU clock's interval under the Slow and Fast hints: "Clock 2 ms".
    static QString clockCaption(int intervalMs);
    void showClockInterval(int intervalMs);

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();
    void fitRows();
    void fitCommandButtons();
    int commandRowHeight() const;
    QWidget* makeToolGrid();
    QWidget* makeCommandGrid();
    void makeTabButtons();

    std::array<QAbstractButton*, kPanelButtonCount> buttons_{};
    RegisterPanel* registers_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    QGridLayout* rows_ = nullptr;
    QWidget* toolGrid_ = nullptr;
    QWidget* commandGrid_ = nullptr;
    bool commandsWrapped_ = false;
};

} // namespace bytebench

#pragma once
// The "Confi&guration" page: the hardware-timer track bar in its group box and the two
// option check boxes.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QSlider;

namespace bytebench {

class ConfigurationPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigurationPage(QWidget* parent = nullptr);

    // Place the track bar for an interval in milliseconds: whole seconds, 1 to 10.
    // This is not a move by the user and signals nothing.
    void showHardwareTimerInterval(int ms);
    int trackBarPosition() const;

    QSlider* trackBarTimer() const { return trackBarTimer_; }
    QGroupBox* groupBoxHWT() const { return groupBoxHWT_; }
    QCheckBox* checkBoxCLO() const { return checkBoxCLO_; }
    QCheckBox* checkBoxPrintPause() const { return checkBoxPrintPause_; }

signals:
    // The user moved the track bar to a new position (seconds).
    void trackBarTimerChange(int seconds);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showCaption(int seconds);
    void fitGroupBox();

    QGroupBox* groupBoxHWT_ = nullptr;
    QSlider* trackBarTimer_ = nullptr;
    QCheckBox* checkBoxCLO_ = nullptr;
    QCheckBox* checkBoxPrintPause_ = nullptr;
    bool placing_ = false;
};

} // namespace bytebench

#pragma once
// The status line along the bottom of the top panel: one line of Courier New with a
// background and text colour per message kind.
#include <QLabel>

#include "machine/Frontend.h"

namespace bytebench {

class Announcer;

class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The caption as the core composed it (leading blank included).
    void showMessage(const QString& caption, StatusStyle style);
    StatusStyle style() const { return style_; }
    // Speaks the caption shown to a screen reader, once (the caption itself is unchanged).
    void announceCaption();
    Announcer* announcer() const { return announcer_; }

    // Courier New 13 pixels high, one line; the zoom and a large desktop font ask for
    // other sizes, and the line's height follows.
    static constexpr int kUsualPixels = 13;
    void setTextPixels(int pixels);

    static QColor backgroundOf(StatusStyle style);
    static QColor textColourOf(StatusStyle style);

private:
    void applyColours(StatusStyle style);
    StatusStyle style_ = StatusStyle::Idle;
    Announcer* announcer_ = nullptr;
};

} // namespace bytebench

#pragma once
// The register display: AL, BL, CL, DL in the left group; IP, SP, SR and the flag
// legend in the right one. A register written by the last step is shown on yellow.
#include <QWidget>
#include <array>

#include "machine/Machine.h"

class QFrame;
class QLabel;

namespace bytebench {

class RegisterPanel : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPanel(QWidget* parent = nullptr);

    // Caption and highlight of one register label, read from the machine.
    void showRegister(const Machine& machine, int code);
    void showAll(const Machine& machine);

    QLabel* label(int code) const { return labels_[static_cast<std::size_t>(code)]; }
    QLabel* legend() const { return legend_; }

    // The labels' font is Courier New, 12 pixels high; the zoom asks for other sizes,
    // and the two groups keep their widths in characters.
    static constexpr int kUsualPixels = 12;
    void setTextPixels(int pixels);

    static QColor faceColour();
    static QColor highlightColour() { return QColor(255, 255, 0); }

private:
    std::array<QLabel*, kRegisterCount> labels_{};
    std::array<int, kRegisterCount> lit_{-1, -1, -1, -1, -1, -1, -1}; // -1: not painted yet
    QLabel* legend_ = nullptr;
    QFrame* left_ = nullptr;
    QFrame* right_ = nullptr;
};

} // namespace bytebench

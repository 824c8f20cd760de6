#pragma once
// The register display: AL, BL, CL, DL in the left group; IP, SP, SR and the flag
// legend in the right one. A register written by the last step is shown on yellow.
#include <QWidget>
#include <array>

#include "machine/Machine.h"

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

    static QColor faceColour();
    static QColor highlightColour() { return QColor(255, 255, 0); }

private:
    std::array<QLabel*, kRegisterCount> labels_{};
    std::array<int, kRegisterCount> lit_{-1, -1, -1, -1, -1, -1, -1}; // -1: not painted yet
    QLabel* legend_ = nullptr;
};

} // namespace bytebench

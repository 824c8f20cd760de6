#pragma once
// Editing the watches: cells or ranges of cells, and ports with IN, OUT or both.
#include <QDialog>
#include <vector>

#include "debugger/Debugger.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bytebench {

class Announcer;

class WatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit WatchDialog(QWidget* parent = nullptr);

    void setWatches(const std::vector<CellWatch>& cells, const std::vector<PortWatch>& ports);
    std::vector<CellWatch> cellWatches() const;
    std::vector<PortWatch> portWatches() const;

    // "C0 D0-DF": hex cells and ranges separated by blanks or commas; false on a bad word.
    static bool parseCells(const QString& text, std::vector<CellWatch>* cells);
    // "01 3": hex ports 0..F.
    static bool parsePorts(const QString& text, std::vector<int>* ports);

private:
    void check();

    QLineEdit* cells_ = nullptr;
    QLineEdit* ports_ = nullptr;
    QCheckBox* out_ = nullptr;
    QCheckBox* in_ = nullptr;
    QLabel* problem_ = nullptr;
    Announcer* announcer_ = nullptr; // speaks the problem
    QPushButton* ok_ = nullptr;
};

} // namespace bytebench

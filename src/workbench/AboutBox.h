#pragma once
// "About": the program's picture, its name and version, two notice lines and an OK
// button that Enter and Esc also press.
#include <QDialog>

namespace bytebench {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
    static QString productLine();
};

} // namespace bytebench

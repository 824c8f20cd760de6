#pragma once
// Common frame of every peripheral window: stays on top, a close box only hides it and
// tells the main window, F1 asks for the window's help context.
#include <QWidget>

#include "machine/Frontend.h"

class QCloseEvent;
class QKeyEvent;

namespace bytebench {

class Machine;

class PeripheralWindowBase : public QWidget {
    Q_OBJECT
public:
    // helpContext 0: the window has no help topic of its own and F1 passes through.
    PeripheralWindowBase(Machine& machine, PeripheralWindow id, int helpContext, QWidget* parent);
    PeripheralWindow windowId() const { return id_; }
    int helpContext() const { return helpContext_; }

signals:
    void closedByUser(bytebench::PeripheralWindow window);
    void helpRequested(int contextNumber);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    Machine& machine_;

private:
    PeripheralWindow id_;
    int helpContext_;
};

} // namespace bytebench

#pragma once
// Common frame of every peripheral window: stays on top, a close box only hides it and
// tells the main window, F1 (whatever the Shift state) asks for the window's own help:
// its context number, or for a window without one its help topic.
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
    const QString& helpTopic() const { return helpTopic_; }
    const Machine& machine() const { return machine_; }
    // The device's state in one line, read from the core's values, for assistive
    // technology (DeviceAccessibility.h).
    virtual QString stateSummary() const { return {}; }

signals:
    void closedByUser(bytebench::PeripheralWindow window);
    void helpRequested(int contextNumber);
    void helpTopicRequested(const QString& topicId);

protected:
    // A window with no context number: F1 opens this topic instead.
    void setHelpTopic(const QString& topicId) { helpTopic_ = topicId; }
    // After the device changed: a new summary is sent to assistive technology, when
    // one listens and the text did change.
    void stateSummaryChanged();
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    Machine& machine_;

private:
    PeripheralWindow id_;
    int helpContext_;
    QString helpTopic_;
    QString toldSummary_;
};

} // namespace bytebench

#pragma once
// Every modal question, message and file dialog of the workbench goes through this
// interface, so tests can answer them. QtDialogs is the real thing.
#include <QString>
#include <QStringList>

class QWidget;

namespace bytebench {

class Dialogs {
public:
    enum class Kind { Warning, Error, Information, Confirmation };
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;
    // A Yes, No, Cancel question.
    virtual Answer ask(QWidget* parent, Kind kind, const QString& text) = 0;
    // A question with buttons of its own, captions as shown ("&" marks the accelerator):
    // the index of the button chosen. Enter chooses `defaultButton`; Esc and the close
    // box choose `escapeButton`.
    virtual int choose(QWidget* parent, Kind kind, const QString& text, const QStringList& buttons, int defaultButton,
                       int escapeButton) = 0;
    // A message with an OK button.
    virtual void tell(QWidget* parent, Kind kind, const QString& text) = 0;
    // File dialogs: the chosen path, or an empty string when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& initialName) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& initialName) = 0;
    // A line of text (Find, Go to Line): the text entered, or a null string when
    // cancelled. Cancelled unless a dialog set overrides it.
    virtual QString askText(QWidget* /*parent*/, const QString& /*title*/, const QString& /*label*/,
                            const QString& /*initial*/)
    {
        return {};
    }
};

// QMessageBox and QFileDialog, with the source files' filter and default extension.
class QtDialogs : public Dialogs {
public:
    Answer ask(QWidget* parent, Kind kind, const QString& text) override;
    int choose(QWidget* parent, Kind kind, const QString& text, const QStringList& buttons, int defaultButton,
               int escapeButton) override;
    void tell(QWidget* parent, Kind kind, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& initialName) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& initialName) override;
    QString askText(QWidget* parent, const QString& title, const QString& label, const QString& initial) override;
};

} // namespace bytebench

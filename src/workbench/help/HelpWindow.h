#pragma once
// The help book: one window with a contents list and a search field on the left and the
// topic on the right, with back and forward. Created once (hidden) and shown on demand,
// at a topic ID or at a window's help context number.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace bytebench {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The topic on show: the ID of its page, or empty before anything was opened.
    QString currentTopic() const;
    QTextBrowser* browser() const { return browser_; }

    // Topics whose title or text holds the term (case-blind), in contents order. This is
    // what the search field leaves in the contents list.
    QStringList searchTopics(const QString& term) const;

public slots:
    // Opens the topic and brings the window to the front. A topic that the book lacks
    // opens "Default".
    void showTopic(const QString& topicId);
    void showContext(int contextNumber);
    void showContents();
    // F1 in the main window with the source editor's selected text (empty: nothing
    // selected): the topic of helpTopicForSelection.
    void showForSelection(const QString& selection);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyle();
    void buildContents();
    void openFromContents(QTreeWidgetItem* item);
    void filterContents(const QString& term);
    void sourceChanged(const QUrl& url);
    const QString& topicText(const QString& topicId) const;

    QTextBrowser* browser_;
    QTreeWidget* contents_;
    QLineEdit* searchField_;
    QAction* backAction_;
    QAction* forwardAction_;
    QString currentTopic_;
    QString css_; // help.css with its placeholders (HelpStyle.h)
    mutable QHash<QString, QString> plainTextCache_;
};

} // namespace bytebench

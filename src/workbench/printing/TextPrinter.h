#pragma once
// Prints the lines of a view (the source editor or the list file) as plain text in pages
// of 50 lines. Every page is a print job of its own, so that a user who feeds the paper
// by hand can be asked before each sheet.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "workbench/printing/PageLayout.h"

class QFont;
class QPrinter;
class QWidget;

namespace bytebench {

// The dialogs and questions of printing. The workbench uses QtPrintDialogs; a test
// answers them itself and prints to PDF files.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // "There is nothing to print." (information, OK).
    virtual void nothingToPrint(QWidget* parent) = 0;
    // The print dialog on `printer`; false when the user cancels.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
    // "Print next page?" (question, Yes and Cancel); true only for Yes.
    virtual bool printNextPage(QWidget* parent) = 0;
    // The page setup dialog on `printer`; what the user accepts stays in the printer.
    virtual void pageSetup(QPrinter& printer, QWidget* parent) = 0;
    // The printer refused to start a job.
    virtual void printerFailed(QPrinter& printer, QWidget* parent) = 0;
};

class QtPrintDialogs : public PrintDialogs {
public:
    void nothingToPrint(QWidget* parent) override;
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
    bool printNextPage(QWidget* parent) override;
    void pageSetup(QPrinter& printer, QWidget* parent) override;
    void printerFailed(QPrinter& printer, QWidget* parent) override;
};

// What one print job put on paper, for whoever watches (tests, a print preview).
struct PrintedPage {
    int number = 0;      // from 1
    QString fileName;    // the output file when printing to a file, else empty
    int sheets = 0;      // more than 1 only when wrapped lines overflow the sheet
    QList<TextRun> runs; // rows count on from sheet to sheet
};

class TextPrinter {
public:
    explicit TextPrinter(std::unique_ptr<PrintDialogs> dialogs = nullptr);
    ~TextPrinter();
    TextPrinter(const TextPrinter&) = delete;
    TextPrinter& operator=(const TextPrinter&) = delete;

    // Print source / Print list file. Returns the number of pages printed: 0 after
    // "There is nothing to print.", a cancelled dialog or a printer that failed.
    int printLines(const QStringList& lines, const QFont& font, const QString& caption, bool printPause,
                   QWidget* parent = nullptr);

    // Print setup: the page setup dialog. Later printing uses what was chosen.
    void printSetup(QWidget* parent = nullptr);

    // The printer that keeps the user's choices from one command to the next.
    QPrinter& printer();

    void setPageObserver(std::function<void(const PrintedPage&)> observer);

    // Printing to a file writes one file per job: page 1 into the chosen name, page n
    // into the chosen name with "-n" before its extension ("list.pdf", "list-2.pdf").
    static QString pageFileName(const QString& chosen, int pageNumber);

private:
    bool printPage(const QStringList& text, int pageNumber, const QFont& font);

    std::unique_ptr<PrintDialogs> dialogs_;
    std::unique_ptr<QPrinter> printer_;
    std::function<void(const PrintedPage&)> observer_;
};

} // namespace bytebench

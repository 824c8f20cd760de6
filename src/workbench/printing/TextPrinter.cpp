#include "workbench/printing/TextPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include <algorithm>

namespace bytebench {

namespace {

QString boxTitle()
{
    return QApplication::applicationDisplayName();
}

// The views size their fonts in screen pixels; on a printer of 600 dots per inch such a
// font would come out a quarter of its size, so it is turned into points first.
QFont printerFont(const QFont& viewFont)
{
    QFont font(viewFont);
    if (font.pixelSize() > 0) {
        qreal screenDpi = 96;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            screenDpi = screen->logicalDotsPerInch();
        font.setPointSizeF(font.pixelSize() * 72.0 / screenDpi);
    }
    return font;
}

} // namespace

void QtPrintDialogs::nothingToPrint(QWidget* parent)
{
    QMessageBox::information(parent, boxTitle(), QStringLiteral("There is nothing to print."));
}

bool QtPrintDialogs::choosePrinter(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // Every page is printed; a page range or a selection would be silently ignored.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrintDialogs::printNextPage(QWidget* parent)
{
    return QMessageBox::question(parent, boxTitle(), QStringLiteral("Print next page?"),
                                 QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes) == QMessageBox::Yes;
}

void QtPrintDialogs::pageSetup(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

void QtPrintDialogs::printerFailed(QPrinter& printer, QWidget* parent)
{
    QString name = printer.outputFileName();
    if (name.isEmpty())
        name = printer.printerName();
    QMessageBox::warning(parent, boxTitle(), QStringLiteral("The printer could not be started: %1").arg(name));
}

TextPrinter::TextPrinter(std::unique_ptr<PrintDialogs> dialogs)
    : dialogs_(dialogs ? std::move(dialogs) : std::make_unique<QtPrintDialogs>()),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // A PDF file has no unprintable edge; keep listings clear of the paper's edge anyway.
    printer_->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

TextPrinter::~TextPrinter() = default;

QPrinter& TextPrinter::printer()
{
    return *printer_;
}

void TextPrinter::setPageObserver(std::function<void(const PrintedPage&)> observer)
{
    observer_ = std::move(observer);
}

void TextPrinter::printSetup(QWidget* parent)
{
    dialogs_->pageSetup(*printer_, parent);
}

QString TextPrinter::pageFileName(const QString& chosen, int pageNumber)
{
    if (chosen.isEmpty() || pageNumber <= 1)
        return chosen;
    const QFileInfo info(chosen);
    const QString numbered = info.completeBaseName() + QLatin1Char('-') + QString::number(pageNumber) +
                             (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
    return info.dir().filePath(numbered);
}

int TextPrinter::printLines(const QStringList& lines, const QFont& font, const QString& caption, bool printPause,
                            QWidget* parent)
{
    if (lines.isEmpty()) {
        dialogs_->nothingToPrint(parent);
        return 0;
    }
    if (!dialogs_->choosePrinter(*printer_, parent))
        return 0;

    const int pages = pageCount(int(lines.size()));
    for (int page = 0; page < pages; ++page) {
        if (printPause && !dialogs_->printNextPage(parent))
            return page;
        if (!printPage(pageText(lines, page, caption), page + 1, font)) {
            dialogs_->printerFailed(*printer_, parent);
            return page;
        }
    }
    return pages;
}

bool TextPrinter::printPage(const QStringList& text, int pageNumber, const QFont& font)
{
    // An empty file name would switch the printer back to its native format.
    const QString chosen = printer_->outputFileName();
    if (!chosen.isEmpty())
        printer_->setOutputFileName(pageFileName(chosen, pageNumber));

    PrintedPage printed;
    printed.number = pageNumber;
    printed.fileName = printer_->outputFileName();

    QPainter painter;
    const auto restoreName = [&] {
        if (!chosen.isEmpty())
            printer_->setOutputFileName(chosen);
    };
    if (!painter.begin(printer_.get())) {
        restoreName();
        return false;
    }
    painter.setFont(printerFont(font));
    const QFontMetricsF metrics(painter.font(), painter.device());
    // The painter's origin is the top left corner of the printable area.
    const qreal width = painter.device()->width();
    const qreal lineHeight = metrics.lineSpacing();
    const int rowsPerSheet = std::max(1, int(painter.device()->height() / lineHeight));

    printed.runs = layOutLines(text, metrics, width);
    printed.sheets = 1;
    for (const TextRun& run : printed.runs) {
        // Wrapped lines can push a page past the sheet; the rest goes on a further sheet
        // of the same job rather than off the paper.
        while (run.row >= printed.sheets * rowsPerSheet) {
            printer_->newPage();
            ++printed.sheets;
        }
        const qreal y = (run.row % rowsPerSheet) * lineHeight + metrics.ascent();
        painter.drawText(QPointF(run.x, y), run.text);
    }
    painter.end();
    restoreName();

    if (observer_)
        observer_(printed);
    return true;
}

} // namespace bytebench

// Printing the structure listing.

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "listing_print.h"
#include "main_form.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

void MainForm::BitBtnOutLogPrnClick() {
  QPrinter printer;
  if (!host_.ChoosePrinter(printer)) return;
  if (ExportLogLinesCount(doc_.Listing()) == 0) return;
  // Any range but the whole document prints the selected lines.
  const bool selectionOnly = printer.printRange() != QPrinter::AllPages;
  if (!PrintListing(printer, selectionOnly)) ShowError(host_, "Невозможно отправить документ на принтер"_w);
}

QStringList ListingLinesToPrint(const ExportLog& listing, const QListWidget& list, bool selectionOnly) {
  QStringList lines;
  for (int i = 0; i < ExportLogLinesCount(listing); ++i) {
    const QListWidgetItem* item = list.item(i);
    if (selectionOnly && !(item && item->isSelected())) continue;
    lines << Qs(ExportLogGetLine(listing, i));
  }
  return lines;
}

QString MainForm::ListingPrintText(bool selectionOnly) const {
  // The memo's selection is text, not whole lines.
  if (memoExportLog_)
    return selectionOnly ? memoExportLog_->textCursor().selection().toPlainText() : memoExportLog_->toPlainText();
  return ListingLinesToPrint(doc_.Listing(), *listViewExportLog_, selectionOnly).join(QLatin1Char('\n'));
}

// The printer repeats the document for the copies asked in the dialog.
bool MainForm::PrintListing(QPrinter& printer, bool selectionOnly) {
  QTextDocument document;
  const QWidget* view = memoExportLog_ ? static_cast<QWidget*>(memoExportLog_) : listViewExportLog_;
  document.setDefaultFont(view->font());
  document.setPlainText(ListingPrintText(selectionOnly));
  printer.setDocName(QStringLiteral("Export Log File"));
  printer.setPrintRange(QPrinter::AllPages);
  printer.setFromTo(0, 0);
  document.print(&printer);
  return printer.printerState() != QPrinter::Error;
}

}  // namespace velkor::editor

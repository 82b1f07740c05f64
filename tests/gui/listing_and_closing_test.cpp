// The structure listing's printing, and the window that stays while a
// conversion runs.

#include "gui_support.h"
#include "listing_print.h"

using namespace velkor;
using namespace velkor::editor;
using namespace velkor::guitest;

namespace {

// The pages of a PDF file as the printer wrote it.
int PdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("/Count (\\d+)")).match(QString::fromLatin1(file.readAll()));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

class ListingAndClosingTest : public GuiFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { InitGuiTests(); }
  void cleanup() { CloseForm(); }

  // "Печать" prints every line, or with the dialog's selection range only
  // the selected lines in listing order; no line selected prints an empty
  // document.
  void printsTheSelectedLinesOnly() {
    QTemporaryDir dir;
    MainForm& f = Open();
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/small-office.dcf"), dir.filePath(QStringLiteral("a.rom"))};
    Action(&f, "MenuDBReadDB")->trigger();
    Action(&f, "MenuDBWriteHex")->trigger();
    auto* list = Find<QListWidget>(&f, "ListViewExportLog");
    QVERIFY(list->count() > 10);
    QStringList all;
    for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
    list->clearSelection();
    list->item(7)->setSelected(true);
    list->item(3)->setSelected(true);
    QCOMPARE(ListingLinesToPrint(f.Doc().Listing(), *list, true), (QStringList{all[3], all[7]}));
    QCOMPARE(ListingLinesToPrint(f.Doc().Listing(), *list, false), all);

    // Through the button and the print dialog: the whole listing takes
    // several pages, a selection of two lines one, and so does no line.
    struct Case {
      const char* name;
      bool selection;
      bool clearSelection;
      bool severalPages;
    };
    for (const Case& c :
         {Case{"whole", false, false, true}, Case{"two lines", true, false, false}, Case{"none", true, true, false}}) {
      if (c.clearSelection) list->clearSelection();
      host_->pdfPath = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
      host_->printSelection = c.selection;
      Find<QPushButton>(&f, "BitBtnOutLogPrn")->click();
      const int pages = PdfPages(host_->pdfPath);
      QVERIFY2(c.severalPages ? pages > 1 : pages == 1,
               qPrintable(QStringLiteral("%1: %2 pages").arg(QString::fromLatin1(c.name)).arg(pages)));
    }
    QVERIFY(!host_->BoxTexts().contains(QStringLiteral("Невозможно отправить документ на принтер")));
  }

  // A conversion lets events through (to repaint, and for its cancel
  // button); a close request meanwhile is refused and the program goes on.
  void closingWaitsForAConversion() {
    MainForm& f = Open();
    bool duringConversion = false;
    bool closed = true;
    QTimer::singleShot(0, &f, [&] {
      duringConversion = host_->Converter()->isVisible();
      closed = f.close();
    });
    host_->files = {QStringLiteral(VELKOR_EXAMPLES_DIR "/maximal.dcf")};
    Action(&f, "MenuDBReadDB")->trigger();
    QVERIFY(duringConversion);
    QVERIFY(!closed);
    QVERIFY(f.isVisible());
    QVERIFY(f.Doc().Db().Exists());
    QVERIFY(f.close());
  }
};

QTEST_MAIN(ListingAndClosingTest)
#include "listing_and_closing_test.moc"

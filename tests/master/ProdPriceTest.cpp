/*
 * Covers the screen that lists products with their basic and special prices: its contents, its
 * printout, its CSV export and its behaviour when empty, and then the opening size of both price
 * screens on a small display. Printing and modal dialogs are redirected to handlers set by each
 * test, so a click on a button runs to its end without a printer or a user. Handlers and message
 * answers must therefore be in place before the click that needs them.
 */
#include "PdfText.h"
#include "Print.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "master/MasterScreens.h"
#include "master/ProdPrice.h"
#include "master/ProdPriceCust.h"
#include "master/ProdStore.h"
#include "platform/AnsiFile.h"
#include "platform/SheetReader.h"
#include "report/Report.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/Modal.h"
#include "ui/ColumnSamples.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QPushButton>
#include <QTest>

namespace {

class ProdPriceTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerMasterScreens();
        // The print button needs this report template, so a failed copy ends the setup here.
        ASSERT_TRUE(copyTemplates({"ListProdPrice.fr3"}));
        messages.clear();
    }
    void TearDown() override
    {
        // The handlers are global and some capture locals of a test by reference. Left in place,
        // they would be called in a later test with variables that no longer exist.
        Report::setPrintHandler({});
        setModalHandler({});
        SignedInTest::TearDown();
    }
    void store(const QString& pk, const QString& code, const QString& name, const QString& prcOut,
               const QStringList& specials)
    {
        Product p;
        p.pk = pk;
        p.code = code;
        p.name = name;
        // Size and unit are the same for all products; the CSV test expects these two values in
        // every data row.
        p.size = "500ml";
        p.unit = "EA";
        p.prcOut = prcOut;
        // Entry i becomes special price i + 1; an empty entry leaves a gap that must survive as an
        // empty column in the export.
        for (int i = 0; i < specials.size(); ++i)
            p.specialPrice[i] = specials[i];
        ASSERT_EQ(ProdStore::insert(dm->main(), p), ProdStore::Outcome::Saved);
    }
    TfrmProdPrice* open()
    {
        auto* f = qobject_cast<TfrmProdPrice*>(ScreenRegistry::open("frmProdPrice"));
        flushDeletes();
        QApplication::processEvents();
        return f;
    }
    // The save dialog answers with this file.
    void saveAs(const QString& path)
    {
        // The path is captured by value because the handler runs later, when the dialog opens and
        // saveAs has long returned.
        setModalHandler([path](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            EXPECT_TRUE(fd);
            EXPECT_EQ(fd->windowTitle(), "상품판매단가표 저장");
            fd->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    void fill()
    {
        // The amounts contain commas on purpose, since those force quoting in the CSV, and the
        // gaps differ from product to product.
        store("1", "A001", "생수 500ml", "1,200", {"1,000", "", "950"});
        store("2", "A002", "녹차 티백", "12,500", {"11,000", "10,500"});
        store("3", "B001", "복사용지 A4", "1,234,500", {});
    }
};

TEST_F(ProdPriceTest, ListsEveryProductWithTheNamedSpecialPrices)
{
    fill();
    TfrmProdPrice* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "상품 판매단가표 조회");
    EXPECT_EQ(f->laLine->text(), "1 / 3");
    auto* m = f->model(0);
    EXPECT_EQ(m->headerData(TfrmProdPrice::ColSpecial, Qt::Horizontal).toString(), "도매가");
    // ColSpecial is the first of ten special prices, so + 9 is the last.
    EXPECT_EQ(m->headerData(TfrmProdPrice::ColSpecial + 9, Qt::Horizontal).toString(), "직원가");
    EXPECT_EQ(f->stProd->cell(TfrmProdPrice::ColName, 2), "녹차 티백");
    EXPECT_EQ(f->stProd->cell(TfrmProdPrice::ColPrcOut, 3), "1,234,500");
    // Column + 1 is the second special price and row 2 the second product, since row 0 holds the
    // headings.
    EXPECT_EQ(f->stProd->cell(TfrmProdPrice::ColSpecial + 1, 2), "10,500");
}

TEST_F(ProdPriceTest, PrintsTheTableWithCompanyAndPrices)
{
    fill();
    TfrmProdPrice* f = open();
    const QString pdf = file("table.pdf");
    QString printer = "unset";
    // Instead of printing, the handler writes the report to a PDF whose text can be searched. Its
    // return value tells the screen whether printing worked, and the completion message follows
    // from that.
    Report::setPrintHandler([&](const Report& r, const QString& name, int) {
        printer = name;
        return r.exportPdf(pdf);
    });
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    const QString text = pdfText(pdf);
    // The texts sample the title, the company, the first and last price captions and amounts from
    // different rows, so a lost band or column shows up.
    for (const char* s : {"상품 판매단가표", "(주)한빛상사", "도매가", "직원가", "A002", "녹차 티백", "12,500",
                          "10,500", "1,234,500"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(ProdPriceTest, CsvQuotesAmountsInCodePage949AndAsksBeforeOverwriting)
{
    fill();
    TfrmProdPrice* f = open();
    QDir().mkpath(file("elsewhere"));
    const QString csv = file("elsewhere/prices.csv");
    saveAs(csv);
    QTest::mouseClick(f->sbSaveFile, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();

    SheetReader::Sheet sheet;
    QString error;
    ASSERT_TRUE(SheetReader::readCsv(csv, sheet, &error)) << error.toStdString();
    // One heading row and three products.
    ASSERT_EQ(sheet.rowCount(), 4);
    const QStringList expected[] = {
        {"상품코드", "상품명", "규격", "단위", "기본단가", "도매가", "소매가", "대리점가"},
        {"A001", "생수 500ml", "500ml", "EA", "1,200", "1,000", "", "950"},
        {"A002", "녹차 티백", "500ml", "EA", "12,500", "11,000", "10,500", ""},
        {"B001", "복사용지 A4", "500ml", "EA", "1,234,500", "", "", ""},
    };
    for (int r = 0; r < 4; ++r) {
        // Four descriptive columns, the basic price and ten special prices make 15. The expected
        // rows list the first eight, and the last heading is checked at index 14.
        EXPECT_EQ(sheet.rows[r].size(), 15) << r;
        for (int c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(sheet.text(r, c), expected[r][c]) << r << "," << c;
    }
    EXPECT_EQ(sheet.text(0, 14), "직원가");
    QFile raw(csv);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The reader has already decoded and unquoted the fields, so encoding, quotes and line ends
    // can only be checked on the raw bytes.
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith(AnsiFile::encode("상품코드,")));
    EXPECT_TRUE(bytes.contains("\"12,500\""));
    EXPECT_TRUE(bytes.contains("\r\n"));
    raw.close();

    // The file is there now: No keeps it, Yes replaces it.
    store("4", "C001", "새 상품", "100", {});
    // The list must be reloaded to take in the fourth product. The old file has 4 rows and a new
    // one would have 5, so the row count tells whether the file was replaced.
    f->ShowProd();
    // The answer is set before the click because the question is asked while the click is being
    // handled.
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbSaveFile, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("같은 이름의 파일이 이미 있습니다.")) << messages.last().toStdString();
    ASSERT_TRUE(SheetReader::readCsv(csv, sheet));
    EXPECT_EQ(sheet.rowCount(), 4);
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(f->sbSaveFile, Qt::LeftButton);
    ASSERT_TRUE(SheetReader::readCsv(csv, sheet));
    EXPECT_EQ(sheet.rowCount(), 5);

    // The printout is still found after saving in another folder.
    Report::setPrintHandler([](const Report&, const QString&, int) { return true; });
    messages.clear();
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
}

TEST_F(ProdPriceTest, EmptyTableSavesAndPrintsNothing)
{
    TfrmProdPrice* f = open();
    EXPECT_EQ(f->laLine->text(), "0 / 0");
    bool asked = false, printed = false;
    // Should the file dialog appear after all, it is recorded and cancelled, so no file is
    // written.
    setModalHandler([&](QDialog*) {
        asked = true;
        return int(QDialog::Rejected);
    });
    // The assignment is also the return value: one expression records the call and reports
    // success.
    Report::setPrintHandler([&](const Report&, const QString&, int) { return printed = true; });
    const std::pair<QPushButton*, QString> cases[] = {
        {f->sbSaveFile, "저장할 내용이 없습니다."},
        {f->sbPrint, "인쇄할 내용이 없습니다."},
    };
    for (const auto& [button, message] : cases) {
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{message});
    }
    EXPECT_FALSE(asked);
    EXPECT_FALSE(printed);
}

// On a 1366 x 768 screen both price screens open at their full client area,
// inside the main window, with the columns they are opened for in view.
TEST_F(ProdPriceTest, PriceScreensOpenWholeOnA1366By768Screen)
{
    fill();
    // The window gets its size before the screens open, because they are placed within the work
    // area it leaves.
    mainWindow->resize(1366, 768);
    QApplication::processEvents();
    struct Case {
        const char* name;
        QSize client;
        const char* grid;
        int lastColumn;   // shown whole, without scrolling
    } cases[] = {
        {"frmProdPrice", {1204, 563}, "stProd", TfrmProdPrice::ColSpecial + 9},
        {"frmProdPriceCust", {1106, 544}, "stProd", ProdPriceCustForm::ColOption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* f = ScreenRegistry::open(c.name);
        QApplication::processEvents();
        ASSERT_TRUE(f);
        // Wrapping the name in QByteArray compares the text; == on two char pointers would compare
        // addresses.
        if (QByteArray(c.name) == "frmProdPrice") {
            // Twelve prices whole take more than its width: it takes the work area's.
            EXPECT_EQ(f->height(), c.client.height());
            EXPECT_GE(f->width(), c.client.width());
        } else {
            EXPECT_EQ(f->size(), c.client);
        }
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_TRUE(sub && sub->mdiArea());
        // The subwindow's geometry is relative to the viewport of the MDI area, so the comparison
        // rectangle starts at 0, 0 and has the viewport's size.
        EXPECT_TRUE(QRect(QPoint(), sub->mdiArea()->viewport()->size()).contains(sub->geometry()))
            << sub->geometry().width() << "x" << sub->geometry().height();
        auto* g = f->findChild<QTableView*>(c.grid);
        ASSERT_TRUE(g);
        // The grid may be on a page that is not in front; it is shown and laid out before its
        // columns are measured.
        g->show();
        QApplication::processEvents();
        EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
        if (QByteArray(c.name) == "frmProdPrice") {
            // No price is cut; the grid scrolls sideways to the last.
            const int price = g->fontMetrics().horizontalAdvance(ColumnSamples::widestAmount());
            for (int col = TfrmProdPrice::ColPrcOut; col <= c.lastColumn; ++col)
                EXPECT_GE(g->columnWidth(col), price) << col;
        } else {
            // The right edge of the option column is its position plus its width. With the scroll
            // bar at 0, as checked above, staying within the viewport means it is seen whole.
            EXPECT_LE(g->columnViewportPosition(c.lastColumn) + g->columnWidth(c.lastColumn), g->viewport()->width());
        }
        // The screen is closed and deleted before the next one opens, so each is measured on its
        // own.
        f->close();
        flushDeletes();
    }
}

}

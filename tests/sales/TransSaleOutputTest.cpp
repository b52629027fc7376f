// "인쇄" and "PDF저장" of the entry screen, worked through the screen and the PDF
// choice window, read back from the printed jobs and the PDF's text.
#include "platform/AppPaths.h"
#include "PdfText.h"
#include "Print.h"
#include "SaleFixtures.h"

#include "data/DM1.h"
#include "master/CallerCodeDialog.h"
#include "report/Report.h"
#include "sales/PdfTs.h"
#include "sales/SaleOpeners.h"
#include "sales/SaleLineGrid.h"
#include "sales/SaleStatementStore.h"
#include "sales/StatementStock.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleAdd.h"
#include "sales/TransSaleEdit.h"
#include "sales/TransSaleView.h"
#include "shell/ScreenRegistry.h"
#include "frames/LineGrid.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Prints and saves statements from the entry, change and view screens, catching print jobs in a
// handler instead of a printer and reading PDF text back page by page. The tests fill or load a
// screen, press its buttons, and compare sheets, totals and log entries with the stored statement.
// The PDF choice window is a separate window that finds its screen by a short code, so several
// tests follow what happens when that screen changes or closes.
class TransSaleOutputTest : public StatementOutputTest {
protected:
    void SetUp() override
    {
        StatementOutputTest::SetUp();
        registerSalesScreens();
    }
    void TearDown() override
    {
        // Emptied first, since the handler takes each dialog for a customer picker.
        setModalHandler({});
        if (frmPdfTs)
            frmPdfTs->close();
        // The three guarded pointers have different types, hence the casts to one base; a screen
        // that was not opened is null and skipped.
        for (QWidget* w : {static_cast<QWidget*>(frmTransSaleAdd.data()), static_cast<QWidget*>(frmTransSaleEdit.data()),
                           static_cast<QWidget*>(frmTransSaleView.data())})
            if (w)
                w->close();
        StatementOutputTest::TearDown();
    }

    // A statement to the customer the screens pick, of lines `from` to `to`.
    SaleStatement statement(const QString& date, int from, int to)
    {
        // Only built here, not saved: each test saves it itself and checks the outcome.
        SaleStatement s;
        s.date = date;
        s.hqCName = company.cname;
        s.custPk = QStringLiteral("C1");
        s.custName = QStringLiteral("가나문구");
        for (int i = from; i <= to; ++i)
            s.lines.push_back(numberedLine(i));
        return s;
    }

    QStringList savedPdfs() const
    {
        // The name pattern leaves other files in the folder out of the count.
        return QDir(AppPaths::saveFolder()).entryList({"거래명세서_*.pdf"}, QDir::Files, QDir::Name);
    }
};

}

TEST_F(TransSaleOutputTest, ThirtyOneLineStatementPrintsThreeSheetsAndSavesWholeAndHalfSheetPdfs)
{
    // The customer owes for an earlier statement: the previous balance.
    SaleStatement earlier = statement("2024-03-01", 7, 7);
    ASSERT_EQ(SaleStatementStore::save(dm->main(), earlier, stockBookWriter()).outcome,
              SaleStatementStore::Outcome::Saved);

    auto* f = qobject_cast<TfrmTransSaleAdd*>(ScreenRegistry::open(QStringLiteral("frmTransSaleAdd")));
    ASSERT_TRUE(f);
    QApplication::processEvents();
    setModalHandler([](QDialog* d) {
        CustomerChoice c;
        c.key = "C1";
        c.name = "가나문구";
        c.ceo = "박가나";
        EXPECT_TRUE(static_cast<CallerCodeDialog*>(d)->deliverCustomer(c));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    // Taken back at once, because the handler would treat the next dialog as a customer picker
    // too.
    setModalHandler({});
    f->dpTransDate->setMaskedText("2024-03-05");
    // Works out the balance for the date just set; the earlier statement is four days older and
    // counts in full.
    f->ShowReceivable();
    EXPECT_EQ(f->edReceivable->text(), "7,700");
    std::vector<SaleLine> lines;
    for (int i = 1; i <= 31; ++i)
        lines.push_back(numberedLine(i));
    SaleGrid::showLines(*f->stList, lines);
    // A sheet takes 15 lines, so 31 lines need 15 + 15 + 1, three sheets.
    EXPECT_EQ(f->laPage->text(), "3");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    const QString key = f->edPK->text();
    ASSERT_FALSE(key.isEmpty()) << messages.texts.join('|').toStdString();
    ASSERT_TRUE(f->sbPrint->isEnabled());
    // Kept before a line is deleted, because the paper has to show the stored figures and not
    // those of the changed grid.
    const QString total = f->edTotal->text(), balance = f->edReceivable->text(), sum = f->edSum->text(),
                  supply = f->edSupply->text(), tax = f->edTax->text();
    EXPECT_EQ(total, "545,600");
    EXPECT_EQ(sum, "553,300");

    // A line deleted on the screen but not saved stays on the paper.
    f->stList->goTo(SaleCol::Qty, 31);
    QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
    ASSERT_EQ(f->stList->lineCount(), 30);
    EXPECT_EQ(f->laPage->text(), "2");

    // 인쇄: one job per sheet on the shell's printer.
    std::vector<int> jobs;
    // Stands in for the printer; returning true reports the job as printed.
    Report::setPrintHandler([&](const Report& r, const QString&, int) {
        jobs.push_back(r.pageCount());
        return true;
    });
    messages.clear();
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    // Three jobs although the screen now counts two sheets: the lines come from the stored
    // statement. The log below still gets one entry for the three.
    EXPECT_EQ(jobs, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'TransSaleAdd' and log_event = '인쇄'"), "1");

    // PDF저장: the choice window, both copies.
    QTest::mouseClick(f->sbSavePdf, Qt::LeftButton);
    ASSERT_TRUE(frmPdfTs);
    EXPECT_EQ(frmPdfTs->edClient->text(), "TRSA");
    messages.clear();
    // The message about the saved file is a question, answered with No.
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(frmPdfTs->sbSavePdf1, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(frmPdfTs);
    ASSERT_EQ(savedPdfs().size(), 1);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("PDF파일이 저장되었습니다."));

    // The text is split by page, so each line can be looked for on its own sheet.
    const QStringList pages = pdfPages(file("Save/" + savedPdfs()[0]));
    ASSERT_EQ(pages.size(), 3);
    for (int i = 1; i <= 31; ++i)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(pages[p].count(lineName(i)), p == (i - 1) / 15 ? 2 : 0) << "line " << i << " page " << p;
    // Starts at the second line of each sheet to compare it with the one before. The third sheet
    // would start at 32 and has a single line, so nothing is compared there.
    for (int p = 0; p < 3; ++p)
        for (int i = p * 15 + 2; i <= std::min(31, p * 15 + 15); ++i)
            EXPECT_LT(pages[p].indexOf(lineName(i - 1)), pages[p].indexOf(lineName(i))) << i;
    // The gap between label and figure depends on how the text is extracted, so any run of blanks
    // is accepted; the figures are escaped to match as written.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("합계금액\\s+" + QRegularExpression::escape(total))));
    EXPECT_EQ(pages[0].count(QRegularExpression("전잔금\\s+" + QRegularExpression::escape(balance))), 2);
    EXPECT_EQ(pages[2].count(QRegularExpression("총합계\\S*\\s+" + QRegularExpression::escape(sum))), 2);
    EXPECT_EQ(pages[2].count(QRegularExpression(QRegularExpression::escape(supply) + "\\s+"
                                                + QRegularExpression::escape(tax))),
              2);

    // The receiver's copy alone, in the same second or not: a file of its own.
    QTest::mouseClick(f->sbSavePdf, Qt::LeftButton);
    ASSERT_TRUE(frmPdfTs);
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(frmPdfTs->sbSavePdf2, Qt::LeftButton);
    flushDeletes();
    const QStringList files = savedPdfs();
    ASSERT_EQ(files.size(), 2);
    // The name does not tell which file is which, so the half sheet is recognised by the A5 page
    // size pdfinfo reports.
    QString half;
    for (const QString& name : files)
        if (runTool("pdfinfo", {file("Save/" + name)}).contains("A5"))
            half = name;
    ASSERT_FALSE(half.isEmpty());
    const QStringList halfPages = pdfPages(file("Save/" + half));
    ASSERT_EQ(halfPages.size(), 3);
    // One copy per sheet now, so the name stands once, and the label of the supplier's copy is
    // absent.
    EXPECT_EQ(halfPages[2].count(lineName(31)), 1);
    EXPECT_FALSE(halfPages[0].contains("공급자 보관용"));
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'TransSaleAdd' and log_event like 'PDF%'"),
              "2");
}

TEST_F(TransSaleOutputTest, PdfWindowWhoseScreenClosedActsOnNothing)
{
    auto* f = qobject_cast<TfrmTransSaleAdd*>(ScreenRegistry::open(QStringLiteral("frmTransSaleAdd")));
    ASSERT_TRUE(f);
    // Opens the window for the entry screen directly by its code, without pressing the screen's
    // button.
    showPdfTs("TRSA");
    f->close();
    flushDeletes();
    // The window outlives its screen, so its button has to look for the screen again when it is
    // pressed.
    ASSERT_TRUE(frmPdfTs);
    messages.clear();
    QTest::mouseClick(frmPdfTs->sbSavePdf1, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"PDF로 저장할 거래명세서 화면이 닫혔습니다."});
    EXPECT_TRUE(savedPdfs().isEmpty());
}

TEST_F(TransSaleOutputTest, ChangeAndViewScreensPrintTheirStoredStatement)
{
    // 16 lines are the smallest number that needs a second sheet, where change screen and view
    // differ.
    SaleStatement s = statement("2024-03-05", 1, 16);
    ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);

    struct Job {
        int pages;
        QString b20;
    };
    std::vector<Job> jobs;
    Report::setPrintHandler([&](const Report& r, const QString&, int) {
        // The text is copied out during the call, since the report is only lent to the handler.
        jobs.push_back({r.pageCount(), r.object("B20").text()});
        return true;
    });
    // Extended by a form name for the change screen and used alone at the end, where a count still
    // at 1 shows that the view logged nothing.
    const QString logs = "select count(*) as n from UserLog where log_event = '인쇄'";

    auto* edit = qobject_cast<TfrmTransSaleEdit*>(openTransSaleEdit(s.pk));
    ASSERT_TRUE(edit);
    QApplication::processEvents();
    QTest::mouseClick(edit->sbPrint, Qt::LeftButton);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(jobs[1].b20.isEmpty());
    EXPECT_EQ(scalar(logs + " and log_form = 'TransSaleEdit'"), "1");

    // The change screen takes the PDF window over.
    showPdfTs("TRSA");
    QTest::mouseClick(edit->sbSavePdf, Qt::LeftButton);
    ASSERT_TRUE(frmPdfTs);
    EXPECT_EQ(frmPdfTs->edClient->text(), "TRSE");
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(frmPdfTs->sbSavePdf2, Qt::LeftButton);
    ASSERT_EQ(savedPdfs().size(), 1);
    EXPECT_EQ(pdfPages(file("Save/" + savedPdfs()[0])).size(), 2);
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'TransSaleEdit' and log_event = 'PDF저장-Half'"),
              "1");

    // The view keeps the first sheet's totals on every sheet and logs nothing.
    auto* view = qobject_cast<TfrmTransSaleView*>(openTransSaleView(s.pk));
    ASSERT_TRUE(view);
    QApplication::processEvents();
    // Emptied so that jobs[1] is the view's second sheet.
    jobs.clear();
    ASSERT_TRUE(view->sbPrint->isVisible());
    QTest::mouseClick(view->sbPrint, Qt::LeftButton);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_FALSE(jobs[1].b20.isEmpty());
    EXPECT_EQ(scalar(logs), "1");
}

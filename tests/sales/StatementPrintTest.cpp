// Printing and PDF of stored sales statements: sheets from the stored lines, the
// user's settings and stamp, the pre-printed form's offsets and the half sheet.
#include "platform/AppPaths.h"
#include "PdfText.h"
#include "Print.h"
#include "SaleFixtures.h"

#include "data/DM1.h"
#include "report/Report.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementOutput.h"
#include "documents/StatementPrint.h"
#include "documents/StatementStock.h"
#include "shell/SessionState.h"
#include "shell/UserSettingsStore.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

namespace {

// Stores real statements in the test database and checks what the print and PDF code makes of
// them. A test builds a statement with stored(), takes options from plain(), then either exports a
// PDF and reads its text page by page, or calls print() with a recording handler that notes each
// job in jobs. Only the statement's key is passed to the output code, so later edits to the local
// copy don't reach the paper. Settings, stamp and paper offsets have to be in place before plain()
// runs, because the options are worked out at that call.
class StatementPrintTest : public StatementOutputTest {
protected:
    // A stored statement of `lines` lines: line i sells i pieces at 1,000 won.
    SaleStatement stored(int lines, Money receivable = won(50000))
    {
        SaleStatement s;
        s.date = QStringLiteral("2024-03-05");
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.hqEin = company.ein;
        s.hqCeo = company.ceo;
        s.custPk = QStringLiteral("C1");
        s.custName = QStringLiteral("가나문구");
        s.custCeo = QStringLiteral("박가나");
        s.receivable = receivable;
        for (int i = 1; i <= lines; ++i)
            s.lines.push_back(numberedLine(i));
        // The save also fills in the key and the totals of the statement it is given, so the copy
        // returned below carries pk, supply, total and sum that nothing here sets.
        const auto r = SaleStatementStore::save(dm->main(), s, stockBookWriter());
        // An EXPECT, because the fatal ASSERT macros can't be used in a function that returns a
        // value. Callers go on with the statement even if this fails.
        EXPECT_EQ(r.outcome, SaleStatementStore::Outcome::Saved);
        return s;
    }

    StatementPrint::Options plain(StatementPrint::Copies copies = StatementPrint::Copies::Both)
    {
        // The last argument allows the pre-printed form; the offsets test passes false there and
        // gets the plain template although the session asks for the form.
        return StatementPrint::optionsFor(dm->main(), Session::state(), copies, true);
    }

    // What each print job held: its pages' line names and the sheet objects.
    struct Job {
        int pages = 0;
        QString mepage, totalpage;
        bool a20Visible = false, a23Visible = false, a21Visible = false, aa7Visible = false, pictureVisible = false;
        QString a20Text;
    };
    // Grows by one entry per job and is not emptied by recordJobs(), so a test that prints
    // repeatedly must clear it or look at back().
    std::vector<Job> jobs;
    void recordJobs()
    {
        // Stands in for the printer: the values are copied out while the report is at hand, and
        // returning true reports the job as printed.
        Report::setPrintHandler([this](const Report& r, const QString&, int) {
            Job j;
            j.pages = r.pageCount();
            j.mepage = r.object("mepage1").text();
            j.totalpage = r.object("totalpage2").text();
            j.a20Visible = r.object("A20").isVisible();
            // Field and object names part here: a20Text is read from B20 while a20Visible is read
            // from A20. Likewise a23Visible comes from B23 and aa7Visible from BB7.
            j.a20Text = r.object("B20").text();
            j.a23Visible = r.object("B23").isVisible();
            j.a21Visible = r.object("A21").isVisible();
            j.aa7Visible = r.object("BB7").isVisible();
            j.pictureVisible = r.object("Picture2").isVisible();
            jobs.push_back(j);
            return true;
        });
    }
};

}

TEST_F(StatementPrintTest, ThirtyOneLinesGiveThreeSheetsInOnePdfEveryLineOnceInOrder)
{
    // 31 is two full sheets of 15 and one line over, which gives a first, a middle and a last
    // sheet to compare.
    const SaleStatement s = stored(31);
    ASSERT_EQ(s.lines.size(), 31u);
    const QString pdf = file("s.pdf");
    ASSERT_EQ(StatementPrint::exportPdf(dm->main(), s.pk, plain(), pdf), StatementPrint::Result::Done);

    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 1; i <= 31; ++i) {
        const int sheet = (i - 1) / 15;
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(pages[p].count(lineName(i)), p == sheet ? 2 : 0) << "line " << i << " page " << p;
    }
    // In stored order within each copy.
    for (int p = 0; p < 3; ++p) {
        // Starting at -1 also catches a missing name, since indexOf then returns -1, which is not
        // greater.
        int last = -1;
        for (int i = p * 15 + 1; i <= std::min(31, p * 15 + 15); ++i) {
            const int at = pages[p].indexOf(lineName(i));
            EXPECT_GT(at, last) << "line " << i;
            last = at;
        }
    }
    // Totals as stored: 496 pieces at 1,000 won, 10 % VAT; previous balance 50,000.
    EXPECT_EQ(s.supply, won(496000));
    EXPECT_EQ(s.total, won(545600));
    // 496,000 supply + 49,600 tax = 545,600, and the previous balance of 50,000 brings the sum to
    // 595,600.
    EXPECT_EQ(s.sum, won(595600));
    EXPECT_TRUE(pages[0].contains(QRegularExpression("합계금액\\s+545,600\\s+원")));
    EXPECT_EQ(pages[0].count(QRegularExpression("전잔금\\s+50,000")), 2);
    EXPECT_EQ(pages[2].count(QRegularExpression("총합계\\S*\\s+595,600")), 2);
    // The sums under the table on the last sheet only; the first-sheet totals emptied later.
    EXPECT_EQ(pages[2].count(QRegularExpression("496,000\\s+49,600")), 2);
    EXPECT_EQ(pages[0].count(QRegularExpression("496,000\\s+49,600")), 0);
    EXPECT_FALSE(pages[1].contains("545,600"));
    EXPECT_TRUE(pages[0].contains(QRegularExpression("1\\s*/\\s*3")));
    EXPECT_TRUE(pages[2].contains(QRegularExpression("3\\s*/\\s*3")));
    // Both copies on the page carry this word in their label, the supplier's and the receiver's.
    EXPECT_EQ(pages[0].count("보관용"), 2);
}

TEST_F(StatementPrintTest, SheetsComeFromTheStoredLinesEachSheetItsOwnJob)
{
    const struct Case {
        // The counts sit on either side of the sheet boundaries: 15 still fits one sheet and 16
        // needs a second, 30 fits two and 31 needs a third.
        int lines, emptyGridRows, sheets;
    } cases[] = {{15, 0, 1}, {15, 1, 1}, {16, 0, 2}, {30, 0, 2}, {31, 0, 3}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SaleStatement s = stored(c.lines);
        // A grid row left without a product is never stored, so it never makes a sheet.
        for (int i = 0; i < c.emptyGridRows; ++i)
            s.lines.push_back(SaleLine());
        jobs.clear();
        recordJobs();
        ASSERT_EQ(StatementPrint::print(dm->main(), s.pk, plain(), "PRN"), StatementPrint::Result::Done);
        // Fatal on purpose: the loop below indexes jobs by sheet number and would read past the
        // end if a job were missing.
        ASSERT_EQ(int(jobs.size()), c.sheets);
        for (int n = 0; n < c.sheets; ++n) {
            EXPECT_EQ(jobs[n].pages, 1);
            EXPECT_EQ(jobs[n].mepage, QString::number(n + 1) + " /");
            EXPECT_EQ(jobs[n].totalpage, QString::number(c.sheets));
            // B23 shows on the last sheet only, while the B20 text checked next is filled on the
            // first sheet only. With one sheet both hold for the same job.
            EXPECT_EQ(jobs[n].a23Visible, n + 1 == c.sheets);
            EXPECT_EQ(jobs[n].a20Text.isEmpty(), n > 0);
        }
    }
    // A key no statement was stored under has to be reported as such, not printed as an empty
    // sheet.
    EXPECT_EQ(StatementPrint::print(dm->main(), "20990101000000000", plain(), "PRN"), StatementPrint::Result::NotFound);
}

TEST_F(StatementPrintTest, UserSettingsHideBalanceAndAmountsButTheLastSheetKeepsItsSums)
{
    // Sixteen lines make two sheets, so a sheet with its sums hidden can be told from the last
    // one, which keeps them.
    const SaleStatement s = stored(16);
    PrintTexts t;
    t.ts1 = "감사합니다";
    t.ts2 = "입금계좌 123";
    t.printBalance = false;
    // Stored as a negative and read back as a positive: noPrices = true must arrive as printPrices
    // = false.
    t.noPrices = true;
    UserSettingsStore::saveTexts(dm->main(), Session::state().userPk, t, true);
    const auto o = plain();
    EXPECT_FALSE(o.settings.printBalance);
    EXPECT_FALSE(o.settings.printPrices);
    recordJobs();
    ASSERT_EQ(StatementPrint::print(dm->main(), s.pk, o, "PRN"), StatementPrint::Result::Done);
    ASSERT_EQ(jobs.size(), 2u);
    for (const Job& j : jobs) {
        EXPECT_FALSE(j.a20Visible);
        EXPECT_FALSE(j.a21Visible);
        EXPECT_FALSE(j.aa7Visible);
    }
    EXPECT_FALSE(jobs[0].a23Visible);
    EXPECT_TRUE(jobs[1].a23Visible);

    const QString pdf = file("t.pdf");
    ASSERT_EQ(StatementPrint::exportPdf(dm->main(), s.pk, o, pdf), StatementPrint::Result::Done);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages[0].contains("50,000"));
    EXPECT_FALSE(pages[0].contains("1,000"));
    EXPECT_TRUE(pages[0].contains("감사합니다"));
    EXPECT_TRUE(pages[1].contains("입금계좌 123"));
    // 1 + 2 + ... + 16 = 136 pieces at 1,000 won is 136,000, with 13,600 tax. These sums stay
    // although the prices are hidden.
    EXPECT_TRUE(pages[1].contains(QRegularExpression("136,000\\s+13,600")));
}

TEST_F(StatementPrintTest, StampIsAPictureFileThatExists)
{
    QDir(folder()).mkpath("stamp.old");
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(file("stamp.old/seal.jpg"), "JPG"));
    ASSERT_TRUE(img.save(file("seal.png"), "PNG"));
    // The upper-case extension checks that the comparison ignores case; the PNG beside it is a
    // good picture that must still be turned down for its type.
    ASSERT_TRUE(img.save(file("seal.JPEG"), "JPG"));
    // The extension is the file name's own, so a dot in a folder name still stamps.
    EXPECT_EQ(StatementPrint::usableStamp(file("stamp.old/seal.jpg")), file("stamp.old/seal.jpg"));
    EXPECT_EQ(StatementPrint::usableStamp(file("seal.JPEG")), file("seal.JPEG"));
    EXPECT_EQ(StatementPrint::usableStamp(file("seal.png")), QString());
    EXPECT_EQ(StatementPrint::usableStamp(file("gone.jpg")), QString());
    EXPECT_EQ(StatementPrint::usableStamp(QString()), QString());

    const SaleStatement s = stored(2);
    recordJobs();
    ASSERT_EQ(StatementPrint::print(dm->main(), s.pk, plain(), "PRN"), StatementPrint::Result::Done);
    EXPECT_FALSE(jobs.back().pictureVisible);
    UserSettingsStore::saveStamp(dm->main(), Session::state().userPk, {QString(), file("stamp.old/seal.jpg"), QString()});
    // plain() is called afresh because the options taken before the stamp was saved would not have
    // it.
    ASSERT_EQ(StatementPrint::print(dm->main(), s.pk, plain(), "PRN"), StatementPrint::Result::Done);
    EXPECT_TRUE(jobs.back().pictureVisible);
}

TEST_F(StatementPrintTest, PrePrintedPaperMovesTheNumberedObjectsByTheOffsets)
{
    // Three lines fit one sheet, so the moved report holds a single filled page to compare with
    // the untouched template.
    const SaleStatement s = stored(3);
    Session::edit().paper.trsUse = "T";
    Session::edit().paper.trsL = "2.5";
    Session::edit().paper.trsT = "-1";
    const auto o = plain();
    ASSERT_TRUE(o.prePrinted);
    EXPECT_EQ(StatementPrint::templateName(o), "TransSalesL.fr3");

    Report base;
    ASSERT_TRUE(base.load("TransSalesL.fr3"));
    Report moved;
    QString loaded;
    ASSERT_EQ(StatementPrint::fill(moved, dm->main(), s.pk, o, true,
                                   [&](int, int) {
                                       // Noted from inside the callback, so loaded stays empty and
                                       // the check below fails if fill() never hands over a sheet.
                                       loaded = moved.fileName();
                                       return true;
                                   }),
              StatementPrint::Result::Done);
    EXPECT_EQ(loaded, "TransSalesL.fr3");
    for (const char* name : {"A3", "A4", "A19", "A20", "A28", "B3", "B25", "mepage1", "totalpage2", "Picture1",
                             "Picture2", "Subreport1", "Subreport2"}) {
        SCOPED_TRACE(name);
        // Stops at a name the template lacks, before positions of an absent object are compared.
        ASSERT_FALSE(base.object(name).isNull());
        // At 96 units to the inch, 2.5 mm is 9.44882 and 1 mm is 3.77953. The tolerance of 1e-9
        // accepts only the values rounded to four decimals, so the rounding is part of what is
        // checked.
        EXPECT_NEAR(moved.object(name).left() - base.object(name).left(), 9.4488, 1e-9);
        EXPECT_NEAR(moved.object(name).top() - base.object(name).top(), -3.7795, 1e-9);
    }
    // Cells of the line table ride in their subreport.
    EXPECT_DOUBLE_EQ(moved.object("AA6").left(), base.object("AA6").left());
    // The subreports have already taken the shift, so moving their cells too would apply the
    // offset twice.
    EXPECT_DOUBLE_EQ(moved.object("BB7").top(), base.object("BB7").top());

    // PDFs never use the pre-printed form.
    const auto pdf = StatementPrint::optionsFor(dm->main(), Session::state(), StatementPrint::Copies::Both, false);
    EXPECT_FALSE(pdf.prePrinted);
    EXPECT_EQ(StatementPrint::templateName(pdf), "TransSales.fr3");
}

TEST_F(StatementPrintTest, HalfSheetPdfHoldsTheReceiversCopyAlone)
{
    const SaleStatement s = stored(31);
    const QString pdf = file("half.pdf");
    ASSERT_EQ(StatementPrint::exportPdf(dm->main(), s.pk, plain(StatementPrint::Copies::Receiver), pdf),
              StatementPrint::Result::Done);
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 1; i <= 31; ++i)
        EXPECT_EQ(pages[(i - 1) / 15].count(lineName(i)), 1) << i;
    EXPECT_TRUE(pages[0].contains("공급받는자 보관용"));
    // The supplier's label is not contained in the receiver's, so this can't be upset by the text
    // matched just above.
    EXPECT_FALSE(pages[0].contains("공급자 보관용"));
    EXPECT_TRUE(pages[2].contains(QRegularExpression("3\\s*/\\s*3")));
    // A5 landscape: half of an A4 sheet.
    const QString info = runTool("pdfinfo", {pdf});
    // A5 landscape is 210 × 148 mm, or about 595.3 × 419.5 points, hence 419 or 420 depending on
    // rounding.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595\\S* x 4(19|20)\\b"))) << info.toStdString();
}

TEST_F(StatementPrintTest, TwoPdfsInTheSameSecondAreBothKept)
{
    const SaleStatement s = stored(2);
    // One answer for each save, queued beforehand because savePdf asks whether to open the file
    // before it returns.
    messages.answer(Msg::ResultNo);
    messages.answer(Msg::ResultNo);
    ASSERT_TRUE(StatementOutput::savePdf(s.pk, "TransSaleAdd", StatementPrint::Copies::Both));
    ASSERT_TRUE(StatementOutput::savePdf(s.pk, "TransSaleAdd", StatementPrint::Copies::Receiver));
    const QStringList files = QDir(AppPaths::saveFolder()).entryList({"거래명세서_*.pdf"}, QDir::Files);
    EXPECT_EQ(files.size(), 2) << files.join(' ').toStdString();
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].endsWith("에 PDF파일이 저장되었습니다.\r\r파일을 확인하시겠습니까?"));
    // The whole and the half sheet are logged under different event names, so both are counted
    // together.
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_event in ('PDF저장', 'PDF저장-Half')"), "2");
}

// The largest figures the lines allow print whole with their signs, a 0.5
// discount prints as stored, and a grand total that took the day's collection
// off says so.
TEST_F(StatementPrintTest, LargeFiguresPrintWholeDecimalsAsStoredAndTheGrandTotalSaysWhatItIs)
{
    // Built by hand because stored() has no way to set a discount, cash or negative lines.
    SaleStatement s;
    s.date = QStringLiteral("2024-03-05");
    s.hqCName = company.cname;
    s.custPk = QStringLiteral("C1");
    s.custName = QStringLiteral("가나문구");
    for (int i = 1; i <= 2; ++i) {
        SaleLine l = numberedLine(i);
        l.qty = won(-1);
        l.price = won(5000000000);   // supply -5,000,000,000, tax -500,000,000
        s.lines.push_back(l);
    }
    s.discount = Money::fromAmountText(QStringLiteral("0.5"));
    s.cash = won(1000);
    // Collected on the statement's own date, so the 1,000 won counts against this statement's
    // grand total.
    s.collectDate = s.date;
    ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
    const QString pdf = file("big.pdf");
    ASSERT_EQ(StatementPrint::exportPdf(dm->main(), s.pk, plain(), pdf), StatementPrint::Result::Done);
    // value(0) gives an empty text when the PDF has no page, so the checks fail with a message
    // instead of crashing.
    const QString page = pdfPages(pdf).value(0);
    // At least twice, not exactly: -500,000,000 is the tax of both lines and so appears in each
    // copy more than once.
    for (const char* figure : {"-500,000,000", "-10,000,000,000", "-1,000,000,000", "-11,000,000,000.5", "0.5"})
        EXPECT_GE(page.count(QString::fromLatin1(figure)), 2) << figure << "\n" << page.toStdString();
    // No previous balance was set, so the figure is 0 - 11,000,000,000.5 - 1,000 =
    // -11,000,001,000.5, once in each copy.
    EXPECT_EQ(page.count(QRegularExpression("총합계\\(전잔금\\+합계금액-수금합계\\)\\s+-11,000,001,000.5")), 2)
        << page.toStdString();
}

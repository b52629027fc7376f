/*
 * Runs report templates through the engine from loading to the finished page, and judges most of
 * the result by reading the PDF back with outside tools. A test loads a template by its bare name,
 * hands over rows, variables and object changes, calls prepare, and only then exports, prints or
 * previews, because those steps work on prepared pages. Object changes stay with the report from
 * one prepare to the next, while pages already prepared keep what they had. The print handler is
 * shared by all reports, so the fixture clears it after each test. Number formatting is tested by
 * itself, without a template.
 */
#include "PdfText.h"
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "report/Report.h"
#include "report/ReportPreview.h"
#include "report/ReportModel.h"
#include "ui/Modal.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// A word that was not found stays at -1, which no printed word has. Callers check x >= 0 before
// comparing two positions; otherwise two missing words would count as two words in the same place.
struct Word {
    double x = -1, y = -1;
};

// Where a word stands on the first page that holds it, in points (pdftotext -bbox).
Word wordAt(const QString& pdf, const QString& word)
{
    // The closing "-" sends the result to standard output instead of a file beside the PDF.
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The word is escaped so that brackets or dots in it are taken literally. pdftotext puts each
    // run of characters between spaces in its own element, so a text with a space in it would not
    // be found.
    const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const auto m = re.match(html);
    if (!m.hasMatch())
        return {};
    // y is measured downwards from the top of the page, so a word that moved up has a smaller y.
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

// Builds rows whose printed form can be worked out from their number: row 2 has supply 246912 and
// price 2000.125. The price ends in a 5 in the third decimal so that a two-decimal column has to
// round it up, to 2,000.13. Some keys are in capitals because field names are matched without
// regard to case.
Report::Rows salesRows(int n)
{
    Report::Rows rows;
    for (int i = 1; i <= n; ++i) {
        Report::Row r;
        r.insert(QStringLiteral("NO"), QString::number(i));
        r.insert(QStringLiteral("CUST_NAME"), QStringLiteral("가나상사%1").arg(i));
        r.insert(QStringLiteral("pd_name"), QStringLiteral("무선마우스%1").arg(i));
        r.insert(QStringLiteral("ts_supply"), QString::number(i * 123456LL));
        r.insert(QStringLiteral("pd_price"), QStringLiteral("%1.125").arg(i * 1000));
        rows << r;
    }
    return rows;
}

class ReportTest : public ProgramFolderTest {
protected:
    // Templates are loaded by bare name from the program folder, so they are copied there first. A
    // failed copy is a fatal failure in SetUp, and googletest then skips the test body.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        for (const char* name : {"ListSales.fr3", "Sheet.fr3"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(QVL_REPORT_TEST_DIR "/") + QLatin1String(name),
                                    file(QLatin1String(name))));
    }
    // The handlers set by the tests capture local variables by reference and would outlive them.
    // Clearing here also covers a test that stopped early at a failed ASSERT.
    void TearDown() override
    {
        Report::setPrintHandler({});
        ProgramFolderTest::TearDown();
    }
    QString pdf(const QString& name) const { return file(name); }
};

TEST_F(ReportTest, ListOfFortyRowsFlowsOverTwoPagesWithTotalsAndPageNumbers)
{
    Report r;
    ASSERT_TRUE(r.load("ListSales.fr3"));
    r.setDataSource("frxDB", salesRows(40));
    r.setVariable("meDate1", "2021-11-01");
    r.setVariable("MEDATE2", "2021-11-30");
    r.setVariable("total", "100962720");   // sum of i * 123456 for i = 1..40
    // The bracketed part looks like a field reference, but text set from code must not be
    // evaluated as one. The object's name is in another case than elsewhere to show that lookup
    // ignores it.
    r.object("MECOM").setText("(주)큐브이엘 [frxDB.no]");
    r.object("meHidden").hide();
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.pageCount(), 2);
    ASSERT_TRUE(r.exportPdf(pdf("list.pdf")));
    // The text after << is evaluated only if the check fails, so last() is not called on an empty
    // list.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    // The company's data: for the user's account alone.
    EXPECT_EQ(QFile::permissions(pdf("list.pdf")) & QFile::Permissions(0x7777),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    const QStringList pages = pdfPages(pdf("list.pdf"));
    ASSERT_EQ(pages.size(), 2);
    const QString& p1 = pages[0];
    const QString& p2 = pages[1];
    // Title once, column headings on every page.
    EXPECT_TRUE(p1.contains("매출현황 - 기간별"));
    EXPECT_FALSE(p2.contains("매출현황 - 기간별"));
    // Only the order of the headings is checked. The width of the gaps depends on how the text is
    // extracted, hence \s+ between the words.
    for (const QString& p : pages)
        EXPECT_TRUE(p.contains(QRegularExpression("번호\\s+거래처\\s+상품명\\s+공급가액\\s+단가")));
    EXPECT_TRUE(p1.contains("2021-11-01 ~ 2021-11-30"));
    // Text set by the program prints as given, brackets and all.
    EXPECT_TRUE(p1.contains("(주)큐브이엘 [frxDB.no]"));
    EXPECT_FALSE(p1.contains("숨길 문구"));
    EXPECT_FALSE(p2.contains("숨길 문구"));

    // 23 rows fit under the title on page 1; the other 17 and the summary on page 2.
    EXPECT_TRUE(p1.contains(QRegularExpression("\\b1\\s+가나상사1\\s+무선마우스1\\s+123,456\\s+1,000.13\\b")));
    // 23 * 123456 = 2,839,488. Checking the last row of page 1 and the first of page 2 pins the
    // break exactly, with no row lost or printed twice.
    EXPECT_TRUE(p1.contains(QRegularExpression("\\b23\\s+가나상사23\\s+무선마우스23\\s+2,839,488\\s+23,000.13\\b")));
    EXPECT_FALSE(p1.contains("가나상사24"));
    EXPECT_TRUE(p2.contains(QRegularExpression("\\b24\\s+가나상사24\\s+무선마우스24\\s+2,962,944\\s+24,000.13\\b")));
    EXPECT_TRUE(p2.contains(QRegularExpression("\\b40\\s+가나상사40\\s+무선마우스40\\s+4,938,240\\s+40,000.13\\b")));
    EXPECT_FALSE(p2.contains("가나상사23 "));
    EXPECT_FALSE(p1.contains("합계"));
    EXPECT_TRUE(p2.contains("합계 100,962,720원"));
    // Page 1 can show "1 / 2" only if the number of pages is known before its text is settled, so
    // the total cannot simply be counted while the pages are being filled.
    EXPECT_TRUE(p1.contains(QRegularExpression("\\b1\\s*/\\s*2\\b")));
    EXPECT_TRUE(p2.contains(QRegularExpression("\\b2\\s*/\\s*2\\b")));

    // The Korean font travels inside the file.
    const QString fonts = runTool("pdffonts", {pdf("list.pdf")});
    EXPECT_TRUE(fonts.contains("NanumBarunGothic")) << fonts.toStdString();
    // pdffonts starts with a line of column names and a line of dashes; mid(2) drops both, and the
    // empty last line is passed over in the loop.
    for (const QString& line : fonts.split('\n').mid(2)) {
        if (!line.trimmed().isEmpty()) {
            // columns emb, sub, uni: embedded, with a map back to Unicode
            EXPECT_TRUE(line.contains(QRegularExpression("\\byes\\s+(yes|no)\\s+yes\\b"))) << line.toStdString();
        }
    }
}

// Prints the same template twice, once untouched and once moved, and compares the two. The
// expectations are therefore differences and do not depend on where the template puts its objects.
TEST_F(ReportTest, MovedObjectsShiftByMillimetreOffsets)
{
    Report plain;
    ASSERT_TRUE(plain.load("Sheet.fr3"));
    plain.setDataSource("frxDB", {});
    ASSERT_TRUE(plain.prepare());
    ASSERT_TRUE(plain.exportPdf(pdf("plain.pdf")));

    Report moved;
    ASSERT_TRUE(moved.load("Sheet.fr3"));
    moved.setDataSource("frxDB", {});
    // A unit is 1/96 inch: 2.5 / 25.4 * 96 = 9.44882 and -1 / 25.4 * 96 = -3.77953.
    // EXPECT_DOUBLE_EQ forgives only errors in the last binary places, so the results have to be
    // rounded to four decimals.
    const double dx = Report::mmToUnits(2.5), dy = Report::mmToUnits(-1);
    EXPECT_DOUBLE_EQ(dx, 9.4488);
    EXPECT_DOUBLE_EQ(dy, -3.7795);
    const double a1Left = moved.object("a1").left();
    // Moves the objects named by a prefix and a number from 1 to 99. The prefix has to match
    // whole: "A" takes in A1 but must leave AA6 where it was, as the second check below shows.
    moved.moveNumbered({"A", "B", "MePage", "totalpage", "Subreport", "Picture"}, 1, 99, dx, dy);
    EXPECT_DOUBLE_EQ(moved.object("A1").left(), a1Left + 9.4488);
    EXPECT_DOUBLE_EQ(moved.object("AA6").left(), 0.0);
    ASSERT_TRUE(moved.prepare());
    ASSERT_TRUE(moved.exportPdf(pdf("moved.pdf")));

    // 9.4488 units = 7.0866 pt right, 3.7795 units = 2.8346 pt up.
    for (const QString& word : {QString("거래명세서"), QString("품목")}) {
        // Only a is checked for being found. A missing b would be at -1, far from the expected
        // place, and fail the comparison by itself.
        const Word a = wordAt(pdf("plain.pdf"), word), b = wordAt(pdf("moved.pdf"), word);
        ASSERT_GE(a.x, 0) << word.toStdString();
        EXPECT_NEAR(b.x - a.x, 7.0866, 0.02) << word.toStdString();
        EXPECT_NEAR(b.y - a.y, -2.8346, 0.02) << word.toStdString();
    }
    // This word belongs to an object outside the moved names, so it must stay put; a shift applied
    // to the whole page would be caught here.
    const Word a = wordAt(pdf("plain.pdf"), "금액란"), b = wordAt(pdf("moved.pdf"), "금액란");
    ASSERT_GE(a.x, 0);
    EXPECT_NEAR(b.x, a.x, 0.001);
    EXPECT_NEAR(b.y, a.y, 0.001);
}

// Two sheets are prepared from one loaded report, with rows and texts changed in between. The test
// shows both that settings carry over to the second sheet and that the later changes do not reach
// back into the first.
TEST_F(ReportTest, SheetsAppendIntoOneDocumentAndKeepObjectSettings)
{
    Report::Rows lines;
    for (int i = 1; i <= 7; ++i)
        lines << Report::Row{{"pd_name", QString("품목%1").arg(i)}, {"pd_supply", QString::number(i * 1000)},
                             {"ts_total", "7777000"}};
    QImage stamp(40, 40, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    ASSERT_TRUE(stamp.save(file("stamp.png")));

    Report r;
    ASSERT_TRUE(r.load("Sheet.fr3"));
    // loadPicture returns false for a missing file and for an object that cannot hold a picture.
    // The failed attempt on Picture1 must not drop the stamp loaded just before; the image list at
    // the end still expects it on page 1.
    EXPECT_TRUE(r.object("Picture1").loadPicture("stamp.png"));
    EXPECT_FALSE(r.object("Picture1").loadPicture("nothing.png"));
    EXPECT_FALSE(r.object("A1").loadPicture("stamp.png"));
    // Objects the template lacks are skipped.
    EXPECT_TRUE(r.object("A99").isNull());
    r.object("A99").hide();
    r.object("A99").setText("x");
    r.object("A99").moveBy(1, 1);
    r.object("totalpage1").setText("2");
    r.object("A25").setText("첫 장 문구");
    for (int sheet = 1; sheet <= 2; ++sheet) {
        r.object("mepage1").setText(QString::number(sheet) + " /");
        r.setDataSource("frxDB", lines.mid((sheet - 1) * 5, 5));
        // These changes come after sheet 1 was prepared. Its page must still show both totals and
        // the picture, so prepare has to fix the page's content and not refer back to the live
        // objects.
        if (sheet == 2) {
            r.object("A20").setText("");
            r.object("Picture1").hide();
        }
        // False for the first sheet starts a new document; true for the second adds its page to
        // the one already there.
        ASSERT_TRUE(r.prepare(sheet > 1));
    }
    EXPECT_EQ(r.pageCount(), 2);
    ASSERT_TRUE(r.exportPdf(pdf("sheets.pdf")));

    const QStringList pages = pdfPages(pdf("sheets.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("합계 7,777,000"));
    EXPECT_EQ(pages[0].count("합계 7,777,000"), 2);   // both copies
    EXPECT_EQ(pages[1].count("합계 7,777,000"), 1);   // A20 emptied, B20 kept
    EXPECT_TRUE(pages[0].contains(QRegularExpression("1\\s*/\\s*2")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("2\\s*/\\s*2")));
    EXPECT_TRUE(pages[1].contains("첫 장 문구"));   // settings stay for the next sheet
    // Each copy lists the sheet's lines once, at most five.
    EXPECT_EQ(pages[0].count(QRegularExpression("품목[1-5]\\b")), 10);
    EXPECT_EQ(pages[0].count("품목6"), 0);
    EXPECT_EQ(pages[1].count("품목6"), 2);
    EXPECT_EQ(pages[1].count("품목7"), 2);
    EXPECT_TRUE(pages[1].contains(QRegularExpression("품목7\\s+7,000")));

    const QString images = runTool("pdfimages", {"-list", pdf("sheets.pdf")});
    // The first column of the list is the page and the third the type, so the pattern counts the
    // images of one page only and leaves out entries of other types, such as a transparency mask.
    EXPECT_EQ(images.count(QRegularExpression("^\\s*1\\s+\\d+\\s+image", QRegularExpression::MultilineOption)), 1)
        << images.toStdString();
    EXPECT_EQ(images.count(QRegularExpression("^\\s*2\\s+\\d+\\s+image", QRegularExpression::MultilineOption)), 0)
        << images.toStdString();
}

// After a failed load the report must stay harmless to use: objects are null, setting data is
// accepted, and prepare, export and print return false without writing a file or reaching a
// printer.
TEST_F(ReportTest, MissingOrBrokenTemplateIsReportedAndNothingIsWritten)
{
    Report r;
    EXPECT_FALSE(r.load("NoSuch.fr3"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("보고서 양식 파일을 찾을 수 없습니다."));
    EXPECT_TRUE(messages.last().contains("NoSuch.fr3"));
    EXPECT_TRUE(r.object("A1").isNull());
    r.setDataSource("frxDB", salesRows(3));
    EXPECT_FALSE(r.prepare());
    EXPECT_EQ(r.pageCount(), 0);
    EXPECT_FALSE(r.exportPdf(pdf("none.pdf")));
    EXPECT_FALSE(QFile::exists(pdf("none.pdf")));
    bool printed = false;
    // The handler would report success, so a print call that got this far would fail both checks
    // below.
    Report::setPrintHandler([&](const Report&, const QString&, int) { return printed = true; });
    EXPECT_FALSE(r.print("프린터"));
    EXPECT_FALSE(printed);

    // A template that reads but is not ours names the line at fault.
    struct Case {
        // Each case pairs a faulty template with a fragment the message must contain, not the
        // whole message. The third case shows that A1 and a1 count as the same name, which lookup
        // without regard to case depends on.
        const char* xml;
        const char* says;
    } cases[] = {
        {"<report><page><text left='0' top='0' width='10' height='10' wdth='3'>x</text></page></report>",
         "1번째 줄: <text>에 알 수 없는 속성 'wdth'"},
        {"<report>\n<page>\n<band type='data' height='20'/></page></report>", "3번째 줄: data 밴드에는 source가 필요합니다."},
        {"<report><page><text name='A1' width='1' height='1'/><text name='a1' width='1' height='1'/></page></report>",
         "이름 'a1'이(가) 두 번 쓰였습니다."},
        {"<report><page><text width='1' height='1' format='yy'/></page></report>", "format 'yy'"},
        {"<report><page>", "1번째 줄:"},
    };
    for (const Case& c : cases) {
        QFile f(file("Broken.fr3"));
        // All cases reuse one file name, so the previous content has to be cut off, and the file
        // closed before load so that the text has left the buffer.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.xml);
        f.close();
        // Cleared for each case, so that the single message expected below is from this load.
        messages.clear();
        EXPECT_FALSE(r.load("Broken.fr3")) << c.xml;
        ASSERT_EQ(messages.texts.size(), 1) << c.xml;
        EXPECT_TRUE(messages.last().startsWith("보고서 양식 파일을 읽을 수 없습니다.")) << c.xml;
        EXPECT_TRUE(messages.last().contains(QString::fromUtf8(c.says))) << messages.last().toStdString();
    }
}

TEST_F(ReportTest, PrintingGoesToTheNamedPrinterOnly)
{
    Report r;
    ASSERT_TRUE(r.load("Sheet.fr3"));
    r.setDataSource("frxDB", {});
    EXPECT_FALSE(r.print("프린터")) << "nothing prepared";
    ASSERT_TRUE(r.prepare());

    QString printer;
    int copies = 0, pages = 0;
    // Stands in for the printer and records what it is given: the chosen name, the resolved number
    // of copies and the prepared pages.
    Report::setPrintHandler([&](const Report& rep, const QString& name, int n) {
        printer = name;
        copies = n;
        pages = rep.pageCount();
        return true;
    });
    EXPECT_TRUE(r.print("사무실 프린터"));
    EXPECT_EQ(printer, "사무실 프린터");
    EXPECT_EQ(copies, 2);   // the template's copies
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(r.print("사무실 프린터", 3));
    EXPECT_EQ(copies, 3);

    // With no handler set, print has to look up a real printer, and the name is chosen so that
    // none is found.
    Report::setPrintHandler({});
    EXPECT_FALSE(r.print("없는 프린터 XYZ"));
    EXPECT_EQ(messages.last(), "프린터 [없는 프린터 XYZ]을(를) 찾을 수 없습니다.\r\r프린터 설정을 확인해 주십시오.");

    // The printer path draws the same pages as the PDF.
    QPrinter file(QPrinter::HighResolution);
    file.setOutputFormat(QPrinter::PdfFormat);
    file.setOutputFileName(pdf("printed.pdf"));
    ASSERT_TRUE(r.printTo(file));
    const Word viaPrinter = wordAt(pdf("printed.pdf"), "금액란");
    ASSERT_TRUE(r.exportPdf(pdf("exported.pdf")));
    const Word viaPdf = wordAt(pdf("exported.pdf"), "금액란");
    ASSERT_GE(viaPdf.x, 0);
    EXPECT_NEAR(viaPrinter.x, viaPdf.x, 0.1);
    EXPECT_NEAR(viaPrinter.y, viaPdf.y, 0.1);

    // The engine's own preview window, on the first of the prepared pages.
    QString previewed;
    // The page label is read while the dialog exists. If some other dialog came up, the cast would
    // give null, previewed would stay empty and the check below would fail.
    setModalHandler([&](QDialog* d) {
        if (auto* p = qobject_cast<ReportPreview*>(d))
            previewed = p->laPage->text();
        return 0;
    });
    r.preview();
    EXPECT_EQ(previewed, QStringLiteral("1 / %1").arg(r.pageCount()));
}

TEST_F(ReportTest, TwoDataBandsWithRepeatedHeadersAndOversizedBands)
{
    // Page body: 400 - 2 * 20 margins - 20 footer = 340 units.
    QFile f(file("Ledger.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // On page 1 the header and ten rows take 330 of the 340 units; an eleventh row would need 360
    // and moves on. The rows of Big are 500 high and fit on no page, so the engine must place each
    // one anyway instead of dropping it or starting new pages without end.
    f.write(R"(<report><page width="600" height="400" margins="20">
      <band type="header" height="30" repeat="true"><text left="0" top="0" width="300" height="30">매출내역</text></band>
      <band type="data" source="UserSetA" height="30"><text left="0" top="0" width="300" height="30">A행 [MeA1]</text></band>
      <band type="footer" height="30"><text left="0" top="0" width="300" height="30">매출계</text></band>
      <band type="header" height="30"><text left="0" top="0" width="300" height="30">수금내역</text></band>
      <band type="data" source="UserSetB" height="30"><text left="0" top="0" width="300" height="30">B행 [MeB1]</text></band>
      <band type="data" source="Big" height="500"><text left="0" top="0" width="300" height="30">큰행 [n]</text></band>
      <band type="pageFooter" height="20"><text left="0" top="0" width="300" height="20">쪽 [Page]</text></band>
    </page></report>)");
    f.close();
    Report::Rows a, b, big;
    for (int i = 1; i <= 12; ++i)
        a << Report::Row{{"MeA1", QString::number(i)}};
    for (int i = 1; i <= 5; ++i)
        b << Report::Row{{"MeB1", QString::number(i)}};
    big << Report::Row{{"n", "1"}} << Report::Row{{"n", "2"}};

    Report r;
    ASSERT_TRUE(r.load("Ledger.fr3"));
    r.setDataSource("UserSetA", a);
    r.setDataSource("UserSetB", b);
    r.setDataSource("Big", big);
    ASSERT_TRUE(r.prepare());
    ASSERT_TRUE(r.exportPdf(file("ledger.pdf")));
    const QStringList pages = pdfPages(file("ledger.pdf"));
    // Page 1: header + 10 rows (330); page 2: header, rows 11-12, 매출계, 수금내역, B1-B5 (330);
    // then each oversized row alone on a page.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(r.pageCount(), 4);
    EXPECT_TRUE(pages[0].contains("A행 10"));
    EXPECT_FALSE(pages[0].contains("A행 11"));
    EXPECT_TRUE(pages[1].contains("매출내역"));   // repeated
    // One pattern over the whole stretch checks the order too: the footer follows its last row,
    // and the second header comes before its own rows.
    EXPECT_TRUE(pages[1].contains(QRegularExpression("A행 11\\s+A행 12\\s+매출계\\s+수금내역\\s+B행 1\\s+")));
    EXPECT_TRUE(pages[1].contains("B행 5"));
    EXPECT_TRUE(pages[2].contains("큰행 1"));
    EXPECT_FALSE(pages[2].contains("매출내역"));   // no longer repeated once its band ended
    EXPECT_TRUE(pages[3].contains("큰행 2"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QRegularExpression(QString("쪽\\s*%1\\b").arg(i + 1)))) << i;
}

// Takes the example out of the guide itself, so a change to the template format that breaks the
// documented example fails here.
TEST_F(ReportTest, TheGuidesExampleTemplatePrints)
{
    QFile guide(QStringLiteral(QVL_REPORT_SOURCE_DIR "/TEMPLATES.md"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    const int start = text.indexOf("<?xml");
    const int end = text.indexOf("</report>", start);
    // indexOf gives -1 when a marker is missing, which this stops before the text is cut.
    ASSERT_TRUE(start > 0 && end > start);
    QFile f(file("ListSaleDate.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The 9 is the length of "</report>", so that the closing tag is included.
    f.write(text.mid(start, end + 9 - start).toUtf8());
    f.close();

    Report r;
    ASSERT_TRUE(r.load("ListSaleDate.fr3"));
    r.object("meCom").setText("(주)큐브이엘");
    r.object("MeSUM").setText("공급가액: 3,000   세액: 300");
    r.setVariable("meDate1", "2021-11-01");
    r.setVariable("meDate2", "2021-11-30");
    Report::Rows rows;
    for (int i = 1; i <= 60; ++i)
        rows << Report::Row{{"Me1", "2021-11-03"}, {"Me2", QString("거래처%1").arg(i)}, {"Me3", "1000"}, {"Me4", "100"}};
    r.setDataSource("UserSet", rows);
    ASSERT_TRUE(r.prepare());
    ASSERT_TRUE(r.exportPdf(file("guide.pdf")));
    const QStringList pages = pdfPages(file("guide.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QRegularExpression("2021-11-03\\s+거래처1\\s+1,000\\s+100")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("2021-11-03\\s+거래처60\\s+1,000\\s+100")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression("공급가액: 3,000\\s+세액: 300")));
    EXPECT_TRUE(messages.texts.isEmpty());
}

using ReportQueryTest = DatabaseTest;

// Feeds a band from an open query. The title has to take its field from the first row of the
// chosen range, store 2, and not from the first row of the query.
TEST_F(ReportQueryTest, QueryRowsFeedTheDataBandFromAGivenRange)
{
    for (int i = 1; i <= 4; ++i) {
        Query ins(dm->main());
        ins.add("insert into hq2 (hq_pk, hq2_pk, hq2_name, hq2_ord) values ('1', :pk, :name, :ord)");
        ins.param("pk", QString("W%1").arg(i)).param("name", QString("창고%1").arg(i)).param("ord", QString::number(i));
        ins.exec();
    }
    QFile f(file("Stores.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<report><page paper="A5" orientation="landscape">
      <band type="title" height="30"><text left="0" top="0" width="300" height="20">[frxDB.hq2_name] 목록</text></band>
      <band type="data" source="FRXDB" height="20">
        <text left="0" top="0" width="200" height="20">[HQ2_NAME]</text>
        <text left="200" top="0" width="200" height="20" align="right" format="#,##0.00">[frxDB.amount]</text>
      </band></page></report>)");
    f.close();

    Query q(dm->main());
    // The amount is computed as an exact decimal by the database: 2 * 1234.5 prints as 2,469.00
    // and 3 * 1234.5 as 3,703.50.
    q.add("select hq2_name, hq2_ord, cast(hq2_ord as numeric(18,4)) * 1234.5 as amount from hq2");
    q.add(" order by hq2_ord");
    q.open();
    Report r;
    ASSERT_TRUE(r.load("Stores.fr3"));
    // Rows are numbered from 0, so the range begins at the second store; stores 1 and 4 fall
    // outside it.
    r.setDataSource("frxDB", q, 1, 2);
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(q.text("hq2_name"), "창고1");   // cursor back on the first row
    ASSERT_TRUE(r.exportPdf(file("stores.pdf")));
    const QStringList pages = pdfPages(file("stores.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("창고2 목록"));
    EXPECT_TRUE(pages[0].contains(QRegularExpression("창고2\\s+2,469.00")));
    EXPECT_TRUE(pages[0].contains(QRegularExpression("창고3\\s+3,703.50")));
    EXPECT_FALSE(pages[0].contains("창고1"));
    EXPECT_FALSE(pages[0].contains("창고4"));
}

TEST(ReportFormat, NumbersAreFormattedFromTheirExactText)
{
    // Rounding goes away from zero at a half, as 1234.25 to 1234.3 shows. 999.5 carries into a new
    // digit and a new separator, and -0.4 loses its sign with its last digit. Exponents are
    // written out. Text that is empty, not a number or already grouped comes back unchanged.
    struct Case {
        const char* format;
        const char* in;
        const char* out;
    } cases[] = {
        {"#,##0", "1234567", "1,234,567"},
        {"#,##0", "-1234567", "-1,234,567"},
        {"#,##0", "999.5", "1,000"},
        {"#,##0", "-0.4", "0"},
        {"#,##0", "123", "123"},
        {"#,##0.00", "1234.005", "1,234.01"},
        {"#,##0.00", "0.1", "0.10"},
        {"0.0", "1234.25", "1234.3"},
        {"#,##0", "9007199254740993", "9,007,199,254,740,993"},   // beyond a double's exact range
        {"#,##0", "1e+15", "1,000,000,000,000,000"},
        {"#,##0", "", ""},
        {"#,##0", "없음", "없음"},
        {"#,##0", "1,234", "1,234"},
    };
    for (const Case& c : cases) {
        report::NumberFormat f;
        ASSERT_TRUE(report::parseNumberFormat(c.format, &f)) << c.format;
        EXPECT_EQ(report::formatNumber(QString::fromUtf8(c.in), f), QString::fromUtf8(c.out))
            << c.format << " " << c.in;
    }
    report::NumberFormat f;
    // A pattern needs a 0 in the units place and, after a point, at least one fixed decimal;
    // optional decimals and date patterns are refused instead of being half understood.
    for (const char* bad : {"yyyy-mm-dd", "#,##", "0.", "#,##0.#"})
        EXPECT_FALSE(report::parseNumberFormat(bad, &f)) << bad;
}

}

// The seal mark beside a name prints whole on every template that has one, not
// cut to "(…" by a box too narrow for it.
TEST_F(ReportTest, EverySealMarkPrintsWhole)
{
    const QString seal = QStringLiteral("(인)");
    QDir templates(QStringLiteral(QVL_TEMPLATES_DIR));
    QStringList checked;
    for (const QString& name : templates.entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
        QFile in(templates.filePath(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString xml = QString::fromUtf8(in.readAll());
        // The marks in the template's source are the expected number in the PDF. Templates without
        // one are passed over.
        const int marks = static_cast<int>(xml.count(seal));
        if (marks == 0)
            continue;
        checked << name;
        ASSERT_TRUE(QFile::copy(in.fileName(), file(name)));
        Report r;
        ASSERT_TRUE(r.load(name)) << name.toStdString();
        static const QRegularExpression source(QStringLiteral("source=\"([A-Za-z0-9_]+)\""));
        // The source names are read from the template itself and each gets an empty row set, so a
        // new template is covered without listing its sources here.
        for (auto m = source.globalMatch(xml); m.hasNext();)
            r.setDataSource(m.next().captured(1), Report::Rows{});
        ASSERT_TRUE(r.prepare()) << name.toStdString();
        const QString out = pdf(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(r.exportPdf(out)) << name.toStdString();
        const QString text = pdfText(out);
        EXPECT_EQ(text.count(seal), marks) << name.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("(…"))) << name.toStdString();
    }
    // Without this, an empty or wrong folder would leave the loop with nothing to check and the
    // test would still pass.
    EXPECT_TRUE(checked.contains(QStringLiteral("TransSales.fr3"))) << checked.join(", ").toStdString();
}

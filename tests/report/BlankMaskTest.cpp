// Every masked box of the screens left with nothing typed: what it stores is
// what its column expects (its mask's blank text, as the books have always
// kept it), and that text is shown and printed as nothing, in a list, in a
// string grid (a picker) and on paper.
#include "PdfText.h"
#include "TestEnv.h"

#include "core/ShownText.h"
#include "frames/ListScreen.h"
#include "report/Report.h"
#include "ui/MaskEdit.h"
#include "ui/StringGrid.h"

#include <QFile>
#include <QRegularExpression>
#include <QStyledItemDelegate>

namespace {

struct MaskedField {
    const char* screen;
    const char* field;
    QString mask;
    QString stored;   // the blank box's text, as its column keeps it
};

const QString kEin = QStringLiteral("   -  -     ");
const QString kRegNo = QStringLiteral("      -       ");
const QString kDate = QStringLiteral("    -  -  ");

const MaskedField kFields[] = {
    {"거래처정보 입력·수정", "사업자번호", "999-99-99999", kEin},
    {"거래처정보 입력·수정", "주민등록번호", "999999-9999999", kRegNo},
    {"거래처 간편추가", "사업자번호", "999-99-99999", kEin},
    {"사원정보 입력·수정", "주민번호", "999999-9999999;1;_", kRegNo},
    {"사원정보 입력·수정", "입사일", MaskEdit::dateMask(), kDate},
    {"사원정보 입력·수정", "발령일", MaskEdit::dateMask(), kDate},
    {"사원정보 입력·수정", "퇴사일", MaskEdit::dateMask(), kDate},
    {"회사정보", "사업자등록번호", "!999-99-99999;1;_", kEin},
    {"회사정보", "법인등록번호", "!999999-9999999;1;_", kRegNo},
    {"회사정보", "대표자주민번호", "!999999-9999999;1;_", kRegNo},
    {"서버 찾기", "제품번호", "!9999-9999-9999;1;_", QStringLiteral("    -    -    ")},
    {"매출·매입전표", "거래처 사업자번호", "999-99-99999", kEin},
    {"매출전표", "수금일자", MaskEdit::dateMask(), kDate},
    {"매출·매입전표", "출고일·입고일", MaskEdit::dateMask(), kDate},
    {"세금계산서", "작성일자", MaskEdit::dateMask(), kDate},
    {"발주서", "납기일", MaskEdit::dateMask(), kDate},
    {"급여명세서", "지급일", MaskEdit::dateMask(), kDate},
    {"목록과 집계", "기간 시작", MaskEdit::dateMask(), kDate},
};

class BlankMaskTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QFile::copy(QStringLiteral(QVL_REPORT_TEST_DIR "/ListSales.fr3"), file("ListSales.fr3")));
    }
};

TEST_F(BlankMaskTest, ABlankMaskedFieldIsStoredAsItsColumnExpectsAndShownAndPrintedEmpty)
{
    StringGrid grid;
    grid.setColCount(1);
    const auto* cells = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegate());
    ASSERT_TRUE(cells);
    Report::Rows rows;
    int n = 0;
    for (const MaskedField& f : kFields) {
        SCOPED_TRACE(std::string(f.screen) + " / " + f.field);
        MaskEdit box;
        box.setEditMask(f.mask);
        // Stored: the screens keep the box's masked text.
        EXPECT_EQ(box.maskedText(), f.stored);
        EXPECT_TRUE(box.isBlank());
        // Shown: in the box's own printouts, a list column (also a panel fed
        // from it) and a string grid's cell, which keeps the stored text.
        EXPECT_EQ(ShownMasked(box.maskedText()), QString());
        EXPECT_EQ(ListModel::format(ListColumn::text(QStringLiteral("열"), 80, QStringLiteral("c")), f.stored), QString());
        EXPECT_EQ(ListModel::format(ListColumn::hidden(QStringLiteral("c")), f.stored), QString());
        grid.setCell(0, 1, f.stored);
        EXPECT_EQ(grid.cell(0, 1), f.stored);
        EXPECT_EQ(cells->displayText(f.stored, QLocale()), QString());
        Report::Row r;
        r.insert(QStringLiteral("no"), QString::number(++n));
        r.insert(QStringLiteral("cust_name"), f.stored);
        r.insert(QStringLiteral("pd_name"), QStringLiteral("F%1").arg(n, 2, 10, QLatin1Char('0')));
        rows << r;
    }
    // Printed: a field of a row, a variable and a text the program sets.
    Report report;
    ASSERT_TRUE(report.load("ListSales.fr3"));
    report.setDataSource("frxDB", rows);
    report.setVariable("meDate1", kDate);
    report.setVariable("meDate2", "2025-03-31");
    report.object("meCom").setText(kEin);
    ASSERT_TRUE(report.prepare());
    ASSERT_TRUE(report.exportPdf(file("blank.pdf")));
    const QString text = pdfText(file("blank.pdf"));
    for (int i = 1; i <= n; ++i) {
        const QRegularExpression line(QStringLiteral("^.*F%1.*$").arg(i, 2, 10, QLatin1Char('0')),
                                      QRegularExpression::MultilineOption);
        const QString printed = line.match(text).captured(0);
        ASSERT_FALSE(printed.isEmpty()) << i;
        EXPECT_FALSE(printed.contains(QLatin1Char('-'))) << printed.toStdString();
    }
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*~\\s+2025-03-31"))))
        << text.toStdString();
}

}

/*
 * Drives the pay slip list and the payroll register through their screens, with slips written
 * straight to the store. The fixture fixes the date at 3 November 2021, supplies the report
 * templates and the one department, and offers helpers that create employees and slips; the tests
 * then click, step and search as a user would. Two sets of slip lines recur, so the same net
 * amounts, 2,931,740 and 3,177,120, can be followed from the list to the printouts, the register,
 * its PDF and its spreadsheet. Message answers have to be given before the click that asks the
 * question, because the click returns after the question is settled.
 */
#include "PdfText.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/EmpStore.h"
#include "paybook/PayBook.h"
#include "paybook/PayBookAdd.h"
#include "paybook/PayBookEdit.h"
#include "paybook/PayBookForm.h"
#include "paybook/PayBookReport.h"
#include "paybook/PaySlipList.h"
#include "paybook/PaySlipStore.h"
#include "paybook/PaybookScreens.h"
#include "paybook/PayrollRegister.h"
#include "platform/SheetReader.h"
#include "report/Report.h"
#include "shell/QVMain.h"
#include "shell/SessionPc.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// One pay or deduction line of a slip. The class "P" puts it among the pay items; any other class
// makes it a deduction. The texts are borrowed pointers, so whatever they point to has to live
// until slip() has copied them.
struct Line {
    const char* cls;
    const char* code;
    const char* name;
    qint64 amount;
};

// Slips stored as the slip screens store them, with the lists' fixture of employees.
class PayListTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the template copies and the insert below rely on
        // what it sets up.
        SignedInTest::SetUp();
        registerPaybookScreens();
        // The screens fill their year and month boxes from today's date. With the date fixed, they
        // open on 2021 and 11 whenever the tests run.
        Session::localToday = [] { return QDate(2021, 11, 3); };
        ASSERT_TRUE(copyTemplates({"PayBook.fr3", "PayBookListDate.fr3", "PayBookListEmp.fr3", "PaybookReport.fr3"}));
        // The key is the one employee() and slip() use for the department, so postings and slips
        // refer to an existing row.
        exec("insert into emp_org (emo_pk, emo_level, emo_cat1_name) values ('00000000000000077', '1', '관리부')");
        messages.clear();
    }
    void TearDown() override
    {
        // The handlers set by the tests capture local variables by reference. Those are gone by
        // now, so the handler is dropped before a closing screen could call it.
        Report::setPrintHandler({});
        // Screens a test never opened, or that are already gone, are null here and skipped. The
        // casts give the list one element type, and closing with discard leaves no question about
        // unsaved input waiting for an answer.
        for (ChildForm* w : {static_cast<ChildForm*>(frmPayBookAdd.data()), static_cast<ChildForm*>(frmPayBookEdit.data()),
                             static_cast<ChildForm*>(frmPayBook.data()), static_cast<ChildForm*>(frmPayBookReport.data())})
            if (w)
                w->closeDiscarding();
        // The closed screens are really deleted here, while the database and main window of the
        // base fixture still exist.
        flushDeletes();
        Session::localToday = {};
        SignedInTest::TearDown();
    }

    // Stores an employee with a single posting and returns what the store gives back, which the
    // tests pass on to slip() as the employee's key. Kind "F" goes with a foreigner's registration
    // number.
    QString employee(const char* code, const char* name, const char* regNo, const char* kind = "L")
    {
        Employee e;
        e.code = code;
        e.name = QString::fromUtf8(name);
        e.kind = kind;
        e.regNo = regNo;
        e.date1 = "2020-01-02";
        e.date2 = EmpStore::blankDate();
        Posting post;
        post.date = "2020-01-02";
        post.position = QStringLiteral("대리");
        post.orgPk = "00000000000000077";
        return EmpStore::insert(dm->main(), e, post);
    }

    // A slip of the month; the totals are the sums of its lines.
    QString slip(const QString& empPk, const char* code, const char* name, const char* year, const char* month,
                 const char* date, const char* tax, const std::vector<Line>& lines, const char* key)
    {
        PaySlip s;
        s.pk = key;
        s.empPk = empPk;
        s.empCode = code;
        s.empName = QString::fromUtf8(name);
        s.tax = tax;
        s.emoPk = "00000000000000077";
        s.emoName = QStringLiteral("관리부");
        s.pos = QStringLiteral("대리");
        s.year = year;
        s.month = month;
        s.date = date;
        for (const Line& l : lines) {
            SlipLine sl;
            // The item key is derived from the code, P01 giving PIP01, so the same code on two
            // slips means the same item even when the names differ.
            sl.pk = QStringLiteral("PI") + l.code;
            sl.code = l.code;
            sl.name = QString::fromUtf8(l.name);
            sl.amount = QString::number(l.amount);
            (QLatin1String(l.cls) == QLatin1String("P") ? s.pay : s.cut).push_back(sl);
            (QLatin1String(l.cls) == QLatin1String("P") ? s.paySum : s.cutSum) += won(l.amount);
        }
        // The whole pay counts as taxable, and the net pay is pay less deductions. The sums are
        // taken from the lines, so a test can't store a slip whose totals disagree with them.
        s.payTax = s.paySum;
        s.final = s.paySum - s.cutSum;
        const auto r = PaySlipStore::insert(dm->main(), s);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be
        // used in a function that returns a string.
        EXPECT_EQ(r.outcome, PaySlipStore::Outcome::Saved);
        return r.key;
    }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A positive direction clicks the up arrow, anything else the down arrow. One arm is cast so
    // that the conditional has a single type.
    static void step(ArrowPair* a, int d) { click(d > 0 ? static_cast<QWidget*>(a->up) : a->down); }
    // Sets the four boxes without searching. A test has to click the search button afterwards to
    // see a change in the list.
    static void setMonths(TfrmPayBook* f, const char* y1, const char* m1, const char* y2, const char* m2)
    {
        f->edPayYear1->setText(y1);
        f->edPayMonth1->setText(m1);
        f->edPayYear2->setText(y2);
        f->edPayMonth2->setText(m2);
    }
    static void clickRow(ListGrid* g, int row)
    {
        // Clicks are sent to the viewport, because visualRect gives its cell in viewport
        // coordinates.
        const QRect cell = g->visualRect(g->model()->index(row, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    }
    int rows(const QString& table, const QString& pk)
    {
        // A table name can't be a bound parameter, so it is put into the text, while the slip's
        // key is bound. It serves both the slip table and the line table, as they share the key
        // column.
        return scalar(QStringLiteral("select count(*) as n from %1 where pb_pk = :k").arg(table), {{"k", pk}}).toInt();
    }
};

// Pay 3,100,000 less deductions 168,260 leaves 2,931,740.
const std::vector<Line> kNovemberA{{"P", "P01", "기본급", 3'000'000}, {"P", "P02", "식대", 100'000},
                                   {"C", "C01", "국민연금", 135'000}, {"C", "C05", "소득세", 33'260}};
// Pay 3,200,000 less 22,880 leaves 3,177,120. P03 and P04 are missing from the other set, and P02
// and C01 are missing here, so the register has to leave gaps.
const std::vector<Line> kNovemberB{{"P", "P01", "기본급", 2'500'000}, {"P", "P03", "연장수당", 200'000},
                                   {"P", "P04", "상여금", 500'000}, {"C", "C05", "소득세", 22'880}};

}

TEST_F(PayListTest, TheListFindsTheSlipsOfAMonthRangeEitherWayRoundAndOfOneEmployee)
{
    const QString a = employee("1001", "김하나", "850101-1234567");
    const QString b = employee("1002", "박하늘", "900202-2345678");
    const QString c = employee("1003", "스미스", "900101-5234567", "F");
    // The slip of 1002 is stored first and has the lower key, so the expected order 1001, 1002
    // can't come from the order of storing.
    slip(b, "1002", "박하늘", "2021", "11", "2021-11-25", "100", kNovemberB, "20211125000000001");
    slip(a, "1001", "김하나", "2021", "11", "2021-11-25", "100", kNovemberA, "20211125000000002");
    slip(a, "1001", "김하나", "2021", "10", "2021-10-25", "100", kNovemberA, "20211025000000001");
    slip(c, "1003", "스미스", "2020", "12", "2020-12-24", "80", kNovemberB, "20201224000000001");

    auto* f = Harness::openScreen<TfrmPayBook>("frmPayBook");
    ASSERT_TRUE(f);
    // Opening: every box this month, nothing listed until "조회".
    for (QLineEdit* e : {f->edPayYear1, f->edPayYear2, f->edPayYearEmp1, f->edPayYearEmp2})
        EXPECT_EQ(e->text(), "2021");
    for (QLineEdit* e : {f->edPayMonth1, f->edPayMonth2, f->edPayMonthEmp1, f->edPayMonthEmp2})
        EXPECT_EQ(e->text(), "11");
    EXPECT_EQ(f->model(TfrmPayBook::PageDate)->rowCount(), 0);
    EXPECT_EQ(f->apList->currentIndex(), TfrmPayBook::PageDate);

    click(f->sbDate);
    EXPECT_EQ(Harness::listColumn(f, 0, "사원번호"), QStringList({"1001", "1002"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "귀속연월"), QStringList({"2021.11", "2021.11"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "차인지급액"), QStringList({"2,931,740", "3,177,120"}));
    EXPECT_EQ(f->laPBDate->text(), "2 건");

    // A reversed range is searched from the earlier month to the later.
    setMonths(f, "2021", "12", "2021", "01");
    click(f->sbDate);
    EXPECT_EQ(Harness::listColumn(f, 0, "귀속연월"), QStringList({"2021.10", "2021.11", "2021.11"}));
    // The range crosses a year end. Year and month have to be compared as one value: taken alone,
    // no month lies between 12 and 10, yet December 2020 and October 2021 are both found.
    setMonths(f, "2020", "12", "2021", "10");
    click(f->sbDate);
    EXPECT_EQ(Harness::listColumn(f, 0, "성명"), QStringList({"스미스", "김하나"}));
    setMonths(f, "2019", "01", "2019", "12");
    click(f->sbDate);
    EXPECT_EQ(f->model(0)->rowCount(), 0);
    // An empty result clears the counter instead of showing a count of zero.
    EXPECT_EQ(f->laPBDate->text(), "");

    // The employee page takes the period page's months; a click on an employee lists their slips.
    setMonths(f, "2021", "01", "2021", "12");
    // Changing the page is what carries the months over, so they are set on the period page first.
    f->apList->setCurrentIndex(TfrmPayBook::PageEmp);
    EXPECT_EQ(f->edPayMonthEmp1->text(), "01");
    EXPECT_EQ(f->edPayMonthEmp2->text(), "12");
    EXPECT_EQ(f->laEmp->text(), "1 / 3");
    clickRow(f->stEmp, 0);
    EXPECT_EQ(f->edName->text(), "김하나");
    EXPECT_EQ(f->edCName->text(), "1001");
    // The clicked employee's slips appear without a click on a search button, limited to the
    // months taken over.
    EXPECT_EQ(Harness::listColumn(f, 1, "귀속연월"), QStringList({"2021.10", "2021.11"}));
    EXPECT_EQ(f->laPBEmp->text(), "2 건");
}

TEST_F(PayListTest, TheArrowsStepTheBoxesWithinTheirBounds)
{
    // The step functions get the date as an argument, so these cases don't depend on the fixture's
    // clock.
    const QDate today(2021, 11, 3);
    struct Case {
        const char* text;
        int direction;
        const char* month;
    } months[] = {{"12", 1, "12"}, {"01", -1, "01"}, {"", 1, "11"}, {" ", -1, "11"}, {"09", 1, "10"}, {"10", -1, "09"}};
    // The month stops at 12 and 01 instead of wrapping round, and keeps two digits: 10 stepped
    // down is 09. A blank box becomes the current month whatever the direction, so the first click
    // fills it and doesn't step.
    for (const Case& c : months)
        EXPECT_EQ(PaySlipList::stepMonth(c.text, c.direction, today), c.month) << c.text << " " << c.direction;
    EXPECT_EQ(PaySlipList::stepYear("2030", 1, 2015, 2030, today), "2030");
    EXPECT_EQ(PaySlipList::stepYear("2015", -1, 2015, 2030, today), "2015");
    EXPECT_EQ(PaySlipList::stepYear("", -1, 2015, 2030, today), "2021");

    auto* f = Harness::openScreen<TfrmPayBook>("frmPayBook");
    ASSERT_TRUE(f);
    f->edPayMonth1->setText("12");
    step(f->sbMonth, 1);
    EXPECT_EQ(f->edPayMonth1->text(), "12");
    // The second pair of arrows belongs to the second month box, which still holds the 11 it was
    // opened with.
    step(f->UpDown2, -1);
    EXPECT_EQ(f->edPayMonth2->text(), "10");

    auto* r = Harness::openScreen<TfrmPayBookReport>("frmPayBookReport");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->edPayYear->text(), "2021");
    EXPECT_EQ(r->edPayMonth->text(), "11");
    r->edPayYear->setText("2030");
    step(r->sbYear, 1);
    EXPECT_EQ(r->edPayYear->text(), "2030");
    r->edPayYear->setText("2015");
    step(r->sbYear, -1);
    EXPECT_EQ(r->edPayYear->text(), "2015");
}

TEST_F(PayListTest, TheEmployeeSearchBindsTheTextToAFieldOfItsList)
{
    employee("1001", "김하나", "850101-1234567");
    employee("1002", "하나로", "900202-2345678");
    employee("1003", "스미스", "900101-5234567", "F");
    auto* f = Harness::openScreen<TfrmPayBook>("frmPayBook");
    ASSERT_TRUE(f);
    f->apList->setCurrentIndex(TfrmPayBook::PageEmp);
    // The search boxes sit on the second tab, which has to be in front for the click to reach the
    // button.
    f->apEmp->setCurrentIndex(1);

    click(f->sbRef);
    EXPECT_EQ(messages.last(), "검색할 [성명]의 일부를 입력하십시오.");

    // The names are expected in name order: a search for "100" in the employee code finds 1001,
    // 1003 and 1002 in that sequence. The text may stand anywhere in the field, as 0202 does in
    // 900202-2345678.
    struct Case {
        const char* field;
        const char* text;
        QStringList names;
    } cases[] = {{"성명", "하나", {"김하나", "하나로"}},
                 {"주민번호", "0202", {"하나로"}},
                 {"외국인번호", "5234", {"스미스"}},
                 {"사번", "100", {"김하나", "스미스", "하나로"}},
                 // Quotes and wildcards are plain characters of the text.
                 {"성명", "하'나", {}},
                 {"성명", "%", {}}};
    for (const Case& c : cases) {
        // Cleared for each case, so the check below that a search says nothing isn't met by a
        // message from the case before. A search without a hit is silent too and just empties the
        // counter.
        messages.clear();
        f->coRef->setCurrentText(QString::fromUtf8(c.field));
        f->edRef->setText(QString::fromUtf8(c.text));
        click(f->sbRef);
        QStringList found;
        for (int r = 0; r < f->stEmpR->listModel()->rowCount(); ++r)
            found << f->stEmpR->listModel()->text(r, 2);
        EXPECT_EQ(found, c.names) << c.field << " " << c.text;
        EXPECT_TRUE(messages.texts.isEmpty());
        EXPECT_EQ(f->laEmpR->text(), c.names.isEmpty() ? QString() : QStringLiteral("1 / %1").arg(c.names.size()));
    }
}

TEST_F(PayListTest, ADeleteRemovesTheSlipWholeOnlyWhenConfirmed)
{
    const QString a = employee("1001", "김하나", "850101-1234567");
    const QString b = employee("1002", "박하늘", "900202-2345678");
    const QString ka = slip(a, "1001", "김하나", "2021", "11", "2021-11-25", "100", kNovemberA, "20211125000000002");
    const QString kb = slip(b, "1002", "박하늘", "2021", "11", "2021-11-25", "100", kNovemberB, "20211125000000001");
    auto* f = Harness::openScreen<TfrmPayBook>("frmPayBook");
    ASSERT_TRUE(f);

    click(f->sbDel);
    EXPECT_EQ(messages.last(), "먼저 삭제할 자료를 선택하십시오.");
    click(f->sbDate);
    f->stPBDate->setCurrentRow(0);   // 김하나's
    // The answer is given beforehand, as the question is asked and settled inside the click. After
    // No, both the slip and its four lines have to be there still.
    messages.answer(Msg::ResultNo);
    click(f->sbDel);
    EXPECT_EQ(rows("PayBook1", ka), 1);
    EXPECT_EQ(rows("PayBook2", ka), 4);

    messages.answer(Msg::ResultYes);
    click(f->sbDel);
    EXPECT_EQ(messages.requests.back().text, "선택한 자료가 삭제됩니다.\r\r정말로 삭제하시겠습니까?");
    EXPECT_EQ(rows("PayBook1", ka), 0);
    EXPECT_EQ(rows("PayBook2", ka), 0);
    // The other employee's lines stay, so the delete is limited to the chosen slip's key.
    EXPECT_EQ(rows("PayBook2", kb), 4);
    EXPECT_EQ(Harness::listColumn(f, 0, "성명"), QStringList({"박하늘"}));

    // Deleted meanwhile by another PC: told, nothing else happens.
    exec("delete from PayBook2 where pb_pk = :k", {{"k", kb}});
    // The rows go behind the screen's back, lines before slip. The list still shows the slip, so
    // the click below asks about one that no longer exists.
    exec("delete from PayBook1 where pb_pk = :k", {{"k", kb}});
    messages.answer(Msg::ResultYes);
    click(f->sbDel);
    EXPECT_EQ(messages.last(), "삭제할 자료를 발견하지 못했습니다.");
}

TEST_F(PayListTest, TheListOpensTheSlipScreensAndFollowsTheirSaves)
{
    const QString a = employee("1001", "김하나", "850101-1234567");
    const QString ka = slip(a, "1001", "김하나", "2021", "11", "2021-11-25", "100", kNovemberA, "20211125000000002");
    auto* f = Harness::openScreen<TfrmPayBook>("frmPayBook");
    ASSERT_TRUE(f);
    click(f->sbEdit);
    EXPECT_EQ(messages.last(), "먼저 수정할 자료를 선택하십시오.");
    click(f->sbDate);

    // A double click opens the change screen on the slip.
    const QRect cell = f->stPBDate->visualRect(f->stPBDate->model()->index(0, 1));
    // The single click comes first, as it does when a user double clicks, and so the row is chosen
    // by then.
    QTest::mouseClick(f->stPBDate->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f->stPBDate->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(frmPayBookEdit);
    EXPECT_EQ(frmPayBookEdit->edPK->text(), ka);
    EXPECT_EQ(frmPayBookEdit->edEmpName->text(), "김하나");

    click(f->sbAdd);
    ASSERT_TRUE(frmPayBookAdd);

    // Another employee's slip saved while the list is open: the list searches again.
    const QString b = employee("1002", "박하늘", "900202-2345678");
    slip(b, "1002", "박하늘", "2021", "11", "2021-11-25", "100", kNovemberB, "20211125000000001");
    // The slip was written through the store and the list wasn't touched. Running the pending
    // events lets a refresh that waits in the event loop take place before the list is read.
    QApplication::processEvents();
    EXPECT_EQ(Harness::listColumn(f, 0, "성명"), QStringList({"김하나", "박하늘"}));
}

TEST_F(PayListTest, BothListsPrintAndThePrintoutsHoldTheirRows)
{
    const QString a = employee("1001", "김하나", "850101-1234567");
    const QString b = employee("1002", "박하늘", "900202-2345678");
    slip(a, "1001", "김하나", "2021", "11", "2021-11-25", "100", kNovemberA, "20211125000000002");
    slip(b, "1002", "박하늘", "2021", "11", "2021-11-25", "100", kNovemberB, "20211125000000001");
    auto* f = Harness::openScreen<TfrmPayBook>("frmPayBook");
    ASSERT_TRUE(f);
    int printed = 0;
    // The handler stands in for the printer; its result tells the report whether printing went
    // through. Counting the calls shows that one click prints once.
    Report::setPrintHandler([&](const Report&, const QString&, int) { ++printed; return true; });
    click(f->sbDate);
    click(f->sbPrint);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(messages.last(), "인쇄가 완료되었습니다.");
    const QString date = Harness::listPdfText(f, 0, folder());
    for (const char* t : {"2021 년 11 월", "김하나", "박하늘", "2,931,740", "3,177,120"})
        EXPECT_TRUE(date.contains(QString::fromUtf8(t))) << t << "\n" << date.toStdString();

    f->apList->setCurrentIndex(TfrmPayBook::PageEmp);
    // Row 1 is employee 1002. The printout of this page has to follow the clicked employee, which
    // the check for the other name's absence confirms.
    clickRow(f->stEmp, 1);
    const QString emp = Harness::listPdfText(f, 1, folder());
    for (const char* t : {"1002", "박하늘", "3,177,120"})
        EXPECT_TRUE(emp.contains(QString::fromUtf8(t))) << t << "\n" << emp.toStdString();
    EXPECT_FALSE(emp.contains("김하나"));

    // Nothing printed: no word of success.
    messages.clear();
    Report::setPrintHandler([&](const Report&, const QString&, int) { return false; });
    click(f->sbPrint);
    EXPECT_FALSE(messages.texts.contains("인쇄가 완료되었습니다."));
}

// ---- the payroll register

TEST_F(PayListTest, TheRegisterPlacesEveryItemOfTheMonthByClassAndCodeAndSumsThem)
{
    const QString a = employee("1001", "김하나", "850101-1234567");
    const QString b = employee("1002", "박하늘", "900202-2345678");
    // The rate 80 belongs to 1002 and the empty one to 1001. The slips are again stored against
    // code order, so the block order has to come from the employee code.
    slip(b, "1002", "박하늘", "2021", "11", "2021-11-25", "80", kNovemberB, "20211125000000001");
    slip(a, "1001", "김하나", "2021", "11", "2021-11-25", "", kNovemberA, "20211125000000002");
    // A month with fewer items is not shown under November's headings.
    slip(a, "1001", "김하나", "2021", "10", "2021-10-25", "", {{"P", "P01", "기본급", 1'000}}, "20211025000000002");

    const PayrollRegister r = PayrollRegister::of(dm->main(), "2021", "11");
    // Four blocks of three rows: headings in rows 0 to 2, 1001 in 3 to 5, 1002 in 6 to 8 and the
    // totals in 9 to 11. An item keeps its place within the block, so its amounts stand at the
    // heading's row plus a multiple of three.
    ASSERT_EQ(r.rows.size(), 12);
    EXPECT_EQ(r.height, 3);
    EXPECT_EQ(r.slips, 2);
    // Takes the column first and the row second, the reverse of how the rows are indexed.
    const auto at = [&r](int c, int row) { return r.rows[row][c]; };
    // Headings: the pay items in code order down and across, then the deductions.
    EXPECT_EQ(at(2, 0), "기본급");
    EXPECT_EQ(at(2, 1), "식대");
    EXPECT_EQ(at(2, 2), "연장수당");
    EXPECT_EQ(at(3, 0), "상여금");
    EXPECT_EQ(at(9, 0), "국민연금");
    EXPECT_EQ(at(9, 1), "소득세");
    // Pay items fill columns 2 to 8 and deductions 9 to 14. The last pay cell is kept for the pay
    // total, and the last two deduction cells for the deduction total and the net pay.
    EXPECT_EQ(at(8, 2), "급여총액");
    EXPECT_EQ(at(14, 1), "공제총액");
    EXPECT_EQ(at(14, 2), "차인지급");
    // The blocks by employee code: 김하나 first, without a rate (100%); 박하늘 at 80%.
    EXPECT_EQ(at(0, 3), "1001");
    EXPECT_EQ(at(0, 4), "관리부");
    EXPECT_EQ(at(1, 4), "대리");
    EXPECT_EQ(at(0, 5), "100%");
    EXPECT_EQ(at(0, 8), "80%");
    EXPECT_EQ(at(2, 4), "100,000");   // 김하나's 식대, the block's second row
    EXPECT_EQ(at(2, 5), "");
    EXPECT_EQ(at(2, 8), "200,000");   // 박하늘's 연장수당
    EXPECT_EQ(at(3, 6), "500,000");
    EXPECT_EQ(at(8, 5), "3,100,000");
    EXPECT_EQ(at(14, 4), "168,260");
    EXPECT_EQ(at(14, 5), "2,931,740");
    // The total block: each item's sum in its place, and the three totals.
    EXPECT_EQ(at(0, 9), "합 계");
    EXPECT_EQ(at(2, 9), "5,500,000");
    EXPECT_EQ(at(2, 10), "100,000");
    // 33,260 and 22,880 give 56,140, though the item stands third on one slip and second on the
    // other place in code order; the sum follows the code.
    EXPECT_EQ(at(9, 10), "56,140");
    EXPECT_EQ(at(8, 11), "6,300,000");
    EXPECT_EQ(at(14, 10), "191,140");
    EXPECT_EQ(at(14, 11), "6,108,860");
    EXPECT_TRUE(r.isTotalRow(9));
    EXPECT_FALSE(r.isTotalRow(8));
}

TEST_F(PayListTest, ItemsOfOneNameOrARenamedItemKeepTheirOwnColumnAndManyItemsGrowTheBlocks)
{
    const QString a = employee("1001", "김하나", "850101-1234567");
    const QString b = employee("1002", "박하늘", "900202-2345678");
    // P05 was renamed during the month; P06 and P07 share a name.
    slip(a, "1001", "김하나", "2021", "11", "2021-11-25", "",
         {{"P", "P05", "수당", 10}, {"P", "P06", "기타", 20}, {"P", "P07", "기타", 30}}, "20211125000000002");
    slip(b, "1002", "박하늘", "2021", "11", "2021-11-25", "", {{"P", "P05", "직책수당", 40}}, "20211125000000001");
    PayrollRegister r = PayrollRegister::of(dm->main(), "2021", "11");
    // Columns go by code and not by name. P05 stays one item under two names, 10 and 40 giving 50
    // in the total, while the two items of the same name stay apart with 20 and 30.
    ASSERT_EQ(r.pay.size(), 3);
    EXPECT_EQ(r.rows[3][2], "10");
    EXPECT_EQ(r.rows[4][2], "20");
    EXPECT_EQ(r.rows[5][2], "30");
    EXPECT_EQ(r.rows[6][2], "40");
    EXPECT_EQ(r.rows[9][2], "50");
    EXPECT_EQ(r.rows[10][2], "20");
    EXPECT_EQ(r.rows[11][2], "30");

    // 27 pay and 22 deduction items: four rows a block, every cell used, the totals still in theirs.
    std::vector<Line> many;
    // Line holds bare pointers, so the code texts need an owner that outlives the vector. Each
    // element is set once before its pointer is taken and not changed afterwards.
    static QByteArray codes[49];
    qint64 pay = 0, cut = 0;
    for (int i = 0; i < 49; ++i) {
        const bool p = i < 27;
        codes[i] = (p ? "P" : "C") + QByteArray::number(10 + (p ? i : i - 27));
        many.push_back({p ? "P" : "C", codes[i].constData(), "항목", 1000 + i});
        (p ? pay : cut) += 1000 + i;
    }
    slip(a, "1001", "김하나", "2021", "12", "2021-12-24", "", many, "20211224000000001");
    r = PayrollRegister::of(dm->main(), "2021", "12");
    // Seven pay columns of four rows less one total cell hold 27 items, and six deduction columns
    // less two hold 22. Both groups are exactly full, and one item more would need a fifth row.
    EXPECT_EQ(r.height, 4);
    ASSERT_EQ(r.rows.size(), 12);
    EXPECT_EQ(r.rows[3][8], "급여총액");
    EXPECT_EQ(r.rows[2][14], "공제총액");
    EXPECT_EQ(r.rows[3][14], "차인지급");
    EXPECT_EQ(r.rows[2][8], "항목");       // the last pay item, above the pay total
    EXPECT_EQ(r.rows[1][14], "항목");      // the last deduction, above the deduction total
    EXPECT_EQ(r.rows[7][8], FormatAmountText(won(pay)));
    EXPECT_EQ(r.rows[11][8], FormatAmountText(won(pay)));
    EXPECT_EQ(r.rows[11][14], FormatAmountText(won(pay - cut)));
    Money items;
    // Adds up the pay cells of the total block, rows 8 to 11, leaving out the corner that holds
    // the pay total itself. The result has to match that total, so no item was lost or counted
    // twice.
    for (int row = 8; row < 12; ++row)
        for (int c = 2; c <= 8; ++c)
            if (!(row == 11 && c == 8))
                items += Money::fromAmountText(r.rows[row][c]);
    EXPECT_EQ(items, won(pay));
}

TEST_F(PayListTest, TheRegisterScreenSearchesPrintsAndSavesWhatItShows)
{
    const QString a = employee("1001", "김하나", "850101-1234567");
    const QString b = employee("1002", "박하늘", "900202-2345678");
    slip(a, "1001", "김하나", "2021", "11", "2021-11-25", "", kNovemberA, "20211125000000002");
    slip(b, "1002", "박하늘", "2021", "11", "2021-11-25", "80", kNovemberB, "20211125000000001");
    auto* f = Harness::openScreen<TfrmPayBookReport>("frmPayBookReport");
    ASSERT_TRUE(f);
    QStringList printedSubjects;
    Report::setPrintHandler([&](const Report& rep, const QString&, int) {
        printedSubjects << rep.object("meSubject").text();
        return true;
    });
    click(f->sbPrint);
    EXPECT_EQ(messages.last(), "인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");

    click(f->sbDate);
    EXPECT_EQ(f->model(0)->rowCount(), 12);
    EXPECT_EQ(f->laList->text(), "  2건의 자료가 있습니다.");
    // The label of the total block covers three rows and the first two columns of the grid as a
    // single cell.
    EXPECT_EQ(f->stList->rowSpan(9, 1), 3);
    EXPECT_EQ(f->stList->columnSpan(9, 1), 2);
    messages.clear();
    click(f->sbPrint);
    EXPECT_EQ(printedSubjects, QStringList({"2021 년11 월  급여대장"}));
    EXPECT_TRUE(messages.texts.isEmpty());

    // A No is given ahead of each save, so a question asked during it is settled without anyone at
    // the screen.
    messages.answer(Msg::ResultNo);
    const QString pdf = f->SavePdf();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("2021년11월급여대장")) << pdf.toStdString();
    const QString text = pdfText(pdf);
    for (const char* t : {"2021년11월급여대장", "6,300,000", "6,108,860", "연장수당", "100%", "80%"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    messages.answer(Msg::ResultNo);
    EXPECT_NE(f->SavePdf(), pdf);   // a second file within the second gets its own name

    messages.answer(Msg::ResultNo);
    const QString xlsx = f->SaveXls();
    SheetReader::Sheet sheet;
    ASSERT_TRUE(SheetReader::read(xlsx, sheet));
    EXPECT_EQ(sheet.text(0, 2), "2021 년11 월  급여대장");
    // Row 3 the groups, then the register's rows from row 4.
    EXPECT_EQ(sheet.text(3, 0), "사원번호");
    EXPECT_EQ(sheet.text(3 + 9, 0), "합 계");
    // Amounts are number cells (read back without grouping); names and numbers of people stay text.
    EXPECT_EQ(sheet.text(3 + 11, 8), "6300000");
    EXPECT_EQ(sheet.text(3 + 11, 14), "6108860");
    // The first two columns are left out, because an employee code such as 1001 would also parse
    // as an amount although it is kept as text.
    for (int r = 4; r < sheet.rowCount(); ++r)
        for (int c = 2; c < sheet.columnCount; ++c)
            if (!sheet.text(r, c).isEmpty() && Money::tryParse(sheet.text(r, c))) {
                EXPECT_EQ(sheet.kind(r, c), SheetReader::CellKind::Number) << r << "," << c;
            }
    EXPECT_EQ(sheet.kind(3, 2), SheetReader::CellKind::Text);

    // A month without slips: told, and print refuses it.
    f->edPayMonth->setText("12");
    messages.clear();
    click(f->sbDate);
    EXPECT_EQ(messages.last(), "자료가 없습니다.");
    // A month without slips still leaves four rows in the model, so the row count alone doesn't
    // tell whether there is something to print.
    EXPECT_EQ(f->model(0)->rowCount(), 4);
    EXPECT_EQ(f->laList->text(), "");
    click(f->sbPrint);
    EXPECT_EQ(messages.last(), "인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");
}

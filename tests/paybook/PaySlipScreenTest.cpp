/*
 * Drives the pay slip entry and change screens as a user would and compares what they store with
 * hand-worked slips. The fixture pins today's date, and its helpers write an employee with pay
 * basics straight to the database. A test then arms the employee picker, clicks the button that
 * opens it, types amounts into the grids and saves. Saved slips are read back as text rows from
 * PayBook1 for the totals and PayBook2 for the lines. Closed screens go away through deferred
 * deletion, so flushDeletes has to run before a test checks that a screen is gone.
 */
#include "Keys.h"
#include "PdfText.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "master/EmpStore.h"
#include "paybook/FindEmp.h"
#include "paybook/PayBasicsStore.h"
#include "paybook/PayBookAdd.h"
#include "paybook/PayBookEdit.h"
#include "paybook/PaybookScreens.h"
#include "paybook/Withholding.h"
#include "core/AmountText.h"
#include "report/Report.h"
#include "shell/QVMain.h"
#include "shell/SessionPc.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Column numbers shared by the pay grid and the deduction grid.
enum { ColCode = 1, ColAmount = 4 };

struct Person {
    const char* code;
    const char* name;
    const char* kind;
    const char* regNo;
    const char* tax;
    // In won; the premiums in employee() are derived from it.
    qint64 basePay;
    bool npy;
    std::vector<Dependant> deps;
};

class PaySlipScreenTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the steps after it use its database and helpers.
        SignedInTest::SetUp();
        registerPaybookScreens();
        // New slips take their year, month and pay date from this, so 2025, 01 and 2025-01-20 in
        // the expected rows depend on it.
        Session::localToday = [] { return QDate(2025, 1, 20); };
        ASSERT_TRUE(copyTemplates({"PayBook.fr3"}));
        // The posting written by employee() points at this key, and the slip rows expect its name
        // as the department.
        exec("insert into emp_org (emo_pk, emo_level, emo_cat1_name) values ('00000000000000077', '1', '관리부')");
        // Tests compare the whole message list, so it has to start empty.
        messages.clear();
    }
    void TearDown() override
    {
        // Handlers go first: a print handler may hold a reference to a local of the test body,
        // which has ended by now.
        setModalHandler({});
        Report::setPrintHandler({});
        // A test may leave a screen open, for instance after a refused save. It is closed without
        // keeping changes and deleted while the database fixture still stands.
        for (ChildForm* w : {static_cast<ChildForm*>(frmPayBookAdd.data()), static_cast<ChildForm*>(frmPayBookEdit.data())})
            if (w)
                w->closeDiscarding();
        flushDeletes();
        Session::localToday = {};
        SignedInTest::TearDown();
    }

    // Stores an employee with one posting and the pay basics, and returns the new key. The order
    // is fixed: the basics need the key that the insert gives.
    QString employee(const Person& p)
    {
        Employee e;
        e.code = p.code;
        e.name = QString::fromUtf8(p.name);
        e.kind = p.kind;
        e.regNo = p.regNo;
        e.date1 = "2024-01-02";
        e.date2 = EmpStore::blankDate();
        Posting post;
        post.date = "2024-01-02";
        post.position = QStringLiteral("대리");
        post.orgPk = "00000000000000077";
        const QString pk = EmpStore::insert(dm->main(), e, post);
        PayBasics b;
        b.empPk = pk;
        b.tax = p.tax;
        b.basePay = won(p.basePay);
        b.npy = p.npy;
        // Set even when npy is false. The foreign employee relies on that: the slip must show 0
        // for C01 although an amount is on record.
        b.npp = won(p.basePay * 45 / 1000);
        b.hiy = b.lcy = b.eiy = true;
        // Integer steps from left to right, cut to tens: 2,500,000 gives 88,625 and then 88,620.
        // For 3,000,000 the four premiums are 135,000, 106,350, 12,000 and 27,000, together
        // 280,350. With the taxes 33,260 and 3,320 this makes the 316,930 deducted in the first
        // December slip.
        b.hip = won(p.basePay * 3545 / 100000 / 10 * 10);
        b.lc = won(p.basePay / 1000 * 4);
        b.eip = won(p.basePay * 9 / 1000);
        // A failed save is reported here, yet the key is still returned and the test goes on.
        EXPECT_EQ(PayBasicsStore::save(dm->main(), b, p.deps, "2024-12-01").outcome, PayBasicsStore::Outcome::Saved);
        return pk;
    }

    // The next picker takes the employee named, by a click on the row, and is closed with 닫기.
    void pickNext(const QString& name)
    {
        // This just installs the handler, so it must be called before the click that opens the
        // picker. The name is captured by value because the handler runs after this function has
        // returned. A dialog of another type is rejected.
        setModalHandler([name](QDialog* d) {
            auto* f = qobject_cast<TfrmFindEmp*>(d);
            if (!f)
                return int(QDialog::Rejected);
            // The row needs a real position on screen before it can be clicked, hence the show and
            // the event round.
            f->show();
            QApplication::processEvents();
            for (int r = 1; r <= f->stEmp->rowCount(); ++r) {
                if (f->stEmp->cell(2, r) != name)
                    continue;
                // Grid rows count from 1 and model rows from 0. With no matching row nothing is
                // clicked, and the picker is still closed below.
                const QRect cell = f->stEmp->visualRect(f->stEmp->model()->index(r - 1, 1));
                QTest::mouseClick(f->stEmp->viewport(), Qt::LeftButton, {}, cell.center());
            }
            QTest::mouseClick(f->sbExit, Qt::LeftButton);
            f->hide();
            // The calling screen is the active window again, as when the dialog closes on screen.
            QApplication::setActiveWindow(f->parentWidget()->window());
            return f->result();
        });
    }
    static int rowOf(StringGrid* g, const char* code)
    {
        for (int r = 1; r <= g->rowCount(); ++r)
            if (g->cell(ColCode, r) == QLatin1String(code))
                return r;
        // A missing code fails the test but still yields a row, so callers can go on using the
        // result.
        ADD_FAILURE() << "no line " << code;
        return 1;
    }
    static QString amountOf(StringGrid* g, const char* code) { return g->cell(ColAmount, rowOf(g, code)); }
    // An amount typed into the line's cell and confirmed with Enter.
    static void typeAmount(StringGrid* g, const char* code, const QString& amount)
    {
        // Keystrokes reach the grid only when its window is active and the grid has the focus.
        QApplication::setActiveWindow(g->window());
        g->setFocus();
        // setCurrentCell counts rows from 0, rowOf from 1.
        g->setCurrentCell(rowOf(g, code) - 1, ColAmount);
        Keys::typeEnter(amount);
    }
    TfrmPayBookAdd* openEntry()
    {
        auto* f = Harness::openScreen<TfrmPayBookAdd>("frmPayBookAdd");
        EXPECT_TRUE(f);
        return f;
    }
    QStringList headers(const QString& empPk)
    {
        // Each row becomes one text with the columns in this order, parted by '|'. Tests pick
        // fields by position, such as 11 for pb_final, so a column added in between shifts them.
        return Harness::bookRows(dm->main(), "PayBook1", "emp_pk", empPk,
                                 {"pb_year", "pb_month", "pb_date", "emp_depfam", "emp_tax", "emo_name", "emp_pos",
                                  "pb_paytax", "pb_payfree", "pb_paysum", "pb_cutsum", "pb_final"});
    }
    QStringList lines(const QString& pk)
    {
        return Harness::bookRows(dm->main(), "PayBook2", "pb_pk", pk,
                                 {"pi_class", "pb_ord", "pi_code", "pi_count", "pi_tax", "pi_paycount", "pi_payunit", "pi_paysum"});
    }
    QString keyOf(const QString& empPk, const char* month)
    {
        // The year is not part of the condition, so this suits an employee with a single slip for
        // that month number.
        return scalar("select pb_pk as n from PayBook1 where emp_pk = :e and pb_month = :m", {{"e", empPk}, {"m", month}});
    }
};

// A slip worked by hand: what the lines and totals must be.
struct Month {
    const char* p01;          // basic pay typed over the picked one, or null
    const char* p02;          // meal allowance typed
    const char* c05;          // income tax
    const char* c06;          // local income tax
    const char* header;       // the PayBook1 row's totals
};
}

TEST_F(PaySlipScreenTest, SlipsOfALocalAndAForeignEmployeeAreEnteredCopiedChangedAndPrinted)
{
    struct Case {
        Person person;
        QString fam, tax;
        Month december, january;
        qint64 taxedDecember, taxedJanuary;   // taxable pay in won
        // Includes the employee, so it is one more than the dependants count in fam.
        int persons;
        const char* rate;
    } cases[] = {
        {{"1001", "김하나", "L", "850101-1234567", "100", 3'000'000, true,
          {{"이배우", "870202-2345678", "처"}, {"김아들", "150505-3456789", "자"}}},
         "2", "100",
         // 3,000,000 + 150,000 meals (100,000 free): band 3,040-3,060 for 3 persons 33,260.
         {nullptr, "150000", "33,260", "3,320",
          "2024|12|2024-12-24|2|100|관리부|대리|3050000.0000|100000.0000|3150000.0000|316930.0000|2833070.0000"},
         // January: meals 200,000: taxable 3,100,000, band 3,100-3,120: 35,240.
         {nullptr, "200000", "35,240", "3,520",
          "2025|01|2025-01-20|2|100|관리부|대리|3100000.0000|100000.0000|3200000.0000|319110.0000|2880890.0000"},
         3'050'000, 3'100'000, 3, "100"},
        {{"1002", "스미스", "F", "900101-5234567", "80", 2'500'000, false, {{"스미스주니어", "160303-7234567", "자"}}},
         "1", "80",
         // No pension; 2,500,000 taxable, 2 persons 28,600 × 80 % = 22,880.
         {nullptr, "100000", "22,880", "2,280",
          "2024|12|2024-12-24|1|80|관리부|대리|2500000.0000|100000.0000|2600000.0000|146280.0000|2453720.0000"},
         // January: a raise to 2,520,000: 29,280 × 80 % = 23,424, local 2,342.4 cut to 2,340.
         {"2520000", "100000", "23,424", "2,340",
          "2025|01|2025-01-20|1|80|관리부|대리|2520000.0000|100000.0000|2620000.0000|146884.0000|2473116.0000"},
         2'500'000, 2'520'000, 2, "80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.person.code);
        const QString empPk = employee(c.person);
        const QString name = QString::fromUtf8(c.person.name);

        // December 2024, stepped to with the arrows from today's January 2025.
        TfrmPayBookAdd* f = openEntry();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->edPayYear->text(), "2025");
        EXPECT_EQ(f->edPayMonth->text(), "01");
        QTest::mouseClick(f->sbYear->down, Qt::LeftButton);
        // Eleven clicks lead from 01 to 12. The twelfth must leave the month at 12.
        for (int i = 0; i < 12; ++i)
            QTest::mouseClick(f->sbMonth->up, Qt::LeftButton);
        EXPECT_EQ(f->edPayMonth->text(), "12");
        f->dpPayDate->setMaskedText("2024-12-24");
        // The picker has to be armed before the button opens it.
        pickNext(name);
        QTest::mouseClick(f->sbCallEmp, Qt::LeftButton);
        EXPECT_EQ(f->edEmpName->text(), name);
        EXPECT_EQ(f->edEmpFam->text(), c.fam);
        EXPECT_EQ(f->edTax->text(), c.tax);
        EXPECT_EQ(f->edOrg->text(), "관리부");
        EXPECT_EQ(f->edPos->text(), "대리");
        EXPECT_EQ(amountOf(f->stPay, "P01"), FormatAmountText(won(c.person.basePay)));
        // Without the pension flag the line shows 0, not the amount kept in the basics.
        EXPECT_EQ(amountOf(f->stCut, "C01"), c.person.npy ? FormatAmountText(won(c.person.basePay * 45 / 1000)) : "0");
        // Confirming the amount works the taxes out anew. The first 100,000 of meals is free, so
        // 150,000 lifts the taxable pay from 3,000,000 to 3,050,000.
        typeAmount(f->stPay, "P02", c.december.p02);
        EXPECT_EQ(amountOf(f->stCut, "C05"), c.december.c05);
        EXPECT_EQ(amountOf(f->stCut, "C06"), c.december.c06);
        // The tax is the shipped table's row for the pay and family, at the rate.
        const Money table = Withholding::compute(dm->ref(), won(c.taxedDecember), QString::number(c.persons - 1), "100").taxes.income;
        // The table amount is fetched at rate 100 and the employee's rate applied here: 28,600 ×
        // 80 / 100 = 22,880.
        EXPECT_EQ(FormatAmountText((table * Money::parse(QString::fromLatin1(c.rate)).mulDiv(1, 100)).truncToWon()), c.december.c05);
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        // A successful save closes the screen, and its pointer turns null once the deferred delete
        // has run.
        flushDeletes();
        EXPECT_FALSE(frmPayBookAdd) << messages.texts.join('/').toStdString();
        EXPECT_EQ(headers(empPk), QStringList{QString::fromUtf8(c.december.header)});

        // January 2025 from December's slip, then changed.
        f = openEntry();
        ASSERT_TRUE(f);
        pickNext(name);
        QTest::mouseClick(f->sbCallEmp, Qt::LeftButton);
        // Copies the slip of the month before. The two checks after it run before an edit is made,
        // so they show December's own figures.
        QTest::mouseClick(f->sbCallPast, Qt::LeftButton);
        EXPECT_EQ(amountOf(f->stPay, "P02"), FormatAmountText(Money::fromAmountText(QString::fromLatin1(c.december.p02))));
        EXPECT_EQ(f->edFinal->text(), FormatAmountText(Money::parse(QString::fromUtf8(c.december.header).section('|', 11))));
        // Null keeps the copied basic pay. A raise moves the taxes but not the premiums: for
        // 2,520,000 the deductions are still 121,120 plus 23,424 and 2,340, making 146,884.
        if (c.january.p01)
            typeAmount(f->stPay, "P01", c.january.p01);
        typeAmount(f->stPay, "P02", c.january.p02);
        EXPECT_EQ(amountOf(f->stCut, "C05"), c.january.c05);
        EXPECT_EQ(amountOf(f->stCut, "C06"), c.january.c06);
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        flushDeletes();
        EXPECT_FALSE(frmPayBookAdd) << messages.texts.join('/').toStdString();
        EXPECT_EQ(headers(empPk), (QStringList{QString::fromUtf8(c.december.header), QString::fromUtf8(c.january.header)}));
        const QString jan = keyOf(empPk, "01");
        const QStringList janLines = lines(jan);
        // Six deduction lines sort before three pay lines, so C05 is at index 4, P01 at 6 and P02
        // at 7.
        ASSERT_EQ(janLines.size(), 9);
        EXPECT_EQ(janLines[0], "C|01|C01|0||||" + QString(c.person.npy ? "135000.0000" : "0.0000"));
        EXPECT_EQ(janLines[4].section('|', 2, 2), "C05");
        EXPECT_EQ(janLines[4].section('|', 7), Money::fromAmountText(QString::fromUtf8(c.january.c05)).toString() + ".0000");
        // The fifth field is the tax flag: 1 for basic pay and 0 for meals, whose excess over the
        // cap is taxed all the same.
        EXPECT_EQ(janLines[6], "P|01|P01|0|1|||" + Money::fromAmountText(c.january.p01 ? c.january.p01 : QString::number(c.person.basePay)).toString() + ".0000");
        EXPECT_EQ(janLines[7].section('|', 0, 4), "P|02|P02|0|0");
    }
    // Neither employee's run may raise a message, not even during the copying.
    EXPECT_EQ(messages.texts, QStringList{});
}

TEST_F(PaySlipScreenTest, ASecondSlipOfTheSameMonthIsRefusedAndNothingIsWritten)
{
    const QString empPk = employee({"1001", "김하나", "L", "850101-1234567", "100", 3'000'000, true, {}});
    // The first round saves. The second finds the month taken, so its screen stays open and the
    // counts remain those of one slip.
    for (int round = 0; round < 2; ++round) {
        TfrmPayBookAdd* f = openEntry();
        ASSERT_TRUE(f);
        pickNext("김하나");
        QTest::mouseClick(f->sbCallEmp, Qt::LeftButton);
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
    }
    EXPECT_EQ(messages.texts, QStringList{"김하나님의 2025년 01월 급여명세서가 이미 있습니다.\r\r목록에서 그 급여명세서를 수정하십시오."});
    EXPECT_TRUE(frmPayBookAdd);
    EXPECT_EQ(scalar("select count(*) as n from PayBook1"), "1");
    EXPECT_EQ(scalar("select count(*) as n from PayBook2"), "9");
}

TEST_F(PaySlipScreenTest, ATaxThatCannotBeWorkedOutBlocksTheSave)
{
    // An employee without pay basics has no tax rate.
    Employee e;
    e.code = "1003";
    e.name = "박무세";
    e.regNo = "800101-1234567";
    e.date2 = EmpStore::blankDate();
    // No pay basics are saved here, which is what leaves the tax rate empty.
    EmpStore::insert(dm->main(), e, Posting{});
    TfrmPayBookAdd* f = openEntry();
    ASSERT_TRUE(f);
    pickNext("박무세");
    QTest::mouseClick(f->sbCallEmp, Qt::LeftButton);
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.last().startsWith("소득세 적용률이 없어")) << messages.last().toStdString();
    typeAmount(f->stPay, "P01", "2000000");
    // The taxable pay is still summed. What depends on the tax, C05 and the final amount, stays
    // blank instead of showing 0.
    EXPECT_EQ(f->edPayTax->text(), "2,000,000");
    EXPECT_EQ(amountOf(f->stCut, "C05"), "");
    EXPECT_EQ(f->edFinal->text(), "");
    // Cleared so that the next check sees the message of the save alone.
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"차인지급액이 계산되지 않았습니다."});

    // A band missing from the table: the save says so and stores nothing.
    const QString pk = employee({"1004", "최밴드", "L", "800101-1234567", "100", 3'000'000, false, {}});
    // The screen still holds the other employee, so it is discarded and deleted before a new one
    // is opened.
    f->closeDiscarding();
    flushDeletes();
    f = openEntry();
    pickNext("최밴드");
    QTest::mouseClick(f->sbCallEmp, Qt::LeftButton);
    // The tax could be worked out when the employee was picked. The band is deleted afterwards and
    // nothing is retyped, so the refusal shows that the save works the tax out again instead of
    // relying on the figures on screen.
    ASSERT_FALSE(f->edFinal->text().isEmpty());
    Transaction tx(dm->ref());
    Query(dm->ref(), "delete from NTS_TAX where pay1 = 3000").exec();
    tx.commit();
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().contains("3,000,000")) << messages.last().toStdString();
    // Zero covers both refused saves of this test.
    EXPECT_EQ(scalar("select count(*) as n from PayBook1"), "0");
    EXPECT_TRUE(frmPayBookAdd);
}

TEST_F(PaySlipScreenTest, TheChangeScreenRewritesTheSlipAndPrintsItAsStored)
{
    const QString empPk = employee({"1001", "김하나", "L", "850101-1234567", "100", 3'000'000, true,
                                    {{"이배우", "870202-2345678", "처"}, {"김아들", "150505-3456789", "자"}}});
    TfrmPayBookAdd* a = openEntry();
    ASSERT_TRUE(a);
    pickNext("김하나");
    QTest::mouseClick(a->sbCallEmp, Qt::LeftButton);
    typeAmount(a->stPay, "P02", "200000");
    QTest::mouseClick(a->sbIns, Qt::LeftButton);
    flushDeletes();
    const QString key = keyOf(empPk, "01");
    ASSERT_FALSE(key.isEmpty());

    auto* f = Harness::openScreen<TfrmPayBookEdit>("frmPayBookEdit");
    ASSERT_TRUE(f);
    // Setting the key is what loads the slip into the change screen.
    f->edPK->setText(key);
    EXPECT_EQ(f->edEmpName->text(), "김하나");
    EXPECT_EQ(f->edFinal->text(), "2,880,890");
    // A car allowance of 100,000 is free up to 200,000: the tax stays.
    typeAmount(f->stPay, "P03", "100000");
    EXPECT_EQ(f->edPaySum->text(), "3,300,000");
    // The whole 100,000 reaches the employee: 2,880,890 + 100,000, with deductions unchanged at
    // 319,110.
    EXPECT_EQ(f->edFinal->text(), "2,980,890");
    // Writing the same key again reloads nothing.
    f->edPK->setText(key);
    // A reload would have put back the stored slip and lost the allowance just typed.
    EXPECT_EQ(amountOf(f->stPay, "P03"), "100,000");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(frmPayBookEdit);
    EXPECT_EQ(headers(empPk),
              QStringList{"2025|01|2025-01-20|2|100|관리부|대리|3100000.0000|200000.0000|3300000.0000|319110.0000|2980890.0000"});
    // Still nine: the lines are replaced, not added to the earlier ones.
    EXPECT_EQ(lines(key).size(), 9);

    // Printed as stored: a change not saved does not reach the paper.
    f = Harness::openScreen<TfrmPayBookEdit>("frmPayBookEdit");
    f->edPK->setText(key);
    typeAmount(f->stPay, "P03", "5000");
    const QString pdf = file("slip.pdf");
    // Stands in for the printer by writing a PDF whose text can be searched. It refers to the
    // local path, so it must not run after this test.
    Report::setPrintHandler([&](const Report& r, const QString&, int) { return r.exportPdf(pdf); });
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    const QString text = pdfText(pdf);
    for (const char* s : {"급여명세서", "2025년 01월분", "김하나", "관리부", "대리", "기본급", "3,000,000", "식대", "200,000",
                          "자가운전보조금", "100,000", "소득세", "35,240", "지방소득세", "3,520", "3,300,000", "319,110",
                          "2,980,890"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(company.cname)) << text.toStdString();
    // The pay total on screen with the unsaved 5,000: 3,000,000 + 200,000 + 5,000.
    EXPECT_FALSE(text.contains("3,205,000"));
    // Told when done, as the invoice and the statement are.
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
}

TEST_F(PaySlipScreenTest, MonthArrowsStayWithinTheYearAndCopyingNeedsAnEmployee)
{
    TfrmPayBookAdd* f = openEntry();
    ASSERT_TRUE(f);
    // The arrows stop at both ends of the year instead of wrapping round.
    QTest::mouseClick(f->sbMonth->down, Qt::LeftButton);
    EXPECT_EQ(f->edPayMonth->text(), "01");
    f->edPayMonth->setText("12");
    QTest::mouseClick(f->sbMonth->up, Qt::LeftButton);
    EXPECT_EQ(f->edPayMonth->text(), "12");
    f->edPayMonth->clear();
    // From an empty month the arrow starts at 01.
    QTest::mouseClick(f->sbMonth->up, Qt::LeftButton);
    EXPECT_EQ(f->edPayMonth->text(), "01");
    QTest::mouseClick(f->sbCallPast, Qt::LeftButton);
    // Copying needs to know whose earlier slip to fetch, so without a picked employee it just asks
    // for one.
    EXPECT_EQ(messages.texts, QStringList{"먼저 사원을 선택해주십시오."});
}

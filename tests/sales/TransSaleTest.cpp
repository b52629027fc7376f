// The sales statement list, worked through its widgets: the three tabs with
// their totals, the search, deleting, opening and printing.
#include "PdfText.h"
#include "ScreenHarness.h"
#include "Print.h"
#include "SignedInFixture.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "report/Report.h"
#include "master/FindDate.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementStock.h"
#include "sales/TransSale.h"
#include "sales/TransSaleEdit.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleAdd.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Col = TfrmTransSale::Col;

// Works the statement list through its tabs and checks each grid, count and totals line against
// statements saved through the store. The helpers set a pair of dates, press a button, collect the
// row keys and add up the money columns, so the shown totals are compared with the shown rows. The
// same data then feeds grouping, searching, deleting, opening and printing. Setting dates runs no
// query by itself; a test has to press the button, tick the grouping or choose a customer, except
// where a save elsewhere refreshes the list.
class TransSaleTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        // The list reports are drawn from these two templates, so the print test needs them in
        // place.
        ASSERT_TRUE(copyTemplates({"ListTermTSale.fr3", "ListTermCSale.fr3"}));
        // Two companies and one person, listed on separate tabs; the person's business number is
        // an empty mask.
        addCust("C1", "가나상사", "C", "211-22-33333", "박가나");
        addCust("C2", "다라무역", "C", "311-22-44444", "최다라");
        addCust("P1", "홍길동", "P", "   -  -     ", "홍길동");
    }
    void TearDown() override
    {
        // A print handler may refer to locals of the test that set it, and those are gone by now.
        Report::setPrintHandler({});
        setModalHandler({});
        for (QWidget* w : {static_cast<QWidget*>(frmTransSale.data()), static_cast<QWidget*>(frmTransSaleEdit.data()),
                           static_cast<QWidget*>(frmTransSaleAdd.data())})
            if (w)
                w->close();
        // The screens have to be destroyed before the base class ends the session.
        flushDeletes();
        SignedInTest::TearDown();
    }

    void addCust(const char* pk, const char* name, const char* kind, const char* ein, const char* ceo)
    {
        // Names come in as UTF-8 and are decoded as such, because they hold Korean text.
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values (:pk, :kind, '1', :name, :ein, :ceo, 'T')",
             {{"pk", pk}, {"kind", kind}, {"name", QString::fromUtf8(name)}, {"ein", ein}, {"ceo", QString::fromUtf8(ceo)}});
    }

    // A statement of one line (quantity 1 at `price`) saved as the entry screen saves it.
    QString statement(const QString& date, const QString& cust, qint64 price, const QString& memo = QString(),
                      qint64 cash = 0)
    {
        SaleStatement s;
        s.date = date;
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = cust;
        // Name and business number are copied into the statement as they are now, so a later
        // rename or deletion of the customer leaves them as written.
        s.custName = scalar("select cust_name as n from cust where cust_pk = :k", {{"k", cust}});
        s.custEin = scalar("select cust_ein as n from cust where cust_pk = :k", {{"k", cust}});
        s.hq2Name = QStringLiteral("본사 창고");
        s.memo = memo;
        SaleLine l;
        // The product key is made from the price, so statements with different prices sell
        // different products.
        l.pdPk = QStringLiteral("P-%1").arg(price);
        l.code = l.pdPk;
        l.name = QStringLiteral("복사용지 A4");
        l.unit = QStringLiteral("BOX");
        l.duty = QStringLiteral("F");
        // One piece at the price, plus 10% tax: a price of 1,000 makes a total of 1,100.
        l.qty = won(1);
        l.price = won(price);
        s.lines.push_back(l);
        // Without cash there is no collection date either, and the statement gets no collection
        // row.
        if (cash > 0) {
            s.cash = won(cash);
            s.collectDate = date;
        }
        const auto r = SaleStatementStore::save(dm->main(), s, stockBookWriter());
        EXPECT_EQ(r.outcome, SaleStatementStore::Outcome::Saved);
        // The key was filled in by the save.
        return s.pk;
    }

    TfrmTransSale* open()
    {
        auto* f = qobject_cast<TfrmTransSale*>(ScreenRegistry::open(QStringLiteral("frmTransSale")));
        QApplication::processEvents();
        // A test that compares the whole message list must not meet one from opening.
        messages.clear();
        return f;
    }
    static void dates(MaskEdit* a, MaskEdit* b, const QString& from, const QString& to)
    {
        // Puts text into the fields only; the grid keeps its rows until something runs the query.
        a->setMaskedText(from);
        b->setMaskedText(to);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

    // The keys of a grid's rows, in order.
    static QStringList keys(ListGrid* g)
    {
        // Grid rows count from 1 because row 0 is the heading. Column 0 holds the key, which is
        // the customer's in the grouped view.
        QStringList out;
        for (int r = 1; r <= g->dataRowCount(); ++r)
            out << g->cell(0, r);
        return out;
    }
    // Each money column's rows added up, as the totals line should show them.
    static QList<Money> columnSums(ListGrid* g, const QList<int>& cols)
    {
        // Added as Money from the cell texts, so decimals such as 0.5 are summed exactly.
        QList<Money> sums;
        for (int c : cols) {
            Money s;
            for (int r = 1; r <= g->dataRowCount(); ++r)
                s += Money::fromAmountText(g->cell(c, r));
            sums << s;
        }
        return sums;
    }
    static QString totalsLine(const QList<Money>& s)
    {
        // Takes the five sums in the order supply, tax, discount, total, collected; a shorter list
        // would be read past its end.
        return QString("공급가액: %1   세액: %2   할인: %3   합계금액: %4 / 수금: %5")
            .arg(FormatAmountText(s[0]), FormatAmountText(s[1]), FormatAmountText(s[2]), FormatAmountText(s[3]),
                 FormatAmountText(s[4]));
    }
    QString log(const QString& event)
    {
        // Several entries of one event come back as a single text joined by commas, which lets a
        // test check keys and count at once.
        return scalar("select list(log_eventobj, ',') as n from UserLog where log_form = 'TransSale' and log_event = :e",
                      {{"e", event}});
    }
    int rows(const char* table, const char* where, const QString& key)
    {
        // Only the key is bound; table and condition become part of the SQL, and the condition has
        // to use :k.
        return scalar(QString("select count(*) as n from %1 where %2").arg(table, where), {{"k", key}}).toInt();
    }
};

// Has to stay in the order totalsLine reads its sums.
const QList<int> kMoneyCols = {Col::ColSupply, Col::ColTax, Col::ColDiscount, Col::ColTotal, Col::ColCollected};

}

TEST_F(TransSaleTest, TheMenuOpensTheEmptyListOnThisMonth)
{
    // Goes through the menu action itself, so the link from menu to list is checked too.
    mainWindow->findChild<QAction*>("N313")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(frmTransSale);
    EXPECT_FALSE(frmTransSaleAdd);
    TfrmTransSale* f = frmTransSale;
    EXPECT_EQ(f->windowTitle(), "매출거래");
    EXPECT_EQ(f->currentPage(), TfrmTransSale::PageDate);
    const QDate today = QDate::currentDate();
    // Each tab has its own pair of dates, and the three start alike: the first of the month to
    // today.
    for (auto [a, b] : {std::pair{f->dpDate1, f->dpDate2}, {f->dpCust1, f->dpCust2}, {f->dpRef1, f->dpRef2}}) {
        EXPECT_EQ(a->maskedText(), QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd"));
        EXPECT_EQ(b->maskedText(), today.toString("yyyy-MM-dd"));
    }
    for (ListGrid* g : {f->stTransDate, f->stTransCust, f->stTransR})
        EXPECT_EQ(g->dataRowCount(), 0);
    // The customer lists are filled at once, while the statement grids wait for a query.
    EXPECT_EQ(f->stCustC->dataRowCount(), 2);
    EXPECT_EQ(f->laCustC->text(), "1 / 2");
    EXPECT_EQ(f->stCustP->cell(1, 1), "홍길동");

    // "기간" fills its own pair of dates and runs nothing.
    setModalHandler([](QDialog* d) {
        auto* pick = static_cast<TfrmFindDate*>(d);
        // The code tells the window which pair of dates to fill, here that of the customer tab.
        EXPECT_EQ(pick->edClient->text(), "TS2");
        // A fixed day makes the month known: February 2024 ends on the 29th, a leap year.
        pick->clock = [] { return QDate(2024, 2, 10); };
        pick->show();
        QTest::mouseClick(pick->sbMonth, Qt::LeftButton);
        QTest::mouseClick(pick->sbOK, Qt::LeftButton);
        return pick->result();
    });
    f->setCurrentPage(TfrmTransSale::PageCust);
    click(f->sbSelDate2);
    EXPECT_EQ(f->dpCust1->maskedText(), "2024-02-01");
    EXPECT_EQ(f->dpCust2->maskedText(), "2024-02-29");
    // The dates of the first tab stay untouched, and no rows appear before a query is asked for.
    EXPECT_EQ(f->dpDate1->maskedText(), QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd"));
    EXPECT_EQ(f->stTransCust->dataRowCount(), 0);

    messages.clear();
    click(f->sbInsTs);
    EXPECT_EQ(messages.texts, QStringList{"본 기능은 곧 업데이트될 예정입니다."});
}

TEST_F(TransSaleTest, ThePeriodTabListsByDateWithTotalsOfItsRows)
{
    const QString a = statement("2024-03-05", "C1", 1000, {}, 500);
    const QString b = statement("2024-03-05", "C2", 2000);
    const QString c = statement("2024-03-20", "C1", 3500);
    const QString april = statement("2024-04-02", "C2", 9000);
    // Amounts with decimals are listed and summed exactly.
    exec("update TransSale1 set ts_discount = 0.5, ts_total = ts_total - 0.5 where ts_pk = :k", {{"k", c}});
    TfrmTransSale* f = open();

    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    EXPECT_EQ(keys(f->stTransDate), (QStringList{a, b, c}));
    EXPECT_EQ(f->laTransDate->text(), "3 건");
    EXPECT_EQ(f->stTransDate->cell(Col::ColCust, 2), "다라무역");
    EXPECT_EQ(f->stTransDate->cell(Col::ColSupply, 3), "3,500");
    EXPECT_EQ(f->stTransDate->cell(Col::ColDiscount, 3), "0.5");
    EXPECT_EQ(f->stTransDate->cell(Col::ColTotal, 3), "3,849.5");
    EXPECT_EQ(f->stTransDate->cell(Col::ColCollected, 1), "500");
    // Compared twice: with the rows shown, and then with fixed figures, so an error that hits rows
    // and totals alike is still noticed. The supply is 1,000 + 2,000 + 3,500 = 6,500 and the total
    // 7,149.5.
    EXPECT_EQ(f->laTaxDateTotal->text(), totalsLine(columnSums(f->stTransDate, kMoneyCols)));
    EXPECT_TRUE(f->laTaxDateTotal->text().startsWith("공급가액: 6,500   세액: 650   할인: 0.5   합계금액: 7,149.5 / 수금: 500"));

    struct Case {
        const char *from, *to;
        QStringList rows;
    } cases[] = {
        {"2024-03-05", "2024-03-05", {a, b}},                  // one day, in key order
        {"    -  -  ", "2024-03-31", {a, b, c}},               // no start: everything up to the end
        {"2024-04-01", "2024-04-30", {april}},
        {"2024-05-01", "2024-05-31", {}},
    };
    for (const Case& k : cases) {
        dates(f->dpDate1, f->dpDate2, k.from, k.to);
        click(f->sbDate);
        EXPECT_EQ(keys(f->stTransDate), k.rows) << k.from;
        EXPECT_EQ(f->laTransDate->text(), QString("%1 건").arg(k.rows.size()));
        // With no rows the totals line is empty instead of showing zeros.
        EXPECT_EQ(f->laTaxDateTotal->text(),
                  k.rows.isEmpty() ? QString() : totalsLine(columnSums(f->stTransDate, kMoneyCols)));
    }

    // A start after the end is refused and the grid stays.
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    messages.clear();
    dates(f->dpDate1, f->dpDate2, "2024-04-01", "2024-03-31");
    click(f->sbDate);
    EXPECT_EQ(messages.texts, QStringList{" 조회기간을 확인해주십시오."});
    EXPECT_EQ(keys(f->stTransDate), (QStringList{a, b, c}));

    // "전체" takes every statement, also one whose date is no date.
    exec("update TransSale1 set ts_date = '2024-3-5' where ts_pk = :k", {{"k", april}});
    messages.clear();
    click(f->sbDateAll);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(keys(f->stTransDate).size(), 4);
    EXPECT_TRUE(keys(f->stTransDate).contains(april));

    // A statement saved elsewhere refreshes the list by the dates shown.
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    const QString d = statement("2024-03-25", "C2", 100);
    // The refresh after a save arrives through the event loop, so the events have to run before
    // the grid is read.
    QApplication::processEvents();
    EXPECT_EQ(keys(f->stTransDate), (QStringList{a, b, c, d}));
    EXPECT_EQ(f->laTaxDateTotal->text(), totalsLine(columnSums(f->stTransDate, kMoneyCols)));
}

// A total past the money type: the rows stand, the user is told which total,
// and the totals line leaves it empty rather than showing nought.
TEST_F(TransSaleTest, ATotalPastTheMoneyTypeIsLeftEmptyAndNamed)
{
    const QString a = statement("2024-03-05", "C1", 1000);
    const QString b = statement("2024-03-06", "C2", 2000);
    // Each amount fits the money type, but their sum of 1,800,000,000,000,000 does not.
    exec("update TransSale1 set ts_supply = 900000000000000 where ts_pk in (:a, :b)", {{"a", a}, {"b", b}});
    TfrmTransSale* f = open();
    messages.clear();
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    EXPECT_EQ(keys(f->stTransDate), (QStringList{a, b}));
    EXPECT_EQ(f->stTransDate->cell(Col::ColSupply, 1), "900,000,000,000,000");
    ASSERT_EQ(messages.texts.size(), 1);
    // The message names the column, as the user could not tell from an empty place alone which sum
    // failed.
    EXPECT_TRUE(messages.texts[0].contains("[공급가액]")) << messages.texts[0].toStdString();
    // Leaves the supply column out, since adding it here would go past the type as well; s[0] is
    // therefore the tax.
    const QList<Money> s = columnSums(f->stTransDate, kMoneyCols.mid(1));
    EXPECT_EQ(f->laTaxDateTotal->text(), QString("공급가액:    세액: %1   할인: %2   합계금액: %3 / 수금: %4")
                                             .arg(FormatAmountText(s[0]), FormatAmountText(s[1]), FormatAmountText(s[2]),
                                                  FormatAmountText(s[3])));
}

// "전체" over more statements than the list holds: read as the grid shows them,
// the count and the totals from the database once read beside the windows,
// every row in the order of a heading sort, the amounts by their value.
TEST_F(TransSaleTest, AllOfMoreStatementsThanHeldIsReadAsShownWithItsTotalsAndSorts)
{
    // One block run inside the database writes 21,000 headers without a call for each. The days
    // repeat after 700, which gives 30 statements a day. As 1,009 is prime, mod(i × 37, 1009)
    // takes each value from 0 to 1,008, so the supply runs from 1,000 to 2,008.
    exec("execute block as declare i integer = 0; begin while (i < 21000) do begin"
         " insert into TransSale1 (ts_pk, ts_date, cust_pk, cust_name, pd_name, ts_supply, ts_tax, ts_discount, ts_total,"
         " cb_total) values ('B' || lpad(:i, 16, '0'), dateadd(mod(:i, 700) day to date '2023-01-01'), 'C1', '가나상사',"
         " '상품', 1000 + mod(:i * 37, 1009), 100, 0, 1100 + mod(:i * 37, 1009), mod(:i, 3) * 10); i = i + 1; end end");
    const Money supply = Money::fromAmountText(scalar("select cast(sum(ts_supply) as varchar(40)) as n from TransSale1"));
    const Money collected = Money::fromAmountText(scalar("select cast(sum(cb_total) as varchar(40)) as n from TransSale1"));
    TfrmTransSale* f = open();
    click(f->sbDateAll);
    ListModel* m = f->model(TfrmTransSale::PageDate);
    // The totals are read beside the rows and arrive later, so the line may only be checked after
    // this wait.
    ASSERT_TRUE(Harness::waitForTotals(f, TfrmTransSale::PageDate));
    ASSERT_TRUE(m->window());
    EXPECT_EQ(m->rowCount(), 21000);
    EXPECT_EQ(f->laTransDate->text(), "21,000 건");
    // The blanks after the figure belong to the check: without them a longer number with the same
    // beginning would pass.
    EXPECT_TRUE(f->laTaxDateTotal->text().startsWith("공급가액: " + FormatAmountText(supply) + "   "))
        << f->laTaxDateTotal->text().toStdString();
    EXPECT_TRUE(f->laTaxDateTotal->text().endsWith("수금: " + FormatAmountText(collected)));

    f->stTransDate->sortByColumn(Col::ColSupply, Qt::DescendingOrder);
    // A sort reads the list again, so the totals have to be waited for a second time.
    ASSERT_TRUE(Harness::waitForTotals(f, TfrmTransSale::PageDate));
    ASSERT_TRUE(m->window());
    EXPECT_EQ(m->text(0, Col::ColSupply), "2,008");
    Money before = Money::fromAmountText(m->text(0, Col::ColSupply));
    // Walks through the whole list, which fetches one window after another; a wrong join between
    // two windows would show as an amount larger than the one before.
    for (int r = 1; r < m->rowCount(); ++r) {
        const Money now = Money::fromAmountText(m->text(r, Col::ColSupply));
        ASSERT_LE(now, before) << r;
        before = now;
    }
    // The last row holds the smallest amount, so the walk did reach the end of the order.
    EXPECT_EQ(before, won(1000));
    // A period within what is held reads it whole, still in the heading's order.
    dates(f->dpDate1, f->dpDate2, "2023-01-01", "2023-01-31");
    click(f->sbDate);
    EXPECT_FALSE(m->window());
    // January has 31 days with 30 statements each, 930 rows, few enough to be held whole.
    EXPECT_EQ(m->rowCount(), 31 * 30);
    EXPECT_LE(Money::fromAmountText(m->text(1, Col::ColSupply)), Money::fromAmountText(m->text(0, Col::ColSupply)));
}

TEST_F(TransSaleTest, TheGroupedViewSumsPerCustomerAndKeepsDeletedCustomers)
{
    statement("2024-03-05", "C1", 1000);
    statement("2024-03-06", "C1", 2000);
    statement("2024-03-07", "C2", 4000);
    const QString gone = statement("2024-03-08", "P1", 700);
    // The statement stays when its customer goes, so the grouping cannot rely on finding a
    // customer row.
    exec("delete from cust where cust_pk = 'P1'");
    exec("update cust set cust_name = '가나상사(주)' where cust_pk = 'C1'");
    TfrmTransSale* f = open();
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->chGroup);   // ticking runs the query
    ASSERT_TRUE(f->groupedShown());
    EXPECT_EQ(keys(f->stTransDate), (QStringList{"C1", "C2", "P1"}));
    EXPECT_EQ(f->stTransDate->cell(Col::ColCust, 1), "가나상사(주)");   // the customer's name now
    EXPECT_EQ(f->stTransDate->cell(Col::ColCust, 3), "홍길동");         // the name it was written with
    // C1's two statements together: 1,000 + 2,000.
    EXPECT_EQ(f->stTransDate->cell(Col::ColSupply, 1), "3,000");
    EXPECT_EQ(f->stTransDate->cell(Col::ColSupply, 3), "700");
    EXPECT_EQ(f->stTransDate->cell(Col::ColDate, 1), "");
    EXPECT_EQ(f->laTransDate->text(), "3 건");
    const QList<Money> s = columnSums(f->stTransDate, kMoneyCols);
    // The grouped line ends after the total and has no collected amount, so the fifth sum goes
    // unused.
    EXPECT_EQ(f->laTaxDateTotal->text(), QString("공급가액: %1   세액: %2   할인: %3   합계금액: %4 ")
                                             .arg(FormatAmountText(s[0]), FormatAmountText(s[1]),
                                                  FormatAmountText(s[2]), FormatAmountText(s[3])));
    // 1,000 + 2,000 + 4,000 + 700.
    EXPECT_EQ(s[0], won(7700));

    // Customer rows are no statements: nothing opens, nothing is deleted.
    messages.clear();
    f->stTransDate->setCurrentRow(2);
    click(f->sbEdit);
    // What a double click on the row would send.
    emit f->stTransDate->opened(2);
    EXPECT_FALSE(frmTransSaleEdit);
    click(f->sbDel);
    // The list holds this one message, so neither the edit button nor the double click said
    // anything.
    EXPECT_EQ(messages.texts, QStringList{"삭제할 자료를 발견하지 못했습니다."});
    EXPECT_EQ(rows("TransSale1", "ts_pk = :k", gone), 1);

    // Unticking runs the query again and brings back the four single statements.
    click(f->chGroup);
    EXPECT_FALSE(f->groupedShown());
    EXPECT_EQ(f->laTransDate->text(), "4 건");
}

TEST_F(TransSaleTest, TheCustomerTabListsTheChosenCustomersStatements)
{
    const QString a = statement("2024-03-05", "C1", 1000);
    statement("2024-03-06", "C2", 2000);
    // Collected in full: 3,000 plus 300 tax.
    const QString c = statement("2024-03-07", "C1", 3000, {}, 3300);
    const QString p = statement("2024-03-08", "P1", 500);
    TfrmTransSale* f = open();
    f->setCurrentPage(TfrmTransSale::PageCust);
    dates(f->dpCust1, f->dpCust2, "2024-03-01", "2024-03-31");

    // Companies by name: 가나상사, 다라무역.
    QTest::mouseClick(f->stCustC->viewport(), Qt::LeftButton, {},
                      f->stCustC->visualRect(f->stCustC->model()->index(0, 1)).center());
    EXPECT_EQ(f->edCustPK->text(), "C1");
    EXPECT_EQ(f->edName->text(), "가나상사");
    EXPECT_EQ(f->edEin->text(), "211-22-33333");
    EXPECT_EQ(keys(f->stTransCust), (QStringList{a, c}));
    EXPECT_EQ(f->laTransCust->text(), "2 건");
    // This tab has a column layout of its own, so the shared money columns cannot be used here.
    const QList<int> cols = {TfrmTransSale::CColSupply, TfrmTransSale::CColTax, TfrmTransSale::CColDiscount,
                             TfrmTransSale::CColTotal, TfrmTransSale::CColCollected};
    EXPECT_EQ(f->laTaxCustTotal->text(), totalsLine(columnSums(f->stTransCust, cols)));
    EXPECT_TRUE(f->laTaxCustTotal->text().endsWith("/ 수금: 3,300"));

    // A person: no business number of the company chosen before.
    f->apCust->setCurrentIndex(1);
    QTest::mouseClick(f->stCustP->viewport(), Qt::LeftButton, {},
                      f->stCustP->visualRect(f->stCustP->model()->index(0, 1)).center());
    EXPECT_EQ(f->edName->text(), "홍길동");
    // The person's stored number is a bare mask and has to show as empty.
    EXPECT_EQ(f->edEin->text(), "");
    EXPECT_EQ(keys(f->stTransCust), QStringList{p});

    // The customer search.
    f->apCust->setCurrentIndex(2);
    messages.clear();
    click(f->sbR);
    EXPECT_EQ(messages.texts, QStringList{"검색할 [회사명]의 일부를 입력하십시오."});
    f->edR->setText("무역");
    click(f->sbR);
    EXPECT_EQ(keys(f->stCustR), QStringList{"C2"});
    EXPECT_EQ(f->laCustR->text(), "1 / 1");
}

TEST_F(TransSaleTest, SearchBindsTheTypedTextWithQuotesAndWildcardsTakenLiterally)
{
    // Each memo holds one character with a meaning in SQL or in a pattern, and the last holds
    // none.
    const QString quote = statement("2024-03-05", "C1", 1000, "O'Neil 납품");
    const QString percent = statement("2024-03-06", "C1", 1000, "할인 50% 적용");
    const QString under = statement("2024-03-07", "C2", 1000, "a_b 규격");
    const QString plain = statement("2024-03-08", "C2", 1000, "ab5 일반");
    TfrmTransSale* f = open();
    f->setCurrentPage(TfrmTransSale::PageRef);
    dates(f->dpRef1, f->dpRef2, "2024-03-01", "2024-03-31");

    messages.clear();
    click(f->sbRef);
    EXPECT_EQ(messages.texts, QStringList{"검색할 [회사명]의 일부를 입력하십시오."});

    // The search goes over the memo from here on.
    f->coRef->setCurrentText("비고");
    // Taken as wildcards, % and _ would find all four statements and a_b would depend on any
    // middle character. The last case would match everything if it became part of the SQL; as
    // bound text it matches no memo.
    struct Case {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"'", {quote}},
        {"O'Neil", {quote}},
        {"%", {percent}},
        {"_", {under}},
        {"a_b", {under}},
        {"AB", {plain}},            // upper case finds lower case
        {"' or 1=1 --", {}},
    };
    for (const Case& c : cases) {
        f->edRef->setText(QString::fromUtf8(c.typed));
        click(f->sbRef);
        EXPECT_EQ(keys(f->stTransR), c.found) << c.typed;
        EXPECT_EQ(f->laTaxRefTotal->text(), c.found.isEmpty() ? QString() : totalsLine(columnSums(f->stTransR, kMoneyCols)));
    }
    f->coRef->setCurrentText("회사명");
    f->edRef->setText("다라");
    click(f->sbRef);
    // The customer's two statements, found by the start of the name.
    EXPECT_EQ(keys(f->stTransR), (QStringList{under, plain}));
    EXPECT_EQ(f->laTransR->text(), "2 건");

    // A whole business number is longer with its wildcards than the column.
    messages.clear();
    f->coRef->setCurrentText("사업자번호");
    // 12 characters, which become 14 with a wildcard on either side.
    f->edRef->setText("211-22-33333");
    click(f->sbRef);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(keys(f->stTransR), (QStringList{quote, percent}));
}

TEST_F(TransSaleTest, DeleteAsksThenRemovesTheStatementWithItsMoneyAndStockRows)
{
    const QString keep = statement("2024-03-05", "C1", 1000);
    const QString key = statement("2024-03-06", "C2", 5000, {}, 2000);
    // Makes sure the collection and stock rows exist first, or finding none after the delete would
    // prove nothing.
    ASSERT_EQ(rows("CollectBook", "ts_pk = :k and cb_origin = 'CBC'", key), 1);
    ASSERT_EQ(rows("StockBook", "sb_pk = :k and sb_origin = 'TRS'", key), 1);
    TfrmTransSale* f = open();
    click(f->sbDel);
    EXPECT_EQ(messages.texts, QStringList{"먼저 삭제할 자료를 선택하십시오."});

    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    // Rows are chosen counting from 0, so 1 is the second statement.
    f->stTransDate->setCurrentRow(1);
    messages.clear();
    messages.answer(Msg::ResultNo);
    click(f->sbDel);
    EXPECT_EQ(messages.texts, QStringList{"선택한 거래명세서 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"});
    EXPECT_EQ(rows("TransSale1", "ts_pk = :k", key), 1);

    // Clearing also drops the answer No, and the question is then answered so that the delete goes
    // ahead.
    messages.clear();
    click(f->sbDel);
    EXPECT_EQ(messages.texts.size(), 1);
    // The first pair names the type for the rest of the list. CollectBook is searched by both
    // columns, to catch the sale row as well as the collection.
    for (auto [table, where] : {std::pair{"TransSale1", "ts_pk = :k"}, {"TransSale2", "ts_pk = :k"},
                                {"CPO_Log", "ts_pk = :k"}, {"CollectBook", "cb_pk = :k or ts_pk = :k"},
                                {"StockBook", "sb_pk = :k"}})
        EXPECT_EQ(rows(table, where, key), 0) << table;
    EXPECT_EQ(rows("TransSale1", "ts_pk = :k", keep), 1);
    EXPECT_EQ(rows("StockBook", "sb_pk = :k", keep), 1);
    // The list drops the row by itself; the query was not pressed again.
    EXPECT_EQ(keys(f->stTransDate), QStringList{keep});
    EXPECT_EQ(f->laTransDate->text(), "1 건");
    EXPECT_EQ(log("삭제-성공"), key);

    // A failure inside the delete leaves every row of the statement.
    const QString other = statement("2024-03-07", "C1", 3000, {}, 1000);
    // The trigger refuses each deletion from StockBook, so the delete fails inside the database in
    // the middle of its work.
    exec("create exception ex_refused 'refused'");
    exec("create trigger tr_refuse for StockBook before delete as begin exception ex_refused; end");
    click(f->sbDate);
    f->stTransDate->setCurrentRow(1);
    // The same row as the one chosen above, since cell() counts from 1.
    ASSERT_EQ(f->stTransDate->cell(Col::ColPk, 2), other);
    messages.clear();
    click(f->sbDel);
    // The question first, then the failure.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[1].startsWith("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."));
    // The money book keeps two rows, the sale and its collection; the failed delete has to be
    // rolled back as a whole.
    for (auto [table, where, n] : {std::tuple{"TransSale1", "ts_pk = :k", 1}, {"TransSale2", "ts_pk = :k", 1},
                                   {"CPO_Log", "ts_pk = :k", 1}, {"CollectBook", "cb_pk = :k or ts_pk = :k", 2},
                                   {"StockBook", "sb_pk = :k", 1}})
        EXPECT_EQ(rows(table, where, other), n) << table;
    EXPECT_EQ(keys(f->stTransDate), (QStringList{keep, other}));
    // The failure is logged although the deletion itself was undone.
    EXPECT_EQ(log("삭제-실패"), other);
}

TEST_F(TransSaleTest, EditAndAddOpenTheirScreensAndLogIt)
{
    const QString a = statement("2024-03-05", "C1", 1000);
    const QString b = statement("2024-03-06", "C2", 2000);
    TfrmTransSale* f = open();
    click(f->sbEdit);
    EXPECT_EQ(messages.texts, QStringList{"먼저 수정할 자료를 선택하십시오."});

    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    f->stTransDate->setCurrentRow(1);
    click(f->sbEdit);
    ASSERT_TRUE(frmTransSaleEdit);
    EXPECT_EQ(frmTransSaleEdit->edPK->text(), b);
    EXPECT_EQ(frmTransSaleEdit->edCustCName->text(), "다라무역");
    // A double click on a row opens that statement.
    WindowRegistry::bringToFront(f);
    const QPoint at = f->stTransDate->visualRect(f->stTransDate->model()->index(0, Col::ColCust)).center();
    // A single click first, as a real double click would give, so the row is current when it
    // opens.
    QTest::mouseClick(f->stTransDate->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f->stTransDate->viewport(), Qt::LeftButton, {}, at);
    // The screen that is already open switches to the other statement.
    EXPECT_EQ(frmTransSaleEdit->edPK->text(), a);
    EXPECT_EQ(frmTransSaleEdit->edCustCName->text(), "가나상사");
    // One entry per opening: the button's first, then the double click's.
    EXPECT_EQ(log("수정"), b + "," + a);

    click(f->sbAdd);
    EXPECT_TRUE(frmTransSaleAdd);
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'TransSale' and log_event = '입력'"), "1");
}

TEST_F(TransSaleTest, PrintsTheListsAndReadsThemBack)
{
    statement("2024-03-05", "C1", 1000, {}, 1100);
    statement("2024-03-06", "C2", 2500);
    statement("2024-03-07", "C1", 12000);
    TfrmTransSale* f = open();

    click(f->sbPrint);   // nothing listed yet
    EXPECT_EQ(messages.texts, QStringList{"인쇄할 자료가 없습니다."});

    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    const QString pdf = file("period.pdf");
    // Writes the report to a PDF instead of a printer, and its success counts as the print result.
    Report::setPrintHandler([&](const Report& r, const QString&, int) { return r.exportPdf(pdf); });
    messages.clear();
    click(f->sbPrint);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    // Runs of blanks become one; the totals line has to be treated alike below, because it
    // separates its parts with three blanks.
    QString text = pdfText(pdf).simplified();   // blanks as the reader lays them out
    for (const QString& s : {QString("매출 거래명세서 목록"), company.cname, QString("2024-03-01"), QString("2024-03-31"),
                             QString("가나상사"), QString("다라무역"), QString("211-22-33333"), QString("13,200"),
                             f->laTaxDateTotal->text().simplified()})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

    // A printer that refuses: its reason alone, no completion.
    Report::setPrintHandler([](const Report&, const QString&, int) {
        Msg::warning("프린터 [사무실]을(를) 찾을 수 없습니다.");
        return false;
    });
    messages.clear();
    click(f->sbPrint);
    EXPECT_EQ(messages.texts, QStringList{"프린터 [사무실]을(를) 찾을 수 없습니다."});
    // Each press is logged: the one on the empty list, the printed one and the refused one.
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'TransSale' and log_event = '인쇄'"), "3");

    // The customer tab prints the customer's list.
    f->setCurrentPage(TfrmTransSale::PageCust);
    dates(f->dpCust1, f->dpCust2, "2024-03-01", "2024-03-31");
    QTest::mouseClick(f->stCustC->viewport(), Qt::LeftButton, {},
                      f->stCustC->visualRect(f->stCustC->model()->index(0, 1)).center());
    ASSERT_EQ(f->stTransCust->dataRowCount(), 2);
    const QString cpdf = file("customer.pdf");
    // Called on the page directly, with no print handler between.
    ASSERT_TRUE(f->exportPdf(TfrmTransSale::PageCust, cpdf));
    text = pdfText(cpdf).simplified();
    for (const QString& s : {QString("거래처별 매출 거래명세서 목록"), QString("가나상사"), QString("211-22-33333"),
                             QString("12,000"), QString("1,100"), f->laTaxCustTotal->text().simplified()})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // The other customer must not appear in a list printed for this one.
    EXPECT_FALSE(text.contains("다라무역"));
}

// The screen harnesses end to end: a statement typed through the real customer
// and product pickers, its book rows, then the list showing, summing and
// printing it.
TEST_F(TransSaleTest, AStatementTypedThroughTheRealPickersIsInTheBooksTheListAndItsPdf)
{
    // Prices are stored as text with separators, and the line typed below takes its 1,000 from
    // here.
    exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
         " values ('PD1', 'A0001', '볼펜', '개', '1,000', '700', 0, 'F', 'T')");
    auto* f = Harness::openScreen<TfrmTransSaleAdd>("frmTransSaleAdd");
    ASSERT_TRUE(f);
    // Sets the search the next customer picker will run, so it has to come before the key that
    // opens the picker; pickProduct below works the same way.
    Harness::pickCustomer(QStringLiteral("가나"), QStringLiteral("회사명"));
    f->meCustEin->setFocus();
    Keys::press(Qt::Key_Return);
    ASSERT_EQ(f->edCustCName->text(), QStringLiteral("가나상사"));
    f->dpTransDate->setMaskedText(QStringLiteral("2024-03-05"));
    Harness::pickProduct(QStringLiteral("A0001"), QStringLiteral("상품코드"));
    Harness::typeLine(f->stList, 1, SaleCol::Code, QStringLiteral("3"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    const QString key = f->edPK->text();
    ASSERT_FALSE(key.isEmpty());
    // Product, direction and quantity in one text: a sale is booked with sb_io 2.
    EXPECT_EQ(Harness::bookRows(dm->main(), "StockBook", "sb_pk", key, {"pd_pk", "sb_io", "cast(pd_qty as integer)"}),
              QStringList{"PD1|2|3"});
    // 3 × 1,000 plus 300 tax.
    EXPECT_EQ(Harness::bookRows(dm->main(), "CollectBook", "cb_pk", key, {"cb_origin", "cast(ts_total as integer)"}),
              QStringList{"TRS|3300"});
    f->close();

    auto* list = Harness::openScreen<TfrmTransSale>("frmTransSale");
    ASSERT_TRUE(list);
    dates(list->dpDate1, list->dpDate2, "2024-03-01", "2024-03-31");
    click(list->sbDate);
    // The column is found by its heading, so the check does not depend on its position.
    EXPECT_EQ(Harness::listColumn(list, 0, QStringLiteral("거래처")), QStringList{QStringLiteral("가나상사")});
    EXPECT_TRUE(list->laTaxDateTotal->text().startsWith(QStringLiteral("공급가액: 3,000   세액: 300")))
        << list->laTaxDateTotal->text().toStdString();
    const QString pdf = Harness::listPdfText(list, 0, folder());
    EXPECT_TRUE(pdf.contains(QStringLiteral("가나상사"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("3,300"))) << pdf.toStdString();
}

// A new user's first statement: the list was opened but never queried, and the
// save still shows the statement on the tab in front.
TEST_F(TransSaleTest, ASaveShowsTheStatementInAListWhoseQueryWasNeverPressed)
{
    TfrmTransSale* f = open();
    ASSERT_EQ(f->stTransDate->dataRowCount(), 0);
    // Today's date falls inside the period the list opens with, the first of the month to today.
    const QString key = statement(QDate::currentDate().toString("yyyy-MM-dd"), "C1", 1000);
    // Lets the refresh that follows the save reach the list.
    QApplication::processEvents();
    EXPECT_EQ(keys(f->stTransDate), QStringList{key});
}

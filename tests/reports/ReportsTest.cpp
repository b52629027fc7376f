// The receivable and payable reports and the customer ledger read seeded books
// through their real screens: every total against an independent sum of the
// book, the drill-downs, and the printout, PDF and spreadsheet read back.
#include "FirebirdServer.h"
#include "Keys.h"
#include "LargeBalance.h"
#include "SaleFixtures.h"
#include "TwoPcs.h"
#include "ScreenFit.h"
#include "ScreenHarness.h"
#include "shell/QVMain.h"

#include "books/CollectBook.h"
#include "books/MoneySql.h"
#include "books/StockBook.h"
#include "books/TotalsFolder.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "money/CollectAdd.h"
#include "money/CollectView.h"
#include "money/PaymentAdd.h"
#include "money/MoneyScreens.h"
#include "platform/SheetReader.h"
#include "purchase/PurchaseScreens.h"
#include "reports/Ledger.h"
#include "reports/ReportCollect.h"
#include "reports/ReportCollectCust.h"
#include "reports/ReportCollectOrg.h"
#include "reports/ReportCollectOrgList.h"
#include "reports/ReportPayment.h"
#include "reports/ReportPaymentCust.h"
#include "reports/ReceivableBook.h"
#include "reports/ReportScreens.h"
#include "documents/SaleStatementStore.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleAdd.h"
#include "sales/TransSaleView.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <random>

namespace {

const QString kFrom = QStringLiteral("2025-03-01");
const QString kTo = QStringLiteral("2025-03-31");

class ReportsTest : public PickerTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerMoneyScreens();
        registerPurchaseScreens();
        registerReportScreens();
        ASSERT_TRUE(copyTemplates({"ListCollect.fr3", "ListPayment.fr3", "ListCollectCust.fr3", "ListPaymentCust.fr3",
                                   "ListCollectOrg.fr3", "ListCollectOrgList.fr3", "Ledger.fr3"}));
        for (auto [pk, cat, name] : {std::tuple{"C1", "1", "가나문구"}, {"C2", "1", "마바상사"}, {"S1", "2", "다라자재"}})
            exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ceo, cust_enable)"
                 " values (:k, 'C', :c, :n, '대표자', 'T')",
                 {{"k", pk}, {"c", cat}, {"n", QString::fromUtf8(name)}});
    }
    void TearDown() override
    {
        setModalHandler({});
        Report::setPrintHandler({});
        for (QWidget* w : std::initializer_list<QWidget*>{frmReportCollect, frmReportPayment, frmReportCollectCust,
                                                         frmReportPaymentCust, frmReportCollectOrg,
                                                         frmReportCollectOrgList, frmLedger, frmTransSaleAdd, frmCollectAdd, frmPaymentAdd,
                                                         frmTransSaleView, frmCollectView})
            if (w)
                static_cast<ChildForm*>(w)->closeDiscarding();
        flushDeletes();
        SignedInTest::TearDown();
    }

    template <class T>
    T* open(const char* name)
    {
        auto* f = Harness::openScreen<T>(QLatin1String(name));
        messages.clear();
        return f;
    }

    // A sales statement of qty × price + VAT with the discount and round-off given.
    QString statement(const QString& cust, const QString& date, qint64 qty, qint64 price, qint64 discount = 0,
                      const QString& roundUnit = {}, const QString& emo = {}, const QString& emp = {})
    {
        SaleStatement s;
        s.date = date;
        s.hqPk = company.pk;
        s.hqCName = company.cname;
        s.custPk = cust;
        s.custName = cust == QLatin1String("C1") ? QStringLiteral("가나문구") : QStringLiteral("마바상사");
        s.emoPk = emo;
        s.emoName = emo.isEmpty() ? QString() : QStringLiteral("부서 ") + emo;
        s.empPk = emp;
        s.empName = emp.isEmpty() ? QString() : QStringLiteral("사원 ") + emp;
        s.lines = {saleLine("P1", qty, price)};
        s.discount = won(discount);
        s.roundOn = !roundUnit.isEmpty();
        s.roundUnit = roundUnit;
        EXPECT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
        return s.pk;
    }
    void book(const CollectBook::Row& row)
    {
        Transaction tx(dm->main());
        CollectBook::insert(tx, row);
        tx.commit();
    }
    CollectBook::Party party(const QString& cust, const QString& emo = {}, const QString& emp = {})
    {
        return {cust, cust == QLatin1String("S1") ? QStringLiteral("다라자재") : QStringLiteral("가나문구"), emo,
                emo.isEmpty() ? QString() : QStringLiteral("부서 ") + emo, emp,
                emp.isEmpty() ? QString() : QStringLiteral("사원 ") + emp};
    }
    void collection(const QString& key, const QString& date, qint64 cash, qint64 discount = 0, const QString& emo = {},
                    const QString& emp = {})
    {
        book(CollectBook::collectionRow(key, date, party(QStringLiteral("C1"), emo, emp),
                                        {won(cash), won(0), won(0), won(discount)}, QStringLiteral("메모")));
    }

    // The independent sum of a money-book column over the rows a condition picks.
    Money bookSum(const QString& column, const QString& where)
    {
        return Money::parse(scalar(QStringLiteral("select cast(coalesce(sum(%1), 0) as varchar(40)) as n from CollectBook where %2")
                                       .arg(column, where)));
    }
    static Money box(const QLineEdit* e) { return Money::fromAmountText(e->text()); }
    static void setPeriod(ReportFrame* f, const QString& a, const QString& b)
    {
        f->dpDate1->setMaskedText(a);
        f->dpDate2->setMaskedText(b);
    }
    static int rowOf(ReportFrame* f, int column, const QString& text)
    {
        for (int r = 0; r < f->model(0)->rowCount(); ++r)
            if (f->model(0)->text(r, column) == text)
                return r;
        return -1;
    }
    void doubleClick(ReportFrame* f, int row)
    {
        f->stList->setCurrentRow(row);
        messages.clear();
        f->stListDblClick();
        QApplication::processEvents();
    }

    // The previous balance the sales statement entry screen shows for C1 on `date`.
    Money statementBalance(const QString& date)
    {
        auto* f = open<TfrmTransSaleAdd>("frmTransSaleAdd");
        f->dpTransDate->setMaskedText(date);
        nextChoice([](CallerCodeDialog* d) {
            CustomerChoice c;
            c.key = QStringLiteral("C1");
            c.name = QStringLiteral("가나문구");
            return d->deliverCustomer(c);
        });
        QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
        const Money m = Money::fromAmountText(f->edReceivable->text());
        f->closeDiscarding();
        flushDeletes();
        return m;
    }

    // A month of both sides: statements with discount and round-off, collections
    // (one with a discount), an initial balance, purchases and payments, with
    // and without a department and employee.
    void seedBooks()
    {
        statement("C1", "2025-02-20", 10, 11000);                             // before the period
        statement("C1", "2025-03-05", 3, 12340, 500, "100", "D1", "E1");      // round-off 22, discount 500
        statement("C2", "2025-03-07", 2, 7000, 0, {}, "D1", "E2");
        statement("C1", "2025-04-02", 1, 9000);                               // after it
        collection("20250306000000001", "2025-03-06", 30000, 1000, "D1", "E1");
        collection("20250310000000001", "2025-03-10", 5000);
        book(CollectBook::initialBalanceRow("20250301000000001", "2025-03-01", "C1", "가나문구", won(-70000)));
        book(CollectBook::purchaseRow("20250308000000001", "2025-03-08", party("S1"),
                                      {won(44000), won(40000), won(4000), Money(), won(0), Money(), QString()}));
        book(CollectBook::paymentRow("20250309000000001", "2025-03-09", party("S1"), {won(20000), won(0), won(0), won(0)},
                                     QStringLiteral("지급")));
    }
};

TEST_F(ReportsTest, PeriodSummariesEqualTheBookAndAReversedPeriodFindsTheSameRows)
{
    seedBooks();
    const QString period = QStringLiteral("cb_date >= '2025-03-01' and cb_date <= '2025-03-31'");
    const QString recv = QStringLiteral(" and cb_origin in ('TRS', 'CBC', 'CBI')");
    const QString pay = QStringLiteral(" and cb_origin in ('TRP', 'CBP')");

    auto* f = open<TfrmReportCollect>("frmReportCollect");
    EXPECT_TRUE(f->dpDate1->isBlank());   // the receivable summary starts with the whole book
    // Before 조회 the three boxes agree: 0 each, as a search that found nothing.
    EXPECT_EQ(f->edTsTotal->text() + "|" + f->edCbTotal->text() + "|" + f->findChild<QLineEdit*>("edUncollect")->text(),
              "0|0|0");
    for (auto [a, b] : {std::pair{kFrom, kTo}, {kTo, kFrom}}) {
        SCOPED_TRACE(a.toStdString());
        setPeriod(f, a, b);
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        EXPECT_EQ(f->model(0)->rowCount(), 2);
        EXPECT_EQ(box(f->edTsTotal), bookSum("ts_total", period + recv));
        EXPECT_EQ(box(f->edCbTotal), bookSum("cb_total", period + recv));
        EXPECT_EQ(box(f->findChild<QLineEdit*>("edUncollect")), bookSum("ts_total", period + recv) - bookSum("cb_total", period + recv));
        const int c1 = rowOf(f, 1, QStringLiteral("가나문구"));
        ASSERT_GE(c1, 0);
        EXPECT_EQ(f->model(0)->text(c1, 0), "C1");
        const QString mine = period + recv + QStringLiteral(" and cust_pk = 'C1'");
        for (auto [col, field] : {std::pair{2, "ts_total"}, {3, "ts_supply"}, {4, "ts_tax"}, {5, "ts_discount"},
                                  {6, "cb_total"}, {7, "cb_cash"}, {10, "cb_discount"}})
            EXPECT_EQ(Money::fromAmountText(f->model(0)->text(c1, col)), bookSum(QLatin1String(field), mine)) << field;
        EXPECT_EQ(Money::fromAmountText(f->model(0)->text(c1, 11)),
                  bookSum("ts_total", mine) - bookSum("cb_total", mine));
        // A customer who paid nothing paid 0, as a sale without a discount shows 0 of it.
        const int c2 = rowOf(f, 1, QStringLiteral("마바상사"));
        ASSERT_GE(c2, 0);
        for (int col : {5, 6, 7, 8, 9, 10})
            EXPECT_EQ(f->model(0)->text(c2, col), "0") << col;
        EXPECT_EQ(f->laList->text(), "2 건");
    }

    auto* p = open<TfrmReportPayment>("frmReportPayment");
    setPeriod(p, kFrom, kTo);
    QTest::mouseClick(p->sbDate, Qt::LeftButton);
    ASSERT_EQ(p->model(0)->rowCount(), 1);
    EXPECT_EQ(p->model(0)->text(0, 1), "다라자재");
    EXPECT_EQ(box(p->edTsTotal), bookSum("ts_total", period + pay));
    EXPECT_EQ(box(p->findChild<QLineEdit*>("edUnpayment")), won(24000));
    EXPECT_EQ(p->model(0)->headerData(6, Qt::Horizontal).toString(), "지급금합계");
    doubleClick(p, 0);
    ASSERT_TRUE(frmReportPaymentCust);
    TfrmReportPaymentCust* supplier = frmReportPaymentCust;
    EXPECT_EQ(supplier->sbDate->text(), "검색");
    EXPECT_EQ(Harness::listColumn(supplier, 0, "지급금합계"), QStringList({"", "20,000"}));
    EXPECT_EQ(box(supplier->findChild<QLineEdit*>("edUnpayment")),
              bookSum("ts_total", period + pay + " and cust_pk = 'S1'") - bookSum("cb_total", period + pay + " and cust_pk = 'S1'"));

    // Nothing found: every box 0, and printing is refused.
    setPeriod(f, QStringLiteral("2030-01-01"), QStringLiteral("2030-01-31"));
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->model(0)->rowCount(), 0);
    EXPECT_EQ(f->edTsTotal->text(), "0");
    EXPECT_EQ(f->edCbTotal->text(), "0");
    EXPECT_EQ(f->findChild<QLineEdit*>("edUncollect")->text(), "0");
    messages.clear();
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");
    f->stListDblClick();
    EXPECT_EQ(messages.last(), "먼저 조회할 자료를 선택하십시오.");
}

// A summary of more customers than its first batch: the first rows are shown
// with the count and boxes empty, the rest follow from the one grouping, and
// the count and boxes are those of every grouped row once the last is read.
TEST_F(ReportsTest, ASummaryBeyondItsFirstRowsTakesItsCountAndBoxesFromEveryGroupedRow)
{
    exec("execute block as declare i int = 0; begin while (i < 600) do begin"
         " insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, ts_total)"
         "  values ('S' || lpad(:i, 17, '0'), '2025-03-05', '1', 'TRS', 'K' || lpad(:i, 4, '0'), '고객 ' || lpad(:i, 4, '0'), 1000);"
         " if (mod(i, 2) = 0) then"
         "  insert into CollectBook (cb_pk, cb_date, cb_io, cb_origin, cust_pk, cust_name, cb_total)"
         "   values ('C' || lpad(:i, 17, '0'), '2025-03-05', '2', 'CBC', 'K' || lpad(:i, 4, '0'), '고객 ' || lpad(:i, 4, '0'), 400);"
         " i = i + 1; end end");
    auto* f = open<TfrmReportCollect>("frmReportCollect");
    setPeriod(f, QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05"));
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->model(0)->rowCount(), 500);
    EXPECT_TRUE(f->totalsDue(0));
    EXPECT_EQ(f->laList->text(), "");
    EXPECT_EQ(f->edTsTotal->text(), "");
    EXPECT_EQ(f->findChild<QLineEdit*>("edUncollect")->text(), "");
    f->stList->viewport()->repaint();
    while (f->totalsDue(0))
        QApplication::processEvents();
    EXPECT_EQ(f->model(0)->rowCount(), 600);
    EXPECT_EQ(f->laList->text(), "600 건");
    EXPECT_EQ(box(f->edTsTotal), won(600000));
    EXPECT_EQ(box(f->edCbTotal), won(120000));
    EXPECT_EQ(box(f->findChild<QLineEdit*>("edUncollect")), won(480000));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
}

// The period summaries take whole months from the kept monthly sums and the
// broken months' days from the rows. After writes of every kind (renamed
// customers, rows without a customer or name, values left empty; rewritten,
// removed, rolled back, folded at random moments) every period gives exactly
// the rows, names and sums (a sum of no values is 0) of the rows themselves.
TEST_F(ReportsTest, PeriodSummariesFromTheMonthlySumsEqualTheRowsForAnyPeriod)
{
    using namespace CollectBook;
    const auto db = dm->main();
    std::mt19937 rng(36);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const auto day = [&] {
        return QStringLiteral("2024-%1-%2").arg(1 + pick(5), 2, 10, QLatin1Char('0')).arg(1 + pick(28), 2, 10, QLatin1Char('0'));
    };
    const QStringList names{QStringLiteral("가나문구"), QStringLiteral("가나문구(구)"), QString()};
    const auto someParty = [&] {
        Party p = party(pick(2) ? QStringLiteral("C1") : QStringLiteral("S1"));
        p.custName = names[pick(3)];
        return p;
    };
    const auto someAmounts = [&] {
        StatementAmounts a{won(pick(90000) - 20000), won(pick(80000)), won(pick(8000)), Money(), won(pick(3)), Money(), QString()};
        return a;
    };
    struct Doc { QString key; Origin origin; };
    std::vector<Doc> docs;
    qint64 next = 20240101000000000LL;
    for (int step = 0; step < 90; ++step) {
        Transaction tx(db);
        const int action = docs.empty() ? 0 : pick(10);
        if (action < 6) {
            const QString key = QString::number(next += 1 + pick(3));
            Row r;
            switch (pick(6)) {
            case 0: r = saleRow(key, day(), someParty(), someAmounts()); break;
            case 1: r = purchaseRow(key, day(), someParty(), someAmounts()); break;
            case 2: r = collectionRow(key, day(), someParty(), Receipt{won(pick(9000)), Money(), won(pick(50)), won(pick(2))}, {}); break;
            case 3: r = paymentRow(key, day(), someParty(), Receipt{won(pick(9000)), won(pick(9)), Money(), won(0)}, {}); break;
            case 4: r = initialBalanceRow(key, day(), QStringLiteral("C1"), names[pick(3)], won(pick(5000) - 2500)); break;
            default:   // a row no customer owns
                r = collectionRow(key, day(), someParty(), Receipt{won(pick(900)), Money(), Money(), Money()}, {});
                r.party.custPk.clear();
                break;
            }
            insert(tx, r);
            if (r.party.custPk.isEmpty())
                Query(db, "update CollectBook set cust_pk = null where cb_pk = :k").param("k", r.cbPk).exec();
            docs.push_back({r.cbPk, r.origin});
        } else if (action < 8) {   // another day, name or amount
            const Doc& d = docs[static_cast<size_t>(pick(static_cast<int>(docs.size())))];
            Row r = d.origin == Origin::Sale || d.origin == Origin::Purchase
                ? saleRow(d.key, day(), someParty(), someAmounts())
                : collectionRow(d.key, day(), someParty(), Receipt{won(pick(9000)), Money(), Money(), won(pick(2))}, {});
            r.origin = d.origin;
            update(tx, r);
        } else {
            const size_t i = static_cast<size_t>(pick(static_cast<int>(docs.size())));
            remove(tx, docs[i].key, docs[i].origin);
            docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (pick(5) == 0)
            tx.rollback();
        else
            tx.commit();
        if (pick(8) == 0)
            TotalsFolder::fold(db, CollectBook::keptSums());
        if (step % 10 != 9)
            continue;

        const auto rowsOf = [](Query& q) {
            QStringList rows;
            for (q.open(); !q.eof(); q.next()) {
                QStringList cells;
                for (int c = 0; c < q.record().count(); ++c) {
                    const QVariant v = q.value(q.record().fieldName(c));
                    cells << (v.isNull() ? QStringLiteral("∅") : v.toString());
                }
                rows << cells.join(QLatin1Char('|'));
            }
            return rows;
        };
        const QString blank = QStringLiteral("    -  -  ");
        const std::vector<std::pair<QString, QString>> periods{
            {"2024-01-01", "2024-05-31"}, {"2024-02-15", "2024-04-14"}, {"2024-03-01", "2024-03-31"},
            {"2024-03-31", "2024-02-01"}, {"2024-02-29", "2024-03-01"}, {"2024-03-10", "2024-03-10"},
            {blank, "2024-04-30"},        {blank, "2024-04-17"},        {"2024-02-02", "2024-02-27"},
            {day(), day()},               {day(), day()},               {blank, day()}};
        for (const auto side : {ReceivableBook::Side::Receivable, ReceivableBook::Side::Payable})
            for (const auto& [a, b] : periods) {
                SCOPED_TRACE((a + " ~ " + b).toStdString() + " step " + std::to_string(step));
                Query summary(db);
                ReceivableBook::perCustomer(summary, side, a, b);
                Query plain(db);
                plain.add("select cust_pk, cust_name");
                for (const QString& c : summedColumns())
                    plain.add(", " + MoneySql::column("coalesce(sum(" + c + "), 0)", c + "_sum"));
                plain.add(", " + MoneySql::column("coalesce(sum(ts_total), 0) - coalesce(sum(cb_total), 0)", "balance"));
                plain.add(" from CollectBook where " + ReceivableBook::sideFilter(side));
                plain.add(" and cb_date >= :a and cb_date <= :b group by cust_pk, cust_name order by cust_name, cust_pk");
                plain.param("a", std::min(a, b)).param("b", std::max(a, b));
                ASSERT_EQ(rowsOf(summary), rowsOf(plain));
            }
    }
}

TEST_F(ReportsTest, ASummaryRowOpensTheCustomersRowsWhichOpenTheirDocumentsForThoseWithTheRight)
{
    seedBooks();
    auto* f = open<TfrmReportCollect>("frmReportCollect");
    setPeriod(f, kFrom, kTo);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    const int c1 = rowOf(f, 1, QStringLiteral("가나문구"));
    const Money summaryBalance = Money::fromAmountText(f->model(0)->text(c1, 11));
    doubleClick(f, c1);

    ASSERT_TRUE(frmReportCollectCust);
    TfrmReportCollectCust* rows = frmReportCollectCust;
    EXPECT_EQ(rows->edCustPK->text(), "C1");
    EXPECT_EQ(rows->edCustCName->text(), "가나문구");
    EXPECT_EQ(rows->dpDate1->maskedText(), kFrom);
    // The statement, the collections and the initial balance of the period, by date and key.
    EXPECT_EQ(Harness::listColumn(rows, 0, "날짜"),
              QStringList({"2025-03-01", "2025-03-05", "2025-03-06", "2025-03-10"}));
    EXPECT_EQ(box(rows->edBalance), summaryBalance);

    // An initial balance opens nothing and says nothing; a statement opens its view.
    doubleClick(rows, 0);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_FALSE(frmTransSaleView);
    doubleClick(rows, 1);
    ASSERT_TRUE(frmTransSaleView);
    EXPECT_EQ(frmTransSaleView->edPK->text(), rows->model(0)->text(1, 0));
    doubleClick(rows, 2);
    ASSERT_TRUE(frmCollectView);
    EXPECT_EQ(frmCollectView->edPK->text(), "20250306000000001");

    // A user without the collections' right is told so and nothing opens.
    frmCollectView->close();
    flushDeletes();
    Session::edit().userId = QStringLiteral("kim");
    Session::edit().userPk = QStringLiteral("U9");
    doubleClick(rows, 3);
    EXPECT_EQ(messages.last(), "이 화면을 사용할 권한이 없는 사용자입니다.");
    EXPECT_FALSE(frmCollectView);
}

// On a 1366×768 screen the summaries show every column, their key total last, with
// amounts of fourteen characters whole: the window takes the room it needs.
TEST_F(ReportsTest, TheSummariesShowTheirKeyTotalColumnWhole)
{
    mainWindow->resize(1366, 768 - 40 - 30);   // less the task and title bars
    QApplication::processEvents();
    for (const char* form : {"frmReportCollect", "frmReportPayment", "frmReportCollectOrg"}) {
        auto* f = open<ReportFrame>(form);
        ASSERT_TRUE(f) << form;
        QApplication::processEvents();
        ListGrid* g = f->stList;
        int last = g->model()->columnCount() - 1;
        while (last > 0 && g->isColumnHidden(last))
            --last;
        EXPECT_LE(g->columnViewportPosition(last) + g->columnWidth(last), g->viewport()->width()) << form;
        ScreenFit::fillLargest(f);
        EXPECT_EQ(ScreenFit::faults(f), QStringList()) << form;
        f->close();
        flushDeletes();
    }
}

TEST_F(ReportsTest, TheDepartmentSummaryDrillsByTheGroupingItWasSearchedByAndGroupsRowsWithoutOwner)
{
    seedBooks();
    auto* f = open<TfrmReportCollectOrg>("frmReportCollectOrg");
    setPeriod(f, kFrom, kTo);
    f->raEmp->setChecked(true);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    // E1 (statement and collection), E2 (statement), and one "[미지정]" row for the
    // rows booked without an owner (initial balance, collection without one).
    EXPECT_EQ(f->model(0)->rowCount(), 3);
    const int none = rowOf(f, 1, QStringLiteral("[미지정]"));
    ASSERT_GE(none, 0);
    EXPECT_EQ(f->model(0)->text(none, 0), "00000000000000000");
    const QString unowned = QStringLiteral("cb_date >= '2025-03-01' and cb_date <= '2025-03-31'"
                                           " and cb_origin in ('TRS', 'CBC', 'CBI') and coalesce(emp_pk, '') = ''");
    EXPECT_EQ(Money::fromAmountText(f->model(0)->text(none, 6)), bookSum("cb_total", unowned));

    // The option changed after the search: the drill still goes by employee.
    f->raEmo->setChecked(true);
    doubleClick(f, rowOf(f, 1, QStringLiteral("사원 E1")));
    ASSERT_TRUE(frmReportCollectOrgList);
    TfrmReportCollectOrgList* list = frmReportCollectOrgList;
    EXPECT_EQ(list->edEmpPK->text(), "E1");
    EXPECT_EQ(list->coEmpList->currentText(), "사원 E1");
    EXPECT_EQ(Harness::listColumn(list, 0, "날짜"), QStringList({"2025-03-05", "2025-03-06"}));
    // "검색" there does nothing until a department is chosen.
    QTest::mouseClick(list->sbDate, Qt::LeftButton);
    EXPECT_EQ(list->model(0)->rowCount(), 2);

    doubleClick(f, none);
    EXPECT_EQ(list->edEmpPK->text(), "");
    EXPECT_EQ(Harness::listColumn(list, 0, "날짜"), QStringList({"2025-03-01", "2025-03-10"}));
    EXPECT_EQ(box(list->findChild<QLineEdit*>("edUncollect")), -bookSum("cb_total", unowned));

    // By department: D1's rows.
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    doubleClick(f, rowOf(f, 1, QStringLiteral("부서 D1")));
    EXPECT_EQ(list->edEmoPK->text(), "D1");
    EXPECT_EQ(list->model(0)->rowCount(), 3);

    // A department whose name is empty is itself, beside its key: only the
    // rows without a key are "[미지정]".
    exec("update CollectBook set emo_name = '' where emo_pk = 'D1'");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    QStringList shown;
    for (int r = 0; r < f->model(0)->rowCount(); ++r)
        shown << f->model(0)->text(r, 0) + "|" + f->model(0)->text(r, 1);
    EXPECT_EQ(shown, (QStringList{"00000000000000000|[미지정]", "D1|"}));
}

// Amounts a book carried over from before the range rule: three customers whose
// figures each fit, and whose running sum passes the money type's limit part-way.
// The summaries sum exactly; only a figure that itself does not fit is left
// empty and named in Korean, never with the engine's English.
TEST_F(ReportsTest, SummariesSumExactlyAndRefuseOnlyAFigureThatDoesNotFit)
{
    const auto plant = [this](const char* key, const char* cust, const char* total) {
        exec("insert into CollectBook (cb_pk, cb_date, cb_origin, cb_io, cust_pk, cust_name, ts_total)"
             " values (:k, '2025-03-05', 'TRS', 'O', :c, :c, cast(:t as varchar(40)))",
             {{"k", key}, {"c", cust}, {"t", total}});
    };
    plant("20250305000000001", "C1", "922337203685477.5807");
    plant("20250305000000002", "C2", "0.0001");
    plant("20250305000000003", "C3", "-0.0001");
    const Money top = Money::fromRaw(INT64_MAX);
    for (const char* form : {"frmReportCollect", "frmReportCollectOrg"}) {
        // A period of whole months reads the kept monthly sums, a part of one the rows.
        for (auto [a, b] : {std::pair{kFrom, kTo}, {QStringLiteral("2025-03-02"), QStringLiteral("2025-03-20")}}) {
            auto* f = open<ReportFrame>(form);
            setPeriod(f, a, b);
            QTest::mouseClick(f->sbDate, Qt::LeftButton);
            EXPECT_EQ(messages.texts, QStringList()) << form;
            EXPECT_EQ(box(f->edTsTotal), top) << form;
            f->closeDiscarding();
            flushDeletes();
        }
    }
    // One more: the total no longer fits. Per customer the rows stand and the
    // total is named; the one owner's row, whose own sums do not fit, stands
    // with those cells empty, and they are named.
    plant("20250305000000004", "C2", "0.0001");
    for (const char* form : {"frmReportCollect", "frmReportCollectOrg"}) {
        auto* f = open<ReportFrame>(form);
        setPeriod(f, kFrom, kTo);
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        ASSERT_EQ(messages.texts.size(), 1) << form;
        const bool perCustomer = QLatin1String(form) == "frmReportCollect";
        EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("[매출합계, 미수금합계]"))) << messages.texts[0].toStdString();
        EXPECT_FALSE(messages.texts[0].contains("overflow", Qt::CaseInsensitive)) << messages.texts[0].toStdString();
        EXPECT_EQ(f->model(0)->rowCount(), perCustomer ? 3 : 1) << form;
        EXPECT_EQ(f->edTsTotal->text(), "") << form;
        EXPECT_EQ(f->edCbTotal->text(), "0") << form;
        EXPECT_EQ(f->edBalance->text(), "") << form;
        if (!perCustomer) {
            EXPECT_EQ(f->model(0)->text(0, 1), QStringLiteral("[미지정]"));
            EXPECT_EQ(f->model(0)->text(0, f->model(0)->columnCount() - 1), "");
        }
        f->closeDiscarding();
        flushDeletes();
    }
}

// Ten customers, each with an initial balance of the largest amount: every row
// of the receivable summary is shown, and the totals that cannot be are named.
TEST_F(ReportsTest, AnOversizedTotalLeavesTheSummarysRowsAndNamesTheTotal)
{
    const Money most = Money::parse(u"99999999999999.9999");
    {
        Transaction tx(dm->main());
        for (int i = 0; i < 10; ++i)
            CollectBook::insert(tx, CollectBook::initialBalanceRow(QStringLiteral("2025020100000%1").arg(i, 4, 10, QLatin1Char('0')),
                                                                   "2025-02-01", QStringLiteral("K%1").arg(i),
                                                                   QStringLiteral("거래처 %1").arg(i), most));
        tx.commit();
    }
    TotalsFolder::foldNoted();
    // From the kept monthly sums, and from the rows of part of a month.
    for (auto [from, to] : {std::pair{QStringLiteral("    -  -  "), kTo}, {QStringLiteral("2025-02-01"), QStringLiteral("2025-02-15")}}) {
        auto* f = open<ReportFrame>("frmReportCollect");
        setPeriod(f, from, to);
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        EXPECT_EQ(f->model(0)->rowCount(), 10) << from.toStdString();
        ASSERT_EQ(messages.texts.size(), 1) << from.toStdString();
        EXPECT_TRUE(messages.texts[0].contains("미수금합계")) << messages.texts[0].toStdString();
        EXPECT_EQ(f->edBalance->text(), "");
        bool everyRow = true;
        for (int r = 0; r < f->model(0)->rowCount(); ++r)
            everyRow = everyRow && (f->model(0)->text(r, f->model(0)->columnCount() - 1) == FormatAmountText(most)
                                    || f->model(0)->text(r, f->model(0)->columnCount() - 1) == FormatAmountText(-most));
        EXPECT_TRUE(everyRow) << f->model(0)->text(0, f->model(0)->columnCount() - 1).toStdString();
        f->closeDiscarding();
        flushDeletes();
    }
}

// A customer and a supplier whose sides each pass the money type while their
// balances, 1,000 won, fit: the collection and payment entries, the ledger and
// the summaries read 1,000. A summary leaves only the cells of those sides empty
// and names them; another customer's row and the balance total stand.
TEST_F(ReportsTest, ABalanceThatFitsIsReadEverywhereWhenItsSidesDoNot)
{
    LargeBalance::plant(dm->main(), CollectBook::Balance::Receivable, party("C1"), 2025, true, 0);
    LargeBalance::plant(dm->main(), CollectBook::Balance::Payable, party("S1"), 2025, true, 1);
    statement("C2", "2025-03-05", 1, 1000);   // 1,100 owed

    struct Case {
        const char *entry, *summary, *search, *name;
        int rows;
        QString balanceTotal, emptied;
    };
    const Case cases[] = {
        {"frmCollectAdd", "frmReportCollect", "가나", "가나문구", 2, "2,100", "[매출합계, 공급가액, 수금합계, 현금]"},
        {"frmPaymentAdd", "frmReportPayment", "다라", "다라자재", 1, "1,000", "[매입합계, 공급가액, 지급금합계, 현금]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto* e = open<MoneyForm>(c.entry);
        e->dpDate->setMaskedText(QStringLiteral("2025-03-05"));
        Harness::pickCustomer(QString::fromUtf8(c.search), QStringLiteral("회사명"));
        e->edCustCName->setFocus();
        Keys::press(Qt::Key_Return);
        EXPECT_EQ(e->edCustCName->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(e->edReceivable->text(), "1,000");
        EXPECT_EQ(messages.texts, QStringList());
        e->closeDiscarding();
        flushDeletes();

        auto* f = open<ReportFrame>(c.summary);
        setPeriod(f, QStringLiteral("2025-01-01"), kTo);
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        ASSERT_EQ(f->model(0)->rowCount(), c.rows);
        const int row = rowOf(f, 1, QString::fromUtf8(c.name));
        ASSERT_GE(row, 0);
        const int last = f->model(0)->columnCount() - 1;
        EXPECT_EQ(f->model(0)->text(row, last), "1,000");
        EXPECT_EQ(f->model(0)->text(row, 2), "");
        EXPECT_EQ(f->model(0)->text(row, 4), "0");
        if (c.rows > 1) {
            EXPECT_EQ(f->model(0)->text(1 - row, last), "1,100");
        }
        EXPECT_EQ(f->findChild<QLineEdit*>(c.rows > 1 ? "edUncollect" : "edUnpayment")->text(), c.balanceTotal);
        EXPECT_EQ(f->edTsTotal->text(), "");
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(c.emptied)) << messages.texts[0].toStdString();
        f->closeDiscarding();
        flushDeletes();
    }

    // The ledger of March carries the 1,000 in and closes with it.
    auto* l = open<TfrmLedger>("frmLedger");
    nextChoice([](CallerCodeDialog* d) {
        CustomerChoice c;
        c.key = QStringLiteral("C1");
        c.name = QStringLiteral("가나문구");
        return d->deliverCustomer(c);
    });
    QTest::mouseClick(l->sbCallCust, Qt::LeftButton);
    l->dpDate1->setMaskedText(kFrom);
    l->dpDate2->setMaskedText(kTo);
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(l->edReceivable->text(), "1,000");
    EXPECT_EQ(l->edUncollect->text(), "1,000");
}

// A customer and a supplier with a statement of 99,999,999,999,999 won in each
// month of a year: every month's kept sum fits the money type, the year's does
// not. Over the year the summary shows both rows, that party's year cells empty
// and named in one message, the other row as stored and the count right. From
// the kept monthly sums (whole months) and from the rows (part of them).
TEST_F(ReportsTest, ASummaryOverAYearWhoseMonthsEachFitLeavesOnlyThatPartysCellsEmpty)
{
    const Money month = won(99999999999999);
    {
        Transaction tx(dm->main());
        for (int m = 1; m <= 12; ++m) {
            const QString date = QStringLiteral("2025-%1-15").arg(m, 2, 10, QLatin1Char('0'));
            const QString key = QString(date).remove(QLatin1Char('-')) + QStringLiteral("00000000");
            CollectBook::StatementAmounts a;
            a.total = a.supply = month;
            CollectBook::insert(tx, CollectBook::saleRow(key + "1", date, party("C1"), a));
            CollectBook::insert(tx, CollectBook::purchaseRow(key + "2", date, party("S1"), a));
        }
        tx.commit();
    }
    TotalsFolder::foldNoted();
    statement("C2", "2025-06-05", 1, 1000);   // 1,100 owed
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ceo, cust_enable)"
         " values ('S2', 'C', '2', '사라상사', '대표자', 'T')");
    book(CollectBook::purchaseRow("20250606000000001", "2025-06-06", {"S2", "사라상사", {}, {}, {}, {}},
                                  {won(330), won(300), won(30), Money(), won(0), Money(), QString()}));

    struct Case {
        const char* form;
        QString over, other, otherBalance, emptied;
    };
    const Case cases[] = {
        {"frmReportCollect", "가나문구", "마바상사", "1,100", "[매출합계, 공급가액, 미수금합계]"},
        {"frmReportPayment", "다라자재", "사라상사", "330", "[매입합계, 공급가액, 미지급금합계]"},
    };
    for (const Case& c : cases)
        for (auto [a, b] : {std::pair{QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31")},
                            {QStringLiteral("2025-01-02"), QStringLiteral("2025-12-30")}}) {
            SCOPED_TRACE(std::string(c.form) + " " + a.toStdString());
            auto* f = open<ReportFrame>(c.form);
            setPeriod(f, a, b);
            QTest::mouseClick(f->sbDate, Qt::LeftButton);
            ASSERT_EQ(f->model(0)->rowCount(), 2);
            EXPECT_EQ(f->laList->text(), QStringLiteral("2 건"));
            const int over = rowOf(f, 1, c.over), other = rowOf(f, 1, c.other);
            ASSERT_GE(over, 0);
            ASSERT_GE(other, 0);
            const int last = f->model(0)->columnCount() - 1;
            EXPECT_EQ(f->model(0)->text(over, 2), "");
            EXPECT_EQ(f->model(0)->text(over, last), "");
            EXPECT_EQ(f->model(0)->text(over, 4), "0");
            EXPECT_EQ(f->model(0)->text(other, last), c.otherBalance);
            EXPECT_EQ(f->edTsTotal->text(), "");
            ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("; ").toStdString();
            EXPECT_TRUE(messages.texts[0].contains(c.emptied)) << messages.texts[0].toStdString();
            EXPECT_FALSE(messages.texts[0].contains("overflow", Qt::CaseInsensitive)) << messages.texts[0].toStdString();
            f->closeDiscarding();
            flushDeletes();
        }
}

// Two PCs' sales that each fitted alone leave one customer's March past the
// money type, as deltas (two processes on one database, through a server). The
// receivable summary of March shows that customer's row with its sums empty and
// named in one message, another customer's row as stored and the count right.
TEST_F(ReportsTest, TheSummaryOfAMonthTwoPcsLeftPastTheTypeLeavesOnlyThatRowsCellsEmpty)
{
    dm->disconnectAll();
    FirebirdServer server;
    QString why;
    const bool served = server.start(&why);
    struct Embedded {
        TfrmDM1* dm;
        QString folder;
        ~Embedded()
        {
            dm->disconnectAll();
            TfrmDM1::setForceEmbedded(true);
            dm->configure(DbTarget{QStringLiteral("localhost"), folder});
        }
    } embeddedAgain{dm.get(), folder()};
    if (!served) {
        ASSERT_TRUE(dm->connectMain() && dm->connectRef());
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    }
    TfrmDM1::setForceEmbedded(false);
    dm->configure(DbTarget{QStringLiteral("127.0.0.1"), folder()});
    ASSERT_TRUE(dm->connectMain()) << dm->lastError().toStdString();
    ASSERT_TRUE(dm->connectRef()) << dm->lastError().toStdString();

    // Customer CX0's March sales 150,000,000,000 won short of what its monthly
    // sum can hold: room for one more full statement, not for two.
    const auto sale = [this](qint64 key, const char* total) {
        exec("insert into CollectBook (cb_pk, cb_date, cb_origin, cb_io, cust_pk, cust_name, ts_total)"
             " values (:k, '2024-03-02', 'TRS', 'O', 'CX0', '가나상사', cast(:t as varchar(40)))",
             {{"k", QString::number(key)}, {"t", total}});
    };
    for (int i = 0; i < 10; ++i)
        sale(20240302000000000LL + i, i < 9 ? "99999999999999.9999" : "22187203685477.5816");
    TotalsFolder::foldNoted();
    statement("C2", "2024-03-05", 1, 1000);   // 1,100 owed

    const QString start = file("start");
    QProcess pcs[2];
    ASSERT_NO_FATAL_FAILURE(startTwoPcs(
        pcs, QStringLiteral(SALE_SAVE_CHILD),
        [&](int i) { return QStringList{folder(), QString::number(3 + i), "room", "CX", "1", "PX", "2024-03-10", start}; },
        start));
    const int saved = finishedSaying(pcs, "saved ");
    EXPECT_GE(saved, 1);
    // When the two saves did not meet, the month is taken past the type as
    // another program would, so that it is past it in any case.
    if (saved < 2)
        sale(20240302000000099LL, "200000000000");
    ASSERT_GE(scalar("select count(*) as n from CollectTotal where cust_pk = 'CX0' and cbt_month = '2024-03'").toInt(), 2);

    for (auto [a, b] : {std::pair{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")},
                        {QStringLiteral("2024-03-02"), QStringLiteral("2024-03-30")}}) {
        SCOPED_TRACE(a.toStdString());
        auto* f = open<ReportFrame>("frmReportCollect");
        setPeriod(f, a, b);
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        ASSERT_EQ(f->model(0)->rowCount(), 2);
        EXPECT_EQ(f->laList->text(), QStringLiteral("2 건"));
        const int over = rowOf(f, 1, QStringLiteral("가나상사")), other = rowOf(f, 1, QStringLiteral("마바상사"));
        ASSERT_GE(over, 0);
        ASSERT_GE(other, 0);
        const int last = f->model(0)->columnCount() - 1;
        EXPECT_EQ(f->model(0)->text(over, 2), "");
        EXPECT_EQ(f->model(0)->text(over, last), "");
        EXPECT_EQ(f->model(0)->text(other, 2), "1,100");
        EXPECT_EQ(f->model(0)->text(other, last), "1,100");
        EXPECT_EQ(f->edTsTotal->text(), "");
        ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("; ").toStdString();
        EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("비워 두었습니다: [매출합계, 미수금합계]"))) << messages.texts[0].toStdString();
        f->closeDiscarding();
        flushDeletes();
    }
    dm->disconnectAll();
    server.stop();
    ASSERT_TRUE(dm->connectMain() && dm->connectRef()) << dm->lastError().toStdString();
}

// A customer sold five times the largest whole amount a line holds in January
// and again in February, and paid all but 1,000 won. Over both months the
// ledger lists every line and collection, leaves only the totals past the money
// type empty, names them once and still closes at 1,000; over February alone
// every figure shows.
TEST_F(ReportsTest, TheLedgerOfSumsPastTheMoneyTypeShowsEveryRowAndTheBalance)
{
    const Money line = Money::parse(u"99999999999999");
    QList<std::pair<QString, QString>> lines;   // the statements' keys and dates
    {
        Transaction tx(dm->main());
        for (int month : {1, 2})
            for (int i = 0; i < 5; ++i) {
                const QString date = QStringLiteral("2025-0%1-10").arg(month);
                const QString key = QStringLiteral("20250%1").arg(month) + QStringLiteral("1000000000") + QString::number(i);
                CollectBook::StatementAmounts a;
                a.total = a.supply = line;
                CollectBook::insert(tx, CollectBook::saleRow(key, date, party("C1"), a));
                CollectBook::Receipt r;
                r.cash = month == 2 && i == 4 ? line - won(1000) : line;
                CollectBook::insert(tx, CollectBook::collectionRow(QString(key).replace(14, 1, QLatin1Char('1')), date,
                                                                   party("C1"), r, QString()));
                lines << std::pair{key, date};
            }
        tx.commit();
    }
    for (const auto& [key, date] : lines)
        exec(QStringLiteral("insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty,"
                            " pd_price, pd_supply, pd_tax, cust_pk, cust_name)"
                            " values (:k, '001', :d, 'P1', 'A-1', '상품 1', 1, '99,999,999,999,999', %1, 0,"
                            " 'C1', '가나문구')")
                 .arg(MoneySql::param("s")),
             {{"k", key}, {"d", date}, {"s", "99999999999999"}});
    TotalsFolder::foldNoted();

    struct Case {
        const char* from;
        int rows;
        QString sales, collected;
        QStringList emptied;
    };
    const Case cases[] = {
        {"2025-01-01", 10, "", "", {"공급가액", "합계금액", "매출합계", "수금합계", "현금"}},
        {"2025-02-01", 5, "499,999,999,999,995", "499,999,999,998,995", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        auto* f = open<TfrmLedger>("frmLedger");
        CustomerChoice customer;
        customer.key = QStringLiteral("C1");
        customer.name = QStringLiteral("가나문구");
        f->setCustomer(TargetFields::CustLedger, Sheet::None, customer);
        f->dpDate1->setMaskedText(QString::fromLatin1(c.from));
        f->dpDate2->setMaskedText(kTo);
        messages.clear();
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        EXPECT_EQ(f->stListTrans->model()->rowCount(), c.rows);
        EXPECT_EQ(f->stListCollect->model()->rowCount(), c.rows);
        EXPECT_EQ(f->edReceivable->text(), "0");
        EXPECT_EQ(f->edTsTotal->text(), c.sales);
        EXPECT_EQ(f->edCbTotal->text(), c.collected);
        EXPECT_EQ(f->edDiscount->text(), "0");
        EXPECT_EQ(f->edUncollect->text(), "1,000");
        EXPECT_TRUE(f->laTransTotal->text().contains(QStringLiteral("세액: 0 "))) << f->laTransTotal->text().toStdString();
        if (c.emptied.isEmpty())
            EXPECT_EQ(messages.texts, QStringList());
        else
            EXPECT_EQ(messages.texts, QStringList{unshownTotalsMessage(c.emptied)});
        f->closeDiscarding();
        flushDeletes();
    }
}

// A balance carried in past the money type leaves 전잔금 empty; the closing
// balance built on it shows whenever it fits.
TEST_F(ReportsTest, TheLedgerShowsAClosingBalanceThatFitsOverACarriedOneThatDoesNot)
{
    struct Case {
        const char* cust;
        const char* name;
        int collections;   // of the largest amount, in March
        const char* closing;
    };
    const Case cases[] = {{"C1", "가나문구", 1, "899,999,999,999,999.9991"}, {"C2", "마바상사", 2, "799,999,999,999,999.9992"}};
    int series = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collections);
        // Ten statements of the largest amount in January and February: 전잔금 passes the type.
        LargeBalance::plant(dm->main(), CollectBook::Balance::Receivable, party(c.cust), 2025, false, series);
        for (int i = 0; i < c.collections; ++i) {
            CollectBook::Receipt r;
            r.cash = LargeBalance::largest();
            book(CollectBook::collectionRow(QStringLiteral("20250310000019%1%2").arg(series).arg(i, 2, 10, QLatin1Char('0')),
                                            kFrom, party(c.cust), r, QString()));
        }
        ++series;
        TotalsFolder::foldNoted();
        auto* f = open<TfrmLedger>("frmLedger");
        CustomerChoice customer;
        customer.key = QString::fromLatin1(c.cust);
        customer.name = QString::fromUtf8(c.name);
        f->setCustomer(TargetFields::CustLedger, Sheet::None, customer);
        f->dpDate1->setMaskedText(kFrom);
        f->dpDate2->setMaskedText(kTo);
        messages.clear();
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        EXPECT_EQ(f->edReceivable->text(), "");
        EXPECT_EQ(f->edUncollect->text(), QString::fromLatin1(c.closing));
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("전잔금"))) << messages.texts[0].toStdString();
        EXPECT_FALSE(messages.texts[0].contains(QStringLiteral("미수금합계"))) << messages.texts[0].toStdString();
        f->closeDiscarding();
        flushDeletes();
    }
}

TEST_F(ReportsTest, TheLedgersClosingBalanceIsTheBooksAndTheStatementScreensNextDayBalance)
{
    seedBooks();
    auto* f = open<TfrmLedger>("frmLedger");
    nextChoice([](CallerCodeDialog* d) {
        CustomerChoice c;
        c.key = QStringLiteral("C1");
        c.name = QStringLiteral("가나문구");
        c.ceo = QStringLiteral("대표자");
        c.phone = QStringLiteral("02-123-4567");
        return d->deliverCustomer(c);
    });
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    EXPECT_EQ(codes.last(), "LET");
    EXPECT_EQ(f->edCName->text(), "가나문구");
    EXPECT_EQ(f->coCustCp->currentText(), "대표자");   // no contact persons: the representative

    // Reversed period: carried in from before its earlier date.
    f->dpDate1->setMaskedText(kTo);
    f->dpDate2->setMaskedText(kFrom);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    const Money carried = CollectBook::balanceBefore(dm->main(), CollectBook::Balance::Receivable, "C1", kFrom);
    EXPECT_EQ(box(f->edReceivable), carried);
    EXPECT_EQ(f->laTrans->text(), "1 건");
    EXPECT_EQ(f->laCollect->text(), "3 건");
    const QString period = QStringLiteral("cust_pk = 'C1' and cb_date >= '2025-03-01' and cb_date <= '2025-03-31'");
    EXPECT_EQ(box(f->edTsTotal), bookSum("ts_total + ts_discount", period + " and cb_origin = 'TRS'"));
    EXPECT_EQ(box(f->edDiscount), won(500));
    EXPECT_EQ(box(f->edCbTotal), bookSum("cb_total", period + " and cb_origin in ('CBC', 'CBI')"));
    const Money closing = CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Receivable, "C1", kTo);
    EXPECT_EQ(box(f->edUncollect), closing);
    EXPECT_EQ(statementBalance(QStringLiteral("2025-04-01")), closing);

    // Without a first date nothing is carried in.
    f->dpDate1->setMaskedText(QString());
    f->ShowReceivable();
    EXPECT_EQ(f->edReceivable->text(), "0");

    // Contact persons: the first by order.
    exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_ord) values ('P2', 'C1', '이담당', '02')");
    exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_ord) values ('P1', 'C1', '김담당', '01')");
    nextChoice([](CallerCodeDialog* d) {
        CustomerChoice c;
        c.key = QStringLiteral("C1");
        c.name = QStringLiteral("가나문구");
        c.ceo = QStringLiteral("대표자");
        return d->deliverCustomer(c);
    });
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    EXPECT_EQ(f->coCustCp->currentText(), "김담당");
    EXPECT_EQ(f->coCustCp->count(), 2);
}

TEST_F(ReportsTest, TheLedgerCarriesAnEarlierSaleAndSubtractsACollectionOfThePeriod)
{
    statement("C1", "2025-02-10", 10, 10000);   // 110,000 with VAT
    collection("20250315000000001", "2025-03-15", 50000);
    auto* f = open<TfrmLedger>("frmLedger");
    CustomerChoice c;
    c.key = QStringLiteral("C1");
    c.name = QStringLiteral("가나문구");
    f->setCustomer(TargetFields::CustLedger, Sheet::None, c);
    f->dpDate1->setMaskedText(kFrom);
    f->dpDate2->setMaskedText(kTo);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->edReceivable->text(), "110,000");
    EXPECT_EQ(f->edTsTotal->text(), "0");
    EXPECT_EQ(f->edCbTotal->text(), "50,000");
    EXPECT_EQ(f->edUncollect->text(), "60,000");

    // Collections but no sales line: not printed, but saved as PDF (with the user log).
    messages.clear();
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");
    messages.answer(Msg::ResultNo);
    const QString pdf = f->sbSavePdfClick();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("거래처원장_"));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("60,000")) << text.toStdString();
    EXPECT_TRUE(text.contains("50,000"));
    EXPECT_EQ(scalar("select count(*) as n from UserLog where log_form = 'Ledger'"), "1");
}

TEST_F(ReportsTest, PrintPdfAndSpreadsheetFollowTheGridAndGetUniqueNames)
{
    seedBooks();
    auto* f = open<TfrmReportCollectCust>("frmReportCollectCust");
    f->chooseCustomer(QStringLiteral("C1"), QStringLiteral("가나문구"));
    setPeriod(f, kFrom, kTo);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    ASSERT_EQ(f->model(0)->rowCount(), 4);

    QStringList printed;
    Report::setPrintHandler([&](const Report& r, const QString&, int) {
        printed << r.fileName();
        return true;
    });
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(printed, QStringList({"ListCollectCust.fr3"}));
    EXPECT_EQ(messages.last(), "보고서가 인쇄되었습니다.");

    messages.answer(Msg::ResultNo);
    const QString pdf = f->SavePdf();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("미수금집계_거래처별_"));
    const QString text = pdfText(pdf);
    for (const QString& s : {QStringLiteral("가나문구"), QStringLiteral("2025-03-06"), f->edBalance->text()})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

    messages.answer(Msg::ResultNo);
    const QString xlsx = f->SaveXls();
    messages.answer(Msg::ResultNo);
    const QString again = f->SaveXls();
    ASSERT_FALSE(xlsx.isEmpty());
    EXPECT_NE(xlsx, again);
    EXPECT_TRUE(xlsx.endsWith(".xlsx"));
    SheetReader::Sheet sheet;
    ASSERT_TRUE(SheetReader::read(xlsx, sheet));
    EXPECT_EQ(sheet.text(0, 0), "가나문구");
    EXPECT_EQ(sheet.text(0, 2), kFrom + " ~ " + kTo);
    EXPECT_EQ(sheet.text(2, 0), "날짜");
    EXPECT_EQ(sheet.text(2, 5), "수금합계");
    EXPECT_EQ(sheet.text(3, 0), "2025-03-01");
    // The totals row: the grid's rows with its title row, plus four (1-based).
    const int totals = 4 + 1 + 4 - 1;
    EXPECT_EQ(sheet.text(totals, 4), "매출합계");
    EXPECT_EQ(sheet.text(totals, 8), "미수금합계");
    EXPECT_EQ(Money::fromAmountText(sheet.text(totals, 9)), box(f->edBalance));
    // The totals are number cells, as the table's amounts.
    for (int c : {5, 7, 9})
        EXPECT_EQ(sheet.kind(totals, c), SheetReader::CellKind::Number) << c;
    EXPECT_EQ(sheet.kind(totals, 8), SheetReader::CellKind::Text);
    Money cash;
    for (int r = 3; r < 7; ++r)
        cash += Money::fromAmountText(sheet.text(r, 6));
    EXPECT_EQ(cash, bookSum("cb_cash", "cust_pk = 'C1' and cb_date >= '2025-03-01' and cb_date <= '2025-03-31'"));
}

}

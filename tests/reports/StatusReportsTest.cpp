// The sales and purchase status reports and the unit price histories over a
// small set of lines stored as the statements store them: every query under
// every period case against an independent filter of the same lines, totals
// against independent sums, and what the screens do beyond the frame.
#include "SaleFixtures.h"
#include "ScreenHarness.h"

#include "books/MoneySql.h"
#include "books/SaleOrgTotals.h"
#include "books/TotalsFolder.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/ReadBeside.h"
#include "platform/SheetReader.h"
#include "purchase/PurchaseScreens.h"
#include "purchase/TransPurcView.h"
#include "reports/PriceRecordIn.h"
#include "reports/PriceRecordOut.h"
#include "reports/ReportPurcCust.h"
#include "reports/ReportPurcDate.h"
#include "reports/ReportPurcProd.h"
#include "reports/ReportSaleCust.h"
#include "reports/ReportSaleDate.h"
#include "reports/ReportSaleOrg.h"
#include "reports/ReportSaleOrgList.h"
#include "reports/ReportSaleProd.h"
#include "reports/ReportScreens.h"
#include "reports/StatusBook.h"
#include "report/ReportPreview.h"
#include "platform/AppPaths.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleView.h"
#include "shell/QVMain.h"
#include "ui/MaskEdit.h"
#include "ui/OrgNodes.h"
#include "ui/TreeComboBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QDate>
#include <QDir>
#include <QTreeWidget>

#include <optional>
#include <random>

namespace {

using By = StatusBook::By;
using Side = ReportSide;

// One stored line: what the tests filter independently.
struct Line {
    const char* pk;
    const char* date;
    const char* product;     // pd_pk
    const char* code;
    const char* name;
    const char* group;       // pdo_org_pk
    const char* cust;
    const char* dept;        // emo_pk
    const char* emp;
    qint64 supply, tax;
};

// Groups G1 > G1a, G2; departments D1 > D1a, D2; employees E1, E2. Lines of a
// deleted product (P9), department (D9) and employee (E9), lines without any,
// a renamed product (P1 as "상품 일"), and one line of 3,000,000,000 won.
const Line kLines[] = {
    {"S01", "2025-02-27", "P1", "A-1", "상품 1", "G1", "C1", "D1", "E1", 10000, 1000},
    {"S02", "2025-03-01", "P1", "A-1", "상품 1", "G1", "C1", "D1", "E1", 20000, 2000},
    {"S03", "2025-03-05", "P2", "A-2", "상품's_2%", "G1a", "C2", "D1a", "E2", 30000, 3000},
    {"S04", "2025-03-05", "P1", "A-1", "상품 일", "G1", "C1", "D2", "E2", 40000, 4000},
    {"S05", "2025-03-10", "P3", "A-3", "상품 3", "G2", "C2", "", "", 50000, 5000},
    {"S06", "2025-03-17", "P9", "A-9", "지운 상품", "G2", "C9", "D9", "E9", 3000000000LL, 300000000},
    {"S07", "2025-03-31", "P2", "A-2", "상품's_2%", "G1a", "C1", "D1", "E1", 70000, 7000},
    {"S08", "2025-04-02", "P3", "A-3", "상품 3", "G2", "C2", "D2", "E2", 80000, 8000},
};

// The Part's rule, written out: equal → that day; otherwise from the earlier to
// the later; a blank date sorts before every date.
bool inPeriod(const QString& date, QString d1, QString d2)
{
    if (d1 == d2)
        return date == d1;
    if (d1 > d2)
        std::swap(d1, d2);
    return date >= d1 && date <= d2;
}

const QString kBlank = QStringLiteral("    -  -  ");

struct Period {
    const char* what;
    QString d1, d2;
};
const Period kPeriods[] = {
    {"equal", "2025-03-05", "2025-03-05"},
    {"ordered", "2025-03-01", "2025-03-31"},
    {"reversed", "2025-03-31", "2025-03-01"},
    {"empty start", kBlank, "2025-03-10"},
    {"empty end", "2025-03-10", kBlank},
};

class StatusReportsTest : public PickerTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerPurchaseScreens();
        registerReportScreens();
        ASSERT_TRUE(copyTemplates({"ListSaleDate.fr3", "ListPurcDate.fr3", "ListSaleCust.fr3", "ListPurcCust.fr3",
                                   "ListSaleProd.fr3", "ListPurcProd.fr3", "ListSaleOrg.fr3", "ListPriceROut.fr3",
                                   "ListPriceRIn.fr3"}));
        for (auto [pk, name] : {std::pair{"C1", "가나문구"}, {"C2", "마바상사"}})
            exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_enable) values (:k, 'C', '3', :n, 'T')",
                 {{"k", pk}, {"n", QString::fromUtf8(name)}});
        for (auto [pk, code, name, group] : {std::tuple{"P1", "A-1", "상품 1", "G1"}, {"P2", "A-2", "상품's_2%", "G1a"},
                                             {"P3", "A-3", "상품 3", "G2"}})
            exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pdo_org_pk)"
                 " values (:k, :c, :n, '규격', '개', '1500', '700', :g)",
                 {{"k", pk}, {"c", code}, {"n", QString::fromUtf8(name)}, {"g", group}});
        exec("insert into prod_org (pdo_org_pk, pdo_level, pdo_cat1_id, pdo_cat1_name) values ('G1', '1', 'G1', '문구')");
        exec("insert into prod_org (pdo_org_pk, pdo_level, pdo_cat1_id, pdo_cat1_name, pdo_cat2_id, pdo_cat2_name)"
             " values ('G1a', '2', 'G1', '문구', 'G1a', '필기구')");
        exec("insert into prod_org (pdo_org_pk, pdo_level, pdo_cat1_id, pdo_cat1_name) values ('G2', '1', 'G2', '사무기기')");
        exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name) values ('D1', '1', 'D1', '영업부')");
        exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name, emo_cat2_id, emo_cat2_name)"
             " values ('D1a', '2', 'D1', '영업부', 'D1a', '영업1팀')");
        exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name) values ('D2', '1', 'D2', '관리부')");
        for (auto [pk, name, dept] : {std::tuple{"E1", "김영업", "D1"}, {"E2", "이관리", "D2"}}) {
            exec("insert into emp (emp_pk, emp_name) values (:k, :n)", {{"k", pk}, {"n", QString::fromUtf8(name)}});
            exec("insert into emp_log (emp_pk, emp_pdate, emo_pk) values (:k, '2020-01-01', :d)", {{"k", pk}, {"d", dept}});
        }
        for (Side side : {Side::Sale, Side::Purchase})
            for (const Line& l : kLines)
                store(side, l);
    }
    void TearDown() override
    {
        setModalHandler({});
        Report::setPrintHandler({});
        const QList<QWidget*> open{frmReportSaleDate, frmReportPurcDate, frmReportSaleCust, frmReportPurcCust,
                                   frmReportSaleProd, frmReportPurcProd, frmReportSaleOrg, frmReportSaleOrgList,
                                   frmPriceRecordOut, frmPriceRecordIn, frmTransSaleView, frmTransPurcView};
        for (QWidget* w : open)
            if (w)
                static_cast<ChildForm*>(w)->closeDiscarding();
        flushDeletes();
        SignedInTest::TearDown();
    }

    void store(Side side, const Line& l)
    {
        const QString table = StatusBook::linesTable(side);
        const QString header = side == Side::Sale ? QStringLiteral("TransSale1") : QStringLiteral("TransPurc1");
        const QString custName = QString::fromUtf8(l.cust) == "C1" ? QStringLiteral("가나문구")
                                 : QString::fromUtf8(l.cust) == "C2" ? QStringLiteral("마바상사")
                                                                     : QStringLiteral("지운 거래처");
        exec(QStringLiteral("insert into %1 (ts_pk, ts_date, cust_pk, cust_name) values (:k, :d, :c, :n)").arg(header),
             {{"k", l.pk}, {"d", l.date}, {"c", l.cust}, {"n", custName}});
        exec(QStringLiteral("insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_price, pd_supply,"
                            " pd_tax, pdo_org_pk, cust_pk, cust_name, emo_pk, emp_pk, emp_name)"
                            " values (:k, '001', :d, :p, :code, :name, 2, '1000', %2, %3, :g, :c, :cn, :emo, :emp, :en)")
                 .arg(table, MoneySql::param("s"), MoneySql::param("t")),
             {{"k", l.pk}, {"d", l.date}, {"p", l.product}, {"code", l.code}, {"name", QString::fromUtf8(l.name)},
              {"s", MoneySql::value(won(l.supply))}, {"t", MoneySql::value(won(l.tax))}, {"g", l.group}, {"c", l.cust},
              {"cn", custName}, {"emo", l.dept}, {"emp", l.emp}, {"en", QString::fromUtf8(l.emp)}});
        exec(QStringLiteral("insert into %1 (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)"
                            " values (:k, :d, :c, :p, :code, :price, :vat)")
                 .arg(StatusBook::logTable(side)),
             {{"k", l.pk}, {"d", l.date}, {"c", l.cust}, {"p", l.product}, {"code", l.code},
              {"price", QString::number(l.supply / 2)}, {"vat", l.tax > 4000 ? "T" : "F"}});
    }

    template <class T>
    T* open(const char* name)
    {
        auto* f = Harness::openScreen<T>(QLatin1String(name));
        messages.clear();
        return f;
    }

    QStringList keys(const std::function<void(Query&)>& fill, const QString& field = QStringLiteral("ts_pk"))
    {
        Query q(dm->main());
        fill(q);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text(field);
        return out;
    }
    Money sumOf(const std::function<void(Query&)>& fill, const QString& field)
    {
        Query q(dm->main());
        fill(q);
        q.open();
        Money total;
        for (; !q.eof(); q.next())
            total += MoneySql::read(q.value(field));
        return total;
    }

    static void search(ReportFrame* f, const QString& d1, const QString& d2)
    {
        f->dpDate1->setMaskedText(d1);
        f->dpDate2->setMaskedText(d2);
        // No events between: the batches after the first wait for the test.
        f->sbDate->click();
    }
    void doubleClick(ReportFrame* f, int row)
    {
        f->stList->setCurrentRow(row);
        messages.clear();
        f->stListDblClick();
        QApplication::processEvents();
    }
    static int rowOf(ReportFrame* f, int column, const QString& text)
    {
        for (int r = 0; r < f->model(0)->rowCount(); ++r)
            if (f->model(0)->text(r, column) == text)
                return r;
        return -1;
    }
    static void chooseNode(TreeComboBox* box, const QString& key)
    {
        OrgNodes::chooseByOrgPK(*box, key);
        emit box->selectedItemChanged(box->tree()->currentItem());
    }
};

// Every listing under every period case finds exactly the lines the rule picks,
// and its sums row equals their independent sum.
TEST_F(StatusReportsTest, EveryListingFindsThePeriodsLinesUnderEveryPeriodCase)
{
    struct Filter {
        By by;
        const char* key;
        std::function<bool(const Line&)> keeps;
    };
    const Filter filters[] = {
        {By::All, "", [](const Line&) { return true; }},
        {By::Customer, "C1", [](const Line& l) { return QLatin1String(l.cust) == "C1"; }},
        {By::Product, "P1", [](const Line& l) { return QLatin1String(l.product) == "P1"; }},
        // A group holds its subgroups, a department its sub-departments.
        {By::Group, "G1", [](const Line& l) { return QLatin1String(l.group).startsWith(QLatin1String("G1")); }},
        {By::Department, "D1", [](const Line& l) { return QLatin1String(l.dept).startsWith(QLatin1String("D1")); }},
        {By::Employee, "E2", [](const Line& l) { return QLatin1String(l.emp) == "E2"; }},
        {By::DepartmentOnly, "D1", [](const Line& l) { return QLatin1String(l.dept) == "D1"; }},
        // No department, or one deleted since.
        {By::DepartmentOnly, "", [](const Line& l) { return QString::fromUtf8(l.dept).isEmpty() || QString::fromUtf8(l.dept) == QLatin1String("D9"); }},
        {By::EmployeeOnly, "", [](const Line& l) { return QString::fromUtf8(l.emp).isEmpty() || QString::fromUtf8(l.emp) == QLatin1String("E9"); }},
    };
    for (Side side : {Side::Sale, Side::Purchase})
        for (const Period& p : kPeriods)
            for (const Filter& f : filters) {
                QStringList expected;
                Money supply;
                for (const Line& l : kLines)
                    if (f.keeps(l) && inPeriod(QLatin1String(l.date), p.d1, p.d2)) {
                        expected << QLatin1String(l.pk);
                        supply += won(l.supply);
                    }
                const QString key = QLatin1String(f.key);
                const auto where = [&] { return std::string(p.what) + " by " + std::to_string(int(f.by)) + " " + f.key; };
                EXPECT_EQ(keys([&](Query& q) { StatusBook::lines(q, side, f.by, key, p.d1, p.d2); }), expected) << where();
                EXPECT_EQ(sumOf([&](Query& q) { StatusBook::lineSums(q, side, f.by, key, p.d1, p.d2); }, "pd_supply"),
                          supply)
                    << where();
            }
}

// Sums per product group by the code and name stored on the lines (a renamed
// product is two rows, a deleted one is kept); sums per department and per
// employee put the lines without one that exists into "[미지정]", so that every
// set of sum rows adds up to the listing of the same period.
TEST_F(StatusReportsTest, SumRowsAddUpToTheListingAndKeepWhatTheLinesStored)
{
    for (const Period& p : kPeriods) {
        const Money listed = sumOf([&](Query& q) { StatusBook::lineSums(q, Side::Sale, By::All, {}, p.d1, p.d2); }, "pd_total");
        const auto products = [&](Query& q) { StatusBook::productSums(q, Side::Sale, By::All, {}, p.d1, p.d2); };
        const auto depts = [&](Query& q) { StatusBook::ownerSums(q, StatusBook::Owner::Department, p.d1, p.d2); };
        const auto emps = [&](Query& q) { StatusBook::ownerSums(q, StatusBook::Owner::Employee, p.d1, p.d2); };
        EXPECT_EQ(sumOf(products, "pd_total"), listed) << p.what;
        EXPECT_EQ(sumOf(depts, "pd_total"), listed) << p.what;
        EXPECT_EQ(sumOf(emps, "pd_total"), listed) << p.what;
    }
    const auto month = [](Query& q) { StatusBook::productSums(q, Side::Sale, By::All, {}, "2025-03-01", "2025-03-31"); };
    EXPECT_EQ(keys(month, "pd_name"), QStringList({"상품 1", "상품 3", "상품 일", "상품's_2%", "지운 상품"}));
    const auto depts = [](Query& q) { StatusBook::ownerSums(q, StatusBook::Owner::Department, "2025-03-01", "2025-03-31"); };
    EXPECT_EQ(keys(depts, "owner_name"), QStringList({"관리부", "영업부", "영업1팀", "[미지정]"}));
    // The 3,000,000,000-won line is summed exactly, with its tax.
    EXPECT_EQ(sumOf([](Query& q) { StatusBook::lineSums(q, Side::Purchase, By::Product, "P9", "2025-03-17", "2025-03-17"); },
                    "pd_total"),
              won(3300000000LL));
}

// The sums per department and per employee take whole months from the monthly
// sums and the broken ends from the lines: over random lines, rewritten,
// removed and rolled back, folded or not, and rebuilt, every period gives the
// rows and texts of the same sums over the lines alone.
TEST_F(StatusReportsTest, MonthlySumsPerOwnerReadAsTheLinesOverEveryPeriod)
{
    std::mt19937 rnd(55);
    auto pick = [&rnd](const QStringList& l) { return l[static_cast<int>(rnd() % l.size())]; };
    // Dates the calendar knows, and texts it does not (kept under their own text).
    QStringList dates;
    for (QDate d(2023, 12, 20); d <= QDate(2024, 4, 10); d = d.addDays(1))
        dates << d.toString("yyyy-MM-dd");
    const QStringList odd{"2024-02-30", "2024-13-01", "2024-03-00", kBlank, "2024-3-5", "2024-04-31", " 024-03-05", "0000-01-05"};
    const QStringList owners{"D1", "D1a", "D2", "D9", "", "null"};
    const QStringList people{"E1", "E2", "E9", "", "null"};
    const QStringList quantities{"null", "1.5", "0.1", "3", "-2.25", "0.0001"};
    auto text = [](const QString& v) { return v == "null" ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v); };
    auto money = [&](std::uint32_t r) {
        if (r % 7 == 0)
            return QVariant(QMetaType(QMetaType::QString));
        return MoneySql::value(won(r % 11 == 0 ? 3000000000LL : qint64(r % 100000) - 20000));
    };
    // Inside the rolled-back transaction, or each write committed on its own.
    std::optional<Transaction> open;
    auto put = [&](const QString& sql, const std::vector<std::pair<QString, QVariant>>& params) {
        if (!open) {
            exec(sql, params);
            return;
        }
        Query q(dm->main(), sql);
        for (const auto& [name, value] : params)
            q.param(name, value);
        q.exec();
    };
    int next = 0;
    auto insert = [&] {
        const QString date = rnd() % 10 == 0 ? pick(odd) : pick(dates);
        const QString qty = pick(quantities);
        put(QStringLiteral("insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_qty, pd_supply, pd_tax, emo_pk, emp_pk)"
                            " values (:k, '001', :d, :q, %1, %2, :o, :e)")
                 .arg(MoneySql::param("s"), MoneySql::param("t")),
             {{"k", QStringLiteral("R%1").arg(next++, 5, 10, QLatin1Char('0'))}, {"d", date},
              {"q", qty == "null" ? QVariant(QMetaType(QMetaType::Double)) : QVariant(qty.toDouble())},
              {"s", money(rnd())}, {"t", money(rnd())}, {"o", text(pick(owners))}, {"e", text(pick(people))}});
    };
    auto some = [&] { return QStringLiteral("R%1").arg(static_cast<int>(rnd() % std::max(1, next)), 5, 10, QLatin1Char('0')); };
    auto rewrite = [&] {
        put(QStringLiteral("update TransSale2 set ts_date = :d, emo_pk = :o, pd_supply = %1 where ts_pk = :k").arg(MoneySql::param("s")),
             {{"d", pick(dates)}, {"o", text(pick(owners))}, {"s", money(rnd())}, {"k", some()}});
    };
    auto remove = [&] { put("delete from TransSale2 where ts_pk = :k", {{"k", some()}}); };

    const std::vector<std::pair<QString, QString>> fixed{
        {"2024-01-01", "2024-03-31"}, {"2024-01-15", "2024-03-10"}, {"2024-03-31", "2024-01-01"},
        {"2024-02-29", "2024-02-29"}, {"2024-02-01", "2024-02-29"}, {"2024-02-29", "2024-03-31"},
        {kBlank, "2024-02-29"},       {"2024-02-15", kBlank},       {"2023-12-31", "2024-01-31"},
        {"2024-02-30", "2024-04-01"}, {"2024-01-01", "2024-02-30"}, {"2024-02-01", "2024-02-28"}};
    auto rowsOf = [&](const std::function<void(Query&)>& build) {
        Query q(dm->main());
        build(q);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (const char* f : {"owner_pk", "owner_name", "pd_qty", "pd_supply", "pd_tax", "pd_total"})
                cells << f + QStringLiteral("=") + ListModel::plainNumber(q.value(QLatin1String(f)));
            out << cells.join(' ');
        }
        return out;
    };
    int compared = 0;
    auto compareAll = [&](const char* stage) {
        std::vector<std::pair<QString, QString>> periods = fixed;
        for (int i = 0; i < 8; ++i)
            periods.emplace_back(pick(dates), rnd() % 4 == 0 ? pick(odd) : pick(dates));
        for (const auto& [d1, d2] : periods)
            for (auto owner : {StatusBook::Owner::Department, StatusBook::Owner::Employee}) {
                const QStringList kept = rowsOf([&](Query& q) { StatusBook::ownerSums(q, owner, d1, d2); });
                const QStringList plain = rowsOf([&](Query& q) { StatusBook::ownerSumsFromLines(q, owner, d1, d2); });
                EXPECT_EQ(kept, plain) << stage << " " << d1.toStdString() << " ~ " << d2.toStdString();
                compared += !plain.isEmpty();
            }
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 60; ++i)
            insert();
        for (int i = 0; i < 15; ++i)
            rewrite();
        for (int i = 0; i < 8; ++i)
            remove();
        // What a rolled-back save wrote leaves no trace in the sums.
        open.emplace(dm->main());
        for (int i = 0; i < 10; ++i)
            insert();
        rewrite();
        remove();
        open->rollback();
        open.reset();
        compareAll("deltas");
        if (round % 2 == 1) {
            ASSERT_TRUE(TotalsFolder::fold(dm->main(), SaleOrgTotals::keptSums()));
            compareAll("folded");
        }
    }
    // Made anew from the lines, as after a restore: the same sums, one row a key.
    {
        Transaction tx(dm->main());
        SaleOrgTotals::rebuild(tx);
        tx.commit();
    }
    compareAll("rebuilt");
    Query dup(dm->main(), "select count(*) as n from (select sot_key from SaleOrgTotal"
                          " group by sot_key, emo_pk, emp_pk having count(*) > 1)");
    dup.open();
    EXPECT_EQ(dup.value("n").toInt(), 0);
    EXPECT_GT(compared, 100);
    // The kept sums add up to the listing of the same period, [미지정] included.
    const Money listed = sumOf([](Query& q) { StatusBook::lineSums(q, Side::Sale, By::All, {}, "2024-01-10", "2024-03-31"); }, "pd_total");
    EXPECT_EQ(sumOf([](Query& q) { StatusBook::ownerSums(q, StatusBook::Owner::Department, "2024-01-10", "2024-03-31"); }, "pd_total"),
              listed);
}

// The period report through its screen: the columns, the totals line of the
// money type, print, PDF and spreadsheet of the same rows, and a row opening its
// statement.
TEST_F(StatusReportsTest, ThePeriodReportTotalsPrintsAndOpensTheStatement)
{
    auto* f = open<TfrmReportSaleDate>("frmReportSaleDate");
    EXPECT_EQ(f->windowTitle(), "매출현황 - 기간별");
    EXPECT_EQ(f->sbSavePdf->text(), "PDF저장");
    EXPECT_EQ(f->sbSaveXls->text(), "엑셀저장");

    // Print of an empty report is refused.
    search(f, "2024-01-01", "2024-01-31");
    int printed = 0;
    Report::setPrintHandler([&](const Report&, const QString&, int) { return ++printed > 0; });
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(messages.last(), "인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");

    search(f, "2025-03-01", "2025-03-31");
    EXPECT_EQ(Harness::listColumn(f, 0, "발행일").size(), 6);
    EXPECT_EQ(f->totalsLabel(0)->text(), "공급가액: 3,000,210,000   세액: 300,021,000   합계금액: 3,300,231,000 ");
    EXPECT_EQ(f->model(0)->text(rowOf(f, 3, "지운 상품"), 10), "3,300,000,000");
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(messages.last(), "보고서가 인쇄되었습니다.");

    messages.answer(Msg::ResultNo);
    const QString pdf = f->SavePdf();
    ASSERT_TRUE(QFileInfo(pdf).fileName().startsWith("매출현황_기간별_"));
    const QString text = pdfText(pdf);
    for (const char* s : {"매출현황 - 기간별", "지운 상품", "3,300,000,000", "합계금액: 3,300,231,000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    messages.answer(Msg::ResultNo);
    const QString xlsx = f->SaveXls();
    SheetReader::Sheet sheet;
    ASSERT_TRUE(SheetReader::read(xlsx, sheet));
    EXPECT_EQ(sheet.text(0, 0), company.cname);
    EXPECT_EQ(sheet.text(0, 2), "2025-03-01 ~ 2025-03-31");
    EXPECT_EQ(sheet.text(2, 0), "발행일");
    EXPECT_EQ(sheet.text(3, 0), "2025-03-01");

    doubleClick(f, rowOf(f, 3, "상품 일"));
    ASSERT_TRUE(frmTransSaleView);
    EXPECT_EQ(frmTransSaleView->findChild<QLineEdit*>("edPK")->text(), "S04");

    // The purchase twin reads the purchase lines and opens the purchase view.
    auto* p = open<TfrmReportPurcDate>("frmReportPurcDate");
    EXPECT_EQ(p->windowTitle(), "매입현황 - 기간별");
    search(p, "2025-03-05", "2025-03-05");
    EXPECT_EQ(Harness::listColumn(p, 0, "상품명"), QStringList({"상품's_2%", "상품 일"}));
    doubleClick(p, 0);
    ASSERT_TRUE(frmTransPurcView);
}

// "전체" of a whole book reads its first rows at once and the rest in batches;
// the count and the totals line are the database's, read beside the windows
// while the first rows are in use: nothing of the rows read so far meanwhile.
TEST_F(StatusReportsTest, AWholeBookComesInBatchesWithItsTotalsReadBeside)
{
    exec("execute block as declare i integer = 0; begin while (i < 1500) do begin"
         " insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_supply, pd_tax)"
         " values ('B' || lpad(:i, 16, '0'), '001', '2024-06-01', 'P1', 'A-1', '상품 1', 1000, 100); i = i + 1; end end");
    auto* f = open<TfrmReportSaleDate>("frmReportSaleDate");
    {
        ReadBeside::Hold hold;
        search(f, kBlank, "2025-12-31");
        EXPECT_LT(f->model(0)->rowCount(), 1508);
        EXPECT_TRUE(f->model(0)->hasMoreRows());
        EXPECT_TRUE(f->totalsDue(0));
        EXPECT_EQ(f->laList->text(), "");
        EXPECT_EQ(f->totalsLabel(0)->text(), "");
        f->stList->setCurrentRow(3);
    }
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    const Money all = sumOf([](Query& q) { StatusBook::lineSums(q, Side::Sale, By::All, {}, kBlank, "2025-12-31"); }, "pd_total");
    EXPECT_EQ(f->laList->text(), "1,508 건");
    EXPECT_TRUE(f->totalsLabel(0)->text().endsWith("합계금액: " + FormatAmountText(all) + " ")) << f->totalsLabel(0)->text().toStdString();
    EXPECT_EQ(f->stList->currentRow(), 3);
    while (f->model(0)->hasMoreRows())
        QApplication::processEvents();
    EXPECT_EQ(f->model(0)->rowCount(), 1508);
    EXPECT_TRUE(f->totalsLabel(0)->text().endsWith("합계금액: " + FormatAmountText(all) + " "));
    // A search before the count came: only the later one's is shown.
    {
        ReadBeside::Hold hold;
        search(f, kBlank, "2025-12-31");
        search(f, "2024-06-01", "2024-06-01");
    }
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    EXPECT_EQ(f->laList->text(), "1,500 건");
    EXPECT_TRUE(f->totalsLabel(0)->text().endsWith("합계금액: " + FormatAmountText(won(1650000)) + " "))
        << f->totalsLabel(0)->text().toStdString();
}

// Beyond what a listing holds, "전체" reads its rows as the grid shows them: the
// count and totals from the database at once, a few pages held whatever is
// read, every row in the statement's order whether read on or jumped to.
TEST_F(StatusReportsTest, AWholeBookBeyondWhatIsHeldIsReadAsShown)
{
    exec("execute block as declare i integer = 0; begin while (i < 21000) do begin"
         " insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_supply, pd_tax)"
         " values ('B' || lpad(:i, 16, '0'), '001', dateadd(mod(:i, 500) day to date '2023-01-01'),"
         " 'P1', 'A-1', '상품 1', 1000 + mod(:i, 7), 100); i = i + 1; end end");
    const QStringList expected = keys([](Query& q) { StatusBook::lines(q, Side::Sale, By::All, {}, kBlank, "2025-12-31"); });
    ASSERT_EQ(expected.size(), 21008);
    auto* f = open<TfrmReportSaleDate>("frmReportSaleDate");
    ListModel* m = f->model(0);
    {
        // Until the count comes the first rows are held and in use; then they
        // stay where they are, the user's row with them, and the rest follows.
        // Rows beyond the first batch are not read meanwhile: they would be read again.
        ReadBeside::Hold hold;
        search(f, kBlank, "2025-12-31");
        EXPECT_FALSE(m->window());
        f->stList->setCurrentRow(7);
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents();
        EXPECT_EQ(m->rowCount(), 500);
        EXPECT_EQ(f->laList->text(), "");
    }
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    ASSERT_TRUE(m->window());
    EXPECT_EQ(f->stList->currentRow(), 7);
    EXPECT_EQ(m->text(7, 0), expected[7]);
    EXPECT_EQ(m->rowCount(), 21008);
    EXPECT_EQ(f->laList->text(), "21,008 건");
    const Money all = sumOf([](Query& q) { StatusBook::lineSums(q, Side::Sale, By::All, {}, kBlank, "2025-12-31"); }, "pd_total");
    EXPECT_TRUE(f->totalsLabel(0)->text().endsWith("합계금액: " + FormatAmountText(all) + " ")) << f->totalsLabel(0)->text().toStdString();
    // A jump to the end and back, then every row in order.
    EXPECT_EQ(m->text(21007, 0), expected.last());
    EXPECT_EQ(m->text(10000, 0), expected[10000]);
    EXPECT_EQ(m->text(3, 0), expected[3]);
    QStringList read;
    for (int r = 0; r < m->rowCount(); ++r)
        read << m->text(r, 0);
    EXPECT_EQ(read, expected);
    EXPECT_LE(m->window()->heldRows(), 16u * 500u);
    // A heading click sorts in the database: the order holds over every row,
    // read on or jumped to, still read as shown.
    f->stList->sortByColumn(8, Qt::DescendingOrder);
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    ASSERT_TRUE(m->window());
    EXPECT_EQ(m->rowCount(), 21008);
    EXPECT_EQ(m->text(0, 10), "3,300,000,000");
    EXPECT_EQ(m->text(21007, 8), "1,000");
    Money before = Money::tryParse(ListModel::plainNumber(m->text(0, 8))).value_or(Money());
    for (int r = 1; r < m->rowCount(); ++r) {
        const Money now = Money::tryParse(ListModel::plainNumber(m->text(r, 8))).value_or(Money());
        ASSERT_LE(now, before) << r;
        before = now;
    }
    EXPECT_TRUE(f->totalsLabel(0)->text().endsWith("합계금액: " + FormatAmountText(all) + " "));
    // A period within what is held reads it whole, as before.
    search(f, "2025-03-01", "2025-03-31");
    EXPECT_FALSE(m->window());
    EXPECT_EQ(m->rowCount(), 6);
}

// A grouped list longer than a listing holds: 상품별 합계 over 20,010 products is
// grouped once and held, not read as shown (which groups the period again at
// every jump); its count, its rows in order and its totals are the grouping's.
TEST_F(StatusReportsTest, AGroupedListBeyondWhatIsHeldIsGroupedOnceAndHeld)
{
    exec("execute block as declare i integer = 0; begin while (i < 20010) do begin"
         " insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
         " values ('B' || lpad(:i, 16, '0'), '001', '2024-05-10', 'Q' || lpad(:i, 5, '0'), 'Q' || lpad(:i, 5, '0'),"
         " '품목 ' || lpad(:i, 5, '0'), 1, 1000, 100); i = i + 1; end end");
    TotalsFolder::foldNoted();
    auto* f = open<TfrmReportSaleProd>("frmReportSaleProd");
    qobject_cast<QAbstractButton*>(f->modeOption(1))->setChecked(true);
    search(f, "2024-05-01", "2024-05-31");
    f->stList->viewport()->repaint();
    while (f->totalsDue(0))
        QApplication::processEvents();
    ListModel* m = f->model(0);
    EXPECT_FALSE(m->window());
    EXPECT_EQ(f->laList->text(), "20,010 건");
    EXPECT_EQ(f->totalsLabel(0)->text(), "공급가액: 20,010,000   세액: 2,001,000   합계금액: 22,011,000 ");
    // A jump to the end reads on from the one grouping.
    while (m->hasMoreRows())
        m->fetch(5000);
    ASSERT_EQ(m->rowCount(), 20010);
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명").value(20009), "품목 20009");
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명").value(10000), "품목 10000");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
}

// Every status screen reads in pages: the first rows at once, the totals from
// the database before the rest arrive, a heading sort that holds past the first
// page, and print and spreadsheet of every row in that order.
TEST_F(StatusReportsTest, EveryStatusScreenReadsInPagesWithItsTotalsAndSortsPastTheFirstPage)
{
    for (const char* table : {"TransSale2", "TransPurc2"})
        exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 1500) do begin"
                            " insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pdo_org_pk, cust_pk, emo_pk,"
                            " emp_pk, pd_supply, pd_tax) values ('B' || lpad(:i, 16, '0'), '001',"
                            " dateadd(mod(:i, 300) day to date '2024-01-01'), 'P1', 'A-1', '상품 1', 'G1', 'C1', 'D1', 'E1',"
                            " 1000 + mod(:i * 7, 13), 100); i = i + 1; end end")
                 .arg(QLatin1String(table)));
    Money supply;
    for (int i = 0; i < 1500; ++i)
        supply += won(1000 + (i * 7) % 13);
    const QString totals = "공급가액: " + FormatAmountText(supply) + "   세액: " + FormatAmountText(won(150000))
                           + "   합계금액: " + FormatAmountText(supply + won(150000)) + " ";
    struct Case {
        const char* form;
        std::function<ReportFrame*()> open;
    };
    const Case cases[] = {
        {"매출현황 - 상품별, nothing chosen", [this] { return open<TfrmReportSaleProd>("frmReportSaleProd"); }},
        {"매입현황 - 상품별, nothing chosen", [this] { return open<TfrmReportPurcProd>("frmReportPurcProd"); }},
        {"매출현황 - 상품별, a group", [this] {
             auto* f = open<TfrmReportSaleProd>("frmReportSaleProd");
             chooseNode(f->tcProdOrg, "G1");
             return f;
         }},
        {"매출현황 - 거래처별", [this] {
             auto* f = open<TfrmReportSaleCust>("frmReportSaleCust");
             f->chooseCustomer("C1", "가나문구");
             return f;
         }},
        {"매입현황 - 거래처별", [this] {
             auto* f = open<TfrmReportPurcCust>("frmReportPurcCust");
             f->chooseCustomer("C1", "가나문구");
             return f;
         }},
        {"매출현황 - 영업주체별, a department", [this] {
             auto* f = open<TfrmReportSaleOrg>("frmReportSaleOrg");
             chooseNode(f->tcEmpOrg, "D1");
             return f;
         }},
    };
    for (const Case& c : cases) {
        ReportFrame* f = c.open();
        ListModel* m = f->model(0);
        search(f, "2024-01-01", "2024-12-31");
        EXPECT_TRUE(m->hasMoreRows()) << c.form;
        EXPECT_LT(m->rowCount(), 1500) << c.form;
        ASSERT_TRUE(Harness::waitForTotals(f, 0)) << c.form;
        EXPECT_EQ(f->totalsLabel(0)->text(), totals) << c.form;
        f->stList->sortByColumn(8, Qt::AscendingOrder);
        EXPECT_EQ(m->text(0, 8), "1,000") << c.form;
        // An export while the count is still being read takes it at once.
        EXPECT_TRUE(f->totalsDue(0)) << c.form;
        const QList<QStringList> rows = f->exportRows(0);
        ASSERT_EQ(rows.size(), 1501) << c.form;
        EXPECT_FALSE(m->hasMoreRows());
        const int supplyAt = static_cast<int>(rows[0].indexOf("공급가액"));
        for (int r = 2; r < rows.size(); ++r)
            ASSERT_LE(Money::tryParse(ListModel::plainNumber(rows[r - 1][supplyAt])).value_or(Money()),
                      Money::tryParse(ListModel::plainNumber(rows[r][supplyAt])).value_or(Money()))
                << c.form << " " << r;
        EXPECT_EQ(rows.last()[supplyAt], "1,012") << c.form;
        EXPECT_FALSE(f->totalsDue(0)) << c.form;
        EXPECT_EQ(f->totalsLabel(0)->text(), totals) << c.form;
        f->stList->sortByColumn(8, Qt::DescendingOrder);
        EXPECT_EQ(m->text(0, 8), "1,012") << c.form;
        ASSERT_TRUE(Harness::waitForTotals(f, 0)) << c.form;
        EXPECT_EQ(f->totalsLabel(0)->text(), totals) << c.form;
        f->stList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        static_cast<ChildForm*>(f)->closeDiscarding();
        flushDeletes();
    }
}

// The sums per product group the whole period, so their count and totals cost
// as much as their rows: the first rows are painted first, with neither a count
// nor totals of those rows alone; the rest follow from the one grouping, and
// the count and totals are those of every grouped row, in place once the last
// is read, never a second grouping of the period.
TEST_F(StatusReportsTest, TheSumsPerProductShowTheirFirstRowsThenTheirCountAndTotalsInPlace)
{
    for (const char* table : {"TransSale2", "TransPurc2"})
        exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 700) do begin"
                            " insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax)"
                            " values ('B' || lpad(:i, 16, '0'), '001', '2024-05-02', 'Q' || lpad(mod(:i, 600), 4, '0'),"
                            " 'Q' || lpad(mod(:i, 600), 4, '0'), '품목', 1, 1000 + mod(:i, 7), 100); i = i + 1; end end")
                 .arg(QLatin1String(table)));
    // 700 lines of 1,000 to 1,006 (each remainder 100 times) and 100 each.
    const QString totals = "공급가액: 702,100   세액: 70,000   합계금액: 772,100 ";
    for (const Side side : {Side::Sale, Side::Purchase}) {
        ReportFrame* f = side == Side::Sale ? static_cast<ReportFrame*>(open<TfrmReportSaleProd>("frmReportSaleProd"))
                                            : static_cast<ReportFrame*>(open<TfrmReportPurcProd>("frmReportPurcProd"));
        const char* what = side == Side::Sale ? "sales" : "purchases";
        qobject_cast<QAbstractButton*>(f->modeOption(1))->setChecked(true);
        search(f, "2024-05-01", "2024-05-31");
        ListModel* m = f->model(0);
        EXPECT_EQ(m->rowCount(), 500) << what;
        EXPECT_TRUE(f->totalsDue(0)) << what;
        EXPECT_EQ(f->laList->text(), "") << what;
        EXPECT_EQ(f->totalsLabel(0)->text(), "") << what;
        f->stList->viewport()->repaint();
        while (f->totalsDue(0))
            QApplication::processEvents();
        EXPECT_EQ(m->rowCount(), 600) << what;
        EXPECT_FALSE(m->hasMoreRows()) << what;
        EXPECT_EQ(f->laList->text(), "600 건") << what;
        EXPECT_EQ(f->totalsLabel(0)->text(), totals) << what;
        EXPECT_EQ(f->exportRows(0).size(), 601) << what;
        EXPECT_EQ(f->laList->text(), "600 건") << what;
        EXPECT_EQ(f->totalsLabel(0)->text(), totals) << what;
        // Read to the end before the totals came (an export at once): they are read then.
        search(f, "2024-05-01", "2024-05-31");
        ASSERT_TRUE(f->totalsDue(0)) << what;
        EXPECT_EQ(f->exportRows(0).size(), 601) << what;
        EXPECT_FALSE(f->totalsDue(0)) << what;
        EXPECT_EQ(f->totalsLabel(0)->text(), totals) << what;
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
        static_cast<ChildForm*>(f)->closeDiscarding();
        flushDeletes();
    }
}

// Amounts of both signs whose running sum passes what the engine's numbers hold
// while the total fits: the totals of the period list and of 상품별 합계 are
// shown all the same; a total past the money type is left empty and named, the
// others and the rows shown as stored.
TEST_F(StatusReportsTest, TotalsOfLargeAmountsOfBothSignsAreShownOrNamed)
{
    const QString big = QStringLiteral("900000000000000");
    const auto plant = [&](const QString& key, const QString& product, const QString& supply) {
        for (Side side : {Side::Sale, Side::Purchase})
            exec(QStringLiteral("insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_supply, pd_tax)"
                                " values (:k, '001', '2024-07-02', :p, :p, '큰 상품', :s, 0)")
                     .arg(StatusBook::linesTable(side)),
                 {{"k", key}, {"p", product}, {"s", supply}});
    };
    // Written and listed (by product) in this order: +, +, −.
    plant("Z1", "Z1", big);
    plant("Z2", "Z2", big);
    plant("Z3", "Z3", "-" + big);
    for (const char* table : {"TransSale2", "TransPurc2"})
        exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 600) do begin"
                            " insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_supply, pd_tax)"
                            " values ('B' || lpad(:i, 16, '0'), '001', '2024-07-03', 'Q' || lpad(:i, 4, '0'),"
                            " 'Q' || lpad(:i, 4, '0'), '품목', 1000, 100); i = i + 1; end end")
                 .arg(QLatin1String(table)));
    TotalsFolder::foldNoted();
    // The plain sums the screens ask first are refused by the engine here.
    EXPECT_THROW(sumOf([](Query& q) {
                     StatusBook::lineSums(q, Side::Sale, By::All, {}, "2024-07-01", "2024-07-20", StatusBook::Summing::Plain);
                 }, "pd_total"),
                 DbError);
    const QString totals = "공급가액: 900,000,000,600,000   세액: 60,000   합계금액: 900,000,000,660,000 ";
    // Part of the month reads the lines, the whole month its sums per product.
    const std::pair<QString, QString> periods[] = {{"2024-07-01", "2024-07-20"}, {"2024-07-01", "2024-07-31"}};
    const auto check = [&](const char* form, bool perProduct, const QString& d1, const QString& d2, int rows) {
        auto* f = open<ReportFrame>(form);
        if (perProduct)
            qobject_cast<QAbstractButton*>(f->modeOption(1))->setChecked(true);
        search(f, d1, d2);
        while (f->totalsDue(0) || f->model(0)->hasMoreRows())
            QApplication::processEvents();
        const QString what = QStringLiteral("%1 %2 %3").arg(QLatin1String(form), d1, d2);
        EXPECT_EQ(f->model(0)->rowCount(), rows) << what.toStdString();
        const QString label = f->totalsLabel(0)->text();
        const QStringList told = messages.texts;
        f->closeDiscarding();
        flushDeletes();
        messages.clear();
        return std::pair{label, told};
    };
    for (const char* form : {"frmReportSaleDate", "frmReportPurcDate", "frmReportSaleProd", "frmReportPurcProd"})
        for (const auto& [d1, d2] : periods) {
            const auto [label, told] = check(form, QByteArray(form).endsWith("Prod"), d1, d2, 603);
            EXPECT_EQ(label, totals) << form << " " << d1.toStdString() << " " << d2.toStdString();
            EXPECT_TRUE(told.isEmpty()) << told.join("; ").toStdString();
        }
    // One more: the supply's total no longer fits the money type.
    plant("Z4", "Z4", big);
    TotalsFolder::foldNoted();
    for (const char* form : {"frmReportSaleDate", "frmReportSaleProd"}) {
        const auto [label, told] = check(form, QByteArray(form).endsWith("Prod"), periods[0].first, periods[0].second, 604);
        // Those that cannot be shown are left empty, not shown as nought; the tax's stands.
        EXPECT_EQ(label, "공급가액:    세액: 60,000   합계금액:  ") << form;
        ASSERT_EQ(told.size(), 1) << form;
        EXPECT_TRUE(told[0].contains("[공급가액, 합계]")) << told[0].toStdString();
    }
}


// One product whose May and June each fit the money type but whose two months
// together do not, beside rows that fit: every grouped sum screen shows every
// row, the count right, that product's (its department's, its employee's)
// money cells empty and named in one message, the other rows as stored. From
// the kept monthly sums (whole months) and from the lines (part of them).
TEST_F(StatusReportsTest, AGroupWhoseSumDoesNotFitLeavesOnlyItsCellsEmpty)
{
    const QString half = QStringLiteral("500000000000000");
    int n = 0;
    const auto plant = [&](const char* date, const char* product, const char* name, const char* cust, const char* dept,
                           const char* emp, const QString& supply, const QString& tax) {
        for (Side side : {Side::Sale, Side::Purchase})
            exec(QStringLiteral("insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_supply, pd_tax,"
                                " cust_pk, cust_name, emo_pk, emp_pk, emp_name)"
                                " values (:k, '001', :d, :p, :p, :n, 1, %2, %3, :c, :c, :emo, :emp, :emp)")
                     .arg(StatusBook::linesTable(side), MoneySql::param("s"), MoneySql::param("t")),
                 {{"k", QStringLiteral("G%1").arg(++n, 16, 10, QLatin1Char('0'))}, {"d", date}, {"p", product},
                  {"n", QString::fromUtf8(name)}, {"c", cust}, {"emo", dept}, {"emp", emp}, {"s", supply}, {"t", tax}});
    };
    plant("2025-05-10", "P1", "상품 1", "C1", "D2", "E2", "1000", "100");
    plant("2025-05-10", "P5", "상품 2", "C1", "D1", "E1", half, "0");
    plant("2025-06-10", "P5", "상품 2", "C1", "D1", "E1", half, "0");
    plant("2025-06-10", "P6", "상품 3", "C1", "D2", "E2", "2000", "200");
    TotalsFolder::foldNoted();

    struct Case {
        const char* form;
        int mode;
        const char* heading;    // the name column
        QString over;           // the row whose sums do not fit
        QStringList names;      // every row, in order
    };
    const Case cases[] = {
        {"frmReportSaleProd", 1, "상품명", "상품 2", {"상품 1", "상품 2", "상품 3"}},
        {"frmReportPurcProd", 1, "상품명", "상품 2", {"상품 1", "상품 2", "상품 3"}},
        {"frmReportSaleCust", 1, "상품명", "상품 2", {"상품 1", "상품 2", "상품 3"}},
        {"frmReportSaleOrg", 1, "부서명", "영업부", {"관리부", "영업부"}},
        {"frmReportSaleOrg", 2, "담당자명", "김영업", {"김영업", "이관리"}},
    };
    for (const Case& c : cases)
        for (auto [d1, d2] : {std::pair{"2025-05-01", "2025-06-30"}, {"2025-05-02", "2025-06-29"}}) {
            SCOPED_TRACE(std::string(c.form) + " " + c.heading + " " + d1);
            auto* f = open<ReportFrame>(c.form);
            if (QByteArray(c.form) == "frmReportSaleCust")
                f->chooseCustomer("C1", "가나문구");
            qobject_cast<QAbstractButton*>(f->modeOption(c.mode))->setChecked(true);
            search(f, d1, d2);
            while (f->totalsDue(0) || f->model(0)->hasMoreRows())
                QApplication::processEvents();
            EXPECT_EQ(Harness::listColumn(f, 0, c.heading), c.names);
            EXPECT_EQ(f->laList->text(), QStringLiteral("%1 건").arg(c.names.size()));
            const int over = rowOf(f, QByteArray(c.heading) == "상품명" ? 3 : 1, c.over);
            ASSERT_GE(over, 0);
            EXPECT_EQ(Harness::listColumn(f, 0, "공급가액").value(over), "");
            EXPECT_EQ(Harness::listColumn(f, 0, "세액").value(over), "0");
            for (int r = 0; r < f->model(0)->rowCount(); ++r)
                if (r != over) {
                    EXPECT_NE(Harness::listColumn(f, 0, "공급가액").value(r), "") << r;
                }
            ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("; ").toStdString();
            EXPECT_TRUE(messages.texts[0].startsWith(
                QStringLiteral("다음 금액은 표시할 수 있는 금액의 범위를 넘은 행에서 비워 두었습니다: [공급가액, ")))
                << messages.texts[0].toStdString();
            EXPECT_TRUE(f->totalsLabel(0)->text().contains(QStringLiteral("세액: 300 "))) << f->totalsLabel(0)->text().toStdString();
            f->closeDiscarding();
            flushDeletes();
            messages.clear();
        }
}

// The preview of a status report: refused without rows, its pages one at a
// time with their moves, print to the session's printer and PDF from it.
TEST_F(StatusReportsTest, ThePreviewShowsThePagesMovesPrintsAndSaves)
{
    exec("execute block as declare i integer = 0; begin while (i < 120) do begin"
         " insert into TransSale2 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_supply, pd_tax)"
         " values ('B' || lpad(:i, 16, '0'), '001', '2025-05-02', 'P1', 'A-1', '상품 1', 1000, 100); i = i + 1; end end");
    auto* f = open<TfrmReportSaleDate>("frmReportSaleDate");
    EXPECT_EQ(f->sbPreview->text(), "미리보기");
    EXPECT_TRUE(f->sbPreview->isVisibleTo(f));
    int shown = 0;
    setModalHandler([&](QDialog*) { return ++shown; });
    search(f, "2024-01-01", "2024-01-31");
    QTest::mouseClick(f->sbPreview, Qt::LeftButton);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(messages.last(), "인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");

    search(f, "2025-05-01", "2025-05-31");
    int printed = 0;
    Report::setPrintHandler([&](const Report&, const QString&, int) { return ++printed > 0; });
    QStringList pages;
    QString pdf;
    setModalHandler([&](QDialog* d) {
        auto* p = qobject_cast<ReportPreview*>(d);
        if (!p)
            return 0;
        ++shown;
        EXPECT_EQ(p->windowTitle(), "미리보기");
        pages << p->laPage->text();
        EXPECT_FALSE(p->sbPrior->isEnabled());
        QTest::mouseClick(p->sbNext, Qt::LeftButton);
        pages << p->laPage->text();
        QTest::keyClick(p, Qt::Key_End);
        pages << p->laPage->text();
        EXPECT_FALSE(p->sbNext->isEnabled());
        QTest::keyClick(p, Qt::Key_Home);
        pages << p->laPage->text();
        QTest::mouseClick(p->sbPrint, Qt::LeftButton);
        messages.answer(Msg::ResultNo);
        QTest::mouseClick(p->sbSavePdf, Qt::LeftButton);
        return 0;
    });
    messages.clear();
    QTest::mouseClick(f->sbPreview, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(pages.size(), 4);
    const QString last = pages[2].section(" / ", 1);
    EXPECT_GE(last.toInt(), 2);
    EXPECT_EQ(pages, QStringList({"1 / " + last, "2 / " + last, last + " / " + last, "1 / " + last}));
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(messages.texts.contains("보고서가 인쇄되었습니다.")) << messages.texts.join(" / ").toStdString();
    const QStringList saved = QDir(AppPaths::saveFolder()).entryList({"매출현황_기간별_*.pdf"});
    ASSERT_EQ(saved.size(), 1);
    const QString text = pdfText(AppPaths::saveFolder() + "/" + saved.first());
    EXPECT_TRUE(text.contains("매출현황 - 기간별")) << text.toStdString();
    EXPECT_TRUE(text.contains("2025-05-02")) << text.toStdString();
}

// One customer: the picker chooses, a change empties the grid; the sales side
// switches to sums per product and back by its check box.
TEST_F(StatusReportsTest, TheCustomerReportChoosesByPickerAndSumsPerProduct)
{
    auto* f = open<TfrmReportSaleCust>("frmReportSaleCust");
    nextChoice([](CallerCodeDialog* d) {
        CustomerChoice c;
        c.key = QStringLiteral("C1");
        c.name = QStringLiteral("가나문구");
        return d->deliverCustomer(c);
    });
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    EXPECT_EQ(codes, QStringList({"RESC"}));
    search(f, "2025-03-01", "2025-03-31");
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"상품 1", "상품 일", "상품's_2%"}));

    auto* perProduct = qobject_cast<QAbstractButton*>(f->modeOption(1));
    ASSERT_TRUE(perProduct);
    EXPECT_EQ(perProduct->objectName(), "chGroup");
    QTest::mouseClick(perProduct, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"상품 1", "상품 일", "상품's_2%"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "발행일"), QStringList({"", "", ""}));
    EXPECT_EQ(f->model(0)->text(0, 6), "1,500");   // the product's current price
    EXPECT_EQ(f->model(0)->text(0, 8), "20,000");
    // A sum row opens nothing.
    doubleClick(f, 0);
    EXPECT_FALSE(frmTransSaleView);

    nextChoice([](CallerCodeDialog* d) {
        CustomerChoice c;
        c.key = QStringLiteral("C2");
        c.name = QStringLiteral("마바상사");
        return d->deliverCustomer(c);
    });
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);
    EXPECT_EQ(f->model(0)->rowCount(), 0);

    auto* p = open<TfrmReportPurcCust>("frmReportPurcCust");
    EXPECT_FALSE(p->modeOption(1));
    p->chooseCustomer("C2", "마바상사");
    search(p, "2025-03-01", "2025-04-30");
    // The count after a search; the position only once the grid is clicked.
    EXPECT_EQ(p->laList->text(), "3 건");
    const QTableView* g = p->grid(0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 2)).center());
    EXPECT_EQ(p->laList->text(), "2 / 3");
    search(p, "2025-03-01", "2025-04-30");
    EXPECT_EQ(p->laList->text(), "3 건");
}

// By product: the group page lists a group with its subgroups, then one product;
// the search page lists the product the picker found; "상품별 합계" ignores both.
TEST_F(StatusReportsTest, TheProductReportFollowsTheGroupPageOrTheSearchPage)
{
    auto* f = open<TfrmReportSaleProd>("frmReportSaleProd");
    f->dpDate1->setMaskedText("2025-03-01");
    f->dpDate2->setMaskedText("2025-03-31");
    chooseNode(f->tcProdOrg, "G1");
    EXPECT_EQ(f->coProdList->count(), 3);          // blank, 상품 1, 상품's_2%
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"상품 1", "상품's_2%", "상품 일", "상품's_2%"}));
    f->coProdList->setCurrentIndex(f->coProdList->findText("상품's_2%"));
    emit f->coProdList->activated(f->coProdList->currentIndex());
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"상품's_2%", "상품's_2%"}));
    QTest::mouseClick(f->sbAll, Qt::LeftButton);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->model(0)->rowCount(), 6);

    f->apProd->setCurrentIndex(1);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->model(0)->rowCount(), 0);
    nextChoice([](CallerCodeDialog* d) {
        ProductChoice p;
        p.key = QStringLiteral("P3");
        p.name = QStringLiteral("상품 3");
        return d->deliverProduct(p);
    });
    QTest::mouseClick(f->sbCallProd, Qt::LeftButton);
    EXPECT_EQ(codes, QStringList({"RESP"}));
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "발행일"), QStringList({"2025-03-10"}));

    QTest::mouseClick(f->modeOption(1), Qt::LeftButton);
    EXPECT_EQ(f->model(0)->rowCount(), 5);
    messages.answer(Msg::ResultNo);
    SheetReader::Sheet sheet;
    ASSERT_TRUE(SheetReader::read(f->SaveXls(), sheet));
    EXPECT_EQ(sheet.text(0, 1), "상품 3");
    EXPECT_EQ(sheet.text(0, 3), "2025-03-01 ~ 2025-03-31");
    messages.answer(Msg::ResultNo);
    EXPECT_TRUE(QFileInfo(f->SaveXls()).fileName().startsWith("매출현황_상품별_"));

    auto* p = open<TfrmReportPurcProd>("frmReportPurcProd");
    EXPECT_EQ(p->windowTitle(), "매입현황 - 상품별");
    p->dpDate1->setMaskedText("2025-03-01");
    p->dpDate2->setMaskedText("2025-03-31");
    QTest::mouseClick(p->modeOption(1), Qt::LeftButton);
    EXPECT_EQ(p->model(0)->text(0, 6), "700");    // the purchase price
}

// By department and employee: a department change clears the employee; sums
// with "[미지정]" add up to the listing; the drill-down follows the mode of the
// last search, not the option changed since.
TEST_F(StatusReportsTest, TheOrgReportClearsTheEmployeeAndDrillsByTheSearchedMode)
{
    auto* f = open<TfrmReportSaleOrg>("frmReportSaleOrg");
    f->dpDate1->setMaskedText("2025-03-01");
    f->dpDate2->setMaskedText("2025-03-31");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "먼저 조회할 자료를 선택하십시오.");

    chooseNode(f->tcEmpOrg, "D1");
    const int e1 = f->coEmpList->findText("김영업");
    ASSERT_GE(e1, 0);
    f->coEmpList->setCurrentIndex(e1);
    emit f->coEmpList->activated(e1);
    EXPECT_EQ(f->edEmpPK->text(), "E1");
    chooseNode(f->tcEmpOrg, "D2");
    EXPECT_EQ(f->edEmpPK->text(), "");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"상품 일"}));
    chooseNode(f->tcEmpOrg, "D1");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->model(0)->rowCount(), 3);          // D1 and its team D1a

    QTest::mouseClick(f->modeOption(1), Qt::LeftButton);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->edEmoPK->text(), "");
    EXPECT_EQ(Harness::listColumn(f, 0, "부서명"), QStringList({"관리부", "영업부", "영업1팀", "[미지정]"}));
    EXPECT_TRUE(f->totalsLabel(0)->text().endsWith("합계금액: 3,300,231,000 "));

    // The option changed without a search: the drill still goes by department.
    QTest::mouseClick(f->modeOption(0), Qt::LeftButton);
    doubleClick(f, rowOf(f, 1, "[미지정]"));
    ASSERT_TRUE(frmReportSaleOrgList);
    TfrmReportSaleOrgList* detail = frmReportSaleOrgList;
    EXPECT_EQ(detail->edEmoName->text(), "[미지정]");
    EXPECT_EQ(Harness::listColumn(detail, 0, "상품명"), QStringList({"상품 3", "지운 상품"}));
    EXPECT_EQ(detail->dpDate1->maskedText(), "2025-03-01");

    QTest::mouseClick(f->modeOption(2), Qt::LeftButton);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "담당자명"), QStringList({"김영업", "이관리", "[미지정]"}));
    // The printout heads the first column as the grid does.
    QString printedHeading;
    Report::setPrintHandler([&](const Report& r, const QString&, int) {
        printedHeading = r.object("meHead1").text();
        return true;
    });
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(printedHeading, "담당자명");
    doubleClick(f, rowOf(f, 1, "이관리"));
    EXPECT_EQ(detail->edEmpName->text(), "이관리");
    EXPECT_EQ(Harness::listColumn(detail, 0, "발행일"), QStringList({"2025-03-05", "2025-03-05"}));
    messages.answer(Msg::ResultNo);
    EXPECT_TRUE(QFileInfo(detail->SavePdf()).fileName().startsWith("매출현황_영업주체별_상세_"));

    // A listing row opens its statement.
    QTest::mouseClick(f->modeOption(0), Qt::LeftButton);
    chooseNode(f->tcEmpOrg, "D2");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    doubleClick(f, 0);
    ASSERT_TRUE(frmTransSaleView);
}

// The price history: a product clicked in a list is searched at once; the
// search text is a bound pattern (', % and _ literal); a deleted customer's
// prices are kept under the statement's name; print refuses an empty history.
TEST_F(StatusReportsTest, ThePriceHistorySearchesBoundAndKeepsDeletedCustomers)
{
    auto* f = open<TfrmPriceRecordOut>("frmPriceRecordOut");
    EXPECT_FALSE(f->sbSavePdf->isVisible());
    EXPECT_FALSE(f->sbSaveXls->isVisible());
    // The period picker has no caller code for this screen: no "기간" that could
    // not deliver its period.
    EXPECT_FALSE(f->findChild<QPushButton*>("sbSelDate1")->isVisible());
    EXPECT_EQ(f->stProd->dataRowCount(), 3);

    struct Case {
        const char* text;
        QStringList found;
    };
    const Case cases[] = {{"'s", {"상품's_2%"}}, {"%", {"상품's_2%"}}, {"_", {"상품's_2%"}}, {"상품 ", {"상품 1", "상품 3"}}};
    for (const Case& c : cases) {
        f->edRef->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(f->sbRef, Qt::LeftButton);
        QStringList names;
        for (int r = 0; r < f->stProdR->dataRowCount(); ++r)
            names << f->stProdR->listModel()->text(r, 2);
        EXPECT_EQ(names, c.found) << c.text;
    }
    f->edRef->clear();
    messages.clear();
    QTest::mouseClick(f->sbRef, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "검색할 [상품명]의 일부를 입력하십시오.");

    f->dpDate1->setMaskedText("2025-03-01");
    f->dpDate2->setMaskedText("2025-03-31");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "조회할 상품을 목록에서 선택해주십시오.");
    f->chooseProduct(f->stProd, 0);               // 상품 1
    EXPECT_EQ(f->edProdName->text(), "상품 1");
    EXPECT_EQ(Harness::listColumn(f, 0, "날짜"), QStringList({"2025-03-01", "2025-03-05"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "부가세"), QStringList({"별도", "별도"}));

    exec("insert into TransSale1 (ts_pk, ts_date, cust_pk, cust_name) values ('S10', '2025-03-20', 'C7', '폐업상사')");
    exec("insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk, cp_price, pd_vat) values ('S10', '2025-03-20', 'C7', 'P1', '900', 'T')");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "거래처"), QStringList({"가나문구", "가나문구", "폐업상사"}));
    EXPECT_EQ(f->model(0)->text(2, 3), "포함");

    int printed = 0;
    Report::setPrintHandler([&](const Report&, const QString&, int) { return ++printed > 0; });
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "인쇄가 완료되었습니다.");
    f->dpDate1->setMaskedText("2024-01-01");
    f->dpDate2->setMaskedText("2024-01-31");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(messages.last(), "인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");

    // Without a printer the user is told so and no success is reported.
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        Report::setPrintHandler({});
        f->dpDate1->setMaskedText("2025-03-01");
        f->dpDate2->setMaskedText("2025-03-31");
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        messages.clear();
        QTest::mouseClick(f->sbPrint, Qt::LeftButton);
        EXPECT_FALSE(messages.texts.contains("인쇄가 완료되었습니다."));
        EXPECT_FALSE(messages.texts.isEmpty());
    }

    // Every grid of the screen sorts by a heading click, prices by their amount;
    // the history's count says the clicked row only after a click.
    const auto clickHeading = [](QTableView* g, int col) {
        QHeaderView* h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    };
    f->dpDate1->setMaskedText("2025-03-01");
    f->dpDate2->setMaskedText("2025-03-31");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->counterLabel(0)->text(), "3 건");
    const QStringList byDate = Harness::listColumn(f, 0, "판매단가");
    clickHeading(f->grid(0), 2);
    QStringList ascending = byDate;
    std::sort(ascending.begin(), ascending.end(), [](const QString& a, const QString& b) {
        return Money::fromAmountText(a) < Money::fromAmountText(b);
    });
    EXPECT_EQ(Harness::listColumn(f, 0, "판매단가"), ascending);
    clickHeading(f->grid(0), 2);
    EXPECT_EQ(Harness::listColumn(f, 0, "판매단가"), QStringList(ascending.rbegin(), ascending.rend()));
    QTest::mouseClick(f->grid(0)->viewport(), Qt::LeftButton, {},
                      f->grid(0)->visualRect(f->model(0)->index(1, 1)).center());
    EXPECT_EQ(f->counterLabel(0)->text(), "2 / 3");
    for (int col : {2, 5}) {
        ListModel* m = f->stProd->listModel();
        clickHeading(f->stProd, col);
        QStringList shown;
        for (int r = 0; r < m->rowCount(); ++r)
            shown << m->text(r, col);
        QStringList sorted = shown;
        std::stable_sort(sorted.begin(), sorted.end(), [col](const QString& a, const QString& b) {
            return col == 5 ? Money::fromAmountText(a) < Money::fromAmountText(b) : a < b;
        });
        EXPECT_EQ(shown, sorted) << col;
        EXPECT_EQ(f->stProd->horizontalHeader()->sortIndicatorSection(), col);
    }

    auto* in = open<TfrmPriceRecordIn>("frmPriceRecordIn");
    EXPECT_EQ(in->windowTitle(), "구매단가 변동이력 조회");
    in->dpDate1->setMaskedText("2025-03-01");
    in->dpDate2->setMaskedText("2025-03-31");
    in->chooseProduct(in->stProd, 1);             // 상품's_2%
    EXPECT_EQ(Harness::listColumn(in, 0, "구매단가"), QStringList({"15,000", "35,000"}));
}

// Each menu item opens its screen.
// Quantities of 7 and 0.1, and three of 0.3333, in a month of their own: every
// sum screen shows 7.1 and 0.9999, from the monthly sums and from the lines,
// and the spreadsheet holds what the grid shows.
TEST_F(StatusReportsTest, DecimalQuantitiesShowAsStoredOnEverySumScreen)
{
    struct Decimal {
        const char* pk;
        const char* product;
        const char* code;
        const char* name;
        const char* qty;
    };
    const Decimal lines[] = {{"Q1", "P1", "A-1", "상품 1", "7"},
                             {"Q2", "P1", "A-1", "상품 1", "0.1"},
                             {"Q3", "P2", "A-2", "상품's_2%", "0.3333"},
                             {"Q4", "P2", "A-2", "상품's_2%", "0.3333"},
                             {"Q5", "P2", "A-2", "상품's_2%", "0.3333"}};
    for (Side side : {Side::Sale, Side::Purchase})
        for (const Decimal& l : lines)
            exec(QStringLiteral("insert into %1 (ts_pk, ts_ord, ts_date, pd_pk, pd_code, pd_name, pd_qty, pd_price,"
                                " pd_supply, pd_tax, cust_pk, cust_name, emo_pk, emp_pk, emp_name)"
                                " values (:k, '001', '2025-06-05', :p, :c, :n, cast(:q as double precision), '1000',"
                                " '1000', '100', 'C1', '가나문구', 'D1', 'E1', '김영업')")
                     .arg(StatusBook::linesTable(side)),
                 {{"k", l.pk}, {"p", l.product}, {"c", l.code}, {"n", QString::fromUtf8(l.name)}, {"q", l.qty}});
    TotalsFolder::foldNoted();
    const QStringList shown{"7.1", "0.9999"};
    // The whole month reads the monthly sums, a part of it the lines.
    const std::pair<QString, QString> periods[] = {{"2025-06-01", "2025-06-30"}, {"2025-06-02", "2025-06-20"}};
    for (auto [d1, d2] : periods) {
        for (const char* form : {"frmReportSaleProd", "frmReportPurcProd"}) {
            auto* f = open<ReportFrame>(form);
            f->dpDate1->setMaskedText(d1);
            f->dpDate2->setMaskedText(d2);
            QTest::mouseClick(f->modeOption(1), Qt::LeftButton);
            EXPECT_EQ(Harness::listColumn(f, 0, "수량"), shown) << form << " " << d1.toStdString();
            if (d1 == periods[0].first) {
                messages.answer(Msg::ResultNo);
                SheetReader::Sheet sheet;
                ASSERT_TRUE(SheetReader::read(f->SaveXls(), sheet));
                QStringList cells;
                for (int r = 0; r < sheet.rowCount(); ++r)
                    for (int c = 0; c < sheet.columnCount; ++c)
                        if (sheet.text(r, c) == "7.1" || sheet.text(r, c) == "0.9999")
                            cells << sheet.text(r, c);
                EXPECT_EQ(cells, shown) << form;
            }
            f->closeDiscarding();
            flushDeletes();
        }
        auto* org = open<ReportFrame>("frmReportSaleOrg");
        org->dpDate1->setMaskedText(d1);
        org->dpDate2->setMaskedText(d2);
        for (int mode : {1, 2}) {
            QTest::mouseClick(org->modeOption(mode), Qt::LeftButton);
            QTest::mouseClick(org->sbDate, Qt::LeftButton);
            // Everything of the month under one department and one employee.
            EXPECT_EQ(Harness::listColumn(org, 0, "수량"), QStringList{"8.0999"}) << mode << " " << d1.toStdString();
        }
        org->closeDiscarding();
        flushDeletes();
        auto* cust = open<TfrmReportSaleCust>("frmReportSaleCust");
        cust->chooseCustomer("C1", "가나문구");
        cust->dpDate1->setMaskedText(d1);
        cust->dpDate2->setMaskedText(d2);
        QTest::mouseClick(cust->modeOption(1), Qt::LeftButton);
        EXPECT_EQ(Harness::listColumn(cust, 0, "수량"), shown) << d1.toStdString();
        cust->closeDiscarding();
        flushDeletes();
    }
}

TEST_F(StatusReportsTest, EveryMenuItemOpensItsScreen)
{
    const std::pair<const char*, const char*> items[] = {
        {"N421", "매출현황 - 기간별"}, {"N411", "매입현황 - 기간별"},       {"N422", "매출현황 - 거래처별"},
        {"N412", "매입현황 - 거래처별"}, {"N423", "매출현황 - 상품별"},     {"N413", "매입현황 - 상품별"},
        {"N424", "매출현황 - 영업주체별"}, {"N322", "판매단가 변동이력 조회"}, {"N270", "구매단가 변동이력 조회"}};
    for (auto [item, caption] : items) {
        auto* action = mainWindow->findChild<QAction*>(QLatin1String(item));
        ASSERT_TRUE(action) << item;
        EXPECT_TRUE(action->isEnabled()) << item;
        action->trigger();
        QApplication::processEvents();
        QWidget* w = nullptr;
        for (QWidget* c : mainWindow->findChildren<ReportFrame*>())
            if (c->windowTitle() == QString::fromUtf8(caption))
                w = c;
        EXPECT_TRUE(w) << item;
    }
}

}

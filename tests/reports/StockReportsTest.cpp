// The stock screens and the sales profit over a small stock book written as the
// documents write it: the stock list against a plain sum of the rows under
// every period and warehouse, the ledger's kinds, opening line and closing
// stock, the customer ledger against the OR statement it replaces, initial
// stock and adjustments with their mended faults, and the profit's rate of totals.
#include "SaleFixtures.h"
#include "Keys.h"
#include "ScreenHarness.h"

#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/ReadBeside.h"
#include "platform/SheetReader.h"
#include "purchase/PurchaseScreens.h"
#include "purchase/TransPurcView.h"
#include "reports/Inventory.h"
#include "reports/ProductLists.h"
#include "books/TotalsFolder.h"
#include "reports/ReportProfit.h"
#include "reports/ReportProfitView.h"
#include "reports/ReportScreens.h"
#include "reports/StockAdjust.h"
#include "reports/StockAdjustAdd.h"
#include "reports/StockAdjustInitial.h"
#include "reports/StockList.h"
#include "reports/StockListView.h"
#include "reports/StockReports.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleView.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QThread>

namespace {

const QString kBlank = QStringLiteral("    -  -  ");

// One stock row as a document writes it.
struct Row {
    const char* key;
    const char* date;
    const char* product;
    StockKind kind;
    double qty;
    const char* warehouse;   // hq2_pk; "" none
};

// Warehouses W1 and W2 share the name "본점"; W3 is "물류센터". P1 to P3 are in
// the master, P9 was deleted since. S1/S2 are sales of C1, B1 a purchase of C1,
// B2 a purchase of C2; K1 is an adjustment batch whose key equals sale S1's.
const Row kRows[] = {
    {"I0000000000000001", "2025-01-02", "P1", StockKind::Initial, 10, "W1"},
    {"I0000000000000001", "2025-01-02", "P2", StockKind::Initial, 4, "W2"},
    {"B1", "2025-02-03", "P1", StockKind::Purchase, 5, "W1"},
    {"B1", "2025-02-03", "P3", StockKind::Purchase, 7, ""},
    {"S1", "2025-02-10", "P1", StockKind::Sale, 3, "W1"},
    {"S1", "2025-02-10", "P2", StockKind::Sale, 1.5, "W2"},
    {"S1", "2025-02-20", "P1", StockKind::Adjustment, -2, "W1"},
    {"S2", "2025-02-20", "P1", StockKind::Sale, -1, "W1"},      // a sales return
    {"B2", "2025-03-01", "P2", StockKind::Purchase, 6, "W3"},
    {"B2", "2025-03-01", "P9", StockKind::Purchase, 2, "W3"},
    {"S3", "2025-03-05", "P3", StockKind::Sale, 9, "W3"},
};

double signedQty(const Row& r)
{
    return r.kind == StockKind::Sale ? -r.qty : r.qty;
}

bool inPeriod(const QString& date, QString d1, QString d2)
{
    if (d1 == d2)
        return date == d1;
    if (d1 > d2)
        std::swap(d1, d2);
    return date >= d1 && date <= d2;
}

class StockReportsTest : public PickerTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerPurchaseScreens();
        registerReportScreens();
        ASSERT_TRUE(copyTemplates({"ListStock.fr3", "ListViewStock.fr3", "Inventory.fr3", "ListTStockAdjust.fr3",
                                   "ListCStockAdjust.fr3", "ListProfit.fr3", "ListProfitView.fr3"}));
        exec("delete from hq2");
        for (auto [pk, name, ord] : {std::tuple{"W1", "본점", "01"}, {"W2", "본점", "02"}, {"W3", "물류센터", "03"}})
            exec("insert into hq2 (hq2_pk, hq2_name, hq2_ord) values (:k, :n, :o)",
                 {{"k", pk}, {"n", QString::fromUtf8(name)}, {"o", ord}});
        for (auto [pk, code, name, safety] : {std::tuple{"P1", "A-1", "연필", "5"}, {"P2", "A-2", "지우개", "0"},
                                              {"P3", "A-3", "공책", "0"}, {"P4", "A-4", "자", "3"}})
            exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pd_stock)"
                 " values (:k, :c, :n, '규격', '개', '1,500', '700', :s)",
                 {{"k", pk}, {"c", code}, {"n", QString::fromUtf8(name)}, {"s", safety}});
        for (auto [pk, cat, name] : {std::tuple{"C1", "C", "가나문구"}, {"C2", "C", "마바상사"}})
            exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_enable)"
                 " values (:k, :c, '3', :n, :e, 'T')",
                 {{"k", pk}, {"c", cat}, {"n", QString::fromUtf8(name)}, {"e", QStringLiteral("123-45-6789") + QString(QLatin1String(pk)).mid(1)}});
        for (auto [table, key, cust] : {std::tuple{"TransSale1", "S1", "C1"}, {"TransSale1", "S2", "C1"},
                                        {"TransSale1", "S3", "C2"}, {"TransPurc1", "B1", "C1"}, {"TransPurc1", "B2", "C2"}})
            exec(QStringLiteral("insert into %1 (ts_pk, ts_date, cust_pk, cust_name, cust_ein) values (:k, '2025-01-01', :c, :n, :e)")
                     .arg(QLatin1String(table)),
                 {{"k", key}, {"c", cust}, {"n", QString::fromUtf8(QLatin1String(cust) == "C1" ? "가나문구" : "마바상사")},
                  {"e", QStringLiteral("123-45-6789") + QString(QLatin1String(cust)).mid(1)}});
        for (const Row& r : kRows)
            write(r);
    }
    void TearDown() override
    {
        setModalHandler({});
        Report::setPrintHandler({});
        const QList<QWidget*> open{frmStockList, frmStockListView, frmInventory, frmStockAdjustInitial, frmStockAdjust,
                                   frmStockAdjustAdd, frmReportProfit, frmReportProfitView, frmTransSaleView,
                                   frmTransPurcView};
        for (QWidget* w : open)
            if (w)
                static_cast<ChildForm*>(w)->closeDiscarding();
        flushDeletes();
        SignedInTest::TearDown();
    }

    void write(const Row& r, Money mg = {}, Money rate = {}, Money price = won(1000))
    {
        StockRow row;
        row.key = QLatin1String(r.key);
        row.date = QLatin1String(r.date);
        row.pdPk = QLatin1String(r.product);
        row.code = QStringLiteral("A-") + row.pdPk.mid(1);
        row.name = QStringLiteral("상품 ") + row.pdPk;
        row.qty = Money::parse(QString::number(r.qty));
        row.price = price;
        row.hq2Pk = QLatin1String(r.warehouse);
        row.hq2Name = row.hq2Pk.isEmpty() ? QString() : QStringLiteral("창고 ") + row.hq2Pk;
        row.mgAmt = mg;
        row.mgRate = rate;
        Transaction tx(dm->main());
        StockBook::insertRows(tx, r.kind, {row});
        tx.commit();
    }

    // 1,200 more products with stock in W1, Q0000 to Q1199 (codes Z-0000 ...):
    // more than 상품목록 puts in at once.
    void addManyProducts()
    {
        exec("execute block as declare i int = 0; begin while (i < 1200) do begin"
             " insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pd_stock)"
             "  values ('Q' || lpad(:i, 4, '0'), 'Z-' || lpad(:i, 4, '0'), '상품 ' || :i, '1,000', '500', 0);"
             " insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_code, pd_name, pd_qty, pd_price, sb_origin, hq2_pk)"
             "  values ('B' || lpad(:i, 16, '0'), '2025-01-05', '1', 'Q' || lpad(:i, 4, '0'), 'Z', 'Z', 3, 500, 'TRP', 'W1');"
             " i = i + 1; end end");
    }

    // 상품 재고조정 입력 opened from its list and made the active window.
    static TfrmStockAdjustAdd* openedAdjustment()
    {
        auto* list = Harness::openScreen<TfrmStockAdjust>("frmStockAdjust");
        if (!list)
            return nullptr;
        QTest::mouseClick(list->sbAdd, Qt::LeftButton);
        TfrmStockAdjustAdd* f = frmStockAdjustAdd;
        if (f)
            QApplication::setActiveWindow(f->window());
        return f;
    }

    // The same, 상품목록 clicked and read.
    static TfrmStockAdjustAdd* listedAdjustment()
    {
        TfrmStockAdjustAdd* f = openedAdjustment();
        if (!f)
            return nullptr;
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        waitForListing(f);
        return f;
    }
    // Until the listing is read: the rows past the first screenful are then
    // still to come into the grid, one pass of the event loop at a time.
    static void waitForListing(TfrmStockAdjustAdd* f)
    {
        QElapsedTimer waited;
        waited.start();
        while (f->listingToCome() && waited.elapsed() < 20000) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
    }

    // product key -> stock text, as the list shows it.
    static QMap<QString, QString> amounts(const QList<QVariantList>& rows)
    {
        QMap<QString, QString> out;
        for (const QVariantList& r : rows)
            out.insert(r[0].toString(), r[7].toString());
        return out;
    }
};

// Every period case over every warehouse (two of one name), for all products
// and one: the list's stock is the plain sum of the rows it selects, products
// of the master without rows "0" where the list shows every product.
TEST_F(StockReportsTest, TheStockListIsThePlainSumOfTheBook)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    struct Period {
        QString d1, d2;
    } periods[] = {{kBlank, today}, {kBlank, "2025-02-15"}, {"2025-02-01", "2025-02-28"}, {"2025-02-28", "2025-02-01"},
                   {"2025-02-10", "2025-02-10"}, {kBlank, "2024-12-31"}};
    const std::optional<QString> warehouses[] = {std::nullopt, QString("W1"), QString("W2"), QString("")};
    // Read from the running totals as the writes left them, and as a fold
    // merged them; then while the stock is owed but its warehouses' running
    // totals were found right.
    for (const int mode : {0, 1, 2})
    for (const Period& p : periods)
        for (const auto& wh : warehouses)
            for (const QString& product : {QString(), QString("P1")}) {
                QMap<QString, double> sum;
                QSet<QString> moved;
                for (const Row& r : kRows)
                    if (inPeriod(r.date, p.d1, p.d2) && (!wh || *wh == QLatin1String(r.warehouse))
                        && (product.isEmpty() || product == QLatin1String(r.product))) {
                        sum[r.product] += signedQty(r);
                        moved.insert(r.product);
                    }
                const bool every = product.isEmpty() && (!wh || p.d1 == p.d2);
                QMap<QString, QString> expected;
                for (const QString& pk : {QString("P1"), QString("P2"), QString("P3"), QString("P4")})
                    if ((every && (product.isEmpty() || pk == product)) || moved.contains(pk))
                        expected.insert(pk, Money::parse(QString::number(sum.value(pk), 'f', 4)).toString());
                const auto rows = StockReports::stockList(dm->main(), {p.d1, p.d2, wh, product});
                EXPECT_EQ(amounts(rows), expected) << p.d1.toStdString() << ".." << p.d2.toStdString() << " in "
                                                   << (wh ? wh->toStdString() : "all") << " " << product.toStdString()
                                                   << " mode " << mode;
                if (mode < 2 && &p == &periods[std::size(periods) - 1] && &wh == &warehouses[3] && !product.isEmpty()) {
                    if (mode == 0) {
                        exec("execute procedure fold_stock_totals(0)");
                    } else {
                        TotalsFolder::distrust(dm->main());
                        Transaction tx(dm->main());
                        KeptTotals::tablePassed(tx, StockBook::keptSums(), "StockTotalWh");
                        tx.commit();
                    }
                }
            }
}

// While the stock is owed, 재고조회 up to a day takes each warehouse's figure
// from its kept running total once the comparison found that warehouse right
// (or the whole table), and from the rows before: kept totals set off by 100
// in W1 (P1) and in W2 (P2) show only after their marks.
TEST_F(StockReportsTest, WhileOwedTheStockListTakesEachWarehousesKeptTotalsOnceFoundRight)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    TotalsFolder::distrust(dm->main());
    exec("update StockTotalWh set sbw_qty = sbw_qty + 1000000 where pd_pk = 'P1' and hq2_pk = 'W1' rows 1");
    exec("update StockTotalWh set sbw_qty = sbw_qty + 1000000 where pd_pk = 'P2' and hq2_pk = 'W2' rows 1");
    enum State { Owed, W1Right, TableRight };
    struct Case {
        QString d1, d2;
        std::optional<QString> warehouse;
        const char* product;
        const char* rows;   // from the rows
        State kept;         // from the kept totals once here
    } cases[] = {{kBlank, today, std::nullopt, "P1", "11", W1Right},
                 {kBlank, "2025-02-15", std::nullopt, "P1", "12", W1Right},
                 {kBlank, today, std::nullopt, "P2", "8.5", TableRight},
                 {kBlank, "2025-02-15", std::nullopt, "P2", "2.5", TableRight},
                 {kBlank, today, std::nullopt, "P3", "-2", State(3)},
                 {kBlank, today, QString("W1"), "P1", "11", W1Right},
                 {kBlank, "2025-02-15", QString("W1"), "P1", "12", W1Right},
                 {kBlank, today, QString("W2"), "P2", "2.5", TableRight},
                 {"2025-02-01", "2025-02-28", std::nullopt, "P1", "1", State(3)},
                 {kBlank, today, QString("W2"), "P1", "", State(3)}};
    for (const State state : {Owed, W1Right, TableRight}) {
        if (state != Owed) {
            Transaction tx(dm->main());
            if (state == W1Right)
                KeptTotals::valuePassed(tx, StockBook::keptSums(), "StockTotalWh", "W1");
            else
                KeptTotals::tablePassed(tx, StockBook::keptSums(), "StockTotalWh");
            tx.commit();
        }
        for (const Case& c : cases) {
            const QString shown = amounts(StockReports::stockList(dm->main(), {c.d1, c.d2, c.warehouse, QString()}))
                                      .value(QString::fromLatin1(c.product));
            const QString expected = state >= c.kept ? (Money::parse(QString::fromLatin1(c.rows)) + Money::parse(QStringLiteral("100"))).toString()
                                                     : QString::fromLatin1(c.rows);
            EXPECT_EQ(shown, expected) << c.product << " " << c.d1.toStdString() << ".." << c.d2.toStdString() << " in "
                                       << c.warehouse.value_or("all").toStdString() << " state " << state;
        }
    }
}

// The list through its screen: opened with "전체", a blank start and today; two
// warehouses of one name are two choices; a stock below the safety stock is
// highlighted (3 < 5, not 0 = 0); a double click shows the movements of the
// warehouse shown; the spreadsheet leaves the safety stock out.
TEST_F(StockReportsTest, TheStockListScreenChoosesByKeyAndHighlightsBelowSafety)
{
    auto* f = Harness::openScreen<TfrmStockList>("frmStockList");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "재고조회");
    EXPECT_EQ(f->coWareHouse->currentText(), "전체");
    EXPECT_TRUE(f->dpDate1->isBlank());
    EXPECT_EQ(f->dpDate2->maskedText(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(f->model(0)->rowCount(), 0);
    EXPECT_EQ(f->coWareHouse->count(), 4);

    {
        // Every product's stock is read beside the windows: the grid says so meanwhile.
        ReadBeside::Hold hold;
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        EXPECT_EQ(f->model(0)->rowCount(), 0);
        EXPECT_TRUE(f->totalsDue(0));
        EXPECT_EQ(f->laList->text(), "자료를 읽는 중입니다.");
    }
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    EXPECT_EQ(f->laList->text(), "4 건");
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"연필", "지우개", "공책", "자"}));
    {
        // An export before they come reads them at once.
        ReadBeside::Hold hold;
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        EXPECT_EQ(f->exportRows(0).size(), 5);
        EXPECT_FALSE(f->totalsDue(0));
        EXPECT_EQ(f->laList->text(), "4 건");
    }
    EXPECT_EQ(Harness::listColumn(f, 0, "재고량"), QStringList({"11", "8.5", "-2", "0"}));
    struct Case {
        int row;
        bool lit;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const Case& c : cases)
        EXPECT_EQ(TfrmStockList::highlighted(*f->model(0), c.row), c.lit) << c.row;
    for (auto [stock, safety, lit] : {std::tuple{"3", "5", true}, {"5", "5", false}, {"-1", "0", true}, {"1,200", "999", false}})
        EXPECT_EQ(StockReports::belowSafety(stock, safety), lit) << stock;

    // The second "본점" is W2, whatever the first holds.
    f->coWareHouse->setCurrentIndex(2);
    emit f->coWareHouse->activated(2);
    EXPECT_EQ(f->edHQ2PK->text(), "W2");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    EXPECT_EQ(Harness::listColumn(f, 0, "재고량"), QStringList({"2.5"}));

    f->coWareHouse->setCurrentIndex(1);
    emit f->coWareHouse->activated(1);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    f->stList->setCurrentRow(0);
    f->stListDblClick();
    ASSERT_TRUE(frmStockListView);
    EXPECT_EQ(frmStockListView->edStock->text(), "11");
    EXPECT_EQ(Harness::listColumn(frmStockListView, 0, "구분"), QStringList({"초기이월", "입고", "출고", "재고조정", "출고"}));
    EXPECT_EQ(Harness::listColumn(frmStockListView, 0, "수량"), QStringList({"10", "5", "3", "-2", "-1"}));
    frmStockListView->stList->setCurrentRow(3);
    messages.clear();
    frmStockListView->stListDblClick();
    EXPECT_EQ(messages.last(), "[상품 재고조정] 자료입니다.");
    frmStockListView->stList->setCurrentRow(2);
    frmStockListView->stListDblClick();
    ASSERT_TRUE(frmTransSaleView);
    EXPECT_EQ(frmTransSaleView->findChild<QLineEdit*>("edPK")->text(), "S1");

    messages.answer(Msg::ResultNo);
    SheetReader::Sheet sheet;
    ASSERT_TRUE(SheetReader::read(f->SaveXls(), sheet));
    EXPECT_EQ(sheet.text(0, 0), company.cname);
    EXPECT_EQ(sheet.text(0, 1), "본점");
    EXPECT_EQ(sheet.text(2, 6), "재고량");
    EXPECT_EQ(sheet.text(2, 7), "");
}

// The product ledger: kinds by origin, the opening stock before the period as
// its first row, and a closing stock equal to the stock list at the end date;
// the customer ledger lists its statements' rows only.
TEST_F(StockReportsTest, TheLedgerOpensWithTheStockBeforeAndClosesOnTheStockList)
{
    struct Case {
        QString d1, d2;
        const char* totals;
        QStringList kinds;
    } cases[] = {
        {"2025-01-01", "2025-02-28", "기초재고: 0 / 초기이월: 10 / 입고: 5 / 출고: 2 / 재고조정: -2 / 재고: 11",
         {"기초재고", "초기이월", "입고", "출고", "재고조정", "출고"}},
        {"2025-02-05", "2025-02-28", "기초재고: 15 / 초기이월: 0 / 입고: 0 / 출고: 2 / 재고조정: -2 / 재고: 11",
         {"기초재고", "출고", "재고조정", "출고"}},
        {"2025-02-10", "2025-02-10", "기초재고: 15 / 초기이월: 0 / 입고: 0 / 출고: 3 / 재고조정: 0 / 재고: 12",
         {"기초재고", "출고"}},
        {kBlank, "2025-02-28", "기초재고: 0 / 초기이월: 10 / 입고: 5 / 출고: 2 / 재고조정: -2 / 재고: 11",
         {"초기이월", "입고", "출고", "재고조정", "출고"}},
    };
    for (const Case& c : cases) {
        const StockReports::Ledger l = StockReports::productLedger(dm->main(), "P1", c.d1, c.d2);
        EXPECT_EQ(StockReports::productTotalsLine(l.sums), QString::fromUtf8(c.totals)) << c.d1.toStdString();
        QStringList kinds;
        for (const QVariantList& r : l.rows)
            kinds << r[9].toString();
        EXPECT_EQ(kinds, c.kinds) << c.d1.toStdString();
        const auto list = amounts(StockReports::stockList(dm->main(), {kBlank, c.d2, std::nullopt, "P1"}));
        EXPECT_EQ(l.sums.closing().toString(), list.value("P1")) << c.d1.toStdString();
    }

    auto* f = Harness::openScreen<TfrmInventory>("frmInventory");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->apProd->stProd->dataRowCount(), 4);
    f->dpProd1->setMaskedText("2025-02-05");
    f->dpProd2->setMaskedText("2025-02-28");
    f->chooseProduct(f->apProd->stProd, 0);
    EXPECT_EQ(f->totalsLabel(0)->text(), "기초재고: 15 / 초기이월: 0 / 입고: 0 / 출고: 2 / 재고조정: -2 / 재고: 11");
    EXPECT_EQ(Harness::listColumn(f, 0, "회사명"), QStringList({"기초재고", "가나문구", "", "가나문구"}));
    // A statement's row opens its statement; the opening line opens nothing.
    emit f->stListProd->opened(1);
    QApplication::processEvents();
    ASSERT_TRUE(frmTransSaleView);
    EXPECT_EQ(frmTransSaleView->findChild<QLineEdit*>("edPK")->text(), "S1");
    messages.clear();
    emit f->stListProd->opened(0);
    EXPECT_EQ(messages.last(), "먼저 조회할 자료를 선택하십시오.");
    messages.answer(Msg::ResultNo);
    const QString pdf = f->SavePdf();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("재고수불장-품목별_"));
    EXPECT_TRUE(pdfText(pdf).contains("재고: 11"));
    // A start after the end is refused.
    f->dpProd1->setMaskedText("2025-03-01");
    messages.clear();
    QTest::mouseClick(f->sbProd, Qt::LeftButton);
    EXPECT_EQ(messages.last(), " 조회기간을 확인해주십시오.");

    const StockReports::Ledger c1 = StockReports::customerLedger(dm->main(), "C1", "2025-01-01", "2025-12-31");
    EXPECT_EQ(StockReports::customerTotalsLine(c1.sums), "초기이월: 0   입고: 12   출고: 3.5   재고조정: 0");
    EXPECT_EQ(c1.rows.size(), 5);   // B1 ×2, S1 ×2, S2; not the adjustment keyed like S1
}

// On a small book without shared keys the customer ledger's two joins give the
// rows of the OR statement they replace, row for row, in every period case.
TEST_F(StockReportsTest, TheCustomerLedgerEqualsTheOrStatement)
{
    exec("delete from StockBook where sb_origin = 'SAD'");
    const auto rowsOf = [](Query& q) {
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text("sb_date") + "|" + q.text("sb_pk") + "|" + q.text("pd_pk") + "|" + q.text("sb_origin") + "|"
                       + StockReports::quantityText(q.value("pd_qty"));
        std::sort(out.begin(), out.end());
        return out;
    };
    struct Period {
        QString d1, d2;
    } periods[] = {{"2025-01-01", "2025-12-31"}, {"2025-02-10", "2025-02-10"}, {"2025-02-11", "2025-03-31"}, {kBlank, "2025-02-15"}};
    for (const char* cust : {"C1", "C2", "C9"})
        for (const Period& p : periods) {
            Query part(dm->main());
            part.add(" select a.*, t.cust_pk, p.cust_pk from ( select * from StockBook");
            if (p.d1 == p.d2) {
                part.add(" where sb_date = :sb_date").param("sb_date", p.d1);
            } else {
                part.add(" where sb_date >= :sb_date1 and sb_date <= :sb_date2");
                part.param("sb_date1", p.d1).param("sb_date2", p.d2);
            }
            part.add(" ) a left join TransSale1 t on a.sb_pk = t.ts_pk left join TransPurc1 p on a.sb_pk = p.ts_pk");
            part.add(" where (t.cust_pk = :cust_pk) or (p.cust_pk = :cust_pk) order by sb_date, sb_pk");
            part.param("cust_pk", QLatin1String(cust));
            Query ours(dm->main());
            StockReports::customerLedgerRows(ours, QLatin1String(cust), p.d1, p.d2);
            const QStringList expected = rowsOf(part);
            EXPECT_EQ(rowsOf(ours), expected) << cust << " " << p.d1.toStdString();
        }
}

// Initial stock: refused before its listing; 1,200 products saved under one
// 17-character key; a second save keeps the carry-forward date; "[미지정]" and
// a warehouse replace only their own rows.
TEST_F(StockReportsTest, InitialStockOfManyProductsKeepsItsDate)
{
    auto* f = Harness::openScreen<TfrmStockAdjustInitial>("frmStockAdjustInitial");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->coWareHouse->currentText(), "[전체]");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "저장할 상품 목록이 없습니다.\r\r[상품조회]로 상품을 불러온 후 저장하십시오.");
    EXPECT_EQ(scalar("select count(*) as n from StockBook where sb_origin = 'SAI'"), "2");

    // The second "본점" (W2): its own row only.
    f->coWareHouse->setCurrentIndex(3);
    emit f->coWareHouse->activated(3);
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustInitial::ColQty, 2), "4");
    f->stList->setCell(TfrmStockAdjustInitial::ColQty, 2, "6");
    f->stList->setCell(TfrmStockAdjustInitial::ColQty, 3, "-3");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "저장이 완료되었습니다.");
    EXPECT_EQ(scalar("select count(*) as n from StockBook where sb_origin = 'SAI' and hq2_pk = 'W1'"), "1");
    EXPECT_EQ(scalar("select list(pd_pk || ':' || cast(pd_qty as integer) || ':' || sb_date, ',') as n from"
                     " (select * from StockBook where sb_origin = 'SAI' and hq2_pk = 'W2' order by pd_pk)"),
              "P2:6:2025-01-02,P3:-3:2025-01-02");

    exec("execute block as declare i integer = 0; begin while (i < 1200) do begin"
         " insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out) values ('N' || lpad(:i, 16, '0'), 'N' || lpad(:i, 5, '0'),"
         " '품목', '1,000'); i = i + 1; end end");
    QList<StockReports::InitialLine> lines;
    for (int i = 0; i < 1200; ++i)
        lines.push_back({QStringLiteral("N%1").arg(i, 16, 10, QLatin1Char('0')), "", "c", "품목", "", "", "1,000", "", "",
                         QString::number(i % 7)});
    const StockReports::InitialChoice none{StockReports::InitialChoice::Unassigned, {}, {}};
    const auto first = StockReports::saveInitial(dm->main(), none, lines, "2025-01-05");
    EXPECT_EQ(first.badRow, -1);
    EXPECT_EQ(first.written, 1200 - 1200 / 7 - 1);
    EXPECT_EQ(scalar("select count(distinct sb_pk) || ':' || max(char_length(sb_pk)) || ':' || min(sb_date) as n"
                     " from StockBook where sb_origin = 'SAI' and hq2_pk = ''"),
              "1:17:2025-01-05");
    const auto second = StockReports::saveInitial(dm->main(), none, lines, "2025-11-02");
    EXPECT_EQ(second.date, "2025-01-05");
    EXPECT_EQ(scalar("select count(*) || ':' || max(sb_date) as n from StockBook where sb_origin = 'SAI' and hq2_pk = ''"),
              QString::number(first.written) + ":2025-01-05");
    EXPECT_EQ(scalar("select count(*) as n from StockBook where sb_origin = 'SAI' and hq2_pk <> ''"), "3");
    lines[1].qty = "abc";
    EXPECT_EQ(StockReports::saveInitial(dm->main(), none, lines, "2025-11-02").badRow, 1);
}

// Two warehouses of one name with initial stock of different dates: a save
// under "[전체]" that changes nothing stores nothing different, and a change to
// one warehouse leaves the other as stored, each with its own carry-forward date.
TEST_F(StockReportsTest, SavingEveryWarehouseKeepsEachWarehousesOwnDate)
{
    exec("delete from StockBook where sb_origin = 'SAI'");
    auto* f = Harness::openScreen<TfrmStockAdjustInitial>("frmStockAdjustInitial");
    ASSERT_TRUE(f);
    const auto pick = [f](int index) {
        f->coWareHouse->setCurrentIndex(index);
        emit f->coWareHouse->activated(index);
    };
    const auto rowOf = [f](const char* product, const char* warehouse = nullptr) {
        for (int r = 1; r < f->stList->rowCountWithHeader(); ++r)
            if (f->stList->cell(TfrmStockAdjustInitial::ColPk, r) == QLatin1String(product)
                && (!warehouse || f->stList->cell(TfrmStockAdjustInitial::ColWareHousePk, r) == QLatin1String(warehouse)))
                return r;
        return -1;
    };
    // W1 and W2, both "본점": P1 7 in W1, P2 4 and P3 -1 in W2.
    struct Typed {
        int choice;
        const char* product;
        const char* qty;
    };
    for (const Typed t : {Typed{2, "P1", "7"}, Typed{3, "P2", "4"}, Typed{3, "P3", "-1"}}) {
        if (f->coWareHouse->currentIndex() != t.choice)
            pick(t.choice);
        f->stList->setCell(TfrmStockAdjustInitial::ColQty, rowOf(t.product), QLatin1String(t.qty));
        if (t.choice == 2 || QLatin1String(t.product) == QLatin1String("P3")) {
            QTest::mouseClick(f->sbIns, Qt::LeftButton);
            ASSERT_EQ(messages.last(), "저장이 완료되었습니다.");
        }
    }
    exec("update StockBook set sb_date = '2025-01-02' where sb_origin = 'SAI' and hq2_pk = 'W1'");
    exec("update StockBook set sb_date = '2025-02-28' where sb_origin = 'SAI' and hq2_pk = 'W2'");

    const auto stored = [this] {
        return scalar("select list(r, '/') as n from (select sb_pk || '|' || sb_date || '|' || sb_io || '|' || sb_memo || '|'"
                      " || pd_pk || '|' || coalesce(pdo_org_pk, '') || '|' || pd_code || '|' || pd_name || '|' || pd_size"
                      " || '|' || pd_unit || '|' || cast(pd_qty as numeric(18,4)) || '|' || pd_price || '|' || sb_origin"
                      " || '|' || hq2_pk || '|' || hq2_name as r from StockBook order by 1)");
    };
    const auto stockOn = [this](const char* day, std::optional<QString> warehouse) {
        return amounts(StockReports::stockList(dm->main(), {kBlank, QLatin1String(day), warehouse, QString()}));
    };
    const char* const days[] = {"2025-01-01", "2025-01-15", "2025-02-27", "2025-02-28", "2025-03-31"};
    const std::optional<QString> warehouses[] = {std::nullopt, QString("W1"), QString("W2")};
    const auto stockLists = [&] {
        QStringList out;
        for (const char* day : days)
            for (const auto& w : warehouses) {
                const auto m = stockOn(day, w);
                for (auto it = m.cbegin(); it != m.cend(); ++it)
                    out << QStringLiteral("%1 %2 %3=%4").arg(QLatin1String(day), w.value_or("*"), it.key(), it.value());
            }
        return out;
    };
    const QString rowsBefore = stored();
    const QStringList listsBefore = stockLists();
    // W2's stock counts from its own date on: nothing in January, its 4 on its date
    // (less the 1.5 the book sold from W2 on 02-10: stock is every row up to the day).
    EXPECT_EQ(stockOn("2025-01-15", std::nullopt).value("P2"), "0");
    EXPECT_EQ(stockOn("2025-02-28", std::nullopt).value("P2"), "2.5");

    pick(0);
    ASSERT_EQ(f->coWareHouse->currentText(), "[전체]");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "저장이 완료되었습니다.");
    EXPECT_EQ(stored(), rowsBefore);
    EXPECT_EQ(stockLists(), listsBefore);

    // The master changed since (a product renamed, its price raised): the same
    // set listed again and saved unchanged still stores nothing new.
    exec("update prod1 set pd_name = '새 이름', pd_prc_out = '9,999' where pd_pk = 'P2'");
    pick(0);
    ASSERT_EQ(f->stList->cell(TfrmStockAdjustInitial::ColName, rowOf("P2", "W2")), "새 이름");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "저장이 완료되었습니다.");
    EXPECT_EQ(stored(), rowsBefore);

    // A change in W1 alone: W1 keeps its date, W2's rows are left as they were.
    const QString w2Before = scalar("select list(sb_pk || sb_date || pd_pk, ',') as n from StockBook"
                                    " where sb_origin = 'SAI' and hq2_pk = 'W2'");
    f->stList->setCell(TfrmStockAdjustInitial::ColQty, rowOf("P1", "W1"), "9");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "저장이 완료되었습니다.");
    EXPECT_EQ(scalar("select list(sb_date || ':' || cast(pd_qty as integer), ',') as n from StockBook"
                     " where sb_origin = 'SAI' and hq2_pk = 'W1'"),
              "2025-01-02:9");
    EXPECT_EQ(scalar("select list(sb_pk || sb_date || pd_pk, ',') as n from StockBook where sb_origin = 'SAI' and hq2_pk = 'W2'"),
              w2Before);
}

// An adjustment batch saved on a checked date; a delete asks, removes that
// product's row of that batch only, and never a sale or purchase row with the
// same key; an initial-stock or statement row is refused.
TEST_F(StockReportsTest, AnAdjustmentDeleteTouchesOnlyItsOwnRow)
{
    auto* f = Harness::openScreen<TfrmStockAdjust>("frmStockAdjust");
    ASSERT_TRUE(f);
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    ASSERT_TRUE(frmStockAdjustAdd);
    TfrmStockAdjustAdd* add = frmStockAdjustAdd;
    add->coWareHouse->setCurrentIndex(0);
    emit add->coWareHouse->activated(0);
    QTest::mouseClick(add->sbDate, Qt::LeftButton);
    waitForListing(add);
    EXPECT_EQ(add->stList->cell(TfrmStockAdjustAdd::ColStock, 1), "11");   // P1 in W1
    add->stList->setCell(TfrmStockAdjustAdd::ColQty, 1, "-4");
    add->stList->setCell(TfrmStockAdjustAdd::ColMemo, 1, "실사");
    // The remark's cell takes no more than the book keeps.
    add->stList->edit(add->stList->model()->index(0, TfrmStockAdjustAdd::ColMemo));
    auto* remark = add->stList->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(remark);
    EXPECT_EQ(remark->maxLength(), 200);
    QTest::keyClick(remark, Qt::Key_Escape);
    EXPECT_EQ(add->stList->cell(TfrmStockAdjustAdd::ColMemo, 1), "실사");
    add->dpDate->setMaskedText("2025-02-");
    messages.clear();
    QTest::mouseClick(add->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "작성일자를 정확히 입력하십시오.");
    add->dpDate->setMaskedText("2025-02-25");
    QTest::mouseClick(add->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(frmStockAdjustAdd);
    EXPECT_EQ(scalar("select sb_io || ':' || cast(pd_qty as integer) || ':' || sb_memo || ':' || hq2_pk as n from StockBook"
                     " where sb_origin = 'SAD' and sb_date = '2025-02-25'"),
              "1:-4:실사:W1");

    f->dpDate1->setMaskedText("2025-02-01");
    f->dpDate2->setMaskedText("2025-02-28");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "조정수량"), QStringList({"-2", "-4"}));
    // The batch keyed like sale S1: its adjustment goes, the sale's rows stay.
    f->stListDate->setCurrentRow(0);
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbDel, Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) as n from StockBook where sb_pk = 'S1'"), "3");
    QTest::mouseClick(f->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "상품재고조정 자료를 삭제했습니다.");
    EXPECT_EQ(scalar("select list(sb_origin || pd_pk, ',') as n from (select * from StockBook where sb_pk = 'S1' order by pd_pk)"),
              "TRSP1,TRSP2");
    EXPECT_EQ(Harness::listColumn(f, 0, "조정수량"), QStringList({"-4"}));

    // Page 2: every row of the product; statement and initial-stock rows are refused.
    f->setCurrentPage(1);
    f->dpProd1->setMaskedText("2025-01-01");
    f->dpProd2->setMaskedText("2025-02-28");
    f->chooseProduct(f->apProd->stProd, 0);
    EXPECT_EQ(f->model(1)->rowCount(), 5);
    struct Refusal {
        int row;
        const char* message;
    } refusals[] = {{0, "상품재고 초기이월 자료는 이 화면에서 삭제할 수 없습니다.\r\r[재고관리]-[상품재고 초기이월]화면을 이용해주십시오."},
                    {1, "거래명세서의 재고자료는 해당 거래명세서에서 수정해 주십시오."}};
    for (const Refusal& r : refusals) {
        f->stListProd->setCurrentRow(r.row);
        QTest::mouseClick(f->sbDel, Qt::LeftButton);
        EXPECT_EQ(messages.last(), QString::fromUtf8(r.message));
    }
    EXPECT_EQ(scalar("select count(*) as n from StockBook where pd_pk = 'P1'"), "5");
    EXPECT_EQ(StockReports::deleteAdjustment(dm->main(), "B1", "P1", "TRP"), StockReports::DeleteOutcome::StatementRefused);

    // An empty history prints nothing.
    f->setCurrentPage(0);
    f->dpDate1->setMaskedText("2024-01-01");
    f->dpDate2->setMaskedText("2024-01-31");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    int printed = 0;
    Report::setPrintHandler([&](const Report&, const QString&, int) { return ++printed > 0; });
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(printed, 0);
}

// A heading click sorts: the stock list's 번호 as numbers (12 before 9 before
// 10 … descending would read 9, 8, …, 12, 11, 10, 1 as text), and the product
// lists beside the adjustment history.
TEST_F(StockReportsTest, HeadingsSortNumbersAsNumbers)
{
    for (int i = 5; i <= 12; ++i)
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in) values (:k, :c, :n, '개', :p, '0')",
             {{"k", QString("P%1").arg(i)}, {"c", QString("A-%1").arg(i, 2, 10, QChar('0'))}, {"n", QString("품목 %1").arg(i)},
              {"p", QString::number(i * 1000)}});
    const auto clickHeading = [](QTableView* g, int col) {
        QHeaderView* h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    };
    auto* list = Harness::openScreen<TfrmStockList>("frmStockList");
    ASSERT_TRUE(list);
    QTest::mouseClick(list->sbDate, Qt::LeftButton);
    ASSERT_TRUE(Harness::waitForTotals(list, 0));
    ASSERT_EQ(list->model(0)->rowCount(), 12);
    clickHeading(list->stList, 1);
    clickHeading(list->stList, 1);
    const QStringList numbers = Harness::listColumn(list, 0, "번호");
    EXPECT_EQ(numbers.mid(0, 4), QStringList({"12", "11", "10", "9"}));
    EXPECT_EQ(numbers.last(), "1");

    auto* f = Harness::openScreen<TfrmStockAdjust>("frmStockAdjust");
    ASSERT_TRUE(f);
    ListGrid* products = f->apProd->stProd;
    clickHeading(products, 2);
    clickHeading(products, 2);
    QStringList names;
    for (int r = 0; r < products->dataRowCount(); ++r)
        names << products->listModel()->text(r, 2);
    QStringList descending = names;
    std::sort(descending.begin(), descending.end(), std::greater<QString>());
    EXPECT_EQ(names, descending);
    EXPECT_EQ(products->horizontalHeader()->sortIndicatorSection(), 2);
}

// An adjustment saved from the entry is listed and selected at once, 조회 never
// pressed; a second one becomes the selected row; one dated before the period
// widens the period instead of leaving the list without it.
TEST_F(StockReportsTest, ASavedAdjustmentIsListedAndSelected)
{
    auto* f = Harness::openScreen<TfrmStockAdjust>("frmStockAdjust");
    ASSERT_TRUE(f);
    const auto adjust = [&](const QString& product, const QString& qty, const QString& date) {
        QTest::mouseClick(f->sbAdd, Qt::LeftButton);
        TfrmStockAdjustAdd* add = frmStockAdjustAdd;
        if (!add)
            return QString();
        QApplication::setActiveWindow(add->window());
        add->coWareHouse->setCurrentIndex(0);
        emit add->coWareHouse->activated(0);
        QTest::mouseClick(add->sbDate, Qt::LeftButton);
        waitForListing(add);
        for (int r = 1; r <= add->stList->rowCount(); ++r)
            if (add->stList->cell(TfrmStockAdjustAdd::ColPk, r) == product)
                add->stList->setCell(TfrmStockAdjustAdd::ColQty, r, qty);
        add->dpDate->setMaskedText(date);
        QTest::mouseClick(add->sbIns, Qt::LeftButton);
        QApplication::processEvents();
        flushDeletes();
        QApplication::processEvents();
        return scalar("select max(sb_pk) as n from StockBook where sb_origin = 'SAD' and pd_pk = :p and sb_date = :d",
                      {{"p", product}, {"d", date}});
    };
    const auto selectedKey = [&] {
        const int row = f->currentRow(0);
        return row < 0 ? QString() : f->model(0)->text(row, 0);
    };
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");

    const QString first = adjust("P1", "-3", today);
    ASSERT_FALSE(first.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(Harness::listColumn(f, 0, "조정수량"), QStringList({"-3"}));
    EXPECT_EQ(selectedKey(), first);
    EXPECT_EQ(f->counterLabel(0)->text(), "1 건");

    const QString second = adjust("P1", "2", today);
    ASSERT_NE(second, first) << messages.texts.join('|').toStdString();
    EXPECT_EQ(f->model(0)->rowCount(), 2);
    EXPECT_EQ(selectedKey(), second);
    EXPECT_EQ(f->counterLabel(0)->text(), "2 건");

    // Dated before the period: the period starts on its day and the row is chosen.
    const QString earlier = QDate::currentDate().addMonths(-2).toString("yyyy-MM-05");
    const QString third = adjust("P1", "1", earlier);
    ASSERT_FALSE(third.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(f->dpDate1->maskedText(), earlier);
    EXPECT_EQ(f->dpDate2->maskedText(), today);
    EXPECT_EQ(selectedKey(), third);
    EXPECT_EQ(f->counterLabel(0)->text(), "3 건");
}

// 상품목록 on a book of many products: the count with its separators, a
// screenful at once and the rest from the event loop; a quantity typed into a
// row before the row came in stays, and the save takes it.
TEST_F(StockReportsTest, TheAdjustmentsProductListFillsBesideTheWindowAndCountsWithSeparators)
{
    addManyProducts();
    TfrmStockAdjustAdd* f = listedAdjustment();
    ASSERT_TRUE(f);
    // P1 to P3 and the 1,200 (P9 is no longer in the master).
    const int last = 1203;
    EXPECT_EQ(f->laList->text(), "1,203 건");
    EXPECT_EQ(f->stList->rowCountWithHeader(), last + 1);
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, 1), "A-1");
    ASSERT_GT(f->rowsToCome(), 0);
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, last), "");
    f->stList->setCell(TfrmStockAdjustAdd::ColQty, last, "5");
    while (f->rowsToCome() > 0)
        QApplication::processEvents();
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, last), "Z-1199");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColStock, last), "3");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, last), "5");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, last - 1), "0");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(scalar("select count(*) || '/' || cast(max(pd_qty) as integer) as n from StockBook where sb_origin = 'SAD' and pd_pk = 'Q1199'"),
              "1/5")
        << messages.texts.join('|').toStdString();
}

// The rows of 상품목록 that come in after the first screenful are no input:
// with nothing typed the window closes without a question; a quantity typed
// into a row before it came in still asks before it is thrown away, and stays.
TEST_F(StockReportsTest, TheAdjustmentsProductListAsksBeforeClosingOnlyWhenSomethingWasTyped)
{
    addManyProducts();
    const auto fillTheRest = [](TfrmStockAdjustAdd* f) {
        while (f->rowsToCome() > 0)
            QApplication::processEvents();
        QApplication::processEvents();
    };
    TfrmStockAdjustAdd* f = listedAdjustment();
    ASSERT_TRUE(f);
    ASSERT_GT(f->rowsToCome(), 0);
    fillTheRest(f);
    messages.clear();
    f->close();
    flushDeletes();
    EXPECT_FALSE(frmStockAdjustAdd);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();

    f = listedAdjustment();
    ASSERT_TRUE(f);
    ASSERT_GT(f->rowsToCome(), 0);
    // Into the last row, before it came in.
    ASSERT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, 1203), "");
    f->stList->setCurrentCell(1202, TfrmStockAdjustAdd::ColQty);
    f->stList->setFocus();
    Keys::typeEnter("5");
    QApplication::processEvents();   // the editor hands its text over from the event loop
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1203), "5");
    fillTheRest(f);
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, 1203), "Z-1199");
    messages.clear();
    messages.answer(Msg::ResultNo);
    f->close();
    flushDeletes();
    ASSERT_TRUE(frmStockAdjustAdd);
    EXPECT_EQ(messages.texts, QStringList{InputGuard::question()});
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1203), "5");
}

// From the keyboard alone: Enter on the date goes to the warehouse, Down picks
// one, Enter goes to 상품목록 and Enter there lists that warehouse's products.
TEST_F(StockReportsTest, EnterLeadsFromTheAdjustmentsDateThroughTheWarehouseToItsList)
{
    TfrmStockAdjustAdd* f = openedAdjustment();
    ASSERT_TRUE(f);
    f->dpDate->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f->dpDate);
    Keys::press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->coWareHouse);
    Keys::press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f->coWareHouse);
    ASSERT_EQ(f->coWareHouse->currentIndex(), 0);
    EXPECT_EQ(f->edHQ2PK->text(), f->coWareHouse->itemData(0).toString());
    Keys::press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->sbDate);
    Keys::press(Qt::Key_Return);
    waitForListing(f);
    EXPECT_NE(f->laList->text(), "");
    EXPECT_NE(f->stList->cell(TfrmStockAdjustAdd::ColCode, 1), "");
    EXPECT_EQ(QApplication::focusWidget(), f->stList);
}

// A quantity typed and Enter: the one key takes it and goes to the next row's
// quantity, as Enter on the cell does; "0" and the last row stay where they are.
TEST_F(StockReportsTest, EnterAfterATypedAdjustmentGoesToTheNextRow)
{
    TfrmStockAdjustAdd* f = listedAdjustment();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->stList->rowCountWithHeader(), 4);
    f->stList->setCurrentCell(0, TfrmStockAdjustAdd::ColQty);
    f->stList->setFocus();
    const auto typeEnter = [f](const QString& qty) {
        Keys::typeEnter(qty);
        QApplication::processEvents();   // the editor hands its text over from the event loop
        return f->stList->row();
    };
    EXPECT_EQ(typeEnter("5"), 2);
    EXPECT_EQ(typeEnter("0"), 2);
    EXPECT_EQ(typeEnter("-2"), 3);
    EXPECT_EQ(typeEnter("1"), 3);
    EXPECT_EQ(f->stList->currentColumn(), TfrmStockAdjustAdd::ColQty);
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1), "5");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 2), "-2");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 3), "1");
    // Enter on the cell itself, no editor open: one row up and Enter goes down again.
    f->stList->setCurrentCell(1, TfrmStockAdjustAdd::ColQty);
    Keys::press(Qt::Key_Return);
    EXPECT_EQ(f->stList->row(), 3);
}

// 상품목록 clicked again lists anew: quantities typed and not saved are not
// thrown away without a question; No keeps them, Yes lists again and leaves
// nothing to ask about on closing.
TEST_F(StockReportsTest, ListingTheAdjustmentsProductsAgainAsksBeforeItDropsTypedQuantities)
{
    TfrmStockAdjustAdd* f = listedAdjustment();
    ASSERT_TRUE(f);
    messages.clear();
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    waitForListing(f);
    EXPECT_TRUE(messages.texts.isEmpty()) << "nothing typed, nothing asked";
    QApplication::setActiveWindow(f->window());
    f->stList->setCurrentCell(0, TfrmStockAdjustAdd::ColQty);
    f->stList->setFocus();
    Keys::typeEnter("7");
    QApplication::processEvents();
    ASSERT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1), "7");
    const QString question = "상품목록을 다시 읽으면 입력한 조정수량이 지워집니다.\r\r상품목록을 다시 읽으시겠습니까?";
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    waitForListing(f);
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1), "7");
    messages.clear();
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    waitForListing(f);
    while (f->rowsToCome() > 0)
        QApplication::processEvents();
    EXPECT_EQ(messages.texts, QStringList{question});
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1), "0");
    messages.clear();
    f->close();
    flushDeletes();
    EXPECT_FALSE(frmStockAdjustAdd);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
}

// The profit: the rate of a total is its margin over its sales (10 % of
// 1,000,000 and 50 % of 10,000 give 10.4 %, not the rows' mean 30 %); a product
// deleted since keeps its rows; the detail's boxes are its own rows' sums.
TEST_F(StockReportsTest, TheProfitRateIsTheRateOfTheTotals)
{
    exec("delete from StockBook");
    write({"T1", "2025-04-01", "P1", StockKind::Sale, 100, ""}, won(100000), won(10), won(10000));
    write({"T2", "2025-04-02", "P1", StockKind::Sale, 10, ""}, won(5000), won(50), won(1000));
    write({"T3", "2025-04-03", "P9", StockKind::Sale, 1, ""}, won(300), won(30), won(1000));
    write({"T4", "2025-04-03", "P1", StockKind::Purchase, 50, ""});
    EXPECT_EQ(StockReports::rateText(won(105000), won(1010000)), "10.4");
    EXPECT_EQ(StockReports::rateText(won(5), won(0)), "0");

    auto* f = Harness::openScreen<TfrmReportProfit>("frmReportProfit");
    ASSERT_TRUE(f);
    bool shipDate = false;
    for (QLabel* l : f->findChildren<QLabel*>())
        shipDate = shipDate || l->text() == "조회기간(출고일 기준)";
    EXPECT_TRUE(shipDate);
    f->dpDate1->setMaskedText("2025-04-30");
    f->dpDate2->setMaskedText("2025-04-01");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"연필", "상품 P9"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "마진율"), QStringList({"10.4 %", "30 %"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "매출액"), QStringList({"1,010,000", "1,000"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "매출이익"), QStringList({"105,000", "300"}));

    f->stList->setCurrentRow(0);
    f->stListDblClick();
    ASSERT_TRUE(frmReportProfitView);
    TfrmReportProfitView* v = frmReportProfitView;
    EXPECT_EQ(v->edSumMg->text(), "105,000");
    v->dpDate1->setMaskedText("2025-04-02");
    v->dpDate2->setMaskedText("2025-04-02");
    QTest::mouseClick(v->sbDate, Qt::LeftButton);
    EXPECT_EQ(v->edSumQty->text(), "10");
    EXPECT_EQ(v->edSumSupply->text(), "10,000");
    EXPECT_EQ(v->edSumMg->text(), "5,000");
    messages.answer(Msg::ResultNo);
    SheetReader::Sheet sheet;
    ASSERT_TRUE(SheetReader::read(v->SaveXls(), sheet));
    EXPECT_EQ(sheet.text(5, 4), "판매량 합계");
    EXPECT_EQ(sheet.text(5, 9), "5,000");
    v->stList->setCurrentRow(0);
    v->stListDblClick();
    ASSERT_TRUE(frmTransSaleView);
}

// The adjustments' product list from the kept sums per warehouse and from the
// book's rows gives the same products and figures, whatever the warehouse:
// deltas not folded yet, a product whose rows were all removed (absent), rows
// of no direction or no quantity (stock 0), a deleted product (absent) and a
// product whose stock passes the money type (empty, marked).
TEST_F(StockReportsTest, TheAdjustmentsProductListReadsTheSameFromTheKeptSumsAndFromTheRows)
{
    const auto listed = [this](const std::optional<QString>& wh, bool fromRows) {
        QStringList out;
        for (const StockReports::AdjustEntry& e : StockReports::adjustEntries(dm->main(), wh, fromRows))
            out << e.pdPk + ":" + e.code + ":" + e.price + ":" + (e.over ? QStringLiteral("over") : e.stock);
        return out;
    };
    // The stock read after the products, each by its own rows, all grouped at
    // once, or the two split anywhere: the same figures in the same places.
    const auto stocks = [this](const std::optional<QString>& wh, int byProduct) {
        QStringList keys, out;
        for (const StockReports::AdjustEntry& e : StockReports::adjustEntries(dm->main(), wh, false))
            keys << e.pdPk;
        out.resize(keys.size());
        StockReports::readAdjustStocks(dm->main(), wh, keys, [&](int at, const QString& stock, bool over) {
            out[at] = keys[at] + ":" + (over ? QStringLiteral("over") : stock);
        }, {}, byProduct);
        return out;
    };
    const auto same = [&](const char* when) {
        for (const std::optional<QString>& wh : {std::optional<QString>(), std::optional<QString>("W1"),
                                                 std::optional<QString>("W2"), std::optional<QString>("W3")}) {
            EXPECT_EQ(listed(wh, false), listed(wh, true)) << when << " " << wh.value_or("every").toStdString();
            const QStringList byIndex = stocks(wh, 100);
            EXPECT_EQ(stocks(wh, 0), byIndex) << when << " " << wh.value_or("every").toStdString();
            EXPECT_EQ(stocks(wh, 1), byIndex) << when << " " << wh.value_or("every").toStdString();
        }
    };
    EXPECT_EQ(listed(std::nullopt, false),
              QStringList({"P1:A-1:1,500:11", "P2:A-2:1,500:8.5", "P3:A-3:1,500:-2"}));
    EXPECT_EQ(listed(QStringLiteral("W3"), false), QStringList({"P2:A-2:1,500:6", "P3:A-3:1,500:-9"}));
    same("as written");
    exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out) values ('P5', 'A-5', '풀', '800')");
    exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out) values ('P6', 'A-6', '가위', '900')");
    exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out) values ('P7', 'A-7', '칼', '700')");
    const char* insert = "insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_qty, sb_origin, hq2_pk)"
                         " values (:k, '2025-04-01', :io, :p, cast(:q as numeric(18,4)), 'SAD', :w)";
    exec(insert, {{"k", "X1"}, {"io", "1"}, {"p", "P5"}, {"q", "3"}, {"w", "W1"}});
    exec(insert, {{"k", "X2"}, {"io", "9"}, {"p", "P6"}, {"q", "4"}, {"w", "W2"}});
    exec(insert, {{"k", "X3"}, {"io", "1"}, {"p", "P6"}, {"q", QVariant()}, {"w", "W2"}});
    exec("delete from StockBook where pd_pk = 'P3'");
    same("deltas not folded");
    EXPECT_EQ(listed(QStringLiteral("W1"), false), QStringList({"P1:A-1:1,500:11", "P5:A-5:800:3"}));
    EXPECT_EQ(listed(QStringLiteral("W2"), false), QStringList({"P2:A-2:1,500:2.5", "P6:A-6:900:0"}));
    TotalsFolder::foldNoted();
    same("folded");
    // Two PCs' stock that fits alone and not together: that cell alone is empty.
    for (int i = 0; i < 2; ++i)
        exec("insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values ('P7', 'W1', 9000000000000000000, 1)");
    EXPECT_EQ(listed(QStringLiteral("W1"), false), QStringList({"P1:A-1:1,500:11", "P5:A-5:800:3", "P7:A-7:700:over"}));
}

// 상품목록 of 상품 재고조정 입력 reads on a thread of its own and the window
// goes on meanwhile: the kept sums while they are trusted, the book's rows
// summed while they owe a comparison; the figures shown when they come.
TEST_F(StockReportsTest, TheAdjustmentsProductListReadsBesideTheWindowFromTheKeptSumsOrWhileTheyAreOwedFromTheRows)
{
    // A kept sum that differs from the rows (as a torn page leaves one): what
    // is shown tells which was read.
    exec("insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values ('P1', 'W1', 1000000, 0)");
    auto* list = Harness::openScreen<TfrmStockAdjust>("frmStockAdjust");
    ASSERT_TRUE(list);
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    TfrmStockAdjustAdd* f = frmStockAdjustAdd;
    ASSERT_TRUE(f);
    f->coWareHouse->setCurrentIndex(0);
    emit f->coWareHouse->activated(0);
    const auto listed = [&] {
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        EXPECT_TRUE(f->listingToCome());
        EXPECT_EQ(f->laList->text(), "상품목록을 읽는 중입니다.");
        EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, 1), "");
        waitForListing(f);
        EXPECT_FALSE(f->listingToCome());
        EXPECT_EQ(f->laList->text(), "1 건");
        EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, 1), "A-1");
        EXPECT_EQ(f->stList->currentColumn(), TfrmStockAdjustAdd::ColQty);
        return f->stList->cell(TfrmStockAdjustAdd::ColStock, 1);
    };
    EXPECT_EQ(listed(), "111");

    TotalsFolder::distrust(dm->main());
    struct Trust {
        QSqlDatabase db;
        ~Trust() { TotalsFolder::trust(db); }
    } trustAgain{dm->main()};
    EXPECT_EQ(listed(), "11");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
}

// While the kept sums are owed, 상품목록 shows its products before any stock
// figure is read (the figures' read held back): every row in use, a quantity
// typed meanwhile; then each product's stock as its rows give it, in sight and
// past the first screenful, the typed quantity kept and nothing asked.
TEST_F(StockReportsTest, WhileTheSumsAreOwedTheAdjustmentsProductsComeFirstAndTheirStockAfter)
{
    addManyProducts();
    // A kept sum that differs from the rows: the figure shown is the rows'.
    exec("insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows) values ('P1', 'W1', 1000000, 0)");
    TotalsFolder::distrust(dm->main());
    struct Trust {
        QSqlDatabase db;
        ~Trust() { TotalsFolder::trust(db); }
    } trustAgain{dm->main()};
    auto* list = Harness::openScreen<TfrmStockAdjust>("frmStockAdjust");
    ASSERT_TRUE(list);
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    TfrmStockAdjustAdd* f = frmStockAdjustAdd;
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f->window());
    const int last = 1203;
    // No other read to take the one let through.
    QElapsedTimer settled;
    settled.start();
    while (ReadBeside::running() > 0 && settled.elapsed() < 20000)
        QApplication::processEvents();
    {
        ReadBeside::Hold hold;
        hold.letOneBegin();   // the products' read, not the stock's
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        QElapsedTimer waited;
        waited.start();
        while (f->laList->text() != "1,203 건, 재고량을 읽는 중입니다." && waited.elapsed() < 20000) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
        ASSERT_EQ(f->laList->text(), "1,203 건, 재고량을 읽는 중입니다.");
        EXPECT_TRUE(f->listingToCome());
        EXPECT_EQ(f->stList->rowCountWithHeader(), last + 1);
        EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, 1), "A-1");
        EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColStock, 1), "");
        EXPECT_EQ(f->stList->currentColumn(), TfrmStockAdjustAdd::ColQty);
        f->stList->setCurrentCell(0, TfrmStockAdjustAdd::ColQty);
        f->stList->setFocus();
        Keys::typeEnter("-4");
        QApplication::processEvents();
        ASSERT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1), "-4");
        while (f->rowsToCome() > 0)
            QApplication::processEvents();
        EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColCode, last), "Z-1199");
        EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColStock, last), "");
    }
    waitForListing(f);
    EXPECT_FALSE(f->listingToCome());
    EXPECT_EQ(f->laList->text(), "1,203 건");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColStock, 1), "11");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColStock, 2), "8.5");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColStock, last), "3");
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColQty, 1), "-4");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(scalar("select count(*) as n from StockBook where sb_origin = 'SAD' and pd_pk = 'P1' and abs(pd_qty) = 4"),
              "1")
        << messages.texts.join('|').toStdString();

    // The figures that came in are no input: with nothing typed the window
    // closes without a question.
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    f = frmStockAdjustAdd;
    ASSERT_TRUE(f);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    waitForListing(f);
    while (f->rowsToCome() > 0)
        QApplication::processEvents();
    EXPECT_EQ(f->stList->cell(TfrmStockAdjustAdd::ColStock, last), "3");
    messages.clear();
    f->close();
    flushDeletes();
    EXPECT_FALSE(frmStockAdjustAdd);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
}

// A profit list longer than its first batch: the rest follows as shown, and
// the count is that of every grouped row once the last is read.
TEST_F(StockReportsTest, AProfitListBeyondItsFirstBatchReadsOnToEveryProduct)
{
    exec("delete from StockBook");
    exec("execute block as declare i integer = 0; begin while (i < 600) do begin"
         " insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_code, pd_name, pd_qty, pd_price, sb_origin, mg_amt)"
         " values ('S' || lpad(:i, 16, '0'), '2025-04-10', '2', 'Q' || lpad(:i, 4, '0'), 'Q' || lpad(:i, 4, '0'),"
         " '품목', 1, 1000, 'TRS', 100); i = i + 1; end end");
    auto* f = Harness::openScreen<TfrmReportProfit>("frmReportProfit");
    ASSERT_TRUE(f);
    f->dpDate1->setMaskedText("2025-04-01");
    f->dpDate2->setMaskedText("2025-04-30");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_TRUE(f->model(0)->hasMoreRows());
    // The count follows the first rows painted, in place: never the first rows'
    // own, but the whole list's.
    EXPECT_TRUE(f->totalsDue(0));
    EXPECT_EQ(f->laList->text(), "");
    f->stList->viewport()->repaint();
    while (f->totalsDue(0))
        QApplication::processEvents();
    EXPECT_EQ(f->laList->text(), "600 건");
    const QList<QStringList> rows = f->exportRows(0);
    ASSERT_EQ(rows.size(), 601);
    EXPECT_EQ(rows[1][0], "Q0000");
    EXPECT_EQ(rows.last()[0], "Q0599");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("; ").toStdString();
}

// One product whose May and June sales each fit the money type but whose two
// months together do not: its 매출액 is empty and named once, its margin and
// rate stand, as do the rows around it and the count. From the kept monthly
// sums and from the rows.
TEST_F(StockReportsTest, AProfitRowWhoseSalesDoNotFitLeavesOnlyThatCellEmpty)
{
    exec("delete from StockBook");
    const auto sale = [this](const char* key, const char* date, const char* product, const char* price, const char* mg) {
        exec("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_code, pd_name, pd_qty, pd_price, sb_origin, mg_amt)"
             " values (:k, :d, '2', :p, :p, :p, 1, cast(:price as varchar(40)), 'TRS', cast(:mg as varchar(40)))",
             {{"k", key}, {"d", date}, {"p", product}, {"price", price}, {"mg", mg}});
    };
    sale("T1", "2025-05-10", "P1", "1000", "100");
    sale("T2", "2025-05-10", "P2", "500000000000000", "1000");
    sale("T3", "2025-06-10", "P2", "500000000000000", "1000");
    sale("T4", "2025-06-10", "P3", "2000", "500");
    TotalsFolder::foldNoted();
    for (auto [d1, d2] : {std::pair{"2025-05-01", "2025-06-30"}, {"2025-05-02", "2025-06-29"}}) {
        SCOPED_TRACE(d1);
        auto* f = Harness::openScreen<TfrmReportProfit>("frmReportProfit");
        ASSERT_TRUE(f);
        messages.clear();
        f->dpDate1->setMaskedText(d1);
        f->dpDate2->setMaskedText(d2);
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        while (f->totalsDue(0) || f->model(0)->hasMoreRows())
            QApplication::processEvents();
        EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"연필", "지우개", "공책"}));
        EXPECT_EQ(Harness::listColumn(f, 0, "매출액"), QStringList({"1,000", "", "2,000"}));
        EXPECT_EQ(Harness::listColumn(f, 0, "매출이익"), QStringList({"100", "2,000", "500"}));
        EXPECT_EQ(Harness::listColumn(f, 0, "마진율"), QStringList({"10 %", "0 %", "25 %"}));
        EXPECT_EQ(f->laList->text(), "3 건");
        EXPECT_EQ(messages.texts,
                  QStringList{"다음 금액은 표시할 수 있는 금액의 범위를 넘은 행에서 비워 두었습니다: [매출액]\r\r"
                              "나머지 행과 금액은 그대로 표시됩니다."});
        f->closeDiscarding();
        flushDeletes();
    }
}

// The profit of quantities 7 + 0.1 and 0.3333 × 3: its sums show as stored; a
// heading click on 마진율 orders the rates as numbers (5 before 26.2 before
// 100), in the list, its detail and what the spreadsheet takes.
TEST_F(StockReportsTest, ProfitRatesSortAsNumbersAndItsQuantitiesShowAsStored)
{
    exec("delete from StockBook");
    write({"T1", "2025-04-01", "P1", StockKind::Sale, 1, ""}, won(1000), won(100));
    write({"T2", "2025-04-02", "P2", StockKind::Sale, 7, ""}, won(1834), Money::parse(u"26.2"));
    write({"T3", "2025-04-02", "P2", StockKind::Sale, 0.1, ""}, Money::parse(u"26.2"), won(9));
    for (const char* key : {"T4", "T5", "T6"})
        write({key, "2025-04-03", "P3", StockKind::Sale, 0.3333, ""}, Money::parse(u"16.6667"), won(5));

    auto* f = Harness::openScreen<TfrmReportProfit>("frmReportProfit");
    ASSERT_TRUE(f);
    f->dpDate1->setMaskedText("2025-04-01");
    f->dpDate2->setMaskedText("2025-04-30");
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(f, 0, "상품명"), QStringList({"연필", "지우개", "공책"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "판매량"), QStringList({"1", "7.1", "0.9999"}));
    EXPECT_EQ(Harness::listColumn(f, 0, "마진율"), QStringList({"100 %", "26.2 %", "5 %"}));
    const int rate = 10;
    ASSERT_EQ(f->model(0)->headerData(rate, Qt::Horizontal).toString(), "마진율");
    f->stList->sortByColumn(rate, Qt::AscendingOrder);
    EXPECT_EQ(Harness::listColumn(f, 0, "마진율"), QStringList({"5 %", "26.2 %", "100 %"}));
    QStringList exported;
    for (const QStringList& r : f->exportRows(0).mid(1))
        exported << r.value(rate - 1);
    EXPECT_EQ(exported, QStringList({"5 %", "26.2 %", "100 %"}));
    f->stList->sortByColumn(rate, Qt::DescendingOrder);
    EXPECT_EQ(Harness::listColumn(f, 0, "마진율"), QStringList({"100 %", "26.2 %", "5 %"}));

    f->stList->setCurrentRow(1);
    f->stListDblClick();
    ASSERT_TRUE(frmReportProfitView);
    TfrmReportProfitView* v = frmReportProfitView;
    EXPECT_EQ(Harness::listColumn(v, 0, "마진율"), QStringList({"26.2 %", "9 %"}));
    EXPECT_EQ(v->edSumQty->text(), "7.1");
    const int viewRate = 10;
    ASSERT_EQ(v->model(0)->headerData(viewRate, Qt::Horizontal).toString(), "마진율");
    v->stList->sortByColumn(viewRate, Qt::AscendingOrder);
    EXPECT_EQ(Harness::listColumn(v, 0, "마진율"), QStringList({"9 %", "26.2 %"}));
}

// The movements' 구분 shows a word for a stored code: a heading click orders by
// the word (입고, 재고조정, 초기이월, 출고), not by the code, and the printout's
// rows follow.
TEST_F(StockReportsTest, TheMovementsKindSortsByTheWordShown)
{
    auto* f = Harness::openScreen<TfrmStockList>("frmStockList");
    ASSERT_TRUE(f);
    f->coWareHouse->setCurrentIndex(1);
    emit f->coWareHouse->activated(1);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    ASSERT_TRUE(Harness::waitForTotals(f, 0));
    f->stList->setCurrentRow(0);
    f->stListDblClick();
    ASSERT_TRUE(frmStockListView);
    TfrmStockListView* v = frmStockListView;
    const int kind = 9;
    ASSERT_EQ(v->model(0)->headerData(kind, Qt::Horizontal).toString(), "구분");
    v->stList->sortByColumn(kind, Qt::AscendingOrder);
    EXPECT_EQ(Harness::listColumn(v, 0, "구분"), QStringList({"입고", "재고조정", "초기이월", "출고", "출고"}));
    QStringList printed;
    for (const QStringList& r : v->exportRows(0).mid(1))
        printed << r.last();
    EXPECT_EQ(printed, QStringList({"입고", "재고조정", "초기이월", "출고", "출고"}));
    v->stList->sortByColumn(kind, Qt::DescendingOrder);
    EXPECT_EQ(Harness::listColumn(v, 0, "구분"), QStringList({"출고", "출고", "초기이월", "재고조정", "입고"}));
}

// Quantities of 7 + 0.1 and 0.3333 × 3 on the stock list show as stored.
TEST_F(StockReportsTest, TheStockListShowsDecimalQuantitiesAsStored)
{
    exec("delete from StockBook");
    write({"B7", "2025-04-01", "P1", StockKind::Purchase, 7, ""});
    write({"B8", "2025-04-02", "P1", StockKind::Purchase, 0.1, ""});
    for (const char* key : {"B9", "BA", "BB"})
        write({key, "2025-04-03", "P2", StockKind::Purchase, 0.3333, ""});
    auto* f = Harness::openScreen<TfrmStockList>("frmStockList");
    ASSERT_TRUE(f);
    for (const QString& from : {kBlank, QStringLiteral("2025-04-01")}) {
        f->dpDate1->setMaskedText(from);
        f->dpDate2->setMaskedText("2025-04-30");
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        ASSERT_TRUE(Harness::waitForTotals(f, 0));
        EXPECT_EQ(Harness::listColumn(f, 0, "재고량").mid(0, 2), QStringList({"7.1", "0.9999"})) << from.toStdString();
    }
}

// Two PCs each adding a stock that fits alone leave one product's kept stock
// past the money type: 재고조회 shows every other row and leaves that cell empty,
// for every warehouse and for its own, from the start or over a period, from
// the kept sums and from the rows while they are owed, and says which figure
// it left empty.
TEST_F(StockReportsTest, AStockPastTheMoneyTypeLeavesOnlyItsCellEmpty)
{
    exec("delete from StockBook");
    write({"B7", "2025-04-01", "P1", StockKind::Purchase, 7, "W1"});
    for (const char* key : {"B8", "B9"})
        exec("insert into StockBook (sb_pk, sb_date, sb_io, pd_pk, pd_code, pd_name, pd_qty, pd_price, sb_origin, hq2_pk)"
             " values (:k, '2025-04-02', '1', 'P2', 'A-2', '지우개', 500000000000000, 1, 'TRP', 'W1')",
             {{"k", key}});
    TotalsFolder::foldNoted();
    struct Case {
        QString from;
        int warehouse;   // the choice's index: 0 every warehouse
        bool owed;
    };
    const Case cases[] = {{kBlank, 0, false}, {"2025-04-01", 0, false}, {kBlank, 1, false}, {"2025-04-01", 1, false},
                          {kBlank, 0, true},  {"2025-04-01", 0, true},  {kBlank, 1, true},  {"2025-04-01", 1, true}};
    struct Trust {
        QSqlDatabase db;
        ~Trust() { TotalsFolder::trust(db); }
    } trustAgain{dm->main()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " " + std::to_string(c.warehouse) + (c.owed ? " owed" : ""));
        if (c.owed)
            TotalsFolder::distrust(dm->main());
        auto* f = Harness::openScreen<TfrmStockList>("frmStockList");
        ASSERT_TRUE(f);
        f->coWareHouse->setCurrentIndex(c.warehouse);
        f->dpDate1->setMaskedText(c.from);
        f->dpDate2->setMaskedText("2025-04-30");
        messages.clear();
        QTest::mouseClick(f->sbDate, Qt::LeftButton);
        ASSERT_TRUE(Harness::waitForTotals(f, 0));
        const QStringList names = Harness::listColumn(f, 0, "상품명");
        const QStringList stock = Harness::listColumn(f, 0, "재고량");
        ASSERT_TRUE(names.contains("연필") && names.contains("지우개")) << names.join(',').toStdString();
        EXPECT_EQ(stock.value(names.indexOf("연필")), "7");
        EXPECT_EQ(stock.value(names.indexOf("지우개")), "");
        // Said, as the grouped reports say theirs: an empty 재고량 is no stock otherwise.
        EXPECT_EQ(messages.texts, QStringList{"다음 금액은 표시할 수 있는 금액의 범위를 넘은 행에서 비워 두었습니다: [재고량]\r\r"
                                              "나머지 행과 금액은 그대로 표시됩니다."});
        f->closeDiscarding();
        flushDeletes();
    }
}

// Every menu item of the stock screens and the profit opens its screen.
TEST_F(StockReportsTest, EveryMenuItemOpensItsScreen)
{
    for (const char* form : {"frmStockList", "frmInventory", "frmStockAdjustInitial", "frmStockAdjust", "frmReportProfit"}) {
        QWidget* w = Harness::openScreen(QLatin1String(form));
        ASSERT_TRUE(w) << form;
        EXPECT_EQ(w->objectName(), QLatin1String(form));
    }
}

}

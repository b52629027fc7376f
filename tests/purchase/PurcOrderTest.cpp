// Purchase orders: the line rules on the order's columns, the store, the
// printout, and the list, entry and change screens worked through their widgets.
#include "Keys.h"
#include "PdfText.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "documents/DocumentRules.h"
#include "platform/AppPaths.h"
#include "platform/Shell.h"
#include "purchase/PurcOrder.h"
#include "purchase/PurcOrderAdd.h"
#include "purchase/PurcOrderEdit.h"
#include "purchase/PurcOrderGrid.h"
#include "purchase/PurcOrderPrint.h"
#include "purchase/PurcOrderStore.h"
#include "purchase/PurchaseScreens.h"
#include "report/Report.h"
#include "shell/QVMain.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Keys;

namespace {

PurcLine line(const QString& key, const QString& name, const QString& qty, const QString& price,
              const QString& duty = "F")
{
    PurcLine l;
    l.pdPk = key;
    l.code = "C-" + key;
    l.name = name;
    l.qty = Money::fromAmountText(qty);
    l.price = Money::fromAmountText(price);
    l.duty = duty;
    return l;
}

// ---- The rules, without widgets

TEST(PurcOrderRulesTest, TheStatementsRulesWorkThroughTheOrdersFourteenColumns)
{
    PurchaseOrder o;
    o.lines = {line("P1", "볼트", "1.5", "1,001"), line("P2", "너트", "-2", "500"), line("P3", "종이", "3", "100", "T")};
    OrderRules::ProcPriceAll(o);
    // 1.5 × 1,001 = 1,501.5 goes to the even won.
    EXPECT_EQ(o.lines[0].supply, won(1502));
    EXPECT_EQ(o.lines[0].tax, won(150));
    EXPECT_EQ(o.lines[0].total, won(1652));
    EXPECT_EQ(o.lines[1].total, won(-1100));
    EXPECT_EQ(o.lines[2].tax, won(0));
    EXPECT_EQ(o.total, won(1652 - 1100 + 300));

    const QStringList cells = OrderRules::cells(o.lines[0]);
    ASSERT_EQ(cells.size(), int(OrderCol::Count) + 1);   // the typed total kept after the columns
    EXPECT_EQ(cells[OrderCol::Supply], "1,502");
    EXPECT_EQ(cells[OrderCol::Sum], "1,652");
    EXPECT_EQ(cells[OrderCol::Duty], "F");
    EXPECT_EQ(OrderRules::cells(OrderRules::lineFromCells(cells)), cells);

    // A total at quantity × price with VAT only drops the mark; below it, it splits.
    PurchaseOrder d;
    d.lines = {line("P1", "볼트", "1", "10,000")};
    OrderRules::ProcPriceAll(d);
    d.lines[0].total = won(11000);
    OrderRules::DividePrice(d, 0);
    EXPECT_EQ(OrderRules::cells(d.lines[0])[OrderCol::Vat], "");
    d.lines[0].total = won(10000);
    OrderRules::DividePrice(d, 0);
    EXPECT_EQ(d.lines[0].supply, won(9091));
    EXPECT_EQ(d.lines[0].tax, won(909));
    EXPECT_EQ(OrderRules::cells(d.lines[0])[OrderCol::Vat], "T");
    // Without VAT the marked line is its supply alone.
    d.vatOn = false;
    OrderRules::ProcPriceAll(d);
    EXPECT_EQ(d.lines[0].tax, won(0));
    EXPECT_EQ(d.total, d.lines[0].supply.value());

    o.lines[1].qty.reset();
    const RuleResult r = OrderRules::ProcPrice(o, 1);
    EXPECT_EQ(r.messages, QStringList{"수량을 입력하십시오"});
    EXPECT_EQ(r.focusColumn, int(OrderCol::Qty));
    EXPECT_EQ(OrderRules::lineOrder(0, 3), "01");
    EXPECT_EQ(OrderRules::lineOrder(99, 100), "100");
}

// The lines as the grid holds them and gives them back.
std::vector<PurcLine> throughGrid(const std::vector<PurcLine>& lines)
{
    std::vector<PurcLine> out;
    for (const PurcLine& l : lines)
        out.push_back(OrderRules::lineFromCells(OrderRules::cells(l)));
    return out;
}

// A typed VAT-included total outlives the VAT box switched off and on, and a
// line whose quantity or price changed without Enter is priced again; a typed
// tax on a line whose quantity × price is its supply stays.
TEST(PurcOrderRulesTest, ATypedTotalOutlivesTheVatBoxAndAChangedQuantityPricesAgain)
{
    PurchaseOrder o;
    o.lines = {line("P1", "볼트", "1", "10,000")};
    OrderRules::ProcPriceAll(o);
    o.lines[0].total = won(9000);
    OrderRules::DividePrice(o, 0);
    for (bool on : {false, true}) {
        o.lines = throughGrid(o.lines);
        o.vatOn = on;
        OrderRules::ProcPriceAll(o);
    }
    EXPECT_TRUE(o.lines[0].vatIncluded);
    EXPECT_EQ(o.lines[0].supply, won(8182));
    EXPECT_EQ(o.lines[0].tax, won(818));
    EXPECT_EQ(o.total, won(9000));

    PurchaseOrder q;
    q.lines = {line("P1", "볼트", "1", "1,000"), line("P2", "너트", "2", "500")};
    OrderRules::ProcPriceAll(q);
    q.lines[0].qty = won(3);
    q.lines[1].tax = won(50);
    q.lines = throughGrid(q.lines);
    EXPECT_TRUE(OrderRules::repriceChanged(q).ok());
    EXPECT_EQ(q.lines[0].supply, won(3000));
    EXPECT_EQ(q.lines[0].tax, won(300));
    EXPECT_EQ(q.lines[1].tax, won(50));
    EXPECT_EQ(q.total, won(3300 + 1050));
}

// ---- Store, print and screens

class PurcOrderTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerPurchaseScreens();
        ASSERT_TRUE(copyTemplates({"PurcOrder.fr3", "OrderListDate.fr3", "OrderListCust.fr3", "OrderListRef.fr3"}));
        Shell::setHook([this](const Shell::Launch& l) {
            opened << l.target;
            return true;
        });
        today = QDate::currentDate().toString("yyyy-MM-dd");
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_pn, cust_enable)"
             " values ('S1', 'C', '2', '가나공업', '211-22-33333', '박가나', '02-111-2222', 'T')");
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('S2', 'C', '1', '다라상사', '311-22-33333', '최다라', 'T')");
        for (auto [key, code, name, price, duty] :
             {std::tuple{"PD1", "A0001", "볼펜", "700", "F"}, {"PD2", "A0002", "공책", "1,200", "F"},
              {"PD3", "A0003", "종이", "300", "T"}})
            exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty,"
                 " pd_enable) values (:k, :c, :n, '개', '1,000', :p, 0, :d, 'T')",
                 {{"k", key}, {"c", code}, {"n", name}, {"p", price}, {"d", duty}});
        messages.clear();
    }
    void TearDown() override
    {
        setModalHandler({});
        Shell::setHook({});
        Report::setPrintHandler({});
        for (QWidget* w : {static_cast<QWidget*>(frmPurcOrderAdd.data()), static_cast<QWidget*>(frmPurcOrderEdit.data()),
                           static_cast<QWidget*>(frmPurcOrder.data())})
            if (w)
                w->close();
        flushDeletes();
        SignedInTest::TearDown();
    }
    void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        flushDeletes();
    }
    // A line typed as a user types it: the picker on the code, the quantity,
    // Enter through unit and price, Enter at the end of the line.
    void typeLine(PurcOrderForm* f, int row, const QString& code, const QString& qty)
    {
        Harness::pickProduct(code, QStringLiteral("상품코드"));
        Harness::typeLine(f->stList, row, OrderCol::Code, qty);
        press(Qt::Key_Return);   // unit
        press(Qt::Key_Return);   // price: the line is priced
        f->stList->focusCell(OrderCol::Remark, row);
        press(Qt::Key_Return);
    }
    QString storeOrder(const QString& custName, int n, const QString& date, const QString& memo = {})
    {
        PurchaseOrder o;
        o.date = date;
        o.hqCName = company.cname;
        o.custPk = "S1";
        o.custName = custName;
        o.memo = memo;
        o.empName = "이구매";
        for (int i = 1; i <= n; ++i)
            o.lines.push_back(line("PD1", QString("L%1X").arg(i, 3, 10, QChar('0')), QString::number(i), "1,000"));
        OrderRules::ProcPriceAll(o);
        EXPECT_EQ(PurcOrderStore::save(dm->main(), o, true).outcome, PurcOrderStore::Outcome::Saved);
        return o.pk;
    }
    TfrmPurcOrder* openList()
    {
        auto* l = Harness::openScreen<TfrmPurcOrder>("frmPurcOrder");
        flushDeletes();
        return l;
    }
    void select(TfrmPurcOrder* list, int page, const QString& key)
    {
        for (int r = 0; r < list->model(page)->rowCount(); ++r)
            if (list->model(page)->value(r, "po_pk").toString() == key) {
                list->grid(page)->setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "not listed: " << key.toStdString();
    }
    QString today;
    QStringList opened;
};

}

TEST_F(PurcOrderTest, TheStoreKeepsLinesInOrderTheEmptyDueDateAndTheVatBoxWithoutRepricing)
{
    PurchaseOrder o;
    o.date = "2024-03-05";
    o.hqCName = company.cname;
    o.custPk = "S1";
    o.custName = "가나공업";
    o.lines = {line("PD1", "볼펜", "3", "700"), PurcLine{}, line("PD2", "공책", "2", "1,200"), PurcLine{}, PurcLine{}};
    OrderRules::ProcPriceAll(o);
    ASSERT_EQ(PurcOrderStore::save(dm->main(), o, true).outcome, PurcOrderStore::Outcome::Saved);
    EXPECT_EQ(o.pk.size(), 17);
    EXPECT_EQ(Harness::bookRows(dm->main(), "POrder2", "po_pk", o.pk,
                                {"po_ord", "pd_pk", "pd_price", "cast(pd_sum as integer)"}),
              (QStringList{"01|PD1|700|2310", "02|PD2|1,200|2640"}));
    EXPECT_EQ(Harness::bookRows(dm->main(), "POrder1", "po_pk", o.pk,
                                {"po_line", "pd_name", "po_date2", "cast(po_total as integer)"}),
              QStringList{"2|볼펜|    -  -  |4950"});

    // A quantity changed after pricing is stored with its supply; a product
    // line without a quantity is refused by its line.
    PurchaseOrder stale = o;
    stale.pk.clear();
    stale.lines[0].qty = won(5);
    ASSERT_EQ(PurcOrderStore::save(dm->main(), stale, true).outcome, PurcOrderStore::Outcome::Saved);
    EXPECT_EQ(Harness::bookRows(dm->main(), "POrder2", "po_pk", stale.pk,
                                {"po_ord", "cast(pd_qty as integer)", "cast(pd_supply as integer)"}),
              (QStringList{"01|5|3500", "02|2|2400"}));
    PurchaseOrder noQty = o;
    noQty.pk.clear();
    noQty.lines.insert(noQty.lines.begin() + 1, PurcLine{});
    noQty.lines[2].qty.reset();
    const auto refused = PurcOrderStore::save(dm->main(), noQty, true);
    ASSERT_EQ(refused.outcome, PurcOrderStore::Outcome::Refused);
    EXPECT_EQ(refused.refusal->field, PurcOrderStore::Field::Quantity);
    EXPECT_EQ(refused.refusal->message, "3번째 줄의 수량을 확인하십시오.");
    EXPECT_EQ(refused.refusal->line, 2);

    // Refusals, in their order; nothing is stored.
    PurchaseOrder bad;
    bad.date = "2024-03-05";
    EXPECT_EQ(PurcOrderStore::validate(bad)->message, "회사정보가 입력되지 않았습니다.");
    bad.hqCName = "회사";
    EXPECT_EQ(PurcOrderStore::validate(bad)->message, "거래처를 선택하십시오.");
    bad.custName = "가나";
    bad.date = "2024-  -  ";
    EXPECT_EQ(PurcOrderStore::validate(bad)->message, "발주일을 입력하십시오.");

    // Stored with tax 0 on a taxed line: loaded with the box off, amounts as stored.
    exec("update POrder2 set pd_tax = 0, pd_sum = pd_supply where po_ord = '01'");
    const auto loaded = PurcOrderStore::load(dm->main(), o.pk, 10);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->vatOn);
    EXPECT_EQ(loaded->lines[1].tax, won(240));
    EXPECT_EQ(loaded->total, won(4950));
    EXPECT_TRUE(PurcOrderStore::load(dm->main(), storeOrder("가나공업", 1, today), 10)->vatOn);

    // A rewrite of an order deleted meanwhile stores nothing again.
    ASSERT_EQ(PurcOrderStore::remove(dm->main(), o.pk), PurcOrderStore::Outcome::Saved);
    EXPECT_EQ(PurcOrderStore::save(dm->main(), o, false).outcome, PurcOrderStore::Outcome::NotFound);
    EXPECT_EQ(scalar("select count(*) as n from POrder2 where po_pk = :k", {{"k", o.pk}}), "0");
    EXPECT_EQ(PurcOrderStore::remove(dm->main(), o.pk), PurcOrderStore::Outcome::NotFound);
}

// Orders keep the statements' rule for totals: one that its box cannot show
// whole (more than fourteen characters with commas and sign) is refused and
// nothing is stored; one that fits is stored.
TEST_F(PurcOrderTest, OrderTotalsFollowTheStatementsLengthRule)
{
    // Each line's supply fits its cell; the sum of the lines is what is tested.
    const struct {
        int lines;
        const char* qty;
        const char* price;
        bool saved;
    } cases[] = {
        {1, "1", "90,000,000,000", true},        // 99,000,000,000
        {2, "1", "99,999,999,999", false},       // 219,999,999,998
        // The sign is no digit: the negation of a total that fits fits too.
        {10, "-1", "9,000,000,000", true},       // -99,000,000,000
        {10, "-1", "10,000,000,000", false},     // -110,000,000,000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " x " + c.qty + " x " + c.price);
        PurchaseOrder o;
        o.date = "2024-03-05";
        o.hqCName = company.cname;
        o.custPk = "S1";
        o.custName = "가나공업";
        o.lines.assign(static_cast<size_t>(c.lines), line("PD1", "볼펜", c.qty, c.price));
        OrderRules::ProcPriceAll(o);
        const auto r = PurcOrderStore::save(dm->main(), o, true);
        if (c.saved) {
            EXPECT_EQ(r.outcome, PurcOrderStore::Outcome::Saved);
            continue;
        }
        ASSERT_EQ(r.outcome, PurcOrderStore::Outcome::Refused);
        EXPECT_EQ(r.refusal->field, PurcOrderStore::Field::Totals);
        EXPECT_EQ(r.refusal->message, totalsTooLongMessage());
    }
    EXPECT_EQ(scalar("select count(*) as n from POrder1"), "2");
    EXPECT_EQ(scalar("select count(*) as n from POrder2"), "11");
}

// A line total typed on an order is one rule on the entry and the change
// screen, the statements': below quantity × price with VAT it splits (and the
// VAT box keeps it), at or above it the line keeps its supply and tax with
// their sum and says so. What the screens show is what they store.
TEST_F(PurcOrderTest, ATypedTotalIsSplitOrToldAlikeOnBothScreens)
{
    TfrmPurcOrder* list = openList();
    ASSERT_TRUE(list);
    click(list, "sbDate");
    click(list, "sbAdd");
    TfrmPurcOrderAdd* f = frmPurcOrderAdd;
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f->window());
    Harness::pickCustomer("가나", "회사명");
    f->edCustCName->setFocus();
    press(Qt::Key_Return);
    typeLine(f, 1, "A0001", "3");   // 3 × 700
    typeLine(f, 2, "A0002", "1");   // 1 × 1,200
    const auto line = [](PurcOrderForm* s, int row) {
        QStringList c;
        for (int col : {OrderCol::Supply, OrderCol::Tax, OrderCol::Sum})
            c << s->stList->cell(col, row);
        return c.join('|');
    };
    const auto totals = [](PurcOrderForm* s) {
        return s->edSupply->text() + "|" + s->edTax->text() + "|" + s->edTotal->text();
    };
    const auto storedLines = [this](const QString& key) {
        return Harness::bookRows(dm->main(), "POrder2", "po_pk", key,
                                 {"po_ord", "cast(pd_supply as integer)", "cast(pd_tax as integer)",
                                  "cast(pd_sum as integer)"});
    };
    const auto storedTotals = [this](const QString& key) {
        return Harness::bookRows(dm->main(), "POrder1", "po_pk", key,
                                 {"cast(po_supply as integer)", "cast(po_tax as integer)", "cast(po_total as integer)"});
    };

    // ---- Entry: 2,000 on 3 × 700 splits; 1,500 on 1 × 1,200 is told and set aside.
    messages.clear();
    f->stList->focusCell(OrderCol::Sum, 1);
    typeEnter("2000");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(line(f, 1), "1,818|182|2,000");
    f->stList->focusCell(OrderCol::Sum, 2);
    typeEnter("1500");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("1,500원")) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains("1,320원으로 표시합니다.")) << messages.texts[0].toStdString();
    EXPECT_EQ(line(f, 2), "1,200|120|1,320");
    EXPECT_EQ(totals(f), "3,018|302|3,320");
    // The VAT box off and on: the split line keeps the total typed.
    QTest::mouseClick(f->chVAT, Qt::LeftButton);
    EXPECT_EQ(line(f, 1), "1,818|0|1,818");
    EXPECT_EQ(totals(f), "3,018|0|3,018");
    QTest::mouseClick(f->chVAT, Qt::LeftButton);
    EXPECT_EQ(line(f, 1), "1,818|182|2,000");
    EXPECT_EQ(totals(f), "3,018|302|3,320");
    messages.clear();
    click(f, "sbIns");
    ASSERT_FALSE(frmPurcOrderAdd) << messages.texts.join("|").toStdString();
    const QString key = scalar("select po_pk as n from POrder1");
    EXPECT_EQ(storedLines(key), (QStringList{"01|1818|182|2000", "02|1200|120|1320"}));
    EXPECT_EQ(storedTotals(key), QStringList{"3018|302|3320"});

    // ---- Change: the same rule. 1,300 on 1 × 1,200 splits and ends the line;
    // 2,500 on the line split before keeps that split and is told.
    select(list, TfrmPurcOrder::DatePage, key);
    click(list, "sbEdit");
    TfrmPurcOrderEdit* e = frmPurcOrderEdit;
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e->window());
    EXPECT_EQ(line(e, 1), "1,818|182|2,000");
    messages.clear();
    e->stList->focusCell(OrderCol::Sum, 2);
    typeEnter("1300");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(line(e, 2), "1,182|118|1,300");
    EXPECT_EQ(e->stList->currentColumn(), int(OrderCol::Code));
    e->stList->focusCell(OrderCol::Sum, 1);
    typeEnter("2500");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("2,500원")) << messages.texts[0].toStdString();
    EXPECT_EQ(line(e, 1), "1,818|182|2,000");
    EXPECT_EQ(totals(e), "3,000|300|3,300");
    messages.clear();
    click(e, "sbIns");
    ASSERT_FALSE(frmPurcOrderEdit) << messages.texts.join("|").toStdString();
    EXPECT_EQ(storedLines(key), (QStringList{"01|1818|182|2000", "02|1182|118|1300"}));
    EXPECT_EQ(storedTotals(key), QStringList{"3000|300|3300"});
}

TEST_F(PurcOrderTest, AnOrderIsEnteredChangedPrintedToPdfAndListed)
{
    TfrmPurcOrder* list = openList();
    ASSERT_TRUE(list);
    click(list, "sbDate");
    click(list, "sbAdd");
    TfrmPurcOrderAdd* f = frmPurcOrderAdd;
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f->window());
    EXPECT_EQ(f->windowTitle(), "발주서 입력");
    EXPECT_EQ(f->edHQCName->text(), company.cname);
    EXPECT_EQ(f->dpDate->maskedText(), today);
    EXPECT_TRUE(f->chVAT->isChecked());

    // The supplier from the picker, by Enter on the empty name.
    Harness::pickCustomer("가나", "회사명");
    f->edCustCName->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(f->edCustCName->text(), "가나공업");
    EXPECT_EQ(f->edCustContact->text(), "02-111-2222");
    EXPECT_TRUE(f->edCustCpName->hasFocus());
    type("김참조");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_TRUE(f->edCon1->hasFocus());
    type("현금");
    typeLine(f, 1, "A0001", "3");
    typeLine(f, 2, "A0002", "2");
    typeLine(f, 3, "A0003", "10");
    EXPECT_EQ(f->stList->cell(OrderCol::Price, 1), "700");
    EXPECT_EQ(f->stList->cell(OrderCol::Tax, 3), "0");
    EXPECT_EQ(f->edTotal->text(), "7,950");   // 2,310 + 2,640 + 3,000 tax-free
    messages.clear();
    click(f, "sbIns");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(frmPurcOrderAdd);
    const QString key = scalar("select po_pk as n from POrder1");
    ASSERT_EQ(key.size(), 17);
    EXPECT_EQ(Harness::bookRows(dm->main(), "POrder1", "po_pk", key,
                                {"cust_pk", "cust_cp_name", "po_con1", "po_line", "cast(po_total as integer)"}),
              QStringList{"S1|김참조|현금|3|7950"});
    // Nothing but the order is written.
    for (const char* table : {"TransPurc1", "CollectBook", "StockBook", "CPI_Log"})
        EXPECT_EQ(scalar(QString("select count(*) as n from %1").arg(table)), "0") << table;
    // The open list shows it at once.
    EXPECT_EQ(Harness::listColumn(list, TfrmPurcOrder::DatePage, "합계"), QStringList{"7,950"});
    EXPECT_EQ(list->laOrderDate->text(), "1 건");

    // ---- Change: 5 pens instead of 3, the VAT box off.
    select(list, TfrmPurcOrder::DatePage, key);
    click(list, "sbEdit");
    TfrmPurcOrderEdit* e = frmPurcOrderEdit;
    ASSERT_TRUE(e);
    QApplication::setActiveWindow(e->window());
    EXPECT_EQ(e->windowTitle(), "발주서 수정");
    EXPECT_EQ(e->edCustCName->text(), "가나공업");
    EXPECT_EQ(e->edTotal->text(), "7,950");
    e->stList->focusCell(OrderCol::Qty, 1);
    typeEnter("5");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(e->stList->cell(OrderCol::Sum, 1), "3,850");
    // Enter on a filled total ends the line on the change screen.
    e->stList->focusCell(OrderCol::Sum, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(e->stList->currentColumn(), int(OrderCol::Code));
    QTest::mouseClick(e->chVAT, Qt::LeftButton);
    EXPECT_EQ(e->edTotal->text(), "8,900");   // 3,500 + 2,400 + 3,000
    messages.clear();
    click(e, "sbIns");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(frmPurcOrderEdit);
    EXPECT_EQ(Harness::bookRows(dm->main(), "POrder2", "po_pk", key, {"po_ord", "cast(pd_qty as integer)", "cast(pd_tax as integer)"}),
              (QStringList{"01|5|0", "02|2|0", "03|10|0"}));
    EXPECT_EQ(Harness::listColumn(list, TfrmPurcOrder::DatePage, "합계"), QStringList{"8,900"});

    // ---- PDF of what is stored, read back; the change screen opens with the box off.
    select(list, TfrmPurcOrder::DatePage, key);
    click(list, "sbEdit");
    e = frmPurcOrderEdit;
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->chVAT->isChecked());
    e->edCustCName->setText("저장안됨");
    messages.clear();
    click(e, "sbSavePdf");
    const QStringList pdfs = QDir(AppPaths::saveFolder()).entryList({"발주서_*.pdf"}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].endsWith(" 에 PDF파일이 저장되었습니다.")) << messages.texts[0].toStdString();
    const QString text = pdfText(QDir(AppPaths::saveFolder()).filePath(pdfs[0]));
    EXPECT_TRUE(text.contains(QRegularExpression("발\\s*주\\s*서")));
    for (const char* name : {"볼펜", "공책", "종이"})
        EXPECT_EQ(text.count(QString::fromUtf8(name)), 1) << name;
    EXPECT_LT(text.indexOf("볼펜"), text.indexOf("공책"));
    EXPECT_LT(text.indexOf("공책"), text.indexOf("종이"));
    EXPECT_TRUE(text.contains("8,900"));
    EXPECT_FALSE(text.contains("저장안됨"));

    // A PC without a PDF viewer: the file is saved and that is all the user is told.
    Shell::setHook([](const Shell::Launch&) { return false; });
    messages.clear();
    click(e, "sbSavePdf");
    ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(messages.texts[0].endsWith(" 에 PDF파일이 저장되었습니다.")) << messages.texts[0].toStdString();
}

TEST_F(PurcOrderTest, TwentyEightLinesPrintOnTwoSheetsEachLineOnceWithoutAStampWhereNoneIsSet)
{
    const QString key = storeOrder("가나공업", 28, today);
    Report r;
    ASSERT_EQ(PurcOrderPrint::prepare(r, dm->main(), key, QString()), PurcOrderPrint::Result::Prepared);
    EXPECT_EQ(r.pageCount(), 2);
    EXPECT_FALSE(r.object("esStamp").isVisible());
    const QString path = file("order.pdf");
    ASSERT_TRUE(r.exportPdf(path));
    const QStringList sheets = pdfPages(path);
    ASSERT_EQ(sheets.size(), 2);
    for (int i = 1; i <= 28; ++i) {
        const QString name = QString("L%1X").arg(i, 3, 10, QChar('0'));
        EXPECT_EQ(sheets.join("\n").count(name), 1) << name.toStdString();
        EXPECT_TRUE(sheets[(i - 1) / 27].contains(name)) << name.toStdString();
    }
    // An order of 27 lines is one sheet; one without lines prints nothing.
    Report one;
    ASSERT_EQ(PurcOrderPrint::prepare(one, dm->main(), storeOrder("가나공업", 27, today), QString()),
              PurcOrderPrint::Result::Prepared);
    EXPECT_EQ(one.pageCount(), 1);
    EXPECT_EQ(PurcOrderPrint::prepare(one, dm->main(), "없는키", QString()), PurcOrderPrint::Result::NoLines);
}

TEST_F(PurcOrderTest, AMissingOrderEmptiesTheChangeScreenAndSaysSo)
{
    const QString first = storeOrder("가나공업", 2, today, "첫 발주");
    auto* e = Harness::openScreen<TfrmPurcOrderEdit>("frmPurcOrderEdit");
    ASSERT_TRUE(e);
    e->edPK->setText(first);
    EXPECT_EQ(e->edMemo->text(), "첫 발주");
    EXPECT_EQ(e->stList->lineCount(), 2);
    messages.clear();
    e->edPK->setText("20000101000000000");
    EXPECT_EQ(messages.texts, QStringList{"DB에서 발주서 자료를 찾을 수 없습니다."});
    EXPECT_EQ(e->edMemo->text(), "");
    EXPECT_EQ(e->edCustCName->text(), "");
    EXPECT_EQ(e->stList->cell(OrderCol::Name, 1), "");
    EXPECT_TRUE(Money::fromAmountText(e->edTotal->text()).isZero());
}

TEST_F(PurcOrderTest, TheListTurnsAReversedPeriodRoundFindsBySupplierAndSearchAndDeletes)
{
    const QString dec = storeOrder("가나공업", 1, "2021-12-15", "급행 100%");
    const QString other = storeOrder("가나공업", 2, "2022-01-10", "보통");
    exec("update POrder1 set cust_pk = 'S2', cust_name = '다라상사' where po_pk = :k", {{"k", other}});
    // A date no screen lets through, as an older copy of the program may have stored it.
    exec("update POrder1 set po_date = '2023-13-99' where po_pk = :k", {{"k", storeOrder("가나공업", 1, "2023-12-31")}});
    TfrmPurcOrder* list = openList();
    ASSERT_TRUE(list);
    list->findChild<MaskEdit*>("dpDate1")->setMaskedText("2021-12-31");
    list->findChild<MaskEdit*>("dpDate2")->setMaskedText("2021-12-01");
    click(list, "sbDate");
    EXPECT_EQ(Harness::listColumn(list, TfrmPurcOrder::DatePage, "발행일"), QStringList{"2021-12-15"});
    click(list, "sbDateAll");
    EXPECT_EQ(list->model(TfrmPurcOrder::DatePage)->rowCount(), 3);

    // Suppliers: a sales-only customer is not in the company list.
    list->setCurrentPage(TfrmPurcOrder::CustPage);
    EXPECT_EQ(list->stCustC->dataRowCount(), 1);
    list->findChild<MaskEdit*>("dpCust1")->setMaskedText("2021-01-01");
    list->findChild<MaskEdit*>("dpCust2")->setMaskedText("2022-12-31");
    QTest::mouseClick(list->stCustC->viewport(), Qt::LeftButton, {},
                      list->stCustC->visualRect(list->stCustC->model()->index(0, 1)).center());
    EXPECT_EQ(list->findChild<QLineEdit*>("lbCustName")->text(), "가나공업");
    EXPECT_EQ(Harness::listColumn(list, TfrmPurcOrder::CustPage, "메모"), QStringList{"급행 100%"});

    // The search text is bound and taken literally.
    list->setCurrentPage(TfrmPurcOrder::RefPage);
    list->findChild<MaskEdit*>("dpRef1")->setMaskedText("2021-01-01");
    list->findChild<MaskEdit*>("dpRef2")->setMaskedText("2022-12-31");
    list->findChild<QComboBox*>("coRef")->setCurrentText("메모");
    auto* edRef = list->findChild<QLineEdit*>("edRef");
    edRef->setText("0%");
    click(list, "sbRef");
    EXPECT_EQ(Harness::listColumn(list, TfrmPurcOrder::RefPage, "메모"), QStringList{"급행 100%"});
    edRef->setText("' or 1=1 --");
    click(list, "sbRef");
    EXPECT_EQ(list->model(TfrmPurcOrder::RefPage)->rowCount(), 0);
    edRef->clear();
    messages.clear();
    click(list, "sbRef");
    EXPECT_EQ(messages.texts, QStringList{"검색할 [메모]의 일부를 입력하십시오."});
    // Printing an empty grid does nothing and says nothing.
    messages.clear();
    click(list, "sbPrint");
    EXPECT_TRUE(messages.texts.isEmpty());

    // Deleting asks first, naming the order, and removes header and lines.
    list->setCurrentPage(TfrmPurcOrder::DatePage);
    click(list, "sbDateAll");
    select(list, TfrmPurcOrder::DatePage, dec);
    messages.clear();
    messages.answer(Msg::ResultNo);
    click(list, "sbDel");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("회   사   명 : 가나공업\r작 성 일 자 : 2021-12-15\r상   품   명 : L001X"));
    EXPECT_TRUE(messages.texts[0].endsWith("1,100원\r\r삭제하시겠습니까?")) << messages.texts[0].toStdString();
    EXPECT_EQ(scalar("select count(*) as n from POrder1 where po_pk = :k", {{"k", dec}}), "1");
    click(list, "sbDel");
    EXPECT_EQ(scalar("select count(*) as n from POrder1 where po_pk = :k", {{"k", dec}}), "0");
    EXPECT_EQ(scalar("select count(*) as n from POrder2 where po_pk = :k", {{"k", dec}}), "0");
}

// 입력 → 저장 with the list open: a date the calendar has not is refused naming
// the field as the screen labels it; once saved, the list selects the new order
// over the one the user had selected, and 수정 opens it.
// 발주일 typed as a day that cannot be and 저장 clicked: refused naming 발주일,
// kept as typed, nothing stored. Saved on a day before the list's period, the
// order is listed and chosen, the period widened to its day, not "0 건"; the
// empty 납기일 shows empty.
TEST_F(PurcOrderTest, AnImpossibleOrderDateIsRefusedAndAnEarlierOneWidensTheList)
{
    TfrmPurcOrder* list = openList();
    ASSERT_TRUE(list);
    click(list, "sbDate");
    click(list, "sbAdd");
    TfrmPurcOrderAdd* f = frmPurcOrderAdd;
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f->window());
    Harness::pickCustomer("가나", "회사명");
    f->edCustCName->setFocus();
    press(Qt::Key_Return);
    typeLine(f, 1, "A0001", "3");

    f->dpDate->setMaskedText("    -  -  ");
    f->dpDate->setFocus();
    typeInto(f->dpDate, "20241340");
    messages.clear();
    click(f, "sbIns");
    EXPECT_EQ(messages.texts, QStringList{MaskEdit::refusalMessage("발주일", "2024-13-40")});
    EXPECT_EQ(f->dpDate->maskedText(), "2024-13-40");
    EXPECT_TRUE(f->dpDate->hasFocus());
    EXPECT_EQ(scalar("select count(*) as n from POrder1"), "0");

    const QString earlier = QDate::currentDate().addMonths(-3).toString("yyyy-MM-dd");
    f->dpDate->setMaskedText(earlier);
    f->dpDate2->setMaskedText("    -  -  ");
    messages.clear();
    click(f, "sbIns");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    const QString saved = scalar("select max(po_pk) as n from POrder1");
    ASSERT_FALSE(saved.isEmpty());
    QApplication::processEvents();
    const int page = TfrmPurcOrder::DatePage;
    EXPECT_EQ(list->findChild<MaskEdit*>("dpDate1")->maskedText(), earlier);
    ASSERT_EQ(list->model(page)->rowCount(), 1);
    EXPECT_EQ(list->model(page)->value(list->currentRow(page), "po_pk").toString(), saved);
    EXPECT_EQ(Harness::listColumn(list, page, "납기일"), QStringList{""});
}

TEST_F(PurcOrderTest, ASavedOrderIsSelectedInTheListAndAWrongDateIsNamedAsLabelled)
{
    const QString first = storeOrder("가나공업", 1, today, "먼저");
    TfrmPurcOrder* list = openList();
    ASSERT_TRUE(list);
    click(list, "sbDate");
    select(list, TfrmPurcOrder::DatePage, first);
    click(list, "sbAdd");
    TfrmPurcOrderAdd* f = frmPurcOrderAdd;
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f->window());
    Harness::pickCustomer("가나", "회사명");
    f->edCustCName->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(f->edCustCName->text(), "가나공업");
    typeLine(f, 1, "A0001", "3");

    f->dpDate->setMaskedText("2024-13-40");
    messages.clear();
    click(f, "sbIns");
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_TRUE(messages.texts.join("|").contains("'발주일'이 올바른 날짜가 아닙니다")) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(messages.texts.join("|").contains("작성일자"));
    ASSERT_TRUE(frmPurcOrderAdd);
    EXPECT_EQ(scalar("select count(*) as n from POrder1"), "1");

    f->dpDate->setMaskedText(today);
    messages.clear();
    click(f, "sbIns");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    const QString saved = scalar("select max(po_pk) as n from POrder1");
    ASSERT_NE(saved, first);
    ASSERT_EQ(saved.size(), 17);
    const int page = TfrmPurcOrder::DatePage;
    ASSERT_EQ(list->model(page)->rowCount(), 2);
    ASSERT_GE(list->currentRow(page), 0);
    EXPECT_EQ(list->model(page)->value(list->currentRow(page), "po_pk").toString(), saved);
    click(list, "sbEdit");
    ASSERT_TRUE(frmPurcOrderEdit);
    EXPECT_EQ(frmPurcOrderEdit->edPK->text(), saved);
}

// The four remark boxes each stand right of their own label, as the user reads
// the row: "특기사항 2." is not left alone with its box pushed past the total's column.
TEST_F(PurcOrderTest, EachRemarkStandsBesideItsLabel)
{
    TfrmPurcOrder* list = openList();
    ASSERT_TRUE(list);
    click(list, "sbAdd");
    TfrmPurcOrderAdd* f = frmPurcOrderAdd;
    ASSERT_TRUE(f);
    QApplication::processEvents();
    for (int i = 1; i <= 4; ++i) {
        auto* box = f->findChild<QLineEdit*>(QStringLiteral("edRemark%1").arg(i));
        ASSERT_TRUE(box) << i;
        const QLabel* label = nullptr;
        for (const QLabel* l : f->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("특기사항 %1.").arg(i))
                label = l;
        ASSERT_TRUE(label) << i;
        const QRect b(box->mapTo(f, QPoint()), box->size());
        const QRect l(label->mapTo(f, QPoint()), label->sizeHint());
        EXPECT_GE(b.left(), l.left() + l.width()) << i;
        EXPECT_LE(b.left() - (l.left() + l.width()), 16) << i << ": the box stands " << b.left() - (l.left() + l.width())
                                                        << " px right of its label";
        EXPECT_NEAR(b.center().y(), label->mapTo(f, QPoint()).y() + label->height() / 2, 4) << i;
    }
}

// What a document stores is what it was shown: opened on its change screen and
// saved unchanged, every column of every row it owns or writes elsewhere stays
// as stored, whatever path made it (the store, as the entry screens and
// imports hand it over, a conversion from a statement, an amendment of an
// issued invoice); a change of one field moves that field and the figures
// derived from it alone. A stock adjustment, which has no change screen, is
// listed on its entry and saved: with nothing typed nothing moves, and one
// quantity typed stores that row as the entry showed it.
//
// The random test draws documents of every kind with typed VAT-included
// totals (VAT on and off), zero prices, decimal and negative quantities,
// empty optional texts and the largest amounts a line takes. CI runs a few
// hundred from a fixed seed; QVL_ROUND_TRIPS=N runs N (RC_PARAMS, when set,
// decides everything instead).
#include "StoredDocuments.h"

#include "amend/AmendPairForm.h"
#include "amend/AmendScreens.h"
#include "amend/AmendSheetForm.h"
#include "amend/AmendWindows.h"
#include "amend/Amendment.h"
#include "core/AmountText.h"
#include "documents/LineArithmetic.h"
#include "documents/PurcStatement.h"
#include "documents/SaleStatement.h"
#include "purchase/PurchaseOrder.h"
#include "reports/StockAdjust.h"
#include "reports/StockAdjustAdd.h"
#include "sales/Estimate.h"
#include "taxinvoice/InvoiceLineGrid.h"
#include "taxinvoice/StatementConversion.h"
#include "ui/ChildForm.h"
#include "ui/InputGuard.h"
#include "ui/StringGrid.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <rapidcheck/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

class RoundTripTest : public StoredDocumentsTest {
protected:
    void SetUp() override
    {
        StoredDocumentsTest::SetUp();
        registerAmendScreens();
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
             " values ('P3', 'A-P3', '상품 P3', '개', '1,000', '500', 0, 'T', 'T')");
        today = QDate::currentDate();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            for (ChildForm* c : w->findChildren<ChildForm*>())
                c->closeDiscarding();
        flushDeletes();
        StoredDocumentsTest::TearDown();
    }

    // The tables the comparison reads (everyRow's), their select lists made once;
    // the tables empty now are the documents' and are emptied between documents.
    void prepareTables()
    {
        Query tables(dm->main(), QStringLiteral("select trim(rdb$relation_name) as n from rdb$relations"
                                                " where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
        tables.open();
        QStringList names;
        for (; !tables.eof(); tables.next())
            names << tables.text(QStringLiteral("n")).toUpper();
        const QStringList folded{"USERLOG",          "COLLECTTOTAL",   "STOCKTOTAL",    "STOCKTOTALWH",
                                 "SALEORGTOTAL",     "STOCKMONTHTOTAL", "LINEMONTHTOTAL", "STOCKMONTHDELTA",
                                 "LINEMONTHDELTA"};
        for (const QString& t : names) {
            // The kept sums follow the books' rows by themselves (and are folded beside the test).
            if (folded.contains(t))
                continue;
            if (scalar(QStringLiteral("select count(*) as n from \"%1\"").arg(t)) == QLatin1String("0"))
                documentTables << t;
            Query cols(dm->main(), QStringLiteral("select trim(rf.rdb$field_name) as n, f.rdb$field_scale as s"
                                                  " from rdb$relation_fields rf join rdb$fields f"
                                                  " on f.rdb$field_name = rf.rdb$field_source"
                                                  " where rf.rdb$relation_name = :t order by rf.rdb$field_position"));
            cols.param(QStringLiteral("t"), t);
            cols.open();
            QStringList select;
            for (; !cols.eof(); cols.next()) {
                const QString c = QStringLiteral("\"%1\"").arg(cols.text(QStringLiteral("n")));
                select << (cols.value(QStringLiteral("s")).toInt() < 0 ? QStringLiteral("cast(%1 as varchar(40)) as %1").arg(c) : c);
            }
            compared.push_back({t, QStringLiteral("select %1 from \"%2\"").arg(select.join(QStringLiteral(", ")), t)});
        }
    }
    // Every row as stored, a missing value apart from an empty text; the key of
    // a statement's collection, new at every save, as "re-keyed".
    QStringList rows()
    {
        // One snapshot for every table.
        Transaction tx(dm->main());
        QStringList out;
        for (const auto& [table, select] : compared) {
            Query q(dm->main(), select);
            q.open();
            const QSqlRecord r = q.record();
            const bool header = table == QLatin1String("TRANSSALE1") || table == QLatin1String("TRANSPURC1");
            for (; !q.eof(); q.next()) {
                const bool collection = table == QLatin1String("COLLECTBOOK")
                                        && !q.value(QStringLiteral("TS_PK")).toString().trimmed().isEmpty();
                QStringList cells{table};
                for (int i = 0; i < r.count(); ++i) {
                    const QString name = r.fieldName(i).toUpper();
                    const QVariant v = q.value(r.fieldName(i));
                    QString text = v.isNull() ? QStringLiteral("<null>") : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
                    if (name == QLatin1String("CB_PK") && (collection || header) && !v.toString().isEmpty())
                        text = QStringLiteral("<re-keyed>");
                    cells << name + "=" + text;
                }
                out << cells.join(QLatin1Char('|'));
            }
        }
        out.sort();
        return out;
    }
    void clearDocuments()
    {
        Transaction tx(dm->main());
        for (int pass = 0; pass < 2; ++pass)
            for (const QString& t : documentTables) {
                Query q(dm->main(), QStringLiteral("delete from \"%1\"").arg(t));
                q.exec();
            }
        tx.commit();
    }

    // 저장 on the open change screen `f`, nothing typed; what it said.
    QStringList pressSave(QWidget* f)
    {
        messages.clear();
        auto* save = f->findChild<QPushButton*>(QStringLiteral("sbIns"));
        if (!save)
            return {QStringLiteral("no 저장")};
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        flushDeletes();
        return messages.texts;
    }
    // The change screen `screen` with the document `key`, as the list's 수정 opens it.
    QWidget* openChange(const QString& screen, const QString& key)
    {
        QWidget* f = ScreenRegistry::open(screen);
        if (!f)
            return nullptr;
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        f->findChild<QLineEdit*>(QStringLiteral("edPK"))->setText(key);
        QApplication::processEvents();
        return f;
    }

    QStringList documentTables;
    std::vector<std::pair<QString, QString>> compared;
    QDate today;
};

// A statement line of the draws: product, quantity, price and a VAT-included
// total typed or not.
template <class Line>
Line drawnLine(unsigned d)
{
    static const qint64 qtys[] = {10000, 30000, -20000, 5000, 12345678, 99990000, -140000};   // ten-thousandths
    static const qint64 prices[] = {0, 10000000, 3333300, 12500000, 999990000, 1000};
    Line l;
    const char* pk = d % 5 == 4 ? "P3" : d % 2 ? "P2" : "P1";
    l.pdPk = QLatin1String(pk);
    l.code = QStringLiteral("A-") + pk;
    l.name = QStringLiteral("상품 ") + pk;
    l.unit = QStringLiteral("개");
    l.duty = d % 5 == 4 ? QStringLiteral("T") : QStringLiteral("F");
    l.qty = Money::fromRaw(qtys[(d / 5) % 7]);
    l.price = Money::fromRaw(prices[(d / 35) % 6]);
    if constexpr (requires { l.purchasePrice; })
        l.purchasePrice = Money::fromRaw(prices[(d / 35) % 6] / 2);
    if ((d / 210) % 3 == 1 && !l.isTaxFree()) {
        // Below quantity × price with VAT (any total but 0 on a line priced 0).
        const Money withVat = roundedWon(*l.qty, *l.price, 11, 10);
        const Money typed = withVat.isZero() ? Money::fromWon(11000 * (l.qty->isNegative() ? -1 : 1))
                                             : roundedWon(withVat, Money::fromWon(1), 7, 10);
        if (!typed.isZero()) {
            l.vatIncluded = true;
            l.typedTotal = typed;
        }
    }
    if ((d / 630) % 2)
        l.remark = QStringLiteral("비고");
    return l;
}

}

// A line whose 부가세 box was off when its VAT-included total was typed is
// stored as its supply; saved unchanged again and again on its change screen,
// on every statement and return, it keeps that supply (and so do the header
// and the money book).
TEST_F(RoundTripTest, AVatIncludedLineSavedWithTheBoxOffKeepsItsSupply)
{
    prepareTables();
    struct Case {
        qint64 qty, price, typed, supply;
    };
    const Case cases[] = {{2, 1000, 1100, 1000}, {-14, 1000, -15011, -13646}};
    for (const Case& c : cases)
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(std::to_string(c.typed) + " kind " + std::to_string(kind));
            const bool sale = kind < 2, asReturn = kind % 2;
            QString key;
            if (sale) {
                SaleStatement s = saleStatement();
                s.cash = Money();
                s.collectDate = kEmptyDate;
                s.vatOn = false;
                s.lines = {saleLine("P1", c.qty, c.price)};
                s.lines[0].vatIncluded = true;
                s.lines[0].typedTotal = won(c.typed);
                const auto r = asReturn ? SaleStatementStore::saveReturn(dm->main(), s, stockBookWriter())
                                        : SaleStatementStore::save(dm->main(), s, stockBookWriter());
                ASSERT_EQ(r.outcome, SaleStatementStore::Outcome::Saved);
                key = s.pk;
            } else {
                PurcStatement s = purcStatement();
                s.vatOn = false;
                s.lines = {purcLine("P1", c.qty, c.price)};
                s.lines[0].vatIncluded = true;
                s.lines[0].typedTotal = won(c.typed);
                const auto r = asReturn ? PurcStatementStore::saveReturn(dm->main(), s, stockBookWriter())
                                        : PurcStatementStore::save(dm->main(), s, stockBookWriter());
                ASSERT_EQ(r.outcome, PurcStatementStore::Outcome::Saved);
                key = s.pk;
            }
            const QString lines = sale ? "TransSale2" : "TransPurc2";
            EXPECT_EQ(scalar(QStringLiteral("select cast(cast(pd_supply as integer) as varchar(20)) || '/' || pd_vat as n"
                                            " from %1 where ts_pk = :k").arg(lines),
                             {{"k", key}}),
                      QString::number(asReturn ? -c.supply : c.supply) + "/T");
            const QStringList stored = rows();
            for (int save = 1; save <= 3; ++save) {
                SCOPED_TRACE(save);
                QWidget* f = openChange(sale ? "frmTransSaleEdit" : "frmTransPurcEdit", key);
                ASSERT_TRUE(f);
                EXPECT_TRUE(pressSave(f).isEmpty()) << messages.texts.join(" / ").toStdString();
                const QString moved = difference(stored, rows());
                EXPECT_TRUE(moved.isEmpty()) << moved.toStdString();
            }
            clearDocuments();
        }
}

// An invoice made from a statement, of either kind, saved unchanged on its
// change screen keeps every header column as the conversion stored it: the
// texts the statement left missing stay missing, and the header's product
// name stays the first product's while the line says "… 외 ".
TEST_F(RoundTripTest, AnInvoiceMadeFromAStatementIsKeptWhole)
{
    prepareTables();
    for (const auto kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        const bool taxed = kind == InvoiceKind::Taxed;
        SCOPED_TRACE(taxed ? "taxed" : "tax-free");
        SaleStatement s = saleStatement();
        const QString duty = taxed ? "F" : "T";
        s.lines = {saleLine(taxed ? "P1" : "P3", 2, 1000, duty), saleLine(taxed ? "P2" : "P3", 1, 1000, duty)};
        ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
        const auto r = StatementConversion::convert(dm->main(), s.pk, kind, StatementConversion::DiscountTo::TaxInvoice, 10,
                                                    {QString(), today.toString("yyyy-MM-dd"), {}});
        ASSERT_EQ(r.kind, StatementConversion::Result::Kind::Saved) << r.message.toStdString();
        const QString table = taxed ? "taxSale1" : "taxFreeSale1";
        EXPECT_EQ(scalar(QStringLiteral("select pd_name || '|' || coalesce(cust_addr, '<null>') as n from %1 where ts_pk = :k").arg(table),
                         {{"k", r.key}}),
                  QStringLiteral("상품 %1|<null>").arg(taxed ? "P1" : "P3"));
        const QStringList stored = rows();
        QWidget* f = openChange(taxed ? "frmTaxSaleEdit" : "frmTaxFreeSaleEdit", r.key);
        ASSERT_TRUE(f);
        EXPECT_TRUE(pressSave(f).isEmpty()) << messages.texts.join(" / ").toStdString();
        const QString moved = difference(stored, rows());
        EXPECT_TRUE(moved.isEmpty()) << moved.toStdString();
        clearDocuments();
    }
}

// A VAT-included total typed on a line priced 0 is split as any other: its
// supply and tax are stored, marked, and stay so when saved unchanged.
TEST_F(RoundTripTest, ATotalTypedOnALinePricedZeroIsSplit)
{
    prepareTables();
    SaleStatement s = saleStatement();
    s.cash = Money();
    s.collectDate = kEmptyDate;
    s.lines = {saleLine("P1", 3, 0)};
    s.lines[0].total = won(11000);
    DividePrice(s, 0);
    EXPECT_TRUE(s.lines[0].vatIncluded);
    EXPECT_EQ(s.lines[0].supply, won(10000));
    EXPECT_EQ(s.lines[0].tax, won(1000));
    ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
    EXPECT_EQ(scalar("select cast(cast(pd_supply as integer) as varchar(20)) || '/' || cast(cast(pd_tax as integer)"
                     " as varchar(20)) || '/' || pd_vat as n from TransSale2 where ts_pk = :k",
                     {{"k", s.pk}}),
              "10000/1000/T");
    const QStringList stored = rows();
    QWidget* f = openChange("frmTransSaleEdit", s.pk);
    ASSERT_TRUE(f);
    EXPECT_TRUE(pressSave(f).isEmpty()) << messages.texts.join(" / ").toStdString();
    const QString moved = difference(stored, rows());
    EXPECT_TRUE(moved.isEmpty()) << moved.toStdString();

    // Typed on a purchase line priced 0 the same.
    PurcStatement p = purcStatement();
    p.lines = {purcLine("P1", 3, 0)};
    p.lines[0].total = won(-5500);
    DividePrice(p, 0);
    EXPECT_TRUE(p.lines[0].vatIncluded);
    EXPECT_EQ(p.lines[0].supply, won(-5000));
    EXPECT_EQ(p.lines[0].tax, won(-500));
}

// A tax typed on the sales statement's change screen and 저장 pressed with the
// cell still open: the statement is stored and the screen closes without
// asking whether to throw away what was typed.
TEST_F(RoundTripTest, SavingTheChangeScreenWithATypedTaxAsksNothing)
{
    for (const char* screen : {"frmTransSaleEdit", "frmTransPurcEdit"}) {
        SCOPED_TRACE(screen);
        const QString key = QLatin1String(screen) == QLatin1String("frmTransSaleEdit") ? storeSale(false) : storePurc(false);
        QPointer<QWidget> f = openChange(QString::fromLatin1(screen), key);
        ASSERT_TRUE(f);
        auto* grid = f->findChild<LineGrid*>(QStringLiteral("stList"));
        ASSERT_TRUE(grid);
        grid->setFocus();
        grid->focusCell(TradeCol::Tax, 1);
        Keys::type(QStringLiteral("500"));
        messages.clear();
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("sbIns")), Qt::LeftButton);
        QApplication::processEvents();
        flushDeletes();
        EXPECT_FALSE(messages.texts.contains(InputGuard::question())) << messages.texts.join(" / ").toStdString();
        EXPECT_TRUE(f.isNull()) << "the screen closes after its save";
        // The tax follows the line's supply, as every save computes it.
        EXPECT_EQ(scalar(QStringLiteral("select first 1 cast(cast(pd_tax as integer) as varchar(20)) as n from %1"
                                        " where ts_pk = :k order by ts_ord")
                             .arg(QLatin1String(screen) == QLatin1String("frmTransSaleEdit") ? "TransSale2" : "TransPurc2"),
                         {{"k", key}}),
                  QLatin1String(screen) == QLatin1String("frmTransSaleEdit") ? "200" : "100");
        if (f)
            f->close();
        flushDeletes();
    }
}

namespace {

int roundTrips()
{
    if (const char* n = std::getenv("QVL_ROUND_TRIPS"))
        return std::max(1, std::atoi(n));
    return 200;
}

// The kinds drawn, each with the paths that make it.
enum Kind {
    SaleStore, SaleReturnStore, PurcStore, PurcReturnStore, EstimateStore, OrderStore, InvoiceStore,
    Conversion, CollectionStore, PaymentStore, SlipStore, Amendment1, AmendmentPair, StockAdjustment, KindCount
};
const char* const kKindNames[] = {"sales statement",     "sales return",       "purchase statement", "purchase return",
                                  "estimate",            "purchase order",     "invoice",            "invoice from a statement",
                                  "collection",          "payment",            "pay slip",           "one-sheet amendment",
                                  "two-sheet amendment", "stock adjustment"};

// The fields a change draws, each typed on the change screen.
enum class Field { Memo, LineQty, LinePrice, LineRemark, LineMemo, Cash, Discount, PayAmount };
const char* const kFieldNames[] = {"memo", "line quantity", "line price", "line remark", "line memo", "cash", "discount",
                                   "pay amount"};

// The tables a kind writes, for what a change moves.
enum class Family { Statement, Estimate, Order, Invoice, Money, Slip };

// The rows a column may move in: every row of its tables, the changed line's
// row (by its order), or the rows of the changed line's product.
enum class Rows { All, Line, Product };
struct Moved {
    const char* tables;    // a pattern of table names
    const char* columns;   // a pattern of column names
    Rows rows;
    const char* rowHas = nullptr;   // the rows that hold this cell, when not all of them
};
struct Derivation {
    Family family;
    Field field;
    std::vector<Moved> moved;
};

// What a change of one field may move, from the documents' arithmetic: a
// line's quantity or price makes its supply (quantity × price), its tax and
// sum, its margin, and clears its VAT-included mark (the price log keeps the
// line's price and mark); the header adds
// the lines' figures (the sum after the balance brought forward, and whether
// the collection typed with it covers the total), the money
// book's row copies the header's (the collection typed with a sales statement
// keeps the balance before it: the previous balance plus the total), the stock book's row copies the line's
// quantity, price and margin. A memo or remark is copied where the document copies it. A
// collection's total adds its four parts. A pay slip's deductions are worked
// out from the taxed pay, and its totals from the lines.
const std::vector<Derivation>& derivations()
{
    static const char* const lineFigures = "PD_QTY|PD_SUPPLY|PD_TAX|PD_SUM|PD_VAT|MG_AMT|MG_RATE";
    static const char* const linePriced = "PD_QTY|PD_PRICE|PD_SUPPLY|PD_TAX|PD_SUM|PD_VAT|MG_AMT|MG_RATE";
    static const char* const statementSums = "TS_TOTAL|TS_SUPPLY|TS_TAX|TS_SUM|CB_MEMO";
    static const char* const invoiceSums = "TS_TOTAL|TS_SUPPLY|TS_TAX|TS_RECEIVABLE";
    static const std::vector<Derivation> table = {
        {Family::Statement, Field::Memo, {{"TRANS(SALE|PURC)1|COLLECTBOOK", "TS_MEMO", Rows::All}, {"STOCKBOOK", "SB_MEMO", Rows::All}}},
        {Family::Statement, Field::LineQty,
         {{"TRANS(SALE|PURC)2", lineFigures, Rows::Line},
          {"TRANS(SALE|PURC)1|COLLECTBOOK", statementSums, Rows::All},
          {"COLLECTBOOK", "TS_RECEIVABLE", Rows::All, "|CB_ORIGIN='CBC'|"},
          {"STOCKBOOK", "PD_QTY|MG_AMT|MG_RATE", Rows::Product},
          {"CP[OI]_LOG", "PD_VAT", Rows::Product}}},
        {Family::Statement, Field::LinePrice,
         {{"TRANS(SALE|PURC)2", linePriced, Rows::Line},
          {"TRANS(SALE|PURC)1|COLLECTBOOK", statementSums, Rows::All},
          {"COLLECTBOOK", "TS_RECEIVABLE", Rows::All, "|CB_ORIGIN='CBC'|"},
          {"STOCKBOOK", "PD_PRICE|MG_AMT|MG_RATE", Rows::Product},
          {"CP[OI]_LOG", "CP_PRICE|PD_VAT", Rows::Product}}},
        {Family::Statement, Field::LineRemark, {{"TRANS(SALE|PURC)2", "TS_ETC", Rows::Line}, {"STOCKBOOK", "TS_ETC", Rows::Product}}},
        {Family::Estimate, Field::Memo, {{"ESTIM1", "ES_MEMO", Rows::All}}},
        {Family::Estimate, Field::LineQty, {{"ESTIM2", lineFigures, Rows::Line}, {"ESTIM1", "ES_TOTAL|ES_SUPPLY|ES_TAX", Rows::All}}},
        {Family::Estimate, Field::LinePrice, {{"ESTIM2", linePriced, Rows::Line}, {"ESTIM1", "ES_TOTAL|ES_SUPPLY|ES_TAX", Rows::All}}},
        {Family::Estimate, Field::LineRemark, {{"ESTIM2", "ES_ETC", Rows::Line}}},
        {Family::Order, Field::Memo, {{"PORDER1", "PO_MEMO", Rows::All}}},
        {Family::Order, Field::LineQty, {{"PORDER2", lineFigures, Rows::Line}, {"PORDER1", "PO_TOTAL|PO_SUPPLY|PO_TAX", Rows::All}}},
        {Family::Order, Field::LinePrice, {{"PORDER2", linePriced, Rows::Line}, {"PORDER1", "PO_TOTAL|PO_SUPPLY|PO_TAX", Rows::All}}},
        {Family::Order, Field::LineRemark, {{"PORDER2", "PO_ETC", Rows::Line}}},
        {Family::Invoice, Field::Memo, {{"TAX[A-Z]*1", "TS_MEMO", Rows::All}}},
        {Family::Invoice, Field::LineQty, {{"TAX[A-Z]*2", "PD_QTY|PD_SUPPLY|PD_TAX", Rows::Line}, {"TAX[A-Z]*1", invoiceSums, Rows::All}}},
        {Family::Invoice, Field::LinePrice,
         {{"TAX[A-Z]*2", "PD_QTY|PD_PRICE|PD_SUPPLY|PD_TAX", Rows::Line}, {"TAX[A-Z]*1", invoiceSums, Rows::All}}},
        {Family::Invoice, Field::LineMemo, {{"TAX[A-Z]*2", "PD_MEMO", Rows::Line}}},
        {Family::Money, Field::Memo, {{"COLLECTBOOK", "CB_MEMO", Rows::All}}},
        {Family::Money, Field::Cash, {{"COLLECTBOOK", "CB_CASH|CB_TOTAL", Rows::All}}},
        {Family::Money, Field::Discount, {{"COLLECTBOOK", "CB_DISCOUNT|CB_TOTAL", Rows::All}}},
        {Family::Slip, Field::PayAmount,
         {{"PAYBOOK2", "PI_PAYSUM", Rows::All}, {"PAYBOOK1", "PB_PAYTAX|PB_PAYFREE|PB_PAYSUM|PB_CUTSUM|PB_FINAL", Rows::All}}},
    };
    return table;
}

Family familyOf(Kind k)
{
    switch (k) {
    case SaleStore:
    case SaleReturnStore:
    case PurcStore:
    case PurcReturnStore:
        return Family::Statement;
    case EstimateStore:
        return Family::Estimate;
    case OrderStore:
        return Family::Order;
    case CollectionStore:
    case PaymentStore:
        return Family::Money;
    case SlipStore:
        return Family::Slip;
    default:
        return Family::Invoice;
    }
}

// The fields of a kind a change draws from.
std::vector<Field> fieldsOf(Kind k)
{
    switch (familyOf(k)) {
    case Family::Statement:
    case Family::Estimate:
    case Family::Order:
        return {Field::Memo, Field::LineQty, Field::LinePrice, Field::LineRemark};
    case Family::Money:
        return {Field::Memo, Field::Cash, Field::Discount};
    case Family::Slip:
        return {Field::PayAmount};
    case Family::Invoice:
        if (k == Amendment1 || k == AmendmentPair)
            return {Field::Memo, Field::LineMemo};
        return {Field::Memo, Field::LineQty, Field::LinePrice, Field::LineMemo};
    }
    return {};
}

// The rows with every column a change of `field` may move set aside: rows
// equal so differ in those columns alone. `line` is the changed line's order,
// `product` its product.
QStringList movedAside(QStringList rows, Family family, Field field, int line, const QString& product)
{
    for (const Derivation& d : derivations()) {
        if (d.family != family || d.field != field)
            continue;
        for (const Moved& m : d.moved) {
            const QRegularExpression table(QStringLiteral("^(%1)\\|").arg(QLatin1String(m.tables)));
            const QRegularExpression column(QStringLiteral("\\|(%1)=('[^|]*'|<null>|<re-keyed>)(?=\\||$)").arg(QLatin1String(m.columns)));
            const QRegularExpression lineRow(QStringLiteral("\\|[A-Z]+_ORD='0*%1'(\\||$)").arg(line));
            const QString productCell = QStringLiteral("|PD_PK='%1'").arg(product);
            for (QString& r : rows) {
                if (!table.match(r).hasMatch())
                    continue;
                if (m.rowHas && !r.contains(QLatin1String(m.rowHas)))
                    continue;
                if (m.rows == Rows::Line && !lineRow.match(r).hasMatch())
                    continue;
                if (m.rows == Rows::Product && !product.isEmpty() && !r.contains(productCell + "|") && !r.endsWith(productCell))
                    continue;
                r.replace(column, QStringLiteral("|\\1=<moved>"));
            }
        }
    }
    rows.sort();
    return rows;
}

}

// Random documents of every kind and path, each saved unchanged on its change
// screen: every stored column stays. Then one random field changed on the
// change screen and saved: rows differ in that field and what derives from it
// alone.
TEST_F(RoundTripTest, EveryDocumentSavedUnchangedKeepsEveryColumn)
{
    prepareTables();
    registerAmendWindows();
    if (!std::getenv("RC_PARAMS")) {
        const std::string params = "seed=100 max_size=8 max_success=" + std::to_string(roundTrips());
        setenv("RC_PARAMS", params.c_str(), 1);
    }
    std::map<std::string, int> tally;
    int serial = 0;
    rc::detail::checkGTest([&] {
        const unsigned kindDraw = *rc::gen::resize(100, rc::gen::inRange(0, int(KindCount)));
        const unsigned fieldDraw = *rc::gen::resize(100, rc::gen::inRange(0, 1 << 20));
        const unsigned flags = *rc::gen::resize(100, rc::gen::inRange(0, 1 << 20));
        std::vector<unsigned> draws(size_t(*rc::gen::resize(100, rc::gen::inRange(1, 5))));
        for (unsigned& x : draws)
            x = *rc::gen::resize(100, rc::gen::inRange(0, 1 << 20));
        // Every window of the document before closed: each document is loaded anew.
        for (const QString& name : ScreenRegistry::names())
            if (QWidget* w = ScreenRegistry::window(name)) {
                if (auto* c = qobject_cast<ChildForm*>(w))
                    c->closeDiscarding();
                else
                    w->close();
            }
        flushDeletes();
        clearDocuments();
        messages.clear();
        const Kind kind = Kind(kindDraw % KindCount);
        const bool vatOn = flags % 3 != 0;
        const bool memo = (flags / 3) % 2;
        const bool contact = (flags / 6) % 2;
        std::vector<unsigned> d = draws;
        if (d.empty())
            d.push_back(flags);
        if (d.size() > 4)
            d.resize(4);
        ++serial;

        QString screen, key, amendCode;
        bool pair = false;
        InvoiceKind invoiceKind = InvoiceKind::Taxed;
        const auto statementHead = [&](auto& s) {
            s.vatOn = vatOn;
            s.memo = memo ? QStringLiteral("월말 정산") : QString();
            if (!contact)
                s.custCpName.clear(), s.custCpPn.clear();
        };
        switch (kind) {
        case SaleStore:
        case SaleReturnStore: {
            SaleStatement s = saleStatement();
            statementHead(s);
            s.lines.clear();
            for (unsigned x : d)
                s.lines.push_back(drawnLine<SaleLine>(x));
            if (kind == SaleReturnStore || flags % 4 == 0) {
                s.cash = Money();
                s.collectDate = kEmptyDate;
            }
            const auto r = kind == SaleReturnStore ? SaleStatementStore::saveReturn(dm->main(), s, stockBookWriter())
                                                   : SaleStatementStore::save(dm->main(), s, stockBookWriter());
            RC_ASSERT(r.outcome == SaleStatementStore::Outcome::Saved);
            screen = "frmTransSaleEdit";
            key = s.pk;
            break;
        }
        case PurcStore:
        case PurcReturnStore: {
            PurcStatement s = purcStatement();
            statementHead(s);
            s.lines.clear();
            for (unsigned x : d)
                s.lines.push_back(drawnLine<PurcLine>(x));
            const auto r = kind == PurcReturnStore ? PurcStatementStore::saveReturn(dm->main(), s, stockBookWriter())
                                                   : PurcStatementStore::save(dm->main(), s, stockBookWriter());
            RC_ASSERT(r.outcome == PurcStatementStore::Outcome::Saved);
            screen = "frmTransPurcEdit";
            key = s.pk;
            break;
        }
        case EstimateStore: {
            std::vector<SaleLine> lines;
            for (unsigned x : d)
                lines.push_back(drawnLine<SaleLine>(x));
            Estimate e = estimate(lines);
            e.vatOn = vatOn;
            e.memo = memo ? QStringLiteral("견적 메모") : QString();
            // As the screen leaves them before its save.
            EstimRules::ProcPriceAll(e);
            RC_ASSERT(EstimStore::save(dm->main(), e, true).outcome == EstimStore::Outcome::Saved);
            screen = "frmEstimEdit";
            key = e.pk;
            break;
        }
        case OrderStore: {
            std::vector<PurcLine> lines;
            for (unsigned x : d)
                lines.push_back(drawnLine<PurcLine>(x));
            PurchaseOrder o = purchaseOrder(lines, 0);
            o.vatOn = vatOn;
            o.memo = memo ? QStringLiteral("발주 메모") : QString();
            OrderRules::ProcPriceAll(o);
            RC_ASSERT(PurcOrderStore::save(dm->main(), o, true).outcome == PurcOrderStore::Outcome::Saved);
            screen = "frmPurcOrderEdit";
            key = o.pk;
            break;
        }
        case InvoiceStore:
        case Amendment1:
        case AmendmentPair: {
            const bool amendment = kind != InvoiceStore;
            const bool taxed = amendment || flags % 2;
            const TradeSide side = !amendment && (flags / 2) % 2 ? TradeSide::Purchase : TradeSide::Sale;
            const QString date = amendment ? QDate(today.year(), today.month(), 1).toString("yyyy-MM-dd")
                                           : QStringLiteral("2026-03-05");
            invoiceKind = taxed ? InvoiceKind::Taxed : InvoiceKind::TaxFree;
            TaxInvoice inv = invoice(invoiceKind, side, date);
            inv.memo = memo ? QStringLiteral("3월분") : QString();
            if (contact)
                inv.custCpName = QStringLiteral("박담당");
            for (unsigned x : d) {
                static const qint64 qtys[] = {10000, 30000, 5000, 12345678, 999990000};
                static const char* prices[] = {"1,000", "333.33", "0", "99,999", "1"};
                InvoiceLine l;
                l.date = date.mid(5);
                l.pdPk = x % 2 ? "P1" : "P2";
                l.name = x % 2 ? "상품 P1" : "상품 P2";
                l.size = (x / 2) % 2 ? "10mm" : QString();
                if ((x / 4) % 4 != 3)
                    l.qty = Money::fromRaw(qtys[(x / 4) % 5]);
                l.price = QLatin1String(prices[(x / 20) % 5]);
                const Money price = Money::fromAmountText(l.price);
                // Computed from quantity × price, or typed (large amounts among them).
                Money supply = l.qty && (x / 100) % 3 ? InvoiceRules::lineSupply(*l.qty, price)
                                                      : Money::fromWon(qint64((x / 300) % 7) * 3333333333 + 1000);
                if (amendment && supply < Money::fromWon(1000))
                    supply = Money::fromWon(1000);
                l.supply = supply;
                if (taxed)
                    l.tax = (x / 100) % 3 ? InvoiceRules::computedTax(supply, TaxRate::Normal)
                                          : InvoiceRules::typedTax(supply, TaxRate::Normal);
                l.memo = (x / 2100) % 2 ? "비고" : QString();
                inv.lines.push_back(l);
            }
            const auto totals = InvoiceRules::CalcSum(inv.lines, inv.kind);
            if (flags % 5 == 0)
                inv.receivable = FormatAmountText(totals.total);
            RC_PRE(InvoiceRules::fitsTotalBox(totals.total));
            const auto saved = TaxSaleStore::save(dm->main(), inv);
            RC_ASSERT(saved.outcome == TaxSaleStore::Outcome::Saved);
            if (!amendment) {
                screen = taxed ? (side == TradeSide::Sale ? "frmTaxSaleEdit" : "frmTaxPurcEdit")
                               : (side == TradeSide::Sale ? "frmTaxFreeSaleEdit" : "frmTaxFreePurcEdit");
                key = inv.pk;
                break;
            }
            exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = ts_date where ts_pk = :k",
                 {{"id", QStringLiteral("2026030141%1").arg(serial, 14, 10, QLatin1Char('0'))}, {"k", inv.pk}});
            const TaxInvoice original = *TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, inv.pk);
            const auto remaining = Amendment::remainingOf(dm->main(), InvoiceKind::Taxed, inv.pk);
            if (kind == AmendmentPair) {
                Amendment::Pair p = Amendment::startPair(original, Amendment::kCorrection, true, &remaining);
                if (!memo)
                    p.b.memo.clear();
                const auto r = Amendment::savePair(dm->main(), p.a, p.b);
                RC_ASSERT(r.result.outcome == TaxSaleStore::Outcome::Saved);
                pair = true;
                key = p.a.pk;
                amendCode = Amendment::kCorrection;
                break;
            }
            static const QString codes[] = {Amendment::kSupplyChange, Amendment::kReturn, Amendment::kCancelled,
                                            Amendment::kIssuedTwice};
            amendCode = codes[(flags / 12) % 4];
            TaxInvoice sheet = Amendment::startSheet(original, amendCode, today, &remaining).inv;
            if (amendCode == Amendment::kSupplyChange)
                for (size_t i = 0; i < sheet.lines.size(); ++i) {
                    sheet.lines[i].supply = Money::fromWon(-100 * qint64(i + 1));
                    sheet.lines[i].tax = Money::fromWon(-10 * qint64(i + 1));
                }
            const auto r = Amendment::save(dm->main(), sheet);
            RC_ASSERT(r.outcome == TaxSaleStore::Outcome::Saved);
            key = sheet.pk;
            break;
        }
        case Conversion: {
            SaleStatement s = saleStatement();
            statementHead(s);
            s.lines.clear();
            for (unsigned x : d)
                s.lines.push_back(drawnLine<SaleLine>(x));
            RC_ASSERT(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome == SaleStatementStore::Outcome::Saved);
            const auto counts = StatementConversion::count(s);
            const bool taxed = counts.taxable > 0 && (counts.taxFree == 0 || flags % 2);
            invoiceKind = taxed ? InvoiceKind::Taxed : InvoiceKind::TaxFree;
            const auto r = StatementConversion::convert(dm->main(), s.pk, taxed ? InvoiceKind::Taxed : InvoiceKind::TaxFree,
                                                        StatementConversion::DiscountTo::TaxInvoice, 10,
                                                        {QString(), QStringLiteral("2026-03-05"), {}});
            // A statement whose lines of that kind come to nothing gives no invoice.
            RC_PRE(r.kind == StatementConversion::Result::Kind::Saved);
            screen = taxed ? "frmTaxSaleEdit" : "frmTaxFreeSaleEdit";
            key = r.key;
            break;
        }
        case CollectionStore:
        case PaymentStore: {
            const auto k = kind == CollectionStore ? MoneyStore::Kind::Collection : MoneyStore::Kind::Payment;
            MoneyStore::Entry e;
            e.pk = QStringLiteral("20260305100000000");
            e.date = QStringLiteral("2026-03-05");
            e.party = {QStringLiteral("C1"), QStringLiteral("가나상사"), QStringLiteral("D1"), kDept, QStringLiteral("E1"),
                       QStringLiteral("김일")};
            e.cash = Money::fromWon(d[0] % 7 == 6 ? 99999999999 : qint64(d[0] % 7) * 123457);
            e.card = Money::fromWon(qint64((d[0] / 7) % 3) * 1000);
            e.draft = Money::fromWon(qint64(d[0] % 11) * 5);
            e.discount = Money::fromWon(qint64((d[0] / 21) % 2) * 100);
            e.memo = memo ? QStringLiteral("3월분") : QString();
            MoneyStore::insert(dm->main(), k, e);
            screen = kind == CollectionStore ? "frmCollectEdit" : "frmPaymentEdit";
            key = e.pk;
            break;
        }
        case SlipStore:
            screen = "frmPayBookEdit";
            key = storeSlip();
            break;
        case StockAdjustment: {
            // As the entry screen hands a batch over: decimal, negative and large
            // quantities, a remark or none, a warehouse or none.
            static const char* const qtys[] = {"-3", "2.5", "1,234,567", "-14", "0.0001"};
            StockReports::AdjustLine l;
            l.pdPk = d[0] % 2 ? QStringLiteral("P2") : QStringLiteral("P1");
            l.code = QStringLiteral("A-") + l.pdPk;
            l.name = QStringLiteral("상품 ") + l.pdPk;
            l.unit = QStringLiteral("개");
            l.price = QStringLiteral("1,000");
            l.qty = QLatin1String(qtys[(d[0] / 2) % 5]);
            l.memo = memo ? QStringLiteral("파손") : QString();
            StockReports::Warehouse w;
            if (contact)
                w = {QStringLiteral("W1"), QStringLiteral("본사창고")};
            const auto r = StockReports::saveAdjustment(dm->main(), QStringLiteral("20260305120000000"),
                                                        QStringLiteral("2026-03-05"), w, {l});
            RC_ASSERT(r.written == 1);
            key = r.key;
            break;
        }
        case KindCount:
            break;
        }
        RC_ASSERT(!key.isEmpty());
        ++tally[kKindNames[kind]];

        if (kind == StockAdjustment) {
            // An adjustment has no change screen: its entry, listed and saved with
            // nothing typed, writes nothing; one quantity typed writes that row alone,
            // as the entry showed it.
            const bool warehouse = contact;
            const auto entry = [&]() -> TfrmStockAdjustAdd* {
                auto* history = qobject_cast<TfrmStockAdjust*>(ScreenRegistry::open(QStringLiteral("frmStockAdjust")));
                if (!history)
                    return nullptr;
                QApplication::processEvents();
                QTest::mouseClick(history->sbAdd, Qt::LeftButton);
                TfrmStockAdjustAdd* add = frmStockAdjustAdd;
                if (!add)
                    return nullptr;
                QApplication::processEvents();
                QApplication::setActiveWindow(add->window());
                if (warehouse) {
                    add->coWareHouse->setCurrentIndex(0);
                    emit add->coWareHouse->activated(0);
                }
                QTest::mouseClick(add->sbDate, Qt::LeftButton);
                // The list is read beside the windows.
                QElapsedTimer waited;
                waited.start();
                while (add->listingToCome() && waited.elapsed() < 20000)
                    QApplication::processEvents(QEventLoop::AllEvents, 20);
                add->finishFilling();
                return add;
            };
            const auto saveEntry = [&](TfrmStockAdjustAdd* add) {
                messages.clear();
                QTest::mouseClick(add->sbIns, Qt::LeftButton);
                QApplication::processEvents();
                flushDeletes();
                if (frmStockAdjustAdd)
                    frmStockAdjustAdd->closeDiscarding();
                flushDeletes();
            };
            const QStringList before = rows();
            TfrmStockAdjustAdd* add = entry();
            RC_ASSERT(add != static_cast<decltype(add)>(nullptr));
            RC_ASSERT(add->stList->rowCount() >= 1);
            saveEntry(add);
            const QString moved = difference(before, rows());
            if (!moved.isEmpty())
                RC_FAIL("stock adjustment saved with nothing typed moved:\n" + moved.toStdString());

            add = entry();
            RC_ASSERT(add != static_cast<decltype(add)>(nullptr));
            ++tally["stock adjustment, quantity typed"];
            const int row = 1 + int(fieldDraw % unsigned(add->stList->rowCount()));
            const QString pd = add->stList->cell(TfrmStockAdjustAdd::ColPk, row);
            const Money price = Money::fromAmountText(add->stList->cell(TfrmStockAdjustAdd::ColPrice, row));
            const QString date = add->dpDate->text();
            add->stList->setFocus();
            add->stList->setCurrentCell(row - 1, TfrmStockAdjustAdd::ColQty);
            Keys::typeEnter(QStringLiteral("7"));
            saveEntry(add);
            const QStringList after = rows();
            // The batch's key row, which a second PC's save of the same key waits on, and its one row.
            const QString batch = scalar("select max(sb_pk) as n from StockBook where sb_origin = 'SAD'");
            QStringList came;
            for (const QString& r : after)
                if (!before.contains(r) && r != QStringLiteral("STOCKBATCH|SB_PK='%1'").arg(batch))
                    came << r;
            const QString shown = QStringLiteral("STOCKBOOK|SB_PK='%1'|SB_DATE='%2'|SB_SHIPDATE=''|SB_IO='1'|SB_MEMO=''|PD_PK='%3'|")
                                      .arg(batch, date, pd);
            if (came.size() != 1 || after.size() != before.size() + 2 || !came[0].startsWith(shown)
                || !came[0].contains(QStringLiteral("|PD_QTY='7'|")) || !came[0].contains(QStringLiteral("|SB_ORIGIN='SAD'|"))
                || Money::parse(came[0].section(QStringLiteral("|PD_PRICE='"), 1).section(QLatin1Char('\''), 0, 0)) != price
                || !came[0].contains(warehouse ? QStringLiteral("|HQ2_PK='W1'|") : QStringLiteral("|HQ2_PK=''|")))
                RC_FAIL("stock adjustment with a quantity typed stored other than shown:\n" + shown.toStdString() + "\n"
                        + difference(before, after).toStdString());
            return;
        }

        // Opened and saved unchanged: nothing moves.
        const QStringList before = rows();
        const auto open = [&]() -> QWidget* {
            if (pair)
                return openAmendPairChange(InvoiceKind::Taxed, key);
            if (!amendCode.isEmpty())
                return openAmendChange(InvoiceKind::Taxed, key, amendCode);
            return openChange(screen, key);
        };
        QWidget* f = open();
        RC_ASSERT(f != static_cast<decltype(f)>(nullptr));
        const QStringList said = pressSave(f);
        if (!said.isEmpty())
            RC_FAIL(std::string(kKindNames[kind]) + " saved unchanged said: " + said.join(" / ").toStdString());
        const QString moved = difference(before, rows());
        if (!moved.isEmpty())
            RC_FAIL(std::string(kKindNames[kind]) + " saved unchanged moved:\n" + moved.toStdString());

        // One field changed: it and what derives from it move, nothing else.
        const std::vector<Field> fields = fieldsOf(kind);
        Field field = fields[size_t(fieldDraw) % fields.size()];
        f = open();
        RC_ASSERT(f != static_cast<decltype(f)>(nullptr));
        QApplication::setActiveWindow(f->window());
        int line = 0;
        QString product;
        // The widget named `name`; on a pair's window, that of the sheet drawn.
        const QString sheet = pair ? (fieldDraw / 4096 % 2 ? QStringLiteral("B") : QStringLiteral("A")) : QString();
        const auto child = [&]<class W>(W*, const char* name) { return f->findChild<W*>(QLatin1String(name) + sheet); };
        // An amendment whose lines follow the invoice takes no typing there: its memo is changed.
        if (const LineGrid* g = child(static_cast<LineGrid*>(nullptr), "stList"); g && g->isReadOnly())
            field = Field::Memo;
        // The value typed into a line's cell, the cell left by Tab.
        const auto typeLine = [&](int column, const QString& text) {
            auto* grid = child(static_cast<LineGrid*>(nullptr), "stList");
            RC_ASSERT(grid != static_cast<decltype(grid)>(nullptr));
            RC_ASSERT(grid->lineCount() > 0);
            line = 1 + int(fieldDraw / 8 % unsigned(grid->lineCount()));
            const int pkColumn = familyOf(kind) == Family::Statement ? int(TradeCol::Pk)
                                 : familyOf(kind) == Family::Invoice ? InvoiceGrid::columns(invoiceKind).pdPk
                                                                     : 0;
            if (pkColumn >= 0)
                product = grid->cell(pkColumn, line);
            grid->setFocus();
            grid->focusCell(column, line);
            // A value other than the one the cell holds (a price or quantity a
            // conversion made may be that very one).
            const bool same = QString(grid->cell(column, line)).remove(QLatin1Char(',')) == text;
            Keys::type(same ? text + QStringLiteral("1") : text);
            Keys::press(Qt::Key_Tab);
        };
        const auto typeBox = [&](const char* name, const QString& text) {
            auto* box = f->findChild<QLineEdit*>(QLatin1String(name));
            RC_ASSERT(box != static_cast<decltype(box)>(nullptr));
            box->setFocus();
            box->selectAll();
            Keys::typeInto(box, text);
        };
        const InvoiceGrid::Columns invoiceColumns = InvoiceGrid::columns(invoiceKind);
        const bool statement = familyOf(kind) == Family::Statement;
        const bool invoiceFamily = familyOf(kind) == Family::Invoice;
        switch (field) {
        case Field::Memo: {
            auto* memoBox = child(static_cast<QLineEdit*>(nullptr), "edMemo");
            RC_ASSERT(memoBox != static_cast<decltype(memoBox)>(nullptr));
            memoBox->setFocus();
            QTest::keyClick(memoBox, Qt::Key_End);
            Keys::typeInto(memoBox, QStringLiteral("x"));
            break;
        }
        case Field::LineQty:
            typeLine(invoiceFamily ? invoiceColumns.qty : statement ? int(TradeCol::Qty) : int(EstimCol::Qty), QStringLiteral("7"));
            break;
        case Field::LinePrice:
            if (invoiceFamily) {
                // The invoice screen takes a price for a quantity of two decimals at most
                // (it clears the line's amounts otherwise): such a line's quantity is retyped.
                const LineGrid* g = child(static_cast<LineGrid*>(nullptr), "stList");
                const int at = 1 + int(fieldDraw / 8 % unsigned(g->lineCount()));
                if (g->cell(invoiceColumns.qty, at).section(QLatin1Char('.'), 1).size() > 2) {
                    field = Field::LineQty;
                    typeLine(invoiceColumns.qty, QStringLiteral("7"));
                    break;
                }
            }
            typeLine(invoiceFamily ? invoiceColumns.price : statement ? int(TradeCol::Price) : int(EstimCol::Price),
                     QStringLiteral("1234"));
            break;
        case Field::LineRemark:
            typeLine(statement ? int(TradeCol::Remark) : int(EstimCol::Remark), QStringLiteral("x"));
            break;
        case Field::LineMemo:
            typeLine(invoiceColumns.memo, QStringLiteral("x"));
            break;
        case Field::Cash:
            typeBox("edCash", QStringLiteral("777"));
            break;
        case Field::Discount:
            typeBox("edDiscount", QStringLiteral("55"));
            break;
        case Field::PayAmount: {
            auto* pay = f->findChild<StringGrid*>(QStringLiteral("stPay"));
            RC_ASSERT(pay != static_cast<decltype(pay)>(nullptr));
            pay->setFocus();
            pay->setCurrentCell(0, 4);
            Keys::typeEnter(QStringLiteral("1234567"));
            break;
        }
        }
        const std::string what = std::string(kKindNames[kind]) + (amendCode.isEmpty() ? "" : " " + amendCode.toStdString())
                                 + " with its " + kFieldNames[int(field)] + " changed";
        ++tally[std::string(kKindNames[kind]) + ", " + kFieldNames[int(field)] + " changed"];
        QStringList typedLine;
        if (line > 0)
            if (const LineGrid* g = child(static_cast<LineGrid*>(nullptr), "stList"))
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    typedLine << g->cell(c, line);
        const QStringList said2 = pressSave(f);
        // An invoice whose payment split was filled in keeps it as typed: a total
        // changed away from it is refused, and nothing is stored.
        static const QRegularExpression split(QStringLiteral("^TAX[A-Z]*1\\|.*\\|TS_(CASH|CHECK|DRAFT|RECEIVABLE)='[^']+'.*"));
        if (said2.size() == 1 && said2[0].startsWith(QStringLiteral("합계금액과 현금, 수표, 어음, 외상미수금의 합계금액이 동일하지 않습니다."))
            && (field == Field::LineQty || field == Field::LinePrice) && before.indexOf(split) >= 0) {
            const QString kept = difference(before, rows());
            if (!kept.isEmpty())
                RC_FAIL(what + " was refused and moved:\n" + kept.toStdString());
            ++tally[std::string(kKindNames[kind]) + ", figure changed away from its payment split: refused"];
            return;
        }
        // A payment's discount above what was paid is stored after the change
        // screen's warning (the total follows the parts, below 0).
        const bool discountWarned = kind == PaymentStore && field == Field::Discount && !said2.isEmpty()
                                    && said2.count(QStringLiteral("할인금액이 수금 합계금액보다 많습니다.\r금액을 확인해주십시오.")) == said2.size();
        if (!said2.isEmpty() && !discountWarned)
            RC_FAIL(what + " said: " + said2.join(" / ").toStdString() + "\nthe line: " + typedLine.join(" | ").toStdString());
        const QStringList after = rows();
        if (after == before)
            RC_FAIL(what + ": the change typed was not stored\nthe line: " + typedLine.join(" | ").toStdString());
        const QString others = difference(movedAside(before, familyOf(kind), field, line, product),
                                          movedAside(after, familyOf(kind), field, line, product));
        if (!others.isEmpty())
            RC_FAIL(what + " moved more:\n" + others.toStdString());
    });
    if (std::getenv("QVL_ROUND_TRIPS"))
        for (const auto& [what, n] : tally)
            std::printf("%6d  %s\n", n, what.c_str());
}

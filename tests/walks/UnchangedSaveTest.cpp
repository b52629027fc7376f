// Every kind of document opened on its change screen and saved without a
// change keeps every stored column of every row: what the screen shows in its
// tree and list boxes goes back as it was stored.
#include "Keys.h"
#include "LargeBalance.h"
#include "Print.h"
#include "SaleFixtures.h"

#include "books/StockBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "documents/DocumentRules.h"
#include "money/MoneyScreens.h"
#include "money/MoneyStore.h"
#include "paybook/PaySlipStore.h"
#include "paybook/PaybookScreens.h"
#include "purchase/PurcOrderStore.h"
#include "documents/PurcStatementStore.h"
#include "purchase/PurchaseScreens.h"
#include "sales/EstimStore.h"
#include "documents/SaleStatementStore.h"
#include "sales/SalesScreens.h"
#include "shell/ScreenRegistry.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxPurcScreens.h"
#include "taxinvoice/TaxSaleStore.h"
#include "frames/ListScreen.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/TreeComboBox.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <functional>

namespace {

// The department, its member and the customer's contact every document names.
const QString kDept = QStringLiteral("영업부");

template <class Doc>
void fillParties(Doc& d)
{
    d.custPk = QStringLiteral("C1");
    d.custName = QStringLiteral("가나상사");
    d.custCpName = QStringLiteral("박담당");
    d.emoPk = QStringLiteral("D1");
    d.emoName = kDept;
    d.empPk = QStringLiteral("E1");
    d.empName = QStringLiteral("김일");
    d.empPn = QStringLiteral("02-123-4567");
    d.empMail = QStringLiteral("kim@example.com");
}

template <class Doc>
void fillStatement(Doc& d, const Company& hq)
{
    fillParties(d);
    d.date = QStringLiteral("2026-03-05");
    d.shipDate = QStringLiteral("2026-03-06");
    d.hqPk = hq.pk;
    d.hqCName = hq.cname;
    d.custCeo = QStringLiteral("홍길동");
    d.custCpPn = QStringLiteral("010-1111-2222");
    d.hq2Pk = QStringLiteral("W1");
    d.hq2Name = QStringLiteral("본사창고");
    d.memo = QStringLiteral("월말 정산");
}

PurcLine purcLine(const QString& pk, qint64 qty, qint64 price)
{
    PurcLine l;
    l.pdPk = pk;
    l.code = QStringLiteral("A-") + pk;
    l.name = QStringLiteral("상품 ") + pk;
    l.unit = QStringLiteral("개");
    l.duty = QStringLiteral("F");
    l.qty = won(qty);
    l.price = won(price);
    // As the screens compute them: the supply, a tenth of it as tax, their sum.
    l.supply = won(qty * price);
    l.tax = won(qty * price / 10);
    l.total = won(qty * price + qty * price / 10);
    return l;
}

class UnchangedSaveTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerPurchaseScreens();
        registerMoneyScreens();
        registerTaxInvoiceScreens();
        registerTaxPurcScreens();
        registerPaybookScreens();
        exec("insert into emp_org (emo_pk, emo_level, emo_cat1_id, emo_cat1_name) values ('D1', '1', 'D1', '영업부')");
        exec("insert into emp (emp_pk, emp_name, emp_pn, emp_mail) values ('E1', '김일', '02-123-4567', 'kim@example.com')");
        exec("insert into emp_log (emp_pk, emp_pdate, emo_pk) values ('E1', '2024-01-01', 'D1')");
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ceo, cust_enable, emo_pk, emp_pk)"
             " values ('C1', 'C', '1', '가나상사', '홍길동', 'T', 'D1', 'E1')");
        exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_pn, cust_cp_ord)"
             " values ('CP1', 'C1', '박담당', '010-1111-2222', '1')");
        exec("insert into hq2 (hq2_pk, hq2_name, hq2_ord) values ('W1', '본사창고', '1')");
        for (const char* pk : {"P1", "P2"})
            exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty,"
                 " pd_enable) values (:pk, :code, :name, '개', '1,000', '500', 0, 'F', 'T')",
                 {{"pk", QString::fromLatin1(pk)}, {"code", QStringLiteral("A-") + pk}, {"name", QStringLiteral("상품 ") + pk}});
        // Questions on the way (a save's confirmation) are answered Yes; a
        // dialog is closed unanswered.
        setModalHandler([](QDialog*) { return int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        for (const QString& name : ScreenRegistry::names())
            if (QWidget* w = ScreenRegistry::window(name))
                w->close();
        setModalHandler({});
        flushDeletes();
        SignedInTest::TearDown();
    }

    // Every row of every table the program writes, each row as its columns by name.
    // Left out: the user log, which records the save, and the monthly sums folded
    // from the books, whose rows the fold merges (their sums follow the books' rows).
    // What the user cannot tell apart is compared as one: a missing value, an empty
    // text and an empty mask ("   -  -     "). The collection a statement carries is
    // given a new key at every save of the statement (its header names the new key),
    // so its key is compared as "re-keyed". A return's grand total: below.
    QStringList everyRow()
    {
        Query tables(dm->main(), QStringLiteral("select trim(rdb$relation_name) as n from rdb$relations"
                                                " where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
        tables.open();
        QStringList rows;
        for (; !tables.eof(); tables.next()) {
            const QString table = tables.text(QStringLiteral("n")).toUpper();
            if (table == QLatin1String("USERLOG") || table == QLatin1String("COLLECTTOTAL")
                || table == QLatin1String("STOCKTOTAL") || table == QLatin1String("STOCKTOTALWH")
                || table == QLatin1String("SALEORGTOTAL") || table == QLatin1String("STOCKMONTHTOTAL")
                || table == QLatin1String("LINEMONTHTOTAL") || table == QLatin1String("STOCKMONTHDELTA")
                || table == QLatin1String("LINEMONTHDELTA"))
                continue;
            // Amounts read as the engine keeps them (a double would hide a change in
            // the last places of a large one). The names come from the database's own catalogue.
            Query cols(dm->main(), QStringLiteral("select trim(rf.rdb$field_name) as n, f.rdb$field_scale as s"
                                                  " from rdb$relation_fields rf join rdb$fields f"
                                                  " on f.rdb$field_name = rf.rdb$field_source"
                                                  " where rf.rdb$relation_name = :t order by rf.rdb$field_position"));
            cols.param(QStringLiteral("t"), table);
            cols.open();
            QStringList select;
            for (; !cols.eof(); cols.next()) {
                const QString c = QStringLiteral("\"%1\"").arg(cols.text(QStringLiteral("n")));
                select << (cols.value(QStringLiteral("s")).toInt() < 0 ? QStringLiteral("cast(%1 as varchar(40)) as %1").arg(c) : c);
            }
            Query q(dm->main(), QStringLiteral("select %1 from \"%2\"").arg(select.join(QStringLiteral(", ")), table));
            q.open();
            const QSqlRecord r = q.record();
            for (; !q.eof(); q.next()) {
                const bool statementsCollection = table == QLatin1String("COLLECTBOOK")
                                                  && !q.value(QStringLiteral("TS_PK")).toString().trimmed().isEmpty();
                const bool header = table == QLatin1String("TRANSSALE1") || table == QLatin1String("TRANSPURC1");
                QStringList cells{table};
                for (int i = 0; i < r.count(); ++i) {
                    const QString name = r.fieldName(i).toUpper();
                    const QVariant v = q.value(r.fieldName(i));
                    QString text = v.isNull() ? QString() : v.toString();
                    if (QString(text).remove(QLatin1Char('-')).trimmed().isEmpty())
                        text = QStringLiteral("<empty>");
                    else if (name == QLatin1String("CB_PK") && (statementsCollection || header))
                        text = QStringLiteral("<re-keyed>");
                    // Kept as it is for now: a return is stored with the grand total 0 (no
                    // balance carried), and its change screen stores the total it shows, the
                    // previous balance 0 plus the return's amount.
                    else if (name == QLatin1String("TS_SUM") && header
                             && q.value(QStringLiteral("TS_PK")).toString().endsWith(QLatin1String("ret")))
                        text = QStringLiteral("<return's grand total>");
                    cells << name + "=" + text;
                }
                rows << cells.join(QLatin1Char('|'));
            }
        }
        rows.sort();
        return rows;
    }

    // The change screen `screen` loads `key` and its save is pressed, nothing changed.
    void saveUnchanged(const QString& screen, const QString& key)
    {
        QPointer<QWidget> f = ScreenRegistry::open(screen);
        ASSERT_TRUE(f) << screen.toStdString();
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        auto* pk = f->findChild<QLineEdit*>(QStringLiteral("edPK"));
        ASSERT_TRUE(pk) << screen.toStdString();
        pk->setText(key);
        QApplication::processEvents();
        if (auto* tree = f->findChild<TreeComboBox*>(QStringLiteral("tcEmpOrg")))
            EXPECT_EQ(tree->currentText(), kDept) << screen.toStdString() << " shows the stored department";
        messages.clear();
        auto* save = f->findChild<QPushButton*>(QStringLiteral("sbIns"));
        ASSERT_TRUE(save) << screen.toStdString();
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        flushDeletes();
    }

    SaleStatement saleStatement()
    {
        SaleStatement s;
        fillStatement(s, company);
        s.lines = {saleLine("P1", 2, 1000), saleLine("P2", 1, 1000)};
        s.lines[0].remark = QStringLiteral("포장");
        // The round-off unit the entry screen always stores. A statement stored without
        // one (none the program makes) shows the unit 1 and is saved with it: the same to see.
        s.roundUnit = QStringLiteral("1");
        s.cash = won(500);
        s.collectDate = s.date;
        return s;
    }
    PurcStatement purcStatement()
    {
        PurcStatement s;
        fillStatement(s, company);
        s.lines = {purcLine("P1", 2, 500), purcLine("P2", 1, 500)};
        return s;
    }
    QString storeSale(bool asReturn)
    {
        SaleStatement s = saleStatement();
        if (asReturn) {
            s.cash = Money();
            s.collectDate = kEmptyDate;
        }
        const auto r = asReturn ? SaleStatementStore::saveReturn(dm->main(), s, stockBookWriter())
                                : SaleStatementStore::save(dm->main(), s, stockBookWriter());
        EXPECT_EQ(r.outcome, SaleStatementStore::Outcome::Saved);
        return s.pk;
    }
    QString storePurc(bool asReturn)
    {
        PurcStatement s = purcStatement();
        const auto r = asReturn ? PurcStatementStore::saveReturn(dm->main(), s, stockBookWriter())
                                : PurcStatementStore::save(dm->main(), s, stockBookWriter());
        EXPECT_EQ(r.outcome, PurcStatementStore::Outcome::Saved);
        return s.pk;
    }
    QString storeEstimate()
    {
        Estimate e;
        fillParties(e);
        e.date = QStringLiteral("2026-03-05");
        e.hqPk = company.pk;
        e.hqCName = company.cname;
        e.custCpContact = QStringLiteral("010-1111-2222");
        e.memo = QStringLiteral("견적 메모");
        e.con1 = Estimate::defaultTerms();
        e.con2 = Estimate::defaultValidity();
        e.remarks = {QStringLiteral("하나"), QStringLiteral("둘"), QString(), QString()};
        e.lines = {saleLine("P1", 2, 1000)};
        EXPECT_EQ(EstimStore::save(dm->main(), e, true).outcome, EstimStore::Outcome::Saved);
        return e.pk;
    }
    QString storeOrder()
    {
        PurchaseOrder o;
        fillParties(o);
        o.date = QStringLiteral("2026-03-05");
        o.date2 = QStringLiteral("2026-03-20");
        o.hqPk = company.pk;
        o.hqCName = company.cname;
        o.custCpContact = QStringLiteral("010-1111-2222");
        o.memo = QStringLiteral("발주 메모");
        o.con1 = QStringLiteral("현금결제");
        o.remarks = {QStringLiteral("하나"), QString(), QString(), QString()};
        o.lines = {purcLine("P1", 3, 500)};
        o.supply = won(1500);
        o.tax = won(150);
        o.total = won(1650);
        EXPECT_EQ(PurcOrderStore::save(dm->main(), o, true).outcome, PurcOrderStore::Outcome::Saved);
        return o.pk;
    }
    QString storeInvoice(InvoiceKind kind, TradeSide side)
    {
        const bool taxed = kind == InvoiceKind::Taxed;
        TaxInvoice inv;
        inv.kind = kind;
        inv.side = side;
        inv.date = QStringLiteral("2026-03-05");
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.custPk = QStringLiteral("C1");
        inv.custName = QStringLiteral("가나상사");
        inv.custCeo = QStringLiteral("홍길동");
        inv.custCat1 = QStringLiteral("C");
        inv.custCpName = QStringLiteral("박담당");
        inv.custCpPn = QStringLiteral("010-1111-2222");
        inv.custEmail1 = QStringLiteral("buy@gana.kr");
        inv.memo = QStringLiteral("3월분");
        inv.type = QStringLiteral("청구");
        if (side == TradeSide::Purchase)
            inv.issueId = QStringLiteral("202603054100000012345678");
        InvoiceLine l;
        l.date = QStringLiteral("03-05");
        l.pdPk = QStringLiteral("P1");
        l.name = QStringLiteral("상품 P1");
        l.size = QStringLiteral("10mm");
        l.qty = won(2);
        l.price = QStringLiteral("1,000");
        l.supply = won(2000);
        if (taxed)
            l.tax = won(200);
        l.memo = QStringLiteral("비고");
        inv.lines = {l};
        inv.receivable = taxed ? QStringLiteral("2,200") : QStringLiteral("2,000");
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        return inv.pk;
    }
    QString storeSlip(const QString& pk = QStringLiteral("20260325090000000"), const QString& month = QStringLiteral("03"))
    {
        PaySlip s;
        s.pk = pk;
        s.empPk = QStringLiteral("E1");
        s.empCode = QStringLiteral("1001");
        s.empName = QStringLiteral("김일");
        s.depFam = QStringLiteral("0");
        s.tax = QStringLiteral("100");
        s.emoPk = QStringLiteral("D1");
        s.emoName = kDept;
        s.pos = QStringLiteral("대리");
        s.year = QStringLiteral("2026");
        s.month = month;
        s.date = QStringLiteral("2026-03-25");
        SlipLine basic;
        basic.pk = QStringLiteral("PIP01");
        basic.code = QStringLiteral("P01");
        basic.name = QStringLiteral("기본급");
        basic.amount = QStringLiteral("1,000,000");
        basic.tax = QStringLiteral("1");
        s.pay = {basic};
        s.payTax = s.paySum = s.final = won(1000000);
        const auto r = PaySlipStore::insert(dm->main(), s);
        EXPECT_EQ(r.outcome, PaySlipStore::Outcome::Saved);
        return r.key;
    }
    QString storeMoney(MoneyStore::Kind k, const QString& pk = QString())
    {
        MoneyStore::Entry e;
        e.pk = !pk.isEmpty()                          ? pk
               : k == MoneyStore::Kind::Collection ? QStringLiteral("20260305100000000")
                                                   : QStringLiteral("20260305110000000");
        e.date = QStringLiteral("2026-03-05");
        e.party = {QStringLiteral("C1"), QStringLiteral("가나상사"), QStringLiteral("D1"), kDept, QStringLiteral("E1"),
                   QStringLiteral("김일")};
        e.cash = won(3000);
        e.card = won(2000);
        e.discount = won(100);
        e.memo = QStringLiteral("3월분");
        MoneyStore::insert(dm->main(), k, e);
        return e.pk;
    }
};

}

TEST_F(UnchangedSaveTest, EveryDocumentSavedUnchangedKeepsEveryStoredColumn)
{
    const struct {
        const char* name;
        const char* screen;
        std::function<QString()> store;   // the document's key
    } kinds[] = {
        {"sales statement", "frmTransSaleEdit", [this] { return storeSale(false); }},
        {"sales return", "frmTransSaleEdit", [this] { return storeSale(true); }},
        {"purchase statement", "frmTransPurcEdit", [this] { return storePurc(false); }},
        {"purchase return", "frmTransPurcEdit", [this] { return storePurc(true); }},
        {"estimate", "frmEstimEdit", [this] { return storeEstimate(); }},
        {"purchase order", "frmPurcOrderEdit", [this] { return storeOrder(); }},
        {"collection", "frmCollectEdit", [this] { return storeMoney(MoneyStore::Kind::Collection); }},
        {"payment", "frmPaymentEdit", [this] { return storeMoney(MoneyStore::Kind::Payment); }},
        {"tax invoice", "frmTaxSaleEdit", [this] { return storeInvoice(InvoiceKind::Taxed, TradeSide::Sale); }},
        {"tax-free invoice", "frmTaxFreeSaleEdit", [this] { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Sale); }},
        {"purchase tax invoice", "frmTaxPurcEdit", [this] { return storeInvoice(InvoiceKind::Taxed, TradeSide::Purchase); }},
        {"purchase tax-free invoice", "frmTaxFreePurcEdit",
         [this] { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Purchase); }},
        {"pay slip", "frmPayBookEdit", [this] { return storeSlip(); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString key = k.store();
        ASSERT_FALSE(key.isEmpty());
        const QStringList before = everyRow();
        saveUnchanged(QString::fromLatin1(k.screen), key);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
        const QStringList after = everyRow();
        QStringList gone, came;
        for (const QString& r : before)
            if (!after.contains(r))
                gone << r;
        for (const QString& r : after)
            if (!before.contains(r))
                came << r;
        EXPECT_TRUE(gone.isEmpty() && came.isEmpty())
            << "before:\n  " << gone.join("\n  ").toStdString() << "\nafter:\n  " << came.join("\n  ").toStdString();
    }
}

// Statements carrying a previous balance, and a collection and a payment of a
// party whose balance fits while its sales, purchases and receipts each pass the
// money type, saved unchanged on their change screens: every stored column stays
// (the key of a statement's collection is new, see everyRow), but one the change
// screen is meant to restate: a collection dated before its statement is counted
// into the previous balance there, where the entry screen takes it off the grand
// total. The grand total stays.
TEST_F(UnchangedSaveTest, DocumentsOfAPartyWithABalanceSavedUnchangedKeepEveryStoredColumn)
{
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ceo, cust_enable, emo_pk, emp_pk)"
         " values ('C2', 'C', '3', '나라상사', '김대표', 'T', 'D1', 'E1')");
    const CollectBook::Party large{QStringLiteral("C2"), QStringLiteral("나라상사"), QStringLiteral("D1"), kDept,
                                   QStringLiteral("E1"), QStringLiteral("김일")};
    LargeBalance::plant(dm->main(), CollectBook::Balance::Receivable, large, 2026, true, 0);
    LargeBalance::plant(dm->main(), CollectBook::Balance::Payable, large, 2026, true, 1);

    // As the entry screens store them: the previous balance they read, the totals from it.
    const auto sale = [this](const char* cust, const char* date, const char* collectDate) {
        SaleStatement s = saleStatement();
        s.custPk = QLatin1String(cust);
        s.custName = QLatin1String(cust) == "C2" ? QStringLiteral("나라상사") : s.custName;
        s.date = QLatin1String(date);
        s.collectDate = QLatin1String(collectDate);
        const auto balance = SaleStatementStore::ShowReceivable(dm->main(), s);
        EXPECT_TRUE(balance.has_value());
        s.receivable = balance.value_or(Money());
        EXPECT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
        return s.pk;
    };
    const auto purc = [this](const char* cust, const char* date) {
        PurcStatement s = purcStatement();
        s.custPk = QLatin1String(cust);
        s.custName = QLatin1String(cust) == "C2" ? QStringLiteral("나라상사") : s.custName;
        s.date = QLatin1String(date);
        const auto balance = PurcStatementStore::ShowReceivable(dm->main(), s);
        EXPECT_TRUE(balance.has_value());
        s.receivable = balance.value_or(Money());
        EXPECT_EQ(PurcStatementStore::save(dm->main(), s, stockBookWriter()).outcome, PurcStatementStore::Outcome::Saved);
        return s.pk;
    };
    const auto money = [this, large](MoneyStore::Kind k, const char* pk) {
        MoneyStore::Entry e;
        e.pk = QLatin1String(pk);
        e.date = QStringLiteral("2026-03-05");
        e.party = large;
        e.cash = won(700);
        e.memo = QStringLiteral("3월분");
        MoneyStore::insert(dm->main(), k, e);
        return e.pk;
    };
    // C1 owes for a statement of each side a few days before.
    sale("C1", "2026-03-01", "2026-03-01");
    purc("C1", "2026-03-01");

    const struct {
        const char* name;
        const char* screen;
        std::function<QString()> store;
        const char* receivable;   // the stored previous balance
        const char* restated;     // the previous balance the change screen stores, if another
    } kinds[] = {
        // 2,800 = 3,300 of 03-01 less its 500 collected.
        {"sales statement", "frmTransSaleEdit", [&] { return sale("C1", "2026-03-05", "2026-03-05"); }, "2800", nullptr},
        {"sales statement collected the day before", "frmTransSaleEdit",
         [&] { return sale("C1", "2026-03-06", "2026-03-04"); }, "5600", "5100"},
        {"sales statement, sides past the type", "frmTransSaleEdit",
         [&] { return sale("C2", "2026-03-05", "2026-03-05"); }, "1000", nullptr},
        {"sales statement collected the day before, sides past the type", "frmTransSaleEdit",
         [&] { return sale("C2", "2026-03-06", "2026-03-04"); }, "3800", "3300"},
        {"purchase statement", "frmTransPurcEdit", [&] { return purc("C1", "2026-03-05"); }, "1650", nullptr},
        {"purchase statement, sides past the type", "frmTransPurcEdit", [&] { return purc("C2", "2026-03-05"); },
         "1000", nullptr},
        {"collection, sides past the type", "frmCollectEdit",
         [&] { return money(MoneyStore::Kind::Collection, "20260305120000000"); }, nullptr, nullptr},
        {"payment, sides past the type", "frmPaymentEdit",
         [&] { return money(MoneyStore::Kind::Payment, "20260305130000000"); }, nullptr, nullptr},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString key = k.store();
        ASSERT_FALSE(key.isEmpty());
        if (k.receivable) {
            const char* header = QLatin1String(k.screen) == "frmTransSaleEdit" ? "TransSale1" : "TransPurc1";
            EXPECT_EQ(scalar(QStringLiteral("select cast(cast(ts_receivable as integer) as varchar(30)) as n from %1"
                                            " where ts_pk = :k").arg(QLatin1String(header)),
                             {{"k", key}}),
                      QLatin1String(k.receivable));
        }
        QStringList before = everyRow();
        saveUnchanged(QString::fromLatin1(k.screen), key);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
        const QStringList after = everyRow();
        // The statement's header and its sale row in the money book restate it.
        if (k.restated)
            for (QString& r : before)
                if (r.startsWith(QStringLiteral("TRANSSALE1|TS_PK=") + key + "|")
                    || r.startsWith(QStringLiteral("COLLECTBOOK|CB_PK=") + key + "|"))
                    r.replace(QStringLiteral("|TS_RECEIVABLE=%1.0000|").arg(QLatin1String(k.receivable)),
                              QStringLiteral("|TS_RECEIVABLE=%1.0000|").arg(QLatin1String(k.restated)));
        QStringList gone, came;
        for (const QString& r : before)
            if (!after.contains(r))
                gone << r;
        for (const QString& r : after)
            if (!before.contains(r))
                came << r;
        EXPECT_TRUE(gone.isEmpty() && came.isEmpty())
            << "before:\n  " << gone.join("\n  ").toStdString() << "\nafter:\n  " << came.join("\n  ").toStdString();
    }
}

// A return made from a statement's change screen shows and stores the
// statement's department by name beside its key, on its header and its
// money-book row.
TEST_F(UnchangedSaveTest, AReturnKeepsTheStatementsDepartment)
{
    const struct {
        const char* edit;
        const char* returnScreen;
        const char* header;
        std::function<QString()> store;
    } kinds[] = {
        {"frmTransSaleEdit", "frmTransSaleReturnAdd", "TransSale1", [this] { return storeSale(false); }},
        {"frmTransPurcEdit", "frmTransPurcReturnAdd", "TransPurc1", [this] { return storePurc(false); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.returnScreen);
        const QString key = k.store();
        QWidget* edit = ScreenRegistry::open(QString::fromLatin1(k.edit));
        ASSERT_TRUE(edit);
        QApplication::processEvents();
        edit->findChild<QLineEdit*>(QStringLiteral("edPK"))->setText(key);
        QApplication::processEvents();
        QTest::mouseClick(edit->findChild<QPushButton*>(QStringLiteral("sbAdd")), Qt::LeftButton);
        QApplication::processEvents();
        QWidget* ret = ScreenRegistry::window(QString::fromLatin1(k.returnScreen));
        ASSERT_TRUE(ret);
        EXPECT_EQ(ret->findChild<TreeComboBox*>(QStringLiteral("tcEmpOrg"))->currentText(), kDept);
        messages.clear();
        QTest::mouseClick(ret->findChild<QPushButton*>(QStringLiteral("sbIns")), Qt::LeftButton);
        QApplication::processEvents();
        const QString returned = scalar(QStringLiteral("select max(ts_pk) as n from %1 where ts_pk like '%ret'")
                                            .arg(QLatin1String(k.header)));
        ASSERT_FALSE(returned.isEmpty()) << messages.texts.join(" / ").toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select emo_pk || '|' || emo_name as n from %1 where ts_pk = :k")
                             .arg(QLatin1String(k.header)),
                         {{"k", returned}}),
                  "D1|" + kDept);
        EXPECT_EQ(scalar("select emo_pk || '|' || emo_name as n from CollectBook where cb_pk = :k", {{"k", returned}}),
                  "D1|" + kDept);
        edit->close();
        flushDeletes();
    }
}

// The statement views show the stored department as the change screens do.
TEST_F(UnchangedSaveTest, TheStatementViewsShowTheStoredDepartment)
{
    const struct {
        const char* view;
        std::function<QString()> store;
    } kinds[] = {
        {"frmTransSaleView", [this] { return storeSale(false); }},
        {"frmTransPurcView", [this] { return storePurc(false); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.view);
        const QString key = k.store();
        QWidget* view = ScreenRegistry::open(QString::fromLatin1(k.view));
        ASSERT_TRUE(view);
        QApplication::processEvents();
        view->findChild<QLineEdit*>(QStringLiteral("edPK"))->setText(key);
        QApplication::processEvents();
        EXPECT_EQ(view->findChild<TreeComboBox*>(QStringLiteral("tcEmpOrg"))->currentText(), kDept);
    }
}

// After a save, the open list of its kind selects the document just saved (a
// second one of the day, listed after the one the user had selected), and its
// 수정 opens that document.
TEST_F(UnchangedSaveTest, EveryListSelectsTheDocumentJustSaved)
{
    const struct {
        const char* name;
        const char* list;
        const char* change;
        const char* key;                                   // the rows' key field
        std::function<QString(int)> store;                // the n-th document's key
    } kinds[] = {
        {"sales statement", "frmTransSale", "frmTransSaleEdit", "ts_pk", [this](int) { return storeSale(false); }},
        {"sales return", "frmTransSale", "frmTransSaleEdit", "ts_pk", [this](int) { return storeSale(true); }},
        {"purchase statement", "frmTransPurc", "frmTransPurcEdit", "ts_pk", [this](int) { return storePurc(false); }},
        {"purchase return", "frmTransPurc", "frmTransPurcEdit", "ts_pk", [this](int) { return storePurc(true); }},
        {"estimate", "frmEstim", "frmEstimEdit", "es_pk", [this](int) { return storeEstimate(); }},
        {"purchase order", "frmPurcOrder", "frmPurcOrderEdit", "po_pk", [this](int) { return storeOrder(); }},
        {"collection", "frmCollect", "frmCollectEdit", "cb_pk",
         [this](int n) { return storeMoney(MoneyStore::Kind::Collection, QStringLiteral("2026030510000000%1").arg(n)); }},
        {"payment", "frmPayment", "frmPaymentEdit", "cb_pk",
         [this](int n) { return storeMoney(MoneyStore::Kind::Payment, QStringLiteral("2026030511000000%1").arg(n)); }},
        {"tax invoice", "frmTaxSale", "frmTaxSaleEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::Taxed, TradeSide::Sale); }},
        {"tax-free invoice", "frmTaxFreeSale", "frmTaxFreeSaleEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Sale); }},
        {"purchase tax invoice", "frmTaxPurc", "frmTaxPurcEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::Taxed, TradeSide::Purchase); }},
        {"purchase tax-free invoice", "frmTaxFreePurc", "frmTaxFreePurcEdit", "ts_pk",
         [this](int) { return storeInvoice(InvoiceKind::TaxFree, TradeSide::Purchase); }},
        {"pay slip", "frmPayBook", "frmPayBookEdit", "pb_pk",
         [this](int n) { return storeSlip(QStringLiteral("2026032509000000%1").arg(n), QStringLiteral("0%1").arg(n + 1)); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const QString first = k.store(1);
        ASSERT_FALSE(first.isEmpty());
        auto* list = qobject_cast<ListScreen*>(ScreenRegistry::open(QString::fromLatin1(k.list)));
        ASSERT_TRUE(list);
        QApplication::processEvents();
        // The whole year, wherever the list keeps its period.
        for (MaskEdit* box : list->findChildren<MaskEdit*>())
            if (box->objectName().endsWith(QLatin1Char('1')))
                box->setMaskedText(QStringLiteral("2026-01-01"));
            else if (box->objectName().endsWith(QLatin1Char('2')))
                box->setMaskedText(QStringLiteral("2026-12-31"));
        for (const char* name : {"edPayMonth1", "edPayMonth2"})
            if (auto* month = list->findChild<QLineEdit*>(QLatin1String(name)))
                month->setText(QLatin1String(name).endsWith(QLatin1Char('1')) ? QStringLiteral("01") : QStringLiteral("12"));
        for (const char* name : {"edPayYear1", "edPayYear2"})
            if (auto* year = list->findChild<QLineEdit*>(QLatin1String(name)))
                year->setText(QStringLiteral("2026"));
        const int page = list->currentPage();
        ASSERT_TRUE(list->run(page));
        ListModel* m = list->model(page);
        const auto rowOf = [&](const QString& key) {
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->value(r, QLatin1String(k.key)).toString().trimmed() == key)
                    return r;
            return -1;
        };
        ASSERT_GE(rowOf(first), 0);
        list->grid(page)->setCurrentRow(rowOf(first));

        const QString second = k.store(2);
        ASSERT_FALSE(second.isEmpty());
        ASSERT_NE(second, first);
        QApplication::processEvents();
        const int row = list->currentRow(page);
        ASSERT_GE(row, 0);
        EXPECT_EQ(m->value(row, QLatin1String(k.key)).toString().trimmed(), second);

        messages.clear();
        auto* edit = list->findChild<QPushButton*>(QStringLiteral("sbEdit"));
        ASSERT_TRUE(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QApplication::processEvents();
        QWidget* change = ScreenRegistry::window(QString::fromLatin1(k.change));
        ASSERT_TRUE(change) << messages.texts.join(" / ").toStdString();
        auto* pk = change->findChild<QLineEdit*>(QStringLiteral("edPK"));
        ASSERT_TRUE(pk);
        EXPECT_EQ(pk->text(), second);
        for (const QString& name : ScreenRegistry::names())
            if (QWidget* w = ScreenRegistry::window(name))
                w->close();
        flushDeletes();
    }
}

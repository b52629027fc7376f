#pragma once
// Every kind of document stored as the program stores it, with the customer,
// department, products and warehouse they name, and every screen registered:
// the screens of all subsystems opened on them.
#include "Keys.h"
#include "ScreenHarness.h"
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
#include "reports/ReportScreens.h"
#include "reports/StockReports.h"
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

class StoredDocumentsTest : public SignedInTest {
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
        registerReportScreens();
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
    // so its key is compared as "re-keyed".
    // asStored: every value as stored, a missing one apart from an empty text and
    // an empty mask (the collection's key still compared as "re-keyed").
    QStringList everyRow(bool asStored = false)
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
                    if (asStored && !(name == QLatin1String("CB_PK") && (statementsCollection || header)))
                        text = v.isNull() ? QStringLiteral("<null>") : QLatin1Char('\'') + text + QLatin1Char('\'');
                    else if (QString(text).remove(QLatin1Char('-')).trimmed().isEmpty())
                        text = QStringLiteral("<empty>");
                    else if (name == QLatin1String("CB_PK") && (statementsCollection || header))
                        text = QStringLiteral("<re-keyed>");
                    cells << name + "=" + text;
                }
                rows << cells.join(QLatin1Char('|'));
            }
        }
        rows.sort();
        return rows;
    }

    // The change screen `screen` loads `key` and its save is pressed, nothing changed.
    // storedDepartment: the document names the fixture's department (one stored
    // directly); one typed into its entry screen names the one the entry chose.
    void saveUnchanged(const QString& screen, const QString& key, bool storedDepartment = true)
    {
        QPointer<QWidget> f = ScreenRegistry::open(screen);
        ASSERT_TRUE(f) << screen.toStdString();
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        auto* pk = f->findChild<QLineEdit*>(QStringLiteral("edPK"));
        ASSERT_TRUE(pk) << screen.toStdString();
        pk->setText(key);
        QApplication::processEvents();
        if (auto* tree = f->findChild<TreeComboBox*>(QStringLiteral("tcEmpOrg")); tree && storedDepartment) {
            EXPECT_EQ(tree->currentText(), kDept) << screen.toStdString() << " shows the stored department";
        }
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
    // The estimate, order, invoice and pay slip of the walks, what each walk
    // shows beyond them set by the walk.
    Estimate estimate(std::vector<SaleLine> lines)
    {
        Estimate e;
        fillParties(e);
        e.date = QStringLiteral("2026-03-05");
        e.hqPk = company.pk;
        e.hqCName = company.cname;
        e.con1 = Estimate::defaultTerms();
        e.con2 = Estimate::defaultValidity();
        e.lines = std::move(lines);
        return e;
    }
    // Its totals as the screen makes them from lines worth `supply` in all.
    PurchaseOrder purchaseOrder(std::vector<PurcLine> lines, qint64 supply)
    {
        PurchaseOrder o;
        fillParties(o);
        o.date = QStringLiteral("2026-03-05");
        o.date2 = QStringLiteral("2026-03-20");
        o.hqPk = company.pk;
        o.hqCName = company.cname;
        o.lines = std::move(lines);
        o.supply = won(supply);
        o.tax = won(supply / 10);
        o.total = won(supply + supply / 10);
        return o;
    }
    // Without lines.
    TaxInvoice invoice(InvoiceKind kind, TradeSide side, const QString& date)
    {
        TaxInvoice inv;
        inv.kind = kind;
        inv.side = side;
        inv.date = date;
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.custPk = QStringLiteral("C1");
        inv.custName = QStringLiteral("가나상사");
        inv.custCeo = QStringLiteral("홍길동");
        inv.custCat1 = QStringLiteral("C");
        inv.type = QStringLiteral("청구");
        if (side == TradeSide::Purchase)
            inv.issueId = QStringLiteral("202603054100000012345678");
        return inv;
    }
    // Without its date and pay lines.
    static PaySlip paySlip(const QString& pk, const QString& month)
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
        s.year = QStringLiteral("2026");
        s.month = month;
        return s;
    }
    QString storeEstimate()
    {
        Estimate e = estimate({saleLine("P1", 2, 1000)});
        e.custCpContact = QStringLiteral("010-1111-2222");
        e.memo = QStringLiteral("견적 메모");
        e.remarks = {QStringLiteral("하나"), QStringLiteral("둘"), QString(), QString()};
        EXPECT_EQ(EstimStore::save(dm->main(), e, true).outcome, EstimStore::Outcome::Saved);
        return e.pk;
    }
    QString storeOrder()
    {
        PurchaseOrder o = purchaseOrder({purcLine("P1", 3, 500)}, 1500);
        o.custCpContact = QStringLiteral("010-1111-2222");
        o.memo = QStringLiteral("발주 메모");
        o.con1 = QStringLiteral("현금결제");
        o.remarks = {QStringLiteral("하나"), QString(), QString(), QString()};
        EXPECT_EQ(PurcOrderStore::save(dm->main(), o, true).outcome, PurcOrderStore::Outcome::Saved);
        return o.pk;
    }
    QString storeInvoice(InvoiceKind kind, TradeSide side)
    {
        const bool taxed = kind == InvoiceKind::Taxed;
        TaxInvoice inv = invoice(kind, side, QStringLiteral("2026-03-05"));
        inv.custCpName = QStringLiteral("박담당");
        inv.custCpPn = QStringLiteral("010-1111-2222");
        inv.custEmail1 = QStringLiteral("buy@gana.kr");
        inv.memo = QStringLiteral("3월분");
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
        PaySlip s = paySlip(pk, month);
        s.pos = QStringLiteral("대리");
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
    // A stock adjustment of P1 (-3) in the warehouse; the key of its batch.
    QString storeAdjustment()
    {
        StockReports::AdjustLine l;
        l.pdPk = QStringLiteral("P1");
        l.code = QStringLiteral("A-P1");
        l.name = QStringLiteral("상품 P1");
        l.unit = QStringLiteral("개");
        l.price = QStringLiteral("1,000");
        l.qty = QStringLiteral("-3");
        l.memo = QStringLiteral("파손");
        const auto r = StockReports::saveAdjustment(dm->main(), QStringLiteral("20260305120000000"),
                                                    QStringLiteral("2026-03-05"), {QStringLiteral("W1"), QStringLiteral("본사창고")}, {l});
        EXPECT_EQ(r.written, 1) << r.refusal.toStdString();
        return r.key;
    }
    // A list opened as the menu opens it, its period the whole of 2026, listed.
    ListScreen* openListOf2026(const QString& name)
    {
        auto* list = qobject_cast<ListScreen*>(ScreenRegistry::open(name));
        if (!list)
            return nullptr;
        QApplication::processEvents();
        QApplication::setActiveWindow(list->window());
        for (MaskEdit* box : list->findChildren<MaskEdit*>())
            if (box->objectName().endsWith(QLatin1Char('1')))
                box->setMaskedText(QStringLiteral("2026-01-01"));
            else if (box->objectName().endsWith(QLatin1Char('2')))
                box->setMaskedText(QStringLiteral("2026-12-31"));
        for (const char* n : {"edPayMonth1", "edPayMonth2"})
            if (auto* month = list->findChild<QLineEdit*>(QLatin1String(n)))
                month->setText(QLatin1String(n).endsWith(QLatin1Char('1')) ? QStringLiteral("01") : QStringLiteral("12"));
        for (const char* n : {"edPayYear1", "edPayYear2"})
            if (auto* year = list->findChild<QLineEdit*>(QLatin1String(n)))
                year->setText(QStringLiteral("2026"));
        list->run(list->currentPage());
        return list;
    }
};

}

// Rows that left and rows that came, named.
inline QString difference(const QStringList& before, const QStringList& after)
{
    QStringList gone, came;
    for (const QString& r : before)
        if (!after.contains(r))
            gone << r;
    for (const QString& r : after)
        if (!before.contains(r))
            came << r;
    if (gone.isEmpty() && came.isEmpty())
        return {};
    return "before:\n  " + gone.join("\n  ") + "\nafter:\n  " + came.join("\n  ");
}

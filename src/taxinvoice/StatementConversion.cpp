/*
 * Turns a stored sales statement into an invoice with a single line, for either its taxable or its
 * tax-free products, and records the link between the two in Trans2Tax. convert runs the steps in
 * order: it loads the statement, lets amounts work out the figures or a refusal, has invoiceOf
 * build the invoice, and saves it through TaxSaleStore with a callback that adds the link row.
 * Refusals come back as a Result with a message for the user, while database errors reach the
 * caller as exceptions. The link rows are what converted looks for later.
 */
#include "taxinvoice/StatementConversion.h"

#include "books/RowWriter.h"
#include "core/AmountText.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "documents/SaleStatementStore.h"

namespace StatementConversion {
namespace {

bool taxFreeLine(const SaleLine& l)
{
    return l.isTaxFree();
}

QString refusedTotal()
{
    return QStringLiteral("거래명세서의 합계금액이 올바르지 않습니다.");
}

// Returns a pointer into s.lines, valid as long as the statement lives unchanged, or null when no
// line has a product.
const SaleLine* firstProduct(const SaleStatement& s)
{
    for (const SaleLine& l : s.lines)
        if (l.hasProduct())
            return &l;
    return nullptr;
}

// The buyer's kind and e-mail, which the statement does not keep: the
// customer's kind ("C" when none) and the mail of the statement's contact,
// else the customer's own.
struct Buyer {
    QString cat1 = QStringLiteral("C");
    QString email;
};

// A customer that is not found leaves the kind at "C" and the mail empty.
Buyer buyerOf(const QSqlDatabase& db, const SaleStatement& s)
{
    Buyer b;
    Query c(db);
    c.add(QStringLiteral("select cust_cat1, cust_email from cust where cust_pk = :cust_pk"));
    c.param(QStringLiteral("cust_pk"), s.custPk);
    c.open();
    if (!c.isEmpty()) {
        if (!c.text(QStringLiteral("cust_cat1")).trimmed().isEmpty())
            b.cat1 = c.text(QStringLiteral("cust_cat1")).trimmed();
        b.email = c.text(QStringLiteral("cust_email"));
    }
    if (!s.custCpName.isEmpty()) {
        Query cp(db);
        cp.add(QStringLiteral("select cust_cp_mail from cust_cp where cust_pk = :cust_pk and cust_cp_name = :name"
                              " order by cust_cp_ord"));
        cp.param(QStringLiteral("cust_pk"), s.custPk).param(QStringLiteral("name"), s.custCpName);
        cp.open();
        // A contact without a mail address does not wipe out the customer's own. Of several
        // contacts with the same name, the one first in cust_cp_ord order is read.
        if (!cp.isEmpty() && !cp.text(QStringLiteral("cust_cp_mail")).isEmpty())
            b.email = cp.text(QStringLiteral("cust_cp_mail"));
    }
    return b;
}

}

// Two taxable lines and one tax-free line give "3", taxable lines alone "1", tax-free lines alone
// "2", and no product line at all "0".
QString Counts::type() const
{
    if (taxable > 0 && taxFree > 0)
        return QStringLiteral("3");
    if (taxFree > 0)
        return QStringLiteral("2");
    return taxable > 0 ? QStringLiteral("1") : QStringLiteral("0");
}

Counts count(const SaleStatement& s)
{
    Counts c;
    for (const SaleLine& l : s.lines) {
        // Lines without a product count for neither kind, and amounts skips them in its sums as
        // well.
        if (!l.hasProduct())
            continue;
        ++(taxFreeLine(l) ? c.taxFree : c.taxable);
    }
    return c;
}

// Works out the figures of one invoice without touching the database. It first finds the total T
// to be invoiced and whether tax is already in it, then splits T or adds tax to it, and last picks
// the names. The result holds either amounts or a refusal message.
Outcome amounts(const SaleStatement& s, InvoiceKind kind, DiscountTo discountTo, int vatRate)
{
    const Counts c = count(s);
    const bool taxed = kind == InvoiceKind::Taxed;
    const bool both = c.taxable > 0 && c.taxFree > 0;
    Amounts a;
    Money T;
    bool includesTax = false;
    // The invoice is named after its own first product: a tax-free invoice
    // never carries a taxable product's name.
    const SaleLine* first = firstProduct(s);
    // Tests the count of the other kind: zero means that there is nothing to separate.
    if ((taxed ? c.taxFree : c.taxable) == 0) {
        // Every line is of this kind: the statement's own total, discount and round-off off.
        T = s.total;
        a.lines = c.taxable + c.taxFree;
        // If the statement shows no tax, its total is taken as being without tax, and a taxable
        // invoice has the tax added on top further down.
        includesTax = !s.tax.isZero();
    } else {
        Money S, X;
        for (const SaleLine& l : s.lines) {
            // With taxed true this skips the tax-free lines, with taxed false the taxable ones.
            if (!l.hasProduct() || taxFreeLine(l) == taxed)
                continue;
            // The first line of the wanted kind replaces the statement's first product as the
            // source of the invoice's name.
            if (a.lines++ == 0)
                first = &l;
            S += l.supply.value_or(Money());
            if (taxed)
                X += l.tax.value_or(Money());
        }
        T = S + X;
        // Discount and round-off come off one of the two invoices, or they would be deducted
        // twice. Lines of 10,000 plus 1,000 tax with a discount of 1,100 leave T at 9,900, which
        // is then split into 9,000 and 900.
        if (both && discountTo == (taxed ? DiscountTo::TaxInvoice : DiscountTo::TaxFreeInvoice))
            T = T - s.discount - s.roundOff;
        // A negative tax sum includes tax as a positive one does.
        includesTax = !X.isZero();
    }
    // An invoice is whole won.
    T = T.roundToWonHalfEven();
    // Checked after rounding, so a total that rounds to zero is refused too. A negative total goes
    // on.
    if (T.isZero() || a.lines == 0)
        return {std::nullopt, refusedTotal()};
    if (!taxed) {
        a.supply = a.total = T;
    } else if (includesTax) {
        const InvoiceRules::Split sp = InvoiceRules::splitTotal(T);
        a.supply = sp.supply;
        // Taken as the remainder, so that supply and tax add up to T exactly, whatever the
        // rounding of the split.
        a.tax = T - sp.supply;
        a.total = T;
    } else {
        a.supply = T;
        // vatRate is in percent: a T of 10,000 at 10 gives a tax of 1,000 and a total of 11,000.
        a.tax = T.mulDiv(vatRate, 100).roundToWonHalfEven();
        a.total = a.supply + a.tax;
    }
    if (first) {
        a.headerName = first->name;
        a.pdPk = first->pdPk;
    }
    // The link row names the statement's first product of any kind, which may differ from the
    // invoice's own headerName.
    if (const SaleLine* f = firstProduct(s))
        a.statementName = f->name;
    a.lineName = a.lines >= 2 ? a.headerName + QStringLiteral(" 외 ") : a.headerName;
    return {a, QString()};
}

// One link row of either kind is enough for true.
bool converted(const QSqlDatabase& db, const QString& statementKey)
{
    Query q(db);
    q.add(QStringLiteral("select trs_pk from Trans2Tax "));
    q.add(QStringLiteral(" where trs_pk=:trs_pk "));
    q.param(QStringLiteral("trs_pk"), statementKey);
    q.open();
    return !q.isEmpty();
}

TaxInvoice invoiceOf(const QSqlDatabase& db, const SaleStatement& s, InvoiceKind kind, const Amounts& a,
                     const QString& hqEmail)
{
    TaxInvoice inv;
    inv.kind = kind;
    inv.rate = TaxRate::Normal;
    // The invoice starts out with the statement's key; the link row takes its key from the invoice
    // the store hands to the callback.
    inv.pk = s.pk;
    inv.date = s.date;
    inv.supply = a.supply;
    inv.tax = a.tax;
    inv.total = a.total;
    inv.memo = s.memo;
    inv.type = QStringLiteral("청구");
    // A tax of 0 on a small taxable sale is still a normal-rate invoice.
    inv.typeCode = InvoiceRules::typeCode(kind, TaxRate::Normal);
    inv.custPk = s.custPk;
    inv.custEin = s.custEin;
    inv.custEin2 = s.custEin2;
    inv.custName = s.custName;
    inv.custCeo = s.custCeo;
    inv.custAddr = s.custAddr;
    inv.custBiz = s.custBiz;
    inv.custBCat = s.custBCat;
    inv.custCpName = s.custCpName;
    inv.custCpPn = s.custCpPn;
    const Buyer b = buyerOf(db, s);
    inv.custCat1 = b.cat1;
    inv.custEmail1 = b.email;
    inv.hqPk = s.hqPk;
    inv.hqEin = s.hqEin;
    inv.hqEin2 = s.hqEin2;
    inv.hqCName = s.hqCName;
    inv.hqCeo = s.hqCeo;
    inv.hqAddr = s.hqAddr;
    inv.hqBiz = s.hqBiz;
    inv.hqBCat = s.hqBCat;
    inv.hqPn = s.hqPn;
    inv.hqFax = s.hqFax;
    inv.hqEmail = hqEmail;
    inv.headerName = a.headerName;

    InvoiceLine l;
    // Month and day of a "yyyy-mm-dd" date: "2024-03-15" gives "03-15".
    l.date = s.date.mid(5, 5);
    l.pdPk = a.pdPk;
    l.name = a.lineName;
    // All products are merged into one line of quantity 1, so its price equals the supply amount.
    l.qty = Money::fromWon(1);
    l.price = FormatAmountText(a.supply);
    l.supply = a.supply;
    // A tax-free line has its tax left unset instead of set to 0.
    if (kind == InvoiceKind::Taxed)
        l.tax = a.tax;
    inv.lines.push_back(l);
    return inv;
}

Result convert(const QSqlDatabase& db, const QString& statementKey, InvoiceKind kind, DiscountTo discountTo,
               int vatRate, const Context& context)
{
    Result r;
    const std::optional<SaleStatement> s = SaleStatementStore::load(db, statementKey);
    if (!s) {
        r.kind = Result::Kind::NotFound;
        r.message = notFoundMessage();
        return r;
    }
    const Outcome o = amounts(*s, kind, discountTo, vatRate);
    if (!o.amounts) {
        r.kind = Result::Kind::Refused;
        r.message = o.refusal;
        return r;
    }
    const Amounts& a = *o.amounts;
    TaxInvoice inv = invoiceOf(db, *s, kind, a, context.hqEmail);
    const TaxSaleStore::Clock now = context.clock ? context.clock : TaxSaleStore::Clock(&Keys::timeKey);
    const bool taxed = kind == InvoiceKind::Taxed;
    // The callback writes through the store's own transaction, so the invoice and its link row are
    // stored together or not at all.
    const auto saved = TaxSaleStore::save(db, inv, now, [&](Transaction& tx, const TaxInvoice& stored) {
        QString tt = now();
        // Asks the clock for keys until one is not in Trans2Tax yet. A clock passed in the context
        // must give a new key sooner or later, or the loop does not end.
        for (;;) {
            Query q(db);
            q.add(QStringLiteral("select tt_pk from Trans2Tax where tt_pk = :tt_pk"));
            q.param(QStringLiteral("tt_pk"), tt);
            q.open();
            if (q.isEmpty())
                break;
            tt = now();
        }
        const Money tax = taxed ? a.tax : Money();
        // Both the TRS_ and TAS_ amounts are those of the new invoice. For a statement of both
        // kinds, TRS_SUPPLY is therefore its share, not the statement's whole supply.
        RowWriter::insert(tx, QStringLiteral("Trans2Tax"),
                          {{QStringLiteral("TT_PK"), tt},
                           {QStringLiteral("TT_DATE"), context.today},
                           {QStringLiteral("TT_TYPE"), taxed ? QStringLiteral("1") : QStringLiteral("2")},
                           {QStringLiteral("TRS_PK"), s->pk},
                           {QStringLiteral("TRS_DATE"), s->date},
                           {QStringLiteral("TRS_PDNAME"), a.statementName},
                           {QStringLiteral("TRS_LINE"), 1},
                           {QStringLiteral("TRS_LINE_T"), a.lines},
                           RowWriter::moneyColumn(QStringLiteral("TRS_SUPPLY"), a.supply),
                           RowWriter::moneyColumn(QStringLiteral("TRS_TAX"), tax),
                           {QStringLiteral("TAS_PK"), stored.pk},
                           {QStringLiteral("TAS_DATE"), stored.date},
                           RowWriter::moneyColumn(QStringLiteral("TAS_SUPPLY"), a.supply),
                           RowWriter::moneyColumn(QStringLiteral("TAS_TAX"), tax)});
    });
    if (saved.outcome != TaxSaleStore::Outcome::Saved) {
        r.kind = Result::Kind::Refused;
        // The store's own reason goes first; the general message covers a failure that came
        // without one.
        r.message = saved.refusal ? saved.refusal->message : failedMessage(kind);
        return r;
    }
    // r.kind is not set on success, so Result has to start out as Saved for the caller's check to
    // hold.
    r.key = inv.pk;
    return r;
}

QString failedMessage(InvoiceKind kind)
{
    return kind == InvoiceKind::Taxed
               ? QStringLiteral("세금계산서를 저장하는 중에 오류가 발생했습니다.\r\r자료를 다시 저장해 주십시오.")
               : QStringLiteral("계산서를 저장하는 중에 오류가 발생했습니다.\r\r자료를 다시 저장해 주십시오.");
}

QString notFoundMessage()
{
    return QStringLiteral("변환할 거래명세서가 목록에 없습니다. 다른 곳에서 삭제되었습니다.\r\r목록을 확인해 주십시오.");
}

}

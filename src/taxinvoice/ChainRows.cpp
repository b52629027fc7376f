/*
 * Reads invoices from the header and line tables of a kind and side, and works out how amendments
 * belong together. A chain is a first invoice, whose ts_oriPk is blank, and the rows whose
 * ts_oriPk names it; ts_amendCnt numbers the amendments and ts_amendOrd the sheets within one.
 * chain finds the first invoice through chainRoot, sorts the keys and passes each to load, while
 * laterLinks and withPairs query the chain columns directly. These chain functions read the sales
 * tables, since purchase headers hold no chain columns.
 */
#include "taxinvoice/ChainRows.h"

#include "books/MoneySql.h"
#include "books/RowDigest.h"
#include "data/Query.h"

#include <algorithm>
#include <QSet>

namespace ChainRows {
namespace {

// Drives both the select list and the reading in load, and is what headerFields hands out. A
// column added here is selected for both kinds and both sides, so it must exist in all the header
// tables.
const RowWriter::TextField<TaxInvoice> kHeaderTexts[] = {
    {"ts_date", &TaxInvoice::date},           {"ts_cash", &TaxInvoice::cash},
    {"ts_check", &TaxInvoice::check},         {"ts_draft", &TaxInvoice::draft},
    {"ts_receivable", &TaxInvoice::receivable}, {"ts_memo", &TaxInvoice::memo},
    {"ts_type", &TaxInvoice::type},           {"ts_amendCode", &TaxInvoice::amendCode},
    {"cust_pk", &TaxInvoice::custPk},         {"cust_ein", &TaxInvoice::custEin},
    {"cust_ein2", &TaxInvoice::custEin2},     {"cust_name", &TaxInvoice::custName},
    {"cust_ceo", &TaxInvoice::custCeo},       {"cust_cat1", &TaxInvoice::custCat1},
    {"cust_addr", &TaxInvoice::custAddr},     {"cust_biz", &TaxInvoice::custBiz},
    {"cust_bcat", &TaxInvoice::custBCat},     {"cust_cp_name", &TaxInvoice::custCpName},
    {"cust_cp_pn", &TaxInvoice::custCpPn},    {"cust_email1", &TaxInvoice::custEmail1},
    {"cust_email2", &TaxInvoice::custEmail2}, {"hq_pk", &TaxInvoice::hqPk},
    {"hq_ein", &TaxInvoice::hqEin},           {"hq_ein2", &TaxInvoice::hqEin2},
    {"hq_cName", &TaxInvoice::hqCName},       {"hq_ceo", &TaxInvoice::hqCeo},
    {"hq_addr", &TaxInvoice::hqAddr},         {"hq_biz", &TaxInvoice::hqBiz},
    {"hq_bcat", &TaxInvoice::hqBCat},         {"hq_pn", &TaxInvoice::hqPn},
    {"hq_fax", &TaxInvoice::hqFax},           {"hq_email", &TaxInvoice::hqEmail},
};
// Read back by load only: the chain and the issuance state.
const RowWriter::TextField<TaxInvoice> kStoredTexts[] = {
    {"ts_oriIssueId", &TaxInvoice::oriIssueId}, {"ts_oriPk", &TaxInvoice::oriPk},
    {"ts_prePk", &TaxInvoice::prePk},           {"ts_amendCnt", &TaxInvoice::amendCnt},
    {"ts_amendOrd", &TaxInvoice::amendOrd},     {"ts_refDocId", &TaxInvoice::refDocId},
    {"ts_issueId", &TaxInvoice::issueId},       {"ts_refdocstate", &TaxInvoice::refDocState},
    {"ts_sendDate", &TaxInvoice::sendDate},     {"ts_result", &TaxInvoice::result},
    {"ts_otherCom", &TaxInvoice::otherCom},     {"ts_typeCode", &TaxInvoice::typeCode},
};

// What a purchase header holds of them: no chain, no issuance of its own.
const QStringList kPurchaseStored = {QStringLiteral("ts_issueId"), QStringLiteral("ts_sendDate"),
                                     QStringLiteral("ts_result"), QStringLiteral("ts_typeCode")};

}

// Also decides the table name: headerTable uses the text of this topic in its SQL, so the
// announced name and the queried table cannot drift apart.
ChangeTopic topic(InvoiceKind kind, TradeSide side)
{
    if (side == TradeSide::Purchase)
        return kind == InvoiceKind::Taxed ? Topic::TaxPurc : Topic::TaxFreePurc;
    return kind == InvoiceKind::Taxed ? Topic::TaxSale : Topic::TaxFreeSale;
}

QString headerTable(InvoiceKind kind, TradeSide side)
{
    return topic(kind, side).toString();
}

// Line tables have no topic and are spelled out here. Their mixed case does not matter, because
// the names go unquoted into the SQL.
QString lineTable(InvoiceKind kind, TradeSide side)
{
    if (side == TradeSide::Purchase)
        return kind == InvoiceKind::Taxed ? QStringLiteral("TaxPurc2") : QStringLiteral("taxFreePurc2");
    return kind == InvoiceKind::Taxed ? QStringLiteral("taxSale2") : QStringLiteral("taxFreeSale2");
}

// Leaves out kStoredTexts, so a writer working from this list does not touch the chain and
// issuance columns.
RowWriter::Fields<TaxInvoice> headerFields()
{
    return {kHeaderTexts, {}};
}

// Selects all columns, so a change in one that load does not read still changes the digest. The
// lines are sorted by ts_ord to keep the digest independent of the order in which the database
// returns them.
QByteArray version(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side)
{
    return rowsDigest(db,
                      {QStringLiteral("select * from %1 where ts_pk = :k").arg(headerTable(kind, side)),
                       QStringLiteral("select * from %1 where ts_pk = :k order by ts_ord").arg(lineTable(kind, side))},
                      key);
}

// Builds its select lists by kind and side, because naming a column that a table lacks would fail
// the whole query. Each condition on a selected column returns where that column is read; change
// both together.
std::optional<TaxInvoice> load(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side)
{
    const bool taxed = kind == InvoiceKind::Taxed;
    const bool purchase = side == TradeSide::Purchase;
    // One snapshot for the rows and their version.
    std::optional<Transaction> tx;
    // If the caller already has a transaction, as chain does, the rows are read within it;
    // otherwise tx lasts until this function returns, past the version call at the end.
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    // True for all of kStoredTexts on the sales side and for the four names in kPurchaseStored on
    // the purchase side. It guards both the select and the read, so no unselected column is asked
    // for.
    const auto held = [purchase](const char* column) {
        return !purchase || kPurchaseStored.contains(QLatin1String(column));
    };
    Query h(db);
    QStringList cols{QStringLiteral("ts_pk"), QStringLiteral("pd_name"), QStringLiteral("ts_line")};
    for (const auto& t : kHeaderTexts)
        cols << QLatin1String(t.name);
    for (const auto& t : kStoredTexts)
        if (held(t.name))
            cols << QLatin1String(t.name);
    // ts_local exists for taxed sales only, and ts_tax for taxed invoices of either side;
    // otherwise the fields keep their defaults.
    if (taxed && !purchase)
        cols << QStringLiteral("ts_local");
    if (taxed)
        cols << MoneySql::column(QStringLiteral("ts_tax"), QStringLiteral("ts_tax"));
    cols << MoneySql::column(QStringLiteral("ts_total"), QStringLiteral("ts_total"))
         << MoneySql::column(QStringLiteral("ts_supply"), QStringLiteral("ts_supply"));
    h.add(QStringLiteral("select %1 from %2 where ts_pk = :ts_pk").arg(cols.join(QStringLiteral(", ")), headerTable(kind, side)));
    h.param(QStringLiteral("ts_pk"), key);
    h.open();
    if (h.isEmpty())
        return std::nullopt;
    TaxInvoice inv;
    inv.kind = kind;
    inv.side = side;
    inv.pk = h.text(QStringLiteral("ts_pk"));
    inv.headerName = h.text(QStringLiteral("pd_name"));
    RowWriter::Fields<TaxInvoice>{kHeaderTexts, {}}.read(h, inv);
    for (const auto& t : kStoredTexts)
        if (held(t.name))
            inv.*(t.field) = h.text(QLatin1String(t.name));
    if (taxed) {
        if (!purchase)
            inv.local = h.text(QStringLiteral("ts_local"));
        inv.tax = MoneySql::read(h.value(QStringLiteral("ts_tax")));
    }
    inv.total = MoneySql::read(h.value(QStringLiteral("ts_total")));
    inv.supply = MoneySql::read(h.value(QStringLiteral("ts_supply")));
    // The rate has no column of its own and is derived from the type code: "0102" and "0202" give
    // Zero, and other codes, a blank one included, give Normal.
    inv.rate = (inv.typeCode == QLatin1String("0102") || inv.typeCode == QLatin1String("0202")) ? TaxRate::Zero
                                                                                                 : TaxRate::Normal;

    Query l(db);
    QStringList lineCols{QStringLiteral("pd_date"),  QStringLiteral("pd_pk"),    QStringLiteral("pd_name"),
                         QStringLiteral("pd_size"),  QStringLiteral("pd_qty"),   QStringLiteral("pd_price"),
                         QStringLiteral("pd_memo"),  MoneySql::column(QStringLiteral("pd_supply"), QStringLiteral("pd_supply"))};
    if (taxed)
        lineCols << MoneySql::column(QStringLiteral("pd_tax"), QStringLiteral("pd_tax"));
    // Purchase lines have no reference to a source row, so refPk and refOrd stay empty for them.
    if (!purchase)
        lineCols << QStringLiteral("pd_refPk") << QStringLiteral("pd_refOrd");
    // ts_ord is not copied into the lines, so the position in inv.lines is the only record of
    // their order.
    l.add(QStringLiteral("select %1 from %2 where ts_pk = :ts_pk order by ts_ord")
              .arg(lineCols.join(QStringLiteral(", ")), lineTable(kind, side)));
    l.param(QStringLiteral("ts_pk"), key);
    l.open();
    for (; !l.eof(); l.next()) {
        InvoiceLine line;
        line.date = l.text(QStringLiteral("pd_date"));
        line.pdPk = l.text(QStringLiteral("pd_pk"));
        line.name = l.text(QStringLiteral("pd_name"));
        line.size = l.text(QStringLiteral("pd_size"));
        line.qty = MoneySql::readQuantity(l.value(QStringLiteral("pd_qty")));
        line.price = l.text(QStringLiteral("pd_price"));
        line.memo = l.text(QStringLiteral("pd_memo"));
        line.supply = MoneySql::read(l.value(QStringLiteral("pd_supply")));
        if (taxed)
            line.tax = MoneySql::read(l.value(QStringLiteral("pd_tax")));
        if (!purchase) {
            line.refPk = l.text(QStringLiteral("pd_refPk")).trimmed();
            line.refOrd = l.text(QStringLiteral("pd_refOrd")).trimmed();
        }
        inv.lines.push_back(line);
    }
    // Taken while the transaction is still open, so the digest describes the rows just read.
    // Comparing it with a later version call shows whether they have changed since.
    inv.storedVersion = version(db, kind, key, side);
    return inv;
}

// One lookup is enough, because an amendment stores the first invoice in ts_oriPk however late it
// comes. If B amends A and C amends B, both carry A, and the root of C is A without a walk over B.
QString chainRoot(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select ts_pk, ts_oriPk from ") + headerTable(kind) + QStringLiteral(" where ts_pk = :ts_pk"));
    q.textParam(QStringLiteral("ts_pk"), key);
    q.open();
    if (q.eof())
        return {};
    // A column holding only blanks counts as no root, and the row is then its own root.
    const QString root = q.text(QStringLiteral("ts_oriPk")).trimmed();
    return root.isEmpty() ? key : root;
}

// Takes the highest counter plus one, without filling gaps: "01", "02" and "09" give "10". Nothing
// is reserved, so a second call before the amendment is inserted returns the same counter.
std::optional<QString> nextCount(const QSqlDatabase& db, InvoiceKind kind, const QString& oriPk)
{
    Query q(db);
    // nullif turns a blank counter into null, which max skips; casting the blank text itself would
    // fail. Comparing numbers also puts 10 above an unpadded "9".
    q.add(QStringLiteral("select max(cast(nullif(trim(ts_amendCnt), '') as integer)) as n from %1 where ts_oriPk = :ts_oriPk")
              .arg(headerTable(kind)));
    q.param(QStringLiteral("ts_oriPk"), oriPk);
    q.open();
    // With no amendments max is null, which toInt reads as 0, so the first counter is "01".
    const int next = q.value(QStringLiteral("n")).toInt() + 1;
    // The counter has two digits, so 100 is refused instead of widening the text and breaking its
    // format.
    if (next > 99)
        return std::nullopt;
    return QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

// Looks up each key, collects the rows that come after it in its chain and builds one message from
// them. A value means the change is refused.
std::optional<QString> laterLinks(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys)
{
    const QString w = kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서");
    QStringList later;
    // Both sheets of an amendment have the same later rows; this set keeps each of those from
    // being listed twice.
    QSet<QString> seen;
    bool amendment = false;
    for (const QString& key : keys) {
        Query r(db);
        r.add(QStringLiteral("select ts_oriPk, ts_amendCode, cast(nullif(trim(ts_amendCnt), '') as integer) as cnt from ")
              + headerTable(kind) + QStringLiteral(" where ts_pk = :ts_pk"));
        r.textParam(QStringLiteral("ts_pk"), key);
        r.open();
        // A key that is no longer stored has nothing after it and is passed over, without an
        // error.
        if (r.eof())
            continue;
        // The blank reason code, not ts_oriPk, marks a first invoice here.
        const bool isRoot = r.text(QStringLiteral("ts_amendCode")).trimmed().isEmpty();
        amendment = amendment || !isRoot;
        Query q(db);
        q.add(QStringLiteral("select ts_pk, ts_amendCode, ts_amendOrd, ts_date, ts_issueId from ") + headerTable(kind));
        if (isRoot) {
            // All amendments come after the first invoice, so no counter condition is needed.
            q.add(QStringLiteral(" where ts_oriPk = :root"));
            q.textParam(QStringLiteral("root"), key);
        } else {
            // Strictly greater, so the other sheet with the same counter is not taken for a later
            // one. With counters 01, 02, 02 and 03, a key at 02 finds only 03.
            q.add(QStringLiteral(" where ts_oriPk = :root and cast(nullif(trim(ts_amendCnt), '') as integer) > :cnt"));
            q.textParam(QStringLiteral("root"), r.text(QStringLiteral("ts_oriPk")));
            q.param(QStringLiteral("cnt"), r.value(QStringLiteral("cnt")).toInt());
        }
        q.add(QStringLiteral(" order by cast(nullif(trim(ts_amendCnt), '') as integer), ts_amendOrd, ts_pk"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString pk = q.text(QStringLiteral("ts_pk"));
            // Rows that are themselves among the keys do not block the change, since they are part
            // of it.
            if (keys.contains(pk) || seen.contains(pk))
                continue;
            seen.insert(pk);
            QString reason = q.text(QStringLiteral("ts_amendCode"));
            // Shows the reason's text in place of its code; a code missing from the list is shown
            // as it is.
            for (const InvoiceRules::AmendReason& a : InvoiceRules::amendReasons(kind))
                if (a.code == reason)
                    reason = a.text;
            const QString ord = q.text(QStringLiteral("ts_amendOrd")).trimmed();
            const QString id = q.text(QStringLiteral("ts_issueId")).trimmed();
            // Gives the date, the reason, the sheet number if there is one, and then the approval
            // number or, when that is blank, a note that the invoice was not sent.
            later << q.text(QStringLiteral("ts_date")) + QStringLiteral("  ") + reason
                         + (ord.isEmpty() ? QString() : QStringLiteral(" (") + ord + QStringLiteral("장)")) + QStringLiteral("  ")
                         + (id.isEmpty() ? QStringLiteral("미전송") : QStringLiteral("승인번호 ") + id);
        }
    }
    if (later.isEmpty())
        return std::nullopt;
    // The opening depends on whether one of the keys is itself an amendment, and w puts the name
    // of the invoice kind into each phrase. The list of later rows follows after a blank line.
    return (amendment ? QStringLiteral("이 수정") + w + QStringLiteral(" 이후에 작성된 수정") : QStringLiteral("이 ") + w + QStringLiteral("에는 수정"))
           + w + QStringLiteral("가 있어 수정하거나 삭제할 수 없습니다.\r가장 나중에 작성된 수정") + w
           + QStringLiteral("만 전송 전에 수정하거나 삭제할 수 있습니다.\r\r") + later.join(QStringLiteral("\r"));
}

std::optional<std::vector<TaxInvoice>> chain(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    // Covers the root lookup, the key list and the loads, so rows changed by others in between do
    // not mix two states of the chain. load finds it open and starts none of its own.
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    const QString root = chainRoot(db, kind, key);
    if (root.isEmpty())
        return std::nullopt;
    Query q(db);
    // The case term puts the first invoice on top whatever the database does with its blank
    // counter. Amendments follow by numeric counter, then by sheet, with ts_pk settling ties.
    q.add(QStringLiteral("select ts_pk from %1 where ts_pk = :root or ts_oriPk = :root"
                         " order by case when ts_pk = :root then 0 else 1 end, cast(nullif(trim(ts_amendCnt), '') as integer),"
                         " ts_amendOrd, ts_pk")
              .arg(headerTable(kind)));
    q.textParam(QStringLiteral("root"), root);
    q.open();
    // The keys are gathered before the first load, so no other query runs while q is being stepped
    // through.
    QStringList keys;
    for (; !q.eof(); q.next())
        keys << q.text(QStringLiteral("ts_pk"));
    std::vector<TaxInvoice> rows;
    for (const QString& k : keys)
        if (std::optional<TaxInvoice> row = load(db, kind, k))
            rows.push_back(std::move(*row));
    return rows;
}

// The keys with the other sheet of each two-sheet amendment among them
// (the rows of its chain, amended invoice and counter, when exactly two).
const TaxInvoice* otherSheet(const std::vector<TaxInvoice>& rows, const TaxInvoice& row)
{
    // Both the reason and the sheet number must fit; an amendment for another reason, or one
    // without sheet 1 or 2, has no partner.
    const auto sheetOfPair = [](const TaxInvoice& r) {
        const QString ord = r.amendOrd.trimmed();
        return (r.amendCode == QLatin1String("01") || r.amendCode == QLatin1String("05"))
               && (ord == QLatin1String("1") || ord == QLatin1String("2"));
    };
    if (!sheetOfPair(row))
        return nullptr;
    // The key comparison keeps a row from being its own partner. The chain itself is not compared,
    // so rows should come from a single chain, as chain returns them.
    const auto mate = std::find_if(rows.begin(), rows.end(), [&](const TaxInvoice& r) {
        return r.pk != row.pk && sheetOfPair(r) && r.prePk == row.prePk && r.amendCnt == row.amendCnt
               && r.amendCode == row.amendCode;
    });
    // Points into rows, so the result is valid only until that vector is changed or destroyed.
    return mate == rows.end() ? nullptr : &*mate;
}

// Keeps the given keys in their order and appends partners that are missing. If P1 and P2 are a
// pair, {P1} becomes {P1, P2}, and {P1, P2} stays as it is.
QStringList withPairs(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys)
{
    QStringList out = keys;
    for (const QString& key : keys) {
        Query r(db);
        r.add(QStringLiteral("select ts_amendCode, ts_oriPk, ts_prePk, ts_amendCnt, ts_amendOrd from ") + headerTable(kind)
              + QStringLiteral(" where ts_pk = :ts_pk"));
        r.textParam(QStringLiteral("ts_pk"), key);
        r.open();
        // A key without a stored row gets an empty code and falls out at the next check, but stays
        // in the result.
        const QString code = r.eof() ? QString() : r.text(QStringLiteral("ts_amendCode"));
        if (code != QLatin1String("01") && code != QLatin1String("05"))
            continue;
        Query p(db);
        p.add(QStringLiteral("select ts_pk from ") + headerTable(kind)
              + QStringLiteral(" where ts_oriPk = :ts_oriPk and ts_prePk = :ts_prePk and ts_amendCnt = :ts_amendCnt"
                               " and ts_amendCode = :code and trim(ts_amendOrd) in ('1', '2')"));
        p.textParam(QStringLiteral("ts_oriPk"), r.text(QStringLiteral("ts_oriPk")));
        p.textParam(QStringLiteral("ts_prePk"), r.text(QStringLiteral("ts_prePk")));
        p.textParam(QStringLiteral("ts_amendCnt"), r.text(QStringLiteral("ts_amendCnt")));
        p.textParam(QStringLiteral("code"), code);
        p.open();
        QStringList pair;
        for (; !p.eof(); p.next())
            pair << p.text(QStringLiteral("ts_pk"));
        // With one sheet, or more than two, the pair is unclear and nothing is added. The key must
        // be in the pair too, because its own sheet number may be neither 1 nor 2, in which case
        // the two rows found are not its partners.
        if (pair.size() == 2 && pair.contains(key))
            for (const QString& k : pair)
                if (!out.contains(k))
                    out << k;
    }
    return out;
}

}

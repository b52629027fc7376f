/*
 * Stores, rewrites, returns, removes and loads sales statements with what depends on them: lines,
 * money book rows, stock rows and price log. A save recalculates and validates a copy of the
 * caller's statement, then writes header and dependents in one transaction; the caller's statement
 * is replaced after the commit. A rewrite updates the header in place but deletes its dependents
 * and inserts them anew. load() gives the statement a version of its stored rows, which a later
 * rewrite or checked removal compares inside its transaction before it changes anything.
 */
#include "sales/SaleStatementStore.h"
#include "data/Topics.h"

#include "core/AmountText.h"
#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "books/StaleCopy.h"
#include "books/MoneySql.h"
#include "books/PriceLog.h"
#include "books/ReturnRule.h"
#include "books/RowWriter.h"
#include "books/TotalsFolder.h"
#include "documents/StatementKeys.h"
#include "documents/TradeLineRow.h"
#include "sales/StatementStock.h"

#include <QDateTime>

namespace SaleStatementStore {
namespace {

using RowWriter::Column;
using RowWriter::Columns;

// Header columns taken straight from the statement.
const RowWriter::TextField<SaleStatement> kHeaderTexts[] = {
    {"ts_date", &SaleStatement::date},        {"hq_pk", &SaleStatement::hqPk},
    {"hq_ein", &SaleStatement::hqEin},        {"hq_ein2", &SaleStatement::hqEin2},
    {"hq_cname", &SaleStatement::hqCName},    {"hq_ceo", &SaleStatement::hqCeo},
    {"hq_addr", &SaleStatement::hqAddr},      {"hq_biz", &SaleStatement::hqBiz},
    {"hq_bcat", &SaleStatement::hqBCat},      {"hq_pn", &SaleStatement::hqPn},
    {"hq_fax", &SaleStatement::hqFax},        {"cust_pk", &SaleStatement::custPk},
    {"cust_ein", &SaleStatement::custEin},    {"cust_ein2", &SaleStatement::custEin2},
    {"cust_name", &SaleStatement::custName},  {"cust_ceo", &SaleStatement::custCeo},
    {"cust_addr", &SaleStatement::custAddr},  {"cust_biz", &SaleStatement::custBiz},
    {"cust_bcat", &SaleStatement::custBCat},  {"cust_addr2", &SaleStatement::custAddr2},
    {"cust_zip", &SaleStatement::custZip},    {"cust_cp_pn", &SaleStatement::custCpPn},
    {"cust_cp_name", &SaleStatement::custCpName}, {"ts_memo", &SaleStatement::memo},
    {"hq2_pk", &SaleStatement::hq2Pk},        {"hq2_name", &SaleStatement::hq2Name},
    {"ts_shipdate", &SaleStatement::shipDate}, {"emo_pk", &SaleStatement::emoPk},
    {"emo_name", &SaleStatement::emoName},    {"emp_pk", &SaleStatement::empPk},
    {"emp_name", &SaleStatement::empName},    {"emp_pn", &SaleStatement::empPn},
    {"emp_mail", &SaleStatement::empMail},    {"cb_pk", &SaleStatement::cbPk},
    {"cb_date", &SaleStatement::collectDate}, {"cb_memo", &SaleStatement::cbMemo},
};
const RowWriter::MoneyField<SaleStatement> kHeaderMoney[] = {
    {"ts_total", &SaleStatement::total},     {"ts_supply", &SaleStatement::supply},
    {"ts_tax", &SaleStatement::tax},         {"ts_receivable", &SaleStatement::receivable},
    {"ts_sum", &SaleStatement::sum},         {"ts_discount", &SaleStatement::discount},
    {"cb_cash", &SaleStatement::cash},       {"cb_card", &SaleStatement::card},
    {"cb_draft", &SaleStatement::draft},     {"cb_total", &SaleStatement::collected},
    {"ts_roundoff", &SaleStatement::roundOff},
};

// Serves both directions: headerColumns() writes by this list and load() selects and reads by it,
// so a field added to either array is stored and loaded alike. Columns that need converting, such
// as ts_advance and ts_round2, are handled by hand in both functions and must be kept in step
// there.
const RowWriter::Fields<SaleStatement> kHeader{kHeaderTexts, kHeaderMoney};

Columns byKey(const QString& key)
{
    return {{QStringLiteral("ts_pk"), key}};
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Every header column but the key.
Columns headerColumns(const SaleStatement& s)
{
    Columns c;
    kHeader.appendTo(c, s);
    c.push_back({QStringLiteral("pd_name"), s.lines.empty() ? QString() : s.lines.front().name});
    // Counts at least one line: a statement with three lines stores 3, one without lines stores 1.
    // load() reads neither this count nor pd_name back; it takes the lines from TransSale2.
    c.push_back({QStringLiteral("ts_line"), static_cast<int>(std::max<size_t>(1, s.lines.size()))});
    c.push_back({QStringLiteral("ts_advance"), flag(s.advance)});
    c.push_back({QStringLiteral("ts_round1"), flag(s.roundOn)});
    c.push_back({QStringLiteral("ts_round2"), roundUnitCode(s.roundUnit)});
    return c;
}

void insertHeader(Transaction& tx, const SaleStatement& s)
{
    auto cols = headerColumns(s);
    // Added for an insert alone. A rewrite passes the same columns to update() without the key and
    // names the key in its condition.
    cols.insert(cols.begin(), Column{QStringLiteral("ts_pk"), s.pk});
    RowWriter::insert(tx, QStringLiteral("TransSale1"), cols);
}

using TradeLineRow::priceText;

// index counts from 0 in the order of s.lines. ts_ord is built from it and from the number of
// lines, and load() sorts by that column, so the order of the lines survives storing.
Columns lineColumns(const SaleStatement& s, const SaleLine& l, int index)
{
    Columns c{
        {QStringLiteral("ts_pk"), s.pk},
        {QStringLiteral("ts_ord"), lineOrder(index, static_cast<int>(s.lines.size()))},
        {QStringLiteral("ts_date"), s.date},
    };
    TradeLineRow::appendColumns(c, l, QStringLiteral("ts_etc"));
    TradeLineRow::appendParties(c, s);
    c.push_back({QStringLiteral("pd_prc_in"), priceText(l.purchasePrice)});
    c.push_back(RowWriter::moneyColumn(QStringLiteral("mg_amt"), l.margin));
    // A line without a margin rate is stored as 0 and therefore comes back from load() with a rate
    // of 0, no longer without one.
    c.push_back({QStringLiteral("mg_rate"), static_cast<double>(l.marginRate.value_or(0))});
    return c;
}

bool statementExists(const QSqlDatabase& db, const QString& key)
{
    return StatementKeys::exists(db, TradeSide::Sale, key);
}

// Everything the statement wrote besides its header.
void removeDependents(Transaction& tx, const QString& key, StatementStockWriter& stock)
{
    // Goes by the statement's key alone, so it also clears rows the screen no longer knows about,
    // such as a collection whose amount has since been set to zero.
    CollectBook::remove(tx, key, CollectBook::Origin::Sale);
    CollectBook::removeStatementCollections(tx, key);
    RowWriter::remove(tx, QStringLiteral("TransSale2"), byKey(key));
    // Noted here as well as in writeDependents(), because remove() and removeChecked() delete
    // lines without writing new ones.
    TotalsFolder::noteWrite(tx.db(), TotalsFolder::Totals::SaleOrg);
    stock.removeDocument(tx, StockKind::Sale, key);
    PriceLog::remove(tx, PriceLog::Side::Sale, key);
}

// Inserts only, so a rewrite has to call removeDependents() first. s.pk and, with a collection,
// s.cbPk must be final by now, since the rows written here carry them.
void writeDependents(Transaction& tx, const SaleStatement& s, StatementStockWriter& stock)
{
    // A return, also when the change screen rewrites it.
    const bool isReturn = s.isReturn();
    CollectBook::insert(tx, saleRow(s));
    if (const auto collection = collectionRow(s))
        CollectBook::insert(tx, *collection);
    auto stockRows = saleStockRows(s);
    std::vector<PriceLog::Line> prices;
    std::vector<Columns> lines;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const SaleLine& l = s.lines[i];
        lines.push_back(lineColumns(s, l, static_cast<int>(i)));
        prices.push_back({l.pdPk, l.code, priceText(l.price), l.vatIncluded});
    }
    // Each table's rows through one prepared statement.
    RowWriter::insertMany(tx, QStringLiteral("TransSale2"), lines);
    // The lines' trigger adds monthly deltas; they are merged after the save.
    TotalsFolder::noteWrite(tx.db(), TotalsFolder::Totals::SaleOrg);
    // Goods come back on the day of the return, whatever the ship date says.
    if (isReturn)
        for (StockRow& r : stockRows)
            r.date = s.date;
    // A return is booked under StockKind::Sale too, the kind removeDependents() removes by, so a
    // later rewrite or removal finds its stock rows.
    stock.insertAll(tx, StockKind::Sale, stockRows);
    // A return's price is no price the customer agreed to pay.
    if (!isReturn)
        PriceLog::write(tx, PriceLog::Side::Sale, s.pk, s.date, s.custPk, prices);
}

SaleLine lineFrom(const Query& q)
{
    SaleLine l = TradeLineRow::read<SaleLine>(q, QStringLiteral("ts_etc"));
    const QString prcIn = q.text(QStringLiteral("pd_prc_in"));
    // A blank text leaves the purchase price untouched, which keeps a missing price from turning
    // into an amount.
    if (!prcIn.trimmed().isEmpty())
        l.purchasePrice = Money::fromAmountText(prcIn);
    l.margin = MoneySql::read(q.value(QStringLiteral("mg_amt")));
    // The rate is kept as a whole number: a stored 12.4 becomes 12 and 12.5 becomes 13.
    l.marginRate = qRound64(q.value(QStringLiteral("mg_rate")).toDouble());
    // For a line with VAT included the stored total also serves as the typed total; other lines
    // get none here.
    if (l.vatIncluded)
        l.typedTotal = l.total;
    return l;
}

}

// The first failing check wins, so the caller gets one message and one field to go to: with both
// customer and date missing, the customer is reported. A statement without lines is not refused
// here.
std::optional<Refusal> validate(const SaleStatement& s)
{
    if (const auto line = lineBeyondSupply(s.lines))
        return Refusal{Field::Line, supplyRefusedMessage(), *line};
    if (s.hqCName.trimmed().isEmpty())
        return Refusal{Field::Company, QStringLiteral("회사정보가 입력되지 않았습니다.")};
    if (s.custName.trimmed().isEmpty())
        return Refusal{Field::Customer, QStringLiteral("거래처를 선택하십시오.")};
    if (!isCompleteDate(s.date))
        return Refusal{Field::Date, QStringLiteral("작성일자를 입력하십시오.")};
    // The collection date matters only when something was collected: with 50,000 collected a blank
    // date is refused, with 0 the same blank date passes. write() works out the collection before
    // it calls this, so the test sees the recalculated amount.
    if (!s.collected.isZero() && !isCompleteDate(s.collectDate))
        return Refusal{Field::CollectDate, QStringLiteral("수금일자를 입력하십시오.")};
    return std::nullopt;
}

QString saveFailedMessage()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

QString notFoundMessage()
{
    return QStringLiteral("수정할 자료를 발견하지 못했습니다.");
}

QString changedMessage()
{
    return QStringLiteral("이 거래명세서는 불러온 뒤에 다른 곳에서 수정되었거나 수정되는 중입니다.\r\r"
                          "저장하지 않았습니다. 화면을 닫고 거래명세서를 다시 불러온 후 수정해 주십시오.");
}

// Filled by position, key before name in each pair. The sale row and the collection row both take
// their party from here, so they agree on the customer and the people named.
CollectBook::Party party(const SaleStatement& s)
{
    return CollectBook::Party{s.custPk, s.custName, s.emoPk, s.emoName, s.empPk, s.empName};
}

CollectBook::Row saleRow(const SaleStatement& s)
{
    CollectBook::StatementAmounts a;
    a.total = s.total;
    a.supply = s.supply;
    a.tax = s.tax;
    a.receivable = s.receivable;
    a.discount = s.discount;
    a.roundOff = s.roundOff;
    a.memo = s.memo;
    return CollectBook::saleRow(s.pk, s.date, party(s), a);
}

std::optional<CollectBook::Row> collectionRow(const SaleStatement& s)
{
    // No row at all for a zero collection, so the money book holds no empty receipts.
    // writeDependents() relies on the empty result to skip the insert.
    if (s.collected.isZero())
        return std::nullopt;
    CollectBook::Receipt r;
    r.cash = s.cash;
    r.card = s.card;
    r.draft = s.draft;
    // Dated with the collection date, which may differ from the statement's, and carrying both
    // keys: its own and that of the statement it belongs to.
    return CollectBook::statementCollectionRow(s.cbPk, s.pk, s.collectDate, party(s), r, balanceBeforeCollection(s));
}

QString freeKey(const QSqlDatabase& db, const QString& start)
{
    return StatementKeys::freeKey(db, TradeSide::Sale, start);
}

namespace {

// Selects the rules in write() that depend on the calling screen: how the collection is
// calculated, whether the version must be compared, and how the collection's key is chosen.
enum class Screen { Entry, Change };

// Records why the statement may not be stored; false when it may.
bool refused(SaveResult& result, const SaleStatement& s)
{
    // Messages already gathered in result stay there, so the caller can show them along with the
    // refusal.
    result.refusal = validate(s);
    if (result.refusal)
        result.outcome = Outcome::Refused;
    return result.refusal.has_value();
}

bool lockHeader(Transaction& tx, const QString& key)
{
    return StatementKeys::lockHeader(tx, TradeSide::Sale, key);
}

// An empty s.pk means a new statement, any other key a rewrite, whichever screen calls. s changes
// only on success; on a refusal, a missing statement, a conflict or an exception it keeps what the
// caller put in.
SaveResult write(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite,
                 Screen screen)
{
    SaveResult result;
    SaleStatement work = s;
    // Recalculated before refused() is asked, so the validation judges the figures that would be
    // stored.
    result.messages << ProcPriceAll(work).messages;
    // Example: a statement of the 10th with a collection dated the 8th gets receivable1 from the
    // balance that leaves out both the statement and its collection; dated the 10th or later,
    // receivable1 stays unset. A value already there is kept. Comparing the dates as text works
    // because complete dates put the year first.
    if (screen == Screen::Change) {
        // A collection dated before the statement counts from the balance without it.
        if (!work.receivable1 && isCompleteDate(work.collectDate) && work.collectDate < work.date)
            work.receivable1 = previousBalance(db, work, true);
        result.messages << CollectSum2(work).messages;
    } else {
        result.messages << CollectSum(work).messages;
    }
    if (refused(result, work))
        return result;
    // Done after the validation, so that the line number in a refusal still fits the caller's
    // list: with an empty second row, a bad third row is reported as the third.
    removeEmptyLines(work);

    // Must be decided before the transaction, because work.pk is filled in during an insert and
    // would then look like a rewrite.
    const bool inserting = work.pk.isEmpty();
    // An early answer without opening a transaction. The header can still disappear after this, so
    // lockHeader() settles the question again below.
    if (!inserting && !statementExists(db, work.pk)) {
        result.outcome = Outcome::NotFound;
        return result;
    }
    try {
        Transaction tx(db);
        if (inserting) {
            work.pk = freeKey(db, Keys::timeKey());
        } else {
            // Read again inside the transaction: what this screen rewrites must
            // still be what it loaded. Compared before the header is held (holding
            // it writes the header anew); a change committed after this
            // transaction began makes the hold itself conflict.
            const bool checked = screen == Screen::Change || !work.storedVersion.isEmpty();
            // The change screen is compared even when it holds no version, and an empty one does
            // not match a stored statement's. The entry screen is compared once it has a version,
            // for instance from its own earlier save.
            if (checked) {
                const QByteArray now = version(db, work.pk);
                if (now != work.storedVersion) {
                    // An empty version means that the statement is gone; any other difference
                    // means that someone else wrote it.
                    result.outcome = now.isEmpty() ? Outcome::NotFound : Outcome::Changed;
                    return result;
                }
            }
            if (!lockHeader(tx, work.pk)) {
                result.outcome = Outcome::NotFound;
                return result;
            }
            // Has to run before the collection key is chosen: with the statement's own collection
            // row gone, keyTaken() reports the key only if another row holds it. Run later, it
            // would delete the rows writeDependents() has just inserted.
            removeDependents(tx, work.pk, stock);
        }
        // Without a collection the key is cleared, so the header's cb_pk does not point to a row
        // that no longer exists.
        if (work.collected.isZero())
            work.cbPk.clear();
        else if (screen == Screen::Change)
            // Every change writes its collection under a new key.
            work.cbPk = CollectBook::freeKey(db, Keys::timeKey());
        else if (work.cbPk.isEmpty() || CollectBook::keyTaken(db, work.cbPk))
            // The collection keeps its key while no other row holds it.
            work.cbPk = CollectBook::statementCollectionKey(db, work.pk, work.advance);

        // The header comes after the choice of the collection key because it stores that key in
        // cb_pk.
        if (inserting) {
            insertHeader(tx, work);
        } else {
            RowWriter::update(tx, QStringLiteral("TransSale1"), headerColumns(work), byKey(work.pk));
        }
        writeDependents(tx, work, stock);
        // Runs with both keys final and before the commit, so the caller's extra rows stand or
        // fall with the statement. The flag tells it whether the statement is new.
        if (alsoWrite)
            alsoWrite(tx, work, inserting);
        // Read after the rows are written, so that the next save from the same screen matches its
        // own work. Read before them, it would still describe the old rows, and that save would
        // end as Changed.
        work.storedVersion = version(db, work.pk);
        tx.announce(Topic::TransSale, work.pk);
        tx.commit();
    } catch (const DbError& e) {
        // A rewrite that collides with another PC's change of the same rows.
        if (inserting || !StaleCopy::isConflict(e))
            throw;
        // Reached only by a rewrite that ran into a conflict. Other errors, such as a key
        // collision on an insert, were thrown on so that KeyRetry around write() can see them.
        result.outcome = Outcome::Changed;
        return result;
    }
    // Hands over the new keys, the recalculated amounts, the lines without the empty ones and the
    // new version in one step.
    s = std::move(work);
    return result;
}

}

// The statement's key and its collection's key are clock keys that another PC
// may take at the same moment.
SaveResult save(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    // A repeated run starts from the same s, since a failed write() leaves it alone; it therefore
    // looks for a free key again and does not carry the rejected one along.
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return write(db, s, stock, alsoWrite, Screen::Entry); });
}

SaveResult update(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    // The same path as save(), under the change screen's rules.
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return write(db, s, stock, alsoWrite, Screen::Change); });
}

// Compares no version: whatever is stored under the key is removed. Deleting the header first
// shows whether it existed, and with no row deleted the function returns false before it touches
// the dependents. A conflict reaches the caller as a DbError.
bool remove(const QSqlDatabase& db, const QString& key, StatementStockWriter& stock,
            const std::function<void(Transaction& tx)>& alsoWrite)
{
    Transaction tx(db);
    if (RowWriter::remove(tx, QStringLiteral("TransSale1"), byKey(key)) == 0)
        return false;
    removeDependents(tx, key, stock);
    if (alsoWrite)
        alsoWrite(tx);
    tx.announce(Topic::TransSale, key);
    tx.commit();
    return true;
}

// With an empty storedVersion the comparison is skipped and holding the header is the only check.
// A conflict is answered with Changed, other database errors are thrown on.
Outcome removeChecked(const QSqlDatabase& db, const QString& key, const QByteArray& storedVersion,
                      StatementStockWriter& stock, const std::function<void(Transaction& tx)>& alsoWrite)
{
    try {
        Transaction tx(db);
        // Compared, then held: what is removed is what the screen showed (a
        // change committed since this transaction began makes the hold conflict).
        if (!storedVersion.isEmpty()) {
            const QByteArray now = version(db, key);
            if (now != storedVersion)
                return now.isEmpty() ? Outcome::NotFound : Outcome::Changed;
        }
        if (!lockHeader(tx, key))
            return Outcome::NotFound;
        RowWriter::remove(tx, QStringLiteral("TransSale1"), byKey(key));
        removeDependents(tx, key, stock);
        if (alsoWrite)
            alsoWrite(tx);
        tx.announce(Topic::TransSale, key);
        tx.commit();
    } catch (const DbError& e) {
        // Another PC changed or removed it while this removal waited for it.
        if (!StaleCopy::isConflict(e))
            throw;
        return Outcome::Changed;
    }
    // Saved here means that the removal was committed; removals share the Outcome type with saves.
    return Outcome::Saved;
}

QString removeChangedMessage()
{
    return QStringLiteral("이 거래명세서는 불러온 뒤에 다른 곳에서 수정되었거나 수정되는 중입니다.\r\r"
                          "삭제하지 않았습니다. 거래명세서를 다시 불러온 후 삭제해 주십시오.");
}

// Meant for comparing for equality only. Callers take an empty result as the statement no longer
// being there.
QByteArray version(const QSqlDatabase& db, const QString& key)
{
    // The transaction numbers that wrote the header, the lines and the money
    // book's rows, read by the database in one call.
    Query q(db, QStringLiteral("select v from sale_statement_version(:k)"));
    q.param(QStringLiteral("k"), key);
    q.open();
    return q.isEmpty() ? QByteArray() : q.text(QStringLiteral("v")).toUtf8();
}

std::optional<SaleStatement> load(const QSqlDatabase& db, const QString& key)
{
    // One snapshot for the rows and their version.
    std::optional<Transaction> tx;
    // Inside a caller's transaction the reads join it. Otherwise load() opens its own, which ends
    // when the function returns; it needs no commit because nothing is written.
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    QStringList fields{QStringLiteral("ts_pk"), QStringLiteral("ts_advance"), QStringLiteral("ts_round1"),
                       QStringLiteral("ts_round2")};
    fields << kHeader.selectList();
    Query q(db);
    q.add(QStringLiteral("select ") + fields.join(QStringLiteral(", ")));
    q.add(QStringLiteral("  from TransSale1 where ts_pk = :ts_pk"));
    q.param(QStringLiteral("ts_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    SaleStatement s;
    s.pk = q.text(QStringLiteral("ts_pk"));
    kHeader.read(q, s);
    // Only "1" counts as on, the value flag() writes; a blank or any other text reads as off.
    s.advance = q.text(QStringLiteral("ts_advance")) == QLatin1String("1");
    s.roundOn = q.text(QStringLiteral("ts_round1")) == QLatin1String("1");
    s.roundUnit = roundUnitFromCode(q.text(QStringLiteral("ts_round2")));

    Query lines(db);
    lines.add(QStringLiteral("select ") + TradeLineRow::selectList(QStringLiteral("ts_etc")).join(QStringLiteral(", ")));
    lines.add(QStringLiteral("       , pd_prc_in, mg_rate, ") + MoneySql::column(QStringLiteral("mg_amt"), QStringLiteral("mg_amt")));
    lines.add(QStringLiteral("  from TransSale2 where ts_pk = :ts_pk order by ts_ord"));
    lines.param(QStringLiteral("ts_pk"), key);
    lines.open();
    for (; !lines.eof(); lines.next())
        s.lines.push_back(lineFrom(lines));
    // Not a header column: the VAT setting is derived from the lines, so this must follow the loop
    // that reads them.
    s.vatOn = vatOnForLoadedLines(s.lines);
    // Must see the same state as the rows above. A version read later could include another PC's
    // change that the caller never saw, and the next rewrite would then overwrite it unnoticed.
    s.storedVersion = version(db, key);
    return s;
}

// Without a customer there is no balance, which is not the same as a balance of zero. An unsaved
// statement takes the balance as of its date; for a stored one both its key and its collection's
// key are passed, so that it does not count towards its own previous balance.
std::optional<Money> ShowReceivable(const QSqlDatabase& db, const SaleStatement& s)
{
    if (s.custPk.isEmpty())
        return std::nullopt;
    if (s.pk.isEmpty())
        return CollectBook::balanceAsOf(db, CollectBook::Balance::Receivable, s.custPk, s.date);
    return CollectBook::previousBalance(db, CollectBook::Balance::Receivable, s.custPk, s.date, s.pk, s.cbPk);
}

// By default-free choice of the caller: false passes an empty collection key, so the statement
// alone is named; true names its collection as well. write() passes true, since a collection dated
// before the statement would otherwise count in its own starting balance.
std::optional<Money> previousBalance(const QSqlDatabase& db, const SaleStatement& s, bool leaveOutCollection)
{
    if (s.custPk.isEmpty())
        return std::nullopt;
    return CollectBook::previousBalance(db, CollectBook::Balance::Receivable, s.custPk, s.date, s.pk,
                                        leaveOutCollection ? s.cbPk : QString());
}

// Works on a copy, so the caller keeps its figures as shown. The key is not touched here;
// writeReturn() replaces it.
SaleStatement negatedForReturn(const SaleStatement& shown)
{
    SaleStatement r = shown;
    for (SaleLine& l : r.lines)
        ReturnRule::turnLine(l);
    ReturnRule::turnTotals(r);
    // Balance and collection are emptied, not turned. With nothing collected, collectionRow()
    // gives no row, so the return books no collection of its own.
    r.receivable = Money();
    r.sum = Money();
    r.cash = r.card = r.draft = r.collected = Money();
    r.collectDate = kEmptyDate;
    r.cbMemo = QStringLiteral("0");
    // These belong to the source statement. Carried along, they would tie the return to the
    // source's collection and to a version of other rows.
    r.cbPk.clear();
    r.advance = false;
    r.receivable1.reset();
    r.storedVersion.clear();
    return r;
}

QString returnKey(const QSqlDatabase& db, const QString& stamp)
{
    return StatementKeys::returnKey(db, TradeSide::Sale, stamp);
}

namespace {
SaveResult writeReturn(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    SaveResult result;
    SaleStatement work = s;
    // A return is stored as a statement of its own, whatever the screen held before, so the old
    // key and version are dropped.
    work.pk.clear();
    work.storedVersion.clear();
    // Cleared before the validation, so a return is not refused for a missing collection date.
    work.cash = work.card = work.draft = work.collected = Money();
    result.messages << ProcPriceAll(work).messages;
    if (refused(result, work))
        return result;
    removeEmptyLines(work);
    // Every line deleted: the totals are those of no lines, not the source's.
    if (work.lines.empty())
        ProcSum(work);

    // Needs no version check and no hold on a header, unlike a rewrite, because it only inserts
    // rows under a new key.
    Transaction tx(db);
    // From here there are two copies: stored carries the turned figures for the database, work
    // keeps the ones the screen shows. Turning comes after the validation, which therefore sees
    // the figures as typed.
    SaleStatement stored = negatedForReturn(work);
    // The key starts from the current second: 14:05:09 on 3 March 2024 gives the stamp
    // 20240303140509.
    stored.pk = returnKey(db, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    insertHeader(tx, stored);
    writeDependents(tx, stored, stock);
    if (alsoWrite)
        alsoWrite(tx, stored, true);
    tx.announce(Topic::TransSale, stored.pk);
    tx.commit();
    // The caller gets the new key with its own unturned figures; its stored version stays empty.
    work.pk = stored.pk;
    s = std::move(work);
    return result;
}
}

SaveResult saveReturn(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    // A repeated run takes a fresh time stamp, because writeReturn() reads the clock itself.
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return writeReturn(db, s, stock, alsoWrite); });
}

}

#pragma once
#include "books/CollectBook.h"
#include "books/PriceLog.h"
#include "books/ReturnRule.h"
#include "books/RowWriter.h"
#include "books/StaleCopy.h"
#include "books/StockBook.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "data/Keys.h"
#include "documents/StatementKeys.h"
#include "documents/StatementOutcome.h"
#include "documents/TradeLineRow.h"
#include "documents/TradeStatement.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// The sales and purchase statements in the database, written once for both
// sides: the header (TransSale1, TransPurc1), its lines (TransSale2, TransPurc2),
// the side's price log, its money-book row and its stock-book rows, always
// written and removed together in one transaction. A side declares what is its
// own (StatementSide); SaleStatementStore and PurcStatementStore add their
// checks and the sale's collection on top.
namespace TradeStatementStore {

using RowWriter::Column;
using RowWriter::Columns;
using TopicName = std::remove_cvref_t<decltype(Topic::TransSale)>;

// Where a side's statements are kept and what they write into the books.
struct StatementTables {
    TradeSide trade;
    QString headerTable, lineTable;
    // The database routine that reads a statement's version.
    QString versionRoutine;
    TopicName topic;
    CollectBook::Origin origin;
    CollectBook::Balance balance;
    StockKind stock;
    PriceLog::Side prices;
};
const StatementTables& statementTables(TradeSide side);

// What differs between the sides: their tables, and what each adds to the
// shared header, lines and books.
template <class S>
struct StatementSide {
    using Line = std::remove_cvref_t<decltype(std::declval<S>().lines.front())>;

    StatementTables tables;
    // The money-book row the statement writes.
    CollectBook::Row (*bookRow)(const S& s) = nullptr;
    // The stock-book rows of its lines.
    std::vector<StockRow> (*stockRows)(const S& s) = nullptr;

    // The side's own header columns beyond the shared ones.
    std::function<void(Columns& c, const S& s)> moreHeader{};
    QStringList moreHeaderFields{};
    std::function<void(const Query& q, S& s)> readMoreHeader{};
    // The side's own line columns.
    std::function<void(Columns& c, const Line& l)> moreLine{};
    QString moreLineFields{};
    std::function<void(const Query& q, Line& l)> readMoreLine{};
    // Rows the side writes beside its money-book row, and removes with it.
    std::function<void(Transaction& tx, const S& s)> writeMore{};
    std::function<void(Transaction& tx, const QString& key)> removeMore{};
    // Called before the lines are written or removed (a writer notes the sums
    // its lines reach before it writes them).
    std::function<void(Transaction& tx)> beforeLines{};
    // The VAT box of a loaded statement.
    std::function<void(S& s)> afterLoad{};
};

// The header columns both sides keep.
const RowWriter::Fields<TradeStatementHead>& sharedHeader();

inline Columns byKey(const QString& key)
{
    return {{QStringLiteral("ts_pk"), key}};
}

// Every header column but the key.
template <class S>
Columns headerColumns(const StatementSide<S>& side, const S& s)
{
    Columns c;
    sharedHeader().appendTo(c, s);
    if (side.moreHeader)
        side.moreHeader(c, s);
    c.push_back({QStringLiteral("pd_name"), s.lines.empty() ? QString() : s.lines.front().name});
    c.push_back({QStringLiteral("ts_line"), static_cast<int>(std::max<size_t>(1, s.lines.size()))});
    return c;
}

template <class S>
void insertHeader(Transaction& tx, const StatementSide<S>& side, const S& s)
{
    Columns c = headerColumns(side, s);
    c.insert(c.begin(), Column{QStringLiteral("ts_pk"), s.pk});
    RowWriter::insert(tx, side.tables.headerTable, c);
}

template <class S>
Columns lineColumns(const StatementSide<S>& side, const S& s, const typename StatementSide<S>::Line& l, int index)
{
    Columns c{
        {QStringLiteral("ts_pk"), s.pk},
        {QStringLiteral("ts_ord"), lineOrder(index, static_cast<int>(s.lines.size()))},
        {QStringLiteral("ts_date"), s.date},
    };
    TradeLineRow::appendColumns(c, l, QStringLiteral("ts_etc"));
    TradeLineRow::appendParties(c, s);
    if (side.moreLine)
        side.moreLine(c, l);
    return c;
}

// Everything the statement wrote besides its header.
template <class S>
void removeDependents(Transaction& tx, const StatementSide<S>& side, const QString& key, StatementStockWriter& stock)
{
    CollectBook::remove(tx, key, side.tables.origin);
    if (side.removeMore)
        side.removeMore(tx, key);
    if (side.beforeLines)
        side.beforeLines(tx);
    RowWriter::remove(tx, side.tables.lineTable, byKey(key));
    stock.removeDocument(tx, side.tables.stock, key);
    PriceLog::remove(tx, side.tables.prices, key);
}

template <class S>
void writeDependents(Transaction& tx, const StatementSide<S>& side, const S& s, StatementStockWriter& stock)
{
    // A return, also when the change screen rewrites it.
    const bool isReturn = s.isReturn();
    CollectBook::insert(tx, side.bookRow(s));
    if (side.writeMore)
        side.writeMore(tx, s);
    std::vector<Columns> lines;
    std::vector<PriceLog::Line> prices;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const auto& l = s.lines[i];
        lines.push_back(lineColumns(side, s, l, static_cast<int>(i)));
        prices.push_back({l.pdPk, l.code, l.shownPrice(), l.vatIncluded});
    }
    // Each table's rows through one prepared statement.
    if (side.beforeLines)
        side.beforeLines(tx);
    RowWriter::insertMany(tx, side.tables.lineTable, lines);
    auto stockRows = side.stockRows(s);
    // Goods go back on the day of the return, whatever the ship date says.
    if (isReturn)
        for (StockRow& r : stockRows)
            r.date = s.date;
    stock.insertAll(tx, side.tables.stock, stockRows);
    // A return's price is no price anyone agreed to.
    if (!isReturn)
        PriceLog::write(tx, side.tables.prices, s.pk, s.date, s.custPk, prices);
}

// The version of the statement's stored rows (header, lines and its money-book
// rows: which transactions wrote them, and how many there are); any later
// write of them changes it. Empty when there is no such statement.
QByteArray version(const QSqlDatabase& db, const QString& routine, const QString& key);

template <class S>
std::optional<S> load(const QSqlDatabase& db, const StatementSide<S>& side, const QString& key)
{
    // One snapshot for the rows and their version.
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    QStringList fields{QStringLiteral("ts_pk")};
    fields << side.moreHeaderFields << sharedHeader().selectList();
    Query q(db);
    q.add(QStringLiteral("select ") + fields.join(QStringLiteral(", ")));
    q.add(QStringLiteral("  from ") + side.tables.headerTable + QStringLiteral(" where ts_pk = :ts_pk"));
    q.param(QStringLiteral("ts_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    S s;
    s.pk = q.text(QStringLiteral("ts_pk"));
    sharedHeader().read(q, s);
    if (side.readMoreHeader)
        side.readMoreHeader(q, s);

    using Line = typename StatementSide<S>::Line;
    Query lines(db);
    lines.add(QStringLiteral("select ") + TradeLineRow::selectList(QStringLiteral("ts_etc")).join(QStringLiteral(", ")));
    if (!side.moreLineFields.isEmpty())
        lines.add(QStringLiteral("       , ") + side.moreLineFields);
    lines.add(QStringLiteral("  from ") + side.tables.lineTable + QStringLiteral(" where ts_pk = :ts_pk order by ts_ord"));
    lines.param(QStringLiteral("ts_pk"), key);
    lines.open();
    for (; !lines.eof(); lines.next()) {
        Line l = TradeLineRow::read<Line>(lines, QStringLiteral("ts_etc"));
        if (side.readMoreLine)
            side.readMoreLine(lines, l);
        if (l.vatIncluded)
            l.typedTotal = TradeRules::storedTypedTotal(l);
        s.lines.push_back(std::move(l));
    }
    if (side.afterLoad)
        side.afterLoad(s);
    s.storedVersion = version(db, side.tables.versionRoutine, key);
    return s;
}

// How a new statement's key is chosen. The first try of a save takes the clock's
// key as it is: the statements' and the money book's own keys refuse one that
// another PC holds, and the save runs again. A later try looks the key up free
// in both books first, so that a run of taken keys is passed in one go.
enum class NewKey { Clock, LookedUp };
inline NewKey firstTry(int attempt)
{
    return attempt == 1 ? NewKey::Clock : NewKey::LookedUp;
}

// Stores `work` in one transaction: without a key under a new one, with a key
// as a rewrite of the stored statement, which must still be the version the
// screen loaded when `checked`. `beforeHeader` runs once the old rows are gone
// and before the header is written (the sale's collection key); `alsoWrite`
// runs last inside the transaction with the statement as stored and whether it
// was inserted. Saved leaves `work` as stored; a database error propagates.
template <class S>
Outcome write(const QSqlDatabase& db, const StatementSide<S>& side, S& work, StatementStockWriter& stock, bool checked,
              const std::type_identity_t<std::function<void(S&)>>& beforeHeader,
              const std::type_identity_t<std::function<void(Transaction&, const S&, bool)>>& alsoWrite,
              NewKey newKey = NewKey::LookedUp)
{
    const bool inserting = work.pk.isEmpty();
    try {
        Transaction tx(db);
        if (inserting) {
            work.pk = newKey == NewKey::Clock ? Keys::nextTimeKey()
                                              : StatementKeys::freeKey(db, side.tables.trade, Keys::timeKey());
        } else {
            // Read again inside the transaction: what this screen rewrites must
            // still be what it loaded. Compared before the header is held (holding
            // it writes the header anew); a change committed after this
            // transaction began makes the hold itself conflict.
            if (checked) {
                const QByteArray now = version(db, side.tables.versionRoutine, work.pk);
                if (now != work.storedVersion)
                    return now.isEmpty() ? Outcome::NotFound : Outcome::Changed;
            }
            if (!StatementKeys::lockHeader(tx, side.tables.trade, work.pk))
                return Outcome::NotFound;
            removeDependents(tx, side, work.pk, stock);
        }
        if (beforeHeader)
            beforeHeader(work);
        if (inserting)
            insertHeader(tx, side, work);
        else if (RowWriter::update(tx, side.tables.headerTable, headerColumns(side, work), byKey(work.pk)) != 1)
            return Outcome::NotFound;
        writeDependents(tx, side, work, stock);
        if (alsoWrite)
            alsoWrite(tx, work, inserting);
        work.storedVersion = version(db, side.tables.versionRoutine, work.pk);
        tx.announce(side.tables.topic, work.pk);
        tx.commit();
    } catch (const DbError& e) {
        // A rewrite that collides with another PC's change of the same rows.
        if (inserting || !StaleCopy::isConflict(e))
            throw;
        return Outcome::Changed;
    }
    return Outcome::Saved;
}

// Stores `stored`, the return as the books take it, under a new return key in
// one transaction; `stored.pk` holds the key.
template <class S>
void writeReturn(const QSqlDatabase& db, const StatementSide<S>& side, S& stored, StatementStockWriter& stock,
                 const std::type_identity_t<std::function<void(Transaction&, const S&, bool)>>& alsoWrite)
{
    Transaction tx(db);
    stored.pk = StatementKeys::returnKey(db, side.tables.trade,
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));   // a key, not today
    insertHeader(tx, side, stored);
    writeDependents(tx, side, stored, stock);
    if (alsoWrite)
        alsoWrite(tx, stored, true);
    tx.announce(side.tables.topic, stored.pk);
    tx.commit();
}

// The statement as a return stores it: its lines and totals turned by the
// return rule, the previous balance 0, no stored version.
template <class S>
S turnedForReturn(const S& shown)
{
    S r = shown;
    for (auto& l : r.lines)
        ReturnRule::turnLine(l);
    ReturnRule::turnTotals(r);
    r.receivable = Money();
    r.storedVersion.clear();
    return r;
}

// Removes the statement with every row it wrote: Changed, and nothing removed,
// when its stored rows are no longer those of storedVersion (no check when
// empty) or another PC is changing it now; NotFound when it is gone.
template <class S>
Outcome removeChecked(const QSqlDatabase& db, const StatementSide<S>& side, const QString& key,
                      const QByteArray& storedVersion, StatementStockWriter& stock,
                      const std::function<void(Transaction& tx)>& alsoWrite)
{
    try {
        Transaction tx(db);
        // Compared, then held: what is removed is what the screen showed (a
        // change committed since this transaction began makes the hold conflict).
        if (!storedVersion.isEmpty()) {
            const QByteArray now = version(db, side.tables.versionRoutine, key);
            if (now != storedVersion)
                return now.isEmpty() ? Outcome::NotFound : Outcome::Changed;
        }
        if (!StatementKeys::lockHeader(tx, side.tables.trade, key))
            return Outcome::NotFound;
        RowWriter::remove(tx, side.tables.headerTable, byKey(key));
        removeDependents(tx, side, key, stock);
        if (alsoWrite)
            alsoWrite(tx);
        tx.announce(side.tables.topic, key);
        tx.commit();
    } catch (const DbError& e) {
        // Another PC changed or removed it while this removal waited for it.
        if (!StaleCopy::isConflict(e))
            throw;
        return Outcome::Changed;
    }
    return Outcome::Saved;
}

// The previous balance of the statement: everything up to its date while it
// has no key; once it has one, earlier days and smaller keys of its day, never
// its own row nor that of `otherKey`. None without a party.
std::optional<Money> previousBalance(const QSqlDatabase& db, CollectBook::Balance balance, const TradeStatementHead& s,
                                     const QString& otherKey = QString());

}

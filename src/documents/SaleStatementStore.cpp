/*
 * Stores, changes, removes and reads sales statements and their returns. side() tells the shared
 * TradeStatementStore what is particular to a sale: its extra columns, money-book and stock rows,
 * and collection. A save works on a copy, which it recomputes, validates, rids of empty lines and
 * hands on to be written; the caller's statement is replaced only on success. save, update and
 * saveReturn run under KeyRetry, because another PC may take the same key at the same moment.
 */
#include "documents/SaleStatementStore.h"

#include "books/MoneySql.h"
#include "books/LineMonthTotals.h"
#include "books/SaleOrgTotals.h"
#include "books/TotalsFolder.h"
#include "core/AmountText.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "documents/StatementStock.h"
#include "documents/TradeStatementStore.h"

namespace SaleStatementStore {
namespace {

using RowWriter::Columns;
using Family = TradeStatementStore::StatementSide<SaleStatement>;

// The sale's own header columns: its collection and round-off.
const RowWriter::TextField<SaleStatement> kCollectionTexts[] = {
    {"cb_pk", &SaleStatement::cbPk},
    {"cb_date", &SaleStatement::collectDate},
    {"cb_memo", &SaleStatement::cbMemo},
};
const RowWriter::MoneyField<SaleStatement> kCollectionMoney[] = {
    {"cb_cash", &SaleStatement::cash},   {"cb_card", &SaleStatement::card},
    {"cb_draft", &SaleStatement::draft}, {"cb_total", &SaleStatement::collected},
    {"ts_roundoff", &SaleStatement::roundOff},
};
// One table serves appendTo, selectList and read, so a column added to it is written, selected and
// read back together.
const RowWriter::Fields<SaleStatement> kCollection{kCollectionTexts, kCollectionMoney};

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

const Family& side()
{
    static const Family f = [] {
        Family f{.tables = TradeStatementStore::statementTables(TradeSide::Sale)};
        f.bookRow = saleRow;
        f.stockRows = saleStockRows;
        f.moreHeader = [](Columns& c, const SaleStatement& s) {
            kCollection.appendTo(c, s);
            c.push_back({QStringLiteral("ts_advance"), flag(s.advance)});
            c.push_back({QStringLiteral("ts_round1"), flag(s.roundOn)});
            c.push_back({QStringLiteral("ts_round2"), roundUnitCode(s.roundUnit)});
        };
        // readMoreHeader reads these columns by name, so they have to be selected here; a new flag
        // needs its entry in moreHeader, in this list and in readMoreHeader.
        f.moreHeaderFields = QStringList{QStringLiteral("ts_advance"), QStringLiteral("ts_round1"),
                                         QStringLiteral("ts_round2")}
                             + kCollection.selectList();
        f.readMoreHeader = [](const Query& q, SaleStatement& s) {
            kCollection.read(q, s);
            s.advance = q.text(QStringLiteral("ts_advance")) == QLatin1String("1");
            s.roundOn = q.text(QStringLiteral("ts_round1")) == QLatin1String("1");
            s.roundUnit = roundUnitFromCode(q.text(QStringLiteral("ts_round2")));
        };
        f.moreLine = [](Columns& c, const SaleLine& l) {
            c.push_back({QStringLiteral("pd_prc_in"), TradeLineRow::priceText(l.purchasePrice)});
            c.push_back(RowWriter::moneyColumn(QStringLiteral("mg_amt"), l.margin));
            // A missing rate is written as 0 and comes back as 0, not as none.
            c.push_back({QStringLiteral("mg_rate"), static_cast<double>(l.marginRate.value_or(0))});
        };
        f.moreLineFields = QStringLiteral("pd_prc_in, mg_rate, ")
                           + MoneySql::column(QStringLiteral("mg_amt"), QStringLiteral("mg_amt"));
        f.readMoreLine = [](const Query& q, SaleLine& l) {
            // Blank text leaves the purchase price unset, which is not the same as a price of 0.
            const QString prcIn = q.text(QStringLiteral("pd_prc_in"));
            if (!prcIn.trimmed().isEmpty())
                l.purchasePrice = Money::fromAmountText(prcIn);
            l.margin = MoneySql::read(q.value(QStringLiteral("mg_amt")));
            l.marginRate = qRound64(q.value(QStringLiteral("mg_rate")).toDouble());
        };
        f.writeMore = [](Transaction& tx, const SaleStatement& s) {
            if (const auto collection = collectionRow(s))
                CollectBook::insert(tx, *collection);
        };
        f.removeMore = [](Transaction& tx, const QString& key) {
            CollectBook::removeStatementCollections(tx, key);
        };
        // The lines' trigger adds monthly deltas; they are merged after the save.
        f.beforeLines = [](Transaction& tx) {
            TotalsFolder::noteWrite(tx.db(), SaleOrgTotals::keptSums());
            TotalsFolder::noteWrite(tx.db(), LineMonthTotals::keptSums());
        };
        // The box is judged from the loaded lines, so this has to run after they are read.
        f.afterLoad = [](SaleStatement& s) { s.vatOn = vatOnForLoadedLines(s.lines); };
        return f;
    }();
    return f;
}

}

std::optional<Refusal> validate(const SaleStatement& s)
{
    // Checked while the empty lines are still there, so the index points at the row on the screen;
    // write removes them only afterwards.
    if (const auto line = lineBeyondSupply(s.lines))
        return Refusal{Field::Line, supplyRefusedMessage(), *line};
    if (s.hqCName.trimmed().isEmpty())
        return Refusal{Field::Company, QStringLiteral("회사정보가 입력되지 않았습니다.")};
    if (s.custName.trimmed().isEmpty())
        return Refusal{Field::Customer, QStringLiteral("거래처를 선택하십시오.")};
    if (!isCompleteDate(s.date))
        return Refusal{Field::Date, QStringLiteral("작성일자를 입력하십시오.")};
    if (!s.collected.isZero() && !isCompleteDate(s.collectDate))
        return Refusal{Field::CollectDate, QStringLiteral("수금일자를 입력하십시오.")};
    if (s.receivableUnread)
        return Refusal{Field::Customer, TradeStatementStore::unreadBalanceRefusal()};
    return std::nullopt;
}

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
    // The sum decides, not its parts: cash 10,000 with draft -10,000 writes no row. collected must
    // therefore be in step with the parts, as CollectSum leaves it.
    if (s.collected.isZero())
        return std::nullopt;
    CollectBook::Receipt r;
    r.cash = s.cash;
    r.card = s.card;
    r.draft = s.draft;
    // The row carries the balance before the collection: with receivable 50,000, total 10,000 and
    // 20,000 collected on the statement's date, sum is 40,000 and the row gets 60,000.
    return CollectBook::statementCollectionRow(s.cbPk, s.pk, s.collectDate, party(s), r, balanceBeforeCollection(s));
}

QString freeKey(const QSqlDatabase& db, const QString& start)
{
    return StatementKeys::freeKey(db, TradeSide::Sale, start);
}

namespace {

enum class Screen { Entry, Change };

// Records why the statement may not be stored; false when it may.
bool refused(SaveResult& result, const SaleStatement& s)
{
    result.refusal = validate(s);
    if (result.refusal)
        result.outcome = Outcome::Refused;
    return result.refusal.has_value();
}

// Shared by save and update. Everything happens on a copy, so a refusal, a missing statement or an
// exception leaves s as the screen holds it, and a retry starts from the same values.
SaveResult write(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite,
                 Screen screen, TradeStatementStore::NewKey newKey = TradeStatementStore::NewKey::LookedUp)
{
    SaveResult result;
    SaleStatement work = s;
    result.messages << ProcPriceAll(work).messages;
    if (screen == Screen::Change) {
        // A collection dated before the statement counts from the balance without it.
        if (!work.receivable1 && isCompleteDate(work.collectDate) && work.collectDate < work.date)
            work.receivable1 = previousBalance(db, work, true);
        result.messages << CollectSum2(work).messages;
    } else {
        result.messages << CollectSum(work).messages;
    }
    // A return carries no balance: its grand total stays 0, as it was made.
    if (work.isReturn())
        work.sum = Money();
    if (refused(result, work))
        return result;
    removeEmptyLines(work);

    // A statement with a key is to be rewritten, not inserted, so its header must still exist; one
    // without a key goes on to get a new one.
    if (!work.pk.isEmpty() && !StatementKeys::exists(db, TradeSide::Sale, work.pk)) {
        result.outcome = Outcome::NotFound;
        return result;
    }
    // Handed on as a callback because the entry branch builds on w.pk, which a new statement does
    // not have yet at this point. With nothing collected the old key is cleared, matching
    // collectionRow, which then gives no row.
    const auto collectionKey = [&db, screen](SaleStatement& w) {
        if (w.collected.isZero())
            w.cbPk.clear();
        else if (screen == Screen::Change)
            // Every change writes its collection under a new key.
            w.cbPk = CollectBook::freeKey(db, Keys::timeKey());
        else if (w.cbPk.isEmpty() || CollectBook::keyTaken(db, w.cbPk))
            // The collection keeps its key while no other row holds it.
            w.cbPk = CollectBook::statementCollectionKey(db, w.pk, w.advance);
    };
    // update asks for the comparison with the loaded version every time; save does so only when
    // the statement carries a version, which a new one does not.
    const bool checked = screen == Screen::Change || !work.storedVersion.isEmpty();
    result.outcome = (TradeStatementStore::write(db, side(), work, stock, checked, collectionKey, alsoWrite, newKey));
    if (result.outcome == Outcome::Saved)
        s = std::move(work);
    return result;
}

}

// The statement's key and its collection's key are clock keys that another PC
// may take at the same moment.
SaveResult save(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&](int attempt) {
        return write(db, s, stock, alsoWrite, Screen::Entry, TradeStatementStore::firstTry(attempt));
    });
}

SaveResult update(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return write(db, s, stock, alsoWrite, Screen::Change); });
}

bool remove(const QSqlDatabase& db, const QString& key, StatementStockWriter& stock,
            const std::function<void(Transaction& tx)>& alsoWrite)
{
    Transaction tx(db);
    // The header goes first, since the count of deleted rows tells whether the statement exists;
    // with none, the function leaves before touching its other rows.
    if (RowWriter::remove(tx, side().tables.headerTable, TradeStatementStore::byKey(key)) == 0)
        return false;
    TradeStatementStore::removeDependents(tx, side(), key, stock);
    // Runs before the commit, so an exception from it keeps the removal from being committed.
    if (alsoWrite)
        alsoWrite(tx);
    tx.announce(side().tables.topic, key);
    tx.commit();
    return true;
}

Outcome removeChecked(const QSqlDatabase& db, const QString& key, const QByteArray& storedVersion,
                      StatementStockWriter& stock, const std::function<void(Transaction& tx)>& alsoWrite)
{
    return (TradeStatementStore::removeChecked(db, side(), key, storedVersion, stock, alsoWrite));
}

QByteArray version(const QSqlDatabase& db, const QString& key)
{
    return TradeStatementStore::version(db, side().tables.versionRoutine, key);
}

std::optional<SaleStatement> load(const QSqlDatabase& db, const QString& key)
{
    return TradeStatementStore::load(db, side(), key);
}

std::optional<Money> ShowReceivable(const QSqlDatabase& db, const SaleStatement& s)
{
    return TradeStatementStore::previousBalance(db, side().tables.balance, s, s.cbPk);
}

// With leaveOutCollection the result can serve as receivable1: ProcSum2 subtracts the collection
// itself, and a balance that already held it would count it twice.
std::optional<Money> previousBalance(const QSqlDatabase& db, const SaleStatement& s, bool leaveOutCollection)
{
    if (s.custPk.isEmpty())
        return std::nullopt;
    return CollectBook::previousBalance(db, CollectBook::Balance::Receivable, s.custPk, s.date, s.pk,
                                        leaveOutCollection ? s.cbPk : QString());
}

SaleStatement negatedForReturn(const SaleStatement& shown)
{
    // turnedForReturn turns the amounts; the lines after it clear what a return does not have, so
    // that neither the balance nor the collection of the shown statement is stored with it.
    SaleStatement r = TradeStatementStore::turnedForReturn(shown);
    r.sum = Money();
    r.cash = r.card = r.draft = r.collected = Money();
    r.collectDate = kEmptyDate;
    r.cbMemo = QStringLiteral("0");
    r.cbPk.clear();
    r.advance = false;
    r.receivable1.reset();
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
    // Without key and version this becomes a new record, and the statement it was made from keeps
    // its own rows.
    work.pk.clear();
    work.storedVersion.clear();
    // Cleared before the recomputation, so that sum has no collection to take off and validate
    // asks for no collection date.
    work.cash = work.card = work.draft = work.collected = Money();
    result.messages << ProcPriceAll(work).messages;
    if (refused(result, work))
        return result;
    removeEmptyLines(work);
    // Every line deleted: the totals are those of no lines, not the source's.
    if (work.lines.empty())
        ProcSum(work);

    // From here there are two statements: stored carries the negated amounts for the database,
    // while work keeps the amounts as shown and takes over only the new key.
    SaleStatement stored = negatedForReturn(work);
    TradeStatementStore::writeReturn(db, side(), stored, stock, alsoWrite);
    work.pk = stored.pk;
    // Reached only when the write did not throw, so a failed attempt leaves s unchanged for the
    // next one.
    s = std::move(work);
    return result;
}
}

SaveResult saveReturn(const QSqlDatabase& db, SaleStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return writeReturn(db, s, stock, alsoWrite); });
}

}

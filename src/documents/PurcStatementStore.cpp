/*
 * Saves, returns, loads and removes purchase statements by handing the shared TradeStatementStore
 * a description of the purchase side. A save works on a copy: it is validated, stripped of empty
 * lines, repriced, checked for overlong totals and then written, and the caller's statement is
 * replaced only on success. Returns take the same path but store a negated copy under a fresh key.
 * KeyRetry wraps both, so a key clash repeats the whole sequence.
 */
#include "documents/PurcStatementStore.h"

#include "core/ConvertError.h"
#include "books/LineMonthTotals.h"
#include "books/TotalsFolder.h"
#include "data/KeyRetry.h"
#include "documents/TradeStatementStore.h"
#include "shell/ExceptionText.h"

namespace PurcStatementStore {
namespace {

using Family = TradeStatementStore::StatementSide<PurcStatement>;

const Family& side()
{
    // Built on the first call and shared by later ones, so it must hold nothing that belongs to
    // one statement or connection.
    static const Family f = [] {
        Family f{.tables = TradeStatementStore::statementTables(TradeSide::Purchase)};
        f.bookRow = purchaseRow;
        f.stockRows = stockRows;
        // The lines' trigger adds monthly deltas; they are merged after the save.
        f.beforeLines = [](Transaction& tx) { TotalsFolder::noteWrite(tx.db(), LineMonthTotals::keptSums()); };
        return f;
    }();
    return f;
}

// The lines to store and the totals they add up to.
void prepare(PurcStatement& s)
{
    // Empty lines go first because ProcPriceAll does nothing while the first line has no product.
    // With no lines left, ProcSum still has to run, or the totals of the dropped lines would stay;
    // the total then becomes zero less the discount.
    removeEmptyLines(s);
    if (s.lines.empty())
        ProcSum(s);
    else
        ProcPriceAll(s);
}

bool refused(SaveResult& result, std::optional<Refusal> refusal)
{
    result.refusal = std::move(refusal);
    if (result.refusal)
        result.outcome = Outcome::Refused;
    return result.refusal.has_value();
}

// The statement checked and priced for storing; false, with the refusal in
// `result`, when it may not be stored.
bool ready(SaveResult& result, PurcStatement& work)
{
    // Validation comes before prepare for two reasons: a refused line's index must still count the
    // empty lines the user sees, and a fractional discount must be refused here before ProcSum
    // throws on it.
    if (refused(result, validate(work)))
        return false;
    prepare(work);
    return !refused(result, validateTotals(work));
}

SaveResult write(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite,
                 TradeStatementStore::NewKey newKey)
{
    SaveResult result;
    // Pricing and key changes happen on this copy, so a refusal or an exception leaves s untouched
    // and a retry starts from the same input.
    PurcStatement work = s;
    if (!ready(result, work))
        return result;
    // A statement without a storedVersion is written without comparing versions.
    const bool checked = !work.storedVersion.isEmpty();
    result.outcome = (TradeStatementStore::write(db, side(), work, stock, checked, {}, alsoWrite, newKey));
    // Any other outcome, such as Changed or NotFound, leaves the caller's statement with its own
    // lines and totals.
    if (result.outcome == Outcome::Saved)
        s = std::move(work);
    return result;
}

SaveResult writeReturn(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock,
                       const AlsoWrite& alsoWrite)
{
    SaveResult result;
    PurcStatement work = s;
    // The shown statement may still carry the key and version of the purchase it came from; both
    // are cleared so the return is stored as a new statement.
    work.pk.clear();
    work.storedVersion.clear();
    if (!ready(result, work))
        return result;
    // The sign is turned after pricing and checking, so those steps see the positive amounts on
    // the screen. Only the new key is copied back from the negated copy, and s stays positive.
    PurcStatement stored = negatedForReturn(work);
    TradeStatementStore::writeReturn(db, side(), stored, stock, alsoWrite);
    work.pk = stored.pk;
    s = std::move(work);
    return result;
}

}

std::optional<Refusal> validate(const PurcStatement& s)
{
    if (const auto line = lineBeyondSupply(s.lines))
        return Refusal{Field::Line, supplyRefusedMessage(), *line};
    if (const auto line = lineWithoutQuantity(s.lines))
        return Refusal{Field::Quantity, quantityMissingMessage(*line), *line};
    // The discount is read as a whole number.
    if (s.discount.roundToWonHalfEven() != s.discount)
        return Refusal{Field::Discount, QString::fromUtf8(ExceptionText::kConvert)};
    if (s.hqCName.trimmed().isEmpty())
        return Refusal{Field::Company, QStringLiteral("회사정보가 입력되지 않았습니다.")};
    if (s.custName.trimmed().isEmpty())
        return Refusal{Field::Supplier, QStringLiteral("거래처를 선택하십시오.")};
    if (!isCompleteDate(s.date))
        return Refusal{Field::Date, QStringLiteral("작성일자를 입력하십시오.")};
    if (s.receivableUnread)
        return Refusal{Field::Receivable, TradeStatementStore::unreadBalanceRefusal()};
    return std::nullopt;
}

std::optional<Refusal> validateTotals(const PurcStatement& s)
{
    // The grand total is not measured here; ProcSum has already thrown if it exceeds what Money
    // can hold.
    for (Money m : {s.supply, s.tax, s.total})
        if (!fitsTotalBox(m))
            return Refusal{Field::Totals, totalsTooLongMessage()};
    return std::nullopt;
}

// The statement key is a clock key another PC may take at the same moment.
SaveResult save(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    // The attempt number tells the writer whether this is the first try, which decides how the new
    // key is chosen.
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&](int attempt) {
        return write(db, s, stock, alsoWrite, TradeStatementStore::firstTry(attempt));
    });
}

SaveResult saveReturn(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock,
                      const AlsoWrite& alsoWrite)
{
    // No attempt number is needed, since writeReturn clears the key in its own copy on every run.
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return writeReturn(db, s, stock, alsoWrite); });
}

PurcStatement negatedForReturn(const PurcStatement& shown)
{
    PurcStatement r = TradeStatementStore::turnedForReturn(shown);
    // A return carries no previous balance, so its grand total equals its own total: -11,000 gives
    // -11,000.
    r.sum = r.total;
    return r;
}

QString returnKey(const QSqlDatabase& db, const QString& stamp)
{
    return StatementKeys::returnKey(db, TradeSide::Purchase, stamp);
}

Outcome remove(const QSqlDatabase& db, const QString& key, const QByteArray& storedVersion,
               StatementStockWriter& stock, const std::function<void(Transaction& tx)>& alsoWrite)
{
    return (TradeStatementStore::removeChecked(db, side(), key, storedVersion, stock, alsoWrite));
}

QByteArray version(const QSqlDatabase& db, const QString& key)
{
    return TradeStatementStore::version(db, side().tables.versionRoutine, key);
}

std::optional<PurcStatement> load(const QSqlDatabase& db, const QString& key)
{
    return TradeStatementStore::load(db, side(), key);
}

QString freeKey(const QSqlDatabase& db, const QString& start)
{
    return StatementKeys::freeKey(db, TradeSide::Purchase, start);
}

std::optional<Money> ShowReceivable(const QSqlDatabase& db, const PurcStatement& s)
{
    return TradeStatementStore::previousBalance(db, side().tables.balance, s);
}

CollectBook::Row purchaseRow(const PurcStatement& s)
{
    // The grand total is left out; the row gets the previous balance and the statement's total as
    // separate amounts.
    CollectBook::StatementAmounts a;
    a.total = s.total;
    a.supply = s.supply;
    a.tax = s.tax;
    a.receivable = s.receivable;
    a.discount = s.discount;
    a.memo = s.memo;
    return CollectBook::purchaseRow(s.pk, s.date,
                                    CollectBook::Party{s.custPk, s.custName, s.emoPk, s.emoName, s.empPk, s.empName}, a);
}

std::vector<StockRow> stockRows(const PurcStatement& s)
{
    // Goods go back on the day of the return, whatever the receiving date says.
    const QString date = s.isReturn() ? s.date : StockBook::stockDate(s.date, s.shipDate);
    // The empty callback means a purchase adds nothing of its own to the shared stock rows.
    return TradeLineRow::stockRows(s, date, [](StockRow&, const PurcLine&) {});
}

}

/*
 * Stores, loads and removes purchase statements: a header row in TransPurc1, line rows in
 * TransPurc2, and the money-book, stock and price-log entries derived from them. A save works on a
 * copy, which is validated, stripped of empty lines, priced and checked again before one
 * transaction writes everything; the caller's statement is replaced after the commit. Changing or
 * removing a stored statement first compares its version digest, then holds the header, then
 * touches the rest. On a change the dependent rows are deleted and written anew, not patched. A
 * return goes in as a new, negated statement while the caller keeps the amounts as shown.
 */
#include "purchase/PurcStatementStore.h"
#include "master/PriceStore.h"

#include "books/StaleCopy.h"
#include "books/MoneySql.h"
#include "books/PriceLog.h"
#include "books/ReturnRule.h"
#include "books/RowWriter.h"
#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "documents/StatementKeys.h"
#include "documents/TradeLineRow.h"
#include "shell/ExceptionText.h"

#include <QDateTime>

namespace PurcStatementStore {
namespace {

const QString kHeaderTable = QStringLiteral("TransPurc1");
const QString kLineTable = QStringLiteral("TransPurc2");

using RowWriter::Column;
using RowWriter::Columns;
using TradeLineRow::priceText;

// Pairs of column and member used both ways: headerColumns writes through them and load selects
// and reads through them, so a field added here is stored and read back together. The key, pd_name
// and ts_line are missing on purpose, since they are set or derived separately.
const RowWriter::TextField<PurcStatement> kHeaderTexts[] = {
    {"ts_date", &PurcStatement::date},        {"hq_pk", &PurcStatement::hqPk},
    {"hq_ein", &PurcStatement::hqEin},        {"hq_ein2", &PurcStatement::hqEin2},
    {"hq_cname", &PurcStatement::hqCName},    {"hq_ceo", &PurcStatement::hqCeo},
    {"hq_addr", &PurcStatement::hqAddr},      {"hq_biz", &PurcStatement::hqBiz},
    {"hq_bcat", &PurcStatement::hqBCat},      {"hq_pn", &PurcStatement::hqPn},
    {"hq_fax", &PurcStatement::hqFax},        {"cust_pk", &PurcStatement::custPk},
    {"cust_ein", &PurcStatement::custEin},    {"cust_ein2", &PurcStatement::custEin2},
    {"cust_name", &PurcStatement::custName},  {"cust_ceo", &PurcStatement::custCeo},
    {"cust_addr", &PurcStatement::custAddr},  {"cust_biz", &PurcStatement::custBiz},
    {"cust_bcat", &PurcStatement::custBCat},  {"cust_addr2", &PurcStatement::custAddr2},
    {"cust_zip", &PurcStatement::custZip},    {"cust_cp_pn", &PurcStatement::custCpPn},
    {"cust_cp_name", &PurcStatement::custCpName}, {"ts_memo", &PurcStatement::memo},
    {"hq2_pk", &PurcStatement::hq2Pk},        {"hq2_name", &PurcStatement::hq2Name},
    {"ts_shipdate", &PurcStatement::shipDate}, {"emo_pk", &PurcStatement::emoPk},
    {"emo_name", &PurcStatement::emoName},    {"emp_pk", &PurcStatement::empPk},
    {"emp_name", &PurcStatement::empName},    {"emp_pn", &PurcStatement::empPn},
    {"emp_mail", &PurcStatement::empMail},
};
const RowWriter::MoneyField<PurcStatement> kHeaderMoney[] = {
    {"ts_total", &PurcStatement::total},   {"ts_supply", &PurcStatement::supply},
    {"ts_tax", &PurcStatement::tax},       {"ts_receivable", &PurcStatement::receivable},
    {"ts_sum", &PurcStatement::sum},       {"ts_discount", &PurcStatement::discount},
};
const RowWriter::Fields<PurcStatement> kHeader{kHeaderTexts, kHeaderMoney};

Columns byKey(const QString& key)
{
    return {{QStringLiteral("ts_pk"), key}};
}

// The key is left out so that one list serves both paths: an insert puts ts_pk in front, an update
// names it in its condition.
Columns headerColumns(const PurcStatement& s)
{
    Columns c;
    kHeader.appendTo(c, s);
    // The first line's product name stands for the whole statement in the lists; a statement
    // without lines stores it empty.
    c.push_back({QStringLiteral("pd_name"), s.lines.empty() ? QString() : s.lines.front().name});
    // Counts at least one: three lines give 3, and a statement without lines still gives 1.
    c.push_back({QStringLiteral("ts_line"), static_cast<int>(std::max<size_t>(1, s.lines.size()))});
    return c;
}

// A line row repeats the statement's key, date and parties beside its own values, so a changed
// header means rewriting the lines too. ts_ord comes from the index and the line count, and load
// sorts by it to bring the lines back in grid order.
Columns lineColumns(const PurcStatement& s, const PurcLine& l, int index)
{
    Columns c{
        {QStringLiteral("ts_pk"), s.pk},
        {QStringLiteral("ts_ord"), lineOrder(index, static_cast<int>(s.lines.size()))},
        {QStringLiteral("ts_date"), s.date},
    };
    TradeLineRow::appendColumns(c, l, QStringLiteral("ts_etc"));
    TradeLineRow::appendParties(c, s);
    return c;
}

bool statementExists(const QSqlDatabase& db, const QString& key)
{
    return StatementKeys::exists(db, TradeSide::Purchase, key);
}

// Both callers take false to mean that the statement is gone.
bool lockHeader(Transaction& tx, const QString& key)
{
    return StatementKeys::lockHeader(tx, TradeSide::Purchase, key);
}

// Clears what writeDependents writes, leaving the header alone. A change runs it before the new
// rows go in; a removal runs it after deleting the header.
void removeDependents(Transaction& tx, const QString& key, StatementStockWriter& stock)
{
    CollectBook::remove(tx, key, CollectBook::Origin::Purchase);
    RowWriter::remove(tx, kLineTable, byKey(key));
    stock.removeDocument(tx, StockKind::Purchase, key);
    PriceLog::remove(tx, PriceLog::Side::Purchase, key);
}

// Needs the final key, sign and totals in `s`, because the rows are built from them. For a stored
// statement removeDependents must have run first in the same transaction, or the old rows would
// stand beside the new ones.
void writeDependents(Transaction& tx, const PurcStatement& s, StatementStockWriter& stock)
{
    CollectBook::insert(tx, purchaseRow(s));
    std::vector<Columns> lines;
    std::vector<PriceLog::Line> prices;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        const PurcLine& l = s.lines[i];
        lines.push_back(lineColumns(s, l, static_cast<int>(i)));
        prices.push_back({l.pdPk, l.code, priceText(l.price), l.vatIncluded});
    }
    RowWriter::insertMany(tx, kLineTable, lines);
    stock.insertAll(tx, StockKind::Purchase, stockRows(s));
    // A return's price is no price the company agreed to pay.
    if (!s.isReturn())
        PriceLog::write(tx, PriceLog::Side::Purchase, s.pk, s.date, s.custPk, prices);
}

// The lines to store and the totals they add up to.
void prepare(PurcStatement& s)
{
    // Empty lines go before pricing so that they are neither stored nor counted in ts_line. If
    // nothing remains there is no line to price, and just the sums are formed.
    removeEmptyLines(s);
    if (s.lines.empty())
        ProcSum(s);
    else
        ProcPriceAll(s);
}

// Keeps the refusal for the caller and tells whether to stop. When nothing is refused the outcome
// stays at its default, which is also what a successful write returns.
bool refused(SaveResult& result, std::optional<Refusal> refusal)
{
    result.refusal = std::move(refusal);
    if (result.refusal)
        result.outcome = Outcome::Refused;
    return result.refusal.has_value();
}

// One attempt at a save. It changes `work` and leaves `s` alone until the commit, so a refusal, a
// conflict or an exception leaves the caller's statement as it was. A retry therefore starts from
// the same input, with a new statement's key still empty.
SaveResult write(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    SaveResult result;
    PurcStatement work = s;
    // Checked before prepare drops the empty lines, so a refused line's index still matches the
    // row in the caller's statement.
    if (refused(result, validate(work)))
        return result;
    prepare(work);
    if (refused(result, validateTotals(work)))
        return result;

    // Remembered now because the key is filled in below, while alsoWrite and the error handling
    // still need to know which case this was.
    const bool inserting = work.pk.isEmpty();
    try {
        Transaction tx(db);
        if (inserting) {
            // Chosen inside the attempt, so a retry after a key collision looks for a free key
            // again.
            work.pk = freeKey(db, Keys::timeKey());
            RowWriter::insert(tx, kHeaderTable, [&] {
                Columns c = headerColumns(work);
                c.insert(c.begin(), Column{QStringLiteral("ts_pk"), work.pk});
                return c;
            }());
        } else {
            // Compared before the header is held (holding it writes the header
            // anew); a change committed after this transaction began makes the
            // hold itself conflict.
            if (!work.storedVersion.isEmpty()) {
                // An empty digest now means the statement was deleted meanwhile; a different one
                // means it was changed. A statement that carries no stored version skips this
                // comparison and is written over what is there.
                const QByteArray now = version(db, work.pk);
                if (now != work.storedVersion) {
                    result.outcome = now.isEmpty() ? Outcome::NotFound : Outcome::Changed;
                    return result;
                }
            }
            if (!lockHeader(tx, work.pk)) {
                result.outcome = Outcome::NotFound;
                return result;
            }
            removeDependents(tx, work.pk, stock);
            // Exactly one header row must be hit. Otherwise the method leaves without a commit,
            // and the dependents removed just above are not committed as removed.
            if (RowWriter::update(tx, kHeaderTable, headerColumns(work), byKey(work.pk)) != 1) {
                result.outcome = Outcome::NotFound;
                return result;
            }
        }
        writeDependents(tx, work, stock);
        // The caller's own writes join this transaction, so they are committed with the statement
        // or not at all. They see the final key and are told whether the statement is new.
        if (alsoWrite)
            alsoWrite(tx, work, inserting);
        // Read after the last write, so the digest includes this transaction's own changes and the
        // next save from the same screen finds it equal. Read after the commit, it could already
        // be another PC's version, whose change would then be overwritten unnoticed.
        work.storedVersion = version(db, work.pk);
        tx.announce(Topic::TransPurc, work.pk);
        tx.commit();
    } catch (const DbError& e) {
        // A new statement has no older copy to conflict with, so its errors go up, where KeyRetry
        // can see a key collision. For a change, a conflict becomes the Changed outcome and other
        // errors still go up.
        if (inserting || !StaleCopy::isConflict(e))
            throw;
        result.outcome = Outcome::Changed;
        return result;
    }
    // The caller receives the key, the computed totals and the new version together, after the
    // commit has succeeded.
    s = std::move(work);
    return result;
}

// One attempt at storing a return. It inserts in every case and has no version to compare. Checks
// and pricing run on the amounts as shown; the signs are turned afterwards, on a second copy.
SaveResult writeReturn(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock,
                       const AlsoWrite& alsoWrite)
{
    SaveResult result;
    PurcStatement work = s;
    // The statement may carry the key and version of the one it was made from; the return must not
    // be stored under them.
    work.pk.clear();
    work.storedVersion.clear();
    if (refused(result, validate(work)))
        return result;
    prepare(work);
    if (refused(result, validateTotals(work)))
        return result;

    Transaction tx(db);
    PurcStatement stored = negatedForReturn(work);
    // The stamp is the current second in 14 digits and is taken again on a retry.
    stored.pk = returnKey(db, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    Columns c = headerColumns(stored);
    c.insert(c.begin(), Column{QStringLiteral("ts_pk"), stored.pk});
    RowWriter::insert(tx, kHeaderTable, c);
    writeDependents(tx, stored, stock);
    if (alsoWrite)
        alsoWrite(tx, stored, true);
    tx.announce(Topic::TransPurc, stored.pk);
    tx.commit();
    // The caller keeps the amounts as shown and receives the stored return's key. Handing back
    // `stored` would show the negated amounts, and saving again would turn them once more.
    work.pk = stored.pk;
    s = std::move(work);
    return result;
}

// A VAT-included line is priced from its typed total, so the stored total is put back as the typed
// one; other lines keep what the row reader gave.
PurcLine lineFrom(const Query& q)
{
    PurcLine l = TradeLineRow::read<PurcLine>(q, QStringLiteral("ts_etc"));
    if (l.vatIncluded)
        l.typedTotal = l.total;
    return l;
}

}

// Gives the first failing check, line checks before header checks, so the user is told one thing
// at a time. A discount of 1,000 passes, while 1,000.5 rounds to 1,000, differs from itself and is
// refused. Names made of blanks count as missing.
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
    return std::nullopt;
}

// Meaningful after prepare, since it looks at the supply, tax and total computed there. One amount
// too long for its box refuses the save.
std::optional<Refusal> validateTotals(const PurcStatement& s)
{
    for (Money m : {s.supply, s.tax, s.total})
        if (!fitsTotalBox(m))
            return Refusal{Field::Totals, totalsTooLongMessage()};
    return std::nullopt;
}

// The statement key is a clock key another PC may take at the same moment.
SaveResult save(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock, const AlsoWrite& alsoWrite)
{
    // A collision on either named key repeats the whole write, transaction included. That works
    // because write leaves `s` unchanged until it has committed.
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return write(db, s, stock, alsoWrite); });
}

SaveResult saveReturn(const QSqlDatabase& db, PurcStatement& s, StatementStockWriter& stock,
                      const AlsoWrite& alsoWrite)
{
    return KeyRetry::run({"TS_PK", "CB_PK"}, [&] { return writeReturn(db, s, stock, alsoWrite); });
}

// Gives a turned copy and leaves `shown` alone. The previous balance is zeroed, and the sum is
// taken after the totals are turned, so it equals the return's own total. The version is cleared
// because no stored row matches this copy yet.
PurcStatement negatedForReturn(const PurcStatement& shown)
{
    PurcStatement r = shown;
    for (PurcLine& l : r.lines)
        ReturnRule::turnLine(l);
    ReturnRule::turnTotals(r);
    r.receivable = Money();
    r.sum = r.total;
    r.storedVersion.clear();
    return r;
}

QString returnKey(const QSqlDatabase& db, const QString& stamp)
{
    return StatementKeys::returnKey(db, TradeSide::Purchase, stamp);
}

// Follows the order of a change: compare the version, hold the header, then delete. An empty
// storedVersion deletes whatever stands there. Success is reported as Saved; a conflict becomes
// Changed, and other database errors are thrown on.
Outcome remove(const QSqlDatabase& db, const QString& key, const QByteArray& storedVersion,
               StatementStockWriter& stock, const std::function<void(Transaction& tx)>& alsoWrite)
{
    try {
        Transaction tx(db);
        if (!storedVersion.isEmpty()) {
            const QByteArray now = version(db, key);
            if (now != storedVersion)
                return now.isEmpty() ? Outcome::NotFound : Outcome::Changed;
        }
        if (!lockHeader(tx, key))
            return Outcome::NotFound;
        RowWriter::remove(tx, kHeaderTable, byKey(key));
        removeDependents(tx, key, stock);
        // Runs before the commit, so the caller's writes fail or succeed with the removal.
        if (alsoWrite)
            alsoWrite(tx);
        tx.announce(Topic::TransPurc, key);
        tx.commit();
    } catch (const DbError& e) {
        if (!StaleCopy::isConflict(e))
            throw;
        return Outcome::Changed;
    }
    return Outcome::Saved;
}

QByteArray version(const QSqlDatabase& db, const QString& key)
{
    // The transaction numbers that wrote the header, the lines and the money
    // book's row, read by the database in one call.
    Query q(db, QStringLiteral("select v from purc_statement_version(:k)"));
    q.param(QStringLiteral("k"), key);
    q.open();
    // Empty stands for a statement that is not there; write and remove report it as NotFound.
    return q.isEmpty() ? QByteArray() : q.text(QStringLiteral("v")).toUtf8();
}

// Gives nothing when the key has no header. The header, lines and version are read in one
// transaction, the caller's if one is open. Read separately, old lines could be paired with a
// newer version, and a later save would pass the comparison although the screen was stale.
std::optional<PurcStatement> load(const QSqlDatabase& db, const QString& key)
{
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    QStringList fields{QStringLiteral("ts_pk")};
    fields << kHeader.selectList();
    Query q(db);
    q.add(QStringLiteral("select ") + fields.join(QStringLiteral(", ")));
    q.add(QStringLiteral("  from TransPurc1 where ts_pk = :ts_pk"));
    q.param(QStringLiteral("ts_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    PurcStatement s;
    s.pk = q.text(QStringLiteral("ts_pk"));
    kHeader.read(q, s);

    Query lines(db);
    lines.add(QStringLiteral("select ") + TradeLineRow::selectList(QStringLiteral("ts_etc")).join(QStringLiteral(", ")));
    lines.add(QStringLiteral("  from TransPurc2 where ts_pk = :ts_pk order by ts_ord"));
    lines.param(QStringLiteral("ts_pk"), key);
    lines.open();
    for (; !lines.eof(); lines.next())
        s.lines.push_back(lineFrom(lines));
    s.storedVersion = version(db, key);
    return s;
}

QString freeKey(const QSqlDatabase& db, const QString& start)
{
    return StatementKeys::freeKey(db, TradeSide::Purchase, start);
}

// What is owed to the supplier before this statement. An unsaved statement takes the balance as of
// its date; a stored one passes its key so that its own amount is not counted as earlier debt.
// Without a supplier there is no balance to show.
std::optional<Money> ShowReceivable(const QSqlDatabase& db, const PurcStatement& s)
{
    if (s.custPk.isEmpty())
        return std::nullopt;
    if (s.pk.isEmpty())
        return CollectBook::balanceAsOf(db, CollectBook::Balance::Payable, s.custPk, s.date);
    return CollectBook::previousBalance(db, CollectBook::Balance::Payable, s.custPk, s.date, s.pk);
}

// The money-book entry carries the statement's key, which is how removeDependents finds it again.
// For a return the amounts passed in have already been turned.
CollectBook::Row purchaseRow(const PurcStatement& s)
{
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
    // The callback could adjust a stock row from its line; a purchase has nothing to add.
    return TradeLineRow::stockRows(s, date, [](StockRow&, const PurcLine&) {});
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

QString removeChangedMessage()
{
    return QStringLiteral("이 거래명세서는 불러온 뒤에 다른 곳에서 수정되었거나 수정되는 중입니다.\r\r"
                          "삭제하지 않았습니다. 거래명세서를 다시 불러온 후 삭제해 주십시오.");
}


// Proposes the price last logged for this supplier and product. The VAT flag and typed total are
// reset first, so a line given another product does not keep the old one's. With the basic option,
// or without a logged price, the line's price stays as the caller set it.
void proposePrice(const QSqlDatabase& db, const QString& custPk, PurcLine& line)
{
    line.vatIncluded = false;
    line.typedTotal.reset();
    if (PriceStore::purchaseOption(db, custPk, line.pdPk) == PriceStore::kBasic)
        return;
    if (const auto last = PriceLog::lastPrice(db, PriceLog::Side::Purchase, custPk, line.pdPk)) {
        line.price = Money::fromAmountText(last->price);
        line.vatIncluded = last->vat == QLatin1String("T");
        // A VAT-included line needs its typed total as well: 3 at 1,100 gives 3,300. Without a
        // quantity or price it is left unset.
        if (line.vatIncluded && line.qty && line.price)
            line.typedTotal = roundedWon(*line.qty, *line.price);
    }
}

}

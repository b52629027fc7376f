/*
 * Loads, inserts, changes and removes single rows of CollectBook for the money screens. A caller
 * loads an entry with its version, a digest of the row, and hands that version back on update or
 * remove. Each write then holds the row in a transaction, compares the versions, checks the row's
 * kind and only then writes and commits; a refusal is returned as an Outcome. Removing a
 * collection typed into a statement also clears it from the statement's header in the same
 * transaction.
 */
#include "money/MoneyStore.h"

#include "books/MoneySql.h"
#include "books/RowDigest.h"
#include "books/StaleCopy.h"
#include "data/KeyRetry.h"
#include "data/Query.h"
#include "data/Topics.h"

namespace MoneyStore {
namespace {

using CollectBook::Origin;

// The entry's tsPk is not passed on, so rows written through here are never tied to a statement by
// this module.
CollectBook::Row rowOf(Kind k, const Entry& e, const QString& key)
{
    const CollectBook::Receipt r{e.cash, e.card, e.draft, e.discount};
    return k == Kind::Collection ? CollectBook::collectionRow(key, e.date, e.party, r, e.memo)
                                 : CollectBook::paymentRow(key, e.date, e.party, r, e.memo);
}

// The kind and statement of a stored row, read inside the writer's transaction.
struct Stored {
    QString origin, tsPk;
};
std::optional<Stored> storedRow(const QSqlDatabase& db, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select cb_origin, ts_pk from CollectBook where cb_pk = :cb_pk"));
    q.param(QStringLiteral("cb_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return Stored{q.text(QStringLiteral("cb_origin")), q.text(QStringLiteral("ts_pk"))};
}

// The statement's header no longer holds the collection: its grand total takes
// back what the header says was collected, computed by the database from the
// row as it stands now, and its collection columns are emptied. Only a header
// that still names this collection is touched.
void clearStatementCollection(Transaction& tx, const QString& tsPk, const QString& cbPk)
{
    Query q(tx.db());
    q.add(QStringLiteral("update TransSale1 set"));
    // Reads cb_total before it is emptied: a header with ts_sum 70,000 and cb_total 30,000 ends
    // with 100,000 and 0. Coalesce keeps a null in either from making the sum null.
    q.add(QStringLiteral("  ts_sum = coalesce(ts_sum, 0) + coalesce(cb_total, 0),"));
    q.add(QStringLiteral("  cb_pk = '', cb_date = '', cb_memo = '', ts_advance = '',"));
    q.add(QStringLiteral("  cb_total = 0, cb_cash = 0, cb_card = 0, cb_draft = 0"));
    q.add(QStringLiteral(" where ts_pk = :ts_pk and cb_pk = :cb_pk"));
    q.param(QStringLiteral("ts_pk"), tsPk).param(QStringLiteral("cb_pk"), cbPk);
    // The statement's topic is announced only if a header was really changed.
    if (q.exec() > 0)
        tx.announce(Topic::TransSale, tsPk);
}

}

Origin originOf(Kind k)
{
    return k == Kind::Collection ? Origin::Collection : Origin::Payment;
}

CollectBook::Balance balanceOf(Kind k)
{
    return k == Kind::Collection ? CollectBook::Balance::Receivable : CollectBook::Balance::Payable;
}

Money totalOf(const Entry& e)
{
    return e.cash + e.card + e.draft - e.discount;
}

// Initial balances and collections that belong to a statement are shown but not changed here.
// update applies the same rule to the row as stored, so the two must stay in step.
bool isChangeable(Kind k, const Entry& stored)
{
    return stored.origin == originOf(k) && stored.tsPk.isEmpty();
}

void insert(const QSqlDatabase& db, Kind k, Entry& e)
{
    const QString start = e.pk;
    // Each run of the function opens its own transaction and looks for a free key again from the
    // same start. The entry gets its key only once the row is committed; if an exception leaves
    // run, e.pk stays as it was.
    e.pk = KeyRetry::run({QStringLiteral("CB_PK")}, [&] {
        Transaction tx(db);
        const QString key = CollectBook::freeKey(db, start);
        CollectBook::insert(tx, rowOf(k, e, key));
        tx.commit();
        return key;
    });
}

namespace {
// Holds the row for the transaction and compares it with the version loaded.
std::optional<Outcome> held(Transaction& tx, const QString& key, const QByteArray& loaded)
{
    // No value means the row is unchanged and the caller may go on; otherwise the result is the
    // refusal to return. The version is read on the transaction's own connection.
    switch (StaleCopy::hold(tx, QStringLiteral("CollectBook"), QStringLiteral("cb_pk"), key, loaded,
                            [&] { return version(tx.db(), key); })) {
    case StaleCopy::State::Current: return std::nullopt;
    case StaleCopy::State::Gone: return Outcome::NotFound;
    case StaleCopy::State::Changed: break;
    }
    return Outcome::Changed;
}

Outcome removeHeld(const QSqlDatabase& db, Kind k, const QString& key, bool withInitial, const QByteArray& loaded)
{
    Transaction tx(db);
    if (const auto refused = held(tx, key, loaded))
        return *refused;
    const auto stored = storedRow(db, key);
    if (!stored)
        return Outcome::NotFound;
    Origin origin = originOf(k);
    // An initial balance counts as a collection only when the caller allows it. With withInitial
    // false the origin stays Collection, the comparison below fails and the answer is ReadOnly.
    if (withInitial && k == Kind::Collection && stored->origin == CollectBook::originCode(Origin::InitialBalance))
        origin = Origin::InitialBalance;
    if (stored->origin != CollectBook::originCode(origin))
        return Outcome::ReadOnly;
    if (CollectBook::remove(tx, key, origin) == 0)
        return Outcome::NotFound;
    // Done before the commit, so the row and its traces in the statement's header disappear
    // together or not at all.
    if (k == Kind::Collection && !stored->tsPk.isEmpty())
        clearStatementCollection(tx, stored->tsPk, key);
    tx.commit();
    return Outcome::Done;
}

}

Outcome update(const QSqlDatabase& db, Kind k, const Entry& e)
{
    // Outcome::Changed is the answer for a write conflict, so the caller sees it just like a
    // version that no longer matches.
    return StaleCopy::refuseConflict(
        [&] {
            Transaction tx(db);
            if (const auto refused = held(tx, e.pk, e.storedVersion))
                return *refused;
            const auto stored = storedRow(db, e.pk);
            if (!stored)
                return Outcome::NotFound;
            if (stored->origin != CollectBook::originCode(originOf(k)) || !stored->tsPk.isEmpty())
                return Outcome::ReadOnly;
            if (CollectBook::update(tx, rowOf(k, e, e.pk)) == 0)
                return Outcome::NotFound;
            tx.commit();
            return Outcome::Done;
        },
        Outcome::Changed);
}

Outcome remove(const QSqlDatabase& db, Kind k, const QString& key, bool withInitial, const QByteArray& loaded)
{
    return StaleCopy::refuseConflict([&] { return removeHeld(db, k, key, withInitial, loaded); }, Outcome::Changed);
}

QByteArray version(const QSqlDatabase& db, const QString& key)
{
    // Covers every column, so a change to any of them makes a loaded copy stale. The money list
    // takes an empty result as a row that is gone.
    return rowsDigest(db, {"select * from CollectBook where cb_pk = :k"}, key);
}

QString changedMessage(Kind k)
{
    return StaleCopy::changedMessage(k == Kind::Collection ? QStringLiteral("수금 자료") : QStringLiteral("지급금 자료"));
}

QString removeChangedMessage(Kind k)
{
    return StaleCopy::removeChangedMessage(k == Kind::Collection ? QStringLiteral("수금 자료")
                                                                 : QStringLiteral("지급금 자료"));
}


std::optional<Entry> load(const QSqlDatabase& db, const QString& key)
{
    // One snapshot for the row and its version.
    std::optional<Transaction> tx;
    // Joins a transaction the caller already has open and starts one only if there is none. It is
    // declared before the query, so it outlives it, and needs no commit because nothing is
    // written.
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    Query q(db);
    q.add(QStringLiteral("select cb_pk, ts_pk, cb_date, cb_origin, cust_pk, cust_name, cb_memo,"));
    q.add(QStringLiteral("       emo_pk, emo_name, emp_pk, emp_name, ")
          + MoneySql::column(QStringLiteral("cb_total"), QStringLiteral("cb_total")) + QStringLiteral(", ")
          + MoneySql::column(QStringLiteral("cb_cash"), QStringLiteral("cb_cash")) + QStringLiteral(", ")
          + MoneySql::column(QStringLiteral("cb_card"), QStringLiteral("cb_card")) + QStringLiteral(", ")
          + MoneySql::column(QStringLiteral("cb_draft"), QStringLiteral("cb_draft")) + QStringLiteral(", ")
          + MoneySql::column(QStringLiteral("cb_discount"), QStringLiteral("cb_discount")));
    q.add(QStringLiteral("  from CollectBook where cb_pk = :cb_pk"));
    q.param(QStringLiteral("cb_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Entry e;
    e.pk = q.text(QStringLiteral("cb_pk"));
    e.tsPk = q.text(QStringLiteral("ts_pk"));
    e.date = q.text(QStringLiteral("cb_date"));
    e.origin = CollectBook::originFromCode(q.text(QStringLiteral("cb_origin")));
    e.party = {q.text(QStringLiteral("cust_pk")), q.text(QStringLiteral("cust_name")),
               q.text(QStringLiteral("emo_pk")),  q.text(QStringLiteral("emo_name")),
               q.text(QStringLiteral("emp_pk")),  q.text(QStringLiteral("emp_name"))};
    e.memo = q.text(QStringLiteral("cb_memo"));
    e.storedVersion = version(db, key);
    const auto amount = [&q](const char* column) -> std::optional<Money> {
        const QVariant v = q.value(QLatin1String(column));
        if (v.isNull())
            return std::nullopt;
        return MoneySql::read(v);
    };
    // Keeps null apart from zero in stored, while the working amounts below turn a null into a
    // default Money.
    e.stored = {amount("cb_total"), amount("cb_cash"), amount("cb_card"), amount("cb_draft"), amount("cb_discount")};
    e.cash = e.stored.cash.value_or(Money());
    e.card = e.stored.card.value_or(Money());
    e.draft = e.stored.draft.value_or(Money());
    e.discount = e.stored.discount.value_or(Money());
    return e;
}

Money balance(const QSqlDatabase& db, Kind k, const QString& custPk, const QString& date)
{
    return CollectBook::balanceAsOf(db, balanceOf(k), custPk, date);
}

std::optional<QString> statementCollectionKey(const QSqlDatabase& db, const QString& tsPk)
{
    Query q(db);
    q.add(QStringLiteral("select cb_pk from TransSale1 where ts_pk = :ts_pk"));
    q.param(QStringLiteral("ts_pk"), tsPk);
    q.open();
    // No value means the statement does not exist; an empty key means it exists but holds no
    // collection, as clearStatementCollection leaves it.
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("cb_pk"));
}

}

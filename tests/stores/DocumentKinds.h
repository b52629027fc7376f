/*
 * Gives tests one uniform way to drive the program's different document stores. Each table entry
 * joins SQL names for a header table with functions over one store, and a loaded document travels
 * between them as a std::any, so it must go back only to functions of the entry that loaded it.
 * The stores' own outcome enums are folded into Done, which lets a test compare results without
 * knowing the store. The two mark readers go round the stores and ask the tables directly, so what
 * a store reported can be checked against the rows.
 */
#pragma once
// Every kind of document a screen loads, changes and removes, driven the same
// way through its store: make one, load a copy, change the copy, remove it.
// The stale-copy test and the two-PC race child both work through this table.
#include "books/StaleCopy.h"
#include "data/Keys.h"
#include "messaging/SendMsgStore.h"
#include "money/MoneyStore.h"
#include "paybook/PaySlipStore.h"
#include "purchase/PurcOrderStore.h"
#include "sales/EstimStore.h"
#include "sales/SaleStatementStore.h"
#include "sales/StatementStock.h"
#include "taxinvoice/TaxSaleStore.h"

#include <QSqlDatabase>
#include <any>
#include <functional>
#include <vector>

namespace DocumentKinds {

// What a change or a removal came to: Saved, Changed (refused as a stale copy
// in Korean), Gone (deleted meanwhile), Refused (any other refusal).
enum class Done { Saved, Changed, Gone, Refused };

// The switch has no default, so a compiler with switch warnings on can point out an enumerator
// added without a word here. The "?" is reached only by a value outside the enum.
inline const char* doneName(Done d)
{
    switch (d) {
    case Done::Saved: return "saved";
    case Done::Changed: return "changed";
    case Done::Gone: return "gone";
    case Done::Refused: return "refused";
    }
    return "?";
}

// Entries are filled by position, so a member added or moved here shifts every initializer below.
// A function may be empty, and calling an empty std::function throws; test load and remove before
// use, as the race test does when it prepares its documents.
struct Kind {
    // The text pointers are not owned, so they must outlive the entry, as the string literals used
    // below do.
    const char* name;
    const char* table;       // the header table, to count what is stored
    // Must pick out a single row, because storedMark reads only the first one it finds.
    const char* keyColumn;
    // A new document carrying `mark` in a text field; returns its key.
    std::function<QString(const QSqlDatabase&, const QString& mark)> create;
    // A loaded copy; an empty any when it is gone.
    std::function<std::any(const QSqlDatabase&, const QString& key)> load;
    // Unpacks the type this entry's load put in. An empty any, which is what load gives for a
    // missing document, makes the cast throw std::bad_any_cast, so check has_value() first.
    std::function<QByteArray(const std::any&)> version;
    // Writes `mark` into the copy and saves it.
    std::function<Done(const QSqlDatabase&, std::any&, const QString& mark)> change;
    // Removes the document the copy shows; none for a kind no screen removes this way.
    std::function<Done(const QSqlDatabase&, const std::any&)> remove;
    // The header column that holds the mark.
    const char* markColumn;
};

// The mark the stored document carries now; empty when it is gone.
inline QString storedMark(const QSqlDatabase& db, const Kind& k, const QString& key)
{
    // Table and column names cannot be bound as SQL parameters, so they are put into the text from
    // the entry's literals; the key is bound.
    Query q(db, QStringLiteral("select %1 as m from %2 where %3 = :k")
                    .arg(QLatin1String(k.markColumn), QLatin1String(k.table), QLatin1String(k.keyColumn)));
    q.param(QStringLiteral("k"), key);
    q.open();
    // A row whose mark is itself empty would look the same as a missing row, so give documents a
    // mark with text in it.
    return q.isEmpty() ? QString() : q.text(QStringLiteral("m"));
}

// How many stored documents carry the mark.
inline int marked(const QSqlDatabase& db, const Kind& k, const QString& mark)
{
    Query q(db, QStringLiteral("select count(*) as n from %1 where %2 = :m")
                    .arg(QLatin1String(k.table), QLatin1String(k.markColumn)));
    q.param(QStringLiteral("m"), mark);
    q.open();
    // A count without grouping yields one row even when nothing matches, so no isEmpty test is
    // needed and an unknown mark gives 0.
    return q.value(QStringLiteral("n")).toInt();
}

namespace detail {

// One line of two bolts at 1,000 won: a SaleLine or a PurcLine.
template <class Line>
Line boltLine()
{
    // Works for any line type with these members. The quantity is held as Money too, which is why
    // two pieces are written fromWon(2); at a price of 1,000 the line comes to 2,000 won.
    Line l;
    l.pdPk = l.code = QStringLiteral("P1");
    l.name = QStringLiteral("볼트");
    l.unit = QStringLiteral("개");
    l.duty = QStringLiteral("F");
    l.qty = Money::fromWon(2);
    l.price = Money::fromWon(1000);
    return l;
}

inline SaleLine saleLine()
{
    return boltLine<SaleLine>();
}

// Fills the header fields that statements, estimates and purchase orders have in common. The mark
// goes into the memo, so the entry's markColumn has to be that table's memo column.
template <class Letter>
void letterParties(Letter& d, const QString& mark)
{
    d.date = QStringLiteral("2024-03-05");
    d.hqPk = QStringLiteral("1");
    d.hqCName = QStringLiteral("우리상사");
    d.custPk = QStringLiteral("C1");
    d.custName = QStringLiteral("가나상사");
    d.memo = mark;
}

inline TaxInvoice invoice(InvoiceKind kind, TradeSide side, const QString& mark)
{
    TaxInvoice inv;
    inv.kind = kind;
    inv.side = side;
    inv.date = QStringLiteral("2024-03-05");
    inv.hqPk = QStringLiteral("1");
    inv.hqCName = QStringLiteral("우리상사");
    inv.custPk = QStringLiteral("C1");
    inv.custName = QStringLiteral("가나상사");
    inv.memo = mark;
    InvoiceLine l;
    l.date = QStringLiteral("03-05");
    l.name = QStringLiteral("볼트");
    l.supply = Money::fromWon(10000);
    // A taxed line carries 10,000 supply and 1,000 tax, 11,000 together. A tax-free one leaves the
    // tax as InvoiceLine sets it by default.
    if (kind == InvoiceKind::Taxed)
        l.tax = Money::fromWon(1000);
    inv.lines.push_back(l);
    return inv;
}

// A template because the stores have separate enums; each must have Saved, Changed and NotFound.
// Removals come through here as well, so Saved also stands for a successful removal. Any other
// enumerator becomes Refused.
template <class Outcome>
Done letterDone(Outcome o)
{
    switch (o) {
    case Outcome::Saved: return Done::Saved;
    case Outcome::Changed: return Done::Changed;
    case Outcome::NotFound: return Done::Gone;
    default: return Done::Refused;
    }
}

// This store calls success Done, not Saved, and so cannot go through letterDone. ReadOnly leaves
// the switch and ends as Refused.
inline Done moneyDone(MoneyStore::Outcome o)
{
    switch (o) {
    case MoneyStore::Outcome::Done: return Done::Saved;
    case MoneyStore::Outcome::Changed: return Done::Changed;
    case MoneyStore::Outcome::NotFound: return Done::Gone;
    case MoneyStore::Outcome::ReadOnly: break;
    }
    return Done::Refused;
}

// Here a missing slip is called Gone, not NotFound, so this enum needs its own mapping too.
// Duplicate ends as Refused.
inline Done slipDone(PaySlipStore::Outcome o)
{
    switch (o) {
    case PaySlipStore::Outcome::Saved: return Done::Saved;
    case PaySlipStore::Outcome::Changed: return Done::Changed;
    case PaySlipStore::Outcome::Gone: return Done::Gone;
    case PaySlipStore::Outcome::Duplicate: break;
    }
    return Done::Refused;
}

// A letter (estimate, purchase order) through its store: save (new or not),
// load by key, remove a loaded version.
template <class Letter, class Line, class Save, class Load, class Remove>
Kind letterKind(const char* name, const char* table, const char* keyColumn, const char* markColumn, Save save,
                Load load, Remove remove)
{
    // The lambdas hold save, load and remove by value, so the entry stays usable after this
    // function has returned.
    return Kind{
        name, table, keyColumn,
        [save](const QSqlDatabase& db, const QString& mark) {
            Letter d;
            letterParties(d, mark);
            d.lines = {boltLine<Line>()};
            save(db, d, true);
            // Nothing here sets the key. It is read after the save, which was handed the document
            // by reference.
            return d.pk;
        },
        [load](const QSqlDatabase& db, const QString& key) -> std::any {
            if (auto d = load(db, key))
                return *d;
            return {};
        },
        [](const std::any& a) { return std::any_cast<const Letter&>(a).storedVersion; },
        [save](const QSqlDatabase& db, std::any& a, const QString& mark) {
            // The cast yields a reference into the caller's any, so the new memo stays in that
            // copy even when the save is refused.
            auto& d = std::any_cast<Letter&>(a);
            d.memo = mark;
            return letterDone(save(db, d, false).outcome);
        },
        [remove](const QSqlDatabase& db, const std::any& a) {
            const auto& d = std::any_cast<const Letter&>(a);
            // Passes the version the copy was loaded with, not a fresh one; that is what lets a
            // copy overtaken by another change be told apart.
            return letterDone(remove(db, d.pk, d.storedVersion));
        },
        markColumn,
    };
}

// The store is driven by kind and side, while table serves only the direct mark queries. The two
// must agree: with the wrong table the saves would still run, but marked and storedMark would look
// elsewhere.
inline Kind invoiceKind(const char* name, const char* table, InvoiceKind kind, TradeSide side)
{
    return Kind{
        name, table, "ts_pk",
        [=](const QSqlDatabase& db, const QString& mark) {
            TaxInvoice inv = invoice(kind, side, mark);
            TaxSaleStore::save(db, inv);
            return inv.pk;
        },
        [=](const QSqlDatabase& db, const QString& key) -> std::any {
            if (auto inv = TaxSaleStore::load(db, kind, key, side))
                return *inv;
            return {};
        },
        [](const std::any& a) { return std::any_cast<const TaxInvoice&>(a).storedVersion; },
        [](const QSqlDatabase& db, std::any& a, const QString& mark) {
            auto& inv = std::any_cast<TaxInvoice&>(a);
            inv.memo = mark;
            return letterDone(TaxSaleStore::update(db, inv).outcome);
        },
        {},
        "ts_memo",
    };
}

}

// Every kind, in one order for all runs.
inline std::vector<Kind> all()
{
    using namespace detail;
    // The position in this list is a kind's number: the race tests write it to files and read it
    // back from the child processes' output. Programs that exchange these numbers must be built
    // with the same order.
    std::vector<Kind> kinds;
    kinds.push_back(Kind{
        "statement", "TransSale1", "ts_pk",
        [](const QSqlDatabase& db, const QString& mark) {
            SaleStatement s;
            letterParties(s, mark);
            s.hq2Pk = QStringLiteral("W1");
            s.lines = {saleLine()};
            SaleStatementStore::save(db, s, stockBookWriter());
            return s.pk;
        },
        [](const QSqlDatabase& db, const QString& key) -> std::any {
            if (auto s = SaleStatementStore::load(db, key))
                return *s;
            return {};
        },
        [](const std::any& a) { return std::any_cast<const SaleStatement&>(a).storedVersion; },
        [](const QSqlDatabase& db, std::any& a, const QString& mark) {
            auto& s = std::any_cast<SaleStatement&>(a);
            s.memo = mark;
            return letterDone(SaleStatementStore::update(db, s, stockBookWriter()).outcome);
        },
        [](const QSqlDatabase& db, const std::any& a) {
            const auto& s = std::any_cast<const SaleStatement&>(a);
            // Unlike a plain removal by key, this also hands over the loaded version and the stock
            // writer.
            return letterDone(SaleStatementStore::removeChecked(db, s.pk, s.storedVersion, stockBookWriter()));
        },
        "ts_memo",
    });
    kinds.push_back(letterKind<Estimate, SaleLine>(
        "estimate", "Estim1", "es_pk", "es_memo",
        [](const QSqlDatabase& db, Estimate& e, bool insert) { return EstimStore::save(db, e, insert); },
        [](const QSqlDatabase& db, const QString& key) { return EstimStore::load(db, key); },
        [](const QSqlDatabase& db, const QString& key, const QByteArray& v) { return EstimStore::remove(db, key, v); }));
    kinds.push_back(letterKind<PurchaseOrder, PurcLine>(
        "order", "POrder1", "po_pk", "po_memo",
        [](const QSqlDatabase& db, PurchaseOrder& o, bool insert) { return PurcOrderStore::save(db, o, insert); },
        [](const QSqlDatabase& db, const QString& key) { return PurcOrderStore::load(db, key, 10); },
        [](const QSqlDatabase& db, const QString& key, const QByteArray& v) { return PurcOrderStore::remove(db, key, v); }));
    kinds.push_back(invoiceKind("tax invoice", "taxSale1", InvoiceKind::Taxed, TradeSide::Sale));
    kinds.push_back(invoiceKind("tax-free invoice", "taxFreeSale1", InvoiceKind::TaxFree, TradeSide::Sale));
    kinds.push_back(invoiceKind("purchase invoice", "taxPurc1", InvoiceKind::Taxed, TradeSide::Purchase));
    // Both kinds share one table and key column, and marked does not filter by kind. A collection
    // and a payment given the same mark would count as 2, so marks must differ between them.
    for (const MoneyStore::Kind mk : {MoneyStore::Kind::Collection, MoneyStore::Kind::Payment}) {
        kinds.push_back(Kind{
            mk == MoneyStore::Kind::Collection ? "collection" : "payment", "CollectBook", "cb_pk",
            [mk](const QSqlDatabase& db, const QString& mark) {
                MoneyStore::Entry e;
                e.pk = Keys::timeKey();
                e.date = QStringLiteral("2024-03-05");
                e.party.custPk = QStringLiteral("C1");
                e.party.custName = QStringLiteral("가나상사");
                e.cash = Money::fromWon(5000);
                e.memo = mark;
                MoneyStore::insert(db, mk, e);
                return e.pk;
            },
            [](const QSqlDatabase& db, const QString& key) -> std::any {
                if (auto e = MoneyStore::load(db, key))
                    return *e;
                return {};
            },
            [](const std::any& a) { return std::any_cast<const MoneyStore::Entry&>(a).storedVersion; },
            [mk](const QSqlDatabase& db, std::any& a, const QString& mark) {
                auto& e = std::any_cast<MoneyStore::Entry&>(a);
                e.memo = mark;
                const Done d = moneyDone(MoneyStore::update(db, mk, e));
                // The entry's version is read again after a successful update, so the same copy
                // can be changed once more without passing for a stale one. After a refusal the
                // old version stays.
                if (d == Done::Saved)
                    e.storedVersion = MoneyStore::version(db, e.pk);
                return d;
            },
            [mk](const QSqlDatabase& db, const std::any& a) {
                const auto& e = std::any_cast<const MoneyStore::Entry&>(a);
                return moneyDone(MoneyStore::remove(db, mk, e.pk, false, e.storedVersion));
            },
            "cb_memo",
        });
    }
    kinds.push_back(Kind{
        "pay slip", "PayBook1", "pb_pk",
        [](const QSqlDatabase& db, const QString& mark) {
            // One slip per employee and month: each new one is its own employee.
            PaySlip s;
            s.pk = Keys::timeKey();
            // The mark decides the employee: "s0" gives "E-s0". Two slips with the same mark would
            // therefore be one employee in the same month, so each new slip needs a mark of its
            // own.
            s.empPk = QStringLiteral("E-") + mark;
            s.empName = mark;
            s.year = QStringLiteral("2024");
            s.month = QStringLiteral("03");
            s.date = QStringLiteral("2024-03-25");
            const auto r = PaySlipStore::insert(db, s);
            // Returns the key the insert reports, not the one chosen above from the clock.
            return r.key;
        },
        [](const QSqlDatabase& db, const QString& key) -> std::any {
            if (auto s = PaySlipStore::load(db, key))
                return *s;
            return {};
        },
        [](const std::any& a) { return std::any_cast<const PaySlip&>(a).storedVersion; },
        [](const QSqlDatabase& db, std::any& a, const QString& mark) {
            auto& s = std::any_cast<PaySlip&>(a);
            // Only the name changes; empPk keeps the mark the slip was made with, so a change
            // never moves it to another employee.
            s.empName = mark;
            const Done d = slipDone(PaySlipStore::update(db, s).outcome);
            if (d == Done::Saved)
                s.storedVersion = PaySlipStore::version(db, s.pk);
            return d;
        },
        [](const QSqlDatabase& db, const std::any& a) {
            const auto& s = std::any_cast<const PaySlip&>(a);
            return slipDone(PaySlipStore::remove(db, s.pk, s.storedVersion));
        },
        "emp_name",
    });
    // Messages are kept as sent and never changed: only their keys race.
    kinds.push_back(Kind{
        "message", "SendMsg1", "sm_pk",
        [](const QSqlDatabase& db, const QString& mark) {
            // The functions after create are left empty for this kind, so a test can make messages
            // and count them with marked, but must skip it wherever it loads a copy.
            MsgSend m;
            m.key = Keys::timeKey();
            m.user = QStringLiteral("1");
            m.date = QStringLiteral("2024-03-05");
            m.time = QStringLiteral("10:00:00");
            m.kind = QStringLiteral("SMS");
            m.message = mark;
            m.sender = QStringLiteral("0212345678");
            m.accepted = {MsgRecipient{1, QStringLiteral("가나상사"), QStringLiteral("홍길동"), QStringLiteral("01012345678")}};
            SendMsgStore::save(db, m);
            return m.key;
        },
        {}, {}, {}, {},
        "sm_msg",
    });
    return kinds;
}

}

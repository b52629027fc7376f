// Amended sales invoices as plain values and rows: the sheet each reason
// starts from, what is refused against the amended invoice, the chain's root
// and counter (also when two PCs amend one chain), and the pair of sheets.
#include "TestEnv.h"

#include "amend/Amendment.h"
#include "taxinvoice/InvoiceChain.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxSaleStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <gtest/gtest.h>

namespace {

Money won(qint64 w)
{
    return Money::fromWon(w);
}

const QDate kToday(2024, 4, 15);

class AmendmentTest : public DatabaseTest {
protected:
    // An issued invoice of two lines: 3 × 333 with a typed supply of 1,000
    // (tax 100), and 1 × 15 split from a total of 17 (tax 2).
    TaxInvoice issued(InvoiceKind kind, const QString& key, TaxRate rate = TaxRate::Normal)
    {
        const bool taxed = kind == InvoiceKind::Taxed;
        TaxInvoice inv;
        inv.kind = kind;
        inv.rate = rate;
        inv.pk = key;
        inv.date = QStringLiteral("2024-03-10");
        inv.hqPk = QStringLiteral("1");
        inv.hqCName = QStringLiteral("우리상사");
        inv.custPk = QStringLiteral("C1");
        inv.custName = QStringLiteral("가나문구");
        inv.cash = taxed && rate == TaxRate::Normal ? QStringLiteral("1,117") : QStringLiteral("1,015");
        for (auto [name, qty, price, supply, tax] : {std::tuple{"연필", 3, "333", 1000, 100}, std::tuple{"운임", 1, "15", 15, 2}}) {
            InvoiceLine l;
            l.date = QStringLiteral("03-10");
            l.pdPk = QStringLiteral("P-") + QString::fromUtf8(name);
            l.name = QString::fromUtf8(name);
            l.qty = won(qty);
            l.price = QString::fromUtf8(price);
            l.supply = won(supply);
            if (taxed)
                l.tax = won(rate == TaxRate::Zero ? 0 : tax);
            inv.lines.push_back(l);
        }
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        const QString table = taxed ? QStringLiteral("taxSale1") : QStringLiteral("taxFreeSale1");
        exec(QStringLiteral("update %1 set ts_issueId = :id, ts_result = 'SUC001' where ts_pk = :k").arg(table),
             {{"id", QStringLiteral("20240310410000%1").arg(key.right(10))}, {"k", key}});
        return *TaxSaleStore::load(dm->main(), kind, key);
    }
    void exec(const QString& sql, const std::vector<std::pair<QString, QString>>& params = {})
    {
        Transaction tx(dm->main());
        Query q(dm->main(), sql);
        for (const auto& [n, v] : params)
            q.param(n, v);
        q.exec();
        tx.commit();
    }
    QString text(const QString& sql, const QString& key)
    {
        Query q(dm->main());
        q.add(sql);
        q.param(QStringLiteral("k"), key);
        q.open();
        return q.text(QStringLiteral("r"));
    }
    static QString lineAmounts(const TaxInvoice& inv)
    {
        QStringList out;
        for (const InvoiceLine& l : inv.lines)
            out << l.date + ":" + QString::number(l.qty.value_or(Money()).won()) + ":"
                       + QString::number(l.supply.value_or(Money()).won()) + ":" + QString::number(l.tax.value_or(Money()).won());
        return out.join(' ');
    }
    static TaxSaleStore::Clock clock(QStringList keys, std::function<void(int)> onRead = {})
    {
        auto reads = std::make_shared<int>(0);
        return [=] {
            const int n = (*reads)++;
            if (onRead)
                onRead(n);
            return keys.at(std::min<qsizetype>(n, keys.size() - 1));
        };
    }
};

}

// Each one-sheet reason, taxed and tax-free: the sheet it starts from and the
// row it stores.
TEST_F(AmendmentTest, EachReasonStartsFromItsSheetAndStoresItsChain)
{
    struct Case {
        QString reason;
        QString date, lines, totals, cash;
        bool linesLocked, dateLocked;
    };
    const Case cases[] = {
        {"02", "2024-04-15", "04-15:3:1000:100 04-15:1:15:2", "0|0|0", "", false, false},
        {"03", "2024-04-15", "04-15:-3:-1000:-100 04-15:-1:-15:-2", "-1015|-102|-1117", "-1,117", false, false},
        {"04", "2024-04-15", "04-15:-3:-1000:-100 04-15:-1:-15:-2", "-1015|-102|-1117", "-1,117", true, false},
        {"06", "2024-03-10", "03-10:-3:-1000:-100 03-10:-1:-15:-2", "-1015|-102|-1117", "-1,117", true, true},
    };
    int n = 0;
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        const bool taxed = kind == InvoiceKind::Taxed;
        for (const Case& c : cases) {
            SCOPED_TRACE((taxed ? "taxed " : "tax-free ") + c.reason.toStdString());
            const QString key = QStringLiteral("2024031010100%1").arg(++n, 4, 10, QLatin1Char('0'));
            const TaxInvoice original = issued(kind, key);
            Amendment::Sheet s = Amendment::startSheet(original, c.reason, kToday);
            QString lines = c.lines, totals = c.totals, cash = c.cash;
            if (!taxed) {
                // No tax on a tax-free line.
                QStringList noTax;
                for (const QString& l : lines.split(' '))
                    noTax << l.section(':', 0, 2) + ":0";
                lines = noTax.join(' ');
                totals = totals == "0|0|0" ? totals : "-1015|0|-1015";
                cash = cash.isEmpty() ? cash : "-1,015";
            }
            EXPECT_EQ(s.inv.date, c.date);
            EXPECT_EQ(lineAmounts(s.inv), lines);
            EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(s.inv.supply.won()).arg(s.inv.tax.won()).arg(s.inv.total.won()), totals);
            EXPECT_EQ(s.inv.cash, cash);
            EXPECT_EQ(s.locks.lines, c.linesLocked);
            EXPECT_EQ(s.locks.date, c.dateLocked);
            EXPECT_EQ(s.inv.memo, QStringLiteral("(당초 승인번호:") + original.issueId + ")");
            EXPECT_TRUE(s.inv.pk.isEmpty());
            EXPECT_TRUE(s.inv.issueId.isEmpty());
            if (c.reason == "02") {
                // A supply change of 500 on the first line.
                s.inv.lines.resize(1);
                s.inv.lines[0].qty.reset();
                s.inv.lines[0].price.clear();
                s.inv.lines[0].supply = won(500);
                if (taxed)
                    s.inv.lines[0].tax = won(50);
            }
            const auto r = Amendment::save(dm->main(), s.inv, clock({QStringLiteral("2024041510100%1").arg(n, 4, 10, QLatin1Char('0'))}));
            ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Saved) << (r.refusal ? r.refusal->message.toStdString() : "");
            const QString h = taxed ? "taxSale1" : "taxFreeSale1";
            EXPECT_EQ(text(QStringLiteral("select ts_amendCode || '|' || ts_typeCode || '|' || ts_oriIssueId || '|' || ts_oriPk"
                                          " || '|' || ts_prePk || '|' || ts_amendCnt || '|[' || coalesce(ts_amendOrd, '') || ']|' ||"
                                          " cast(ts_total as integer) as r from %1 where ts_pk = :k").arg(h),
                           s.inv.pk),
                      QStringLiteral("%1|%2|%3|%4|%4|01|[]|%5")
                          .arg(c.reason, taxed ? "0201" : "0401", original.issueId, key,
                               c.reason == "02" ? (taxed ? "550" : "500") : (taxed ? "-1117" : "-1015")));
        }
    }
    // A zero-rate invoice is amended at zero rate.
    const TaxInvoice zero = issued(InvoiceKind::Taxed, "20240310101009999", TaxRate::Zero);
    EXPECT_EQ(Amendment::startSheet(zero, "04", kToday).inv.typeCode, QStringLiteral("0202"));
}

// A cancelling sheet is the exact negation of the stored invoice, typed
// supplies and calculator splits included: invoice + amendment sum to 0.
TEST_F(AmendmentTest, ACancellationSumsToZeroWithItsInvoiceAndNothingElseIsStored)
{
    const TaxInvoice original = issued(InvoiceKind::Taxed, "20240310101010001");
    TaxInvoice sheet = Amendment::startSheet(original, "04", kToday).inv;
    ASSERT_EQ(Amendment::save(dm->main(), sheet).outcome, TaxSaleStore::Outcome::Saved);
    EXPECT_EQ(text("select cast(sum(ts_supply) as integer) || '|' || cast(sum(ts_tax) as integer) || '|' || cast(sum(ts_total) as integer) as r from taxSale1"
                   " where ts_pk = :k or ts_prePk = :k", original.pk),
              QStringLiteral("0|0|0"));
    EXPECT_EQ(text("select cast(sum(pd_supply) as integer) || '|' || cast(sum(pd_tax) as integer) as r from taxSale2 where ts_pk in"
                   " (select ts_pk from taxSale1 where ts_pk = :k or ts_prePk = :k)", original.pk),
              QStringLiteral("0|0"));

    // What a cancelling sheet recomputed from quantity × price would hold: refused.
    struct Case {
        const char* name;
        QString reason;
        std::function<void(TaxInvoice&)> spoil;
    };
    const Case cases[] = {
        {"04 recomputed 3 x 333", "04", [](TaxInvoice& s) { s.lines[0].supply = won(-999); s.lines[0].tax = won(-99); }},
        {"06 recomputed tax", "06", [](TaxInvoice& s) { s.lines[1].tax = won(-1); }},
        {"04 a line dropped", "04", [](TaxInvoice& s) { s.lines.pop_back(); }},
        {"03 turned positive", "03", [](TaxInvoice& s) { s.lines[0].qty = won(1); s.lines[0].supply = won(333); s.lines[0].tax = won(33); }},
        {"03 beyond the line", "03", [](TaxInvoice& s) { s.lines[1].qty = won(-2); s.lines[1].supply = won(-30); s.lines[1].tax = won(-3); }},
        {"03 a line the invoice has not", "03", [](TaxInvoice& s) { s.lines[1].name = "지우개"; s.lines[1].pdPk.clear(); }},
        {"02 unchanged", "02", [](TaxInvoice&) {}},
        {"02 zero in total", "02", [](TaxInvoice& s) { s.lines[0].supply = won(-15); s.lines[0].tax = won(-2); }},
        {"02 at zero rate", "02", [](TaxInvoice& s) { s.rate = TaxRate::Zero; s.lines[0].supply = won(10); }},
        {"02 dated before the invoice", "02", [](TaxInvoice& s) { s.date = "2024-03-09"; s.lines[0].supply = won(10); for (auto& l : s.lines) l.date = "03-09"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaxInvoice s = Amendment::startSheet(original, c.reason, kToday).inv;
        c.spoil(s);
        // Only the chain's rule broken: the sheet's own checks come first.
        s.cash.clear();
        const auto r = Amendment::save(dm->main(), s);
        ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
        EXPECT_EQ(r.refusal->field, TaxSaleStore::Field::Amendment);
        EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_prePk = :k", original.pk), "1");
    }
    // A return of part of a line passes (of an invoice not cancelled: a
    // cancelled chain has nothing left to return).
    const TaxInvoice other = issued(InvoiceKind::Taxed, "20240310101010002");
    TaxInvoice part = Amendment::startSheet(other, "03", kToday).inv;
    part.lines = {part.lines[1]};
    part.cash.clear();
    EXPECT_EQ(Amendment::save(dm->main(), part).outcome, TaxSaleStore::Outcome::Saved);
}

// One order of checks for every save: the sheet's own checks, then the
// chain's. A sheet that breaks both is refused for its own fault first, on one
// sheet as on two.
TEST_F(AmendmentTest, TheSheetsOwnChecksComeBeforeTheChains)
{
    const TaxInvoice original = issued(InvoiceKind::Taxed, "20240310101040001");
    // Unchanged (refused by the chain) and a line dated after the writing date (refused by the sheet).
    TaxInvoice sheet = Amendment::startSheet(original, "02", kToday).inv;
    sheet.lines[0].date = QStringLiteral("04-16");
    const auto one = Amendment::save(dm->main(), sheet);
    ASSERT_EQ(one.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_EQ(one.refusal->field, TaxSaleStore::Field::LineDate);

    Amendment::Pair pair = Amendment::startPair(original, "01", true);
    pair.a.lines[0].supply = won(-1);   // not the exact negation: refused by the chain
    pair.a.cash.clear();
    pair.b.lines[0].date = QStringLiteral("03-11");
    const auto two = Amendment::savePair(dm->main(), pair.a, pair.b);
    ASSERT_EQ(two.result.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_EQ(two.result.refusal->field, TaxSaleStore::Field::LineDate);
    EXPECT_EQ(two.sheet, 2);
    EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_prePk = :k", original.pk), "0");
}

// An amended sheet is stored with the type code its kind and rate give,
// whatever code the value carries.
TEST_F(AmendmentTest, TheStoreDecidesTheAmendedTypeCode)
{
    struct Case {
        InvoiceKind kind;
        TaxRate rate;
        QString carried, stored;
    };
    const Case cases[] = {
        {InvoiceKind::Taxed, TaxRate::Normal, "0202", "0201"},
        {InvoiceKind::Taxed, TaxRate::Zero, "0201", "0202"},
        {InvoiceKind::Taxed, TaxRate::Normal, "", "0201"},
        {InvoiceKind::TaxFree, TaxRate::Normal, "0301", "0401"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carried.toStdString() + " -> " + c.stored.toStdString());
        const TaxInvoice original = issued(c.kind, QStringLiteral("2024031010105%1").arg(++n, 4, 10, QLatin1Char('0')), c.rate);
        TaxInvoice sheet = Amendment::startSheet(original, "04", kToday).inv;
        EXPECT_EQ(sheet.typeCode, c.stored);
        sheet.typeCode = c.carried;
        ASSERT_EQ(Amendment::save(dm->main(), sheet).outcome, TaxSaleStore::Outcome::Saved);
        const QString table = c.kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1";
        EXPECT_EQ(text(QStringLiteral("select ts_typeCode as r from %1 where ts_pk = :k").arg(table), sheet.pk), c.stored);
    }
}

// A cancelled contract dated earlier than the day it was written: its locked
// line dates follow the date, so the save is not refused for them.
TEST_F(AmendmentTest, ALockedSheetsLineDatesFollowItsDate)
{
    const TaxInvoice original = issued(InvoiceKind::Taxed, "20240310101010001");
    TaxInvoice s = Amendment::startSheet(original, "04", kToday).inv;
    s.date = QStringLiteral("2024-03-20");
    ASSERT_EQ(Amendment::save(dm->main(), s).outcome, TaxSaleStore::Outcome::Saved);
    EXPECT_EQ(text("select list(pd_date) as r from taxSale2 where ts_pk = :k", s.pk), QStringLiteral("03-20,03-20"));
}

// P → Q → R: counters 01, 02 of root P; the hundredth is refused.
TEST_F(AmendmentTest, AChainCountsFromItsRootAndStopsAtNinetyNine)
{
    const TaxInvoice p = issued(InvoiceKind::Taxed, "20240310101010001");
    TaxInvoice q = Amendment::startSheet(p, "02", kToday).inv;
    q.lines[0].supply = won(100);
    ASSERT_EQ(Amendment::save(dm->main(), q).outcome, TaxSaleStore::Outcome::Saved);
    exec("update taxSale1 set ts_issueId = '202404154100000000000001', ts_result = 'SUC001' where ts_pk = :k", {{"k", q.pk}});
    const TaxInvoice qStored = *TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, q.pk);
    TaxInvoice r = Amendment::startSheet(qStored, "02", kToday).inv;
    r.lines[1].supply = won(20);
    ASSERT_EQ(Amendment::save(dm->main(), r).outcome, TaxSaleStore::Outcome::Saved);
    EXPECT_EQ(text("select ts_oriPk || '|' || ts_prePk || '|' || ts_amendCnt || '|' || ts_oriIssueId as r from taxSale1 where ts_pk = :k", q.pk),
              p.pk + "|" + p.pk + "|01|" + p.issueId);
    EXPECT_EQ(text("select ts_oriPk || '|' || ts_prePk || '|' || ts_amendCnt || '|' || ts_oriIssueId as r from taxSale1 where ts_pk = :k", r.pk),
              p.pk + "|" + q.pk + "|02|202404154100000000000001");

    // Counted as numbers: after "09" comes "10", after "98" the last, "99".
    EXPECT_EQ(Amendment::nextAmendCount(dm->main(), InvoiceKind::Taxed, p.pk), QStringLiteral("03"));
    exec("update taxSale1 set ts_amendCnt = '09' where ts_pk = :k", {{"k", r.pk}});
    EXPECT_EQ(Amendment::nextAmendCount(dm->main(), InvoiceKind::Taxed, p.pk), QStringLiteral("10"));
    exec("update taxSale1 set ts_amendCnt = '99' where ts_pk = :k", {{"k", r.pk}});
    TaxInvoice full = Amendment::startSheet(p, "02", kToday).inv;
    full.lines[0].supply = won(5);
    const auto refused = Amendment::save(dm->main(), full);
    ASSERT_EQ(refused.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_EQ(refused.refusal->field, TaxSaleStore::Field::Chain);
    EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_oriPk = :k", p.pk), "2");
}

// Two PCs amend one chain at the same moment: the later save finds the
// counter taken by the unique index and takes the next.
TEST_F(AmendmentTest, TwoConnectionsAmendingOneChainGetTwoCounters)
{
    const TaxInvoice p = issued(InvoiceKind::Taxed, "20240310101010001");
    const QString otherName = QStringLiteral("other-pc");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(dm->main(), otherName);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        // Both change the supply: a cancellation made from the chain as it was
        // before the other PC's amendment would be refused, not counted.
        TaxInvoice mine = Amendment::startSheet(p, "02", kToday).inv;
        mine.lines[0].supply = won(20);
        const auto r = Amendment::save(dm->main(), mine, clock({"20240415101010001"}, [&](int read) {
            if (read != 0)
                return;
            TaxInvoice theirs = Amendment::startSheet(p, "02", kToday).inv;
            theirs.lines[0].supply = won(10);
            theirs.pk = QStringLiteral("20240415101010002");
            ASSERT_EQ(Amendment::save(other, theirs).outcome, TaxSaleStore::Outcome::Saved);
        }));
        ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Saved);
        EXPECT_EQ(text("select list(ts_amendCode || ts_amendCnt) as r from (select * from taxSale1 where ts_oriPk = :k order by ts_amendCnt)", p.pk),
                  QStringLiteral("0201,0202"));
        other.close();
    }
    QSqlDatabase::removeDatabase(otherName);
}

// The door holds the row an amendment amends as well as the chain's first
// invoice: a later link's result turned to a failure by another PC after the
// save began (its first invoice untouched) is seen, and the amendment refused.
TEST_F(AmendmentTest, AnAmendedRowChangedAfterTheSaveBeganIsJudgedAsStored)
{
    for (const bool pair : {false, true}) {
        SCOPED_TRACE(pair ? "a pair" : "one sheet");
        const QString root = pair ? QStringLiteral("20240310101010011") : QStringLiteral("20240310101010001");
        const TaxInvoice p = issued(InvoiceKind::Taxed, root);
        TaxInvoice q = Amendment::startSheet(p, "02", kToday).inv;
        q.lines[0].supply = won(100);
        ASSERT_EQ(Amendment::save(dm->main(), q).outcome, TaxSaleStore::Outcome::Saved);
        exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001' where ts_pk = :k",
             {{"id", "20240415410000000000000" + root.right(1)}, {"k", q.pk}});
        const TaxInvoice stored = *TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, q.pk);
        const QString otherName = QStringLiteral("other-pc");
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(dm->main(), otherName);
            ASSERT_TRUE(other.open());
            const auto failLater = [&](int read) {
                if (read != 0)
                    return;
                Transaction tx(other);
                Query u(other, "update taxSale1 set ts_result = 'ERR101' where ts_pk = :k");
                u.param("k", q.pk);
                u.exec();
                tx.commit();
            };
            TaxSaleStore::SaveResult saved;
            if (pair) {
                const std::vector<InvoiceLine> left = Amendment::remainingOf(dm->main(), InvoiceKind::Taxed, q.pk);
                Amendment::Pair two = Amendment::startPair(stored, "01", true, &left);
                saved = Amendment::savePair(dm->main(), two.a, two.b, clock({"20240415101010021", "20240415101010031"}, failLater))
                            .result;
            } else {
                TaxInvoice r = Amendment::startSheet(stored, "02", kToday).inv;
                r.lines[1].supply = won(20);
                saved = Amendment::save(dm->main(), r, clock({"20240415101010011", "20240415101010012"}, failLater));
            }
            EXPECT_EQ(saved.outcome, TaxSaleStore::Outcome::Refused);
            EXPECT_TRUE(saved.refusal && saved.refusal->message.startsWith("전송결과가 성공인 자료만"))
                << (saved.refusal ? saved.refusal->message.toStdString() : "");
            EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_prePk = :k", q.pk), "0");
            other.close();
        }
        QSqlDatabase::removeDatabase(otherName);
    }
}

// An invoice is not cancelled twice; the approval number is found with dashes.
TEST_F(AmendmentTest, ASecondCancellationIsRefusedAndTheApprovalNumberIsFoundAsShown)
{
    const TaxInvoice p = issued(InvoiceKind::Taxed, "20240310101010001");
    EXPECT_TRUE(Amendment::amendmentsOf(dm->main(), InvoiceKind::Taxed, p.pk).empty());
    TaxInvoice ret = Amendment::startSheet(p, "03", kToday).inv;
    ret.lines = {ret.lines[1]};
    ret.cash.clear();
    ASSERT_EQ(Amendment::save(dm->main(), ret).outcome, TaxSaleStore::Outcome::Saved);
    auto list = Amendment::amendmentsOf(dm->main(), InvoiceKind::Taxed, p.pk);
    ASSERT_EQ(list.size(), 1u);
    // A return does not cancel: a cancellation may still follow.
    EXPECT_FALSE(InvoiceChain::of(dm->main(), InvoiceKind::Taxed, p.pk)->mayTake(p.pk, "04"));
    // The cancellation takes back what the return left.
    const std::vector<InvoiceLine> rest = Amendment::remainingOf(dm->main(), InvoiceKind::Taxed, p.pk);
    TaxInvoice cancel = Amendment::startSheet(p, "04", kToday, &rest).inv;
    ASSERT_EQ(Amendment::save(dm->main(), cancel).outcome, TaxSaleStore::Outcome::Saved);
    // Cancelled by an unsent 04, the invoice takes nothing further, and the way out is said.
    const std::optional<InvoiceChain::Value> chain = InvoiceChain::of(dm->main(), InvoiceKind::Taxed, p.pk);
    for (const char* again : {"04", "06", "01", "05", "02", "03"}) {
        SCOPED_TRACE(again);
        const auto why = chain->mayTake(p.pk, again);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->contains("계약의 해제, 미전송, 작성일자 2024-04-15")) << why->toStdString();
        EXPECT_TRUE(why->contains("삭제한 후 다시 작성해 주십시오")) << why->toStdString();
    }

    const QString id = p.issueId;
    for (const QString& typed : {id, " " + id.left(8) + "-" + id.mid(8, 8) + "-" + id.mid(16) + " ",
                                id.left(8) + " " + id.mid(8, 4) + " " + id.mid(12)}) {
        const auto found = Amendment::findIssued(dm->main(), InvoiceKind::Taxed, typed);
        ASSERT_TRUE(found) << typed.toStdString();
        EXPECT_EQ(found->pk, p.pk);
    }
    for (const QString& typed : {id + "2", id.left(23) + "x", QString()})
        EXPECT_FALSE(Amendment::findIssued(dm->main(), InvoiceKind::Taxed, typed)) << typed.toStdString();
}

// Two sheets of one amendment in one transaction: keys A and A + 1, one counter.
TEST_F(AmendmentTest, APairIsStoredTogetherUnderOneCounter)
{
    const TaxInvoice p = issued(InvoiceKind::Taxed, "20240310101010001");
    TaxInvoice a = Amendment::startSheet(p, "06", kToday).inv;
    a.amendCode = "01";
    a.cash.clear();
    TaxInvoice b = p;
    b.pk.clear();
    b.issueId.clear();
    b.result.clear();
    b.amendCode = "01";
    b.oriPk = a.oriPk;
    b.prePk = a.prePk;
    b.oriIssueId = a.oriIssueId;
    b.typeCode = "0201";
    b.lines[0].supply = won(900);
    b.lines[0].tax = won(90);
    b.cash.clear();
    const auto r = Amendment::savePair(dm->main(), a, b, clock({"20240415101010001"}));
    ASSERT_EQ(r.result.outcome, TaxSaleStore::Outcome::Saved);
    EXPECT_EQ(b.pk, QStringLiteral("20240415101010002"));
    EXPECT_EQ(text("select list(ts_pk || ':' || ts_amendCnt || ':' || ts_amendOrd || ':' || cast(ts_total as integer), ' ') as r"
                   " from (select * from taxSale1 where ts_oriPk = :k order by ts_amendOrd)", p.pk),
              QStringLiteral("20240415101010001:01:1:-1117 20240415101010002:01:2:1007"));

    // Sheet B refused: neither sheet is stored.
    TaxInvoice a2 = a, b2 = b;
    a2.pk.clear();
    b2.pk.clear();
    b2.custPk.clear();
    const auto refused = Amendment::savePair(dm->main(), a2, b2, clock({"20240415101010009"}));
    EXPECT_EQ(refused.result.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_EQ(refused.sheet, 2);
    EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_oriPk = :k", p.pk), "2");
}

// Two-sheet amendments from their plain functions: what each reason's sheets
// start from, what is refused, and the pair stored under one counter.
TEST_F(AmendmentTest, EachTwoSheetReasonStartsItsPairAndStoresIt)
{
    const auto sums = [](TaxInvoice& s) {
        const InvoiceRules::Totals t = InvoiceRules::CalcSum(s.lines, s.kind);
        s.supply = t.supply;
        s.tax = t.tax;
        s.total = t.total;
    };
    struct Case {
        const char* name;
        InvoiceKind kind;
        QString reason;
        bool whole;
        std::function<void(Amendment::Pair&)> edit;
        QString stored;   // amendOrd:typeCode:local:supply:tax of A, then B
    };
    const Case cases[] = {
        {"01 taxed", InvoiceKind::Taxed, "01", true,
         [&](Amendment::Pair& p) { p.b.lines[0].supply = won(900); p.b.lines[0].tax = won(90); p.b.cash.clear(); sums(p.b); },
         "1:0201::-1015:-102 2:0201::915:92"},
        {"01 tax-free", InvoiceKind::TaxFree, "01", true,
         [&](Amendment::Pair& p) { p.b.lines[0].supply = won(900); p.b.cash.clear(); sums(p.b); },
         "1:0401::-1015:0 2:0401::915:0"},
        {"05 whole", InvoiceKind::Taxed, "05", true, [](Amendment::Pair&) {}, "1:0201::-1015:-102 2:0202::1015:0"},
        {"05 part", InvoiceKind::Taxed, "05", false,
         [&](Amendment::Pair& p) {
             p.a.lines.resize(1);
             p.a.lines[0].qty = Money::fromAmountText(u"-2.5");
             p.a.lines[0].supply = won(-10);
             p.a.lines[0].tax = won(-1);
             sums(p.a);
             Amendment::mirrorPart(p.a, p.b);
         },
         "1:0201:T:-10:-1 2:0202:T:10:0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const TaxInvoice original = issued(c.kind, QStringLiteral("2024031010101000%1").arg(n));
        Amendment::Pair p = Amendment::startPair(original, c.reason, c.whole);
        // Both sheets on the amended invoice's date; A its exact negation, B as issued.
        EXPECT_EQ(p.a.date, original.date);
        EXPECT_EQ(p.b.date, original.date);
        EXPECT_EQ(lineAmounts(p.a), c.kind == InvoiceKind::Taxed ? "03-10:-3:-1000:-100 03-10:-1:-15:-2" : "03-10:-3:-1000:0 03-10:-1:-15:0");
        EXPECT_TRUE(p.locksA.date);
        EXPECT_EQ(p.locksA.lines, c.whole);
        EXPECT_EQ(p.locksB.lines, c.reason == "05");
        if (c.reason == "05") {
            // The payment split no longer matches: emptied, so the pair saves without retyping.
            EXPECT_TRUE(p.a.cash.isEmpty() && p.b.cash.isEmpty());
            EXPECT_EQ(p.b.rate, TaxRate::Zero);
        }
        c.edit(p);
        const auto r = Amendment::savePair(dm->main(), p.a, p.b, clock({QStringLiteral("2024041510101%1001").arg(n)}));
        ASSERT_EQ(r.result.outcome, TaxSaleStore::Outcome::Saved) << (r.result.refusal ? r.result.refusal->message.toStdString() : "");
        const QString table = c.kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1";
        EXPECT_EQ(text(QStringLiteral("select list(r, ' ') as r from (select ts_amendOrd || ':' || ts_typeCode || ':' || %1 || ':' ||"
                                      " cast(ts_supply as integer) || ':' || %2 as r from %3 where ts_prePk = :k and ts_amendCnt = '01'"
                                      " order by ts_amendOrd)")
                           .arg(c.kind == InvoiceKind::Taxed ? "coalesce(ts_local, '')" : "''",
                                c.kind == InvoiceKind::Taxed ? "cast(ts_tax as integer)" : "'0'", table),
                       original.pk),
                  c.stored);
        EXPECT_EQ(text(QStringLiteral("select count(*) as r from %1 where ts_oriPk = :k").arg(table), original.pk), "2");
        if (c.reason == "05" && !c.whole) {
            EXPECT_EQ(text("select cast(pd_qty * 10 as integer) as r from taxSale2 where ts_pk = (select ts_pk from taxSale1"
                           " where ts_prePk = :k and ts_amendOrd = '2')", original.pk),
                      "25");
        }
    }

    // Refused: which sheet, and nothing stored.
    struct Refused {
        const char* name;
        QString reason;
        bool whole;
        std::function<void(Amendment::Pair&)> spoil;
        int sheet;
    };
    const Refused refusals[] = {
        {"01 A recomputed 3 x 333", "01", true, [](Amendment::Pair& p) { p.a.lines[0].supply = won(-999); p.a.lines[0].tax = won(-99); }, 1},
        {"01 A on another date", "01", true, [](Amendment::Pair& p) { p.a.date = "2024-03-11"; }, 1},
        {"05 part turned positive", "05", false,
         [](Amendment::Pair& p) { p.a.lines[0].qty = won(1); p.a.lines[0].supply = won(10); p.a.lines[0].tax = won(1); }, 1},
        {"05 part beyond the line", "05", false,
         [](Amendment::Pair& p) { p.a.lines[1].qty = won(-2); p.a.lines[1].supply = won(-30); Amendment::mirrorPart(p.a, p.b); }, 1},
        {"05 part B not mirrored", "05", false, [](Amendment::Pair& p) { p.b.lines[0].supply = won(999); }, 2},
        {"05 whole B with tax", "05", true, [](Amendment::Pair& p) { p.b.lines[0].tax = won(100); p.b.tax = won(100); }, 2},
    };
    for (const Refused& c : refusals) {
        SCOPED_TRACE(c.name);
        ++n;
        const TaxInvoice original = issued(InvoiceKind::Taxed, QStringLiteral("202403101010100%1").arg(n, 2, 10, QLatin1Char('0')));
        Amendment::Pair p = Amendment::startPair(original, c.reason, c.whole);
        c.spoil(p);
        const auto r = Amendment::savePair(dm->main(), p.a, p.b, clock({"20240416101010001"}));
        ASSERT_EQ(r.result.outcome, TaxSaleStore::Outcome::Refused);
        EXPECT_EQ(r.sheet, c.sheet);
        EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_prePk = :k", original.pk), "0");
    }

    // A correction of an invoice already cancelled is refused with the list.
    const TaxInvoice cancelled = issued(InvoiceKind::Taxed, "20240310101019999");
    TaxInvoice sheet = Amendment::startSheet(cancelled, "04", kToday).inv;
    ASSERT_EQ(Amendment::save(dm->main(), sheet).outcome, TaxSaleStore::Outcome::Saved);
    Amendment::Pair p = Amendment::startPair(cancelled, "01", true);
    const auto twice = Amendment::savePair(dm->main(), p.a, p.b, clock({"20240417101010001"}));
    ASSERT_EQ(twice.result.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_TRUE(twice.result.refusal->message.contains("계약의 해제"));
}

// A pair is stored whole or not at all: the engine refusing sheet B's line
// (a size longer than its column) takes sheet A back with it.
TEST_F(AmendmentTest, AFailingInsertOfSheetBLeavesNeitherSheet)
{
    const TaxInvoice original = issued(InvoiceKind::Taxed, "20240310101010051");
    Amendment::Pair p = Amendment::startPair(original, "01", true);
    p.b.lines[0].size = QString(51, QLatin1Char('x'));
    EXPECT_ANY_THROW(Amendment::savePair(dm->main(), p.a, p.b, clock({"20240418101010001"})));
    EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_prePk = :k", original.pk), "0");
    EXPECT_EQ(text("select count(*) as r from taxSale2 where ts_pk starting with :k", "2024041810101000"), "0");

    // The same pair saves once sheet B is right, under the keys chosen then.
    p.b.lines[0].size.clear();
    p.a.pk.clear();
    const auto r = Amendment::savePair(dm->main(), p.a, p.b, clock({"20240418101010005"}));
    ASSERT_EQ(r.result.outcome, TaxSaleStore::Outcome::Saved);
    EXPECT_EQ(text("select list(ts_pk, ' ') as r from (select ts_pk from taxSale1 where ts_prePk = :k order by ts_pk)", original.pk),
              "20240418101010005 20240418101010006");
}

// The letter of credit: its opening date in the memo, and late when opened
// more than 25 days after the tax period of the supply.
TEST(LetterOfCredit, DateInTheMemoAndTheTwentyFiveDays)
{
    const QString memo = QStringLiteral("(당초 승인번호:202403104100000000000001)");
    EXPECT_EQ(Amendment::letterOfCreditMemo(memo, "2024-07-20"), memo + QStringLiteral("(개설일:2024-07-20)"));
    EXPECT_LE(Amendment::letterOfCreditMemo(memo, "2024-07-20").size(), 50);
    // A date given again replaces the first; a long memo gives way to the date, whole.
    EXPECT_EQ(Amendment::letterOfCreditMemo(Amendment::letterOfCreditMemo(memo, "2024-07-20"), "2024-07-21"),
              memo + QStringLiteral("(개설일:2024-07-21)"));
    EXPECT_EQ(Amendment::letterOfCreditMemo(QString(50, QLatin1Char('m')), "2024-07-20"),
              QString(34, QLatin1Char('m')) + QStringLiteral("(개설일:2024-07-20)"));
    const struct {
        const char *supplied, *opened;
        bool late;
    } cases[] = {{"2024-03-10", "2024-07-25", false}, {"2024-03-10", "2024-07-26", true},
                 {"2024-09-10", "2025-01-25", false}, {"2024-09-10", "2025-01-26", true},
                 {"2024-06-30", "2024-06-01", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Amendment::letterOfCreditLate(c.supplied, c.opened), c.late) << c.supplied << " " << c.opened;
}

// The save decides from the chain as stored when it runs, not as the sheet
// found it: sheets made before another amendment was stored (as screens left
// open) take back nothing twice, and only an issued invoice is amended.
TEST_F(AmendmentTest, TheSaveDecidesFromTheStoredChain)
{
    struct Case {
        const char* name;
        QString first, then;   // reasons; "05p": a letter of credit for 2 of the 3 pencils
        QString said;          // in the refusal of the second
    };
    const Case cases[] = {
        {"a full return, then another", "03", "03", "남은 금액이 없습니다"},
        {"a full return, then a cancellation", "03", "04", "남은 금액이 없습니다"},
        {"a full return, then a correction", "03", "01", "남은 금액이 없습니다"},
        {"a cancellation, then a whole letter of credit", "06", "05", "이미 수정세금계산서로 취소되었습니다"},
        {"a supply change, then a cancellation of the invoice alone", "02", "04", "승인번호 202404154100000000000001"},
        {"a part of a letter of credit, then the same part", "05p", "05p", "이내에서"},
    };
    const auto make = [&](const TaxInvoice& p, const QString& reason) {
        Amendment::Pair pair;
        if (reason == "01" || reason.startsWith("05")) {
            pair = Amendment::startPair(p, reason.left(2), reason == "05");
            if (reason == "05p") {
                pair.a.lines.resize(1);
                pair.a.lines[0].qty = won(-2);
                pair.a.lines[0].supply = won(-666);
                pair.a.lines[0].tax = won(-66);
                Amendment::mirrorPart(pair.a, pair.b);
            }
        } else {
            pair.a = Amendment::startSheet(p, reason, kToday).inv;
            if (reason == "02") {
                pair.a.lines.resize(1);
                pair.a.lines[0].supply = won(100);
                pair.a.lines[0].tax = won(10);
            }
        }
        return pair;
    };
    const auto store = [&](Amendment::Pair& pair) {
        if (pair.b.pk.isEmpty() && pair.b.amendCode.isEmpty())
            return Amendment::save(dm->main(), pair.a);
        return Amendment::savePair(dm->main(), pair.a, pair.b).result;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TaxInvoice p = issued(InvoiceKind::Taxed, QStringLiteral("2024031010102%1").arg(++n, 4, 10, QLatin1Char('0')));
        // Both made from the invoice as it stands, before either is stored.
        Amendment::Pair first = make(p, c.first), then = make(p, c.then);
        const auto r1 = store(first);
        ASSERT_EQ(r1.outcome, TaxSaleStore::Outcome::Saved) << (r1.refusal ? r1.refusal->message.toStdString() : "");
        exec("update taxSale1 set ts_issueId = '202404154100000000000001' where ts_prePk = :k and ts_issueId is null",
             {{"k", p.pk}});
        const QString rows = text("select count(*) as r from taxSale1 where ts_oriPk = :k", p.pk);
        const auto r2 = store(then);
        ASSERT_EQ(r2.outcome, TaxSaleStore::Outcome::Refused);
        EXPECT_EQ(r2.refusal->field, TaxSaleStore::Field::Amendment);
        EXPECT_TRUE(r2.refusal->message.contains(c.said)) << r2.refusal->message.toStdString();
        EXPECT_EQ(text("select count(*) as r from taxSale1 where ts_oriPk = :k", p.pk), rows);
    }

    // Only an issued invoice is amended, whoever calls the save; a failure
    // the service reported for it counts as not issued.
    const TaxInvoice p = issued(InvoiceKind::Taxed, "20240310101030001");
    for (const char* state : {"ts_issueId = null", "ts_result = 'ERR001'"}) {
        SCOPED_TRACE(state);
        exec(QStringLiteral("update taxSale1 set %1 where ts_pk = :k").arg(state), {{"k", p.pk}});
        TaxInvoice s = Amendment::startSheet(p, "04", kToday).inv;
        const auto r = Amendment::save(dm->main(), s);
        ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
        EXPECT_EQ(r.refusal->message, QStringLiteral("전송결과가 성공인 자료만 수정세금계산서를 작성할 수 있습니다."));
        exec("update taxSale1 set ts_issueId = :id, ts_result = 'SUC001' where ts_pk = :k", {{"id", p.issueId}, {"k", p.pk}});
    }
    // A one-sheet amendment's ts_amendOrd is empty text, not null.
    TaxInvoice s = Amendment::startSheet(p, "04", kToday).inv;
    ASSERT_EQ(Amendment::save(dm->main(), s).outcome, TaxSaleStore::Outcome::Saved);
    EXPECT_EQ(text("select case when ts_amendOrd is null then 'null' else '[' || ts_amendOrd || ']' end as r from taxSale1"
                   " where ts_pk = :k", s.pk),
              "[]");
}

// The invoice store's own paths take the two sheets of a pair as one step:
// its change of one sheet is refused, its deletion of one sheet's key takes
// the pair, and a pair with a sheet sent takes neither.
TEST_F(AmendmentTest, TheStoresOwnPathsNeverSplitAPair)
{
    const QString half = QStringLiteral("2장으로 작성된 수정세금계산서는 한 장만 수정할 수 없습니다.\r\r목록에서 [수정]으로 두 장을 함께 열어 저장해 주십시오.");
    const QString aSent = QStringLiteral("첫번째장은 홈택스에 전송된 전자세금계산서이므로 두 장 모두 저장되지 않습니다.");
    struct Case {
        const char* name;
        bool sendA;
        bool deleteB;                 // else: change sheet B through the invoice store
        TaxSaleStore::Outcome saved;
        QString said;                 // the refusal's beginning
        TaxInvoiceList::Removal removed;
        QString left;                 // the pair's sheets after it (ord:supply)
    };
    const Case cases[] = {
        {"change B, none sent", false, false, TaxSaleStore::Outcome::Refused, half, {}, "1:-333 2:333"},
        {"change B, A sent", true, false, TaxSaleStore::Outcome::Refused, aSent, {}, "1:-333 2:333"},
        {"delete B's key, none sent", false, true, {}, {}, TaxInvoiceList::Removal::Removed, ""},
        {"delete B's key, A sent", true, true, {}, {}, TaxInvoiceList::Removal::Issued, "1:-333 2:333"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const TaxInvoice p = issued(InvoiceKind::Taxed, QStringLiteral("2024031010101%1001").arg(n));
        // A letter of credit for a part: one 연필 taken back on sheet A, given again at zero rate on sheet B.
        Amendment::Pair pair = Amendment::startPair(p, "05", false);
        pair.a.lines.resize(1);
        pair.a.lines[0].qty = won(-1);
        pair.a.lines[0].supply = won(-333);
        pair.a.lines[0].tax = won(-33);
        Amendment::mirrorPart(pair.a, pair.b);
        ASSERT_EQ(Amendment::savePair(dm->main(), pair.a, pair.b).result.outcome, TaxSaleStore::Outcome::Saved);
        if (c.sendA)
            exec("update taxSale1 set ts_issueId = :id where ts_pk = :k", {{"id", "202403104100000077770" + QString::number(n) + "00"}, {"k", pair.a.pk}});
        if (c.deleteB) {
            QString why;
            EXPECT_EQ(TaxInvoiceList::remove(dm->main(), InvoiceKind::Taxed, {pair.b.pk}, TradeSide::Sale, &why), c.removed);
        } else {
            // Sheet B raised alone: 100,000 given at zero rate while A takes back 333.
            TaxInvoice b = *TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, pair.b.pk);
            b.lines[0].supply = won(100000);
            const TaxSaleStore::SaveResult r = TaxSaleStore::update(dm->main(), b);
            EXPECT_EQ(r.outcome, c.saved);
            EXPECT_TRUE(r.refusal && r.refusal->message.startsWith(c.said)) << (r.refusal ? r.refusal->message.toStdString() : "");
        }
        EXPECT_EQ(text("select coalesce(list(trim(ts_amendOrd) || ':' || cast(ts_supply as integer), ' '), '') as r"
                       " from (select * from taxSale1 where ts_prePk = :k order by ts_amendOrd)",
                       p.pk),
                  c.left);
    }
}

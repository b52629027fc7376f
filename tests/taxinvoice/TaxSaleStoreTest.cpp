// Sales invoices in the database: what a save writes, what it refuses, and how
// it keeps the header key free against another PC.
#include "TestEnv.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "taxinvoice/TaxSaleStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <gtest/gtest.h>

namespace {

Money won(qint64 w)
{
    return Money::fromWon(w);
}

// An empty name also leaves the product key empty, and a tax of nullopt leaves the line's tax
// unset rather than 0. Tax-free invoices and the refusal of a line without tax rest on that
// difference.
InvoiceLine line(const QString& date, const QString& name, std::optional<Money> qty, const QString& price,
                 qint64 supply, std::optional<qint64> tax)
{
    InvoiceLine l;
    l.date = date;
    l.pdPk = name.isEmpty() ? QString() : QStringLiteral("P-") + name;
    l.name = name;
    l.size = QStringLiteral("10kg");
    l.qty = qty;
    l.price = price;
    l.supply = won(supply);
    if (tax)
        l.tax = won(*tax);
    l.memo = QStringLiteral("비고 ") + name;
    return l;
}

class TaxSaleStoreTest : public DatabaseTest {
protected:
    // A valid invoice that has no key yet, for each test to change as it needs. Taxed, it comes to
    // 1,015 supply and 102 tax, 1,117 in all; tax-free the lines carry no tax and the total is
    // 1,015. The first line date is typed short, "3-5", so that a save has something to rewrite,
    // and the second line has no name, quantity or price, so that empty columns are stored too.
    TaxInvoice invoice(InvoiceKind kind = InvoiceKind::Taxed)
    {
        TaxInvoice inv;
        inv.kind = kind;
        inv.date = QStringLiteral("2024-03-10");
        inv.hqPk = QStringLiteral("1");
        inv.hqEin = QStringLiteral("123-45-67890");
        inv.hqCName = QStringLiteral("우리상사");
        inv.hqEmail = QStringLiteral("tax@woori.kr");
        inv.custPk = QStringLiteral("C1");
        inv.custEin = QStringLiteral("211-22-33333");
        inv.custName = QStringLiteral("가나문구");
        inv.custCat1 = QStringLiteral("C");
        inv.custCpName = QStringLiteral("이담당");
        inv.custEmail1 = QStringLiteral("buy@gana.kr");
        const bool taxed = kind == InvoiceKind::Taxed;
        inv.lines = {line("3-5", QStringLiteral("연필"), Money::parse(u"3"), QStringLiteral("333.33"), 1000,
                          taxed ? std::optional<qint64>(100) : std::nullopt),
                     line("03-10", QString(), std::nullopt, QString(), 15, taxed ? std::optional<qint64>(2) : std::nullopt)};
        return inv;
    }
    // The statement must name its one result column r and take the key as :k.
    QString text(const QString& sql, const QString& key)
    {
        Query q(dm->main());
        q.add(sql);
        q.param(QStringLiteral("k"), key);
        q.open();
        return q.text(QStringLiteral("r"));
    }
    int count(const QString& table, const QString& key)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the key is still
        // bound.
        return text(QStringLiteral("select count(*) as r from %1 where ts_pk = :k").arg(table), key).toInt();
    }
    // A clock that gives these keys in turn, the last one for ever.
    static TaxSaleStore::Clock readings(QStringList keys, std::function<void(int)> onRead = {})
    {
        // The count is on the heap because the lambda captures by value: copies of the clock share
        // one count and go on through the same list.
        auto reads = std::make_shared<int>(0);
        return [=] {
            const int n = (*reads)++;
            // The hook runs before the key is handed back, with the reading's number counted from
            // 0, so a test can change the database between a save's look at the clock and its use
            // of the key.
            if (onRead)
                onRead(n);
            // Past the end the index stays on the last key: with {a, a, b} readings 0 and 1 give
            // a, and reading 2 and later ones give b. The list must hold at least one key, or the
            // index would be -1.
            return keys.at(std::min<qsizetype>(n, keys.size() - 1));
        };
    }
};

}

TEST_F(TaxSaleStoreTest, AnInvoiceIsStoredWithItsLinesAndLoadsBackAsSaved)
{
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        const bool taxed = kind == InvoiceKind::Taxed;
        SCOPED_TRACE(taxed ? "taxed" : "tax-free");
        TaxInvoice inv = invoice(kind);
        inv.cash = QStringLiteral("1,000");
        // The payment split has to add up to the total: 1,000 cash and 117 receivable make 1,117,
        // and 1,000 and 15 make the tax-free 1,015.
        inv.receivable = taxed ? QStringLiteral("117") : QStringLiteral("15");
        const auto r = TaxSaleStore::save(dm->main(), inv, readings({taxed ? "20240310101010001" : "20240310101010002"}));
        ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Saved);
        EXPECT_EQ(inv.lines[0].date, QStringLiteral("03-05"));   // rewritten "mm-dd"
        const QString h = taxed ? "taxSale1" : "taxFreeSale1";
        const QString l = taxed ? "taxSale2" : "taxFreeSale2";
        // The header is read as one text, so a single comparison covers all these columns. A null
        // would turn the whole concatenation into null, hence the coalesce around the amendment
        // code. The cash comes back as typed, with its separator, while total and supply are
        // compared as whole won.
        EXPECT_EQ(text(QStringLiteral("select pd_name || '|' || ts_line || '|' || ts_typeCode || '|' || ts_type || '|' "
                                      "|| cast(ts_total as integer) || '|' || cast(ts_supply as integer) || '|' || "
                                      "ts_cash || '|' || coalesce(ts_amendCode, '') || '|' || hq_email || '|' || "
                                      "cust_cp_name as r from %1 where ts_pk = :k").arg(h),
                       inv.pk),
                  QStringLiteral("연필|2|%1|영수|%2|1015|1,000||tax@woori.kr|이담당")
                      .arg(taxed ? "0101" : "0301")
                      .arg(taxed ? "1117" : "1015"));
        // list() promises no order of its own, so the rows are sorted in the inner select first.
        // In the second line the missing quantity must be null, not 0, which the word 'null' makes
        // visible.
        EXPECT_EQ(text(QStringLiteral("select list(ts_ord || ':' || pd_date || ':' || coalesce(pd_pk, '') || ':' || "
                                      "coalesce(cast(pd_qty as varchar(20)), 'null') || ':' || coalesce(pd_price, '') "
                                      "|| ':' || cast(pd_supply as integer), ' ') as r from "
                                      "(select * from %1 where ts_pk = :k order by ts_ord)").arg(l),
                       inv.pk),
                  QStringLiteral("01:03-05:P-연필:3.000000000000000:333.33:1000 02:03-10::null::15"));

        const auto back = TaxSaleStore::load(dm->main(), kind, inv.pk);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->total, taxed ? won(1117) : won(1015));
        // The header's tax of a tax-free invoice loads as zero, but its lines still load with no
        // tax at all, as the check on the second line below shows.
        EXPECT_EQ(back->tax, taxed ? won(102) : Money());
        ASSERT_EQ(back->lines.size(), 2u);
        EXPECT_EQ(back->lines[0].qty, Money::parse(u"3"));
        EXPECT_FALSE(back->lines[1].qty.has_value());
        EXPECT_EQ(back->lines[1].tax, taxed ? std::optional<Money>(won(2)) : std::nullopt);
        EXPECT_EQ(back->custEmail1, inv.custEmail1);
    }

    // A zero-rate invoice stores tax 0 on every line, whatever its cells held.
    TaxInvoice zero = invoice();
    zero.rate = TaxRate::Zero;
    zero.lines[0].tax = won(0);
    zero.lines[1].tax = won(0);
    ASSERT_EQ(TaxSaleStore::save(dm->main(), zero, readings({"20240310101010003"})).outcome, TaxSaleStore::Outcome::Saved);
    // The zero rate has a type code of its own, 0102 where the ordinary taxed invoice above has
    // 0101.
    EXPECT_EQ(text("select ts_typeCode || '|' || cast(ts_tax as integer) as r from taxSale1 where ts_pk = :k", zero.pk),
              QStringLiteral("0102|0"));
}

// Each case spoils a fresh valid invoice and names the field and line the refusal must point at.
// Where a case holds two faults, the expected field tells which check comes first: company before
// buyer, buyer before line amounts, line amounts before line dates. A new check in the store has
// to keep that order.
TEST_F(TaxSaleStoreTest, ChecksRefuseInTheirOrderAndWriteNothing)
{
    using F = TaxSaleStore::Field;
    struct Case {
        const char* name;
        std::function<void(TaxInvoice&)> spoil;
        F field;
        // Lines count from 1; 0 stands for a refusal that belongs to the whole invoice.
        int line;
    };
    const Case cases[] = {
        {"no company", [](TaxInvoice& i) { i.hqPk.clear(); i.custPk.clear(); }, F::Company, 0},
        {"no buyer", [](TaxInvoice& i) { i.custPk.clear(); i.lines[1].tax.reset(); }, F::Customer, 0},
        {"a line without tax", [](TaxInvoice& i) { i.lines[1].tax.reset(); i.lines[0].date = "13-01"; }, F::LineAmounts, 2},
        {"a line date after the writing day", [](TaxInvoice& i) { i.lines[1].date = "03-11"; }, F::LineDate, 2},
        {"04-31", [](TaxInvoice& i) { i.date = "2024-04-30"; i.lines[0].date = "04-31"; }, F::LineDate, 1},
        {"totals beyond their boxes", [](TaxInvoice& i) {
             // Four lines of 25,000,000,000 and their tax: 15 characters with separators.
             i.lines.assign(4, line("03-10", "큰 품목", std::nullopt, QString(), 25'000'000'000, 2'500'000'000));
         }, F::Totals, 0},
        {"beyond the money range", [](TaxInvoice& i) {
             // Each supply is the largest amount by itself, so it is the sum of the two that
             // leaves the range. It must end as a refusal of the totals and not as a wrapped
             // number.
             i.lines[0].supply = Money::fromWon(Money::MaxWon);
             i.lines[1].supply = Money::fromWon(Money::MaxWon);
         }, F::Totals, 0},
        {"payment split short", [](TaxInvoice& i) { i.cash = "1,000"; i.check = "100"; }, F::Payment, 0},
        {"payment split a lone minus", [](TaxInvoice& i) { i.draft = "-"; }, F::Payment, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaxInvoice inv = invoice();
        c.spoil(inv);
        const auto r = TaxSaleStore::save(dm->main(), inv, readings({"20240310101010009"}));
        ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Refused);
        EXPECT_EQ(r.refusal->field, c.field);
        EXPECT_EQ(r.refusal->line, c.line);
        EXPECT_FALSE(r.refusal->message.isEmpty());
        // A refused invoice must not come away with a key, since no row stands behind it.
        EXPECT_TRUE(inv.pk.isEmpty());
        EXPECT_EQ(count("taxSale1", "20240310101010009"), 0);
    }
    // The dates before a refused one stand rewritten.
    TaxInvoice inv = invoice();
    inv.lines[1].date = "3-31";
    TaxSaleStore::save(dm->main(), inv);
    EXPECT_EQ(inv.lines[0].date, QStringLiteral("03-05"));
    EXPECT_EQ(inv.lines[1].date, QStringLiteral("3-31"));
}

TEST_F(TaxSaleStoreTest, AKeyTakenIsReadAgainFromTheClockAlsoWhenAnotherPcTookItDuringTheSave)
{
    // Saved within the same millisecond: the clock is read again until the key is free.
    TaxInvoice first = invoice();
    TaxSaleStore::save(dm->main(), first, readings({"20240310101010100"}));
    TaxInvoice second = invoice();
    // The first two readings give the key the first invoice holds, and only the third is free.
    TaxSaleStore::save(dm->main(), second, readings({"20240310101010100", "20240310101010100", "20240310101010101"}));
    EXPECT_EQ(second.pk, QStringLiteral("20240310101010101"));

    // Another PC commits the key this save has just read from the clock, after
    // this save's transaction began: the insert clashes, and the save is run
    // again with a fresh look-up and a new reading of the clock.
    const QString otherName = QStringLiteral("other-pc");
    {
        // The other PC is a second connection to the same database, because a transaction belongs
        // to its connection: what it commits is separate from the save running on the main one.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(dm->main(), otherName);
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        TaxInvoice third = invoice();
        third.memo = QStringLiteral("이 PC");
        // Reading 0 gives the key ending in 200, and the hook lets the other connection commit
        // that key before the insert. Reading 1, in the repeated run, gives 200 again, which the
        // fresh look-up now finds taken. Reading 2 gives 201, which is stored.
        const auto r = TaxSaleStore::save(dm->main(), third,
                                          readings({"20240310101010200", "20240310101010200", "20240310101010201"},
                                                [&](int read) {
                                                    // Only the first reading lets the other PC in; the
                                                    // repeated run reads the clock again and must not
                                                    // save the rival invoice a second time.
                                                    if (read != 0)
                                                        return;
                                                    TaxInvoice taken = invoice();
                                                    taken.memo = QStringLiteral("다른 PC");
                                                    taken.pk = QStringLiteral("20240310101010200");
                                                    TaxSaleStore::save(other, taken);
                                                }));
        ASSERT_EQ(r.outcome, TaxSaleStore::Outcome::Saved);
        EXPECT_EQ(third.pk, QStringLiteral("20240310101010201"));
        EXPECT_EQ(text("select ts_memo as r from taxSale1 where ts_pk = :k", "20240310101010200"), QStringLiteral("다른 PC"));
        EXPECT_EQ(text("select ts_memo as r from taxSale1 where ts_pk = :k", "20240310101010201"), QStringLiteral("이 PC"));
        // The repeated run has to write the lines again under the new key, both of them and once
        // each.
        EXPECT_EQ(count("taxSale2", "20240310101010201"), 2);
        other.close();
    }
    // Qt wants no QSqlDatabase object of a connection left when it is removed, which is why the
    // block above ends first.
    QSqlDatabase::removeDatabase(otherName);
}

TEST_F(TaxSaleStoreTest, ARewriteOfAnInvoiceDeletedMeanwhileWritesNoLines)
{
    TaxInvoice inv = invoice();
    TaxSaleStore::save(dm->main(), inv, readings({"20240310101010300"}));
    auto loaded = TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, inv.pk);
    ASSERT_TRUE(loaded);
    // One line fewer than stored: the count of 1 below shows that a rewrite also removes lines the
    // invoice no longer has, and that ts_line follows.
    loaded->lines.pop_back();
    loaded->memo = QStringLiteral("고침");
    ASSERT_EQ(TaxSaleStore::update(dm->main(), *loaded).outcome, TaxSaleStore::Outcome::Saved);
    EXPECT_EQ(count("taxSale2", inv.pk), 1);
    EXPECT_EQ(text("select ts_memo || '|' || ts_line as r from taxSale1 where ts_pk = :k", inv.pk), QStringLiteral("고침|1"));

    // Deleted on another PC: the header update touches no row, and no line is written.
    {
        // The deletion is committed before the update is tried, as it would be if it came from
        // another PC.
        Transaction tx(dm->main());
        Query q(dm->main(), QStringLiteral("delete from taxSale1 where ts_pk = :k"));
        q.param(QStringLiteral("k"), inv.pk);
        q.exec();
        Query l(dm->main(), QStringLiteral("delete from taxSale2 where ts_pk = :k"));
        l.param(QStringLiteral("k"), inv.pk);
        l.exec();
        tx.commit();
    }
    EXPECT_EQ(TaxSaleStore::update(dm->main(), *loaded).outcome, TaxSaleStore::Outcome::NotFound);
    // Lines written here would have no header to belong to.
    EXPECT_EQ(count("taxSale2", inv.pk), 0);
    EXPECT_FALSE(TaxSaleStore::notFoundMessage().isEmpty());
    EXPECT_FALSE(TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, inv.pk).has_value());
}

// Issued from another PC after this one loaded it: the rewrite finds the
// approval number or document id in its own condition and writes nothing.
// A purchase invoice's typed approval number does not stop its rewrite.
TEST_F(TaxSaleStoreTest, AnInvoiceIssuedMeanwhileIsNeverRewritten)
{
    // Numbers the four rounds, two kinds by two columns, so that each gets a key of its own,
    // ending in 401 to 404.
    int n = 0;
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree})
        for (const char* column : {"ts_issueId", "ts_refDocId"}) {
            SCOPED_TRACE(std::string(kind == InvoiceKind::Taxed ? "taxed " : "tax-free ") + column);
            TaxInvoice inv = invoice(kind);
            TaxSaleStore::save(dm->main(), inv, readings({QStringLiteral("2024031010101040%1").arg(++n)}));
            auto loaded = TaxSaleStore::load(dm->main(), kind, inv.pk);
            ASSERT_TRUE(loaded);
            const QString h = kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1";
            {
                Transaction tx(dm->main());
                // The column is set straight in the table, behind the back of the loaded copy,
                // which still believes the invoice is not issued. Either column alone must be
                // enough to stop the rewrite.
                Query q(dm->main(), QStringLiteral("update %1 set %2 = '202403104100000012345678' where ts_pk = :k").arg(h, column));
                q.param(QStringLiteral("k"), inv.pk);
                q.exec();
                tx.commit();
            }
            loaded->memo = QStringLiteral("고침");
            loaded->lines.pop_back();
            EXPECT_EQ(TaxSaleStore::update(dm->main(), *loaded).outcome, TaxSaleStore::Outcome::Issued);
            // The saved memo was empty and the line count 2, so "|2" proves that neither the new
            // memo nor the shortened list of lines reached the header.
            EXPECT_EQ(text(QStringLiteral("select coalesce(ts_memo, '') || '|' || ts_line as r from %1 where ts_pk = :k").arg(h), inv.pk),
                      QStringLiteral("|2"));
            EXPECT_EQ(count(kind == InvoiceKind::Taxed ? "taxSale2" : "taxFreeSale2", inv.pk), 2);
        }
    EXPECT_EQ(TaxSaleStore::issuedMessage(InvoiceKind::Taxed), QStringLiteral("전자세금계산서는 인쇄, 조회만 가능합니다."));

    TaxInvoice purchase = invoice();
    purchase.side = TradeSide::Purchase;
    purchase.issueId = QStringLiteral("202403104100000012345679");
    ASSERT_EQ(TaxSaleStore::save(dm->main(), purchase, readings({"20240310101010499"})).outcome, TaxSaleStore::Outcome::Saved);
    purchase.memo = QStringLiteral("고침");
    EXPECT_EQ(TaxSaleStore::update(dm->main(), purchase).outcome, TaxSaleStore::Outcome::Saved);
    // Saved, the screen's copy is the stored version: a change made elsewhere since is not overwritten.
    std::optional<TaxInvoice> elsewhere = TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, purchase.pk, TradeSide::Purchase);
    ASSERT_TRUE(elsewhere);
    elsewhere->memo = QStringLiteral("다른 PC");
    ASSERT_EQ(TaxSaleStore::update(dm->main(), *elsewhere).outcome, TaxSaleStore::Outcome::Saved);
    purchase.memo = QStringLiteral("다시 고침");
    // The screen's copy dates from its own last update, and the row has been rewritten since, so
    // the answer is Changed. The update before that passed because nothing had come between.
    EXPECT_EQ(TaxSaleStore::update(dm->main(), purchase).outcome, TaxSaleStore::Outcome::Changed);
}

// Random sequences of what meets a customer's kept balance: sales statements
// written (one or nine at once), changed and removed through the book's own
// writer near the money type's limit, a torn page that left the kept sum
// high, the start that distrusts the sums after an unclean end, folds, and the
// comparison that makes them anew. A plain model says after every step what must have been
// refused and whether the kept sums may differ from the rows:
// - trusted, the kept sum alone decides a refusal; distrusted, the rows alone
//   do, whatever the kept sum holds;
// - the kept sums equal the rows unless a torn page is still in them, and the
//   comparison finds exactly that, makes them anew and trusts them again.
// Amounts are positive, so the rows never pass the limit while the kept sum
// is right or high (a low kept sum is the remake's case, tested apart).
// The same for one product's stock, whose keys are the product, each of its
// warehouses and each month: a save is refused when any of them would pass.
// Its returns (rows of negative quantities) make rows whose sizes added up
// pass the limit while their sum fits, which the owed room check must store.
// QVL_RANDOM_SEQUENCES=N runs N sequences (RC_PARAMS, when set, decides).
#include "TestEnv.h"

#include "books/CollectBook.h"
#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/StockBook.h"
#include "books/StockMonths.h"
#include "books/TotalsFolder.h"
#include "core/Money.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <rapidcheck/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

const UserLogContext kWho{QStringLiteral("site"), QStringLiteral("client1"), true, {}, {}};

// Won amounts drawn for a statement: small ones and the largest a statement
// takes, ten of which pass the kept sum's limit.
const qint64 kAmounts[] = {1, 1000000, 50000000000000, 99999999999999};
// What a torn page left in the kept sum above the rows: nothing to speak of,
// most of the room, all of it.
const qint64 kTears[] = {1, 850000000000000, Money::MaxWon};

bool fits(__int128 won)
{
    return won >= -Money::MaxWon && won <= Money::MaxWon;
}

struct Model {
    __int128 rows = 0;   // the customer's statements added up
    __int128 torn = 0;   // what the kept sum holds above them
    bool trusted = true;
    std::vector<std::pair<QString, qint64>> statements;

    bool refuses(__int128 change) const
    {
        return trusted ? !fits(rows + torn + change) : !fits(rows + change);
    }
};

class KeptSumsRandomTest : public DatabaseTest {
protected:
    QSqlDatabase db() const { return dm->main(); }

    CollectBook::Row statement(const QString& key, qint64 won) const
    {
        const Money m = Money::fromWon(won);
        CollectBook::Party party;
        party.custPk = customer;
        party.custName = QStringLiteral("거래처");
        return CollectBook::saleRow(key, QStringLiteral("2024-05-10"), party, CollectBook::StatementAmounts{m, m, {}, {}, {}, {}, {}});
    }
    // Whether the write was refused for the room; any other failure fails the test.
    template <class Write>
    bool refused(Write write)
    {
        try {
            Transaction tx(db());
            write(tx);
            tx.commit();
            return false;
        } catch (const DbError& e) {
            if (e.message() != TotalsFolder::roomRefusal())
                RC_FAIL("the write failed: " + e.message().toStdString());
            return true;
        }
    }
    void tear(qint64 won)
    {
        Transaction tx(db());
        Query q(db(), QStringLiteral("insert into CollectTotal (cust_pk, cust_name, cbt_side, cbt_month, ts_total, cb_total)"
                                     " values (:c, '거래처', 'R', '2024-05', cast(:v as varchar(40)), 0)"));
        q.param(QStringLiteral("c"), customer).param(QStringLiteral("v"), Money::fromWon(won).toString());
        q.exec();
        tx.commit();
    }
    void compare(Model& m)
    {
        RC_ASSERT(KeptSumsCheck::owe(db().databaseName()));
        const KeptSumsCheck::Result r = KeptSumsCheck::run(db().connectionName(), db().databaseName(), kWho);
        RC_ASSERT(r.kind == (m.torn != 0 ? KeptSumsCheck::Result::Kind::Remade : KeptSumsCheck::Result::Kind::Same));
        RC_ASSERT(TotalsFolder::trusted(db()));
        m.torn = 0;
        m.trusted = true;
    }

    QString customer;
    int keys = 0;
};

int sequences()
{
    if (const char* n = std::getenv("QVL_RANDOM_SEQUENCES"))
        return std::max(1, std::atoi(n));
    return 80;
}

TEST_F(KeptSumsRandomTest, NoSequenceLetsTheKeptBalanceRefuseWrongOrDrift)
{
    if (!std::getenv("RC_PARAMS")) {
        const std::string params = "seed=95 max_size=30 max_success=" + std::to_string(sequences());
        setenv("RC_PARAMS", params.c_str(), 1);
    }
    int sequence = 0;
    rc::detail::checkGTest([this, &sequence](const std::vector<std::tuple<unsigned, unsigned, unsigned>>& steps) {
        customer = QStringLiteral("RC%1").arg(++sequence);
        // What a failed sequence left is made anew first, so a shrunk one starts clean.
        KeptSumsCheck::owe(db().databaseName());
        KeptSumsCheck::run(db().connectionName(), db().databaseName(), kWho);
        TotalsFolder::trust(db());
        Model m;
        // A statement that stays: a key left without rows is emptied by its
        // fold, torn sum and all, as it should be.
        RC_ASSERT(!refused([&](Transaction& tx) { CollectBook::insert(tx, statement(QStringLiteral("RB%1").arg(sequence), 1)); }));
        m.rows = 1;
        for (const auto& [act, amount, pick] : steps) {
            const qint64 won = kAmounts[amount % std::size(kAmounts)];
            switch (act % 8) {
            case 0:
            case 7: {
                // One statement, or nine in one write as a batch of initial balances comes.
                const int count = act % 8 == 0 ? 1 : 9;
                std::vector<CollectBook::Row> rows;
                for (int i = 0; i < count; ++i)
                    rows.push_back(statement(QStringLiteral("RK%1").arg(++keys, 8, 10, QLatin1Char('0')), won));
                const bool expected = m.refuses(__int128(won) * count);
                RC_ASSERT(refused([&](Transaction& tx) { CollectBook::insertMany(tx, rows); }) == expected);
                if (!expected) {
                    m.rows += __int128(won) * count;
                    for (const CollectBook::Row& r : rows)
                        m.statements.emplace_back(r.cbPk, won);
                }
                break;
            }
            case 2: {
                if (m.statements.empty())
                    break;
                auto& [key, was] = m.statements[pick % m.statements.size()];
                const bool expected = m.refuses(__int128(won) - was);
                const QString k = key;
                RC_ASSERT(refused([&](Transaction& tx) { CollectBook::update(tx, statement(k, won)); }) == expected);
                if (!expected) {
                    m.rows += __int128(won) - was;
                    was = won;
                }
                break;
            }
            case 3: {
                if (m.statements.empty())
                    break;
                const size_t i = pick % m.statements.size();
                const QString key = m.statements[i].first;
                const qint64 was = m.statements[i].second;
                const bool expected = m.refuses(-__int128(was));
                RC_ASSERT(refused([&](Transaction& tx) { CollectBook::remove(tx, key, CollectBook::Origin::Sale); }) == expected);
                if (!expected) {
                    m.rows -= was;
                    m.statements.erase(m.statements.begin() + i);
                }
                break;
            }
            case 4: {
                const qint64 t = kTears[pick % std::size(kTears)];
                tear(t);
                m.torn += t;
                break;
            }
            case 1:
                // The start after an unclean end.
                TotalsFolder::distrust(db());
                m.trusted = false;
                break;
            case 5:
                RC_ASSERT(TotalsFolder::fold(db(), CollectBook::keptSums()));
                break;
            case 6:
                compare(m);
                break;
            }
            // The kept sums differ from the rows exactly while a tear is in them.
            RC_ASSERT(KeptTotals::differing(db(), CollectBook::keptSums()).isEmpty() == (m.torn == 0));
        }
        compare(m);
        RC_ASSERT(KeptTotals::differing(db(), CollectBook::keptSums()).isEmpty());
    });
    TotalsFolder::trust(db());
}

// Quantities drawn for a stock row: small ones and ones of which two or three
// pass the limit of a kept quantity (922,337,203,685,477.5807).
const qint64 kQuantities[] = {1, 1000000, 300000000000000, 450000000000000};

struct StockModel {
    // The product's rows added up: in all, per warehouse, per month.
    __int128 product = 0, warehouse[3] = {}, month[2] = {};
    // What the kept product and warehouse sums hold above their rows.
    __int128 tornProduct = 0, tornWarehouse[3] = {};
    bool trusted = true;
    // The comparison found the warehouses right while the stock is still owed.
    bool warehousesPassed = false;
    struct Row {
        QString key;
        int warehouse, month;
        qint64 qty;
    };
    std::vector<Row> rows;

    // Every warehouse of the product is looked at, the one written and the others.
    bool refuses(int w, int m, __int128 change) const
    {
        bool refused = !fits(product + (trusted ? tornProduct : 0) + change) || !fits(month[m] + change);
        for (int i = 0; i < 3; ++i)
            refused = refused || !fits(warehouse[i] + (trusted ? tornWarehouse[i] : 0) + (i == w ? change : 0));
        return refused;
    }
    void add(int w, int m, __int128 change)
    {
        product += change;
        warehouse[w] += change;
        month[m] += change;
    }
    bool torn() const
    {
        return tornProduct != 0 || tornWarehouse[0] != 0 || tornWarehouse[1] != 0 || tornWarehouse[2] != 0;
    }
};

TEST_F(KeptSumsRandomTest, NoSequenceLetsTheKeptStockRefuseWrongOrDrift)
{
    if (!std::getenv("RC_PARAMS")) {
        const std::string params = "seed=96 max_size=20 max_success=" + std::to_string(std::max(1, sequences() / 2));
        setenv("RC_PARAMS", params.c_str(), 1);
    }
    int sequence = 0;
    rc::detail::checkGTest([this, &sequence](const std::vector<std::tuple<unsigned, unsigned, unsigned>>& steps) {
        const QString product = QStringLiteral("RS%1").arg(++sequence);
        const auto row = [&](const QString& key, int w, int m, qint64 qty) {
            StockRow r;
            r.key = key;
            r.date = m == 0 ? QStringLiteral("2024-05-10") : QStringLiteral("2024-06-10");
            r.pdPk = product;
            r.qty = Money::fromWon(qty);
            r.hq2Pk = QStringLiteral("W%1").arg(w + 1);
            return r;
        };
        const auto insert = [&](const StockRow& r) {
            return refused([&](Transaction& tx) { StockBook::insertRows(tx, StockKind::Purchase, {r}); });
        };
        const auto tear = [&](const QString& sql, qint64 qty, const QString& warehouse) {
            Transaction tx(db());
            Query q(db(), sql);
            q.param(QStringLiteral("p"), product).param(QStringLiteral("v"), QString::number(qty));
            if (!warehouse.isEmpty())
                q.param(QStringLiteral("w"), warehouse);
            q.exec();
            tx.commit();
        };
        const auto compare = [&](StockModel& m) {
            RC_ASSERT(KeptSumsCheck::owe(db().databaseName()));
            const KeptSumsCheck::Result r = KeptSumsCheck::run(db().connectionName(), db().databaseName(), kWho);
            RC_ASSERT(r.kind == (m.torn() ? KeptSumsCheck::Result::Kind::Remade : KeptSumsCheck::Result::Kind::Same));
            RC_ASSERT(TotalsFolder::trusted(db()));
            m.tornProduct = 0;
            m.tornWarehouse[0] = m.tornWarehouse[1] = m.tornWarehouse[2] = 0;
            m.trusted = true;
            m.warehousesPassed = false;
        };
        KeptSumsCheck::owe(db().databaseName());
        KeptSumsCheck::run(db().connectionName(), db().databaseName(), kWho);
        TotalsFolder::trust(db());
        StockModel m;
        // A row that stays in each warehouse: a key left without rows is
        // emptied by its fold, torn sum and all.
        for (int w = 0; w < 3; ++w) {
            RC_ASSERT(!insert(row(QStringLiteral("RT%1-%2").arg(sequence).arg(w), w, w % 2, 1)));
            m.add(w, w % 2, 1);
        }
        for (const auto& [act, amount, pick] : steps) {
            const qint64 qty = kQuantities[amount % std::size(kQuantities)];
            const int w = static_cast<int>(pick % 3), month = static_cast<int>(pick / 3 % 2);
            // Only the rows decide, as while owed: a step a torn sum above
            // them would let past the limit (the remake's case) is not taken.
            const auto rowsRefuse = [&m](int w, int month, __int128 change) {
                StockModel owed = m;
                owed.trusted = false;
                return owed.refuses(w, month, change);
            };
            switch (act % 8) {
            case 0:
            case 6: {
                // A return, while no torn page is in the kept sums.
                const qint64 signedQty = act % 8 == 6 && !m.torn() ? -qty : qty;
                const StockRow r = row(QStringLiteral("RU%1").arg(++keys, 8, 10, QLatin1Char('0')), w, month, signedQty);
                const bool expected = m.refuses(w, month, signedQty);
                RC_ASSERT(insert(r) == expected);
                if (!expected) {
                    m.add(w, month, signedQty);
                    m.rows.push_back({r.key, w, month, signedQty});
                }
                break;
            }
            case 2: {
                if (m.rows.empty())
                    break;
                const size_t i = pick % m.rows.size();
                const StockModel::Row gone = m.rows[i];
                if (m.torn() && rowsRefuse(gone.warehouse, gone.month, -__int128(gone.qty)))
                    break;
                const bool expected = m.refuses(gone.warehouse, gone.month, -__int128(gone.qty));
                RC_ASSERT(refused([&](Transaction& tx) { StockBook::removeDocument(tx, StockKind::Purchase, gone.key); })
                          == expected);
                if (!expected) {
                    m.add(gone.warehouse, gone.month, -__int128(gone.qty));
                    m.rows.erase(m.rows.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            }
            case 3: {
                // A torn page under the product's kept stock, or a warehouse's.
                const qint64 t = kTears[amount % std::size(kTears)];
                if (pick % 2 == 0) {
                    tear(QStringLiteral("insert into StockTotal (pd_pk, sbt_qty) values (:p, cast(:v as bigint) * 10000)"), t, {});
                    m.tornProduct += t;
                } else {
                    tear(QStringLiteral("insert into StockTotalWh (pd_pk, hq2_pk, sbw_qty, sbw_rows)"
                                        " values (:p, :w, cast(:v as bigint) * 10000, 0)"),
                         t, QStringLiteral("W%1").arg(w + 1));
                    m.tornWarehouse[w] += t;
                    // A torn page comes with an unclean end, which owes the
                    // warehouses again.
                    if (m.warehousesPassed) {
                        TotalsFolder::distrust(db());
                        m.warehousesPassed = false;
                    }
                }
                break;
            }
            case 1:
                TotalsFolder::distrust(db());
                m.trusted = false;
                m.warehousesPassed = false;
                if (pick % 2 == 0)
                    break;
                [[fallthrough]];
            case 7:
                // The comparison finds the warehouses right, as they are,
                // while the rest of the stock is still owed.
                if (!m.trusted && m.tornWarehouse[0] == 0 && m.tornWarehouse[1] == 0 && m.tornWarehouse[2] == 0) {
                    Transaction tx(db());
                    KeptTotals::tablePassed(tx, StockBook::keptSums(), QStringLiteral("StockTotalWh"));
                    tx.commit();
                    m.warehousesPassed = true;
                }
                break;
            case 4:
                RC_ASSERT(TotalsFolder::fold(db(), StockBook::keptSums()));
                break;
            case 5:
                compare(m);
                break;
            }
            RC_ASSERT(KeptTotals::differing(db(), StockBook::keptSums()).isEmpty() == !m.torn());
            // 재고조회 from the rows: the product's stock and a warehouse's, exact
            // however far past the type their sums or running sums go.
            const auto shown = [&product](const QHash<QString, MoneySum>& units) {
                return units.value(product, MoneySum());
            };
            RC_ASSERT(shown(StockMonths::plainStockOfPeriod(db(), QStringLiteral("2024-05-01"), QStringLiteral("2024-06-30")))
                      == MoneySum::ofParts(qint64(m.product), Money()));
            RC_ASSERT(shown(StockMonths::unitsOfRows(db(), [&](Query& q) {
                          q.add(QStringLiteral(" where pd_pk = :p and hq2_pk = :w"));
                          q.param(QStringLiteral("p"), product).param(QStringLiteral("w"), QStringLiteral("W%1").arg(w + 1));
                      })) == MoneySum::ofParts(qint64(m.warehouse[w]), Money()));
        }
        compare(m);
        RC_ASSERT(KeptTotals::differing(db(), StockBook::keptSums()).isEmpty());
    });
    TotalsFolder::trust(db());
}

}

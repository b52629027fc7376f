/*
 * Stores which price a customer gets for a product, and translates between stored two-digit codes
 * and the captions shown in the option grids. The sale and purchase sides share the same code, and
 * the side decides the table, the change topic and whether special prices exist. Saving first
 * checks every change against the stored products, then writes the usable ones and announces the
 * customer once before the commit.
 */
#include "master/PriceStore.h"
#include "data/Topics.h"

#include "data/Query.h"
#include "frames/ListScreen.h"

#include <stdexcept>

namespace PriceStore {

namespace {

const QString kLastCaption = QStringLiteral("최종단가");
const QString kBasicCaption = QStringLiteral("기본단가");

std::optional<QString> option(const QSqlDatabase& db, Side side, const QString& custPk, const QString& pdPk)
{
    Query q(db);
    q.add(QStringLiteral("select prc_type from ") + table(side));
    q.add(QStringLiteral(" where cust_pk = :cust_pk and pd_pk = :pd_pk"));
    q.param(QStringLiteral("cust_pk"), custPk).param(QStringLiteral("pd_pk"), pdPk);
    q.open();
    // No row and a stored value are kept apart: callers get nullopt only when the pair has no row.
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("prc_type"));
}

}

ChangeTopic topic(Side side)
{
    return side == Side::Sale ? Topic::ProdPrice : Topic::ProdPrice2;
}

QString table(Side side)
{
    // The table name is the topic's own text, so renaming a topic would also redirect the queries.
    return topic(side).toString();
}

QStringList priceNames(const QSqlDatabase& db)
{
    Query q(db);
    q.add(QStringLiteral("select * from ProdPriceName order by PriceCode"));
    q.open();
    QStringList names;
    for (; !q.eof() && names.size() < SpecialPrices; q.next())
        names << q.text(QStringLiteral("PriceName"));
    // Pads the list to ten: with seven rows read, names 8 to 10 are empty and indexes still match
    // price numbers.
    while (names.size() < SpecialPrices)
        names << QString();
    return names;
}

std::optional<QString> saleOption(const QSqlDatabase& db, const QString& custPk, const QString& pdPk)
{
    return option(db, Side::Sale, custPk, pdPk);
}

std::optional<QString> purchaseOption(const QSqlDatabase& db, const QString& custPk, const QString& pdPk)
{
    return option(db, Side::Purchase, custPk, pdPk);
}

QList<OptionChoice> optionChoices(Side side, const QStringList& names)
{
    QList<OptionChoice> out{{kLastCaption, kLast}, {kBasicCaption, kBasic}};
    // Codes are zero-padded to two digits, so 3 becomes "03" and 10 stays "10", the form
    // specialIndex accepts.
    if (side == Side::Sale)
        for (int k = 1; k <= SpecialPrices; ++k)
            out.append({names.value(k - 1), QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'))});
    return out;
}

int specialIndex(const QString& code)
{
    bool ok = false;
    const int k = code.toInt(&ok);
    // The length test rejects "3" and "003", and the range rejects "00" and "99".
    return ok && code.size() == 2 && k >= 1 && k <= SpecialPrices ? k : 0;
}

QString optionCaption(Side side, const std::optional<QString>& code, const QStringList& names)
{
    if (code && *code == kBasic)
        return kBasicCaption;
    if (side == Side::Sale && code)
        if (const int k = specialIndex(*code))
            return names.value(k - 1);
    // Reached for "99", for no row, and for codes the side does not know, such as "03" on the
    // purchase side.
    return kLastCaption;
}

QString optionCode(Side side, const QString& caption, const QStringList& names)
{
    // The first match wins, so a special price named like one of the two fixed captions resolves
    // to the fixed code.
    for (const OptionChoice& c : optionChoices(side, names))
        if (c.caption == caption)
            return c.code;
    return kLast;
}

void selectProducts(Query& q, Side side, const QString& custPk, const QString& searchColumn, const QString& searchText)
{
    QString fields = QStringLiteral("select a.pd_pk, a.pd_code, a.pd_name, a.pd_size, a.pd_unit, b.prc_type");
    if (side == Side::Sale)
        for (int k = 1; k <= SpecialPrices; ++k)
            fields += QStringLiteral(", a.pd_sprc%1").arg(k);
    q.add(fields);
    // The customer condition belongs to the join. In a where clause it would drop products for
    // which this customer has no option yet.
    q.add(QStringLiteral(" from prod1 a left outer join ") + table(side)
          + QStringLiteral(" b on b.pd_pk = a.pd_pk and b.cust_pk = :cust_pk"));
    q.param(QStringLiteral("cust_pk"), custPk);
    if (!searchColumn.isEmpty()) {
        // The column goes into the statement: only the listed ones.
        static const QStringList allowed{QStringLiteral("pd_code"), QStringLiteral("pd_name"), QStringLiteral("pd_memo")};
        if (!allowed.contains(searchColumn))
            throw std::invalid_argument("unknown product search column");
        ListFilter f;
        f.searchColumn = QStringLiteral("a.") + searchColumn;
        f.searchText = searchText;
        q.add(QStringLiteral(" where ") + f.searchCondition());
        f.bindSearch(q);
    }
    q.add(QStringLiteral(" order by a.pd_code, a.pd_name"));
}

SaveResult save(const QSqlDatabase& db, Side side, const QString& custPk, const QList<OptionChange>& changes)
{
    SaveResult result;
    Transaction tx(db);
    for (int i = 0; i < changes.size(); ++i) {
        const QString& code = changes[i].code;
        if (code == kBasic || code == kLast)
            continue;
        // On the purchase side every code but "00" and "99" yields 0 and is reported invalid.
        const int k = side == Side::Sale ? specialIndex(code) : 0;
        if (k == 0) {
            result.invalid << i;
            continue;
        }
        Query q(db);
        // The number is pasted into the column name, which cannot be bound; specialIndex has
        // limited it to 1 through 10.
        q.add(QStringLiteral("select pd_sprc%1 as sprc from prod1 where pd_pk = :pd_pk").arg(k));
        q.param(QStringLiteral("pd_pk"), changes[i].pdPk);
        q.open();
        if (q.isEmpty() || q.text(QStringLiteral("sprc")).trimmed().isEmpty())
            result.invalid << i;
    }
    // Also true for an empty change list (0 equals 0), which returns with saved false and nothing
    // announced.
    if (result.invalid.size() == changes.size())
        return result;
    for (int i = 0; i < changes.size(); ++i) {
        if (result.invalid.contains(i))
            continue;
        const OptionChange& c = changes[i];
        Query q(db);
        // Updates the row of this customer and product if there is one, otherwise inserts it, so
        // saving the same option twice leaves one row.
        q.add(QStringLiteral("update or insert into ") + table(side)
              + QStringLiteral(" (cust_pk, pd_pk, prc_type) values (:cust_pk, :pd_pk, :prc_type)"));
        q.add(QStringLiteral(" matching (cust_pk, pd_pk)"));
        q.param(QStringLiteral("cust_pk"), custPk)
            .param(QStringLiteral("pd_pk"), c.pdPk)
            .param(QStringLiteral("prc_type"), c.code);
        q.exec();
        ++result.written;
    }
    tx.announce(topic(side), custPk);
    tx.commit();
    result.saved = true;
    return result;
}

}

#pragma once
#include "core/Money.h"
#include "data/Query.h"
#include "books/MoneySql.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <vector>

// Rows written column by column, the way the document stores and the books
// write them. Every value is a bound parameter; table and column names come
// only from the callers' own fixed lists. It lives beside MoneySql because a
// money column is bound through it.
namespace RowWriter {

struct Column {
    QString name;
    QVariant value;
    bool money = false;   // a MoneySql value: bound as text, read by the server as a number
    QString placeholder() const;
};
using Columns = std::vector<Column>;
// A money column; an absent amount is written as 0.
Column moneyColumn(const QString& name, const std::optional<Money>& m);

void insert(Transaction& tx, const QString& table, const Columns& cols);
// Several rows of the same columns (a document's lines): one statement prepared
// for them all. A row with other columns than the first is inserted on its own.
void insertMany(Transaction& tx, const QString& table, const std::vector<Columns>& rows);
// Sets `cols` on the rows whose `key` columns hold the key's values; returns
// how many rows changed. `also`: a further condition of the program's own
// (no values), joined to the key's with "and".
int update(Transaction& tx, const QString& table, const Columns& cols, const Columns& key,
           const QString& also = {});
// Removes the rows whose `key` columns hold the key's values; returns how many.
int remove(Transaction& tx, const QString& table, const Columns& key);

// A document's header columns that are plain fields of its value, by name.
template <class Doc>
struct TextField {
    const char* name;
    QString Doc::*field;
};
template <class Doc>
struct MoneyField {
    const char* name;
    Money Doc::*field;
};

template <class Doc>
struct Fields {
    std::span<const TextField<Doc>> texts;
    std::span<const MoneyField<Doc>> money;

    void appendTo(Columns& c, const Doc& d) const
    {
        for (const TextField<Doc>& t : texts)
            c.push_back({QLatin1String(t.name), d.*t.field});
        for (const MoneyField<Doc>& m : money)
            c.push_back({QLatin1String(m.name), MoneySql::value(d.*m.field), true});
    }
    // The select list that read() takes back.
    QStringList selectList() const
    {
        QStringList out;
        for (const TextField<Doc>& t : texts)
            out << QLatin1String(t.name);
        for (const MoneyField<Doc>& m : money)
            out << MoneySql::column(QLatin1String(m.name), QLatin1String(m.name));
        return out;
    }
    void read(const Query& q, Doc& d) const
    {
        for (const TextField<Doc>& t : texts)
            d.*t.field = q.text(QLatin1String(t.name));
        for (const MoneyField<Doc>& m : money)
            d.*m.field = MoneySql::read(q.value(QLatin1String(m.name)));
    }
};

}

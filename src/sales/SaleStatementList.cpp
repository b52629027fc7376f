/*
 * Fills a caller's query with one of the sales statement list's selections. The SQL comes from the
 * shared StatementList builders; the functions here add the sales table description and pass their
 * arguments on unchanged.
 */
#include "sales/SaleStatementList.h"

#include "documents/StatementList.h"

namespace SaleStatementList {

namespace {

// Built on the first call and kept until the program ends, so the reference stays valid.
const StatementList::Table& sales()
{
    static const StatementList::Table t{QStringLiteral("TransSale1"), {QStringLiteral("cb_total")}};
    return t;
}

}

QList<SearchField> statementSearchFields()
{
    QList<SearchField> out;
    // Converted entry by entry, because callers see this namespace's own SearchField type.
    for (const auto& f : StatementList::searchFields())
        out << SearchField{f.caption, f.column};
    return out;
}

void byPeriod(Query& q, const QString& date1, const QString& date2)
{
    StatementList::byPeriod(q, sales(), date1, date2);
}

void all(Query& q)
{
    StatementList::all(q, sales());
}

void ofCustomer(Query& q, const QString& custPk, const QString& date1, const QString& date2)
{
    StatementList::ofCustomer(q, sales(), custPk, date1, date2);
}

void matching(Query& q, const QString& column, const QString& text, const QString& date1, const QString& date2)
{
    StatementList::matching(q, sales(), column, text, date1, date2);
}

void sums(Query& q, bool all, const QString& date1, const QString& date2)
{
    StatementList::sums(q, sales(), all, date1, date2);
}

void perCustomer(Query& q, const QString& date1, const QString& date2)
{
    StatementList::perCustomer(q, sales(), date1, date2);
}

}

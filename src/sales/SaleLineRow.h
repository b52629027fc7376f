#pragma once
#include "books/RowWriter.h"
#include "sales/SaleStatement.h"

#include <QStringList>

// A sales line as a row of Estim2 or TransSale2: the product, amount and flag
// columns the two tables share, and the document's parties each line repeats.
// Each table keeps its own key, order, date and remark columns.
namespace SaleLineRow {

void appendColumns(RowWriter::Columns& c, const SaleLine& l, const QString& remarkColumn);

template <class Doc>
void appendParties(RowWriter::Columns& c, const Doc& d)
{
    c.push_back({QStringLiteral("hq_pk"), d.hqPk});
    c.push_back({QStringLiteral("hq_ein"), d.hqEin});
    c.push_back({QStringLiteral("cust_pk"), d.custPk});
    c.push_back({QStringLiteral("cust_name"), d.custName});
    c.push_back({QStringLiteral("emo_pk"), d.emoPk});
    c.push_back({QStringLiteral("emp_pk"), d.empPk});
    c.push_back({QStringLiteral("emp_name"), d.empName});
}

// The select list that read() takes back.
QStringList selectList(const QString& remarkColumn);
SaleLine read(const Query& q, const QString& remarkColumn);

// A price as the books keep it: amount text, empty for none.
QString priceText(const std::optional<Money>& m);

}

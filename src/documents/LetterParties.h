#pragma once
#include "books/RowWriter.h"
#include "documents/TradeLineRow.h"

#include <QString>

#include <algorithm>

// The parties a letter (an estimate, a purchase order) keeps as they were at
// saving: the own company, the department and person in charge, and the
// addressee with the attention and contact lines.
struct LetterParties {
    QString hqPk, hqEin, hqCName, hqCeo;
    QString emoPk, emoName, empPk, empName, empPn, empMail;
    QString custPk, custName, custCpName, custCpContact;
};

namespace LetterRows {

// Their header columns, named alike in Estim1 and POrder1.
const RowWriter::Fields<LetterParties>& parties();

// The stored order of line i (0-based) of n lines: "01", "02", ... and as many
// digits as n needs, so that text order is line order.
QString lineOrder(int index, int count);

// A letter's header columns: the parties, the letter's own fields, its four
// remarks (<prefix>_remark1..4), the first line's product and the line count.
template <class Letter>
RowWriter::Columns header(const Letter& d, const RowWriter::Fields<Letter>& own, const QString& prefix)
{
    RowWriter::Columns c;
    parties().appendTo(c, d);
    own.appendTo(c, d);
    for (size_t i = 0; i < d.remarks.size(); ++i)
        c.push_back({prefix + QStringLiteral("_remark%1").arg(i + 1), d.remarks[i]});
    c.push_back({QStringLiteral("pd_name"), d.lines.empty() ? QString() : d.lines.front().name});
    c.push_back({prefix + QStringLiteral("_line"), static_cast<int>(std::max<size_t>(1, d.lines.size()))});
    return c;
}

// Line i's columns after the key, order and dates the caller put in `c`.
template <class Letter>
RowWriter::Columns line(RowWriter::Columns c, const Letter& d, size_t i, const QString& remarkColumn)
{
    TradeLineRow::appendColumns(c, d.lines[i], remarkColumn);
    TradeLineRow::appendParties(c, d);
    return c;
}

}

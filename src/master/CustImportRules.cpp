#include "master/CustImportRules.h"

#include "data/Query.h"

#include <QRegularExpression>
#include <optional>

namespace CustImportRules {
namespace {

// The identity of a customer: the number's digits and the sub-business number.
QString identity(const QString& einDigits, const QString& ein2)
{
    return einDigits + QLatin1Char('|') + ein2.trimmed();
}

QString digitsOf(const QString& ein)
{
    QString d;
    for (QChar c : ein)
        if (c.isDigit())
            d += c;
    return d;
}

}

QString einForm(const QString& cell)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{3})-?([0-9]{2})-?([0-9]{5})$"));
    const QRegularExpressionMatch m = form.match(cell.trimmed());
    if (!m.hasMatch())
        return {};
    // Dashes go in both places or in neither.
    if (cell.count(QLatin1Char('-')) == 1)
        return {};
    return m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3);
}

QSet<int> duplicateRows(const QSqlDatabase& db, const QList<EinRow>& rows)
{
    QSet<int> out;
    QList<std::pair<int, QString>> wanted;
    for (const EinRow& r : rows) {
        const QString form = einForm(r.ein);
        if (!form.isEmpty())
            wanted.append({r.row, identity(digitsOf(form), r.ein2)});
    }
    if (wanted.isEmpty())
        return out;
    // The stored customers, read once: the numbers have no index of their own,
    // and one pass over the table beats a look-up per row.
    QSet<QString> known;
    Query q(db, QStringLiteral("select cust_ein, cust_ein2 from cust"));
    q.open();
    for (; !q.eof(); q.next()) {
        const QString digits = digitsOf(q.text(QStringLiteral("cust_ein")));
        if (digits.size() == 10)
            known.insert(identity(digits, q.text(QStringLiteral("cust_ein2"))));
    }
    for (const auto& [row, id] : wanted) {
        if (known.contains(id))
            out.insert(row);
        else
            known.insert(id);   // a later row with the same customer is the duplicate
    }
    return out;
}

}

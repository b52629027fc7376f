/*
 * Counts tax invoices of one kind and side into an electronic and an other section, each split by
 * customer category, with sheets, supply, tax and distinct customers. load() reads them from the
 * database and summarize() takes a list, but both pass each invoice through count(), which notes
 * doubts, asks classify() for the section and feeds an Adder until finish() closes the totals.
 * Dates are handled as text, so comparisons rely on the yyyy-MM-dd form. Terms, year lists and
 * page counts for the printed form are worked out by separate helpers.
 */
#include "reports/InvoiceTotals.h"

#include "books/MoneySql.h"
#include "data/Query.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <tuple>

namespace InvoiceTotals {

namespace {

const QString kSuccess = QStringLiteral("SUC001");

QString table(Kind kind, Side side)
{
    if (kind == Kind::Taxed)
        return side == Side::Sale ? QStringLiteral("taxSale1") : QStringLiteral("taxPurc1");
    return side == Side::Sale ? QStringLiteral("taxFreeSale1") : QStringLiteral("taxFreePurc1");
}

// Declared ahead because Adder uses it before its definition.
QString businessKey(const Invoice& inv);

// The sections' measures and the list of others issued to business numbers,
// added one counted invoice at a time.
class Adder {
public:
    // Adds one invoice to its measures and remembers its customer in the matching set, so repeated
    // customers count once per section. Businesses are told apart by business number, others by
    // customer key.
    void add(const Invoice& inv, bool electronic, bool business)
    {
        Measures& m = electronic ? (business ? t.eC : t.eP) : (business ? t.oC : t.oP);
        QSet<QString>& seen = electronic ? (business ? eC : eP) : (business ? oC : oP);
        seen.insert(business ? businessKey(inv) : inv.custPk);
        ++m.sheets;
        m.supply += inv.supply;
        m.tax += inv.tax;
        // Only invoices of the other section issued to businesses go on into the customer list.
        if (electronic || !business)
            return;
        // operator[] creates an empty group on the first invoice of a key; `any` then makes that
        // invoice supply the name whatever its date.
        Group& g = groups[businessKey(inv)];
        ++g.line.sheets;
        g.line.supply += inv.supply;
        g.line.tax += inv.tax;
        // The name the latest invoice carries, by date and then key.
        if (!g.any || std::tie(inv.date, inv.key) > std::tie(g.latestDate, g.latestKey)) {
            // Comparing date and key makes the name independent of the order in which invoices
            // arrive, which load() needs because it reads them unordered.
            g.any = true;
            g.latestDate = inv.date;
            g.latestKey = inv.key;
            g.line.custPk = inv.custPk;
            g.line.ein = einText(inv.custEin);
            g.line.name = inv.custName;
        }
    }

    // The customers counted per section, the sections added up, and the list of
    // customers in the order of their keys.
    Totals finish()
    {
        t.eC.customers = eC.size();
        t.eP.customers = eP.size();
        t.oC.customers = oC.size();
        t.oP.customers = oP.size();
        t.eAll = t.eC + t.eP;
        t.oAll = t.oC + t.oP;
        t.all = t.eAll + t.oAll;
        // A QHash has no fixed order, so the keys are sorted to give the same list on every run.
        QList<QString> keys = groups.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString& k : keys)
            t.list << groups[k].line;
        return t;
    }

    Totals t;

private:
    struct Group {
        ListLine line;
        QString latestDate, latestKey;
        bool any = false;
    };
    QSet<QString> eC, eP, oC, oP;
    QHash<QString, Group> groups;
};

QString digits(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}

// An approval number as typed on a purchase invoice, blanks and dashes left out.
bool isApprovalNumber(const QString& issueId)
{
    QString s = issueId;
    s.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    // Requires exactly 24 digits once dashes and blanks are gone; a letter makes digits(s) shorter
    // than s and fails the test.
    return s.size() == 24 && digits(s) == s;
}

bool hasIssueId(const Invoice& inv)
{
    return !inv.issueId.trimmed().isEmpty();
}

bool succeeded(const Invoice& inv)
{
    return inv.result.trimmed().toUpper() == kSuccess;
}

// One business number however it was typed; an invoice without one stands for its customer.
QString businessKey(const Invoice& inv)
{
    // "123-45-67890" and "1234567890" give the same key. The "pk:" prefix keeps a customer key
    // from matching a business number made of the same digits.
    const QString d = digits(inv.custEin);
    return d.isEmpty() ? QStringLiteral("pk:") + inv.custPk : d;
}

// Returns 0 for text too short or not starting with a number, which years() then dismisses as
// implausible.
int yearOf(const QString& date)
{
    bool ok = false;
    const int y = date.left(4).toInt(&ok);
    return ok && date.size() >= 4 ? y : 0;
}

}

QStringList terms()
{
    return {QStringLiteral("1기 예정"), QStringLiteral("1기 확정"), QStringLiteral("2기 예정"), QStringLiteral("2기 확정"),
            QStringLiteral("1기 (예정+확정)"), QStringLiteral("2기 (예정+확정)")};
}

// Gives the first and last day of a term and its cutoff, the 11th of the month after it. Year 2024
// with "2기 확정" gives 2024-10-01, 2024-12-31 and 2025-01-11. A year not of four characters or an
// unknown term gives nullopt.
std::optional<Period> MakeTerm(const QString& year, const QString& term)
{
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    if (!ok || year.trimmed().size() != 4)
        return std::nullopt;
    // first month, last month of the term
    static const int months[6][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 12}, {1, 6}, {7, 12}};
    // The position in terms() selects the row of months, so both lists must keep the same order.
    const int i = static_cast<int>(terms().indexOf(term));
    if (i < 0)
        return std::nullopt;
    const QDate first(y, months[i][0], 1);
    // Stepping to the next month and back one day finds the month's last day, leap years included.
    const QDate last = QDate(y, months[i][1], 1).addMonths(1).addDays(-1);
    const QDate cutoff = QDate(y, months[i][1], 11).addMonths(1);
    const QString f = QStringLiteral("yyyy-MM-dd");
    return Period{first.toString(f), last.toString(f), cutoff.toString(f)};
}

QStringList years(const QString& firstDate, const QString& lastDate, const QDate& today)
{
    const int now = today.year();
    // Dates typed wrong (a year 0202 or 9999) do not stretch the list.
    auto plausible = [now](int y) { return y >= 1990 && y <= now + 1; };
    // Without usable dates the list covers five years, 2020 to 2024 when today is in 2024. A first
    // invoice of 2015 moves the start to 2015, one of 2023 shortens the list to 2023 and 2024; the
    // current year is always kept.
    int from = now - 4, to = now;
    const int first = yearOf(firstDate), last = yearOf(lastDate);
    if (plausible(first))
        from = std::min(first, now);
    if (plausible(last))
        to = std::max(last, now);
    QStringList out;
    for (int y = from; y <= to; ++y)
        out << QString::number(y);
    return out;
}

// Finds the earliest and latest date over the sale and purchase tables together. If neither has a
// date within the bounds, both texts stay empty.
std::pair<QString, QString> invoiceDates(const QSqlDatabase& db, Kind kind)
{
    QString first, last;
    for (Side side : {Side::Sale, Side::Purchase}) {
        Query q(db);
        // Only dates that look like dates: an empty or mistyped one would set the range.
        q.add(QStringLiteral("select min(ts_date) as d1, max(ts_date) as d2 from ") + table(kind, side));
        q.add(QStringLiteral(" where ts_date >= :lo and ts_date < :hi"));
        q.param(QStringLiteral("lo"), QStringLiteral("1990"));
        q.param(QStringLiteral("hi"), QStringLiteral("3000"));
        q.open();
        const QString d1 = q.text(QStringLiteral("d1")), d2 = q.text(QStringLiteral("d2"));
        if (!d1.isEmpty() && (first.isEmpty() || d1 < first))
            first = d1;
        if (!d2.isEmpty() && d2 > last)
            last = d2;
    }
    return {first, last};
}

// Customers of a category other than C or P count nowhere. Purchases go by the form of the
// approval number alone. A sale without an issue id is Other; one with an id needs a successful
// result and a send date, and is Electronic if sent up to and including the cutoff, Other if
// later.
Section classify(const Invoice& inv, Side side, const QString& cutoff)
{
    const QString cat = inv.custCat.trimmed().toUpper();
    if (cat != QLatin1String("C") && cat != QLatin1String("P"))
        return Section::Nowhere;
    if (side == Side::Purchase)
        return isApprovalNumber(inv.issueId) ? Section::Electronic : Section::Other;
    if (!hasIssueId(inv))
        return Section::Other;
    const QString sent = inv.sendDate.trimmed();
    if (!succeeded(inv) || sent.isEmpty())
        return Section::Nowhere;
    return sent <= cutoff ? Section::Electronic : Section::Other;
}

// Only sales can be doubtful. An unsent invoice may still count in the other section, whereas an
// unconfirmed one is left out by classify(). The category is not looked at, so an invoice counted
// nowhere can still be listed here.
Doubt doubt(const Invoice& inv, Side side)
{
    if (side == Side::Purchase)
        return Doubt::None;
    if (!hasIssueId(inv))
        return Doubt::Unsent;
    if (!succeeded(inv) || inv.sendDate.trimmed().isEmpty())
        return Doubt::Unconfirmed;
    return Doubt::None;
}

namespace {

// One invoice counted: its doubt noted, then added where it counts.
void count(Adder& a, const Invoice& inv, Side side, const QString& cutoff)
{
    switch (doubt(inv, side)) {
    case Doubt::Unsent: a.t.unsent << inv; break;
    case Doubt::Unconfirmed: a.t.unconfirmed << inv; break;
    case Doubt::None: break;
    }
    const Section s = classify(inv, side, cutoff);
    if (s != Section::Nowhere)
        a.add(inv, s == Section::Electronic, inv.custCat.trimmed().toUpper() == QLatin1String("C"));
}

}

Totals summarize(const QList<Invoice>& invoices, Side side, const QString& cutoff)
{
    Adder a;
    for (const Invoice& inv : invoices)
        count(a, inv, side, cutoff);
    return a.finish();
}

namespace {

// Every invoice of a period (both ends included, a reversed period taken the
// right way round), read by a forward cursor one at a time; in date and key
// order when `ordered`.
void eachInvoice(const QSqlDatabase& db, Kind kind, Side side, const Period& period, bool ordered,
                 const std::function<void(const Invoice&)>& f)
{
    // Text comparison puts yyyy-MM-dd dates in order, so a reversed period is swapped before it
    // reaches the query.
    QString d1 = period.date1, d2 = period.date2;
    if (d1 > d2)
        std::swap(d1, d2);
    Query q(db);
    q.add(QStringLiteral("select ts_pk, ts_date, cust_pk, cust_ein, cust_name, cust_cat1, ts_issueId, ts_result, ts_sendDate, ")
          + MoneySql::column(QStringLiteral("ts_supply"), QStringLiteral("supply")) + QStringLiteral(", ")
          + MoneySql::column(kind == Kind::Taxed ? QStringLiteral("ts_tax") : QStringLiteral("cast(null as numeric(18,4))"), QStringLiteral("tax")));
    q.add(QStringLiteral(" from ") + table(kind, side) + QStringLiteral(" where ts_date >= :d1 and ts_date <= :d2"));
    if (ordered)
        q.add(QStringLiteral(" order by ts_date, ts_pk"));
    q.param(QStringLiteral("d1"), d1).param(QStringLiteral("d2"), d2);
    QSqlQuery rows(db);
    q.openCursor(rows);
    // These positions must follow the select list above exactly. For the tax-free kind a null
    // numeric fills the tax column, so that the positions stay the same.
    enum { Key, Date, Pk, Ein, Name, Cat, IssueId, Result, SendDate, Supply, Tax };
    // One object is reused for every row, so a callback that wants to keep an invoice must copy
    // it.
    Invoice inv;
    while (rows.next()) {
        inv.key = rows.value(Key).toString();
        inv.date = rows.value(Date).toString();
        inv.custPk = rows.value(Pk).toString();
        inv.custEin = rows.value(Ein).toString();
        inv.custName = rows.value(Name).toString();
        inv.custCat = rows.value(Cat).toString();
        inv.issueId = rows.value(IssueId).toString();
        inv.result = rows.value(Result).toString();
        inv.sendDate = rows.value(SendDate).toString();
        inv.supply = MoneySql::read(rows.value(Supply));
        inv.tax = MoneySql::read(rows.value(Tax));
        f(inv);
    }
    // next() returns false on an error as well as at the end; without this check a broken read
    // would pass for a complete one.
    if (rows.lastError().isValid())
        throwDbError(rows.lastError());
}

}

QList<Invoice> readInvoices(const QSqlDatabase& db, Kind kind, Side side, const Period& period)
{
    QList<Invoice> out;
    eachInvoice(db, kind, side, period, true, [&](const Invoice& inv) { out << inv; });
    return out;
}

Totals load(const QSqlDatabase& db, Kind kind, Side side, const Period& period)
{
    // Counted while a forward cursor reads the invoices, none of them held: the
    // engine's grouping would sort every invoice first, slower than the reading.
    Adder a;
    eachInvoice(db, kind, side, period, false, [&](const Invoice& inv) { count(a, inv, side, period.cutoff); });
    // The cursor ran unordered, so the two doubt lists are sorted here, by date and then key.
    auto byDateAndKey = [](const Invoice& x, const Invoice& y) { return std::tie(x.date, x.key) < std::tie(y.date, y.key); };
    std::sort(a.t.unsent.begin(), a.t.unsent.end(), byDateAndKey);
    std::sort(a.t.unconfirmed.begin(), a.t.unconfirmed.end(), byDateAndKey);
    return a.finish();
}

// Ten digits are written as 3-2-5, "1234567890" becoming "123-45-67890"; any other number of
// digits leaves the text as typed, only trimmed.
QString einText(const QString& ein)
{
    const QString d = digits(ein);
    if (d.size() == 10)
        return d.left(3) + QLatin1Char('-') + d.mid(3, 2) + QLatin1Char('-') + d.mid(5);
    return ein.trimmed();
}

Paging paging(Kind kind, Side side)
{
    const bool sale = side == Side::Sale;
    if (kind == Kind::Taxed)
        return sale ? Paging{QStringLiteral("TaxInvoiceOutF.fr3"), QStringLiteral("TaxInvoiceOutS.fr3"), 18, 35}
                    : Paging{QStringLiteral("TaxInvoiceInF.fr3"), QStringLiteral("TaxInvoiceInS.fr3"), 17, 35};
    return sale ? Paging{QStringLiteral("TaxFInvoiceOutF.fr3"), QStringLiteral("TaxFInvoiceOutS.fr3"), 18, 35}
                : Paging{QStringLiteral("TaxFInvoiceInF.fr3"), QStringLiteral("TaxFInvoiceInS.fr3"), 22, 35};
}

// Rounds the lines beyond the first page up to whole pages. With 18 first rows and 35 next rows,
// 18 lines take 1 page, 19 to 53 take 2 and 54 take 3; no lines still give one page.
int pageCount(int lines, const Paging& p)
{
    if (lines <= p.firstRows)
        return 1;
    return 1 + (lines - p.firstRows + p.nextRows - 1) / p.nextRows;
}

}

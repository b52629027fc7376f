#include "reports/InvoiceTotals.h"

#include "books/MoneySql.h"
#include "data/Query.h"

#include <QHash>
#include <QSet>
#include <algorithm>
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

// The customers counted per section, the sections added up, and the list of
// customers in the order of their keys.
template <class Group>
void finish(Totals& t, const QSet<QString>& eC, const QSet<QString>& eP, const QSet<QString>& oC,
            const QSet<QString>& oP, const QHash<QString, Group>& groups)
{
    t.eC.customers = eC.size();
    t.eP.customers = eP.size();
    t.oC.customers = oC.size();
    t.oP.customers = oP.size();
    t.eAll = t.eC + t.eP;
    t.oAll = t.oC + t.oP;
    t.all = t.eAll + t.oAll;
    QList<QString> keys = groups.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& k : keys)
        t.list << groups[k].line;
}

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
    const QString d = digits(inv.custEin);
    return d.isEmpty() ? QStringLiteral("pk:") + inv.custPk : d;
}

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

std::optional<Period> MakeTerm(const QString& year, const QString& term)
{
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    if (!ok || year.trimmed().size() != 4)
        return std::nullopt;
    // first month, last month of the term
    static const int months[6][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 12}, {1, 6}, {7, 12}};
    const int i = static_cast<int>(terms().indexOf(term));
    if (i < 0)
        return std::nullopt;
    const QDate first(y, months[i][0], 1);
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

Totals summarize(const QList<Invoice>& invoices, Side side, const QString& cutoff)
{
    Totals t;
    QSet<QString> eC, eP, oC, oP;
    struct Group {
        ListLine line;
        QString latestDate, latestKey;
    };
    QHash<QString, Group> groups;
    for (const Invoice& inv : invoices) {
        switch (doubt(inv, side)) {
        case Doubt::Unsent: t.unsent << inv; break;
        case Doubt::Unconfirmed: t.unconfirmed << inv; break;
        case Doubt::None: break;
        }
        const Section s = classify(inv, side, cutoff);
        if (s == Section::Nowhere)
            continue;
        const bool business = inv.custCat.trimmed().toUpper() == QLatin1String("C");
        const bool electronic = s == Section::Electronic;
        Measures& m = electronic ? (business ? t.eC : t.eP) : (business ? t.oC : t.oP);
        QSet<QString>& seen = electronic ? (business ? eC : eP) : (business ? oC : oP);
        seen.insert(business ? businessKey(inv) : inv.custPk);
        ++m.sheets;
        m.supply += inv.supply;
        m.tax += inv.tax;
        if (electronic || !business)
            continue;
        Group& g = groups[businessKey(inv)];
        ++g.line.sheets;
        g.line.supply += inv.supply;
        g.line.tax += inv.tax;
        if (g.latestDate.isEmpty() || std::tie(inv.date, inv.key) > std::tie(g.latestDate, g.latestKey)) {
            g.latestDate = inv.date;
            g.latestKey = inv.key;
            g.line.custPk = inv.custPk;
            g.line.ein = einText(inv.custEin);
            g.line.name = inv.custName;
        }
    }
    finish(t, eC, eP, oC, oP, groups);
    return t;
}

namespace {

QList<Invoice> invoicesWhere(const QSqlDatabase& db, Kind kind, Side side, const Period& period, const QString& condition)
{
    QString d1 = period.date1, d2 = period.date2;
    if (d1 > d2)
        std::swap(d1, d2);
    Query q(db);
    q.add(QStringLiteral("select ts_pk, ts_date, cust_pk, cust_ein, cust_name, cust_cat1, ts_issueId, ts_result, ts_sendDate,"));
    q.add(MoneySql::column(QStringLiteral("ts_supply"), QStringLiteral("supply")));
    if (kind == Kind::Taxed)
        q.add(QStringLiteral(", ") + MoneySql::column(QStringLiteral("ts_tax"), QStringLiteral("tax")));
    q.add(QStringLiteral(" from ") + table(kind, side));
    q.add(QStringLiteral(" where ts_date >= :d1 and ts_date <= :d2") + condition + QStringLiteral(" order by ts_date, ts_pk"));
    q.param(QStringLiteral("d1"), d1);
    q.param(QStringLiteral("d2"), d2);
    q.open();
    QList<Invoice> out;
    out.reserve(q.recordCount());
    for (; !q.eof(); q.next()) {
        Invoice inv;
        inv.key = q.text(QStringLiteral("ts_pk"));
        inv.date = q.text(QStringLiteral("ts_date"));
        inv.custPk = q.text(QStringLiteral("cust_pk"));
        inv.custEin = q.text(QStringLiteral("cust_ein"));
        inv.custName = q.text(QStringLiteral("cust_name"));
        inv.custCat = q.text(QStringLiteral("cust_cat1"));
        inv.issueId = q.text(QStringLiteral("ts_issueId"));
        inv.result = q.text(QStringLiteral("ts_result"));
        inv.sendDate = q.text(QStringLiteral("ts_sendDate"));
        inv.supply = MoneySql::read(q.value(QStringLiteral("supply")));
        if (kind == Kind::Taxed)
            inv.tax = MoneySql::read(q.value(QStringLiteral("tax")));
        out << inv;
    }
    return out;
}

// classify and doubt in the database: 1 electronic, 2 other, 0 nowhere; the
// doubtful sales invoices. Blanks are trimmed as the engine trims them.
const QString kCat = QStringLiteral("coalesce(upper(trim(cust_cat1)), '')");
const QString kNoIssueId = QStringLiteral("trim(coalesce(ts_issueId, '')) = ''");
const QString kUnconfirmed =
    QStringLiteral("(upper(trim(coalesce(ts_result, ''))) <> 'SUC001' or trim(coalesce(ts_sendDate, '')) = '')");

QString sectionSql(Side side)
{
    if (side == Side::Purchase)
        return QStringLiteral("case when %1 not in ('C', 'P') then 0"
                              " when replace(replace(coalesce(ts_issueId, ''), '-', ''), ' ', '') similar to '[0-9]{24}' then 1"
                              " else 2 end")
            .arg(kCat);
    return QStringLiteral("case when %1 not in ('C', 'P') then 0 when %2 then 2 when %3 then 0"
                          " when trim(ts_sendDate) <= :cutoff then 1 else 2 end")
        .arg(kCat, kNoIssueId, kUnconfirmed);
}

}

QList<Invoice> readInvoices(const QSqlDatabase& db, Kind kind, Side side, const Period& period)
{
    return invoicesWhere(db, kind, side, period, QString());
}

Totals load(const QSqlDatabase& db, Kind kind, Side side, const Period& period)
{
    // The sections summed by the database per customer as the invoices carry
    // it; the customers counted and the list merged here from those few rows.
    QString d1 = period.date1, d2 = period.date2;
    if (d1 > d2)
        std::swap(d1, d2);
    Query q(db);
    q.add(QStringLiteral("select sect, cat, cust_ein, cust_pk, cust_name, count(*) as sheets, ")
          + MoneySql::column(QStringLiteral("sum(ts_supply)"), QStringLiteral("supply")) + QStringLiteral(", ")
          + MoneySql::column(kind == Kind::Taxed ? QStringLiteral("sum(ts_tax)") : QStringLiteral("0"), QStringLiteral("tax"))
          + QStringLiteral(", max(rpad(coalesce(ts_date, ''), 10) || ts_pk) as latest from ("));
    q.add(QStringLiteral(" select ") + sectionSql(side) + QStringLiteral(" as sect, ") + kCat
          + QStringLiteral(" as cat, cust_ein, cust_pk, cust_name, ts_date, ts_pk, ts_supply")
          + (kind == Kind::Taxed ? QStringLiteral(", ts_tax") : QString()));
    q.add(QStringLiteral(" from ") + table(kind, side) + QStringLiteral(" where ts_date >= :d1 and ts_date <= :d2) x"));
    q.add(QStringLiteral(" where sect > 0 group by sect, cat, cust_ein, cust_pk, cust_name"));
    q.param(QStringLiteral("d1"), d1).param(QStringLiteral("d2"), d2);
    if (side == Side::Sale)
        q.param(QStringLiteral("cutoff"), period.cutoff);
    q.open();

    Totals t;
    QSet<QString> eC, eP, oC, oP;
    struct Group {
        ListLine line;
        QString latest;
    };
    QHash<QString, Group> groups;
    for (; !q.eof(); q.next()) {
        Invoice inv;
        inv.custPk = q.text(QStringLiteral("cust_pk"));
        inv.custEin = q.text(QStringLiteral("cust_ein"));
        const bool business = q.text(QStringLiteral("cat")) == QLatin1String("C");
        const bool electronic = q.value(QStringLiteral("sect")).toInt() == 1;
        const qint64 sheets = q.value(QStringLiteral("sheets")).toLongLong();
        const Money supply = MoneySql::read(q.value(QStringLiteral("supply")));
        const Money tax = MoneySql::read(q.value(QStringLiteral("tax")));
        Measures& m = electronic ? (business ? t.eC : t.eP) : (business ? t.oC : t.oP);
        QSet<QString>& seen = electronic ? (business ? eC : eP) : (business ? oC : oP);
        seen.insert(business ? businessKey(inv) : inv.custPk);
        m.sheets += sheets;
        m.supply += supply;
        m.tax += tax;
        if (electronic || !business)
            continue;
        Group& g = groups[businessKey(inv)];
        g.line.sheets += sheets;
        g.line.supply += supply;
        g.line.tax += tax;
        const QString latest = q.text(QStringLiteral("latest"));
        if (g.latest.isEmpty() || latest > g.latest) {
            g.latest = latest;
            g.line.custPk = inv.custPk;
            g.line.ein = einText(inv.custEin);
            g.line.name = q.text(QStringLiteral("cust_name"));
        }
    }
    finish(t, eC, eP, oC, oP, groups);
    // Only the invoices a sales summary warns of are read as rows.
    if (side == Side::Sale)
        for (const Invoice& inv : invoicesWhere(db, kind, side, period, QStringLiteral(" and (%1 or %2)").arg(kNoIssueId, kUnconfirmed))) {
            if (doubt(inv, side) == Doubt::Unsent)
                t.unsent << inv;
            else if (doubt(inv, side) == Doubt::Unconfirmed)
                t.unconfirmed << inv;
        }
    return t;
}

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

int pageCount(int lines, const Paging& p)
{
    if (lines <= p.firstRows)
        return 1;
    return 1 + (lines - p.firstRows + p.nextRows - 1) / p.nextRows;
}

}

/*
 * Replays one invoice's chain in memory and names the first rule it breaks. The reader at the end
 * loads the head rows in the order they were made, then the lines of each. The main check walks
 * those rows once and sorts them into parts, a part being a set of lines given at one rate, and
 * takes each amendment off the lines it refers to. It needs the rows in that order, because a row
 * may only build on one already replayed. The pair check needs no order and keeps no state.
 */
#pragma once
// A plain model of an amended invoice's chain, written apart from the
// program's own value: the rows as the database holds them (read by plain
// SQL), and the rules a chain of stored rows keeps, checked over the rows in
// the order they were made. The random-sequence test and the two-PC races
// compare what the program stored with it.
#include "data/Query.h"
#include "taxinvoice/TaxInvoice.h"

#include <QSqlDatabase>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace ChainModel {

struct MLine {
    QString refPk, refOrd, name;
    qint64 qty = 0, supply = 0, tax = 0;   // quantity in ten-thousandths, amounts in won
    bool hasQty = false;
    bool operator==(const MLine& o) const
    {
        // The name is left out, so rows that differ only in an item's name compare equal.
        return refPk == o.refPk && refOrd == o.refOrd && hasQty == o.hasQty && qty == o.qty && supply == o.supply && tax == o.tax;
    }
};
struct MRow {
    QString pk, code, ord, prePk, local, issueId, cnt;
    bool zero = false;
    std::vector<MLine> lines;
    bool operator==(const MRow& o) const
    {
        // local, issueId and cnt are left out of the comparison.
        return pk == o.pk && code == o.code && ord == o.ord && prePk == o.prePk && zero == o.zero && lines == o.lines;
    }
};

inline int sgn(qint64 v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

inline QString ordText(size_t i)
{
    // Index 0 gives "01" and index 9 gives "10". This text is half of a line's key, so it must
    // match what later rows hold in refOrd.
    return QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
}

// The rule the rows break, or empty.
inline QString brokenRule(const std::vector<MRow>& rows)
{
    // What is left of one line. supplied stays at the quantity first given, while qty, supply and
    // tax run down. The signs qs, ss and ts outlive a balance of zero, so a later crossing still
    // shows.
    struct L {
        qint64 supplied = 0, qty = 0, supply = 0, tax = 0;
        int qs = 0, ss = 0, ts = 0;
        bool goods = false;
    };
    struct P {
        std::map<std::pair<QString, QString>, L> lines;
        QString parent;
        bool cancelled = false, zero = false;
        int ss = 0;
        // Looks line by line, not at the sum: lines of +100 and -100 still hold something although
        // supply() is 0.
        bool holds(bool amountOnly = false) const
        {
            for (const auto& [id, l] : lines)
                if (l.supply || l.tax || (!amountOnly && l.qty))
                    return true;
            return false;
        }
        qint64 supply() const
        {
            qint64 s = 0;
            for (const auto& [id, l] : lines)
                s += l.supply;
            return s;
        }
    };
    // A quantity that is missing or zero makes the line no goods, and later quantities against it
    // are then ignored.
    const auto given = [](const MLine& m) {
        L l;
        l.goods = m.hasQty && m.qty != 0;
        l.supplied = l.qty = l.goods ? m.qty : 0;
        l.supply = m.supply;
        l.tax = m.tax;
        l.qs = sgn(l.qty);
        l.ss = sgn(l.supply);
        l.ts = sgn(l.tax);
        return l;
    };
    std::map<QString, P> parts;          // by the row that gave the part
    std::map<QString, QString> partOf;   // row → part
    for (const MRow& r : rows) {
        const bool second = (r.code == "01" || r.code == "05") && r.ord == "2";
        // A correction's second sheet at its part's rate gives that part again.
        if (second && r.code == "01" && partOf.count(r.prePk) && parts[partOf[r.prePk]].zero == r.zero) {
            const QString pk = partOf[r.prePk];
            partOf[r.pk] = pk;
            P& p = parts[pk];
            for (size_t i = 0; i < r.lines.size(); ++i)
                p.lines[{r.pk, ordText(i)}] = given(r.lines[i]);
            if (p.ss && sgn(p.supply()) == -p.ss)
                return "a correction against its part's sign";
            continue;
        }
        if (r.code.isEmpty() || second) {
            P p;
            p.zero = r.zero;
            if (second)
                p.parent = partOf.count(r.prePk) ? partOf[r.prePk] : QString();
            qint64 total = 0;
            for (size_t i = 0; i < r.lines.size(); ++i) {
                p.lines[{r.pk, ordText(i)}] = given(r.lines[i]);
                total += r.lines[i].supply;
            }
            // A second sheet takes its parent's sign when the parent has one, so a part split off
            // a negative invoice must not total above zero.
            p.ss = second && parts.count(p.parent) && parts[p.parent].ss ? parts[p.parent].ss : sgn(total);
            if (second && sgn(total) == -p.ss)
                return "a second sheet against its part's sign";
            parts[r.pk] = p;
            partOf[r.pk] = r.pk;
            continue;
        }
        // prePk may name any earlier row of the part, not just the one that gave it, since partOf
        // holds them all.
        if (!partOf.count(r.prePk))
            return "an amendment outside its chain";
        const QString pk = partOf[r.prePk];
        partOf[r.pk] = pk;
        P& p = parts[pk];
        if (p.cancelled)
            return "an amendment of a cancelled part (" + r.code + ")";
        if (!p.holds())
            return "an amendment of a part with nothing left (" + r.code + ")";
        if (r.zero != p.zero)
            return "an amendment at another rate than its part";
        const bool change = r.code == "02";
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const MLine& m = r.lines[i];
            std::pair<QString, QString> id{m.refPk, m.refOrd};
            if (m.refPk.isEmpty()) {
                if (!change)
                    return "a line that changes no line";
                // A line added to a supply change: amounts of its own, never goods.
                L own;
                own.supply = m.supply;
                own.tax = m.tax;
                own.ss = sgn(own.supply);
                own.ts = sgn(own.tax);
                p.lines[{r.pk, ordText(i)}] = own;
                continue;
            }
            if (!p.lines.count(id))
                return "a line of another part";
            L& l = p.lines[id];
            // A supply change moves amounts only; a quantity written on it leaves the goods as
            // they were.
            const qint64 dq = change || !l.goods ? 0 : m.qty;
            // Must come before the next test: a line that changes nothing may stand against one
            // already used up.
            if (!dq && !m.supply && !m.tax)
                continue;
            if (!(l.qty || l.supply || l.tax))
                return "a line changed after nothing was left of it";
            // Only a supply change raises a line; the rest take back.
            if (!change && ((dq && sgn(dq) == l.qs) || (m.supply && sgn(m.supply) == l.ss) || (m.tax && sgn(m.tax) == l.ts)))
                return "a line taken back with its own sign";
            l.qty += dq;
            l.supply += m.supply;
            l.tax += m.tax;
            // A line given without an amount takes the sign of its first one. From 0, a change of
            // +500 sets ss to 1, and a later -700 leaves -200, which is reported below.
            if (!l.ss)
                l.ss = sgn(l.supply);
            if (!l.ts)
                l.ts = sgn(l.tax);
            // Of 10 units (100000) a return of 12 leaves -20000, against qs of 1.
            if (l.qs && sgn(l.qty) == -l.qs)
                return "goods below zero";
            if (std::llabs(l.qty) > std::llabs(l.supplied))
                return "goods beyond what was supplied";
            if ((l.ss && sgn(l.supply) == -l.ss) || (l.ts && sgn(l.tax) == -l.ts))
                return "a line's amount across zero";
        }
        // Lines of mixed sign can each keep their rule while the total does not: +1000 and -300
        // give 700, and taking 800 off the first leaves 200 - 300 = -100.
        if (p.ss && sgn(p.supply()) == -p.ss)
            return "a part's total across zero";
        // These sheets must take back all that is left, quantity included. A first sheet of 05
        // with local "T" may leave a rest.
        const bool whole = r.code == "04" || r.code == "06" || (r.ord == "1" && (r.code == "01" || (r.code == "05" && r.local != "T")));
        if (whole) {
            if (p.holds())
                return "a cancellation other than what remained";
            // With 400 of 1000 moved to a second sheet's part, a cancellation of the other 600 is
            // reported until those 400 are taken back too.
            if (r.code == "04" || r.code == "06")
                for (const auto& [k, q] : parts)
                    if (q.parent == pk && !q.cancelled && q.holds(true))
                        return "a cancellation leaving a zero-rate share";
            // Searches all rows because the second sheet comes after this one and is not replayed
            // yet. When it gives the same rate again, the part stays open to receive its lines; at
            // another rate it opens a part of its own and this one closes.
            bool corrected = false;
            for (const MRow& b : rows)
                corrected = corrected || (b.prePk == r.prePk && b.cnt == r.cnt && b.code == "01" && b.ord == "2" && b.zero == p.zero);
            if (!corrected)
                p.cancelled = true;
        }
    }
    return {};
}

// The rule a letter of credit's pair (05) breaks, or empty: its second
// sheet gives at zero rate exactly what its first sheet takes back, line by
// line, whatever path wrote either sheet.
inline QString brokenPair(const std::vector<MRow>& rows)
{
    for (const MRow& a : rows) {
        if (a.code != "05" || a.ord != "1")
            continue;
        for (const MRow& b : rows) {
            if (b.code != "05" || b.ord != "2" || b.prePk != a.prePk || b.cnt != a.cnt)
                continue;
            // The size test also keeps b.lines[i] within range in the loop below.
            if (!b.zero || b.lines.size() != a.lines.size())
                return "a letter of credit's second sheet other than its first";
            for (size_t i = 0; i < a.lines.size(); ++i)
                if (b.lines[i].hasQty != a.lines[i].hasQty || b.lines[i].qty != -a.lines[i].qty
                    || b.lines[i].supply != -a.lines[i].supply || b.lines[i].tax != 0)
                    return "a letter of credit's second sheet other than its first";
        }
    }
    return {};
}

// An amount column as text, read exactly.
inline qint64 wonOf(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return Money::parse(text).raw() / Money::Scale;
}

// The chain of `rootPk` as stored, the first invoice first, then its
// amendments in the order they were made.
inline std::vector<MRow> stored(const QSqlDatabase& db, InvoiceKind kind, const QString& rootPk)
{
    const bool taxed = kind == InvoiceKind::Taxed;
    const QString head = taxed ? "taxSale1" : "taxFreeSale1", body = taxed ? "taxSale2" : "taxFreeSale2";
    // The count is cast to a number so that 10 sorts after 9, and nullif keeps a blank from
    // failing that cast. Within one count ts_amendOrd puts the first sheet before the second.
    Query h(db, QStringLiteral("select ts_pk, coalesce(ts_amendCode, '') as code, coalesce(trim(ts_amendOrd), '') as ord,"
                               " coalesce(ts_prePk, '') as pre, %2 as loc, coalesce(ts_issueId, '') as issued,"
                               " coalesce(ts_amendCnt, '') as cnt, coalesce(ts_typeCode, '') as typ from %1"
                               " where ts_pk = :k or ts_oriPk = :k order by case when ts_pk = :k then 0 else 1 end,"
                               " cast(nullif(trim(ts_amendCnt), '') as integer), ts_amendOrd")
                    .arg(head, taxed ? "coalesce(ts_local, '')" : "''"));
    h.param("k", rootPk);
    h.open();
    std::vector<MRow> out;
    for (; !h.eof(); h.next()) {
        MRow r;
        r.pk = h.text("ts_pk");
        r.code = h.text("code");
        r.ord = h.text("ord");
        r.prePk = r.code.isEmpty() ? QString() : h.text("pre");
        r.local = h.text("loc");
        r.issueId = h.text("issued");
        r.cnt = h.text("cnt");
        r.zero = h.text("typ") == "0102" || h.text("typ") == "0202";
        out.push_back(r);
    }
    // ts_ord fixes each line's place in the vector, and brokenRule builds the line's key from that
    // place.
    for (MRow& r : out) {
        Query l(db, QStringLiteral("select coalesce(pd_refPk, '') as rp, coalesce(pd_refOrd, '') as ro, pd_name,"
                                   " pd_qty, cast(pd_supply as varchar(40)) as s, %2 as t from %1 where ts_pk = :k order by ts_ord")
                        .arg(body, taxed ? "cast(pd_tax as varchar(40))" : "cast(null as varchar(40))"));
        l.param("k", r.pk);
        l.open();
        for (; !l.eof(); l.next()) {
            MLine m;
            m.refPk = l.text("rp");
            m.refOrd = l.text("ro");
            m.name = l.text("pd_name");
            m.hasQty = !l.value("pd_qty").isNull();
            // Rounded, since the product of a double can fall just short of the whole number.
            m.qty = m.hasQty ? std::llround(l.value("pd_qty").toDouble() * Money::Scale) : 0;
            m.supply = wonOf(l.text("s"));
            m.tax = wonOf(l.text("t"));
            r.lines.push_back(m);
        }
    }
    return out;
}

}

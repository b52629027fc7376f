#pragma once
#include "books/RowWriter.h"
#include "books/StaleCopy.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "documents/TradeLineRow.h"

#include <QString>

#include <algorithm>
#include <optional>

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

// Where a letter kind is stored: Estim1/Estim2 with prefix "es", POrder1/POrder2
// with "po" (key <prefix>_pk, line order <prefix>_ord, line remark <prefix>_etc).
struct Tables {
    const char* header;
    const char* lines;
    QString prefix;
    ChangeTopic topic;
    QString key() const { return prefix + QStringLiteral("_pk"); }
};

// The letter's header row exists.
bool exists(const QSqlDatabase& db, const Tables& t, const QString& key);

// A digest of the letter's stored rows (header and lines); empty when it is gone.
QByteArray version(const QSqlDatabase& db, const Tables& t, const QString& key);

// Writes a checked letter in the caller's transaction: a new one under a free
// clock key (the primary key refuses one another PC took meanwhile), or the
// stored one rewritten with its lines replaced; announces it. A rewrite holds
// the stored letter first and writes nothing when it is gone or no longer the
// version loaded (d.storedVersion; no check when empty). Once written,
// d.storedVersion is the version stored.
template <class Letter, class HeaderColumns, class LineColumns>
StaleCopy::State write(Transaction& tx, const Tables& t, Letter& d, bool insert, HeaderColumns headerColumns,
                       LineColumns lineColumns)
{
    const QString header = QLatin1String(t.header);
    const QString lines = QLatin1String(t.lines);
    const RowWriter::Columns byKey{{t.key(), d.pk}};
    if (insert) {
        d.pk = Keys::freeTimeKey(tx.db(), t.header, t.key().toLatin1().constData());
        RowWriter::Columns cols = headerColumns(d);
        cols.insert(cols.begin(), RowWriter::Column{t.key(), d.pk});
        RowWriter::insert(tx, header, cols);
    } else {
        const auto state = StaleCopy::hold(tx, header, t.key(), d.pk, d.storedVersion,
                                           [&] { return version(tx.db(), t, d.pk); });
        if (state != StaleCopy::State::Current)
            return state;
        RowWriter::update(tx, header, headerColumns(d), byKey);
        RowWriter::remove(tx, lines, byKey);
    }
    for (size_t i = 0; i < d.lines.size(); ++i)
        RowWriter::insert(tx, lines, lineColumns(d, i));
    d.storedVersion = version(tx.db(), t, d.pk);
    tx.announce(t.topic, d.pk);
    return StaleCopy::State::Current;
}

// Saves a checked letter (write above) in a transaction of its own; another
// PC's save of the same letter at the same moment reads as Changed.
template <class Letter, class HeaderColumns, class LineColumns>
StaleCopy::State save(const QSqlDatabase& db, const Tables& t, Letter& d, bool insert, HeaderColumns headerColumns,
                      LineColumns lineColumns)
{
    return StaleCopy::refuseConflict(
        [&] {
            Transaction tx(db);
            const auto s = write(tx, t, d, insert, headerColumns, lineColumns);
            if (s == StaleCopy::State::Current)
                tx.commit();
            return s;
        },
        StaleCopy::State::Changed);
}

// A store's outcome of a letter's state: Saved, NotFound (gone) or Changed.
template <class Outcome>
Outcome outcomeOf(StaleCopy::State s)
{
    switch (s) {
    case StaleCopy::State::Current: return Outcome::Saved;
    case StaleCopy::State::Gone: return Outcome::NotFound;
    case StaleCopy::State::Changed: break;
    }
    return Outcome::Changed;
}

// Removes a letter with its lines in one transaction, held first: Gone when it
// was gone, Changed (nothing removed) when it is no longer the version loaded
// (no check when empty) or another PC is changing it now.
StaleCopy::State remove(const QSqlDatabase& db, const Tables& t, const QString& key, const QByteArray& loaded = {});

// Reads a stored letter: its key, parties, own fields, four remarks and its
// lines in order, and the version they are. False when it is gone.
template <class Letter>
bool read(const QSqlDatabase& db, const Tables& t, const RowWriter::Fields<Letter>& own, const QString& key, Letter& d)
{
    using Line = typename decltype(d.lines)::value_type;
    // One snapshot for the rows and their version.
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    QStringList fields{t.key()};
    for (size_t i = 1; i <= d.remarks.size(); ++i)
        fields << t.prefix + QStringLiteral("_remark%1").arg(i);
    fields << parties().selectList() << own.selectList();
    Query q(db);
    q.add(QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" from ")
          + QLatin1String(t.header) + QStringLiteral(" where ") + t.key() + QStringLiteral(" = :k"));
    q.param(QStringLiteral("k"), key);
    q.open();
    if (q.isEmpty())
        return false;
    d.pk = q.text(t.key());
    parties().read(q, d);
    own.read(q, d);
    for (size_t i = 0; i < d.remarks.size(); ++i)
        d.remarks[i] = q.text(t.prefix + QStringLiteral("_remark%1").arg(i + 1));

    const QString remark = t.prefix + QStringLiteral("_etc");
    Query l(db);
    l.add(QStringLiteral("select ") + TradeLineRow::selectList(remark).join(QStringLiteral(", ")));
    l.add(QStringLiteral("  from ") + QLatin1String(t.lines) + QStringLiteral(" where ") + t.key()
          + QStringLiteral(" = :k order by ") + t.prefix + QStringLiteral("_ord"));
    l.param(QStringLiteral("k"), key);
    for (l.open(); !l.eof(); l.next())
        d.lines.push_back(TradeLineRow::read<Line>(l, remark));
    d.storedVersion = version(db, t, key);
    return true;
}

QString saveFailedMessage();
QString notFoundMessage();
QString removeFailedMessage();

}

/*
 * Moves estimates between the value and the tables Estim1 and Estim2, through row code shared with
 * the other letters. A save works on a copy: it recomputes, validates, drops empty lines, totals
 * again and writes, and the caller's estimate is replaced only after the write succeeded. Loading
 * uses the same header field list as saving and then restores what is not stored, the VAT box and
 * the typed totals. The remaining functions fetch product tax flags, remark texts and the stamp
 * path.
 */
#include "sales/EstimStore.h"
#include "data/Topics.h"

#include "core/AmountText.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "books/MoneySql.h"
#include "books/RowWriter.h"
#include "documents/LetterPrint.h"
#include "documents/TradeLineRow.h"
#include "shell/UserSettingsStore.h"

#include <QSet>

namespace EstimStore {
namespace {

using RowWriter::Columns;

const RowWriter::TextField<Estimate> kHeaderTexts[] = {
    {"es_date", &Estimate::date}, {"es_memo", &Estimate::memo},
    {"es_con1", &Estimate::con1}, {"es_con2", &Estimate::con2},
};
const RowWriter::MoneyField<Estimate> kHeaderMoney[] = {
    {"es_total", &Estimate::total},
    {"es_supply", &Estimate::supply},
    {"es_tax", &Estimate::tax},
    {"es_discount", &Estimate::discount},
};
// Used for both writing and reading, so a field added to these lists is saved and loaded alike.
const RowWriter::Fields<Estimate> kHeader{kHeaderTexts, kHeaderMoney};

const LetterRows::Tables kTables{"Estim1", "Estim2", QStringLiteral("es"), Topic::Estim};

Columns headerColumns(const Estimate& e)
{
    return LetterRows::header(e, kHeader, QStringLiteral("es"));
}

// The order text depends on the line count as well as the index, so this must run on the final,
// compacted lines.
Columns lineColumns(const Estimate& e, size_t index)
{
    const QString order = LetterRows::lineOrder(static_cast<int>(index), static_cast<int>(e.lines.size()));
    return LetterRows::line({{QStringLiteral("es_pk"), e.pk}, {QStringLiteral("es_ord"), order},
                             {QStringLiteral("es_date"), e.date}},
                            e, index, QStringLiteral("es_etc"));
}

}

// The first failing check wins, so one refusal is reported at a time. The line index refers to
// e.lines as passed in.
std::optional<Refusal> validate(const Estimate& e)
{
    if (const auto line = lineBeyondSupply(e.lines))
        return Refusal{Field::Line, supplyRefusedMessage(), *line};
    if (e.hqCName.trimmed().isEmpty())
        return Refusal{Field::Company, QStringLiteral("회사정보가 입력되지 않았습니다.")};
    if (e.custName.trimmed().isEmpty())
        return Refusal{Field::Customer, QStringLiteral("거래처를 선택하십시오.")};
    if (!isCompleteDate(e.date))
        return Refusal{Field::Date, QStringLiteral("견적일을 입력하십시오.")};
    return std::nullopt;
}

bool exists(const QSqlDatabase& db, const QString& key)
{
    return LetterRows::exists(db, kTables, key);
}

namespace {
SaveResult write(const QSqlDatabase& db, Estimate& e, bool insert)
{
    SaveResult result;
    // All changes go to this copy; a refusal, a stale version or an exception leaves the caller's
    // estimate as it was.
    Estimate work = e;
    result.messages << EstimRules::ProcPriceAll(work).messages;
    // Checked after the recomputation, so that the computed supplies are tested, and before empty
    // lines are dropped, so that the refused index still matches the grid row.
    if (auto refusal = validate(work)) {
        result.outcome = Outcome::Refused;
        result.refusal = std::move(refusal);
        return result;
    }
    // Closes the gaps before the order is assigned: with the second of three lines empty, the
    // other two are stored as "01" and "02".
    std::erase_if(work.lines, [](const SaleLine& l) { return !l.hasProduct(); });
    // The totals of what is stored.
    result.messages << EstimRules::ProcSum(work).messages;

    // A rewrite needs a key; an estimate that was never saved has none and counts as not found.
    if (!insert && work.pk.isEmpty()) {
        result.outcome = Outcome::NotFound;
        return result;
    }
    const auto state = LetterRows::save(db, kTables, work, insert, headerColumns, lineColumns);
    if (state != StaleCopy::State::Current) {
        result.outcome = LetterRows::outcomeOf<Outcome>(state);
        return result;
    }
    e = std::move(work);
    return result;
}
}

// The estimate's clock key may be taken by another PC at the same moment.
SaveResult save(const QSqlDatabase& db, Estimate& e, bool insert)
{
    // A repeated attempt starts from the same input, because write changes e only on success.
    return KeyRetry::run({"ES_PK"}, [&] { return write(db, e, insert); });
}

Outcome remove(const QSqlDatabase& db, const QString& key, const QByteArray& loaded)
{
    return LetterRows::outcomeOf<Outcome>(LetterRows::remove(db, kTables, key, loaded));
}

std::optional<Estimate> load(const QSqlDatabase& db, const QString& key)
{
    Estimate e;
    if (!LetterRows::read(db, kTables, kHeader, key, e))
        return std::nullopt;
    // Neither the VAT box nor a typed total is among the header fields read above; both are
    // derived from the loaded lines.
    e.vatOn = vatOnForLoadedLines(e.lines);
    // A VAT-included line is split again from the total its stored amounts came from.
    for (SaleLine& l : e.lines)
        if (l.vatIncluded)
            l.typedTotal = TradeRules::storedTypedTotal(l);
    return e;
}

QStringList refreshTaxFree(const QSqlDatabase& db, std::vector<SaleLine>& lines)
{
    // Each product key is asked for once, however many lines name it.
    QStringList keys;
    for (const SaleLine& l : lines)
        if (l.hasProduct() && !keys.contains(l.pdPk))
            keys << l.pdPk;
    QHash<QString, QString> duty;
    // The estimate's own products only, a bounded number of keys per statement.
    constexpr int kChunk = 100;
    // 250 keys run as three statements of 100, 100 and 50; the markers restart at :k0 in each, as
    // each has its own Query.
    for (int from = 0; from < keys.size(); from += kChunk) {
        const QStringList part = keys.mid(from, kChunk);
        QStringList marks;
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral(":k%1").arg(i);
        Query q(db);
        q.add(QStringLiteral("select pd_pk, pd_duty from Prod1 where pd_pk in (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        for (int i = 0; i < part.size(); ++i)
            q.param(QStringLiteral("k%1").arg(i), part[i]);
        q.open();
        for (; !q.eof(); q.next())
            duty.insert(q.text(QStringLiteral("pd_pk")), q.text(QStringLiteral("pd_duty")));
    }
    QStringList missing;
    for (SaleLine& l : lines) {
        if (!l.hasProduct())
            continue;
        const auto it = duty.constFind(l.pdPk);
        // The line keeps its old flag, and its name is reported once even if several lines share
        // it.
        if (it == duty.constEnd()) {
            if (!missing.contains(l.name))
                missing << l.name;
            continue;
        }
        l.duty = *it;
    }
    return missing;
}

std::array<QString, 4> remarks(const QSqlDatabase& db, const QString& userKey, bool shared)
{
    // The four texts stay empty when no settings are found.
    std::array<QString, 4> out;
    if (const auto t = UserSettingsStore::loadTexts(db, userKey, shared))
        for (int i = 0; i < 4; ++i)
            out[static_cast<size_t>(i)] = t->es[i];
    return out;
}

QString stampPath(const QSqlDatabase& db, const QString& userKey)
{
    return LetterPrint::stampPath(db, userKey);
}

}

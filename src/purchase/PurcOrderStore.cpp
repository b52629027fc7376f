/*
 * Stores, removes and loads purchase orders through LetterRows, which gets the table names, the
 * field tables and the two column builders defined here. A save works on a copy: it reprices,
 * validates, drops the lines without a product, sums and checks the totals, and only then writes.
 * The caller's order is replaced only after the write went through. Loading goes the other way and
 * takes the amounts as stored, deriving just the VAT box and the typed totals from them.
 */
#include "purchase/PurcOrderStore.h"
#include "data/Topics.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

#include "books/RowWriter.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "documents/LetterParties.h"
#include "documents/TradeLineRow.h"
#include "shell/UserSettingsStore.h"

namespace PurcOrderStore {
namespace {

using RowWriter::Columns;

const LetterRows::Tables kTables{"POrder1", "POrder2", QStringLiteral("po"), Topic::POrder};

const RowWriter::TextField<PurchaseOrder> kTexts[] = {
    {"po_date", &PurchaseOrder::date}, {"po_date2", &PurchaseOrder::date2},
    {"po_memo", &PurchaseOrder::memo}, {"po_con1", &PurchaseOrder::con1},
};
const RowWriter::MoneyField<PurchaseOrder> kMoney[] = {
    {"po_total", &PurchaseOrder::total},
    {"po_supply", &PurchaseOrder::supply},
    {"po_tax", &PurchaseOrder::tax},
};
// One table serves both directions: headerColumns writes from it and load reads by it, so a column
// added here is both stored and read back.
const RowWriter::Fields<PurchaseOrder> kFields{kTexts, kMoney};

Columns headerColumns(const PurchaseOrder& o)
{
    return LetterRows::header(o, kFields, QStringLiteral("po"));
}

Columns line(const PurchaseOrder& o, size_t i)
{
    // The order text depends on the index and on the number of lines, so the empty lines have to
    // be gone before this runs; write drops them first.
    const QString order = OrderRules::lineOrder(static_cast<int>(i), static_cast<int>(o.lines.size()));
    Columns c{{QStringLiteral("po_pk"), o.pk}, {QStringLiteral("po_ord"), order}};
    // Both header dates are repeated on every line row.
    for (const auto& [column, date] : {std::pair{"po_date", &o.date}, {"po_date2", &o.date2}})
        c.push_back({QLatin1String(column), *date});
    return LetterRows::line(std::move(c), o, i, QStringLiteral("po_etc"));
}

// The empty mask, or nothing at all.
bool isBlankDate(const QString& d)
{
    // Matches "" and a mask holding only blanks and dashes, but not a half-typed date: in "2024-
    // -  " the digits break the match.
    static const QRegularExpression blank(QStringLiteral("^[ -]*$"));
    return blank.match(d).hasMatch();
}

SaveResult write(const QSqlDatabase& db, PurchaseOrder& o, bool insert)
{
    SaveResult result;
    // Everything below changes this copy, so a refusal or an exception leaves the caller's order
    // as it was.
    PurchaseOrder work = o;
    // Repricing comes before the checks, so they judge the amounts that would be stored; its
    // messages go back even with a refusal.
    result.messages << OrderRules::repriceChanged(work).messages;
    // Checked while the empty lines are still there, so that the line index in a refusal still
    // points at the right grid row.
    if (auto refusal = validate(work)) {
        result.outcome = Outcome::Refused;
        result.refusal = std::move(refusal);
        return result;
    }
    std::erase_if(work.lines, [](const PurcLine& l) { return !l.hasProduct(); });
    // Summed again over the lines that remain, since these are the totals the header will hold.
    OrderRules::ProcSum(work);
    // The statements' rule: a total its box cannot show whole is not stored.
    for (Money m : {work.supply, work.tax, work.total})
        if (!fitsTotalBox(m)) {
            result.outcome = Outcome::Refused;
            result.refusal = Refusal{Field::Totals, totalsTooLongMessage()};
            return result;
        }
    // A rewrite without a key has no stored order to go to, so it ends here without touching the
    // database.
    if (!insert && work.pk.isEmpty()) {
        result.outcome = Outcome::NotFound;
        return result;
    }
    const auto state = LetterRows::save(db, kTables, work, insert, headerColumns, line);
    if (state != StaleCopy::State::Current) {
        result.outcome = LetterRows::outcomeOf<Outcome>(state);
        return result;
    }
    // Reached only when the rows were written; the caller now also loses the lines dropped above.
    o = std::move(work);
    return result;
}

}

std::optional<Refusal> validate(const PurchaseOrder& o)
{
    if (const auto l = lineBeyondSupply(o.lines))
        return Refusal{Field::Line, supplyRefusedMessage(), *l};
    if (const auto l = lineWithoutQuantity(o.lines))
        return Refusal{Field::Quantity, quantityMissingMessage(*l), *l};
    if (o.hqCName.trimmed().isEmpty())
        return Refusal{Field::Company, QStringLiteral("회사정보가 입력되지 않았습니다.")};
    if (o.custName.trimmed().isEmpty())
        return Refusal{Field::Supplier, QStringLiteral("거래처를 선택하십시오.")};
    if (!isCompleteDate(o.date))
        return Refusal{Field::Date, QStringLiteral("발주일을 입력하십시오.")};
    // The due date may stay blank, but anything typed must be a real day: "2024-02-30" has the
    // right form and is still refused.
    if (!isBlankDate(o.date2) && !QDate::fromString(o.date2, QStringLiteral("yyyy-MM-dd")).isValid())
        return Refusal{Field::DueDate, QStringLiteral("납기일을 정확히 입력하십시오.")};
    return std::nullopt;
}

SaveResult save(const QSqlDatabase& db, PurchaseOrder& o, bool insert)
{
    // The whole write may run more than once. That works because write changes `o` only at its
    // end, so each attempt starts from the same order.
    return KeyRetry::run({"PO_PK"}, [&] { return write(db, o, insert); });
}

Outcome remove(const QSqlDatabase& db, const QString& key, const QByteArray& loaded)
{
    return LetterRows::outcomeOf<Outcome>(LetterRows::remove(db, kTables, key, loaded));
}

std::optional<PurchaseOrder> load(const QSqlDatabase& db, const QString& key, int vatRate)
{
    PurchaseOrder o;
    if (!LetterRows::read(db, kTables, kFields, key, o))
        return std::nullopt;
    o.vatRate = vatRate;
    // The box is inferred before the typed totals are filled in; it needs only the stored amounts,
    // the duty and the VAT mark of each line.
    o.vatOn = vatOnForStoredLines(o.lines, vatRate);
    // A VAT-included line is split again from the total its stored amounts came from.
    for (PurcLine& l : o.lines)
        if (l.vatIncluded)
            l.typedTotal = TradeRules::storedTypedTotal(l);
    return o;
}

std::array<QString, 4> remarks(const QSqlDatabase& db, const QString& userKey, bool shared)
{
    std::array<QString, 4> out;
    // When no texts are found the four remarks stay empty strings.
    if (const auto t = UserSettingsStore::loadTexts(db, userKey, shared))
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = t->po[i];
    return out;
}

}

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

using RowWriter::Column;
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
const RowWriter::Fields<Estimate> kHeader{kHeaderTexts, kHeaderMoney};

Columns byKey(const QString& key)
{
    return {{QStringLiteral("es_pk"), key}};
}

Columns headerColumns(const Estimate& e)
{
    return LetterRows::header(e, kHeader, QStringLiteral("es"));
}

Columns lineColumns(const Estimate& e, int index)
{
    const QString order = LetterRows::lineOrder(index, static_cast<int>(e.lines.size()));
    return LetterRows::line({{QStringLiteral("es_pk"), e.pk}, {QStringLiteral("es_ord"), order},
                             {QStringLiteral("es_date"), e.date}},
                            e, static_cast<size_t>(index), QStringLiteral("es_etc"));
}



}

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

QString saveFailedMessage()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

QString notFoundMessage()
{
    return QStringLiteral("수정할 자료를 발견하지 못했습니다.");
}

QString removeFailedMessage()
{
    return QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오.");
}

bool exists(const QSqlDatabase& db, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select es_pk from Estim1 where es_pk = :es_pk"));
    q.param(QStringLiteral("es_pk"), key);
    q.open();
    return !q.isEmpty();
}

namespace {
SaveResult write(const QSqlDatabase& db, Estimate& e, bool insert)
{
    SaveResult result;
    Estimate work = e;
    result.messages << EstimRules::ProcPriceAll(work).messages;
    if (auto refusal = validate(work)) {
        result.outcome = Outcome::Refused;
        result.refusal = std::move(refusal);
        return result;
    }
    std::erase_if(work.lines, [](const SaleLine& l) { return !l.hasProduct(); });
    // The totals of what is stored.
    result.messages << EstimRules::ProcSum(work).messages;

    if (!insert && (work.pk.isEmpty() || !exists(db, work.pk))) {
        result.outcome = Outcome::NotFound;
        return result;
    }
    Transaction tx(db);
    if (insert) {
        // A key no estimate holds; the primary key refuses one taken meanwhile.
        work.pk = Keys::freeTimeKey(db, "Estim1", "es_pk");
        auto cols = headerColumns(work);
        cols.insert(cols.begin(), Column{QStringLiteral("es_pk"), work.pk});
        RowWriter::insert(tx, QStringLiteral("Estim1"), cols);
    } else {
        // Zero rows: the header is gone.
        if (RowWriter::update(tx, QStringLiteral("Estim1"), headerColumns(work), byKey(work.pk)) == 0) {
            result.outcome = Outcome::NotFound;
            return result;
        }
        RowWriter::remove(tx, QStringLiteral("Estim2"), byKey(work.pk));
    }
    for (size_t i = 0; i < work.lines.size(); ++i)
        RowWriter::insert(tx, QStringLiteral("Estim2"), lineColumns(work, static_cast<int>(i)));
    tx.announce(Topic::Estim, work.pk);
    tx.commit();
    e = std::move(work);
    return result;
}
}

// The estimate's clock key may be taken by another PC at the same moment.
SaveResult save(const QSqlDatabase& db, Estimate& e, bool insert)
{
    return KeyRetry::run({"ES_PK"}, [&] { return write(db, e, insert); });
}

bool remove(const QSqlDatabase& db, const QString& key)
{
    Transaction tx(db);
    if (RowWriter::remove(tx, QStringLiteral("Estim1"), byKey(key)) == 0)
        return false;
    RowWriter::remove(tx, QStringLiteral("Estim2"), byKey(key));
    tx.announce(Topic::Estim, key);
    tx.commit();
    return true;
}

std::optional<Estimate> load(const QSqlDatabase& db, const QString& key)
{
    QStringList fields{QStringLiteral("es_pk"), QStringLiteral("es_remark1"), QStringLiteral("es_remark2"),
                       QStringLiteral("es_remark3"), QStringLiteral("es_remark4")};
    fields << LetterRows::parties().selectList() << kHeader.selectList();
    Query q(db);
    q.add(QStringLiteral("select ") + fields.join(QStringLiteral(", ")));
    q.add(QStringLiteral("  from Estim1 where es_pk = :es_pk"));
    q.param(QStringLiteral("es_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Estimate e;
    e.pk = q.text(QStringLiteral("es_pk"));
    LetterRows::parties().read(q, e);
    kHeader.read(q, e);
    for (int i = 0; i < 4; ++i)
        e.remarks[static_cast<size_t>(i)] = q.text(QStringLiteral("es_remark%1").arg(i + 1));

    Query lines(db);
    lines.add(QStringLiteral("select ") + TradeLineRow::selectList(QStringLiteral("es_etc")).join(QStringLiteral(", ")));
    lines.add(QStringLiteral("  from Estim2 where es_pk = :es_pk order by es_ord"));
    lines.param(QStringLiteral("es_pk"), key);
    lines.open();
    for (; !lines.eof(); lines.next())
        e.lines.push_back(TradeLineRow::read<SaleLine>(lines, QStringLiteral("es_etc")));
    e.vatOn = vatOnForLoadedLines(e.lines);
    return e;
}

QStringList refreshTaxFree(const QSqlDatabase& db, std::vector<SaleLine>& lines)
{
    QStringList keys;
    for (const SaleLine& l : lines)
        if (l.hasProduct() && !keys.contains(l.pdPk))
            keys << l.pdPk;
    QHash<QString, QString> duty;
    // The estimate's own products only, a bounded number of keys per statement.
    constexpr int kChunk = 100;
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

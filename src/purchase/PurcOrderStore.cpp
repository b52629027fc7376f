#include "purchase/PurcOrderStore.h"
#include "data/Topics.h"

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

using RowWriter::Column;
using RowWriter::Columns;

const QString kHeader1 = QStringLiteral("POrder1");
const QString kLines = QStringLiteral("POrder2");
const QString kRemark = QStringLiteral("po_etc");

const RowWriter::TextField<PurchaseOrder> kTexts[] = {
    {"po_date", &PurchaseOrder::date}, {"po_date2", &PurchaseOrder::date2},
    {"po_memo", &PurchaseOrder::memo}, {"po_con1", &PurchaseOrder::con1},
};
const RowWriter::MoneyField<PurchaseOrder> kMoney[] = {
    {"po_total", &PurchaseOrder::total},
    {"po_supply", &PurchaseOrder::supply},
    {"po_tax", &PurchaseOrder::tax},
};
const RowWriter::Fields<PurchaseOrder> kFields{kTexts, kMoney};

Columns byKey(const QString& key)
{
    return {{QStringLiteral("po_pk"), key}};
}

Columns line(const PurchaseOrder& o, size_t i)
{
    const QString order = OrderRules::lineOrder(static_cast<int>(i), static_cast<int>(o.lines.size()));
    Columns c{{QStringLiteral("po_pk"), o.pk}, {QStringLiteral("po_ord"), order}};
    for (const auto& [column, date] : {std::pair{"po_date", &o.date}, {"po_date2", &o.date2}})
        c.push_back({QLatin1String(column), *date});
    return LetterRows::line(std::move(c), o, i, kRemark);
}

bool exists(const QSqlDatabase& db, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select po_pk from POrder1 where po_pk = :po_pk"));
    q.param(QStringLiteral("po_pk"), key);
    q.open();
    return !q.isEmpty();
}

SaveResult write(const QSqlDatabase& db, PurchaseOrder& o, bool insert)
{
    SaveResult result;
    PurchaseOrder work = o;
    result.messages << OrderRules::ProcSum(work).messages;
    if (auto refusal = validate(work)) {
        result.outcome = Outcome::Refused;
        result.refusal = std::move(refusal);
        return result;
    }
    std::erase_if(work.lines, [](const PurcLine& l) { return !l.hasProduct(); });
    OrderRules::ProcSum(work);
    if (!insert && (work.pk.isEmpty() || !exists(db, work.pk))) {
        result.outcome = Outcome::NotFound;
        return result;
    }
    Transaction tx(db);
    if (insert) {
        // The key is looked up inside the save; the primary key refuses one
        // another PC took meanwhile and the save runs again.
        work.pk = Keys::freeTimeKey(db, "POrder1", "po_pk");
        Columns cols = LetterRows::header(work, kFields, QStringLiteral("po"));
        cols.insert(cols.begin(), Column{QStringLiteral("po_pk"), work.pk});
        RowWriter::insert(tx, kHeader1, cols);
    } else {
        if (RowWriter::update(tx, kHeader1, LetterRows::header(work, kFields, QStringLiteral("po")), byKey(work.pk)) == 0) {
            result.outcome = Outcome::NotFound;
            return result;
        }
        RowWriter::remove(tx, kLines, byKey(work.pk));
    }
    for (size_t i = 0; i < work.lines.size(); ++i)
        RowWriter::insert(tx, kLines, line(work, i));
    tx.announce(Topic::POrder, work.pk);
    tx.commit();
    o = std::move(work);
    return result;
}

}

std::optional<Refusal> validate(const PurchaseOrder& o)
{
    if (const auto l = lineBeyondSupply(o.lines))
        return Refusal{Field::Line, supplyRefusedMessage(), *l};
    if (o.hqCName.trimmed().isEmpty())
        return Refusal{Field::Company, QStringLiteral("회사정보가 입력되지 않았습니다.")};
    if (o.custName.trimmed().isEmpty())
        return Refusal{Field::Supplier, QStringLiteral("거래처를 선택하십시오.")};
    if (!isCompleteDate(o.date))
        return Refusal{Field::Date, QStringLiteral("발주일을 입력하십시오.")};
    return std::nullopt;
}

SaveResult save(const QSqlDatabase& db, PurchaseOrder& o, bool insert)
{
    return KeyRetry::run({"PO_PK"}, [&] { return write(db, o, insert); });
}

bool remove(const QSqlDatabase& db, const QString& key)
{
    Transaction tx(db);
    if (RowWriter::remove(tx, kHeader1, byKey(key)) == 0)
        return false;
    RowWriter::remove(tx, kLines, byKey(key));
    tx.announce(Topic::POrder, key);
    tx.commit();
    return true;
}

std::optional<PurchaseOrder> load(const QSqlDatabase& db, const QString& key, int vatRate)
{
    QStringList fields{QStringLiteral("po_pk")};
    for (int i = 1; i <= 4; ++i)
        fields << QStringLiteral("po_remark%1").arg(i);
    fields << LetterRows::parties().selectList() << kFields.selectList();
    Query q(db);
    q.add(QStringLiteral("select ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" from POrder1"));
    q.add(QStringLiteral(" where po_pk = :po_pk"));
    q.param(QStringLiteral("po_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    PurchaseOrder o;
    o.pk = q.text(QStringLiteral("po_pk"));
    LetterRows::parties().read(q, o);
    kFields.read(q, o);
    for (size_t i = 0; i < o.remarks.size(); ++i)
        o.remarks[i] = q.text(QStringLiteral("po_remark%1").arg(i + 1));

    Query l(db);
    l.add(QStringLiteral("select ") + TradeLineRow::selectList(kRemark).join(QStringLiteral(", ")));
    l.add(QStringLiteral("  from POrder2 where po_pk = :po_pk order by po_ord"));
    l.param(QStringLiteral("po_pk"), key);
    for (l.open(); !l.eof(); l.next())
        o.lines.push_back(TradeLineRow::read<PurcLine>(l, kRemark));
    o.vatRate = vatRate;
    o.vatOn = vatOnForStoredLines(o.lines, vatRate);
    return o;
}

std::array<QString, 4> remarks(const QSqlDatabase& db, const QString& userKey, bool shared)
{
    std::array<QString, 4> out;
    if (const auto t = UserSettingsStore::loadTexts(db, userKey, shared))
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = t->po[i];
    return out;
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

}

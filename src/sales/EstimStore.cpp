#include "sales/EstimStore.h"

#include "common/AmountText.h"
#include "data/ChangeBus.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "money/MoneySql.h"
#include "shell/UserSettingsStore.h"
#include "ui/SafeConnect.h"

#include <QSet>

namespace EstimStore {
namespace {

struct TextColumn {
    const char* name;
    QString Estimate::*field;
};
struct MoneyColumn {
    const char* name;
    Money Estimate::*field;
};

const TextColumn kHeaderTexts[] = {
    {"es_date", &Estimate::date},          {"hq_pk", &Estimate::hqPk},
    {"hq_ein", &Estimate::hqEin},          {"hq_cname", &Estimate::hqCName},
    {"hq_ceo", &Estimate::hqCeo},          {"emo_pk", &Estimate::emoPk},
    {"emo_name", &Estimate::emoName},      {"emp_pk", &Estimate::empPk},
    {"emp_name", &Estimate::empName},      {"emp_pn", &Estimate::empPn},
    {"emp_mail", &Estimate::empMail},      {"cust_pk", &Estimate::custPk},
    {"cust_name", &Estimate::custName},    {"cust_cp_name", &Estimate::custCpName},
    {"cust_cp_contact", &Estimate::custCpContact}, {"es_memo", &Estimate::memo},
    {"es_con1", &Estimate::con1},          {"es_con2", &Estimate::con2},
};
const MoneyColumn kHeaderMoney[] = {
    {"es_total", &Estimate::total},
    {"es_supply", &Estimate::supply},
    {"es_tax", &Estimate::tax},
    {"es_discount", &Estimate::discount},
};

struct Column {
    QString name;
    QVariant value;
    bool money = false;
    QString placeholder() const { return money ? MoneySql::param(name) : QLatin1Char(':') + name; }
};

std::vector<Column> headerColumns(const Estimate& e)
{
    std::vector<Column> c;
    for (const TextColumn& t : kHeaderTexts)
        c.push_back({QLatin1String(t.name), e.*t.field});
    for (const MoneyColumn& m : kHeaderMoney)
        c.push_back({QLatin1String(m.name), MoneySql::value(e.*m.field), true});
    for (int i = 0; i < 4; ++i)
        c.push_back({QStringLiteral("es_remark%1").arg(i + 1), e.remarks[static_cast<size_t>(i)]});
    c.push_back({QStringLiteral("pd_name"), e.lines.empty() ? QString() : e.lines.front().name});
    c.push_back({QStringLiteral("es_line"), static_cast<int>(std::max<size_t>(1, e.lines.size()))});
    return c;
}

QVariant quantityValue(const std::optional<Money>& m)
{
    return m ? QVariant(m->toString().toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

std::vector<Column> lineColumns(const Estimate& e, const SaleLine& l, int index)
{
    const auto money = [](const char* n, const std::optional<Money>& m) {
        return Column{QLatin1String(n), MoneySql::value(m.value_or(Money())), true};
    };
    return {
        {QStringLiteral("es_pk"), e.pk},
        {QStringLiteral("es_ord"), EstimRules::lineOrder(index, static_cast<int>(e.lines.size()))},
        {QStringLiteral("es_date"), e.date},
        {QStringLiteral("pd_pk"), l.pdPk},
        {QStringLiteral("pd_code"), l.code},
        {QStringLiteral("pd_name"), l.name},
        {QStringLiteral("pd_size"), l.size},
        {QStringLiteral("pd_qty"), quantityValue(l.qty)},
        {QStringLiteral("pd_unit"), l.unit},
        {QStringLiteral("pd_price"), l.price ? FormatAmountText(*l.price) : QString()},
        money("pd_supply", l.supply),
        money("pd_tax", l.tax),
        money("pd_sum", l.total),
        {QStringLiteral("pd_duty"), l.duty},
        {QStringLiteral("pd_vat"), l.vatIncluded ? QStringLiteral("T") : QString()},
        {QStringLiteral("es_etc"), l.remark},
        {QStringLiteral("pdo_org_pk"), l.orgPk},
        {QStringLiteral("hq_pk"), e.hqPk},
        {QStringLiteral("hq_ein"), e.hqEin},
        {QStringLiteral("cust_pk"), e.custPk},
        {QStringLiteral("cust_name"), e.custName},
        {QStringLiteral("emo_pk"), e.emoPk},
        {QStringLiteral("emp_pk"), e.empPk},
        {QStringLiteral("emp_name"), e.empName},
    };
}

void insertRow(Transaction& tx, const char* table, const std::vector<Column>& cols)
{
    QStringList names, values;
    for (const Column& c : cols) {
        names << c.name;
        values << c.placeholder();
    }
    Query q(tx.db());
    q.add(QStringLiteral("insert into %1 (").arg(QLatin1String(table)) + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
    q.add(QStringLiteral(" values (") + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (const Column& c : cols)
        q.param(c.name, c.value);
    q.exec();
}

// False when the header is gone.
bool updateHeader(Transaction& tx, const Estimate& e)
{
    const auto cols = headerColumns(e);
    QStringList sets;
    for (const Column& c : cols)
        sets << c.name + QStringLiteral(" = ") + c.placeholder();
    Query q(tx.db());
    q.add(QStringLiteral("update Estim1 set ") + sets.join(QStringLiteral(", ")));
    q.add(QStringLiteral(" where es_pk = :es_pk"));
    for (const Column& c : cols)
        q.param(c.name, c.value);
    q.param(QStringLiteral("es_pk"), e.pk);
    return q.exec() > 0;
}

void deleteLines(Transaction& tx, const QString& key)
{
    Query q(tx.db());
    q.add(QStringLiteral("delete from Estim2 where es_pk = :es_pk"));
    q.param(QStringLiteral("es_pk"), key);
    q.exec();
}

// Told once the change is committed. A screen that fails to follow it reports
// its own error: the estimate is stored all the same, and the save says so.
void announceStored(const QString& key)
{
    runGuarded([&] { ChangeBus::publish(QStringLiteral("Estim1"), key); });
}

SaleLine lineFrom(const Query& q)
{
    SaleLine l;
    l.pdPk = q.text(QStringLiteral("pd_pk"));
    l.orgPk = q.text(QStringLiteral("pdo_org_pk"));
    l.code = q.text(QStringLiteral("pd_code"));
    l.name = q.text(QStringLiteral("pd_name"));
    l.size = q.text(QStringLiteral("pd_size"));
    l.unit = q.text(QStringLiteral("pd_unit"));
    const QVariant qty = q.value(QStringLiteral("pd_qty"));
    if (!qty.isNull())
        l.qty = Money::parse(QString::number(qty.toDouble(), 'f', 4));
    const QString price = q.text(QStringLiteral("pd_price"));
    if (!price.trimmed().isEmpty())
        l.price = Money::fromAmountText(price);
    l.supply = MoneySql::read(q.value(QStringLiteral("pd_supply")));
    l.tax = MoneySql::read(q.value(QStringLiteral("pd_tax")));
    l.total = MoneySql::read(q.value(QStringLiteral("pd_sum")));
    l.duty = q.text(QStringLiteral("pd_duty"));
    l.vatIncluded = q.text(QStringLiteral("pd_vat")).trimmed() == QLatin1String("T");
    l.remark = q.text(QStringLiteral("es_etc"));
    return l;
}

}

std::optional<Refusal> validate(const Estimate& e)
{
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

SaveResult save(const QSqlDatabase& db, Estimate& e, bool insert)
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
        insertRow(tx, "Estim1", cols);
    } else {
        if (!updateHeader(tx, work)) {
            result.outcome = Outcome::NotFound;
            return result;
        }
        deleteLines(tx, work.pk);
    }
    for (size_t i = 0; i < work.lines.size(); ++i)
        insertRow(tx, "Estim2", lineColumns(work, work.lines[i], static_cast<int>(i)));
    tx.commit();
    e = std::move(work);
    announceStored(e.pk);
    return result;
}

bool remove(const QSqlDatabase& db, const QString& key)
{
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("delete from Estim1 where es_pk = :es_pk"));
    q.param(QStringLiteral("es_pk"), key);
    if (q.exec() == 0)
        return false;
    deleteLines(tx, key);
    tx.commit();
    announceStored(key);
    return true;
}

std::optional<Estimate> load(const QSqlDatabase& db, const QString& key)
{
    QStringList fields{QStringLiteral("es_pk"), QStringLiteral("es_remark1"), QStringLiteral("es_remark2"),
                       QStringLiteral("es_remark3"), QStringLiteral("es_remark4")};
    for (const TextColumn& t : kHeaderTexts)
        fields << QLatin1String(t.name);
    for (const MoneyColumn& m : kHeaderMoney)
        fields << MoneySql::column(QLatin1String(m.name), QLatin1String(m.name));
    Query q(db);
    q.add(QStringLiteral("select ") + fields.join(QStringLiteral(", ")));
    q.add(QStringLiteral("  from Estim1 where es_pk = :es_pk"));
    q.param(QStringLiteral("es_pk"), key);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Estimate e;
    e.pk = q.text(QStringLiteral("es_pk"));
    for (const TextColumn& t : kHeaderTexts)
        e.*t.field = q.text(QLatin1String(t.name));
    for (const MoneyColumn& m : kHeaderMoney)
        e.*m.field = MoneySql::read(q.value(QLatin1String(m.name)));
    for (int i = 0; i < 4; ++i)
        e.remarks[static_cast<size_t>(i)] = q.text(QStringLiteral("es_remark%1").arg(i + 1));

    Query lines(db);
    lines.add(QStringLiteral("select pd_pk, pdo_org_pk, pd_code, pd_name, pd_size, pd_unit, pd_qty, pd_price,"));
    lines.add(QStringLiteral("       pd_duty, pd_vat, es_etc, ")
              + QStringList{MoneySql::column(QStringLiteral("pd_supply"), QStringLiteral("pd_supply")),
                            MoneySql::column(QStringLiteral("pd_tax"), QStringLiteral("pd_tax")),
                            MoneySql::column(QStringLiteral("pd_sum"), QStringLiteral("pd_sum"))}
                    .join(QStringLiteral(", ")));
    lines.add(QStringLiteral("  from Estim2 where es_pk = :es_pk order by es_ord"));
    lines.param(QStringLiteral("es_pk"), key);
    lines.open();
    for (; !lines.eof(); lines.next())
        e.lines.push_back(lineFrom(lines));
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
    const auto stamp = UserSettingsStore::loadStamp(db, userKey);
    if (!stamp || stamp->es.trimmed().isEmpty())
        return QString();
    if (StampFile::kindOf(stamp->es) == StampFile::Kind::WrongType)
        return QString();
    return stamp->es;
}

}

/*
 * Stores a pay slip as one PayBook1 row with its PayBook2 lines, and reads it back. A loaded slip
 * carries a digest of its rows; update and remove hold the header row and compare that digest
 * before changing anything, so a change made in the meantime is refused and not overwritten.
 * insert and update share the checks of values and month and the final step that writes, announces
 * and commits. Expected refusals come back as an Outcome, while refused values and other database
 * errors leave as DbError.
 */
#include "paybook/PaySlipStore.h"
#include "data/Topics.h"

#include "books/ColumnCheck.h"
#include "books/MoneySql.h"
#include "core/MoneyRange.h"
#include "books/RowDigest.h"
#include "books/StaleCopy.h"
#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"

namespace PaySlipStore {
namespace {
// The name has to match the unique index in the database, because refusingSecondOfMonth recognises
// a second slip of the month by it.
const char* const kUniqueMonth = "UX_PAYBOOK1_MONTH";

QString ord(int n)
{
    // PB_ORD is sorted as text, and the leading zero keeps "02" before "10"; this holds up to 99
    // lines of a kind.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A filled amount cell as its money value; an empty one as NULL.
QVariant optionalAmount(const QString& text)
{
    // A variant that has a type but no value is bound as NULL, which keeps an empty cell apart
    // from a typed 0.
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return MoneySql::value(Money::fromAmountText(text));
}

QString amountText(const QVariant& v)
{
    // The counterpart of optionalAmount: NULL comes back as an empty text, so an unfilled cell is
    // still unfilled after saving and loading.
    return v.isNull() ? QString() : FormatAmountText(MoneySql::read(v));
}

QString headerColumns()
{
    QStringList cols{QStringLiteral("pb_pk, emp_pk, emp_code, emp_name, emp_depfam, emp_tax, emo_pk, emo_name, emp_pos, "
                                    "pb_year, pb_month, pb_date")};
    for (const char* c : {"pb_paytax", "pb_payfree", "pb_paysum", "pb_cutsum", "pb_final"})
        cols << MoneySql::column(QLatin1String(c), QLatin1String(c));
    return cols.join(QStringLiteral(", "));
}

PaySlip header(const Query& q)
{
    // Fills the header fields only; withLines adds the lines, and load adds storedVersion.
    PaySlip s;
    s.pk = q.text(QStringLiteral("pb_pk"));
    s.empPk = q.text(QStringLiteral("emp_pk"));
    s.empCode = q.text(QStringLiteral("emp_code"));
    s.empName = q.text(QStringLiteral("emp_name"));
    s.depFam = q.text(QStringLiteral("emp_depfam"));
    s.tax = q.text(QStringLiteral("emp_tax"));
    s.emoPk = q.text(QStringLiteral("emo_pk"));
    s.emoName = q.text(QStringLiteral("emo_name"));
    s.pos = q.text(QStringLiteral("emp_pos"));
    s.year = q.text(QStringLiteral("pb_year"));
    s.month = q.text(QStringLiteral("pb_month"));
    s.date = q.text(QStringLiteral("pb_date"));
    s.payTax = MoneySql::read(q.value(QStringLiteral("pb_paytax")));
    s.payFree = MoneySql::read(q.value(QStringLiteral("pb_payfree")));
    s.paySum = MoneySql::read(q.value(QStringLiteral("pb_paysum")));
    s.cutSum = MoneySql::read(q.value(QStringLiteral("pb_cutsum")));
    s.final = MoneySql::read(q.value(QStringLiteral("pb_final")));
    return s;
}

std::vector<SlipLine> lines(const QSqlDatabase& db, const QString& pk, const char* kind)
{
    Query q(db);
    q.add(QStringLiteral("select pi_pk, pi_code, pi_name, pi_count, pi_formula, pi_tax, %1, %2, %3")
              .arg(MoneySql::column(QStringLiteral("pi_paycount"), QStringLiteral("pi_paycount")),
                   MoneySql::column(QStringLiteral("pi_payunit"), QStringLiteral("pi_payunit")),
                   MoneySql::column(QStringLiteral("pi_paysum"), QStringLiteral("pi_paysum"))));
    // kind is "P" for pay or "C" for deductions, the same letters insertLines writes. Sorting by
    // pb_ord restores the order the lines had when saved.
    q.add(QStringLiteral(" from PayBook2 where pb_pk = :pb_pk and pi_class = :pi_class order by pb_ord"));
    q.param(QStringLiteral("pb_pk"), pk).param(QStringLiteral("pi_class"), QLatin1String(kind));
    q.open();
    std::vector<SlipLine> out;
    for (; !q.eof(); q.next()) {
        SlipLine l;
        l.pk = q.text(QStringLiteral("pi_pk"));
        l.code = q.text(QStringLiteral("pi_code"));
        l.name = q.text(QStringLiteral("pi_name"));
        l.count = amountText(q.value(QStringLiteral("pi_paycount")));
        l.amount = amountText(q.value(QStringLiteral("pi_paysum")));
        l.unit = amountText(q.value(QStringLiteral("pi_payunit")));
        l.formula = q.text(QStringLiteral("pi_formula"));
        l.tax = q.text(QStringLiteral("pi_tax"));
        l.countFlag = q.text(QStringLiteral("pi_count"));
        out.push_back(l);
    }
    return out;
}

std::optional<PaySlip> withLines(const QSqlDatabase& db, Query& q)
{
    // Expects a query with its text and parameters set but not yet opened, and takes the first
    // row. The lines are then read by the key found there, so the caller may have searched by
    // something else, as ofMonth does.
    q.open();
    if (q.eof())
        return std::nullopt;
    PaySlip s = header(q);
    s.pay = lines(db, s.pk, "P");
    s.cut = lines(db, s.pk, "C");
    return s;
}

bool monthTaken(const QSqlDatabase& db, const PaySlip& s)
{
    Query q(db);
    q.add(QStringLiteral("select count(*) as n from PayBook1"));
    // The slip's own key is left out, so that updating a slip does not find itself. The count sees
    // only what this transaction can see; a slip committed by another PC at the same time is
    // caught by the unique index.
    q.add(QStringLiteral(" where emp_pk = :emp_pk and pb_year = :pb_year and pb_month = :pb_month and pb_pk <> :pb_pk"));
    q.param(QStringLiteral("emp_pk"), s.empPk)
        .param(QStringLiteral("pb_year"), s.year)
        .param(QStringLiteral("pb_month"), s.month)
        .param(QStringLiteral("pb_pk"), s.pk);
    q.open();
    return q.value(QStringLiteral("n")).toInt() > 0;
}

void bindHeader(Query& q, const PaySlip& s)
{
    // Serves both the insert and the update, so the two statements must use exactly these
    // parameter names. PB_PK is the new key in the one and the search condition in the other.
    q.textParam(QStringLiteral("PB_PK"), s.pk)
        .textParam(QStringLiteral("EMP_PK"), s.empPk)
        .textParam(QStringLiteral("EMP_CODE"), s.empCode)
        .textParam(QStringLiteral("EMP_NAME"), s.empName)
        .textParam(QStringLiteral("EMP_DEPFAM"), s.depFam)
        .textParam(QStringLiteral("EMP_TAX"), s.tax)
        .textParam(QStringLiteral("EMO_PK"), s.emoPk)
        .textParam(QStringLiteral("EMO_NAME"), s.emoName)
        .textParam(QStringLiteral("EMP_POS"), s.pos)
        .textParam(QStringLiteral("PB_YEAR"), s.year)
        .textParam(QStringLiteral("PB_MONTH"), s.month)
        .textParam(QStringLiteral("PB_DATE"), s.date)
        .param(QStringLiteral("PB_PAYTAX"), MoneySql::value(s.payTax))
        .param(QStringLiteral("PB_PAYFREE"), MoneySql::value(s.payFree))
        .param(QStringLiteral("PB_PAYSUM"), MoneySql::value(s.paySum))
        .param(QStringLiteral("PB_CUTSUM"), MoneySql::value(s.cutSum))
        .param(QStringLiteral("PB_FINAL"), MoneySql::value(s.final));
}

QString moneyParams(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << MoneySql::param(n);
    return out.join(QStringLiteral(", "));
}

void insertLines(const QSqlDatabase& db, const PaySlip& s)
{
    // One statement is prepared and run again for each line, so every parameter has to be bound
    // anew on each pass, including those that do not change.
    Query q(db);
    q.add(QStringLiteral("insert into PayBook2 (PB_PK, PB_YEAR, PB_MONTH, PB_ORD, EMP_PK, PI_CLASS, PI_PK, PI_CODE,"));
    q.add(QStringLiteral(" PI_NAME, PI_COUNT, PI_FORMULA, PI_TAX, PI_PAYCOUNT, PI_PAYUNIT, PI_PAYSUM)"));
    q.add(QStringLiteral(" values (:PB_PK, :PB_YEAR, :PB_MONTH, :PB_ORD, :EMP_PK, :PI_CLASS, :PI_PK, :PI_CODE,"));
    q.add(QStringLiteral(" :PI_NAME, :PI_COUNT, :PI_FORMULA, :PI_TAX, %1)")
              .arg(moneyParams({QStringLiteral("PI_PAYCOUNT"), QStringLiteral("PI_PAYUNIT"), QStringLiteral("PI_PAYSUM")})));
    auto write = [&](const std::vector<SlipLine>& lines, const char* kind, bool pay) {
        int n = 0;
        for (const SlipLine& l : lines) {
            // A row without an item key is an empty grid row. It is skipped before the number is
            // raised, so the stored numbers have no gaps: with the second of three rows empty, the
            // others get "01" and "02".
            if (l.pk.trimmed().isEmpty())
                continue;
            // An empty count or unit is stored as NULL, but the amount is always written as a
            // value. The tax mark goes only with pay lines; for deductions it is written empty.
            q.textParam(QStringLiteral("PB_PK"), s.pk)
                .textParam(QStringLiteral("PB_YEAR"), s.year)
                .textParam(QStringLiteral("PB_MONTH"), s.month)
                .textParam(QStringLiteral("PB_ORD"), ord(++n))
                .textParam(QStringLiteral("EMP_PK"), s.empPk)
                .textParam(QStringLiteral("PI_CLASS"), QLatin1String(kind))
                .textParam(QStringLiteral("PI_PK"), l.pk)
                .textParam(QStringLiteral("PI_CODE"), l.code)
                .textParam(QStringLiteral("PI_NAME"), l.name)
                .textParam(QStringLiteral("PI_COUNT"), l.countFlag)
                .textParam(QStringLiteral("PI_FORMULA"), l.formula)
                .textParam(QStringLiteral("PI_TAX"), pay ? l.tax : QString())
                .param(QStringLiteral("PI_PAYCOUNT"), optionalAmount(l.count))
                .param(QStringLiteral("PI_PAYUNIT"), optionalAmount(l.unit))
                .param(QStringLiteral("PI_PAYSUM"), MoneySql::value(Money::fromAmountText(l.amount)));
            q.exec();
        }
    };
    write(s.pay, "P", true);
    write(s.cut, "C", false);
}

// What the slip's rows would hold, checked before anything is written: the
// month a real one, every text and amount within its column.
void checkSlip(const QSqlDatabase& db, const PaySlip& s)
{
    bool ok = false;
    const int month = s.month.trimmed().toInt(&ok);
    // These refusals are thrown as DbError with the kRefused code, so callers handle them along
    // the same way as errors from the database itself.
    if (!ok || month < 1 || month > 12)
        throw DbError(ColumnCheck::kRefused, QStringLiteral("'귀속월'은 1월부터 12월까지 입력할 수 있습니다."));
    const int year = s.year.trimmed().toInt(&ok);
    if (!ok || year < 1900 || year > 9999)
        throw DbError(ColumnCheck::kRefused, QStringLiteral("'귀속연도'를 확인해 주십시오."));
    // The amounts are passed in the form in which bindHeader later binds them, so the check sees
    // what would really be stored.
    ColumnCheck::check(db, QStringLiteral("PayBook1"),
                       {{QStringLiteral("EMP_PK"), s.empPk},     {QStringLiteral("EMP_CODE"), s.empCode},
                        {QStringLiteral("EMP_NAME"), s.empName}, {QStringLiteral("EMP_DEPFAM"), s.depFam},
                        {QStringLiteral("EMP_TAX"), s.tax},      {QStringLiteral("EMO_PK"), s.emoPk},
                        {QStringLiteral("EMO_NAME"), s.emoName}, {QStringLiteral("EMP_POS"), s.pos},
                        {QStringLiteral("PB_DATE"), s.date},
                        {QStringLiteral("PB_PAYTAX"), MoneySql::value(s.payTax)},
                        {QStringLiteral("PB_PAYFREE"), MoneySql::value(s.payFree)},
                        {QStringLiteral("PB_PAYSUM"), MoneySql::value(s.paySum)},
                        {QStringLiteral("PB_CUTSUM"), MoneySql::value(s.cutSum)},
                        {QStringLiteral("PB_FINAL"), MoneySql::value(s.final)}});
    for (const auto* lines : {&s.pay, &s.cut})
        for (const SlipLine& l : *lines) {
            // Skips the same rows as insertLines; what will not be written must not stop the save.
            if (l.pk.trimmed().isEmpty())
                continue;
            try {
                for (const QString* a : {&l.amount, &l.count, &l.unit})
                    if (!MoneyRange::fits(Money::fromAmountText(*a)))
                        throw DbError(ColumnCheck::kRefused, MoneyRange::refusal(l.name));
            } catch (const ConvertError&) {
                // The error is rethrown with the item's name, so the user can tell which line
                // holds the text that is no number.
                throw DbError(ColumnCheck::kRefused,
                              QStringLiteral("'%1'의 금액이 숫자가 아닙니다.").arg(l.name));
            }
            ColumnCheck::check(db, QStringLiteral("PayBook2"),
                               {{QStringLiteral("PI_CODE"), l.code}, {QStringLiteral("PI_NAME"), l.name},
                                {QStringLiteral("PI_FORMULA"), l.formula}});
        }
}

// The order must follow the money columns in the column list of the insert statement, because the
// parameters are placed there by position.
const QStringList kHeaderMoney{QStringLiteral("PB_PAYTAX"), QStringLiteral("PB_PAYFREE"), QStringLiteral("PB_PAYSUM"),
                               QStringLiteral("PB_CUTSUM"), QStringLiteral("PB_FINAL")};

// The header statement, then the lines, in the save's transaction.
Result writeAndCommit(Transaction& tx, Query& header, const PaySlip& s)
{
    // The query arrives with its text complete but not yet run. For an update the caller must
    // already have deleted the old lines, otherwise they would stand beside the new ones.
    bindHeader(header, s);
    header.exec();
    insertLines(tx.db(), s);
    // The announcement is given to the transaction before the commit and so belongs to this save;
    // the key returned is the one really used, which for a new slip may differ from the one
    // proposed.
    tx.announce(Topic::PayBook1, s.pk);
    tx.commit();
    return {Outcome::Saved, s.pk};
}

// Another PC's slip of the same employee and month, committed in between.
// Another PC changing the same slip now: refused like a change made since.
template <class Save>
Result refusingSecondOfMonth(Save save)
{
    try {
        return save();
    } catch (const DbError& e) {
        // The month index is tested by name first, so its violation is reported as a duplicate
        // slip. Errors that are neither this nor a conflict go on to the caller unchanged.
        if (e.violates(QLatin1String(kUniqueMonth)))
            return {Outcome::Duplicate, {}};
        if (StaleCopy::isConflict(e))
            return {Outcome::Changed, {}};
        throw;
    }
}
}

QString Result::message(const PaySlip& slip) const
{
    // Name, year and month come from the slip passed in, since the Result holds only the outcome
    // and the key; the caller should pass the slip it tried to save. An empty text means that it
    // was saved.
    switch (outcome) {
    case Outcome::Saved: return {};
    case Outcome::Duplicate:
        return QStringLiteral("%1님의 %2년 %3월 급여명세서가 이미 있습니다.\r\r목록에서 그 급여명세서를 수정하십시오.")
            .arg(slip.empName, slip.year, slip.month);
    case Outcome::Gone: return QStringLiteral("수정할 자료를 발견하지 못했습니다.");
    case Outcome::Changed: return StaleCopy::changedMessage(QStringLiteral("급여명세서"));
    }
    return {};
}

std::vector<SlipLine> itemLines(const QSqlDatabase& db, bool pay)
{
    Query q(db);
    q.add(QStringLiteral("select * from PayBookItem"));
    q.add(QStringLiteral(" where pi_use = :pi_use and pi_class = :pi_class"));
    q.add(QStringLiteral(" order by pi_code"));
    // In the item table pi_class is "1" for pay and "0" for deductions, unlike the "P" and "C" of
    // the stored slip lines; the two must not be mixed up.
    q.param(QStringLiteral("pi_use"), QStringLiteral("1")).param(QStringLiteral("pi_class"), pay ? QStringLiteral("1") : QStringLiteral("0"));
    q.open();
    std::vector<SlipLine> out;
    for (; !q.eof(); q.next()) {
        SlipLine l;
        l.pk = q.text(QStringLiteral("pi_pk"));
        l.code = q.text(QStringLiteral("pi_code"));
        l.name = q.text(QStringLiteral("pi_name"));
        l.formula = q.text(QStringLiteral("pi_formula"));
        l.tax = pay ? q.text(QStringLiteral("pi_tax")) : QString();
        l.countFlag = q.text(QStringLiteral("pi_count"));
        // A count item starts with "0" so that its count cell is filled; for other items it stays
        // empty and is later stored as NULL. Amount and unit are left empty for both.
        l.count = l.countFlag == QLatin1String("1") ? QStringLiteral("0") : QString();
        out.push_back(l);
    }
    return out;
}

std::vector<EmpPick> employees(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("Select * from emp order by emp_name"));
    q.open();
    std::vector<EmpPick> out;
    for (; !q.eof(); q.next()) {
        auto t = [&q](const char* c) { return q.text(QLatin1String(c)); };
        // The values fill EmpPick by position, so this order must follow the order of its fields.
        // A swap would go unnoticed by the compiler, as they are all texts.
        out.push_back({t("emp_pk"), t("emp_code"), t("emp_name"), t("emp_depfam"), t("emp_tax"), t("emp_basepay"),
                       t("emp_npy"), t("emp_npp"), t("emp_hiy"), t("emp_hip"), t("emp_lcy"), t("emp_lc"), t("emp_eiy"),
                       t("emp_eip")});
    }
    return out;
}

Posting latestPosting(const QSqlDatabase& db, const QString& empPk)
{
    Query q(db);
    // The level selects which of the three category names is the unit's own. With another level,
    // or no matching unit, the name is NULL.
    q.add(QStringLiteral("select el.emo_pk, el.emp_pos, case eo.emo_level when '1' then eo.emo_cat1_name"));
    q.add(QStringLiteral("   when '2' then eo.emo_cat2_name when '3' then eo.emo_cat3_name end as emo_cat_name"));
    // The outer join keeps a posting whose unit is not in emp_org, so its position is still found.
    q.add(QStringLiteral("  from emp_log el left outer join emp_org eo on el.emo_pk = eo.emo_pk"));
    q.add(QStringLiteral(" where el.emp_pk = :emp_pk order by el.emp_pdate desc"));
    q.param(QStringLiteral("emp_pk"), empPk);
    q.open();
    // Rows come newest first, so the first one is the latest posting. An employee without postings
    // gets an empty Posting.
    if (q.eof())
        return {};
    return {q.text(QStringLiteral("emo_pk")), q.text(QStringLiteral("emo_cat_name")), q.text(QStringLiteral("emp_pos"))};
}

Outcome remove(const QSqlDatabase& db, const QString& pk, const QByteArray& loaded)
{
    return StaleCopy::refuseConflict(
        [&] {
            Transaction tx(db);
            // The header row is held before its version is compared, so that it cannot change
            // between the comparison and the deletes. Both early returns leave before anything has
            // been deleted.
            switch (StaleCopy::hold(tx, QStringLiteral("PayBook1"), QStringLiteral("pb_pk"), pk, loaded,
                                    [&] { return version(db, pk); })) {
            case StaleCopy::State::Gone: return Outcome::Gone;
            case StaleCopy::State::Changed: return Outcome::Changed;
            case StaleCopy::State::Current: break;
            }
            // The lines go before their header, and both deletes share one commit, so no lines are
            // left behind without a slip.
            Query lines(db, QStringLiteral("delete from PayBook2 where pb_pk = :pb_pk"));
            lines.param(QStringLiteral("pb_pk"), pk);
            lines.exec();
            Query header(db, QStringLiteral("delete from PayBook1 where pb_pk = :pb_pk"));
            header.param(QStringLiteral("pb_pk"), pk);
            header.exec();
            tx.announce(Topic::PayBook1, pk);
            tx.commit();
            // Saved stands for success here too; for a removal it means that the slip is gone from
            // both tables.
            return Outcome::Saved;
        },
        Outcome::Changed);
}

QByteArray version(const QSqlDatabase& db, const QString& pk)
{
    // The digest covers all columns of both tables, so a change in a single line counts as a
    // change of the slip. The fixed order of the lines matters: the same rows read in another
    // order could give another digest. Loading and the later comparison both use this function,
    // which makes their results comparable.
    return rowsDigest(db, {"select * from PayBook1 where pb_pk = :k",
                           "select * from PayBook2 where pb_pk = :k order by pi_class, pb_ord"}, pk);
}

QString removeChangedMessage()
{
    return StaleCopy::removeChangedMessage(QStringLiteral("급여명세서"));
}

std::optional<PaySlip> load(const QSqlDatabase& db, const QString& pk)
{
    // One snapshot for the rows and their version.
    std::optional<Transaction> tx;
    // A transaction already open on the connection is used as it is; only without one does load
    // start its own. Otherwise another PC's save between the reads could pair old rows with a new
    // version, and a later update would take them for current.
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    Query q(db);
    q.add(QStringLiteral("select %1 from PayBook1 where pb_pk = :pb_pk").arg(headerColumns()));
    q.param(QStringLiteral("pb_pk"), pk);
    auto s = withLines(db, q);
    // The version is taken only for a slip that was found, inside the same transaction as its
    // rows.
    if (s)
        s->storedVersion = version(db, pk);
    return s;
}

std::optional<PaySlip> ofMonth(const QSqlDatabase& db, const QString& empPk, const QString& year, const QString& month)
{
    Query q(db);
    q.add(QStringLiteral("select %1 from PayBook1").arg(headerColumns()));
    q.add(QStringLiteral(" where emp_pk = :emp_pk and pb_year = :pb_year and pb_month = :pb_month"));
    q.param(QStringLiteral("emp_pk"), empPk).param(QStringLiteral("pb_year"), year).param(QStringLiteral("pb_month"), month);
    // storedVersion stays empty on this path. update and remove compare a version, so a slip that
    // is to be changed has to come from load; this one suits copying figures or looking at them.
    return withLines(db, q);
}

Result insert(const QSqlDatabase& db, const PaySlip& slip)
{
    return refusingSecondOfMonth([&] {
        // The inner function may run more than once, so each run opens its own transaction and
        // repeats the checks. The month rule is handled outside of it, because a new key would not
        // help against a second slip of the same month.
        return KeyRetry::run({QStringLiteral("PB_PK")}, [&]() -> Result {
            Transaction tx(db);
            // Every attempt starts from a fresh copy, since the key is replaced below and the
            // caller's slip is constant.
            PaySlip s = slip;
            checkSlip(db, s);
            if (monthTaken(db, s))
                return {Outcome::Duplicate, {}};
            // The key in the slip is only a proposal; the one settled here goes into the header
            // and all lines and is returned to the caller.
            s.pk = Keys::freeKeyFrom(db, "PayBook1", "pb_pk", s.pk);
            Query q(db);
            q.add(QStringLiteral("insert into PayBook1 (PB_PK, EMP_PK, EMP_CODE, EMP_NAME, EMP_DEPFAM, EMP_TAX,"));
            q.add(QStringLiteral(" EMO_PK, EMO_NAME, EMP_POS, PB_YEAR, PB_MONTH, PB_DATE,"));
            q.add(QStringLiteral(" PB_PAYTAX, PB_PAYFREE, PB_PAYSUM, PB_CUTSUM, PB_FINAL)"));
            q.add(QStringLiteral(" values (:PB_PK, :EMP_PK, :EMP_CODE, :EMP_NAME, :EMP_DEPFAM, :EMP_TAX,"));
            q.add(QStringLiteral(" :EMO_PK, :EMO_NAME, :EMP_POS, :PB_YEAR, :PB_MONTH, :PB_DATE, %1)").arg(moneyParams(kHeaderMoney)));
            return writeAndCommit(tx, q, s);
        });
    });
}

Result update(const QSqlDatabase& db, const PaySlip& s)
{
    return refusingSecondOfMonth([&]() -> Result {
        Transaction tx(db);
        // Held, then compared: what is rewritten is what the screen loaded.
        switch (StaleCopy::hold(tx, QStringLiteral("PayBook1"), QStringLiteral("pb_pk"), s.pk, s.storedVersion,
                                [&] { return version(db, s.pk); })) {
        case StaleCopy::State::Gone: return {Outcome::Gone, {}};
        case StaleCopy::State::Changed: return {Outcome::Changed, {}};
        case StaleCopy::State::Current: break;
        }
        // The values are checked only once the slip is known to be unchanged, so a stale slip is
        // reported as stale and not for its contents.
        checkSlip(db, s);
        if (monthTaken(db, s))
            return {Outcome::Duplicate, {}};
        Query q(db);
        // The statement is only put together here; it runs in writeAndCommit, after the old lines
        // have been deleted.
        q.add(QStringLiteral("update PayBook1 set EMP_PK=:EMP_PK, EMP_CODE=:EMP_CODE, EMP_NAME=:EMP_NAME,"));
        q.add(QStringLiteral(" EMP_DEPFAM=:EMP_DEPFAM, EMP_TAX=:EMP_TAX, EMO_PK=:EMO_PK, EMO_NAME=:EMO_NAME, EMP_POS=:EMP_POS,"));
        q.add(QStringLiteral(" PB_YEAR=:PB_YEAR, PB_MONTH=:PB_MONTH, PB_DATE=:PB_DATE, PB_PAYTAX=%1, PB_PAYFREE=%2,")
                  .arg(MoneySql::param(QStringLiteral("PB_PAYTAX")), MoneySql::param(QStringLiteral("PB_PAYFREE"))));
        q.add(QStringLiteral(" PB_PAYSUM=%1, PB_CUTSUM=%2, PB_FINAL=%3 where PB_PK=:PB_PK")
                  .arg(MoneySql::param(QStringLiteral("PB_PAYSUM")), MoneySql::param(QStringLiteral("PB_CUTSUM")),
                       MoneySql::param(QStringLiteral("PB_FINAL"))));
        // The lines are not matched one by one: all the old ones are deleted and the present ones
        // written anew. In this way removed lines disappear and the numbering starts again from
        // "01". Until the commit, others do not see the slip without its lines.
        Query d(db, QStringLiteral("delete from PayBook2 where pb_pk = :pb_pk"));
        d.param(QStringLiteral("pb_pk"), s.pk);
        d.exec();
        return writeAndCommit(tx, q, s);
    });
}

}

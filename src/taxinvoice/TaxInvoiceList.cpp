/*
 * Supplies the invoice lists with queries, deletion rules and the handling of issuance results.
 * byPeriod and ofCustomer write SQL into the caller's query without opening it. For a deletion,
 * planDelete reads the sheets concerned and decides, DeletePlan words the refusal or the question,
 * and remove writes through InvoiceChain. For results, checkResultQuery judges whether to ask,
 * resultRequest builds the request text, parseResults reads a reply, applyResults lays it over the
 * rows, and resultsToStore picks what storeResults writes. No state is kept between calls, so the
 * caller carries each outcome to the next step.
 */
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/ChainRows.h"
#include "taxinvoice/InvoiceChain.h"

#include "books/MoneySql.h"
#include "books/StaleCopy.h"

#include "core/AmountText.h"
#include "core/DateRoutines.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Topics.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace TaxInvoiceList {

namespace {

const QString kSuccess = QStringLiteral("성공");

// A date without a single digit, such as an empty input mask, counts as not given.
bool blankDate(const QString& d)
{
    return std::none_of(d.begin(), d.end(), [](QChar c) { return c.isDigit(); });
}

// Appends the where and order clauses. A single date bounds one side only, and no date leaves the
// period open. With customer set, the caller must bind cust_pk itself, as ofCustomer does.
void period(Query& q, const QString& date1, const QString& date2, bool customer)
{
    QString d1 = blankDate(date1) ? QString() : date1;
    QString d2 = blankDate(date2) ? QString() : date2;
    // Text comparison orders yyyy-mm-dd dates correctly. A period given backwards is turned round,
    // so 2024-03-31 to 2024-03-01 still finds March.
    if (!d1.isEmpty() && !d2.isEmpty() && d1 > d2)
        std::swap(d1, d2);
    QString where;
    if (!d1.isEmpty() && !d2.isEmpty())
        where = QStringLiteral("ts_date >= :ts_date1 and ts_date <= :ts_date2");
    else if (!d1.isEmpty())
        where = QStringLiteral("ts_date >= :ts_date1");
    else if (!d2.isEmpty())
        where = QStringLiteral("ts_date <= :ts_date2");
    if (customer)
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("cust_pk = :cust_pk");
    if (!where.isEmpty())
        q.add(QStringLiteral(" where (") + where + QStringLiteral(")"));
    // A value is bound only when its placeholder went into the clause above.
    if (!d1.isEmpty())
        q.textParam(QStringLiteral("ts_date1"), d1);
    if (!d2.isEmpty())
        q.textParam(QStringLiteral("ts_date2"), d2);
    // The key settles the order of invoices with the same date.
    q.add(QStringLiteral(" order by ts_date, ts_pk"));
}

// Either id is enough, since a sheet can be registered with the service before its approval number
// is stored.
bool issued(const Query& q)
{
    return !q.text(QStringLiteral("ts_issueId")).trimmed().isEmpty()
        || !q.text(QStringLiteral("ts_refDocId")).trimmed().isEmpty();
}

Sheet sheetOf(const Query& q, bool issuable = true)
{
    Sheet s;
    s.pk = q.text(QStringLiteral("ts_pk"));
    s.ein = q.text(QStringLiteral("cust_ein"));
    s.name = q.text(QStringLiteral("cust_name"));
    s.date = q.text(QStringLiteral("ts_date"));
    s.product = q.text(QStringLiteral("pd_name"));
    const QString total = q.text(QStringLiteral("ts_total"));
    // Read as the exact text of its column ("11000.0000"): shown as the amount it is.
    s.total = total.isEmpty() ? QString() : FormatAmountText(MoneySql::read(total));
    // Approved implies issued but not the reverse, and planDelete uses the difference to tell
    // Issued from AtService. With issuable false, as for purchases, a stored approval number sets
    // neither.
    s.issued = issuable && issued(q);
    s.approved = issuable && !q.text(QStringLiteral("ts_issueId")).trimmed().isEmpty();
    return s;
}

}

void byPeriod(Query& q, InvoiceKind kind, const QString& date1, const QString& date2, TradeSide side)
{
    q.add(QStringLiteral("select ") + MoneySql::allColumns(q.database(), headerTable(kind, side)) + QStringLiteral(" from ")
          + headerTable(kind, side));
    period(q, date1, date2, false);
}

void ofCustomer(Query& q, InvoiceKind kind, const QString& custPk, const QString& date1, const QString& date2,
                TradeSide side)
{
    q.add(QStringLiteral("select ") + MoneySql::allColumns(q.database(), headerTable(kind, side)) + QStringLiteral(" from ")
          + headerTable(kind, side));
    period(q, date1, date2, true);
    q.textParam(QStringLiteral("cust_pk"), custPk);
}

// ---- deletion

QString DeletePlan::message(InvoiceKind invoice) const
{
    switch (kind) {
    case NotFound:
        return QStringLiteral("저장된 자료가 없습니다.\r\r목록을 다시 조회해 주십시오.");
    case Issued:
        return invoice == InvoiceKind::Taxed ? QStringLiteral("전자세금계산서는 삭제할 수 없습니다.")
                                             : QStringLiteral("전자계산서는 삭제할 수 없습니다.");
    case AtService: {
        // Nothing was issued: the service may still take what was sent, and says so first.
        const QString word = invoice == InvoiceKind::Taxed ? QStringLiteral("전자세금계산서") : QStringLiteral("전자계산서");
        return QStringLiteral("국세청 전송 서비스에 보낸 뒤 처리결과를 아직 확인하지 못한 ") + word
               + QStringLiteral("입니다. 서비스가 아직 받을 수 있어 지금은 삭제할 수 없습니다.\r\r[") + word
               + QStringLiteral("]를 눌러 처리결과를 확인해 주십시오. 접수되지 않았으면 그 뒤에 삭제할 수 있습니다.");
    }
    case PairKeyMissing:
        return QStringLiteral("저장된 자료의 고유값에 오류가 있습니다.\r\r본사로 문의해 주십시오");
    case PairBroken:
        return QStringLiteral("저장된 자료에 오류가 있습니다.\r\r본사로 문의해 주십시오");
    // Delete and Ignored have no message, so an empty text does not mean that deletion may go
    // ahead; the caller must look at kind.
    default:
        return {};
    }
}

QString DeletePlan::question() const
{
    QString text;
    // A two-sheet amendment shows two blocks above the one question.
    for (const Sheet& s : sheets)
        text += QStringLiteral("사업자번호 : ") + s.ein + QStringLiteral("\r회   사   명 : ") + s.name
            + QStringLiteral("\r작 성 일 자 : ") + s.date + QStringLiteral("\r상   품   명 : ") + s.product
            + QStringLiteral("\r합 계 금 액 : ") + s.total + QStringLiteral("원\r\r");
    return text + QStringLiteral("삭제하시겠습니까?");
}

// Only reads: it collects the sheets that would go together and sets kind to the verdict.
DeletePlan planDelete(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side)
{
    DeletePlan plan;
    Query q(db);
    q.add(QStringLiteral("select ") + MoneySql::allColumns(db, headerTable(kind, side)) + QStringLiteral(" from ")
          + headerTable(kind, side) + QStringLiteral(" where ts_pk = :ts_pk"));
    q.textParam(QStringLiteral("ts_pk"), key);
    q.open();
    if (q.eof())
        return plan;
    // A purchase invoice goes alone, whatever its amendment code or approval number, because it
    // was received and not issued from here.
    if (side == TradeSide::Purchase) {
        plan.sheets << sheetOf(q, false);
        plan.kind = DeletePlan::Delete;
        return plan;
    }
    const QString code = q.text(QStringLiteral("ts_amendCode"));
    const bool taxed = kind == InvoiceKind::Taxed;
    static const QStringList single = {QString(), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                       QStringLiteral("06")};
    // Code 05 means a pair only on a tax invoice; on a tax-free one it ends as Ignored.
    const bool pair = code == QLatin1String("01") || (taxed && code == QLatin1String("05"));
    if (single.contains(code)) {
        plan.sheets << sheetOf(q);
    } else if (pair) {
        Query p(db);
        // The sheets of a pair share these three fields. The row read above is found again here,
        // so it is not added separately.
        p.add(QStringLiteral("select ") + MoneySql::allColumns(db, headerTable(kind)) + QStringLiteral(" from ") + headerTable(kind)
              + QStringLiteral(" where ts_oriPk = :ts_oriPk and ts_prePk = :ts_prePk and ts_amendCnt = :ts_amendCnt"));
        p.add(QStringLiteral(" order by ts_amendOrd"));
        p.textParam(QStringLiteral("ts_oriPk"), q.text(QStringLiteral("ts_oriPk")));
        p.textParam(QStringLiteral("ts_prePk"), q.text(QStringLiteral("ts_prePk")));
        p.textParam(QStringLiteral("ts_amendCnt"), q.text(QStringLiteral("ts_amendCnt")));
        p.open();
        // Any count but two stops the deletion; the access to sheets[0] and sheets[1] below
        // depends on this.
        if (p.recordCount() != 2) {
            plan.kind = DeletePlan::PairBroken;
            return plan;
        }
        for (; !p.eof(); p.next())
            plan.sheets << sheetOf(p);
        if (plan.sheets[0].pk.isEmpty() || plan.sheets[1].pk.isEmpty()) {
            plan.kind = DeletePlan::PairKeyMissing;
            return plan;
        }
    } else {
        plan.kind = DeletePlan::Ignored;
        return plan;
    }
    const bool anyIssued = std::any_of(plan.sheets.begin(), plan.sheets.end(), [](const Sheet& s) { return s.issued; });
    const bool anyApproved = std::any_of(plan.sheets.begin(), plan.sheets.end(), [](const Sheet& s) { return s.approved; });
    // Approved is tested first because an approved sheet is also issued. One sheet holds back
    // both: a pair with one approved and one untouched sheet gives Issued.
    plan.kind = anyApproved ? DeletePlan::Issued : anyIssued ? DeletePlan::AtService : DeletePlan::Delete;
    return plan;
}

// Gathers all keys into one InvoiceChain write, each row carrying just kind, side and key.
// planDelete is not consulted, so the outcome of the write decides the Removal returned.
Removal remove(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys, TradeSide side, QString* why)
{
    // A sheet of a two-sheet amendment goes with its pair, as the list's 삭제 takes it.
    InvoiceChain::Write w{InvoiceChain::Write::Delete, {}};
    for (const QString& key : keys) {
        TaxInvoice row;
        row.kind = kind;
        row.side = side;
        row.pk = key;
        w.rows.push_back(row);
    }
    return InvoiceChain::resultOf<Removal>(
        InvoiceChain::write(db, w),
        {Removal::Removed, Removal::Later, Removal::Later, Removal::NotFound, Removal::Changed, Removal::Issued}, why);
}

// ---- results

QString requestCode(InvoiceKind kind)
{
    return kind == InvoiceKind::Taxed ? QStringLiteral("34") : QStringLiteral("35");
}

QString resultRequest(InvoiceKind kind, const QString& einDigits, const QString& date1, const QString& date2,
                      bool count)
{
    // The dates go in as given: a taxed request with count set reads
    // 34_1234567890_2024-03-01_2024-03-31_1.
    return requestCode(kind) + QLatin1Char('_') + einDigits + QLatin1Char('_') + date1 + QLatin1Char('_') + date2
        + (count ? QStringLiteral("_1") : QStringLiteral("_0"));
}

std::optional<int> parseCount(const QString& reply)
{
    // Whatever follows the first NUL is dropped. "12" gives 12, and a text that is no number gives
    // none, so 0 remains a real count.
    const QString text = reply.section(QChar(0), 0, 0).trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QHash<QString, QString> parseResults(const QString& reply)
{
    QHash<QString, QString> results;
    const QString text = reply.section(QChar(0), 0, 0);
    const auto lines = QStringView(text).split(QStringLiteral("\r\n"));
    for (QStringView line : lines) {
        // A line no longer than the 24-character approval number carries no result.
        if (line.trimmed().size() <= 24)
            continue;
        const QString number = line.left(24).toString();
        // Columns are fixed, counted from 0 on the untrimmed line: number at 0 to 23, state at 25
        // to 27, code at 29 to 34, with one character skipped between them.
        const QString state = line.mid(25, 3).toString();
        const QString code = line.mid(29, 6).toString();
        // State "100" with code "ABC123" is kept as "ABC123", while any other state is kept
        // itself. If a number comes twice, the later line wins.
        results.insert(number, state == QLatin1String("100") ? code : state);
    }
    return results;
}

QStringList applyResults(const QList<ResultRow>& rows, const QHash<QString, QString>& results)
{
    QStringList texts;
    texts.reserve(rows.size());
    // Every text but success starts out empty, so an old failure does not linger when the reply
    // has no line for it.
    for (const ResultRow& r : rows)
        texts << (r.shown == kSuccess ? r.shown : QString());
    // The first row of each approval number: later rows of the same number keep theirs.
    QSet<QString> taken;
    for (int i = 0; i < rows.size(); ++i) {
        const QString& number = rows[i].issueId;
        if (number.isEmpty() || taken.contains(number))
            continue;
        taken.insert(number);
        const auto it = results.constFind(number);
        // A result found replaces even a success already shown.
        if (it != results.constEnd())
            texts[i] = *it;
    }
    return texts;
}

// Pairs rows and texts by index, so both lists must be in the same order. Empty texts are left
// out, which keeps a missing answer from wiping a stored result.
QList<std::pair<QString, QString>> resultsToStore(const QList<ResultRow>& rows, const QStringList& texts)
{
    QList<std::pair<QString, QString>> out;
    for (int i = 0; i < rows.size() && i < texts.size(); ++i)
        if (!rows[i].pk.isEmpty() && !rows[i].issueId.isEmpty() && !texts[i].isEmpty() && texts[i] != kSuccess)
            out << std::pair{rows[i].pk, texts[i]};
    return out;
}

void storeResults(const QSqlDatabase& db, InvoiceKind kind, const QList<std::pair<QString, QString>>& results)
{
    // Without results there is no transaction and no announcement.
    if (results.isEmpty())
        return;
    Transaction tx(db);
    // Prepared once inside the transaction that runs it, then run per result.
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("update ") + headerTable(kind) + QStringLiteral(" set ts_result = ? where ts_pk = ?")))
        throwDbError(q.lastError());
    for (const auto& [pk, result] : results) {
        q.bindValue(0, result);
        q.bindValue(1, pk);
        // A failed update throws before the commit below is reached.
        if (!q.exec())
            throwDbError(q.lastError());
    }
    tx.announce(topic(kind));
    tx.commit();
}

// Returns the first refusal that applies, or none when the query may go out. The number beside a
// message tells which of the two dates is at fault.
std::optional<Refusal> checkResultQuery(InvoiceKind kind, const QueryState& s)
{
    const bool taxed = kind == InvoiceKind::Taxed;
    if (taxed && s.listEmpty)
        return Refusal{QStringLiteral("기간을 정해 자료를 조회하십시오.")};
    // A blank left in the date means the mask was not filled in completely.
    if (s.date1.contains(QLatin1Char(' ')) || s.date1.isEmpty())
        return Refusal{QStringLiteral("조회기간을 지정해주십시오."), 1};
    if (s.date2.contains(QLatin1Char(' ')) || s.date2.isEmpty())
        return Refusal{QStringLiteral("조회기간을 지정해주십시오."), 2};
    // The form is checked first, since comparing the dates as text gives their true order only
    // when both are ISO dates.
    if (!LooksLikeIsoDate(s.date1) || !LooksLikeIsoDate(s.date2) || s.date1 > s.date2)
        return Refusal{QStringLiteral("지정한 날짜나 기간이 올바르지 않습니다.\r\r시작날짜, 끝날짜를 달력에서 다시 선택해주십시오.")};
    // A difference of exactly 31 days still passes.
    if (DaysBetween(s.date2, s.date1) > 31)
        return Refusal{QStringLiteral("원활한 서비스를 위해 조회기간을 1개월 이하로 지정해주십시오.")};
    if (!s.online)
        return Refusal{taxed ? QStringLiteral("전자(세금)계산서 처리결과를 조회할 수 없습니다.\r\r프로그램이 정상적으로 실행되지 않았습니다.")
                             : QStringLiteral("전자(세금)계산서 처리결과를 조회할 수 없습니다.")};
    if (s.issuanceOpen)
        return Refusal{QStringLiteral("[국세청 전송]화면을 종료하고, 처리결과를 확인하십시오.")};
    if (s.allSuccess)
        return Refusal{QStringLiteral("확인할 발행자료가 없습니다.")};
    return std::nullopt;
}

}

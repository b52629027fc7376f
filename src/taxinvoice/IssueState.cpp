/*
 * Keeps the send mark on a stored invoice's row: a lease, timed on the server's clock, that one
 * send holds while it deals with the service. A send claims the row with mark, extends the lease
 * with renew or storeDocId, and ends it with writeBack or stop; these later updates match only
 * while its own mark still holds. Other code asks sending or holder whether a row is held. Rows
 * left with a mark that ran out, or with a document id but no approval number, are collected by
 * settle, which asks the service through resolve and writes what it learned.
 */
#include "taxinvoice/IssueState.h"
#include "taxinvoice/ChainRows.h"

#include "books/StaleCopy.h"
#include "core/SessionDate.h"
#include "platform/HostInfo.h"
#include "shell/SessionState.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "service/ServiceLibrary.h"

#include <QUuid>

#include <algorithm>

#include <optional>
#include <vector>

namespace IssueState {
namespace {

// Must equal the macro below, which the SQL literals need at compile time. holderOf and settle
// subtract this value from times the server set with the other, so a difference would shift the
// times told to the user.
constexpr long long kLeaseMs = 120000;   // as QVL_LEASE_MS below

QString table(InvoiceKind kind)
{
    return ChainRows::headerTable(kind, TradeSide::Sale);
}

// A mark still holding, and one that ran out (or was left by a version that
// set no time), on the server's clock alone. A mark reaching further than one
// lease from now was written before the clock was set back: it is taken as run
// out rather than held for as long as the clock was moved.
#define QVL_LEASE_MS "120000"
// A mark renewed at this very instant ends exactly 120000 ms ahead and still counts as holding.
// For a row with a mark this and kRanOut are opposites, so it is either held or free to take.
const char* const kHolds = "coalesce(ts_issuing, '') <> '' and ts_issueUntil > current_timestamp"
                           " and ts_issueUntil <= dateadd(" QVL_LEASE_MS " millisecond to current_timestamp)";
// The outer brackets keep the or inside when callers join this with and.
const char* const kRanOut = "(ts_issueUntil is null or ts_issueUntil <= current_timestamp"
                            " or ts_issueUntil > dateadd(" QVL_LEASE_MS " millisecond to current_timestamp))";
const char* const kRenewed = "ts_issueUntil = dateadd(" QVL_LEASE_MS " millisecond to current_timestamp)";
#undef QVL_LEASE_MS

// A sheet of a pair (01, 05) is told together with its other sheet: a list
// keeps the user's row on whichever of the two is sent first or second.
void announce(Transaction& tx, InvoiceKind kind, const QString& key)
{
    const ChangeTopic topic = kind == InvoiceKind::Taxed ? Topic::TaxSale : Topic::TaxFreeSale;
    for (const QString& k : ChainRows::withPairs(tx.db(), kind, {key}))
        tx.announce(topic, k);
}

// The one write of a row's send state (ts_issuing, ts_issueUntil, ts_refDocId,
// ts_issueId, ts_refDocState, ts_sendDate), taken only where `where` holds
// of the row: the number of rows written.
int writeState(Transaction& tx, InvoiceKind kind, const QString& key, const QString& where, const QString& set,
               const std::vector<std::pair<QString, QString>>& values)
{
    Query q(tx.db());
    // The condition is joined with a bare and, so a caller whose condition contains an or must
    // bracket it, or the update would reach rows beyond this key. The parameter name k is taken.
    q.add(QStringLiteral("update %1 set %2 where ts_pk = :k and %3").arg(table(kind), set, where));
    q.textParam(QStringLiteral("k"), key);
    for (const auto& [name, value] : values)
        q.textParam(name, value);
    const int n = q.exec();
    if (n > 0)
        announce(tx, kind, key);
    return n;
}

// The same in a transaction of its own; a row another PC wrote meanwhile
// (an update conflict) is not written.
int guarded(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& where, const QString& set,
            std::vector<std::pair<QString, QString>> values)
{
    // A conflict gives 0, the same as a condition that no longer holds, so callers treat both as
    // not written.
    return StaleCopy::refuseConflict(
        [&] {
            Transaction tx(db);
            const int n = writeState(tx, kind, key, where, set, values);
            tx.commit();
            return n;
        },
        0);
}

// The sender's own writes: its mark, still holding.
int bySender(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& set,
             std::vector<std::pair<QString, QString>> values)
{
    if (mark.isEmpty())
        return 0;
    values.push_back({QStringLiteral("mark"), mark});
    // The mark alone is not enough: it can still stand on the row after it ran out, when settle or
    // another send may already act on it.
    return guarded(db, kind, key, QStringLiteral("ts_issuing = :mark and ") + QLatin1String(kHolds), set, std::move(values));
}

}

namespace {

QString& pcOverride()
{
    static QString name;
    return name;
}

// "1분 30초", "45초".
QString waitText(int seconds)
{
    const int m = seconds / 60, s = seconds % 60;
    if (m == 0)
        return QStringLiteral("%1초").arg(s);
    return s == 0 ? QStringLiteral("%1분").arg(m) : QStringLiteral("%1분 %2초").arg(m).arg(s);
}

QString clock(const QDateTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// The row's mark as this PC reads it: `ms` until it runs out on the server's clock.
Holder holderOf(const QString& key, const QString& by, qint64 ms)
{
    Holder h;
    h.key = key;
    h.pc = by.trimmed();
    h.own = !h.pc.isEmpty() && h.pc.compare(thisPc(), Qt::CaseInsensitive) == 0;
    const qint64 left = std::clamp<qint64>(ms, 0, kLeaseMs);
    // Rounded up and at least 1, so the wait told is not too short: 45000 ms gives 45 seconds,
    // 45001 ms gives 46.
    h.secondsLeft = std::max(1, int((left + 999) / 1000));
    const QDateTime now = Session::now();
    h.until = now.addMSecs(left);
    // A renewal sets the end one lease ahead, so the end less one lease is the last write: with
    // 45000 ms left, it was 75 seconds ago. These times are for display on this PC's clock; the
    // server's clock decides whether the mark holds.
    h.since = now.addMSecs(ms - kLeaseMs);
    return h;
}

}

std::chrono::milliseconds lease()
{
    return std::chrono::milliseconds(kLeaseMs);
}

// Half a lease, 60 seconds: a call begun right after a renewal and kept to this limit leaves as
// much time again for the write that follows.
std::chrono::milliseconds callWindow()
{
    return lease() / 2;
}

// Cut to 100 characters, as mark cuts the name it is given, so that a stored name and this one
// still compare equal.
QString thisPc()
{
    const QString name = pcOverride().isEmpty() ? HostInfo::hostName() : pcOverride();
    return name.left(100);
}

void setPcForTests(const QString& name)
{
    pcOverride() = name;
}

QString settledMessage(const Settled& s)
{
    if (s.told.empty() && s.waiting.empty())
        return {};
    QStringList lines;
    if (!s.told.empty()) {
        lines << QStringLiteral("지난번에 끝나지 않은 전자(세금)계산서 전송 %1건의 결과를 국세청 전송 서비스에서 확인했습니다.")
                     .arg(s.told.size());
        for (const Settled::Told& t : s.told) {
            const QString who = t.own ? QStringLiteral("이 PC") : QStringLiteral("다른 PC(%1)").arg(t.pc.isEmpty() ? QStringLiteral("이름 없음") : t.pc);
            // A row found without a mark has no time to tell, and the line then leaves it out.
            const QString when = t.at.isValid() ? t.at.toString(QStringLiteral("MM-dd HH:mm")) + QStringLiteral("에 ") : QString();
            QString came;
            switch (t.came) {
            case Settled::Told::Issued:
                came = QStringLiteral("접수되어 있어 승인번호를 저장했습니다(전송완료).");
                break;
            case Settled::Told::Cleared:
                came = QStringLiteral("접수되지 않았습니다. 목록에서 다시 전송하십시오.");
                break;
            case Settled::Told::Left:
                came = QStringLiteral("처리결과를 확인하지 못했습니다. 서비스가 아직 받을 수 있어 수정, 삭제할 수 없으며, 다음 <전송>에서 이어서 확인합니다.");
                break;
            }
            lines << QStringLiteral("- %1에서 %2한 전송: %3").arg(who, when, came);
        }
    }
    for (const Holder& h : s.waiting)
        lines << QStringLiteral("이 PC에서 한 전자(세금)계산서 전송이 %1 무렵 중간에 멈췄습니다. %2 이후(약 %3 뒤)에 다시 <전송>을 "
                                "클릭하면 국세청 전송 서비스에서 처리결과를 확인해 정리합니다.")
                     .arg(clock(h.since), clock(h.until), waitText(h.secondsLeft));
    return lines.join(QLatin1Char('\r'));
}

QString sendingMessage()
{
    return QStringLiteral("다른 PC에서 전송 중인 자료입니다.");
}

QString sendingWords(const Holder& h)
{
    if (h.own)
        return QStringLiteral("이 PC에서 한 이 자료의 전자(세금)계산서 전송(마지막 기록 %1)이 아직 끝나지 않았습니다(중간에 멈췄을 수 있습니다).\r\r"
                              "%2 이후(약 %3 뒤)에 다시 <전송>을 클릭하면 국세청 전송 서비스에서 처리결과를 확인해 "
                              "승인번호를 저장하거나 이어서 전송합니다. 그 전에는 수정하거나 삭제할 수 없습니다.")
            .arg(clock(h.since), clock(h.until), waitText(h.secondsLeft));
    return sendingMessage()
           + QStringLiteral("\r(PC 이름: %1, 마지막 기록: %2)\r\r전송이 끝난 뒤 목록에서 전송결과를 확인해 주십시오. "
                            "그 PC의 전송이 멈췄다면 %3 이후(약 %4 뒤)에 다시 할 수 있습니다.")
                 .arg(h.pc.isEmpty() ? QStringLiteral("PC 이름 없음") : h.pc, clock(h.since), clock(h.until), waitText(h.secondsLeft));
}

QString sendingWords(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys)
{
    // The mark can end between the caller's check and this read; then there is no holder to name
    // and the general words are used.
    if (const std::optional<Holder> h = holder(db, kind, keys))
        return sendingWords(*h);
    return sendingMessage() + QStringLiteral("\r\r전송이 끝난 뒤 목록에서 전송결과를 확인해 주십시오.");
}

// Returns the first held key, which may be the other sheet's rather than one asked for, or an
// empty text when none is held.
QString sending(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys)
{
    // Inside a caller's open transaction the reads join it; otherwise one is opened here and lasts
    // until the return.
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    // The rows themselves, and the other sheet of a pair: the two are one write.
    for (const QString& key : ChainRows::withPairs(db, kind, keys)) {
        Query q(db);
        q.add(QStringLiteral("select ts_pk from %1 where ts_pk = :k and %2").arg(table(kind), QLatin1String(kHolds)));
        q.textParam(QStringLiteral("k"), key);
        q.open();
        if (!q.eof())
            return q.text(QStringLiteral("ts_pk"));
    }
    return {};
}

std::optional<Holder> holder(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys)
{
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    for (const QString& key : ChainRows::withPairs(db, kind, keys)) {
        Query q(db);
        q.add(QStringLiteral("select ts_pk, ts_issueBy, datediff(millisecond from current_timestamp to ts_issueUntil) as ms"
                             " from %1 where ts_pk = :k and %2")
                  .arg(table(kind), QLatin1String(kHolds)));
        q.textParam(QStringLiteral("k"), key);
        q.open();
        if (!q.eof())
            return holderOf(q.text(QStringLiteral("ts_pk")), q.text(QStringLiteral("ts_issueBy")),
                            q.value(QStringLiteral("ms")).toLongLong());
    }
    return std::nullopt;
}

// The first 20 of a random id's 32 hex digits. The mark tells one send from another even on the
// same PC, so a send needs a fresh one.
QString newMark()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(20);
}

// Test and write are one update in the caller's transaction, so two sends cannot both take the
// row. The document id is left alone: a send that takes over a mark that ran out still finds the
// earlier id to ask the service about.
bool mark(Transaction& tx, InvoiceKind kind, const QString& key, const QString& mark, const QString& by)
{
    // No mark, or one whose send can no longer reach the service: taken.
    return !mark.isEmpty()
           && writeState(tx, kind, key, QStringLiteral("(coalesce(ts_issuing, '') = '' or ") + QLatin1String(kRanOut) + ')',
                         QStringLiteral("ts_issuing = :mine, ts_issueBy = :by, ") + QLatin1String(kRenewed),
                         {{QStringLiteral("mine"), mark}, {QStringLiteral("by"), by.isEmpty() ? thisPc() : by.left(100)}})
                  > 0;
}

// Starts a full lease from now instead of adding to the rest: with 30 seconds left the row then
// holds for 120, not 150. Once the mark ran out this fails, even if nobody else took the row.
bool renew(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark)
{
    return bySender(db, kind, key, mark, QLatin1String(kRenewed), {}) > 0;
}

// The id is stored and the lease renewed in one update, so a send cut off afterwards leaves settle
// an id to ask about.
bool storeDocId(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& docId)
{
    return bySender(db, kind, key, mark, QStringLiteral("ts_refDocId = :docId, ") + QLatin1String(kRenewed),
                    {{QStringLiteral("docId"), docId}})
           > 0;
}

// Stores the approval number and releases the mark in one update, so the row is not freed without
// its number. If the mark ran out nothing is written, and settle can still get the number by the
// stored document id.
bool writeBack(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& docId,
               const QString& issueId, const QString& sendDate)
{
    return bySender(db, kind, key, mark,
                    QStringLiteral("ts_refDocId = :docId, ts_issueId = :issueId, ts_refDocState = '0',"
                                   " ts_sendDate = :sendDate, ts_issuing = null, ts_issueUntil = null, ts_issueBy = null"),
                    {{QStringLiteral("docId"), docId}, {QStringLiteral("issueId"), issueId}, {QStringLiteral("sendDate"), sendDate}})
           > 0;
}

// With serviceHolds the document id and the PC name stay: an id without a mark or approval number
// is what the second half of settle's select finds. Otherwise the id goes too, and settle has
// nothing to look for.
bool stop(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, bool serviceHolds)
{
    return bySender(db, kind, key, mark,
                    serviceHolds ? QStringLiteral("ts_issuing = null, ts_issueUntil = null")
                                 : QStringLiteral("ts_issuing = null, ts_issueUntil = null, ts_issueBy = null, ts_refDocId = null"),
                    {})
           > 0;
}

Held held(ServiceLibrary& service, const QString& docId)
{
    Held h;
    if (docId.trimmed().isEmpty())
        return h;
    QString reply, stage;
    const qint16 r = service.ShowDocState(docId.trimmed(), reply);
    // The splitter's parameter names do not fit this reply: here its first field is the issue id,
    // the second the date and the third the stage.
    splitIdReply(reply, h.issueId, h.date, stage);
    // A failed call or a field of the wrong length proves nothing, and Unknown keeps settle from
    // clearing a row the service may still hold.
    if (r <= 0 || h.issueId.size() != 24 || h.date.size() != 8) {
        h.kind = Held::Unknown;
        return h;
    }
    h.stage = stage.toInt();
    // A stage not listed, such as 3, stays Unknown, because Accepted and Withdrawn both make
    // settle rewrite the row.
    h.kind = h.stage == 9 ? Held::Withdrawn : h.stage == 2 ? Held::Accepted : h.stage < 2 ? Held::Registered : Held::Unknown;
    return h;
}

Held resolve(ServiceLibrary& service, bool taxFree, const QString& docId, const QString& login, const QString& einDigits)
{
    const Held h = held(service, docId);
    if (h.kind != Held::Registered)
        return h;
    QString reply;
    // For a taxed document D7, login shop and digits 123 the text is 26_shop_123_D7. The reply is
    // not read; asking for the state again decides.
    service.CustomF01((taxFree ? QStringLiteral("27_") : QStringLiteral("26_")) + login + QLatin1Char('_') + einDigits
                          + QLatin1Char('_') + docId.trimmed(),
                      reply, 1);
    return held(service, docId);
}

// For each kind the rows are read in one short transaction, which ends before the service is
// asked; each result is then written in a transaction of its own. A row that changed meanwhile
// does not stop the others.
Settled settle(const QSqlDatabase& db, ServiceLibrary& service)
{
    Settled done;
    const SessionState& session = Session::state();
    const QString login = session.siteId;
    const QString ein = session.company ? QString(session.company->ein).remove(QLatin1Char('-')) : QString();
    for (const InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        struct Left {
            QString key, mark, refDocId, by;
            qint64 ms = 0;
        };
        std::vector<Left> left;
        {
            Transaction tx(db);
            Query q(db);
            // A mark that ran out, and a document id a stopped send left for the service's answer.
            q.add(QStringLiteral("select ts_pk, ts_issuing, ts_refDocId, ts_issueBy,"
                                 " datediff(millisecond from current_timestamp to ts_issueUntil) as ms from %1"
                                 " where (coalesce(ts_issuing, '') <> '' and %2)"
                                 " or (coalesce(ts_issuing, '') = '' and coalesce(ts_refDocId, '') <> '' and coalesce(ts_issueId, '') = '')")
                      .arg(table(kind), QLatin1String(kRanOut)));
            q.open();
            for (; !q.eof(); q.next())
                left.push_back({q.text(QStringLiteral("ts_pk")), q.text(QStringLiteral("ts_issuing")).trimmed(),
                                q.text(QStringLiteral("ts_refDocId")).trimmed(), q.text(QStringLiteral("ts_issueBy")),
                                q.value(QStringLiteral("ms")).toLongLong()});
            // This PC's own sends still holding: told with the time they run out.
            Query w(db);
            w.add(QStringLiteral("select ts_pk, ts_issueBy, datediff(millisecond from current_timestamp to ts_issueUntil) as ms"
                                 " from %1 where ts_issueBy = :me and %2")
                      .arg(table(kind), QLatin1String(kHolds)));
            w.textParam(QStringLiteral("me"), thisPc());
            w.open();
            for (; !w.eof(); w.next())
                done.waiting.push_back(holderOf(w.text(QStringLiteral("ts_pk")), w.text(QStringLiteral("ts_issueBy")),
                                                w.value(QStringLiteral("ms")).toLongLong()));
        }
        for (const Left& l : left) {
            const Held h = resolve(service, kind == InvoiceKind::TaxFree, l.refDocId, login, ein);
            Settled::Told told;
            told.key = l.key;
            told.pc = l.by.trimmed();
            told.own = !told.pc.isEmpty() && told.pc.compare(thisPc(), Qt::CaseInsensitive) == 0;
            if (!l.mark.isEmpty())
                told.at = Session::now().addMSecs(l.ms - kLeaseMs);
            // Only the row as it was found: a send begun since keeps its own.
            const QString where = l.mark.isEmpty()
                                      ? QStringLiteral("coalesce(ts_issuing, '') = '' and coalesce(ts_issueId, '') = '' and ts_refDocId = :doc")
                                      : QStringLiteral("ts_issuing = :mark and ") + QLatin1String(kRanOut)
                                            + QStringLiteral(" and coalesce(ts_refDocId, '') = :doc");
            const std::vector<std::pair<QString, QString>> found{{QStringLiteral("mark"), l.mark},
                                                                 {QStringLiteral("doc"), l.refDocId}};
            // The condition for a row without a mark has no :mark, so that value is dropped before
            // binding. It is dropped by position: mark must stay first in found.
            const auto bound = [&](std::vector<std::pair<QString, QString>> v) {
                if (l.mark.isEmpty())
                    v.erase(v.begin());
                return v;
            };
            if (h.kind == Held::Accepted) {
                std::vector<std::pair<QString, QString>> v = found;
                v.push_back({QStringLiteral("issueId"), h.issueId});
                v.push_back({QStringLiteral("sendDate"), dashedDate(h.date)});
                // No row written means it changed since it was read; it is then neither counted
                // nor told.
                if (guarded(db, kind, l.key, where,
                            QStringLiteral("ts_issuing = null, ts_issueUntil = null, ts_issueBy = null, ts_issueId = :issueId,"
                                           " ts_refDocState = '0', ts_sendDate = :sendDate"),
                            bound(v))
                    > 0) {
                    ++done.issued;
                    told.came = Settled::Told::Issued;
                    done.told.push_back(told);
                }
            } else if (h.kind == Held::Nothing || h.kind == Held::Withdrawn) {
                if (guarded(db, kind, l.key, where,
                            QStringLiteral("ts_issuing = null, ts_issueUntil = null, ts_issueBy = null, ts_refDocId = null"),
                            bound(found))
                    > 0) {
                    ++done.cleared;
                    told.came = Settled::Told::Cleared;
                    done.told.push_back(told);
                }
            } else {
                // The service may still take it: the row stays its, document id and all.
                ++done.left;
                told.came = Settled::Told::Left;
                done.told.push_back(told);
            }
        }
    }
    return done;
}

// A field counts only when an underscore ends it: A_B_C_ gives A, B and C, while A_B_C leaves the
// third empty. Missing fields come back empty, which held catches by length for the first two.
void splitIdReply(const QString& reply, QString& docId, QString& issueId, QString& issueDate)
{
    QString r = reply.trimmed();
    auto take = [&r]() {
        const qsizetype i = r.indexOf(QLatin1Char('_'));
        if (i < 0) {
            r.clear();
            return QString();
        }
        const QString t = r.left(i);
        r.remove(0, i + 1);
        return t;
    };
    docId = take();
    issueId = take();
    issueDate = take();
}

// Turns yyyymmdd into yyyy-mm-dd by position and does not check the length; held has done so for
// the dates settle passes.
QString dashedDate(const QString& d)
{
    return d.mid(0, 4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6, 2);
}

}

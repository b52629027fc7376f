#include "taxinvoice/IssueState.h"
#include "taxinvoice/ChainRows.h"

#include "books/StaleCopy.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "service/ServiceLibrary.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

#include <optional>
#include <vector>

namespace IssueState {
namespace {

constexpr long long kLeaseMs = 120000;

QString table(InvoiceKind kind)
{
    return ChainRows::headerTable(kind, TradeSide::Sale);
}

// A mark still holding, and one that ran out (or was left by a version that set no time).
const char* const kHolds = "coalesce(ts_issuing, '') <> '' and ts_issueUntil > current_timestamp";
const char* const kRanOut = "(ts_issueUntil is null or ts_issueUntil <= current_timestamp)";
const char* const kRenewed = "ts_issueUntil = dateadd(cast(:leaseMs as integer) millisecond to current_timestamp)";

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
    q.add(QStringLiteral("update %1 set %2 where ts_pk = :k and %3").arg(table(kind), set, where));
    q.textParam(QStringLiteral("k"), key);
    for (const auto& [name, value] : values)
        q.textParam(name, value);
    if (set.contains(QLatin1String(":leaseMs")))
        q.param(QStringLiteral("leaseMs"), int(kLeaseMs));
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
    return guarded(db, kind, key, QStringLiteral("ts_issuing = :mark and ") + QLatin1String(kHolds), set, std::move(values));
}

}

std::chrono::milliseconds lease()
{
    return std::chrono::milliseconds(kLeaseMs);
}

std::chrono::milliseconds callWindow()
{
    return lease() / 2;
}

QString settledMessage(const Settled& s)
{
    if (s.issued + s.cleared + s.left == 0)
        return {};
    QString text = QStringLiteral("지난번에 끝나지 않은 전자(세금)계산서 전송 %1건의 결과를 국세청 전송 서비스에서 확인했습니다.")
                       .arg(s.issued + s.cleared + s.left);
    if (s.issued)
        text += QStringLiteral("\r- %1건은 접수되어 있어 승인번호를 저장했습니다(전송완료).").arg(s.issued);
    if (s.cleared)
        text += QStringLiteral("\r- %1건은 접수되지 않았습니다. 목록에서 다시 전송하십시오.").arg(s.cleared);
    if (s.left)
        text += QStringLiteral("\r- %1건은 확인하지 못했습니다. 다음에 전송할 때 다시 확인합니다.").arg(s.left);
    return text;
}

QString sendingMessage()
{
    return QStringLiteral("다른 PC에서 전송 중인 자료입니다.\r\r"
                          "전송이 끝난 뒤 목록에서 전송결과를 확인해 주십시오.");
}

QString sending(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys)
{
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

QString newMark()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(20);
}

namespace {
QSet<QString>& marksLeft()
{
    static QSet<QString> marks;
    return marks;
}
}

void leftBehind(const QString& mark)
{
    if (!mark.isEmpty())
        marksLeft().insert(mark);
}

std::optional<int> ownMarkLeft(const QSqlDatabase& db, InvoiceKind kind, const QStringList& keys)
{
    std::optional<Transaction> tx;
    if (!Transaction::isOpenOn(db))
        tx.emplace(db);
    for (const QString& key : ChainRows::withPairs(db, kind, keys)) {
        Query q(db);
        q.add(QStringLiteral("select ts_issuing, datediff(millisecond from current_timestamp to ts_issueUntil) as ms"
                             " from %1 where ts_pk = :k and %2")
                  .arg(table(kind), QLatin1String(kHolds)));
        q.textParam(QStringLiteral("k"), key);
        q.open();
        if (q.eof())
            continue;
        if (!marksLeft().contains(q.text(QStringLiteral("ts_issuing")).trimmed()))
            return std::nullopt;
        return std::max(1, int((q.value(QStringLiteral("ms")).toLongLong() + 999) / 1000));
    }
    return std::nullopt;
}

bool mark(Transaction& tx, InvoiceKind kind, const QString& key, const QString& mark)
{
    // No mark, or one whose send can no longer reach the service: taken.
    return !mark.isEmpty()
           && writeState(tx, kind, key, QStringLiteral("(coalesce(ts_issuing, '') = '' or ") + QLatin1String(kRanOut) + ')',
                         QStringLiteral("ts_issuing = :mine, ") + QLatin1String(kRenewed), {{QStringLiteral("mine"), mark}})
                  > 0;
}

bool renew(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark)
{
    return bySender(db, kind, key, mark, QLatin1String(kRenewed), {}) > 0;
}

bool storeDocId(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& docId)
{
    return bySender(db, kind, key, mark, QStringLiteral("ts_refDocId = :docId, ") + QLatin1String(kRenewed),
                    {{QStringLiteral("docId"), docId}})
           > 0;
}

bool writeBack(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& docId,
               const QString& issueId, const QString& sendDate)
{
    return bySender(db, kind, key, mark,
                    QStringLiteral("ts_refDocId = :docId, ts_issueId = :issueId, ts_refDocState = '0',"
                                   " ts_sendDate = :sendDate, ts_issuing = null, ts_issueUntil = null"),
                    {{QStringLiteral("docId"), docId}, {QStringLiteral("issueId"), issueId}, {QStringLiteral("sendDate"), sendDate}})
           > 0;
}

bool stop(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, bool serviceHolds)
{
    return bySender(db, kind, key, mark,
                    serviceHolds ? QStringLiteral("ts_issuing = null, ts_issueUntil = null")
                                 : QStringLiteral("ts_issuing = null, ts_issueUntil = null, ts_refDocId = null"),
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
    splitIdReply(reply, h.issueId, h.date, stage);
    if (r <= 0 || h.issueId.size() != 24 || h.date.size() != 8) {
        h.kind = Held::Unknown;
        return h;
    }
    h.stage = stage.toInt();
    h.kind = h.stage >= 2 ? Held::Accepted : Held::Registered;
    return h;
}

Settled settle(const QSqlDatabase& db, ServiceLibrary& service)
{
    Settled done;
    for (const InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        struct Left {
            QString key, mark, refDocId;
        };
        std::vector<Left> left;
        {
            Transaction tx(db);
            Query q(db);
            q.add(QStringLiteral("select ts_pk, ts_issuing, ts_refDocId from %1 where coalesce(ts_issuing, '') <> '' and %2")
                      .arg(table(kind), QLatin1String(kRanOut)));
            q.open();
            for (; !q.eof(); q.next())
                left.push_back({q.text(QStringLiteral("ts_pk")), q.text(QStringLiteral("ts_issuing")),
                                q.text(QStringLiteral("ts_refDocId")).trimmed()});
        }
        for (const Left& l : left) {
            const Held h = held(service, l.refDocId);
            if (h.kind == Held::Unknown) {
                ++done.left;
                continue;
            }
            // Only the mark that was found, still run out: a send begun since keeps its own.
            const QString where = QStringLiteral("ts_issuing = :mark and ") + QLatin1String(kRanOut);
            const std::vector<std::pair<QString, QString>> mark{{QStringLiteral("mark"), l.mark}};
            if (h.kind == Held::Accepted) {
                if (guarded(db, kind, l.key, where,
                            QStringLiteral("ts_issuing = null, ts_issueUntil = null, ts_issueId = :issueId,"
                                           " ts_refDocState = '0', ts_sendDate = :sendDate"),
                            {mark[0], {QStringLiteral("issueId"), h.issueId}, {QStringLiteral("sendDate"), dashedDate(h.date)}})
                    > 0)
                    ++done.issued;
            } else if (guarded(db, kind, l.key, where,
                               QStringLiteral("ts_issuing = null, ts_issueUntil = null, ts_refDocId = null"), mark)
                       > 0) {
                ++done.cleared;
            }
        }
    }
    return done;
}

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

QString dashedDate(const QString& d)
{
    return d.mid(0, 4) + QLatin1Char('-') + d.mid(4, 2) + QLatin1Char('-') + d.mid(6, 2);
}

}

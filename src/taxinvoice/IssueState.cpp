#include "taxinvoice/IssueState.h"
#include "taxinvoice/ChainRows.h"

#include "books/StaleCopy.h"
#include "data/Presence.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "service/ServiceLibrary.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace IssueState {
namespace {

QString table(InvoiceKind kind)
{
    return ChainRows::headerTable(kind, TradeSide::Sale);
}

// A sheet of a pair (01, 05) is told together with its other sheet: a list
// keeps the user's row on whichever of the two is sent first or second.
void announce(Transaction& tx, InvoiceKind kind, const QString& key)
{
    const ChangeTopic topic = kind == InvoiceKind::Taxed ? Topic::TaxSale : Topic::TaxFreeSale;
    tx.announce(topic, key);
    Query q(tx.db());
    q.add(QStringLiteral("select o.ts_pk from %1 s join %1 o on o.ts_oriPk = s.ts_oriPk and o.ts_prePk = s.ts_prePk"
                         " and o.ts_amendCnt = s.ts_amendCnt and o.ts_pk <> s.ts_pk"
                         " where s.ts_pk = :ts_pk and s.ts_amendCode in ('01', '05')")
              .arg(table(kind)));
    q.textParam(QStringLiteral("ts_pk"), key);
    q.open();
    for (; !q.eof(); q.next())
        tx.announce(topic, q.text(QStringLiteral("ts_pk")));
}

// The marks among `ids` whose send is still on: their holds are kept.
QStringList stillOpen(const QSqlDatabase& db, const QStringList& ids)
{
    QStringList alive;
    for (const QString& id : ids)
        if (Presence::alive(db, id))
            alive << id;
    return alive;
}

// The one write of a row's send state (ts_issuing, ts_refDocId, ts_issueId,
// ts_refDocState, ts_sendDate), taken only while the row carries `mark` (empty:
// no mark): the number of rows written.
int writeState(Transaction& tx, InvoiceKind kind, const QString& key, const QString& mark, const QString& set,
               const std::vector<std::pair<QString, QString>>& values)
{
    Query q(tx.db());
    q.add(QStringLiteral("update %1 set %2 where ts_pk = :k and coalesce(ts_issuing, '') = :mark").arg(table(kind), set));
    q.textParam(QStringLiteral("k"), key);
    q.textParam(QStringLiteral("mark"), mark);
    for (const auto& [name, value] : values)
        q.textParam(name, value);
    const int n = q.exec();
    announce(tx, kind, key);
    return n;
}

// The same in a transaction of its own, for a send's writes after its mark.
int guarded(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, const QString& set,
            const std::vector<std::pair<QString, QString>>& values)
{
    Transaction tx(db);
    const int n = writeState(tx, kind, key, mark, set, values);
    tx.commit();
    return n;
}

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
    for (const QString& key : keys) {
        // The row itself, and the other sheet of its pair: the two are one write.
        Query q(db);
        q.add(QStringLiteral("select o.ts_pk, o.ts_issuing from %1 s join %1 o on o.ts_pk = s.ts_pk"
                             " or (s.ts_amendCode in ('01', '05') and o.ts_amendCode = s.ts_amendCode"
                             " and o.ts_oriPk = s.ts_oriPk and o.ts_prePk = s.ts_prePk and o.ts_amendCnt = s.ts_amendCnt)"
                             " where s.ts_pk = :k and coalesce(o.ts_issuing, '') <> ''")
                  .arg(table(kind)));
        q.textParam(QStringLiteral("k"), key);
        q.open();
        for (; !q.eof(); q.next())
            if (!stillOpen(db, {q.text(QStringLiteral("ts_issuing"))}).isEmpty())
                return q.text(QStringLiteral("ts_pk"));
    }
    return {};
}

bool mark(Transaction& tx, InvoiceKind kind, const QString& key)
{
    Query q(tx.db());
    q.add(QStringLiteral("select ts_issuing from %1 where ts_pk = :k").arg(table(kind)));
    q.textParam(QStringLiteral("k"), key);
    q.open();
    if (q.eof())
        return false;
    // No mark, this connection's own, or one whose send was killed: taken over.
    const QString found = q.text(QStringLiteral("ts_issuing"));
    const QString mine = Presence::mine(tx.db());
    if (!found.isEmpty() && found != mine && !stillOpen(tx.db(), {found}).isEmpty())
        return false;
    return writeState(tx, kind, key, found, QStringLiteral("ts_issuing = :mine"), {{QStringLiteral("mine"), mine}}) > 0;
}

bool storeDocId(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& docId)
{
    return guarded(db, kind, key, Presence::mine(db), QStringLiteral("ts_refDocId = :docId"), {{QStringLiteral("docId"), docId}})
           > 0;
}

bool writeBack(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& docId,
               const QString& issueId, const QString& sendDate)
{
    return guarded(db, kind, key, Presence::mine(db),
                   QStringLiteral("ts_refDocId = :docId, ts_issueId = :issueId, ts_refDocState = '0',"
                                  " ts_sendDate = :sendDate, ts_issuing = null"),
                   {{QStringLiteral("docId"), docId}, {QStringLiteral("issueId"), issueId}, {QStringLiteral("sendDate"), sendDate}})
           > 0;
}

void stop(const QSqlDatabase& db, InvoiceKind kind, const QString& key, bool serviceHolds)
{
    guarded(db, kind, key, Presence::mine(db),
            serviceHolds ? QStringLiteral("ts_issuing = null") : QStringLiteral("ts_issuing = null, ts_refDocId = null"), {});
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
            q.add(QStringLiteral("select ts_pk, ts_issuing, ts_refDocId from %1 where coalesce(ts_issuing, '') <> ''")
                      .arg(table(kind)));
            q.open();
            QStringList marks;
            for (; !q.eof(); q.next()) {
                left.push_back({q.text(QStringLiteral("ts_pk")), q.text(QStringLiteral("ts_issuing")),
                                q.text(QStringLiteral("ts_refDocId")).trimmed()});
                marks << left.back().mark;
            }
            const QStringList alive = stillOpen(db, marks);
            std::erase_if(left, [&](const Left& l) { return alive.contains(l.mark); });
        }
        for (const Left& l : left) {
            QString approval, date;
            if (!l.refDocId.isEmpty()) {
                QString reply, stage;
                const qint16 r = service.ShowDocState(l.refDocId, reply);
                splitIdReply(reply, approval, date, stage);
                if (r <= 0 || approval.size() != 24 || date.size() != 8) {
                    ++done.left;
                    continue;
                }
                if (stage.toInt() < 2)
                    approval.clear();
            }
            // Only the mark that was found: a send begun since from another PC keeps its own.
            const bool written = StaleCopy::refuseConflict(
                [&] {
                    if (approval.isEmpty())
                        guarded(db, kind, l.key, l.mark, QStringLiteral("ts_issuing = null, ts_refDocId = null"), {});
                    else
                        guarded(db, kind, l.key, l.mark,
                                QStringLiteral("ts_issuing = null, ts_issueId = :issueId, ts_refDocState = '0', ts_sendDate = :sendDate"),
                                {{QStringLiteral("issueId"), approval}, {QStringLiteral("sendDate"), dashedDate(date)}});
                    return true;
                },
                false);
            ++(!written ? done.left : approval.isEmpty() ? done.cleared : done.issued);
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

#include "taxinvoice/Issuance.h"

#include "data/DbError.h"
#include "platform/AppPaths.h"
#include "service/ServiceLibrary.h"
#include "taxinvoice/ChainRows.h"
#include "taxinvoice/IssueState.h"

#include <QDeadlineTimer>
#include <QFile>

namespace Issuance {
namespace {

// "1분 30초", "45초".
QString waitText(int seconds)
{
    const int m = seconds / 60, s = seconds % 60;
    if (m == 0)
        return QStringLiteral("%1초").arg(s);
    return s == 0 ? QStringLiteral("%1분").arg(m) : QStringLiteral("%1분 %2초").arg(m).arg(s);
}

const QString kSendFailed = QStringLiteral("전자(세금)계산서 전송이 실패했습니다.\r\r문제가 지속되면, 고객지원으로 문의해주십시오.");

// One send from its mark to its end.
class Send {
public:
    Send(const QSqlDatabase& db, ServiceLibrary& service, const Request& r, const Sign& sign)
        : m_db(db), m_service(service), m_r(r), m_sign(sign), m_mark(IssueState::newMark()),
          m_taxFree(r.kind == InvoiceKind::TaxFree)
    {
    }

    Outcome run()
    {
        // Counted from before the mark is written: the calls end inside the time it grants.
        QDeadlineTimer callBy(IssueState::callWindow());
        TaxInvoice inv;
        QString why;
        switch (TaxDocData::begin(m_db, m_r.kind, m_r.key, m_mark, inv, why)) {
        case TaxDocData::Begin::NotFound:
            return ended(Outcome::NotFound);
        case TaxDocData::Begin::Unfit:
            return ended(Outcome::AmountUnfit, why);
        case TaxDocData::Begin::Sending:
            // This PC's own send, cut off (or running in another window), is told as its own.
            if (const std::optional<IssueState::Holder> h = IssueState::holder(m_db, m_r.kind, {m_r.key}); h && h->own) {
                Outcome o = ended(Outcome::OwnSendLeft);
                o.secondsLeft = h->secondsLeft;
                o.retryAt = h->until;
                o.startedAt = h->since;
                return o;
            }
            return ended(Outcome::Sending, why);
        case TaxDocData::Begin::Refused:
            return ended(Outcome::Refused, why);
        case TaxDocData::Begin::Changed:
            return ended(Outcome::Changed);
        case TaxDocData::Begin::Ok:
            break;
        }
        if (inv.issued())
            return ended(Outcome::IssuedBefore);
        m_state = State::Marked;
        const TaxDocData::Document doc = TaxDocData::document(inv, m_r.amended, m_r.kindDefault, m_r.company);
        if (!doc.unfit.isEmpty()) {   // begin() refused it already: the same row, the same function
            // A document id an earlier send registered stays until the service answers for it.
            if (!inv.refDocId.trimmed().isEmpty()) {
                m_docId = inv.refDocId.trimmed();
                m_resumed = true;
            }
            return stopped(Outcome::AmountUnfit, 0, doc.unfit);
        }
        m_lines = doc.lines;
        m_v = doc.values;

        int stage = 0;
        if (!inv.refDocId.trimmed().isEmpty()) {
            // Registered by an earlier send, whose document may still be taken:
            // the service says how far it got, and the send resumes that id.
            m_docId = inv.refDocId.trimmed();
            m_resumed = true;
            const IssueState::Held h = IssueState::held(m_service, m_docId);
            if (h.kind == IssueState::Held::Unknown)
                return stopped(Outcome::StateUnknown);
            if (h.kind == IssueState::Held::Withdrawn) {
                // The service takes nothing more for it: a new id, as a first send.
                if (!guardedWrite(callBy, [&] { return IssueState::storeDocId(m_db, m_r.kind, m_r.key, m_mark, QString()); }))
                    return guardLost();
                m_docId.clear();
                m_resumed = false;
            } else {
                m_v[1] = m_docId;
                m_v[2] = h.issueId;
                m_issueDate = h.date;
                stage = h.stage;
                m_state = State::Registered;
            }
        }
        if (m_docId.isEmpty()) {
            QString reply;
            const int ein = m_taxFree ? 17 : 18;
            const qint16 r = within(callBy, [&] {
                return m_taxFree ? m_service.ShowTFSId(m_v[8], m_v[ein], m_r.company.memberCode, m_r.company.loginId, reply)
                                 : m_service.ShowTASId(m_v[8], m_v[ein], m_r.company.memberCode, m_r.company.loginId, reply);
            });
            if (r <= 0)
                return stopped(Outcome::Busy, r);
            QString docId;
            IssueState::splitIdReply(reply, docId, m_v[2], m_issueDate);
            if (docId.isEmpty() || m_v[2].isEmpty() || m_issueDate.isEmpty())
                return stopped(Outcome::Busy, 1);
            if (!guardedWrite(callBy, [&] { return IssueState::storeDocId(m_db, m_r.kind, m_r.key, m_mark, docId); }))
                return guardLost();
            m_docId = m_v[1] = docId;
            m_state = State::Registered;
        }
        if (stage < 1) {
            QString reply;
            const QString text = TaxDocData::payload(m_taxFree, m_r.company.loginId, m_v);
            const qint16 r = within(callBy, [&] {
                return m_taxFree ? m_service.ShowTFSCode(text, reply) : m_service.ShowTASCode(text, reply);
            });
            if (r <= 0)
                return stopped(Outcome::Busy, r);
        }
        if (stage < 2) {
            if (std::optional<Outcome> failed = buildAndSubmit(callBy))
                return *failed;
        }
        m_state = State::Submitted;
        const QString sendDate = IssueState::dashedDate(m_issueDate);
        if (!guardedWrite(callBy, [&] {
                return IssueState::writeBack(m_db, m_r.kind, m_r.key, m_mark, m_docId, m_v[2], sendDate);
            }))
            return guardLost();
        m_state = State::WrittenBack;
        Outcome o = ended(Outcome::Issued);
        o.docId = m_docId;
        o.issueId = m_v[2];
        o.sendDate = sendDate;
        return o;
    }

private:
    // The document made from the values, signed and handed to the service; the
    // failure that stopped it, or none once the service took it.
    std::optional<Outcome> buildAndSubmit(QDeadlineTimer& callBy)
    {
        ServiceLibrary& s = m_service;
        s.ConnOptionXml(m_r.live ? 1 : 0);
        s.QVClear();
        // A part the service refused would be missing from the document it writes and
        // signs (a supply without its leading digits): stop before the document is made.
        const auto refused = [this](const QString& what) { return stopped(Outcome::PartRefused, 0, what); };
        if (s.SubmitTASCpInfo(TaxDocData::contacts(m_taxFree, m_v)) <= 0)
            return refused(QStringLiteral("담당자 정보"));
        if (s.SubmitCode(m_v[1], m_v[2]) <= 0)
            return refused(QStringLiteral("문서번호와 승인번호"));
        for (const TaxDocData::Item& i : TaxDocData::xmlItems(m_taxFree, m_v, m_lines, m_issueDate))
            if (s.SubmitTASItem(qint16(i.number), i.text) <= 0)
                return refused(TaxDocData::itemName(i.number));
        const QString path = AppPaths::file(m_taxFree ? QStringLiteral("fdata.qv") : QStringLiteral("xdata.qv"));
        QString reply;
        const qint16 made = m_taxFree ? s.MakeTFSXml(reply) : s.MakeTASXml(reply);
        if (made <= 0 || !QFile::exists(path))
            return stopped(Outcome::XmlNotMade);
        if (!m_sign(path))
            return stopped(Outcome::SignFailed);
        // The mark renewed just before the document goes: the call ends inside the time it grants.
        if (!guardedWrite(callBy, [&] { return IssueState::renew(m_db, m_r.kind, m_r.key, m_mark); }))
            return guardLost();
        const QString login = m_r.company.loginId;
        m_submitted = true;
        const qint16 r = within(callBy, [&] {
            return m_taxFree ? s.SubmitTFSXml(path, m_v[1] + QLatin1Char('_') + login, m_r.userR, reply)
                             : s.SubmitTASXml(path, m_v[1] + QLatin1Char('_') + login, m_r.userR, reply);
        });
        if (r == 1) {
            s.CustomF01(QStringLiteral("30_") + login + QLatin1Char('_') + m_v[1] + QLatin1Char('_') + m_v[2]
                            + (m_taxFree ? QStringLiteral("_tf") : QStringLiteral("_ts")),
                        reply, 30);
            return std::nullopt;
        }
        s.CustomF01((m_taxFree ? QStringLiteral("27_") : QStringLiteral("26_")) + login + QLatin1Char('_') + m_r.companyEin
                        + QLatin1Char('_') + m_v[1],
                    reply, 1);
        return stopped(Outcome::SubmitFailed);
    }

    // A call that changes what the service holds, given the deadline the last
    // write of the mark allows.
    qint16 within(QDeadlineTimer by, const std::function<qint16()>& call)
    {
        m_service.setDeadline(by);
        const qint16 r = call();
        m_service.setDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        return r;
    }

    // A write of the send's state; true when its mark held and it was written.
    // The next calls' deadline is counted from before it.
    bool guardedWrite(QDeadlineTimer& callBy, const std::function<bool()>& write)
    {
        const QDeadlineTimer next(IssueState::callWindow());
        bool ok = false;
        try {
            ok = write();
        } catch (const DbError&) {
            // The connection lost on the way: the mark could not be renewed.
        }
        if (ok)
            callBy = next;
        return ok;
    }

    // Stopped at a failure: the mark goes, and the document id too unless a
    // submission for it may still be taken. That is so once one was made, by
    // this send or an earlier one it resumed: then only the service's own
    // answer frees the row (withdrawn), or issues it (accepted, however late).
    Outcome stopped(Outcome::Kind kind, qint16 result = 0, const QString& why = {})
    {
        bool holds = false;
        if (!m_docId.isEmpty() && (m_submitted || m_resumed)) {
            const IssueState::Held h = IssueState::resolve(m_service, m_taxFree, m_docId, m_r.company.loginId, m_r.companyEin);
            if (h.kind == IssueState::Held::Accepted)
                return taken(h);
            holds = !h.final();
        }
        try {
            // Not written: the mark is gone or ran out, and the settle ends it.
            IssueState::stop(m_db, m_r.kind, m_r.key, m_mark, holds);
        } catch (const DbError&) {
            // A connection lost on the way: the mark runs out and the settle ends it.
        }
        Outcome o = ended(kind, why);
        o.result = result;
        o.docKept = holds;
        o.docId = holds ? m_docId : QString();
        return o;
    }

    // The service took the signed document after all (its answer came late):
    // its approval number is stored as the send's own.
    Outcome taken(const IssueState::Held& h)
    {
        m_state = State::Submitted;
        const QString sendDate = IssueState::dashedDate(h.date);
        bool written = false;
        try {
            written = IssueState::writeBack(m_db, m_r.kind, m_r.key, m_mark, m_docId, h.issueId, sendDate);
        } catch (const DbError&) {
        }
        if (!written)
            return guardLost();
        m_state = State::WrittenBack;
        Outcome o = ended(Outcome::Issued);
        o.docId = m_docId;
        o.issueId = h.issueId;
        o.sendDate = sendDate;
        return o;
    }

    // The mark is gone or could not be renewed: nothing more is written or
    // sent; the row is left to the settle, which asks the service.
    Outcome guardLost()
    {
        return ended(Outcome::GuardLost);
    }

    Outcome ended(Outcome::Kind kind, const QString& why = {})
    {
        Outcome o;
        o.kind = kind;
        o.why = why;
        o.state = kind == Outcome::Issued ? State::WrittenBack : State::Stopped;
        if (kind == Outcome::GuardLost || kind == Outcome::StateUnknown)
            o.state = m_state;
        try {
            o.stored = ChainRows::load(m_db, m_r.kind, m_r.key);
        } catch (const DbError&) {
        }
        return o;
    }

    const QSqlDatabase m_db;
    ServiceLibrary& m_service;
    const Request& m_r;
    const Sign& m_sign;
    const QString m_mark;
    const bool m_taxFree;
    State m_state = State::Stopped;
    TaxDocData::Values m_v;
    QString m_docId, m_issueDate;
    int m_lines = 0;
    bool m_submitted = false;
    bool m_resumed = false;     // the document id is an earlier send's
};

}

Outcome send(const QSqlDatabase& db, ServiceLibrary& service, const Request& r, const Sign& sign)
{
    return Send(db, service, r, sign).run();
}

namespace {
QStringList wordsOf(const Outcome& o);
}

QStringList words(const Outcome& o)
{
    QStringList said = wordsOf(o);
    if (o.docKept && !said.isEmpty())
        said.last() += QStringLiteral("\r\r국세청 전송 서비스가 이 자료(문서번호 %1)를 아직 받을 수 있는 상태인지 확인하지 못했습니다. "
                                      "확인될 때까지 이 자료는 수정하거나 삭제할 수 없습니다. 다시 <전송>을 클릭하면 같은 문서로 "
                                      "처리결과를 확인해 승인번호를 저장하거나 이어서 전송합니다.")
                           .arg(o.docId);
    return said;
}

namespace {
QStringList wordsOf(const Outcome& o)
{
    switch (o.kind) {
    case Outcome::Issued:
    case Outcome::IssuedBefore:
        return {};
    case Outcome::NotFound:
        return {QStringLiteral("전송할 자료를 찾지 못했습니다."), kSendFailed};
    case Outcome::AmountUnfit:
    case Outcome::Sending:
    case Outcome::Refused:
        return {o.why};
    case Outcome::OwnSendLeft:
        return {QStringLiteral("이 PC에서 조금 전에 한 이 자료의 전송이 %1 무렵 중간에 멈춰, 국세청 전송 서비스의 처리결과가 "
                               "아직 정리되지 않았습니다.\r\r")
                    .arg(o.startedAt.toString(QStringLiteral("HH:mm:ss")))
                + QStringLiteral("%1 이후(약 %2 뒤)에 다시 <전송>을 클릭하면 서비스에서 처리상태를 확인해 "
                                 "승인번호를 저장하거나 이어서 전송합니다.")
                      .arg(o.retryAt.toString(QStringLiteral("HH:mm:ss")), waitText(o.secondsLeft))};
    case Outcome::Changed:
        return {QStringLiteral("다른 PC에서 이 자료를 저장하고 있어 전송하지 못했습니다.\r\r잠시후 다시 전송해주십시오.")};
    case Outcome::Busy:
        // 0 or -100 is the service's busy answer (or a call that ran out of time).
        if (o.result == 0 || o.result == -100)
            return {QStringLiteral("전송오류\r: 잠시후 다시 전송해주십시오."), kSendFailed};
        return {kSendFailed};
    case Outcome::StateUnknown:
        return {QStringLiteral("이전에 전송한 자료의 처리상태를 확인하지 못했습니다.\r\r잠시후 다시 전송해주십시오.")};
    case Outcome::PartRefused:
        return {QStringLiteral("전자(세금)계산서의 ") + o.why
                + QStringLiteral("을(를) 서비스에서 받지 않아 전송을 중단했습니다.\r\r내용을 확인한 뒤 다시 <전송>을 클릭해주십시오.")};
    case Outcome::XmlNotMade:
        return {QStringLiteral("Xml파일을 저장하지 못했습니다.")};
    case Outcome::SignFailed:
        return {QStringLiteral("전자서명에 성공하지 못했습니다.")};
    case Outcome::SubmitFailed:
        return {QStringLiteral("XML전송 실패\r\r전자세금계산서 원문XML 파일을 서버로 전송하는데 실패했습니다.")};
    case Outcome::GuardLost:
        return {(o.state == State::Submitted
                     ? QStringLiteral("전자(세금)계산서를 국세청 전송 서비스에 보냈으나, 이 PC의 전송 표시를 데이터베이스에서 "
                                      "확인하지 못해(연결이 끊겼거나 시간이 지났습니다) 승인번호를 저장하지 않고 멈췄습니다.")
                     : QStringLiteral("이 PC의 전송 표시를 데이터베이스에서 확인하지 못해(연결이 끊겼거나 시간이 지났습니다) "
                                      "더 진행하지 않고 전송을 멈췄습니다."))
                + QStringLiteral("\r\r국세청 전송 서비스에서 처리상태를 확인한 뒤 다음 시작이나 다음 <전송>에서 정리합니다. "
                                 "잠시후 목록에서 전송결과를 확인해 주십시오.")};
    }
    return {kSendFailed};
}

}

}

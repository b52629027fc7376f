#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

// The maker's service library as the screens see it. Every call is synchronous and
// reports failure through its result, never by throwing.
//
// The exports are non-virtual so that every implementation hands back its output
// buffers the same way (see readBuffer); an implementation supplies the *Impl calls.
class ServiceLibrary {
public:
    virtual ~ServiceLibrary() = default;

    // Buffer sizes the library's fixed-size outputs are read with.
    static constexpr int MemberCodeSize = 4;

    // 1 selects the live service, 0 the test service (requests resp. document submission).
    qint16 ConnOption(int live) { return connOptionImpl(live); }
    qint16 ConnOptionXml(int live) { return connOptionXmlImpl(live); }
    // 1 while a session is open, 0 when none.
    qint16 QVState() { return qvStateImpl(); }
    qint16 QVClose() { return qvCloseImpl(); }
    // 4 and the member code in buffer when the business number is a member.
    qint16 ShowMyCode(const QString& einDigits, QString& buffer);
    // Greater than 0 when the session opened. The password goes as the caller holds it.
    qint16 QVStart2(const QString& id, const QString& password) { return qvStart2Impl(id, password); }
    // 0 or more when the account belongs to the business number.
    qint16 VerifyIdEin(const QString& id, const QString& einDigits, QString& buffer);
    // Generic request: below 0 on failure; the reply, cut to replySize, in reply.
    qint16 CustomF01(const QString& request, QString& reply, int replySize);

    // What the caller of a buffer of `size` characters reads back: the text as the
    // library's code page holds it, cut to `size` characters of that code page (a
    // double-byte character that does not fit whole is dropped), up to the first
    // zero character, trimmed of blanks and control characters at both ends.
    static QString readBuffer(const QString& raw, int size);

    // ---- Electronic invoices ("TAS" taxable, "TFS" tax-free). Results > 0 succeed
    // unless stated otherwise.
    // Empties the invoice being built.
    qint16 QVClear() { return qvClearImpl(); }
    // Allocates document id and approval number: reply "docid_approval_yyyymmdd_".
    qint16 ShowTASId(const QString& dateDigits, const QString& einDigits, const QString& memberCode,
                     const QString& loginId, QString& reply);
    qint16 ShowTFSId(const QString& dateDigits, const QString& einDigits, const QString& memberCode,
                     const QString& loginId, QString& reply);
    // Registers the "tax_re=" payload of an allocated document.
    qint16 ShowTASCode(const QString& payload, QString& reply);
    qint16 ShowTFSCode(const QString& payload, QString& reply);
    // Where the service stands with a document id: reply "approval_yyyymmdd_stage_",
    // stage 0 ids allocated, 1 data registered, 2 signed document accepted,
    // 9 withdrawn after a failed submission was reported: never accepted.
    qint16 ShowDocState(const QString& docId, QString& reply);
    // The invoice being built: twelve contact texts, the ids, numbered items.
    qint16 SubmitTASCpInfo(const QStringList& contacts) { return submitCpInfoImpl(contacts); }
    qint16 SubmitCode(const QString& docId, const QString& issueId) { return submitCodeImpl(docId, issueId); }
    qint16 SubmitTASItem(qint16 item, const QString& text) { return submitItemImpl(item, text); }
    // Writes the invoice XML into the program folder ("xdata.qv" / "fdata.qv").
    qint16 MakeTASXml(QString& reply);
    qint16 MakeTFSXml(QString& reply);
    // Submits the signed file; exactly 1 when accepted.
    qint16 SubmitTASXml(const QString& path, const QString& docAndId, const QString& userR, QString& reply);
    qint16 SubmitTFSXml(const QString& path, const QString& docAndId, const QString& userR, QString& reply);

    // The moment by which the calls that change what the service holds (the ids,
    // the payload, the signed document) are given up by the caller (-100), as a
    // connection given that time-out does. It binds the caller only: a request
    // already on its line may still change what the service holds. A send sets
    // it before each such call; Forever (the default) sets none.
    void setDeadline(QDeadlineTimer d) { m_deadline = d; }
    QDeadlineTimer deadline() const { return m_deadline; }

    static constexpr int DocIdReplySize = 100;
    static constexpr int CodeReplySize = 150;
    static constexpr int MakeXmlReplySize = 8;
    static constexpr int SubmitXmlReplySize = 32;

protected:
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};

    // Electronic invoices; the defaults refuse (a service that has none).
    virtual qint16 qvClearImpl() { return -1; }
    virtual qint16 showIdImpl(bool taxFree, const QString& dateDigits, const QString& einDigits,
                              const QString& memberCode, const QString& loginId, QString& raw)
    {
        Q_UNUSED(taxFree) Q_UNUSED(dateDigits) Q_UNUSED(einDigits) Q_UNUSED(memberCode) Q_UNUSED(loginId) Q_UNUSED(raw)
        return -1;
    }
    virtual qint16 showCodeImpl(bool taxFree, const QString& payload, QString& raw)
    {
        Q_UNUSED(taxFree) Q_UNUSED(payload) Q_UNUSED(raw)
        return -1;
    }
    virtual qint16 showDocStateImpl(const QString& docId, QString& raw)
    {
        Q_UNUSED(docId) Q_UNUSED(raw)
        return -1;
    }
    virtual qint16 submitCpInfoImpl(const QStringList& contacts)
    {
        Q_UNUSED(contacts)
        return -1;
    }
    virtual qint16 submitCodeImpl(const QString& docId, const QString& issueId)
    {
        Q_UNUSED(docId) Q_UNUSED(issueId)
        return -1;
    }
    virtual qint16 submitItemImpl(qint16 item, const QString& text)
    {
        Q_UNUSED(item) Q_UNUSED(text)
        return -1;
    }
    virtual qint16 makeXmlImpl(bool taxFree, QString& raw)
    {
        Q_UNUSED(taxFree) Q_UNUSED(raw)
        return -1;
    }
    virtual qint16 submitXmlImpl(bool taxFree, const QString& path, const QString& docAndId, const QString& userR,
                                 QString& raw)
    {
        Q_UNUSED(taxFree) Q_UNUSED(path) Q_UNUSED(docAndId) Q_UNUSED(userR) Q_UNUSED(raw)
        return -1;
    }

    virtual qint16 connOptionImpl(int live) = 0;
    virtual qint16 connOptionXmlImpl(int live) = 0;
    virtual qint16 qvStateImpl() = 0;
    virtual qint16 qvCloseImpl() = 0;
    virtual qint16 showMyCodeImpl(const QString& einDigits, QString& raw) = 0;
    virtual qint16 qvStart2Impl(const QString& id, const QString& password) = 0;
    virtual qint16 verifyIdEinImpl(const QString& id, const QString& einDigits, QString& raw) = 0;
    virtual qint16 customF01Impl(const QString& request, QString& raw, int replySize) = 0;
};

// The one instance the program uses (the local simulation unless one was set).
ServiceLibrary& service();
// Replaces the instance; nullptr returns to the default on the next service() call.
void setService(std::unique_ptr<ServiceLibrary> library);

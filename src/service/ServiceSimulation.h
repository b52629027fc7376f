#pragma once
#include "service/ServiceLibrary.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <functional>
#include <vector>

// One call the simulation answered, as the call log keeps it.
struct ServiceCall {
    QString name;   // export name ("CustomF01")
    QString args;   // request text or arguments joined by ", "; passwords masked
    qint16 result = 0;
};

// A text message the service took for one receiver (request "33_"), its fields
// as the sender typed them.
struct SentMessage {
    QString account, kind, reservation, receiver, sender, companyPhone, message, company, contact;
};

// The local stand-in for the maker's service. Its state (service selection, session,
// members, service accounts, server registry, newest version, sender numbers, service
// date, this folder's installation) lives in the program folder, "Service\state.ini",
// made with defaults on first use, so that every instance and every run of the
// program sees the same service. Failure injection and the call log live in the
// instance only.
//
// The set-up of a program folder registers its installation: the service then
// answers like the maker's for a registered customer (the server lookup finds the
// folder, the company entered on the installation is a member with the service
// account given). Without that, or with setInstallationMember(false), a business
// number is a member only when registered.
class ServiceSimulation : public ServiceLibrary {
public:
    // Results besides success; callers only rely on their sign.
    enum Result : qint16 {
        Ok = 1,
        NotFound = -1,
        BadRequest = -2,
        UnknownRequest = -3,
        BadOption = -4,
        EinMismatch = -7,
        WrongPassword = -8,
        TimedOut = -100,
    };

    static constexpr const char* DefaultNewestVersion = "2021.11.1.3";
    static constexpr const char* DefaultVersionDate = "2021-11-01";

    // The state file of the current program folder.
    static QString statePath();
    // A fresh simulation installed as the program's service; returns it.
    static ServiceSimulation& install();

    // Preparing the service (tests and screens' tests).
    void registerMember(const QString& einDigits, const QString& memberCode);
    void registerAccount(const QString& id, const QString& password, const QString& einDigits);
    // Installation number as typed or digits only; matched on its digits.
    void registerServer(const QString& installationNumber, const QString& address, const QString& folder);
    // This program folder's installation: its number finds address and folder, and
    // the company entered on it, whatever business number it has, is a member
    // (memberCode) whose service account is serviceId / servicePassword.
    void registerInstallation(const QString& installationNumber, const QString& address, const QString& folder,
                              const QString& serviceId, const QString& servicePassword, const QString& memberCode);
    // False: the installation's company is no member (its business number is not found).
    void setInstallationMember(bool member);
    // The registered installation number (digits and dashes as given), or empty.
    QString installationNumber() const;
    // An empty version makes request 60 answer "nothing found".
    void setNewestVersion(const QString& version, const QString& date);
    void setSenderNumber(const QString& id, const QString& einDigits, const QString& number);
    // "yyyymmdd"; empty answers with the PC's date.
    void setServiceDate(const QString& yyyymmdd);
    // An electronic invoice the service holds for a business number, as the
    // result queries answer it: request 34 (tax invoices) or 35 (tax-free),
    // written on `date` ("yyyy-mm-dd"), its state ("100" done) and result
    // code ("SUC001"). A number registered again replaces its result.
    void registerIssued(int requestCode, const QString& einDigits, const QString& issueId, const QString& date,
                        const QString& state, const QString& resultCode);

    // What the service currently holds.
    bool isLive() const;
    bool isLiveXml() const;
    bool sessionOpen() const;
    QString sessionAccount() const;

    // Failure injection. An export name ("QVStart2"), a request code of CustomF01
    // ("CustomF01:25") or an invoice item ("SubmitTASItem:27"); the call returns
    // `result` with `reply` as its raw output and leaves the service's state alone.
    // Next: the following call only; otherwise until cleared. A one-shot goes before a
    // lasting one, a request code or item before the export.
    void injectNext(const QString& target, qint16 result, const QString& reply = {});
    void inject(const QString& target, qint16 result, const QString& reply = {});
    void failNext(const QString& target, qint16 result = -1) { injectNext(target, result); }
    void fail(const QString& target, qint16 result = -1) { inject(target, result); }
    // Request code `code` of CustomF01 answers `reply` (result `result`) until cleared.
    void setReply(int code, const QString& reply, qint16 result = Ok);
    void failRequest(int code, qint16 result = -1);
    void clearInjections();
    // What happens elsewhere while a call is on the line: `during` runs once, the
    // next time the export `target` is called, before the call changes anything.
    void duringNext(const QString& target, std::function<void()> during);
    // The next call of `target` hangs until its deadline (ServiceLibrary::setDeadline)
    // has passed, then fails as a time-out, the service unchanged.
    void stallNext(const QString& target);
    // The next submission of a signed document (SubmitTASXml, SubmitTFSXml)
    // reaches the service, but its answer does not reach the caller: the call
    // gives up at its deadline as a time-out, and the document stays on its
    // line until landLate(), where the service takes it unless the document
    // id was withdrawn meanwhile.
    // What happens elsewhere once it is on its line: duringNext("SubmitTASXml:line").
    void submitLateNext(const QString& target);
    // Every document on its line is taken (or refused when withdrawn); how many were taken.
    int landLate();

    // Text messages taken, oldest first; a receiver number refused answers 0.
    const std::vector<SentMessage>& messages() const { return m_messages; }
    void refuseMessagesTo(const QString& receiverDigits) { m_refusedReceivers << receiverDigits; }

    // Calls made, oldest first.
    const std::vector<ServiceCall>& calls() const { return m_calls; }
    // The names of the calls made, oldest first.
    QStringList callNames() const;
    // The request texts given to CustomF01, oldest first.
    QStringList requests() const;
    void clearCalls() { m_calls.clear(); }

protected:
    qint16 connOptionImpl(int live) override;
    qint16 connOptionXmlImpl(int live) override;
    qint16 qvStateImpl() override;
    qint16 qvCloseImpl() override;
    qint16 showMyCodeImpl(const QString& einDigits, QString& raw) override;
    qint16 qvStart2Impl(const QString& id, const QString& password) override;
    qint16 verifyIdEinImpl(const QString& id, const QString& einDigits, QString& raw) override;
    qint16 customF01Impl(const QString& request, QString& raw, int replySize) override;
    qint16 qvClearImpl() override;
    qint16 showIdImpl(bool taxFree, const QString& dateDigits, const QString& einDigits, const QString& memberCode,
                      const QString& loginId, QString& raw) override;
    qint16 showCodeImpl(bool taxFree, const QString& payload, QString& raw) override;
    qint16 showDocStateImpl(const QString& docId, QString& raw) override;
    qint16 submitCpInfoImpl(const QStringList& contacts) override;
    qint16 submitCodeImpl(const QString& docId, const QString& issueId) override;
    qint16 submitItemImpl(qint16 item, const QString& text) override;
    qint16 makeXmlImpl(bool taxFree, QString& raw) override;
    qint16 submitXmlImpl(bool taxFree, const QString& path, const QString& docAndId, const QString& userR,
                         QString& raw) override;

public:
    // ---- Electronic invoices as the service holds them ("Service\etax.ini").
    struct EtaxDoc {
        QString docId, issueId, issueDate, ein, login, kind;   // kind "ts" or "tf"
        int stage = 0;         // 0 ids allocated, 1 data registered, 2 signed document accepted, 9 withdrawn
        QString onLine;        // a signed document on its way, not yet taken (submitLateNext)
        QString payload;       // the "tax_re=" text as received
        QString xmlPath;       // the accepted signed document, kept by the service
    };
    QList<EtaxDoc> etaxDocs() const;
    // The stage of a document id withdrawn after a failed submission was
    // reported (request 26 or 27): the service takes no document for it.
    static constexpr int Withdrawn = 9;
    // The same, each message's nine fields joined by "_".
    QStringList sentMessages() const;
    // Mails sent (request 50): "address issueId".
    QStringList sentMails() const;

private:
    qint16 answerEtaxRequest(const QString& code, const QString& request, QString& raw, bool& handled);
    QStringList m_cpInfo;
    QString m_codeDoc, m_codeIssue;
    QMap<int, QString> m_items;

private:
    struct Injection {
        qint16 result = 0;
        QString reply;
    };
    bool takeInjection(const QStringList& targets, qint16& result, QString& raw);
    // Before a call that changes what the service holds: runs what happens
    // meanwhile, hangs when told to, and says whether the call's deadline passed.
    bool timedOut(const QString& name);
    // Runs what happens elsewhere while the call `name` is on the line (duringNext).
    void meanwhile(const QString& name);
    QHash<QString, std::function<void()>> m_during;
    QStringList m_stalled, m_late;
    // The signed document taken for `docId`, unless it was withdrawn: true
    // when the service holds it accepted.
    bool accept(const QString& docId, const QByteArray& bytes);
    qint16 log(const QString& name, const QString& args, qint16 result);
    qint16 answerRequest(const QString& request, QString& raw);
    // ConnOption and ConnOptionXml: the live (1) or test (0) service for requests or documents.
    qint16 setOption(const QString& name, int live, bool xml);

    QHash<QString, Injection> m_next;
    QHash<QString, Injection> m_lasting;
    std::vector<ServiceCall> m_calls;
    std::vector<SentMessage> m_messages;
    QStringList m_refusedReceivers;
};

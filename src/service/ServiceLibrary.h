#pragma once
#include <QString>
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

protected:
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

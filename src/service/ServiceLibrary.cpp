/*
 * Gives callers one service object and turns its raw answers into the text they receive. Each
 * public call hands its arguments to the matching Impl method, then passes the raw reply through
 * readBuffer with the size fixed for that reply, so no answer is longer than its buffer would
 * allow. Taxed and tax-free calls share an Impl and differ only in a flag. service() creates a
 * ServiceSimulation on first use unless setService has installed another library.
 */
#include "service/ServiceLibrary.h"

#include "platform/AnsiFile.h"
#include "service/ServiceSimulation.h"

namespace {

std::unique_ptr<ServiceLibrary>& instance()
{
    static std::unique_ptr<ServiceLibrary> library;
    return library;
}

// The range in which the first byte of a two-byte CP949 character lies.
bool isLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

// Blanks and control characters, as the library's callers trim them.
bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace();
}

}

// Treats the reply as a C buffer: it ends at the first zero byte or at `size` bytes, whichever
// comes first, and is trimmed only after that cut.
QString ServiceLibrary::readBuffer(const QString& raw, int size)
{
    if (size <= 0 || raw.isEmpty())
        return {};
    const QByteArray bytes = AnsiFile::encode(raw);
    int end = 0;
    while (end < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes.at(end));
        if (b == 0)
            break;
        // A lead byte with nothing after it counts as a single byte, so the loop never reads past
        // the end.
        const int width = isLeadByte(b) && end + 1 < bytes.size() ? 2 : 1;
        // A character that would cross the limit is left out whole. With size 4 and characters of
        // 1, 2 and 2 bytes, `end` goes to 1 and 3; 5 would be too far, so 3 bytes remain.
        if (end + width > size)
            break;
        end += width;
    }
    const QString text = AnsiFile::decode(bytes.left(end));
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isTrimmed(text.at(from)))
        ++from;
    while (to > from && isTrimmed(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

qint16 ServiceLibrary::ShowMyCode(const QString& einDigits, QString& buffer)
{
    QString raw;
    const qint16 r = showMyCodeImpl(einDigits, raw);
    // The buffer is filled whatever the result code, so an old value in it is replaced on failure
    // too.
    buffer = readBuffer(raw, MemberCodeSize);
    return r;
}

qint16 ServiceLibrary::VerifyIdEin(const QString& id, const QString& einDigits, QString& buffer)
{
    QString raw;
    const qint16 r = verifyIdEinImpl(id, einDigits, raw);
    buffer = readBuffer(raw, MemberCodeSize);
    return r;
}

qint16 ServiceLibrary::CustomF01(const QString& request, QString& reply, int replySize)
{
    QString raw;
    const qint16 r = customF01Impl(request, raw, replySize);
    // Here the caller sets the size; it goes to the Impl and also limits the reply.
    reply = readBuffer(raw, replySize);
    return r;
}

qint16 ServiceLibrary::ShowTASId(const QString& dateDigits, const QString& einDigits, const QString& memberCode,
                                 const QString& loginId, QString& reply)
{
    QString raw;
    const qint16 r = showIdImpl(false, dateDigits, einDigits, memberCode, loginId, raw);
    reply = readBuffer(raw, DocIdReplySize);
    return r;
}

qint16 ServiceLibrary::ShowTFSId(const QString& dateDigits, const QString& einDigits, const QString& memberCode,
                                 const QString& loginId, QString& reply)
{
    QString raw;
    const qint16 r = showIdImpl(true, dateDigits, einDigits, memberCode, loginId, raw);
    reply = readBuffer(raw, DocIdReplySize);
    return r;
}

qint16 ServiceLibrary::ShowTASCode(const QString& payload, QString& reply)
{
    QString raw;
    const qint16 r = showCodeImpl(false, payload, raw);
    reply = readBuffer(raw, CodeReplySize);
    return r;
}

qint16 ServiceLibrary::ShowTFSCode(const QString& payload, QString& reply)
{
    QString raw;
    const qint16 r = showCodeImpl(true, payload, raw);
    reply = readBuffer(raw, CodeReplySize);
    return r;
}

qint16 ServiceLibrary::ShowDocState(const QString& docId, QString& reply)
{
    QString raw;
    const qint16 r = showDocStateImpl(docId, raw);
    reply = readBuffer(raw, DocIdReplySize);
    return r;
}

qint16 ServiceLibrary::MakeTASXml(QString& reply)
{
    QString raw;
    const qint16 r = makeXmlImpl(false, raw);
    reply = readBuffer(raw, MakeXmlReplySize);
    return r;
}

qint16 ServiceLibrary::MakeTFSXml(QString& reply)
{
    QString raw;
    const qint16 r = makeXmlImpl(true, raw);
    reply = readBuffer(raw, MakeXmlReplySize);
    return r;
}

qint16 ServiceLibrary::SubmitTASXml(const QString& path, const QString& docAndId, const QString& userR,
                                    QString& reply)
{
    QString raw;
    const qint16 r = submitXmlImpl(false, path, docAndId, userR, raw);
    reply = readBuffer(raw, SubmitXmlReplySize);
    return r;
}

qint16 ServiceLibrary::SubmitTFSXml(const QString& path, const QString& docAndId, const QString& userR,
                                    QString& reply)
{
    QString raw;
    const qint16 r = submitXmlImpl(true, path, docAndId, userR, raw);
    reply = readBuffer(raw, SubmitXmlReplySize);
    return r;
}

ServiceLibrary& service()
{
    auto& library = instance();
    if (!library)
        library = std::make_unique<ServiceSimulation>();
    return *library;
}

void setService(std::unique_ptr<ServiceLibrary> library)
{
    // Destroys the previous library, so references obtained from service() before this end here.
    // After a null pointer the next service() call creates a new simulation.
    instance() = std::move(library);
}

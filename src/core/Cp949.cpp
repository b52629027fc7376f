#include "core/Cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace Cp949 {

QByteArray encode(const QString& text)
{
    QStringEncoder enc(kCodePage, QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

QString decode(const QByteArray& bytes)
{
    // The code page's single bytes are ASCII: plain text needs no converter (whose
    // first opening loads its tables, at start-up among others).
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder dec(kCodePage, QStringConverter::Flag::Stateless);
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

int byteLength(const QString& text)
{
    return static_cast<int>(encode(text).size());
}

}

QString AnsiRoundTrip(const QString& s)
{
    QString r = Cp949::decode(Cp949::encode(s));
    qsizetype n = r.size();
    while (n > 0 && r.at(n - 1).unicode() <= 32)
        --n;
    r.truncate(n);
    return r;
}

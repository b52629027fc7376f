#include "common/Cp949.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// ICU's plain "CP949" is IBM's variant (it moves '\' and lacks the extended
// Hangul syllables); "windows-949" is the code page Windows uses.
const char* codecName()
{
    static const char* name = QStringEncoder("windows-949").isValid() ? "windows-949" : "CP949";
    return name;
}
}

namespace Cp949 {

QByteArray encode(const QString& text)
{
    QStringEncoder enc(codecName(), QStringConverter::Flag::Stateless);
    return enc.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder dec(codecName(), QStringConverter::Flag::Stateless);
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

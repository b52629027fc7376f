/*
 * Looks up Korean texts for result codes and converts text to and from the form a service request
 * can carry. Escaping and unescaping are a pair: a new escape needs its entry in both, and the
 * place of the '%' step in each decides whether the text comes back right.
 */
#include "core/ServiceText.h"

#include <QHash>

QString TaxResultMessage(const QString& code)
{
    // Built once, at the first call, and only read after that.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("ERR001"), QStringLiteral("공급자 사업자번호 오류")},
        {QStringLiteral("ERR002"), QStringLiteral("공급받는자 사업자번호 오류")},
        {QStringLiteral("ERR003"), QStringLiteral("수탁 사업자번호 오류")},
        {QStringLiteral("ERR004"), QStringLiteral("전송일시 오류")},
        {QStringLiteral("ERR005"), QStringLiteral("발급일시 오류")},
        {QStringLiteral("ERR006"), QStringLiteral("작성일자 오류")},
        {QStringLiteral("ERR007"), QStringLiteral("공급가액,세액 오류")},
        {QStringLiteral("ERR008"), QStringLiteral("코드 유형 오류")},
        {QStringLiteral("ERR009"), QStringLiteral("폐업사업자 발급 오류")},
        {QStringLiteral("ERR010"), QStringLiteral("국세청 등록번호 오류")},
        {QStringLiteral("ERR011"), QStringLiteral("당초승인번호 오류")},
        {QStringLiteral("ERR888"), QStringLiteral("XML 오류")},
        {QStringLiteral("ERR999"), QStringLiteral("정의되지 않은 기타오류")},
        {QStringLiteral("SUC001"), QStringLiteral("성공")},
        {QStringLiteral("SYN001"), QStringLiteral("복호화 실패")},
        {QStringLiteral("SYN002"), QStringLiteral("전자서명 오류")},
        {QStringLiteral("SYN003"), QStringLiteral("승인번호 중복오류")},
        {QStringLiteral("SYN004"), QStringLiteral("전자(세금)계산서 스키마 오류")},
        {QStringLiteral("SYS001"), QStringLiteral("연계사업자 인증오류")},
        {QStringLiteral("SYS002"), QStringLiteral("중복된 SubmitID")},
        {QStringLiteral("SYS003"), QStringLiteral("존재하지 않는 SubmitID")},
    };
    return texts.value(code);
}

QString ReplaceToken(const QString& s, QChar c, const QString& r)
{
    if (!s.contains(c))
        return s;
    // split keeps empty parts, so neighbouring characters are each replaced: "a__b" splits into
    // "a", "" and "b" and gets r twice. The inserted text is not searched again.
    return s.split(c).join(r);
}

QString EscapeForService(const QString& s)
{
    struct Escape { char16_t c; const char16_t* r; };
    // '_' separates the fields of a service request; the order matters ('%' first of the escapes).
    static const Escape escapes[] = {
        {u'_', u"rodavezare"},
        {u'\'', u"`"},
        {u'%', u"%25"},
        {u'&', u"%26"},
        {u'+', u"%2B"},
        {u'|', u"\u2502"},
    };
    QString t = s;
    // Each pass works on the result of the one before: "%&" becomes "%25&" and then "%25%26". With
    // '&' before '%', the new "%26" would itself turn into "%2526".
    for (const Escape& e : escapes)
        if (t.contains(QChar(e.c)))
            t = ReplaceToken(t, QChar(e.c), QString::fromUtf16(e.r));
    return t;
}

QString UnescapeFromService(const QString& s)
{
    QString t = s;
    t.replace(QStringLiteral("rodavezare"), QStringLiteral("_"));
    t.replace(QLatin1Char('`'), QLatin1Char('\''));
    t.replace(QStringLiteral("%26"), QStringLiteral("&"));
    t.replace(QStringLiteral("%2B"), QStringLiteral("+"));
    t.replace(QChar(0x2502), QLatin1Char('|'));
    // Text that held "%26" arrives as "%2526" and becomes "%26" here. Done earlier, this step
    // would leave a "%26" for the '&' step to change.
    t.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return t;
}

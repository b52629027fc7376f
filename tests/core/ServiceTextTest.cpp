/*
 * Checks the texts exchanged with the tax invoice service: result codes turned into Korean
 * messages, and outgoing text escaped before it is sent. The expected values are written out in
 * full, so a changed message or a changed order of replacements fails here.
 */
#include "core/Cp949.h"
#include "core/ServiceText.h"

#include <gtest/gtest.h>

TEST(ServiceText, EveryResultCodeHasItsText)
{
    const std::pair<const char*, const char*> codes[] = {
        {"ERR001", "공급자 사업자번호 오류"},
        {"ERR002", "공급받는자 사업자번호 오류"},
        {"ERR003", "수탁 사업자번호 오류"},
        {"ERR004", "전송일시 오류"},
        {"ERR005", "발급일시 오류"},
        {"ERR006", "작성일자 오류"},
        {"ERR007", "공급가액,세액 오류"},
        {"ERR008", "코드 유형 오류"},
        {"ERR009", "폐업사업자 발급 오류"},
        {"ERR010", "국세청 등록번호 오류"},
        {"ERR011", "당초승인번호 오류"},
        {"ERR888", "XML 오류"},
        {"ERR999", "정의되지 않은 기타오류"},
        {"SUC001", "성공"},
        {"SYN001", "복호화 실패"},
        {"SYN002", "전자서명 오류"},
        {"SYN003", "승인번호 중복오류"},
        {"SYN004", "전자(세금)계산서 스키마 오류"},
        {"SYS001", "연계사업자 인증오류"},
        {"SYS002", "중복된 SubmitID"},
        {"SYS003", "존재하지 않는 SubmitID"},
    };
    for (const auto& [code, text] : codes)
        EXPECT_EQ(TaxResultMessage(code).toStdString(), text) << code;
    // Codes match exactly: other case, a blank at either end or a mere prefix gives an empty text,
    // which is how a caller tells an unknown code.
    for (const char* unknown : {"", "suc001", "SUC001 ", " SUC001", "ERR012", "SUC"})
        EXPECT_TRUE(TaxResultMessage(unknown).isEmpty()) << unknown;
}

TEST(ServiceText, EscapingFollowsItsOrder)
{
    struct Case { const char* in; const char* out; };
    // The percent sign is replaced before the ampersand and the plus. Otherwise the %26 made from
    // an ampersand would itself become %2526. A %26 already in the input is ordinary text and does
    // turn into %2526.
    const Case cases[] = {
        {"", ""},
        {"(주)한국상사", "(주)한국상사"},
        {"a_b", "arodavezareb"},
        {"_a__", "rodavezarearodavezarerodavezare"},
        {"50%", "50%25"},
        {"50% & more", "50%25 %26 more"},
        {"''", "``"},
        {"%26", "%2526"},
        {"a+b", "a%2Bb"},
        {"A|B", "A│B"},
        {"_'%&+|", "rodavezare`%25%26%2B│"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeForService(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
    // The bar's replacement is the code page's box-drawing line A6 A2.
    EXPECT_EQ(Cp949::encode(EscapeForService(QStringLiteral("|"))).toHex().toStdString(), "a6a2");
}

TEST(ServiceText, ReplaceTokenReplacesEveryOccurrence)
{
    EXPECT_EQ(ReplaceToken("x", u'_', "--"), QStringLiteral("x"));
    // Neighbouring tokens are replaced one by one, so two underscores give four dashes.
    EXPECT_EQ(ReplaceToken("_a__b_", u'_', "--"), QStringLiteral("--a----b--"));
    EXPECT_EQ(ReplaceToken("", u'_', "--"), QString());
}

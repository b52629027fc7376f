/*
 * Validates the slip's boxes first, then looks up one table row, picks the amount for the family
 * size and applies the percentage last. Pay from ten million won uses the table's 10,000 row with
 * a formula on top of it. compute runs this chain and leaves at the first failure with a message
 * and ok still false. familyAmount, aboveTenMillion and applyRate work on plain values without the
 * database.
 */
#include "paybook/Withholding.h"

#include "books/MoneySql.h"
#include "core/AmountText.h"
#include "data/Query.h"

namespace Withholding {
namespace {
Money won(qint64 w)
{
    return Money::fromWon(w);
}
Money rate(const char* text)
{
    return Money::parse(QString::fromLatin1(text));
}
}

// Compares as text, which holds while an edition starts with its four-digit year: "2023" sorts
// before "2024", "2025" after it. An unknown (empty) edition gets the older brackets.
Brackets bracketsOf(const QString& edition)
{
    return !edition.isEmpty() && edition >= QLatin1String("2024") ? Brackets::Edition2024 : Brackets::Before2024;
}

QString edition(const QSqlDatabase& ref)
{
    Query q(ref, QStringLiteral("select max(edition) as e from NtsTaxEdition"));
    q.open();
    return q.eof() ? QString() : q.text(QStringLiteral("e")).trimmed();
}

// The fixed sums carry the tax of the bands below, so a band's rate applies just to the pay above
// its start: 4,000,000 × 0.98 × 0.35 = 1,372,000, or 1,397,000 with the 2024 edition's extra
// 25,000. For 20,000,000 in that edition the result is T + 1,397,000 + 6,000,000 × 0.98 × 0.38 = T
// + 3,631,400. Changing a limit or rate means recomputing the sums of the later bands.
Money aboveTenMillion(Money T, Money pay, Brackets brackets)
{
    const Money p98 = rate("0.98");
    auto over = [&](qint64 from) { return pay - won(from); };
    if (pay <= won(10'000'000))
        return T;
    if (brackets == Brackets::Before2024) {
        if (pay <= won(14'000'000))
            return T + over(10'000'000) * p98 * rate("0.35");
        if (pay <= won(45'000'000))
            return T + won(1'372'000) + over(14'000'000) * p98 * rate("0.38");
        return T + won(12'916'400) + over(45'000'000) * p98 * rate("0.40");
    }
    if (pay <= won(14'000'000))
        return T + over(10'000'000) * p98 * rate("0.35") + won(25'000);
    if (pay <= won(28'000'000))
        return T + won(1'397'000) + over(14'000'000) * p98 * rate("0.38");
    if (pay <= won(30'000'000))
        return T + won(6'610'600) + over(28'000'000) * p98 * rate("0.40");
    // Above 30,000,000 this edition takes the excess whole, without the 0.98 factor.
    if (pay <= won(45'000'000))
        return T + won(7'394'600) + over(30'000'000) * rate("0.40");
    if (pay <= won(87'000'000))
        return T + won(13'394'600) + over(45'000'000) * rate("0.42");
    return T + won(31'034'600) + over(87'000'000) * rate("0.45");
}

// A count below 1 is read as 1. With 50,000 for 10 persons and 40,000 for 11, 13 persons give
// 40,000 - 2 × 10,000 = 20,000.
Money familyAmount(const std::array<Money, 11>& fam, int persons)
{
    if (persons <= 11)
        return fam[size_t(std::max(persons, 1) - 1)];
    const Money step = fam[9] - fam[10];
    const Money amount = fam[10] - step * qint64(persons - 11);
    return amount.isNegative() ? Money() : amount;
}

// The local tax comes from the applied tax before its cut to whole won. A tax of 84,850 at 80
// percent gives 67,880 income tax; a tenth is 6,788, cut to 6,780.
Taxes applyRate(Money tax, Money percent)
{
    const Money applied = tax * percent.mulDiv(1, 100);
    const Money local = applied * rate("0.1");
    const qint64 localWon = local.truncToWon().won();
    return {applied.truncToWon(), won(localWon - localWon % 10)};
}

Result compute(const QSqlDatabase& ref, Money taxablePay, const QString& dependants, const QString& percent)
{
    Result r;
    bool okFam = false;
    const int deps = dependants.trimmed().toInt(&okFam);
    if (!okFam || deps < 0) {
        r.message = QStringLiteral("부양가족 수를 읽을 수 없어 소득세를 계산하지 못했습니다.\r\r사원을 다시 선택하고 부양가족의 주민번호를 확인하십시오.");
        return r;
    }
    const std::optional<Money> pct = Money::tryParse(UnformatAmountText(percent.trimmed()));
    if (percent.trimmed().isEmpty() || !pct) {
        r.message = QStringLiteral("소득세 적용률이 없어 소득세를 계산하지 못했습니다.\r\r[급여계산 기초자료]에서 소득세 적용률을 저장하십시오.");
        return r;
    }
    const int persons = deps + 1;
    // The table's bounds are in thousands of won, so 3,000,000 is looked up as 3,000. Below 770
    // both taxes stay zero and the result is ok, but the boxes were checked before, so an
    // unreadable one fails at low pay too.
    const Money thousands = taxablePay.mulDiv(1, 1000);
    if (thousands < won(770)) {
        r.ok = true;
        return r;
    }
    // Exactly ten million counts as top; aboveTenMillion then returns the row's amount unchanged.
    const bool top = thousands >= won(10'000);
    // The band includes pay1 and excludes pay2, so a pay on a boundary belongs to the upper band.
    Query q(ref);
    q.add(QStringLiteral("select * from NTS_TAX"));
    if (top)
        q.add(QStringLiteral(" where pay1 = 10000"));
    else
        q.add(QStringLiteral(" where pay1 <= %1 and pay2 > %1").arg(MoneySql::param(QStringLiteral("pay"))))
            .param(QStringLiteral("pay"), MoneySql::value(thousands));
    q.open();
    if (q.eof()) {
        r.message = top ? QStringLiteral("DB에서 1천만원에 해당하는 세액을 조회할 수 없습니다.")
                        : QStringLiteral("간이세액표에 과세급여 %1원에 해당하는 세액이 없습니다.\r\r소득세를 계산하지 못해 저장할 수 없습니다.")
                              .arg(FormatAmountText(taxablePay));
        return r;
    }
    // The whole row is parsed before one amount is picked, so an unreadable column fails the
    // calculation even for another family size. An empty cell counts as zero.
    std::array<Money, 11> fam;
    for (int i = 0; i < 11; ++i) {
        const QString text = UnformatAmountText(q.text(QStringLiteral("fam_%1").arg(i + 1)).trimmed());
        const std::optional<Money> m = text.isEmpty() ? std::optional<Money>(Money()) : Money::tryParse(text);
        if (!m) {
            r.message = QStringLiteral("간이세액표의 세액(%1인)을 숫자로 읽을 수 없습니다.").arg(i + 1);
            return r;
        }
        fam[size_t(i)] = *m;
    }
    Money tax = familyAmount(fam, persons);
    if (top)
        tax = aboveTenMillion(tax, taxablePay, bracketsOf(edition(ref)));
    r.ok = true;
    r.taxes = applyRate(tax, *pct);
    return r;
}

}

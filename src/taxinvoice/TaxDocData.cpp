#include "taxinvoice/TaxDocData.h"

#include "books/MoneySql.h"
#include "core/AmountText.h"
#include "core/Cp949.h"
#include "core/ServiceText.h"
#include "data/Query.h"
#include "books/StaleCopy.h"
#include "data/Topics.h"
#include "taxinvoice/InvoiceChain.h"

#include <QMap>
#include <QRegularExpression>

namespace TaxDocData {
namespace {

// Every value goes escaped: a stored "_" would otherwise open a key of its own.
QString asStored(const QString& s)
{
    return EscapeForService(s);
}

QString text(const QString& s)
{
    return EscapeForService(AnsiRoundTrip(s));
}

QString digits(const QString& s)
{
    return EscapeForService(StripDashes(s));
}

// Texts kept as shown ("12,500") are grouped again from their digits.
QString amount(const QString& s)
{
    return FormatAmountText(UnformatAmountText(s));
}

// Money columns come as text through MoneySql, never through a double.
QString money(const Query& q, const char* alias)
{
    return FormatAmountText(MoneySql::read(q.value(QLatin1String(alias))));
}

QString moneyColumns(const char* const* names, int n)
{
    QString cols;
    for (int i = 0; i < n; ++i)
        cols += QStringLiteral(", ") + MoneySql::column(QStringLiteral("t.") + QLatin1String(names[i]),
                                                        QStringLiteral("m_") + QLatin1String(names[i]));
    return cols;
}

QString receiverKind(const QString& cat, bool kindDefault)
{
    if (cat == QLatin1String("C"))
        return QStringLiteral("01");
    if (cat == QLatin1String("P"))
        return QStringLiteral("02");
    if (cat == QLatin1String("F"))
        return QStringLiteral("03");
    return kindDefault ? QStringLiteral("01") : QString();
}

QLatin1String header(bool taxFree)
{
    return taxFree ? QLatin1String("TaxFreeSale1") : QLatin1String("TaxSale1");
}


}

ReadResult readValues(const QSqlDatabase& db, bool taxFree, const QString& key, bool amended, bool kindDefault,
                      const Company& c, Values& v, Stored& stored)
{
    Query q(db);
    static const char* const headerMoney[] = {"ts_total", "ts_supply", "ts_tax"};
    q.add(QStringLiteral("select t.*") + moneyColumns(headerMoney, taxFree ? 2 : 3) + QStringLiteral(" from ")
          + header(taxFree) + QStringLiteral(" t where t.ts_pk=:ts_pk "));
    q.textParam(QStringLiteral("ts_pk"), key);
    q.open();
    if (q.isEmpty())
        return ReadResult::NotFound;
    auto f = [&q](const char* name) { return q.text(QLatin1String(name)); };
    stored.refDocId = f("ts_refDocId").trimmed();
    stored.issueId = f("ts_issueId").trimmed();
    stored.date = f("ts_date");
    // The supply goes into eleven digit cells, the tax into ten: a longer one
    // would be sent cut. A cancelling sheet's minus sign takes no cell.
    const auto digitCount = [](const QString& shown) { return UnformatAmountText(shown).remove(QLatin1Char('-')).size(); };
    if (digitCount(money(q, "m_ts_supply")) > 11)
        return ReadResult::SupplyTooLong;
    if (!taxFree && digitCount(money(q, "m_ts_tax")) > 10)
        return ReadResult::SupplyTooLong;

    const int s = taxFree ? -1 : 0;   // tax-free positions after value 11 shift down by one
    v[3] = amended ? asStored(f("ts_oriIssueId")) : QString();
    v[4] = c.memberCode;
    v[5] = asStored(f("ts_pk"));
    v[6] = amended ? asStored(f("ts_amendCode")) : QString();
    v[7] = asStored(f("ts_typeCode"));
    v[8] = digits(f("ts_date"));
    v[9] = text(f("ts_memo"));
    v[10] = money(q, "m_ts_total");
    v[11] = money(q, "m_ts_supply");
    if (!taxFree)
        v[12] = money(q, "m_ts_tax");
    v[13 + s] = amount(f("ts_cash"));
    v[14 + s] = amount(f("ts_check"));
    v[15 + s] = amount(f("ts_draft"));
    v[16 + s] = amount(f("ts_receivable"));
    v[17 + s] = f("ts_type") == QStringLiteral("영수") ? QStringLiteral("01") : QStringLiteral("02");
    v[18 + s] = digits(f("hq_ein"));
    v[19 + s] = asStored(f("hq_ein2"));
    v[20 + s] = text(f("hq_cName"));
    v[21 + s] = text(f("hq_ceo"));
    v[22 + s] = text(f("hq_addr"));
    v[23 + s] = text(f("hq_biz"));
    v[24 + s] = text(f("hq_bcat"));
    v[25 + s] = text(c.cpOrg);
    v[26 + s] = text(c.cpName);
    v[27 + s] = text(c.cpPn);
    v[28 + s] = text(c.cpMail);
    v[29 + s] = receiverKind(f("cust_cat1"), kindDefault);
    v[30 + s] = digits(f("cust_ein"));
    v[31 + s] = asStored(f("cust_ein2"));
    v[32 + s] = text(f("cust_name"));
    v[33 + s] = text(f("cust_ceo"));
    v[34 + s] = text(f("cust_addr"));
    v[35 + s] = text(f("cust_biz"));
    v[36 + s] = text(f("cust_bcat"));
    v[37 + s] = QStringLiteral("담당부서");
    v[38 + s] = text(f("cust_cp_name"));
    v[39 + s] = text(f("cust_cp_pn"));
    v[40 + s] = text(f("cust_email1"));
    v[41 + s] = text(f("cust_email2"));
    v[42 + s] = text(f("pd_name"));
    v[43 + s] = asStored(f("ts_line"));
    if (taxFree)
        v[43].clear();

    q.clear();
    static const char* const lineMoney[] = {"pd_supply", "pd_tax"};
    q.add(QStringLiteral("select t.*") + moneyColumns(lineMoney, taxFree ? 1 : 2) + QStringLiteral(" from ")
          + (taxFree ? QLatin1String("TaxFreeSale2") : QLatin1String("TaxSale2")) + QStringLiteral(" t where t.ts_pk=:ts_pk "));
    q.add(QStringLiteral(" order by t.ts_ord "));
    q.textParam(QStringLiteral("ts_pk"), key);
    q.open();
    const int width = taxFree ? 8 : 9;
    int line = 0;
    for (q.first(); !q.eof() && line < 4; q.next(), ++line) {
        const int b = 44 + width * line;
        v[b] = QStringLiteral("0%1").arg(line + 1);
        v[b + 1] = asStored(f("pd_date"));
        v[b + 2] = text(f("pd_name"));
        v[b + 3] = text(f("pd_size"));
        const std::optional<Money> qty = MoneySql::readQuantity(q.value(QStringLiteral("pd_qty")));
        v[b + 4] = qty ? FormatAmountText(*qty) : QString();
        v[b + 5] = amount(f("pd_price"));
        v[b + 6] = money(q, "m_pd_supply");
        if (!taxFree)
            v[b + 7] = money(q, "m_pd_tax");
        v[b + width - 1] = text(f("pd_memo"));
    }
    stored.linesRead = line;
    return ReadResult::Ok;
}

Begin begin(const QSqlDatabase& db, bool taxFree, const QString& key, bool amended, bool kindDefault,
            const Company& company, Values& v, Stored& stored, QString& why)
{
    const InvoiceKind kind = taxFree ? InvoiceKind::TaxFree : InvoiceKind::Taxed;
    // A write another PC committed after this transaction began is an update
    // conflict: the next try reads it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::optional<Begin> done = StaleCopy::refuseConflict(
            [&]() -> std::optional<Begin> {
                Transaction tx(db);
                // The row, then its chain: in the order every write holds them.
                if (StaleCopy::hold(tx, QString(header(taxFree)), QStringLiteral("ts_pk"), key, {}, {})
                    == StaleCopy::State::Gone)
                    return Begin::NotFound;
                v = {};
                const ReadResult read = readValues(db, taxFree, key, amended, kindDefault, company, v, stored);
                if (read == ReadResult::NotFound)
                    return Begin::NotFound;
                if (read == ReadResult::SupplyTooLong)
                    return Begin::SupplyTooLong;
                if (stored.issueId.size() == 24)
                    return Begin::Ok;
                // Issued, a row is the tax service's: its chain must allow it as
                // stored, and the door marks it as this connection's send.
                const InvoiceChain::Outcome done = InvoiceChain::write(tx, kind, {InvoiceChain::Write::Issue, {}, {key}}, {});
                why = done.message;
                switch (done.kind) {
                case InvoiceChain::Outcome::Written:
                    return Begin::Ok;
                case InvoiceChain::Outcome::Sending:
                    return Begin::Sending;
                case InvoiceChain::Outcome::Gone:
                    return Begin::NotFound;
                default:
                    return Begin::Refused;
                }
            },
            std::optional<Begin>());
        if (done)
            return *done;
    }
    return Begin::Changed;
}

QString payload(bool taxFree, const QString& loginId, const Values& v)
{
    QString p = QStringLiteral("tax_re=userid=") + loginId;
    for (int k = 1; k <= (taxFree ? 75 : 79); ++k) {
        if (taxFree && k == 43)
            continue;
        p += QStringLiteral("_n%1=").arg(k) + v[k];
    }
    return p;
}

QStringList contacts(bool taxFree, const Values& v)
{
    const int s = taxFree ? -1 : 0;
    return {v[25 + s], v[28 + s], v[27 + s], v[26 + s], v[37 + s], v[40 + s], v[39 + s], v[38 + s],
            QStringLiteral("부서2"), v[41 + s], QStringLiteral("전화2"), QStringLiteral("담당2")};
}

std::vector<Item> xmlItems(bool taxFree, const Values& v, int lines, const QString& issueDate)
{
    const int s = taxFree ? -1 : 0;
    std::vector<Item> out;
    auto add = [&out](int n, const QString& t) { out.push_back(Item{n, t}); };
    add(9, v[18 + s]);
    for (int i = 0; i < 5; ++i)
        add(10 + i, v[20 + s + i]);
    add(15, v[30 + s]);
    for (int i = 0; i < 5; ++i)
        add(16 + i, v[32 + s + i]);
    add(21, QString(v[8]).remove(QLatin1Char('-')));
    const QString supply = UnformatAmountText(v[11]);
    const int blanks = 11 - int(supply.size());
    add(22, QString::number(blanks));
    for (int i = 0; i < supply.size() && i < 11; ++i)
        add(23 + blanks + i, supply.mid(i, 1));
    if (!taxFree) {
        const QString tax = UnformatAmountText(v[12]);
        const int tb = 10 - int(tax.size());
        for (int i = 0; i < tax.size() && i < 10; ++i)
            add(34 + tb + i, tax.mid(i, 1));
    }
    add(44, v[9]);
    const int width = taxFree ? 8 : 9;
    for (int l = 0; l < std::min(lines, 4); ++l) {
        const int i = 45 + 8 * l;
        const int b = 44 + width * l;
        add(i, v[8].left(4) + QString(v[b + 1]).remove(QLatin1Char('-')));
        add(i + 1, v[b + 2]);
        add(i + 2, v[b + 3]);
        add(i + 3, v[b + 4]);
        add(i + 4, v[b + 5]);
        add(i + 5, UnformatAmountText(v[b + 6]));
        if (!taxFree)
            add(i + 6, UnformatAmountText(v[b + 7]));
        add(i + 7, v[b + width - 1]);
    }
    add(77, UnformatAmountText(v[10]));
    for (int i = 0; i < 4; ++i)
        add(78 + i, UnformatAmountText(v[13 + s + i]));
    add(82, v[17 + s]);
    add(83, v[7]);
    if (!v[19 + s].isEmpty())
        add(84, v[19 + s]);
    if (!v[31 + s].isEmpty())
        add(85, v[31 + s]);
    if (!v[6].isEmpty())
        add(86, v[6]);
    if (!v[29 + s].isEmpty())
        add(87, v[29 + s]);
    add(88, issueDate);
    if (!v[3].isEmpty())
        add(89, v[3]);
    return out;
}

QString itemName(int number)
{
    static const char* const party[] = {"등록번호", "상호", "성명", "사업장 주소", "업태", "종목"};
    static const char* const line[] = {"일자", "품목", "규격", "수량", "단가", "공급가액", "세액", "비고"};
    QString name;
    if (number >= 9 && number <= 14)
        name = QStringLiteral("공급자 ") + QString::fromUtf8(party[number - 9]);
    else if (number >= 15 && number <= 20)
        name = QStringLiteral("공급받는자 ") + QString::fromUtf8(party[number - 15]);
    else if (number >= 23 && number <= 33)
        name = QStringLiteral("공급가액");
    else if (number >= 34 && number <= 43)
        name = QStringLiteral("세액");
    else if (number >= 45 && number <= 76)
        name = QStringLiteral("%1번째 줄 ").arg((number - 45) / 8 + 1) + QString::fromUtf8(line[(number - 45) % 8]);
    else {
        static const QMap<int, QString> single{
            {21, QStringLiteral("작성일자")},          {22, QStringLiteral("공급가액 공란수")},
            {44, QStringLiteral("비고")},              {77, QStringLiteral("합계금액")},
            {78, QStringLiteral("현금")},              {79, QStringLiteral("수표")},
            {80, QStringLiteral("어음")},              {81, QStringLiteral("외상미수금")},
            {82, QStringLiteral("영수/청구 구분")},    {83, QStringLiteral("종류")},
            {84, QStringLiteral("공급자 종사업장번호")}, {85, QStringLiteral("공급받는자 종사업장번호")},
            {86, QStringLiteral("수정사유")},          {87, QStringLiteral("공급받는자 구분")},
            {88, QStringLiteral("발급일자")},          {89, QStringLiteral("당초 승인번호")}};
        name = single.value(number, QStringLiteral("항목"));
    }
    return name + QStringLiteral(" (%1번 항목)").arg(number);
}


}

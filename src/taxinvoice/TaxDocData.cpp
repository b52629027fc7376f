/*
 * Turns a stored invoice into the numbered values and items that electronic issuance sends, and
 * opens the send in the database. valuesOf fills the value array, xmlItems spreads that array over
 * item numbers, and document runs both, then reads the amounts back and refuses the invoice when
 * one differs from what is stored. begin applies the same test through unfit before it marks the
 * row, so an invoice that cannot go exactly is stopped with nothing marked. payload and contacts
 * only arrange values already filled, so they come after document.
 */
#include "taxinvoice/TaxDocData.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "core/Cp949.h"
#include "core/ServiceText.h"
#include "data/Query.h"
#include "books/StaleCopy.h"
#include "data/Topics.h"
#include "taxinvoice/ChainRows.h"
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

QString receiverKind(const QString& cat, bool kindDefault)
{
    if (cat == QLatin1String("C"))
        return QStringLiteral("01");
    if (cat == QLatin1String("P"))
        return QStringLiteral("02");
    if (cat == QLatin1String("F"))
        return QStringLiteral("03");
    // An unknown kind stays empty unless the default is asked for, and xmlItems then leaves out
    // item 87.
    return kindDefault ? QStringLiteral("01") : QString();
}

// The service's cells: the supply right-aligned in eleven, the tax in ten, a
// minus sign in a cell of its own.
constexpr int kSupplyCells = 11;
constexpr int kTaxCells = 10;

// An amount text as the service reads it (and as the stores keep the texts
// shown): separators dropped, empty for nothing; none when it is no amount.
std::optional<Money> amountOf(const QString& text)
{
    const QString t = UnformatAmountText(text).trimmed();
    // Empty counts as zero, which is a readable amount; only a text that does not parse returns
    // none. 12,500 gives 12500, and blanks alone give zero.
    if (t.isEmpty())
        return Money();
    return Money::tryParse(t);
}

const QString kNothingSent = QStringLiteral("\r\r국세청 전송 서비스에는 아무것도 보내지 않았고, 저장된 자료는 그대로입니다.");

// The lines the service's document holds of it.
int linesSent(const TaxInvoice& inv)
{
    // A document has room for four lines; of a six-line invoice the first four go.
    return int(std::min<size_t>(inv.lines.size(), 4));
}

// Values 3..79 of the stored invoice (tax-free layout for a tax-free one).
Values valuesOf(const TaxInvoice& inv, bool amended, bool kindDefault, const Company& c)
{
    Values v;
    const bool taxFree = inv.kind == InvoiceKind::TaxFree;
    // For example, cash is value 13 on a taxed invoice and value 12 on a tax-free one, which has
    // no tax value before it.
    const int s = taxFree ? -1 : 0;   // tax-free positions after value 11 shift down by one
    v[3] = amended ? asStored(inv.oriIssueId) : QString();
    v[4] = c.memberCode;
    v[5] = asStored(inv.pk);
    v[6] = amended ? asStored(inv.amendCode) : QString();
    v[7] = asStored(inv.typeCode);
    v[8] = digits(inv.date);
    v[9] = text(inv.memo);
    v[10] = FormatAmountText(inv.total);
    v[11] = FormatAmountText(inv.supply);
    if (!taxFree)
        v[12] = FormatAmountText(inv.tax);
    v[13 + s] = amount(inv.cash);
    v[14 + s] = amount(inv.check);
    v[15 + s] = amount(inv.draft);
    v[16 + s] = amount(inv.receivable);
    v[17 + s] = inv.type == QStringLiteral("영수") ? QStringLiteral("01") : QStringLiteral("02");
    v[18 + s] = digits(inv.hqEin);
    v[19 + s] = asStored(inv.hqEin2);
    v[20 + s] = text(inv.hqCName);
    v[21 + s] = text(inv.hqCeo);
    v[22 + s] = text(inv.hqAddr);
    v[23 + s] = text(inv.hqBiz);
    v[24 + s] = text(inv.hqBCat);
    v[25 + s] = text(c.cpOrg);
    v[26 + s] = text(c.cpName);
    v[27 + s] = text(c.cpPn);
    v[28 + s] = text(c.cpMail);
    v[29 + s] = receiverKind(inv.custCat1, kindDefault);
    v[30 + s] = digits(inv.custEin);
    v[31 + s] = asStored(inv.custEin2);
    v[32 + s] = text(inv.custName);
    v[33 + s] = text(inv.custCeo);
    v[34 + s] = text(inv.custAddr);
    v[35 + s] = text(inv.custBiz);
    v[36 + s] = text(inv.custBCat);
    v[37 + s] = QStringLiteral("담당부서");
    v[38 + s] = text(inv.custCpName);
    v[39 + s] = text(inv.custCpPn);
    v[40 + s] = text(inv.custEmail1);
    v[41 + s] = text(inv.custEmail2);
    v[42 + s] = text(inv.headerName);
    v[43 + s] = QString::number(inv.lines.size());
    if (taxFree)
        v[43].clear();
    // A tax-free line has no tax value, so its block is one shorter. Taxed lines start at 44, 53,
    // 62 and 71 and end at 79; tax-free lines start at 44, 52, 60 and 68 and end at 75.
    const int width = taxFree ? 8 : 9;
    for (int line = 0; line < linesSent(inv); ++line) {
        const InvoiceLine& l = inv.lines[size_t(line)];
        const int b = 44 + width * line;
        v[b] = QStringLiteral("0%1").arg(line + 1);
        v[b + 1] = asStored(l.date);
        v[b + 2] = text(l.name);
        v[b + 3] = text(l.size);
        // A missing quantity stays empty, while a missing supply or tax is formatted as a zero
        // amount.
        v[b + 4] = l.qty ? FormatAmountText(*l.qty) : QString();
        v[b + 5] = amount(l.price);
        v[b + 6] = FormatAmountText(l.supply.value_or(Money()));
        if (!taxFree)
            v[b + 7] = FormatAmountText(l.tax.value_or(Money()));
        v[b + width - 1] = text(l.memo);
    }
    return v;
}

}

// The checks run in this order: readable texts, conversion, cell widths, then the comparison with
// the stored amounts. A later one relies on the earlier ones having passed. Prices past the fourth
// line are not checked, as those lines are not sent.
Document document(const TaxInvoice& inv, bool amended, bool kindDefault, const Company& c)
{
    Document d;
    d.lines = linesSent(inv);
    const bool taxFree = inv.kind == InvoiceKind::TaxFree;
    const int s = taxFree ? -1 : 0;
    // Returns a copy of d with the reason set. Its values may be empty or already filled by then,
    // so a caller must look at unfit before using them.
    const auto refuse = [&d](const QString& why) {
        d.unfit = why + kNothingSent;
        return d;
    };
    // The texts kept as shown are amounts, or nothing of them can go.
    const std::pair<QString, const QString*> shown[] = {{QStringLiteral("현금"), &inv.cash},
                                                        {QStringLiteral("수표"), &inv.check},
                                                        {QStringLiteral("어음"), &inv.draft},
                                                        {QStringLiteral("외상미수금"), &inv.receivable}};
    for (const auto& [name, text] : shown)
        if (!amountOf(*text))
            return refuse(name + QStringLiteral(" '") + *text + QStringLiteral("'은(는) 금액으로 읽을 수 없어 전송하지 않았습니다."));
    for (int l = 0; l < d.lines; ++l)
        if (const QString& price = inv.lines[size_t(l)].price; !amountOf(price))
            return refuse(QStringLiteral("%1번째 줄 단가 '%2'은(는) 금액으로 읽을 수 없어 전송하지 않았습니다.").arg(l + 1).arg(price));
    try {
        d.values = valuesOf(inv, amended, kindDefault, c);
    } catch (const ConvertError&) {
        return refuse(QStringLiteral("금액을 전자(세금)계산서의 형식으로 옮기지 못해 전송하지 않았습니다."));
    }
    const Values& v = d.values;

    // The items as the service keeps them: a later one of a number takes its place.
    QMap<int, QString> items;
    for (const Item& i : xmlItems(taxFree, v, d.lines, QString()))
        items.insert(i.number, i.text);
    // Missing cells add nothing, so the blanks before a figure vanish: items 28 to 33 holding -,
    // 1, 2, 5, 0, 0 are joined to -12500.
    const auto cells = [&items](int first, int count) {
        QString t;
        for (int n = first; n < first + count; ++n)
            t += items.value(n);
        return t;
    };
    // One amount seen three ways: as stored, as the registration value and as the document's item.
    // A non-zero cells means the figure is written one character to a cell; won is false for a
    // quantity, which is told without the currency word.
    struct Carried {
        QString name;
        Money stored;
        QString value, item;   // as registered, and as the document holds it
        int cells = 0;         // the cells it is written into, when it is
        bool won = true;
    };
    std::vector<Carried> amounts{{QStringLiteral("공급가액"), inv.supply, v[11], cells(23, kSupplyCells), kSupplyCells}};
    if (!taxFree)
        amounts.push_back({QStringLiteral("세액"), inv.tax, v[12], cells(34, kTaxCells), kTaxCells});
    amounts.push_back({QStringLiteral("합계금액"), inv.total, v[10], items.value(77)});
    // amountOf is dereferenced without a test because the loop over shown has already refused
    // texts that do not read; the same holds for the line prices below.
    for (int i = 0; i < 4; ++i)
        amounts.push_back({shown[i].first, *amountOf(*shown[i].second), v[13 + s + i], items.value(78 + i)});
    const int width = taxFree ? 8 : 9;
    for (int l = 0; l < d.lines; ++l) {
        const InvoiceLine& line = inv.lines[size_t(l)];
        // Values and items step differently: a line takes eight item numbers in both layouts, but
        // nine values when taxed. The second line therefore has its items from 53 in both, with
        // its values from 53 when taxed and from 52 when tax-free.
        const int b = 44 + width * l, at = 45 + 8 * l;
        const QString head = QStringLiteral("%1번째 줄 ").arg(l + 1);
        amounts.push_back({head + QStringLiteral("수량"), line.qty.value_or(Money()), v[b + 4], items.value(at + 3), 0, false});
        amounts.push_back({head + QStringLiteral("단가"), *amountOf(line.price), v[b + 5], items.value(at + 4)});
        amounts.push_back({head + QStringLiteral("공급가액"), line.supply.value_or(Money()), v[b + 6], items.value(at + 5)});
        if (!taxFree)
            amounts.push_back({head + QStringLiteral("세액"), line.tax.value_or(Money()), v[b + 7], items.value(at + 6)});
    }
    const auto figure = [](const Carried& a) {
        return FormatAmountText(a.stored) + (a.won ? QStringLiteral("원") : QString());
    };
    // A figure wider than its cells spills into its neighbour's: said first, by its own name.
    for (const Carried& a : amounts)
        if (a.cells > 0 && UnformatAmountText(a.value).size() > a.cells)
            return refuse(QStringLiteral("%1 %2은 전자(세금)계산서의 %1 칸(부호를 포함해 %3자리)에 다 들어가지 않아 "
                                         "전송하지 않았습니다.")
                              .arg(a.name, figure(a))
                              .arg(a.cells));
    // A text that does not parse compares unequal to the stored amount, so it is refused here too.
    // The last test concerns the supply alone, the one amount with eleven cells: item 22 must hold
    // the blanks before it, 5 for -12500.
    for (const Carried& a : amounts)
        if (amountOf(a.value) != a.stored || amountOf(a.item) != a.stored
            || (a.cells == kSupplyCells
                && items.value(22) != QString::number(kSupplyCells - UnformatAmountText(a.value).size())))
            return refuse(QStringLiteral("%1(%2)을(를) 전자(세금)계산서에 저장된 값 그대로 실을 수 없어 전송하지 않았습니다.")
                              .arg(a.name, figure(a)));
    return d;
}

QString unfit(const TaxInvoice& inv)
{
    // The two flags and the company change only codes and texts, not the amounts tested, so these
    // fixed arguments give the same verdict as the real ones.
    return document(inv, false, true, Company()).unfit;
}

// stored is filled only when the result is Ok. For a row already issued, that Ok comes without a
// mark or a commit, so a caller must test stored.issued() before sending.
Begin begin(const QSqlDatabase& db, InvoiceKind kind, const QString& key, const QString& mark, TaxInvoice& stored,
            QString& why)
{
    // A write another PC committed after this transaction began is an update
    // conflict: the next try reads it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::optional<Begin> done = StaleCopy::refuseConflict(
            [&]() -> std::optional<Begin> {
                Transaction tx(db);
                // The row, then its chain: in the order every write holds them.
                if (StaleCopy::hold(tx, ChainRows::headerTable(kind), QStringLiteral("ts_pk"), key, {}, {})
                    == StaleCopy::State::Gone)
                    return Begin::NotFound;
                std::optional<TaxInvoice> row = ChainRows::load(db, kind, key);
                if (!row)
                    return Begin::NotFound;
                if (row->issued()) {
                    stored = *row;
                    return Begin::Ok;
                }
                // What is signed is what is stored: an amount the service would
                // hold otherwise stops the send before its first call. The two
                // sheets of a pair go in one send, so the other one's too.
                const TaxInvoice* mate = nullptr;
                // Declared outside the test below because mate may point into it. A row without an
                // amendment code gets no mate, and its chain is not read.
                std::optional<std::vector<TaxInvoice>> rows;
                if (!row->amendCode.trimmed().isEmpty() && (rows = ChainRows::chain(db, kind, key)))
                    mate = ChainRows::otherSheet(*rows, *row);
                // The sheet is named only when there are two to tell apart; order 1 is the first,
                // any other value the second.
                const auto sheet = [&](const TaxInvoice& r) {
                    return !mate ? QString()
                                 : r.amendOrd.trimmed() == QLatin1String("1") ? QStringLiteral("첫번째장의 ")
                                                                              : QStringLiteral("두번째장의 ");
                };
                if (const QString own = unfit(*row); !own.isEmpty()) {
                    why = sheet(*row) + own;
                    return Begin::Unfit;
                }
                // A mate already issued is past sending, so its amounts are not tested.
                if (mate && !mate->issued())
                    if (const QString other = unfit(*mate); !other.isEmpty()) {
                        why = sheet(*mate) + other;
                        return Begin::Unfit;
                    }
                // Issued, a row is the tax service's: its chain must allow it as
                // stored, and the door marks it as this send's.
                const Begin door = InvoiceChain::resultOf<Begin>(
                    InvoiceChain::mark(tx, kind, key, mark),
                    {Begin::Ok, Begin::Refused, Begin::Sending, Begin::NotFound, Begin::Refused, Begin::Refused}, &why);
                if (door != Begin::Ok)
                    return door;
                tx.commit();
                // row was loaded before the mark was set, so stored does not show this send's
                // mark.
                stored = *row;
                return Begin::Ok;
            },
            std::optional<Begin>());
        if (done)
            return *done;
    }
    // Reached when five tries in a row have ended in a conflict.
    return Begin::Changed;
}

QString payload(bool taxFree, const QString& loginId, const Values& v)
{
    QString p = QStringLiteral("tax_re=userid=") + loginId;
    // The bounds are the fourth line's memo: 68 + 7 is 75 when tax-free, 71 + 8 is 79 when taxed.
    // Values are joined as they stand, so they must be escaped beforehand, and values 1 and 2 must
    // be filled in by the sender.
    for (int k = 1; k <= (taxFree ? 75 : 79); ++k) {
        // Value 43 is the line count of the taxed layout; the tax-free one has its count in value
        // 42.
        if (taxFree && k == 43)
            continue;
        p += QStringLiteral("_n%1=").arg(k) + v[k];
    }
    return p;
}

QStringList contacts(bool taxFree, const Values& v)
{
    const int s = taxFree ? -1 : 0;
    // Within a contact the order is department, e-mail, phone, name, which is not the order of the
    // value numbers. Of the second receiver only the e-mail comes from the invoice; the other
    // three are fixed words.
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
    // A supply of -12500 has six characters and leaves five blanks: item 22 says 5 and the
    // characters go to items 28 to 33. Twelve characters would give -1 and start on item 22
    // itself, a width document refuses.
    const int blanks = 11 - int(supply.size());
    add(22, QString::number(blanks));
    for (int i = 0; i < supply.size() && i < 11; ++i)
        add(23 + blanks + i, supply.mid(i, 1));
    if (!taxFree) {
        const QString tax = UnformatAmountText(v[12]);
        // The tax is right-aligned the same way, but no item tells its blanks: 1250 goes to items
        // 40 to 43.
        const int tb = 10 - int(tax.size());
        for (int i = 0; i < tax.size() && i < 10; ++i)
            add(34 + tb + i, tax.mid(i, 1));
    }
    add(44, v[9]);
    const int width = taxFree ? 8 : 9;
    // The cap keeps the lines out of the totals: the fourth line ends at item 76, and a fifth
    // would start at 77, the total.
    for (int l = 0; l < std::min(lines, 4); ++l) {
        const int i = 45 + 8 * l;
        const int b = 44 + width * l;
        // The invoice's year is put before the line's own date: 2024 and 03-15 give 20240315.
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
    // These items are left out when empty, unlike item 88, which is added even with the empty date
    // that document passes.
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

#include "amend/Amendment.h"

#include "core/AmountText.h"
#include "books/MoneySql.h"
#include "data/Query.h"
#include "taxinvoice/TaxInvoiceList.h"

namespace Amendment {
namespace {

std::optional<Money> negated(const std::optional<Money>& m)
{
    if (!m)
        return m;
    return -*m;
}

// A payment text negated as shown; an empty one stays empty.
QString negatedText(const QString& shown)
{
    const QString t = shown.trimmed();
    if (t.isEmpty())
        return t;
    return FormatAmountText(-Money::fromAmountText(t));
}

bool sameLine(const InvoiceLine& a, const InvoiceLine& b)
{
    return a.pdPk == b.pdPk && a.name == b.name && a.size == b.size && a.qty == b.qty
           && UnformatAmountText(a.price) == UnformatAmountText(b.price) && a.supply.value_or(Money()) == b.supply.value_or(Money())
           && a.tax.value_or(Money()) == b.tax.value_or(Money());
}

bool negationOf(const InvoiceLine& sheet, const InvoiceLine& original)
{
    return sheet.supply.value_or(Money()) == -original.supply.value_or(Money())
           && sheet.tax.value_or(Money()) == -original.tax.value_or(Money())
           && sheet.qty.value_or(Money()) == -original.qty.value_or(Money());
}

Money magnitude(Money m)
{
    return m < Money() ? -m : m;
}

QString word(InvoiceKind kind)
{
    return kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서");
}

}

QString reasonText(const QString& code)
{
    if (code == kCorrection)
        return QStringLiteral("기재사항 착오정정 등");
    if (code == kSupplyChange)
        return QStringLiteral("공급가액변동");
    if (code == kReturn)
        return QStringLiteral("환입");
    if (code == kCancelled)
        return QStringLiteral("계약의 해제");
    if (code == kLetterOfCredit)
        return QStringLiteral("내국신용장 등 사후 개설");
    if (code == kIssuedTwice)
        return QStringLiteral("착오에 의한 이중발급 등");
    return {};
}

bool oneSheet(const QString& code)
{
    return code == kSupplyChange || code == kReturn || code == kCancelled || code == kIssuedTwice;
}

Locks locksFor(const QString& code)
{
    return Locks{code == kCancelled || code == kIssuedTwice, code == kIssuedTwice};
}

Sheet startSheet(const TaxInvoice& original, const QString& reason, const QDate& today)
{
    Sheet s;
    TaxInvoice& a = s.inv;
    a = original;
    a.pk.clear();
    a.refDocId.clear();
    a.issueId.clear();
    a.refDocState.clear();
    a.sendDate.clear();
    a.result.clear();
    a.otherCom.clear();
    a.headerName.clear();
    a.amendCode = reason;
    a.oriIssueId = original.issueId;
    a.oriPk = original.oriPk.isEmpty() ? original.pk : original.oriPk;
    a.prePk = original.pk;
    a.amendCnt.clear();
    a.amendOrd.clear();
    a.local.clear();
    a.typeCode = original.kind == InvoiceKind::TaxFree ? QStringLiteral("0401")
                 : original.rate == TaxRate::Zero      ? QStringLiteral("0202")
                                                       : QStringLiteral("0201");
    a.memo = QStringLiteral("(당초 승인번호:") + original.issueId + QLatin1Char(')');

    const bool dated = reason != kIssuedTwice;
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (dated)
        a.date = todayText;
    const bool negate = reason != kSupplyChange;
    if (reason == kSupplyChange) {
        a.supply = a.tax = a.total = Money();
        a.cash.clear();
        a.check.clear();
        a.draft.clear();
        a.receivable.clear();
    } else {
        a.supply = -original.supply;
        a.tax = -original.tax;
        a.total = -original.total;
        a.cash = negatedText(original.cash);
        a.check = negatedText(original.check);
        a.draft = negatedText(original.draft);
        a.receivable = negatedText(original.receivable);
    }
    for (InvoiceLine& l : a.lines) {
        if (dated)
            l.date = today.toString(QStringLiteral("MM-dd"));
        if (negate) {
            l.qty = negated(l.qty);
            l.supply = negated(l.supply);
            l.tax = negated(l.tax);
        }
    }
    s.locks = locksFor(reason);
    return s;
}

std::optional<QString> check(const TaxInvoice& original, const TaxInvoice& sheet)
{
    const QString w = word(original.kind);
    if (sheet.kind != original.kind || sheet.rate != original.rate)
        return QStringLiteral("수정") + w + QStringLiteral("의 종류(일반, 영세율)는 당초 ") + w + QStringLiteral("와 같아야 합니다.");
    const QString reason = sheet.amendCode;
    if (reason != kIssuedTwice && sheet.date < original.date)
        return QStringLiteral("작성일자는 당초 ") + w + QStringLiteral("의 작성일자(") + original.date
               + QStringLiteral(")와 같거나 이후여야 합니다.");
    if (reason == kSupplyChange) {
        bool equal = sheet.lines.size() == original.lines.size();
        for (size_t i = 0; equal && i < sheet.lines.size(); ++i)
            equal = sameLine(sheet.lines[i], original.lines[i]);
        if (equal)
            return QStringLiteral("품목이 당초 ") + w
                   + QStringLiteral("와 같습니다.\r\r공급가액이 변동된 금액만 추가(+) 또는 차감(-)하여 입력해 주십시오.");
        Money total;
        for (const InvoiceLine& l : sheet.lines)
            total += l.supply.value_or(Money()) + l.tax.value_or(Money());
        if (total.isZero())
            return QStringLiteral("합계금액이 0입니다.\r\r공급가액이 변동된 금액을 입력해 주십시오.");
    }
    if (reason == kReturn) {
        const QString refusal = QStringLiteral("환입은 당초 ") + w
                                + QStringLiteral("의 품목별 수량, 공급가액 이내에서 음(-)의 표시를 하여 입력해 주십시오.");
        std::vector<bool> used(original.lines.size(), false);
        for (const InvoiceLine& l : sheet.lines) {
            const Money supply = l.supply.value_or(Money()), tax = l.tax.value_or(Money()), qty = l.qty.value_or(Money());
            if (supply > Money() || tax > Money() || qty > Money())
                return refusal;
            bool within = false;
            for (size_t i = 0; i < original.lines.size() && !within; ++i) {
                const InvoiceLine& o = original.lines[i];
                if (used[i] || o.pdPk != l.pdPk || o.name != l.name)
                    continue;
                within = magnitude(supply) <= magnitude(o.supply.value_or(Money())) && magnitude(tax) <= magnitude(o.tax.value_or(Money()))
                         && magnitude(qty) <= magnitude(o.qty.value_or(Money()));
                used[i] = within;
            }
            if (!within)
                return refusal;
        }
    }
    if (reason == kCancelled || reason == kIssuedTwice) {
        bool exact = sheet.lines.size() == original.lines.size();
        for (size_t i = 0; exact && i < sheet.lines.size(); ++i)
            exact = negationOf(sheet.lines[i], original.lines[i]);
        if (!exact)
            return QStringLiteral("당초 ") + w + QStringLiteral("의 내용대로 음(-)의 표시를 하여 작성해야 합니다.\r\r품목의 금액을 확인해 주십시오.");
    }
    return std::nullopt;
}

std::vector<Existing> amendmentsOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select ts_pk, ts_amendCode, ts_date, ts_amendOrd, %1 ts_issueId, ts_result, %2 from %3"
                         " where ts_prePk = :ts_prePk order by ts_amendCnt, ts_amendOrd")
              .arg(kind == InvoiceKind::Taxed ? QStringLiteral("ts_local,") : QStringLiteral("'' as ts_local,"),
                   MoneySql::column(QStringLiteral("ts_total"), QStringLiteral("ts_total")),
                   TaxInvoiceList::headerTable(kind, TradeSide::Sale)));
    q.param(QStringLiteral("ts_prePk"), key);
    q.open();
    std::vector<Existing> out;
    for (; !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("ts_pk")), q.text(QStringLiteral("ts_amendCode")),
                       q.text(QStringLiteral("ts_date")), q.text(QStringLiteral("ts_amendOrd")),
                       q.text(QStringLiteral("ts_local")), q.text(QStringLiteral("ts_issueId")),
                       q.text(QStringLiteral("ts_result")), MoneySql::read(q.value(QStringLiteral("ts_total")))});
    return out;
}

QString describe(const std::vector<Existing>& list)
{
    QStringList lines;
    for (const Existing& e : list)
        lines << e.date + QStringLiteral("  ") + reasonText(e.code)
                     + (e.amendOrd.isEmpty() ? QString() : QStringLiteral(" (") + e.amendOrd + QStringLiteral("장)"))
                     + QStringLiteral("  ") + FormatAmountText(e.total) + QStringLiteral("원  ")
                     + (e.issueId.isEmpty() ? QStringLiteral("미전송") : QStringLiteral("전송"));
    return lines.join(QStringLiteral("\r"));
}

std::optional<QString> cancelledTwice(const std::vector<Existing>& list, const QString& reason, InvoiceKind kind)
{
    // Part of a letter of credit cancels only that part.
    const auto full = [](const QString& code, const QString& local) {
        return code == kCancelled || code == kIssuedTwice || code == kCorrection
               || (code == kLetterOfCredit && local != QLatin1String("T"));
    };
    if (!full(reason, QString()))
        return std::nullopt;
    for (const Existing& e : list)
        if (full(e.code, e.local)) {
            const QString w = word(kind);
            return QStringLiteral("이 ") + w + QStringLiteral("는 이미 수정") + w
                   + QStringLiteral("로 취소되었습니다. 한 ") + w + QStringLiteral("를 두 번 취소할 수 없습니다.\r\r")
                   + describe(list);
        }
    return std::nullopt;
}

QString approvalDigits(const QString& typed)
{
    QString d;
    for (QChar c : typed) {
        if (c == QLatin1Char('-') || c.isSpace())
            continue;
        if (!c.isDigit())
            return {};
        d += c;
    }
    return d.size() == 24 ? d : QString();
}

std::optional<TaxInvoice> findIssued(const QSqlDatabase& db, InvoiceKind kind, const QString& typed)
{
    const QString digits = approvalDigits(typed);
    if (digits.isEmpty())
        return std::nullopt;
    Query q(db);
    q.add(QStringLiteral("select first 1 ts_pk from %1 where ts_issueId = :ts_issueId order by ts_pk")
              .arg(TaxInvoiceList::headerTable(kind, TradeSide::Sale)));
    q.param(QStringLiteral("ts_issueId"), digits);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return TaxSaleStore::load(db, kind, q.text(QStringLiteral("ts_pk")));
}

void followDate(TaxInvoice& sheet)
{
    if (sheet.amendCode != kCancelled)
        return;
    for (InvoiceLine& l : sheet.lines)
        if (!InvoiceRules::CheckDateString5(l.date, sheet.date))
            l.date = InvoiceRules::monthDay(sheet.date);
}

namespace {

TaxSaleStore::SaveResult checked(const QSqlDatabase& db, TaxInvoice& sheet,
                                 const std::function<TaxSaleStore::SaveResult()>& write)
{
    TaxSaleStore::SaveResult r;
    const std::optional<TaxInvoice> original = TaxSaleStore::load(db, sheet.kind, sheet.prePk);
    if (!original) {
        r.outcome = TaxSaleStore::Outcome::NotFound;
        return r;
    }
    if (auto why = check(*original, sheet)) {
        r.outcome = TaxSaleStore::Outcome::Refused;
        r.refusal = TaxSaleStore::Refusal{TaxSaleStore::Field::Amendment, *why};
        return r;
    }
    return write();
}

}

TaxSaleStore::SaveResult save(const QSqlDatabase& db, TaxInvoice& sheet, const TaxSaleStore::Clock& clock)
{
    followDate(sheet);
    return checked(db, sheet, [&] { return TaxSaleStore::save(db, sheet, clock); });
}

TaxSaleStore::SaveResult update(const QSqlDatabase& db, TaxInvoice& sheet)
{
    followDate(sheet);
    return checked(db, sheet, [&] { return TaxSaleStore::update(db, sheet); });
}

}

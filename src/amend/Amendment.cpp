#include "amend/Amendment.h"

#include "core/AmountText.h"
#include "books/MoneySql.h"
#include "data/Query.h"
#include "taxinvoice/TaxInvoiceList.h"

#include <QRegularExpression>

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

QStringList reasonTexts()
{
    QStringList texts;
    for (const QString& code : {kCorrection, kSupplyChange, kReturn, kCancelled, kLetterOfCredit, kIssuedTwice})
        texts << reasonText(code);
    return texts;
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

namespace {

void clearPayment(TaxInvoice& inv)
{
    inv.cash.clear();
    inv.check.clear();
    inv.draft.clear();
    inv.receivable.clear();
}

// The sheet's totals from its lines, whole won as stored.
void sumLines(TaxInvoice& inv)
{
    const InvoiceRules::Totals t = InvoiceRules::CalcSum(inv.lines, inv.kind);
    inv.supply = t.supply;
    inv.tax = t.tax;
    inv.total = t.total;
}

// The amended invoice as sheet B gives it at zero rate: every tax 0.
void atZeroRate(TaxInvoice& b)
{
    b.rate = TaxRate::Zero;
    b.typeCode = QStringLiteral("0202");
    for (InvoiceLine& l : b.lines)
        if (l.tax)
            l.tax = Money();
    sumLines(b);
    clearPayment(b);
}

// Line by line: the totals are the lines' sums, as the store takes them.
bool exactNegation(const TaxInvoice& original, const TaxInvoice& sheet)
{
    bool exact = sheet.lines.size() == original.lines.size();
    for (size_t i = 0; exact && i < sheet.lines.size(); ++i)
        exact = negationOf(sheet.lines[i], original.lines[i]);
    return exact;
}

}

Pair startPair(const TaxInvoice& original, const QString& reason, bool whole)
{
    Pair p;
    // The cancelling sheet is the invoice withdrawn on its own date.
    p.a = startSheet(original, kIssuedTwice, QDate()).inv;
    p.a.amendCode = reason;
    p.a.amendOrd = QStringLiteral("1");
    // The correction starts as the invoice was issued; keys and issuance state come at save time.
    p.b = original;
    p.b.pk.clear();
    p.b.refDocId.clear();
    p.b.issueId.clear();
    p.b.refDocState.clear();
    p.b.sendDate.clear();
    p.b.result.clear();
    p.b.otherCom.clear();
    p.b.headerName.clear();
    p.b.amendCode = reason;
    p.b.oriIssueId = p.a.oriIssueId;
    p.b.oriPk = p.a.oriPk;
    p.b.prePk = p.a.prePk;
    p.b.amendCnt.clear();
    p.b.amendOrd = QStringLiteral("2");
    p.b.typeCode = p.a.typeCode;
    p.b.memo = p.a.memo;
    p.locksA = Locks{true, true};
    if (reason == kCorrection) {
        p.locksB = Locks{false, false};
        return p;
    }
    // A letter of credit: sheet B at zero rate, neither sheet with the
    // invoice's payment split, which no longer matches their totals.
    clearPayment(p.a);
    p.locksB = Locks{true, true};
    if (whole) {
        atZeroRate(p.b);
        return p;
    }
    p.a.local = p.b.local = QStringLiteral("T");
    p.locksA = Locks{false, true};
    mirrorPart(p.a, p.b);
    return p;
}

void mirrorPart(const TaxInvoice& a, TaxInvoice& b)
{
    b.lines = a.lines;
    for (InvoiceLine& l : b.lines) {
        l.qty = negated(l.qty);
        l.supply = negated(l.supply);
    }
    atZeroRate(b);
}

std::optional<PairRefusal> checkPair(const TaxInvoice& original, const TaxInvoice& a, const TaxInvoice& b)
{
    const QString w = word(original.kind);
    const QString reason = a.amendCode;
    if (b.amendCode != reason || (reason != kCorrection && reason != kLetterOfCredit)
        || (reason == kLetterOfCredit && original.kind != InvoiceKind::Taxed))
        return PairRefusal{1, QStringLiteral("수정사유를 확인해 주십시오.")};
    if (a.kind != original.kind || a.rate != original.rate)
        return PairRefusal{1, QStringLiteral("첫번째장의 종류(일반, 영세율)는 당초 ") + w + QStringLiteral("와 같아야 합니다.")};
    if (a.date != original.date)
        return PairRefusal{1, QStringLiteral("첫번째장의 작성일자는 당초 ") + w + QStringLiteral("의 작성일자(") + original.date
                                  + QStringLiteral(")여야 합니다.")};
    const bool part = reason == kLetterOfCredit && a.local == QLatin1String("T");
    if (!part && !exactNegation(original, a))
        return PairRefusal{1, QStringLiteral("첫번째장은 당초 ") + w
                                  + QStringLiteral("의 내용대로 음(-)의 표시를 하여 작성해야 합니다.\r\r품목의 금액을 확인해 주십시오.")};
    if (part) {
        // The covered part: each line within the amended line, negative.
        TaxInvoice asReturn = a;
        asReturn.amendCode = kReturn;
        if (check(original, asReturn) || a.lines.empty())
            return PairRefusal{1, QStringLiteral("첫번째장은 당초 ") + w
                                      + QStringLiteral("의 품목별 수량, 공급가액 이내에서 내국신용장 등이 개설된 금액만큼 음(-)의 표시를 하여 입력해 주십시오.")};
    }
    if (reason == kLetterOfCredit) {
        TaxInvoice expected = b;
        if (part) {
            mirrorPart(a, expected);
        } else {
            expected.lines = original.lines;
            atZeroRate(expected);
        }
        bool same = b.rate == TaxRate::Zero && b.lines.size() == expected.lines.size();
        for (size_t i = 0; same && i < b.lines.size(); ++i)
            same = b.lines[i].qty == expected.lines[i].qty && b.lines[i].supply == expected.lines[i].supply
                   && b.lines[i].tax.value_or(Money()).isZero();
        if (!same)
            return PairRefusal{2, QStringLiteral("두번째장은 첫번째장의 금액만큼 영세율로 작성해야 합니다.")};
        if (b.local != a.local)
            return PairRefusal{2, QStringLiteral("수정사유를 확인해 주십시오.")};
    }
    return std::nullopt;
}

TaxSaleStore::PairResult savePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b, const TaxSaleStore::Clock& clock)
{
    TaxSaleStore::PairResult r;
    const std::optional<TaxInvoice> original = TaxSaleStore::load(db, a.kind, a.prePk);
    if (!original || b.prePk != a.prePk) {
        r.result.outcome = TaxSaleStore::Outcome::NotFound;
        return r;
    }
    const auto refuse = [&](int sheet, const QString& why) {
        r.sheet = sheet;
        r.result.outcome = TaxSaleStore::Outcome::Refused;
        r.result.refusal = TaxSaleStore::Refusal{TaxSaleStore::Field::Amendment, why};
        return r;
    };
    if (auto why = checkPair(*original, a, b))
        return refuse(why->sheet, why->message);
    // A letter of credit for part of the invoice cancels only that part.
    if (auto twice = cancelledTwice(amendmentsOf(db, a.kind, a.prePk), a.local == QLatin1String("T") ? QString() : a.amendCode,
                                    a.kind))
        return refuse(1, *twice);
    return TaxSaleStore::savePair(db, a, b, clock);
}

std::optional<StoredPair> loadPair(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    const std::optional<TaxInvoice> listed = TaxSaleStore::load(db, kind, key);
    if (!listed)
        return std::nullopt;
    Query q(db);
    q.add(QStringLiteral("select ts_pk from %1 where ts_oriPk = :ts_oriPk and ts_prePk = :ts_prePk and ts_amendCnt = :ts_amendCnt"
                         " order by ts_amendOrd")
              .arg(kind == InvoiceKind::Taxed ? QStringLiteral("taxSale1") : QStringLiteral("taxFreeSale1")));
    q.param(QStringLiteral("ts_oriPk"), listed->oriPk);
    q.param(QStringLiteral("ts_prePk"), listed->prePk);
    q.param(QStringLiteral("ts_amendCnt"), listed->amendCnt);
    q.open();
    QStringList keys;
    for (; !q.eof(); q.next())
        keys << q.text(QStringLiteral("ts_pk"));
    if (keys.size() != 2)
        return std::nullopt;
    auto a = TaxSaleStore::load(db, kind, keys[0]);
    auto b = TaxSaleStore::load(db, kind, keys[1]);
    if (!a || !b)
        return std::nullopt;
    return StoredPair{std::move(*a), std::move(*b)};
}

TaxSaleStore::PairUpdate updatePair(const QSqlDatabase& db, TaxInvoice& a, TaxInvoice& b)
{
    TaxSaleStore::PairUpdate r;
    const std::optional<TaxInvoice> original = TaxSaleStore::load(db, a.kind, a.prePk);
    if (!original || b.prePk != a.prePk) {
        r.result.outcome = TaxSaleStore::Outcome::NotFound;
        return r;
    }
    // The sheets' own checks first, in the screens' order: sheet A, then sheet B.
    for (int sheet : {1, 2}) {
        TaxInvoice work = sheet == 1 ? a : b;
        if (auto why = TaxSaleStore::validate(work)) {
            r.sheet = sheet;
            r.result.outcome = TaxSaleStore::Outcome::Refused;
            r.result.refusal = why;
            (sheet == 1 ? a : b).lines = work.lines;
            return r;
        }
    }
    if (auto why = checkPair(*original, a, b)) {
        r.sheet = why->sheet;
        r.result.outcome = TaxSaleStore::Outcome::Refused;
        r.result.refusal = TaxSaleStore::Refusal{TaxSaleStore::Field::Amendment, why->message};
        return r;
    }
    return TaxSaleStore::updatePair(db, a, b);
}

std::pair<Locks, Locks> pairLocks(const QString& reason, bool whole)
{
    if (reason == kCorrection)
        return {Locks{true, true}, Locks{false, false}};
    if (whole)
        return {Locks{true, true}, Locks{true, true}};
    return {Locks{false, true}, Locks{true, true}};
}

QString letterOfCreditMemo(const QString& memo, const QString& opened)
{
    const QString text = QStringLiteral("(개설일:") + opened + QLatin1Char(')');
    // A date given again replaces the one before; the memo gives way, never the date.
    QString base = memo;
    base.remove(QRegularExpression(QStringLiteral("\\(개설일:[^)]*\\)")));
    return base.left(50 - text.size()) + text;
}

bool letterOfCreditLate(const QString& supplied, const QString& opened)
{
    const QDate s = QDate::fromString(supplied, QStringLiteral("yyyy-MM-dd"));
    const QDate o = QDate::fromString(opened, QStringLiteral("yyyy-MM-dd"));
    if (!s.isValid() || !o.isValid())
        return false;
    const QDate periodEnd = s.month() <= 6 ? QDate(s.year(), 6, 30) : QDate(s.year(), 12, 31);
    return o > periodEnd.addDays(25);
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

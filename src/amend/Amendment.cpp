/*
 * Drafts and checks amendments of issued sale invoices, either as one sheet or as a pair in which
 * sheet A takes the invoice back and sheet B gives it again. Drafts start as copies of the invoice
 * with keys and issuance state cleared; the checks compare a finished sheet with the original and
 * return a refusal or nothing. Lines still remaining in the invoice's chain can be passed to the
 * drafting, so that amounts already taken back are not taken back twice. The database is only read
 * here, and taxed and tax-free invoices share the code, differing mainly in table and wording.
 */
#include "amend/Amendment.h"

#include "core/AmountText.h"
#include "books/MoneySql.h"
#include "data/Query.h"
#include "taxinvoice/InvoiceChain.h"
#include "taxinvoice/TaxInvoiceList.h"

#include <QRegularExpression>
#include <algorithm>

namespace Amendment {
namespace {

// An absent amount stays absent instead of becoming 0, so a blank cell is still blank after the
// sign is turned.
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

// Blank supply or tax equals 0 here, but a blank quantity and a quantity of 0 differ, as the
// optionals are compared directly. Dates and references are not compared, so changing only those
// leaves a line the same.
bool sameLine(const InvoiceLine& a, const InvoiceLine& b)
{
    return a.pdPk == b.pdPk && a.name == b.name && a.size == b.size && a.qty == b.qty
           && UnformatAmountText(a.price) == UnformatAmountText(b.price) && a.supply.value_or(Money()) == b.supply.value_or(Money())
           && a.tax.value_or(Money()) == b.tax.value_or(Money());
}

QString word(InvoiceKind kind)
{
    return kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서");
}

Money amount(const std::optional<Money>& m)
{
    return m.value_or(Money());
}

bool sameProduct(const InvoiceLine& a, const InvoiceLine& b)
{
    return a.pdPk == b.pdPk && a.name == b.name;
}

// One line of the invoice through its chain: two lines of one product at
// different prices stay two lines, so quantity × price still gives the amount.
bool sameLineKey(const InvoiceLine& a, const InvoiceLine& b)
{
    // The date is not part of the key: the same product, size and price sold on two days is one
    // line for the chain.
    return sameProduct(a, b) && a.size == b.size && UnformatAmountText(a.price) == UnformatAmountText(b.price);
}

// The sum stays absent until a first present amount arrives, so adding up blanks does not produce
// a 0.
void addTo(std::optional<Money>& sum, const std::optional<Money>& m)
{
    if (m)
        sum = amount(sum) + *m;
}

// All three must be zero. A line with quantity 0 but a supply amount, such as a pure price change,
// still counts.
bool nothing(const InvoiceLine& l)
{
    return amount(l.qty).isZero() && amount(l.supply).isZero() && amount(l.tax).isZero();
}

// Lines summed line by line, in the order they first appear; none summed to nothing.
std::vector<InvoiceLine> byLine(const std::vector<InvoiceLine>& lines)
{
    std::vector<InvoiceLine> out;
    for (const InvoiceLine& l : lines) {
        auto it = std::find_if(out.begin(), out.end(), [&](const InvoiceLine& o) { return sameLineKey(o, l); });
        if (it == out.end()) {
            // The first line of a group is copied whole, so its date and references stand for the
            // lines added to it later.
            out.push_back(l);
            continue;
        }
        addTo(it->qty, l.qty);
        addTo(it->supply, l.supply);
        addTo(it->tax, l.tax);
    }
    // Dropped only after the loop, because a sum may pass through zero and rise again. For example
    // 10, -10 and 4 pieces of one line leave 4, while 10 and -10 with amounts that also cancel
    // leave no line.
    std::erase_if(out, nothing);
    return out;
}

// The sheet takes back exactly what remains, line by line.
bool cancelsExactly(const std::vector<InvoiceLine>& sheet, const std::vector<InvoiceLine>& remaining)
{
    // Both sides are summed first, so a line split in two on one side still matches a single line
    // on the other. Keys are then unique on each side, and equal counts with a match for every
    // line of `s` prove a one-to-one match. Two empty lists cancel exactly.
    const std::vector<InvoiceLine> s = byLine(sheet), r = byLine(remaining);
    if (s.size() != r.size())
        return false;
    for (const InvoiceLine& line : s) {
        auto it = std::find_if(r.begin(), r.end(), [&](const InvoiceLine& o) { return sameLineKey(o, line); });
        if (it == r.end() || amount(line.qty) != -amount(it->qty) || amount(line.supply) != -amount(it->supply)
            || amount(line.tax) != -amount(it->tax))
            return false;
    }
    return true;
}

// The negated lines of what remains; dated on `date` ("yyyy-mm-dd") where a
// remaining line's own date does not fit it, or always when `today` is set.
std::vector<InvoiceLine> negatedLines(const std::vector<InvoiceLine>& remaining, const QString& date, bool today)
{
    // Copying the lines keeps refPk and refOrd, so a negated line still points at the line it
    // takes back.
    std::vector<InvoiceLine> out = remaining;
    for (InvoiceLine& l : out) {
        l.qty = negated(l.qty);
        l.supply = negated(l.supply);
        l.tax = negated(l.tax);
        if (today || !InvoiceRules::CheckDateString5(l.date, date))
            l.date = InvoiceRules::monthDay(date);
    }
    return out;
}

QString named(const Existing& e)
{
    return e.issueId.isEmpty() ? QStringLiteral("미전송, 작성일자 ") + e.date : QStringLiteral("승인번호 ") + e.issueId;
}

// The chain's amendments named after a refusal: the last one made, then the list.
QString earlierText(InvoiceKind kind, const std::vector<Existing>& earlier)
{
    if (earlier.empty())
        return {};
    // back() is the last one made only if the caller passes the list in chain order, as
    // amendmentsOf returns it by ts_amendCnt and ts_amendOrd.
    return QStringLiteral("\r\r먼저 작성된 수정") + word(kind) + QStringLiteral(" : ") + named(earlier.back())
           + QStringLiteral("\r\r") + describe(earlier);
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
    // An unknown code gives an empty text, not an error.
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
    // The two reasons left out, kCorrection and kLetterOfCredit, are the ones checkPair accepts,
    // so a reason belongs to one form or the other.
    return code == kSupplyChange || code == kReturn || code == kCancelled || code == kIssuedTwice;
}

Locks locksFor(const QString& code)
{
    // The second lock is set for kIssuedTwice alone, the one reason for which startSheet keeps the
    // original's date.
    return Locks{code == kCancelled || code == kIssuedTwice, code == kIssuedTwice};
}

Sheet startSheet(const TaxInvoice& original, const QString& reason, const QDate& today,
                 const std::vector<InvoiceLine>* remaining)
{
    Sheet s;
    TaxInvoice& a = s.inv;
    // The whole invoice is copied and then cleared field by field. A field added to TaxInvoice is
    // therefore carried into new amendments unless it is cleared here, and in startPair for sheet
    // B.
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
    // oriPk names the first invoice of the chain and prePk the one amended directly. If invoice A
    // was amended by B and B is amended now, B's oriPk is A, so the new sheet gets oriPk A and
    // prePk B.
    a.oriPk = original.oriPk.isEmpty() ? original.pk : original.oriPk;
    a.prePk = original.pk;
    a.amendCnt.clear();
    a.amendOrd.clear();
    a.local.clear();
    a.typeCode = InvoiceRules::amendedTypeCode(original.kind, original.rate);
    a.memo = QStringLiteral("(당초 승인번호:") + original.issueId + QLatin1Char(')');

    // An invoice issued twice is withdrawn on its own date, so `today` may be a null date for this
    // reason; startPair relies on that.
    const bool dated = reason != kIssuedTwice;
    const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (dated)
        a.date = todayText;
    const bool negate = reason != kSupplyChange;
    // For a supply change the user enters the difference, so the totals start at 0. The lines stay
    // as issued, and check refuses the sheet until they are altered.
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
    for (size_t i = 0; i < a.lines.size(); ++i) {
        InvoiceLine& l = a.lines[i];
        // A line of the amended invoice that is its own is the one this line changes.
        if (l.refPk.isEmpty()) {
            l.refPk = original.pk;
            // The position counts from 1 and is padded to two digits, so the third line gets "03".
            // Lines that already have a reference keep it and go on pointing at the line they
            // first came from.
            l.refOrd = QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
        }
        if (dated)
            l.date = today.toString(QStringLiteral("MM-dd"));
        if (negate) {
            l.qty = negated(l.qty);
            l.supply = negated(l.supply);
            l.tax = negated(l.tax);
        }
    }
    // This needs the lines negated above, since cancelsExactly compares opposite signs. On an
    // exact match the totals and payment texts taken from the original stand, and only the lines
    // are replaced. Without `remaining`, the negated original is used as it is.
    if (remaining && negate && cancelsExactly(a.lines, *remaining)) {
        // The lines the chain holds, with the references they are kept by.
        a.lines = negatedLines(*remaining, a.date, dated);
    } else if (remaining && negate) {
        // Earlier amendments took some of it back already: what remains is taken back.
        a.lines = negatedLines(*remaining, a.date, dated);
        // With 10 pieces issued and 4 returned earlier, the drafted -10 does not cancel the
        // remaining 6, so the sheet becomes -6. Its totals must then come from these lines, and
        // the original's payment split no longer adds up to them.
        const InvoiceRules::Totals t = InvoiceRules::CalcSum(a.lines, a.kind);
        a.supply = t.supply;
        a.tax = t.tax;
        a.total = t.total;
        a.cash.clear();
        a.check.clear();
        a.draft.clear();
        a.receivable.clear();
    }
    s.locks = locksFor(reason);
    return s;
}

// Rules are tried in order and the first one broken gives the message; nullopt means the sheet
// passes.
std::optional<QString> check(const TaxInvoice& original, const TaxInvoice& sheet)
{
    const QString w = word(original.kind);
    if (sheet.kind != original.kind || sheet.rate != original.rate)
        return QStringLiteral("수정") + w + QStringLiteral("의 종류(일반, 영세율)는 당초 ") + w + QStringLiteral("와 같아야 합니다.");
    const QString reason = sheet.amendCode;
    // Comparing the texts works because dates written yyyy-MM-dd sort in calendar order.
    if (reason != kIssuedTwice && sheet.date < original.date)
        return QStringLiteral("작성일자는 당초 ") + w + QStringLiteral("의 작성일자(") + original.date
               + QStringLiteral(")와 같거나 이후여야 합니다.");
    if (reason == kSupplyChange) {
        bool equal = sheet.lines.size() == original.lines.size();
        // Lines are compared by position, so the same lines in another order count as a change.
        for (size_t i = 0; equal && i < sheet.lines.size(); ++i)
            equal = sameLine(sheet.lines[i], original.lines[i]);
        if (equal)
            return QStringLiteral("품목이 당초 ") + w
                   + QStringLiteral("와 같습니다.\r\r공급가액이 변동된 금액만 추가(+) 또는 차감(-)하여 입력해 주십시오.");
        // Summed from the lines and not from sheet.total. Supply of 5,000 on one line and -5,000
        // on another, with no tax, is refused although both lines were changed.
        Money total;
        for (const InvoiceLine& l : sheet.lines)
            total += l.supply.value_or(Money()) + l.tax.value_or(Money());
        if (total.isZero())
            return QStringLiteral("합계금액이 0입니다.\r\r공급가액이 변동된 금액을 입력해 주십시오.");
    }
    return std::nullopt;
}



std::vector<Existing> Chain::amendments(const QStringList& leaving) const
{
    std::vector<Existing> out;
    // An empty amendCode marks the issued invoice itself. Keys in `leaving` are skipped too, so a
    // caller can leave out the sheets it is working on; the order of `rows` is kept.
    for (const TaxInvoice& row : rows)
        if (!row.amendCode.isEmpty() && !leaving.contains(row.pk))
            out.push_back({row.pk, row.amendCode, row.date, row.amendOrd, row.local, row.issueId, row.result, row.total});
    return out;
}

std::vector<Existing> amendmentsOf(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    Query q(db);
    // Finds only direct amendments, through ts_prePk; an amendment of an amendment is not listed.
    // The tax-free query selects a constant '' as ts_local, so the reading loop below serves both
    // kinds.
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
                     + (e.issueId.isEmpty() ? QStringLiteral("미전송") : QStringLiteral("승인번호 ") + e.issueId);
    return lines.join(QStringLiteral("\r"));
}

// Hyphens and spaces are dropped, while another non-digit voids the whole input. The result is
// exactly 24 digits or empty: 8-8-8 digits with hyphens pass, 23 digits do not.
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
    // Returning here matters because an unsent invoice has an empty issueId, which a search for an
    // empty text could match.
    if (digits.isEmpty())
        return std::nullopt;
    Query q(db);
    // If several rows carry the number, the lowest ts_pk is taken.
    q.add(QStringLiteral("select first 1 ts_pk from %1 where ts_issueId = :ts_issueId order by ts_pk")
              .arg(TaxInvoiceList::headerTable(kind, TradeSide::Sale)));
    q.param(QStringLiteral("ts_issueId"), digits);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return TaxSaleStore::load(db, kind, q.text(QStringLiteral("ts_pk")));
}

// Meant to run after sheet.date has changed. Only a cancelled contract is touched, and only lines
// whose own date does not fit the new one are moved; the others keep theirs.
void followDate(TaxInvoice& sheet)
{
    if (sheet.amendCode != kCancelled)
        return;
    for (InvoiceLine& l : sheet.lines)
        if (!InvoiceRules::CheckDateString5(l.date, sheet.date))
            l.date = InvoiceRules::monthDay(sheet.date);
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
    // Needs the rate set just above, as the type code is derived from it.
    b.typeCode = InvoiceRules::amendedTypeCode(b.kind, b.rate);
    for (InvoiceLine& l : b.lines)
        if (l.tax)
            l.tax = Money();
    // Has to follow the zeroing of the taxes, otherwise the totals would still contain them.
    sumLines(b);
    clearPayment(b);
}

}

Pair startPair(const TaxInvoice& original, const QString& reason, bool whole, const std::vector<InvoiceLine>* remaining)
{
    Pair p;
    // The cancelling sheet is the invoice withdrawn on its own date.
    p.a = startSheet(original, kIssuedTwice, QDate(), remaining).inv;
    // startSheet was called with kIssuedTwice only for its behaviour, the kept date and the
    // negated lines, so the real reason is put in afterwards.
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
    for (InvoiceLine& l : p.b.lines)
        l.refPk.clear(), l.refOrd.clear();
    // If sheet A takes back exactly what was issued, sheet B stays a copy of the invoice.
    // Otherwise B is built from A: with 10 issued and 4 returned, A holds -6 and B gives 6 again,
    // with totals summed anew and no payment split.
    if (remaining && !cancelsExactly(p.a.lines, original.lines)) {
        // Given again as the chain holds it now.
        p.b.lines = p.a.lines;
        for (InvoiceLine& l : p.b.lines) {
            l.qty = negated(l.qty);
            l.supply = negated(l.supply);
            l.tax = negated(l.tax);
        }
        for (InvoiceLine& l : p.b.lines)
            l.refPk.clear(), l.refOrd.clear();
        sumLines(p.b);
        clearPayment(p.b);
    }
    // Sheet A is locked because it must cancel what is held; for a correction only sheet B is left
    // open to change.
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
    // "T" marks a letter of credit for part of the invoice. Both sheets need it: checkPair reads
    // it from A and refuses a B that differs.
    p.a.local = p.b.local = QStringLiteral("T");
    p.locksA = Locks{false, true};
    // Sheet A starts with all that can be covered and sheet B follows it. A line of -6 with supply
    // -6,000 and tax -600 becomes 6, 6,000 and tax 0 in B.
    mirrorPart(p.a, p.b);
    return p;
}

void mirrorPart(const TaxInvoice& a, TaxInvoice& b)
{
    // Sheet B's former lines are lost, and its amounts depend on A alone. Call this again after a
    // change to A's lines, or checkPair will refuse the pair.
    b.lines = a.lines;
    // Sheet B gives the covered share again: lines of its own.
    for (InvoiceLine& l : b.lines) {
        l.qty = negated(l.qty);
        l.supply = negated(l.supply);
        l.refPk.clear();
        l.refOrd.clear();
    }
    // Also replaces the taxes copied from A, which is why the loop does not turn their sign.
    atZeroRate(b);
}

// The number in a refusal tells which sheet it concerns, 1 for A and 2 for B. Checks on A come
// first, since B is judged against it.
std::optional<PairRefusal> checkPair(const TaxInvoice& original, const TaxInvoice& a, const TaxInvoice& b,
                                     const std::vector<Existing>& earlier)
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
    if (part && a.lines.empty())
        return PairRefusal{1, QStringLiteral("첫번째장은 당초 ") + w
                                  + QStringLiteral("의 품목별 수량, 공급가액 이내에서 내국신용장 등이 개설된 금액만큼 음(-)의 표시를 하여 입력해 주십시오.")
                                  + earlierText(original.kind, earlier)};
    if (reason == kLetterOfCredit) {
        // What sheet B should hold is rebuilt from A in the same way as it was drafted, then
        // compared with the B given. The copy of `b` only supplies the remaining fields, which are
        // not compared.
        TaxInvoice expected = b;
        if (part) {
            mirrorPart(a, expected);
        } else {
            expected.lines = a.lines;
            for (InvoiceLine& l : expected.lines) {
                l.qty = negated(l.qty);
                l.supply = negated(l.supply);
            }
            atZeroRate(expected);
        }
        bool same = b.rate == TaxRate::Zero && b.lines.size() == expected.lines.size();
        // Compared by position on quantity and supply; names, sizes and line dates are left alone.
        // A blank tax passes as 0, but a blank quantity does not match a quantity of 0.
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

std::optional<StoredPair> loadPair(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    const std::optional<TaxInvoice> listed = TaxSaleStore::load(db, kind, key);
    if (!listed)
        return std::nullopt;
    // `key` may be either sheet, so the pair is found by what both share: the first invoice, the
    // amended invoice and the amendment count.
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
    // Exactly two rows make a pair; one or three are refused. Because of the sort on ts_amendOrd,
    // where startPair gives "1" to A and "2" to B, keys[0] is sheet A.
    if (keys.size() != 2)
        return std::nullopt;
    auto a = TaxSaleStore::load(db, kind, keys[0]);
    auto b = TaxSaleStore::load(db, kind, keys[1]);
    if (!a || !b)
        return std::nullopt;
    return StoredPair{std::move(*a), std::move(*b)};
}

// Repeats the locks set in startPair, for use without drafting a pair. The two must be changed
// together, or a new and a stored pair would be locked differently.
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
    // The memo is held to 50 characters. A yyyy-MM-dd date makes the added text 16 long and leaves
    // 34 for the rest, exactly the length of startSheet's memo with a 24-digit approval number.
    return base.left(50 - text.size()) + text;
}

bool letterOfCreditMemoFits(const QString& memo, const QString& opened)
{
    QString base = memo;
    base.remove(QRegularExpression(QStringLiteral("\\(개설일:[^)]*\\)")));
    // Comparing with the uncut text shows whether something was lost: a remaining memo of 34
    // characters fits, one of 35 does not.
    return letterOfCreditMemo(memo, opened) == base + QStringLiteral("(개설일:") + opened + QLatin1Char(')');
}

bool letterOfCreditLate(const QString& supplied, const QString& opened)
{
    const QDate s = QDate::fromString(supplied, QStringLiteral("yyyy-MM-dd"));
    const QDate o = QDate::fromString(opened, QStringLiteral("yyyy-MM-dd"));
    // An unreadable date is reported as not late, so the dates have to be validated elsewhere if
    // that matters.
    if (!s.isValid() || !o.isValid())
        return false;
    const QDate periodEnd = s.month() <= 6 ? QDate(s.year(), 6, 30) : QDate(s.year(), 12, 31);
    // The limit is 25 days after the half-year of supply ends, the last day included. For a supply
    // on 2024-03-10 that is 2024-07-25, so opening on 07-26 is late; a second-half supply runs to
    // 25 January of the next year.
    return o > periodEnd.addDays(25);
}

std::vector<InvoiceLine> heldBefore(const QSqlDatabase& db, InvoiceKind kind, const QStringList& sheetKeys,
                                    const QString& prePk)
{
    const std::optional<std::vector<TaxInvoice>> rows = InvoiceChain::load(db, kind, prePk);
    if (!rows)
        return {};
    std::vector<TaxInvoice> before;
    // A stored sheet must not count against itself when it is opened for change, so its own rows
    // are taken out before the remaining lines are worked out. Rows are left out by key, not by
    // date.
    for (const TaxInvoice& r : *rows)
        if (!sheetKeys.contains(r.pk))
            before.push_back(r);
    // An empty result is returned both here and when the chain cannot be loaded, so callers cannot
    // tell the two apart.
    if (before.empty())
        return {};
    return InvoiceChain::Value(before).remaining(prePk);
}

}

#include "taxinvoice/InvoiceChain.h"
#include "taxinvoice/IssueState.h"

#include "books/MoneySql.h"
#include "books/RowWriter.h"
#include "books/StaleCopy.h"
#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"
#include "taxinvoice/ChainRows.h"

#include <algorithm>

namespace InvoiceChain {
namespace {

const QString kCorrection = QStringLiteral("01");
const QString kSupplyChange = QStringLiteral("02");
const QString kCancelled = QStringLiteral("04");
const QString kLetterOfCredit = QStringLiteral("05");
const QString kIssuedTwice = QStringLiteral("06");

QString word(InvoiceKind kind)
{
    return kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서");
}

QString reasonName(InvoiceKind kind, const QString& code)
{
    for (const InvoiceRules::AmendReason& r : InvoiceRules::amendReasons(kind))
        if (r.code == code)
            return r.text;
    return code;
}

int sign(Money m)
{
    return m.isZero() ? 0 : (m < Money() ? -1 : 1);
}

bool crosses(int first, Money m)
{
    return first != 0 && sign(m) == -first;
}

Money magnitude(Money m)
{
    return m < Money() ? -m : m;
}

QString ordOf(size_t i)
{
    return QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
}

bool secondSheet(const TaxInvoice& row)
{
    return (row.amendCode == kCorrection || row.amendCode == kLetterOfCredit) && row.amendOrd.trimmed() == QLatin1String("2");
}

QString rateName(TaxRate rate)
{
    return rate == TaxRate::Zero ? QStringLiteral("영세율") : QStringLiteral("일반세율");
}

// How a row is named to the user: its approval number, or that it is unsent.
QString rowName(const QString& issueId, const QString& date)
{
    return issueId.isEmpty() ? QStringLiteral("미전송, 작성일자 ") + date : QStringLiteral("승인번호 ") + issueId;
}

QString lineName(const Line& l)
{
    const QString price = l.shown.price.trimmed();
    return l.shown.name + (price.isEmpty() ? QString() : QStringLiteral(", 단가 ") + price);
}

bool sameKey(const InvoiceLine& a, const InvoiceLine& b)
{
    return a.pdPk == b.pdPk && a.name == b.name && a.size == b.size && UnformatAmountText(a.price) == UnformatAmountText(b.price);
}

Line originLine(const QString& pk, size_t i, const InvoiceLine& l)
{
    Line out;
    out.id = {pk, ordOf(i)};
    out.shown = l;
    out.shown.refPk.clear();
    out.shown.refOrd.clear();
    const Money q = l.qty.value_or(Money());
    out.goods = !q.isZero();
    out.supplied = q;
    out.qty = q;
    out.supply = l.supply.value_or(Money());
    out.tax = l.tax.value_or(Money());
    out.qtySign = sign(out.qty);
    out.supplySign = sign(out.supply);
    out.taxSign = sign(out.tax);
    return out;
}

}

bool cancelsWhole(const TaxInvoice& row)
{
    const QString& c = row.amendCode;
    if (c == kCancelled || c == kIssuedTwice)
        return true;
    if (row.amendOrd.trimmed() != QLatin1String("1"))
        return false;
    return c == kCorrection || (c == kLetterOfCredit && row.local != QLatin1String("T"));
}

Money Part::supply() const
{
    Money s;
    for (const Line& l : lines)
        s += l.supply;
    return s;
}

Money Part::tax() const
{
    Money s;
    for (const Line& l : lines)
        s += l.tax;
    return s;
}

bool Part::holds() const
{
    return std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.holds(); });
}

bool Part::holdsAmount() const
{
    return std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.holdsAmount(); });
}

Value::Value(const std::vector<TaxInvoice>& rows) : m_rows(rows)
{
    if (rows.empty())
        return;
    m_kind = rows.front().kind;
    for (const TaxInvoice& row : rows) {
        try {
            apply(row);
        } catch (const ConvertError&) {
            fault(row, QStringLiteral("수정 후 금액이 저장할 수 있는 금액을 넘습니다.\r\r품목의 금액을 확인해 주십시오."));
        }
    }
}

Part* Value::partFor(const QString& rowPk)
{
    for (const auto& [pk, index] : m_rowPart)
        if (pk == rowPk)
            return &m_parts[size_t(index)];
    return nullptr;
}

const Part* Value::partOf(const QString& rowPk) const
{
    return const_cast<Value*>(this)->partFor(rowPk);
}

void Value::fault(const TaxInvoice& row, const QString& message)
{
    const Fault f{row.pk, message};
    if (std::find(m_faults.begin(), m_faults.end(), f) == m_faults.end())
        m_faults.push_back(f);
}

void Value::apply(const TaxInvoice& row)
{
    const QString w = word(m_kind);
    const bool root = row.amendCode.isEmpty();
    Part* pre = root ? nullptr : partFor(row.prePk);
    if (!root && !pre) {
        fault(row, QStringLiteral("수정할 당초 ") + w + QStringLiteral("를 찾지 못했습니다. 목록을 확인해 주십시오."));
        return;
    }
    // A correction's second sheet at the part's rate gives the part again:
    // its lines are lines of their own in that part.
    const bool again = secondSheet(row) && row.amendCode == kCorrection && row.rate == pre->rate;
    if (again) {
        const int index = int(pre - m_parts.data());
        m_rowPart.emplace_back(row.pk, index);
        Part& p = m_parts[size_t(index)];
        for (size_t i = 0; i < row.lines.size(); ++i)
            p.lines.push_back(originLine(row.pk, i, row.lines[i]));
        if (const std::optional<QString> why = againstSign(p, QStringLiteral("두번째장의 ")))
            fault(row, *why);
        return;
    }
    if (root || secondSheet(row)) {
        // A part of its own: the first invoice, or a second sheet giving the
        // invoice (or its covered share) again, with the sign of the part it replaces.
        Part p;
        p.pk = row.pk;
        p.parentPk = pre ? pre->pk : QString();
        p.rate = row.rate;
        p.issueId = row.issueId;
        p.date = row.date;
        p.amendCode = row.amendCode;
        for (size_t i = 0; i < row.lines.size(); ++i)
            p.lines.push_back(originLine(row.pk, i, row.lines[i]));
        p.supplySign = pre && pre->supplySign ? pre->supplySign : sign(p.supply());
        p.taxSign = pre && pre->taxSign ? pre->taxSign : sign(p.tax());
        m_parts.push_back(std::move(p));
        m_rowPart.emplace_back(row.pk, int(m_parts.size()) - 1);
        if (const std::optional<QString> why = againstSign(m_parts.back(), QStringLiteral("두번째장의 ")))
            fault(row, *why);
        return;
    }
    const int partIndex = int(pre - m_parts.data());
    m_rowPart.emplace_back(row.pk, partIndex);
    Part& p = m_parts[size_t(partIndex)];
    if (p.ended()) {
        fault(row, *mayTake(p.pk, row.amendCode));
        return;
    }
    if (row.rate != p.rate) {
        fault(row, QStringLiteral("수정") + w + QStringLiteral("의 종류(일반, 영세율)는 당초 ") + w + QStringLiteral("와 같아야 합니다."));
        return;
    }
    const bool change = row.amendCode == kSupplyChange;
    // A cancelling sheet's lines are locked: a line that no longer fits can
    // only be the chain moving since it was made, and the way out is to make
    // it again.
    const auto lineFault = [&](const QString& message) { fault(row, cancelsWhole(row) ? movedText(row) : message); };
    for (size_t i = 0; i < row.lines.size(); ++i) {
        const InvoiceLine& l = row.lines[i];
        auto it = std::find_if(p.lines.begin(), p.lines.end(), [&](const Line& x) {
            return !l.refPk.isEmpty() && x.id == LineId{l.refPk, l.refOrd};
        });
        if (it == p.lines.end() && l.refPk.isEmpty()) {
            if (change) {
                // A line the user added to a supply change: a line of its own.
                Line own = originLine(row.pk, i, l);
                own.goods = false;
                own.supplied = own.qty = Money();
                own.qtySign = 0;
                p.lines.push_back(own);
                continue;
            }
            // Stored before lines carried their reference: found as it was then.
            it = std::find_if(p.lines.begin(), p.lines.end(), [&](const Line& x) { return x.holds() && sameKey(x.shown, l); });
        }
        if (it == p.lines.end()) {
            fault(row, QStringLiteral("[") + l.name + QStringLiteral("] 품목은 당초 ") + w
                           + QStringLiteral("의 품목이 아닙니다.\r\r당초 품목의 수량과 금액만 수정할 수 있습니다."));
            continue;
        }
        Line& x = *it;
        // A supply change changes amounts only: its quantity is never goods.
        const Money dq = change || !x.goods ? Money() : l.qty.value_or(Money());
        const Money ds = l.supply.value_or(Money()), dt = l.tax.value_or(Money());
        if (dq.isZero() && ds.isZero() && dt.isZero())
            continue;
        if (!x.holds()) {
            fault(row, cancelsWhole(row) ? movedText(row)
                                         : QStringLiteral("[") + lineName(x) + QStringLiteral("] 품목은 남은 수량과 금액이 없어 더 수정할 수 없습니다.")
                                               + givenAgainText(p, row.pk) + madeText(row.pk));
            continue;
        }
        const auto withSign = [](Money d, int first) { return sign(d) != 0 && sign(d) == first; };
        if (!change && (withSign(dq, x.qtySign) || withSign(ds, x.supplySign) || withSign(dt, x.taxSign))) {
            lineFault(QStringLiteral("[") + lineName(x) + QStringLiteral("] 품목은 당초 ") + w
                           + QStringLiteral("와 반대 부호로만 돌려받거나 취소할 수 있습니다.\r\r당초 품목의 수량, 공급가액 이내에서 음(-)의 표시를 하여 입력해 주십시오."));
            continue;
        }
        x.qty += dq;
        x.supply += ds;
        x.tax += dt;
        if (!x.supplySign)
            x.supplySign = sign(x.supply);
        if (!x.taxSign)
            x.taxSign = sign(x.tax);
        if (x.goods && (crosses(x.qtySign, x.qty) || magnitude(x.qty) > magnitude(x.supplied)))
            lineFault(QStringLiteral("[") + lineName(x) + QStringLiteral("] 품목의 수량이 수정 후 ") + FormatAmountText(x.qty)
                           + QStringLiteral("이 되어 공급한 수량 ") + FormatAmountText(x.supplied)
                           + QStringLiteral("을 벗어납니다.\r\r당초 품목의 수량, 공급가액 이내에서 음(-)의 표시를 하여 입력해 주십시오."));
        if (crosses(x.supplySign, x.supply) || crosses(x.taxSign, x.tax))
            lineFault(QStringLiteral("[") + lineName(x) + QStringLiteral("] 품목의 공급가액이 수정 후 ") + FormatAmountText(x.supply)
                           + QStringLiteral("원") + (m_kind == InvoiceKind::Taxed ? QStringLiteral("(세액 ") + FormatAmountText(x.tax) + QStringLiteral("원)") : QString())
                           + QStringLiteral("이 되어 당초 품목과 부호가 반대가 됩니다.\r\r당초 품목의 금액을 넘어 수정할 수 없습니다."));
    }
    if (const std::optional<QString> why = againstSign(p, QStringLiteral("수정 후 ")))
        lineFault(*why);
    if (!cancelsWhole(row))
        return;
    if (row.amendCode == kCancelled || row.amendCode == kIssuedTwice)
        if (const std::optional<QString> share = openShare(p))
            fault(row, *share);
    if (p.holds())
        // Its lines are locked: only the chain can have moved since it was made.
        fault(row, movedText(row));
    // A correction gives the part again on its second sheet; anything else ends it.
    if (row.amendCode == kCorrection && std::any_of(m_rows.begin(), m_rows.end(), [&](const TaxInvoice& b) {
            return b.prePk == row.prePk && b.amendCnt == row.amendCnt && secondSheet(b) && b.rate == p.rate;
        }))
        return;
    p.cancelledBy = row.pk;
    p.cancelledIssueId = row.issueId;
    p.cancelledCode = row.amendCode;
    p.cancelledDate = row.date;
}

std::optional<QString> Value::againstSign(const Part& p, const QString& head) const
{
    if (!crosses(p.supplySign, p.supply()) && !crosses(p.taxSign, p.tax()))
        return std::nullopt;
    const QString w = word(m_kind);
    QStringList against;
    for (const Line& l : p.lines)
        if (crosses(p.supplySign, l.supply))
            against << QStringLiteral("[") + lineName(l) + QStringLiteral("] 공급가액 ") + FormatAmountText(l.supply) + QStringLiteral("원");
    return head + QStringLiteral("공급가액 합계가 ") + FormatAmountText(p.supply()) + QStringLiteral("원")
           + (m_kind == InvoiceKind::Taxed ? QStringLiteral("(세액 ") + FormatAmountText(p.tax()) + QStringLiteral("원)") : QString())
           + QStringLiteral("이 되어 당초 ") + w + QStringLiteral("와 부호가 반대가 됩니다.\r\r") + against.join(QStringLiteral("\r"))
           + QStringLiteral("\r\r당초 품목의 금액을 넘어 수정할 수 없습니다.");
}

QString Value::movedText(const TaxInvoice& row) const
{
    const QString w = word(m_kind);
    return QStringLiteral("취소하는 수정") + w + QStringLiteral("가 당초 ") + w
           + QStringLiteral("에 남은 수량과 금액과 다릅니다. 이 화면을 연 뒤 같은 ") + w + QStringLiteral("의 수정") + w
           + QStringLiteral("가 작성되거나 삭제되었습니다.\r\r화면을 닫고 [승인번호, 수정사유 선택]에서 다시 작성해 주십시오.")
           + madeText(row.pk);
}

QString Value::givenAgainText(const Part& p, const QString& upTo) const
{
    const TaxInvoice* again = nullptr;
    for (const TaxInvoice& r : m_rows) {
        if (r.pk == upTo)
            break;
        if (secondSheet(r) && r.amendCode == kCorrection && partOf(r.pk) == &p)
            again = &r;
    }
    if (!again)
        return {};
    const QString w = word(m_kind);
    const QString head = QStringLiteral("\r\r이 ") + w + QStringLiteral("는 기재사항 착오정정 등의 수정") + w
                         + QStringLiteral(" 2장으로 다시 발급되었습니다. ");
    if (again->issueId.trimmed().isEmpty())
        return head + QStringLiteral("그 2장(미전송, 작성일자 ") + again->date + QStringLiteral(")을 먼저 전송한 후 두번째장의 승인번호를 선택하여 수정")
               + w + QStringLiteral("를 작성해 주십시오.");
    return head + QStringLiteral("두번째장의 승인번호(") + again->issueId + QStringLiteral(")를 선택하여 수정") + w
           + QStringLiteral("를 작성해 주십시오.");
}

QString Value::madeText(const QString& upTo) const
{
    QStringList made;
    for (const TaxInvoice& r : m_rows) {
        if (r.pk == upTo)
            break;
        if (r.amendCode.isEmpty())
            continue;
        const QString ord = r.amendOrd.trimmed();
        made << r.date + QStringLiteral("  ") + reasonName(m_kind, r.amendCode)
                    + (ord.isEmpty() ? QString() : QStringLiteral(" (") + ord + QStringLiteral("장)")) + QStringLiteral("  ")
                    + FormatAmountText(r.total) + QStringLiteral("원  ")
                    + (r.issueId.isEmpty() ? QStringLiteral("미전송") : QStringLiteral("승인번호 ") + r.issueId);
    }
    if (made.isEmpty())
        return {};
    return QStringLiteral("\r\r먼저 작성된 수정") + word(m_kind) + QStringLiteral("\r") + made.join(QStringLiteral("\r"));
}

std::vector<InvoiceLine> Value::remaining(const QString& rowPk) const
{
    std::vector<InvoiceLine> out;
    const Part* p = partOf(rowPk);
    if (!p || !p->cancelledBy.isEmpty())
        return out;
    for (const Line& x : p->lines) {
        if (!x.holds())
            continue;
        InvoiceLine l = x.shown;
        l.qty = x.goods ? std::optional<Money>(x.qty) : std::nullopt;
        // Once the amount per unit moved (a supply change, a return at
        // another price), the price shown is what remains per unit, so
        // that quantity × price is the supply the sheet states.
        const Money first = x.shown.supply.value_or(Money());
        if (x.goods && !x.qty.isZero()
            && static_cast<__int128>(first.raw()) * x.qty.raw() != static_cast<__int128>(x.supply.raw()) * x.supplied.raw())
            if (const std::optional<Money> price = InvoiceRules::unitPriceOf(x.supply, x.qty))
                l.price = FormatAmountText(*price);
        if (!x.goods && x.shown.qty && x.shown.qty->isZero())
            l.qty = Money();
        l.supply = x.supply;
        if (m_kind == InvoiceKind::Taxed)
            l.tax = x.tax;
        else
            l.tax.reset();
        l.refPk = x.id.pk;
        l.refOrd = x.id.ord;
        out.push_back(l);
    }
    return out;
}

std::optional<QString> Value::openShare(const Part& part) const
{
    const QString w = word(m_kind);
    for (const Part& q : m_parts) {
        if (q.parentPk != part.pk || !q.holdsAmount() || !q.cancelledBy.isEmpty())
            continue;
        QStringList left;
        for (const Line& x : q.lines)
            if (x.holdsAmount())
                left << lineName(x) + QStringLiteral("  수량 ") + FormatAmountText(x.qty) + QStringLiteral("  공급가액 ")
                            + FormatAmountText(x.supply) + QStringLiteral("원");
        const QString head = QStringLiteral("이 ") + w + QStringLiteral("에는 ") + rateName(q.rate)
                             + QStringLiteral("로 공급한 금액이 남아 있습니다.\r\r") + left.join(QStringLiteral("\r")) + QStringLiteral("\r\r");
        if (q.issueId.isEmpty())
            return head + rateName(q.rate) + QLatin1Char(' ') + w + QStringLiteral("(미전송, 작성일자 ") + q.date
                   + QStringLiteral(")는 아직 전송되지 않아 승인번호가 없습니다. 그 수정") + w
                   + QStringLiteral(" 2장을 먼저 전송한 후 두번째장의 승인번호로 취소하거나, 목록에서 전송하지 않은 그 수정") + w
                   + QStringLiteral(" 2장을 삭제한 후 이 ") + w + QStringLiteral("를 취소해 주십시오.");
        return head + rateName(q.rate) + QLatin1Char(' ') + w + QStringLiteral("(승인번호 ") + q.issueId + QStringLiteral(")를 먼저 수정")
               + w + QStringLiteral("로 취소한 후 이 ") + w + QStringLiteral("를 취소해 주십시오.");
    }
    return std::nullopt;
}

std::optional<QString> Value::mayTake(const QString& rowPk, const QString& reason) const
{
    const Part* p = partOf(rowPk);
    if (!p)
        return std::nullopt;
    const QString w = word(m_kind);
    const QString asked = reasonName(m_kind, reason);
    if (!p->cancelledBy.isEmpty()) {
        const QString head = QStringLiteral("이 ") + w + QStringLiteral("는 이미 수정") + w + QStringLiteral("로 취소되었습니다.\r취소한 수정")
                             + w + QStringLiteral(" : ") + reasonName(m_kind, p->cancelledCode) + QStringLiteral(", ")
                             + rowName(p->cancelledIssueId, p->cancelledDate) + QStringLiteral("\r\r");
        if (p->cancelledIssueId.isEmpty())
            return head + asked + QStringLiteral("(으)로 수정하려면 목록에서 전송하지 않은 그 수정") + w
                   + QStringLiteral("를 삭제한 후 다시 작성해 주십시오.") + madeText({});
        const bool cancelling = reason == kCancelled || reason == kIssuedTwice || reason == kCorrection || reason == kLetterOfCredit;
        return head + (cancelling ? QStringLiteral("한 ") + w + QStringLiteral("를 두 번 취소할 수 없습니다.")
                                  : QStringLiteral("취소된 ") + w + QStringLiteral("는 더 수정할 수 없습니다."))
               + madeText({});
    }
    if (!p->holds())
        return QStringLiteral("이 ") + w + QStringLiteral("에는 ") + rateName(p->rate)
               + QStringLiteral("로 공급한 것 중 남은 금액이 없습니다. 환입 등으로 모두 돌려받은 ") + w
               + QStringLiteral("는 더 수정할 수 없습니다.") + madeText(rowPk);
    const bool whole = reason == kCancelled || reason == kIssuedTwice;
    if (!whole)
        return std::nullopt;
    return openShare(*p);
}

std::optional<std::vector<TaxInvoice>> load(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    return ChainRows::chain(db, kind, key);
}

std::optional<Value> of(const QSqlDatabase& db, InvoiceKind kind, const QString& key)
{
    std::optional<std::vector<TaxInvoice>> rows = load(db, kind, key);
    if (!rows)
        return std::nullopt;
    return Value(*rows);
}

namespace {

using RowWriter::Column;
using RowWriter::Columns;

bool sent(const TaxInvoice& row)
{
    return row.handedToService();
}

// ---- The writers: no one else writes an invoice's rows.

Columns byKey(const QString& key)
{
    return {{QStringLiteral("ts_pk"), key}};
}

// Sales invoices only: a purchase invoice's reason is a plain attribute.
bool amended(const TaxInvoice& inv)
{
    return !inv.purchase() && !inv.amendCode.isEmpty();
}

// An amended sheet's code follows its kind and rate, whatever the value says.
QString storedTypeCode(const TaxInvoice& inv)
{
    if (amended(inv))
        return InvoiceRules::amendedTypeCode(inv.kind, inv.rate);
    return inv.typeCode.isEmpty() ? InvoiceRules::typeCode(inv.kind, inv.rate) : inv.typeCode;
}

// Every header column an insert writes but the key and the chain's.
Columns headerColumns(const TaxInvoice& inv)
{
    Columns c;
    ChainRows::headerFields().appendTo(c, inv);
    c.push_back({QStringLiteral("pd_name"), !inv.headerName.isEmpty() ? inv.headerName
                                            : inv.lines.empty()       ? QString()
                                                                      : inv.lines.front().name});
    c.push_back(RowWriter::moneyColumn(QStringLiteral("ts_total"), inv.total));
    c.push_back(RowWriter::moneyColumn(QStringLiteral("ts_supply"), inv.supply));
    if (inv.taxed())
        c.push_back(RowWriter::moneyColumn(QStringLiteral("ts_tax"), inv.tax));
    c.push_back({QStringLiteral("ts_line"), static_cast<int>(inv.lines.size())});
    c.push_back({QStringLiteral("ts_typeCode"), storedTypeCode(inv)});
    if (inv.purchase())
        c.push_back({QStringLiteral("ts_issueId"), inv.issueId});
    return c;
}

// An amended sales invoice's chain columns as the value holds them (none for others).
Columns chainColumns(const TaxInvoice& inv)
{
    Columns c;
    if (!amended(inv))
        return c;
    c.push_back({QStringLiteral("ts_oriIssueId"), inv.oriIssueId});
    c.push_back({QStringLiteral("ts_oriPk"), inv.oriPk});
    c.push_back({QStringLiteral("ts_prePk"), inv.prePk});
    c.push_back({QStringLiteral("ts_amendCnt"), inv.amendCnt});
    c.push_back({QStringLiteral("ts_amendOrd"), inv.amendOrd});
    if (inv.taxed() && !inv.local.isEmpty())
        c.push_back({QStringLiteral("ts_local"), inv.local});
    return c;
}

void insertLines(Transaction& tx, const TaxInvoice& inv)
{
    for (size_t i = 0; i < inv.lines.size(); ++i) {
        const InvoiceLine& l = inv.lines[i];
        Columns c{
            {QStringLiteral("ts_pk"), inv.pk},
            {QStringLiteral("ts_ord"), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("ts_date"), inv.date},
            {QStringLiteral("pd_date"), l.date},
            {QStringLiteral("pd_pk"), l.pdPk},
            {QStringLiteral("pd_name"), l.name},
            {QStringLiteral("pd_size"), l.size},
            {QStringLiteral("pd_qty"), MoneySql::quantity(l.qty)},
            {QStringLiteral("pd_price"), l.price},
            RowWriter::moneyColumn(QStringLiteral("pd_supply"), l.supply),
        };
        if (inv.taxed())
            c.push_back(RowWriter::moneyColumn(QStringLiteral("pd_tax"), inv.rate == TaxRate::Zero ? Money() : l.tax.value_or(Money())));
        c.push_back({QStringLiteral("pd_memo"), l.memo});
        if (!inv.purchase()) {
            c.push_back({QStringLiteral("pd_refPk"), l.refPk});
            c.push_back({QStringLiteral("pd_refOrd"), l.refOrd});
        }
        c.push_back({QStringLiteral("cust_pk"), inv.custPk});
        c.push_back({QStringLiteral("cust_name"), inv.custName});
        c.push_back({QStringLiteral("hq_pk"), inv.hqPk});
        c.push_back({QStringLiteral("hq_ein"), inv.hqEin});
        RowWriter::insert(tx, ChainRows::lineTable(inv.kind, inv.side), c);
    }
}

void insertRow(Transaction& tx, TaxInvoice& inv)
{
    Columns c = headerColumns(inv);
    c.insert(c.begin(), Column{QStringLiteral("ts_pk"), inv.pk});
    const Columns chain = chainColumns(inv);
    c.insert(c.end(), chain.begin(), chain.end());
    RowWriter::insert(tx, ChainRows::headerTable(inv.kind, inv.side), c);
    insertLines(tx, inv);
    tx.announce(ChainRows::topic(inv.kind, inv.side), inv.pk);
}

// The condition of a sales invoice not yet handed to the issuance service.
QString unissued()
{
    return QStringLiteral("coalesce(ts_issueId, '') = '' and coalesce(ts_refDocId, '') = ''");
}

// Rewrites a held invoice (header, lines deleted and inserted again), a sales
// invoice only while it is unissued as the update itself finds it: false when
// an issue made meanwhile kept the update from it.
bool rewriteRow(Transaction& tx, TaxInvoice& w)
{
    Columns c = headerColumns(w);
    if (amended(w))
        c.push_back({QStringLiteral("ts_oriIssueId"), w.oriIssueId});
    if (RowWriter::update(tx, ChainRows::headerTable(w.kind, w.side), c, byKey(w.pk), w.purchase() ? QString() : unissued()) == 0)
        return false;
    RowWriter::remove(tx, ChainRows::lineTable(w.kind, w.side), byKey(w.pk));
    insertLines(tx, w);
    tx.announce(ChainRows::topic(w.kind, w.side), w.pk);
    return true;
}

void removeRow(Transaction& tx, const TaxInvoice& w)
{
    for (const QString& table : {ChainRows::headerTable(w.kind, w.side), ChainRows::lineTable(w.kind, w.side)})
        RowWriter::remove(tx, table, byKey(w.pk));
    tx.announce(ChainRows::topic(w.kind, w.side), w.pk);
}

// ---- The judgement.

// A sheet as a writer hands it back holds what is stored: nothing of what
// its store writes differs (the type code is the store's to derive from the rate).
bool sameSheet(const TaxInvoice& stored, const TaxInvoice& w)
{
    const auto header = [](const TaxInvoice& i) {
        return QStringList{i.date, i.cash, i.check, i.draft, i.receivable, i.memo, i.type,
                           i.custPk, i.custCpName, i.custCpPn, i.custEmail1, i.custEmail2};
    };
    if (header(stored) != header(w) || stored.rate != w.rate || stored.supply != w.supply || stored.tax != w.tax
        || stored.total != w.total || stored.lines.size() != w.lines.size())
        return false;
    for (size_t i = 0; i < w.lines.size(); ++i) {
        const InvoiceLine &a = stored.lines[i], &b = w.lines[i];
        if (QStringList{a.date, a.name, a.size, a.price, a.memo} != QStringList{b.date, b.name, b.size, b.price, b.memo}
            || a.qty != b.qty || a.supply != b.supply || a.tax != b.tax)
            return false;
    }
    return true;
}

Outcome refused(const QString& message, int row)
{
    return Outcome{Outcome::Refused, message, row};
}

Outcome judged(const Judged& j)
{
    Outcome o{Outcome::Refused, j.message, j.row};
    o.full = j.full;
    return o;
}

// The two sheets of a correction or a letter of credit are one step of the
// chain: a deletion takes both or neither, and a sheet that went to the
// service takes no change. A pair with one sheet sent is changed whole, the
// sent sheet handed back as stored, or its unsent sheet alone where the
// writer judges it against the sent one as stored (Write::pair).
std::optional<Outcome> pairWrite(const std::vector<TaxInvoice>& stored, const QStringList& touched,
                                 const std::vector<TaxInvoice>& rows, bool deleting, bool judgedAlone)
{
    for (int i = 0; i < touched.size(); ++i) {
        const auto row = std::find_if(stored.begin(), stored.end(), [&](const TaxInvoice& r) { return r.pk == touched[i]; });
        if (row == stored.end())
            continue;
        const TaxInvoice* mate = ChainRows::otherSheet(stored, *row);
        if (!mate)
            continue;
        const QString w = word(row->kind);
        // The sheet left unsent of a pair whose other sheet went may be
        // corrected (the service refused it for its own content).
        if (!deleting && sent(*row) != sent(*mate)) {
            const TaxInvoice& s = sent(*row) ? *row : *mate;
            if (!touched.contains(s.pk) && judgedAlone)
                continue;
            const auto given = std::find_if(rows.begin(), rows.end(), [&](const TaxInvoice& r) { return r.pk == s.pk; });
            if (given != rows.end() && sameSheet(s, *given))
                continue;
        }
        if (!deleting)
            for (const TaxInvoice* s : {&*row, &*mate})
                if (sent(*s)) {
                    const bool first = s->amendOrd.trimmed() == QLatin1String("1");
                    const QString other = first ? QStringLiteral("두번째장") : QStringLiteral("첫번째장");
                    return refused((first ? QStringLiteral("첫번째장") : QStringLiteral("두번째장")) + QStringLiteral("은 홈택스에 전송된 전자")
                                       + w + QStringLiteral("이므로 두 장 모두 저장되지 않습니다.\r\r2장으로 작성된 수정") + w
                                       + QStringLiteral("는 두 장을 함께 저장합니다. [전자") + w + QStringLiteral("]를 눌러 ") + other
                                       + QStringLiteral("을 저장된 내용대로 전송해 주십시오."),
                                   touched.contains(s->pk) ? int(touched.indexOf(s->pk)) + 1 : i + 1);
                }
        if (!touched.contains(mate->pk))
            return refused(QStringLiteral("2장으로 작성된 수정") + w + QStringLiteral("는 한 장만 ")
                               + (deleting ? QStringLiteral("삭제") : QStringLiteral("수정")) + QStringLiteral("할 수 없습니다.\r\r목록에서 ")
                               + (deleting ? QStringLiteral("[삭제]로 두 장을 함께 삭제해 주십시오.")
                                           : QStringLiteral("[수정]으로 두 장을 함께 열어 저장해 주십시오.")),
                           i + 1);
    }
    return std::nullopt;
}

// What the chain's rules make of the rows as they will be stored: the first
// fault the write brings (a row sent is judged whole), or none.
std::optional<Outcome> chainFaults(const std::vector<TaxInvoice>& before, const std::vector<TaxInvoice>& after,
                                   const QStringList& touched, bool issuing)
{
    if (after.empty())
        return std::nullopt;
    const Value was(before), will(after);
    for (const Fault& f : will.faults()) {
        const bool old = std::find(was.faults().begin(), was.faults().end(), f) != was.faults().end();
        if (old && !(issuing && touched.contains(f.rowPk)))
            continue;
        if (issuing && !touched.contains(f.rowPk))
            continue;
        const int index = int(touched.indexOf(f.rowPk));
        return refused(f.message, index < 0 ? 1 : index + 1);
    }
    return std::nullopt;
}

bool taken(const QSqlDatabase& db, const TaxInvoice& inv, const QString& key)
{
    Query q(db);
    q.add(QStringLiteral("select ts_pk from %1 where ts_pk = :ts_pk").arg(ChainRows::headerTable(inv.kind, inv.side)));
    q.param(QStringLiteral("ts_pk"), key);
    q.open();
    return !q.isEmpty();
}

// The new rows' keys: sheet A's own, else the clock's, read again while
// taken; sheet B sheet A's key + 1 where that is free, else the clock's.
void chooseKeys(const QSqlDatabase& db, std::vector<TaxInvoice>& rows, const Clock& now)
{
    TaxInvoice& a = rows.front();
    QString key = a.pk.isEmpty() ? now() : a.pk;
    while (taken(db, a, key))
        key = now();
    a.pk = key;
    if (rows.size() < 2)
        return;
    TaxInvoice& b = rows[1];
    const qlonglong next = a.pk.toLongLong() + 1;
    b.pk = next > 1 ? QString::number(next) : QString();
    while (b.pk.isEmpty() || b.pk == a.pk || taken(db, b, b.pk))
        b.pk = now();
}

const TaxInvoice* find(const std::vector<TaxInvoice>& rows, const QString& key)
{
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const TaxInvoice& r) { return r.pk == key; });
    return it == rows.end() ? nullptr : &*it;
}

// A purchase invoice has no chain: its row held, found as loaded, written.
Outcome passPurchase(Transaction& tx, Write& w, std::vector<TaxInvoice>& rows)
{
    const QSqlDatabase db = tx.db();
    if (w.op == Write::Add) {
        chooseKeys(db, rows, w.clock);
        w.rows.front().pk = rows.front().pk;
    }
    for (TaxInvoice& r : rows) {
        if (w.op != Write::Add) {
            const auto held = StaleCopy::hold(tx, ChainRows::headerTable(r.kind, r.side), QStringLiteral("ts_pk"), r.pk,
                                              w.op == Write::Change ? r.storedVersion : QByteArray(),
                                              [&] { return ChainRows::version(db, r.kind, r.pk, r.side); });
            if (held != StaleCopy::State::Current)
                return Outcome{held == StaleCopy::State::Gone ? Outcome::Gone : Outcome::Changed};
        }
        if (w.op == Write::Delete) {
            removeRow(tx, r);
            continue;
        }
        if (w.op == Write::Add)
            insertRow(tx, r);
        else
            rewriteRow(tx, r);
        r.storedVersion = ChainRows::version(db, r.kind, r.pk, r.side);
    }
    if (w.also)
        w.also(tx, rows);
    return {};
}

// One try of a write, in `tx`: judged, and written when it passes.
Outcome pass(Transaction& tx, Write& w, std::vector<TaxInvoice>& rows)
{
    if (rows.empty())
        return {};
    if (rows.front().purchase())
        return passPurchase(tx, w, rows);
    const QSqlDatabase db = tx.db();
    const InvoiceKind kind = rows.front().kind;
    const QString table = ChainRows::headerTable(kind);
    const bool adding = w.op == Write::Add;
    // The key first: a PC that waits at the chain's lock has its key already.
    if (adding) {
        chooseKeys(db, rows, w.clock);
        w.rows.front().pk = rows.front().pk;
    }
    if (w.op == Write::Delete) {
        // A sheet of a two-sheet amendment goes with its pair.
        QStringList keys;
        for (const TaxInvoice& r : rows)
            keys << r.pk;
        for (const QString& k : ChainRows::withPairs(db, kind, keys))
            if (!keys.contains(k)) {
                TaxInvoice mate = rows.front();
                mate.pk = k;
                rows.push_back(mate);
            }
    }
    QStringList touched;
    for (const TaxInvoice& r : rows)
        touched << r.pk;
    // The rows written, or the one an amendment amends, held first, then the
    // chain's first row, once: a change committed to any of them since this
    // transaction began is an update conflict, on which an addition runs
    // again and a change or deletion is refused as Changed.
    QStringList held;
    if (adding) {
        if (!rows.front().prePk.isEmpty())
            held << rows.front().prePk;
    } else {
        held = touched;
    }
    if (held.isEmpty()) {
        // A new invoice: a chain of its own.
        for (TaxInvoice& r : rows) {
            insertRow(tx, r);
            r.storedVersion = ChainRows::version(db, r.kind, r.pk);
        }
        if (w.also)
            w.also(tx, rows);
        return {};
    }
    for (const QString& k : held)
        if (StaleCopy::hold(tx, table, QStringLiteral("ts_pk"), k, {}, {}) == StaleCopy::State::Gone)
            return Outcome{Outcome::Gone};
    const QString root = ChainRows::chainRoot(db, kind, held.front());
    if (root.isEmpty())
        return Outcome{Outcome::Gone};
    // A second PC writing the same chain waits here and then decides from this one's rows.
    if (!held.contains(root) && StaleCopy::hold(tx, table, QStringLiteral("ts_pk"), root, {}, {}) == StaleCopy::State::Gone)
        return Outcome{Outcome::Gone};
    const std::vector<TaxInvoice> before = *load(db, kind, root);
    // A row another PC is sending (or the other sheet of its pair) takes no
    // change, no amendment built on it and no second send, until that send ends.
    if (const QString busy = IssueState::sending(db, kind, held); !busy.isEmpty())
        return Outcome{Outcome::Sending, IssueState::sendingWords(db, kind, {busy}), std::max(1, int(touched.indexOf(busy)) + 1)};
    const TaxInvoice* amendedRow = find(before, rows.front().prePk);
    // What the rows went through since their writer loaded them.
    if (!adding) {
        int handed = 0;
        for (const TaxInvoice& r : rows) {
            const TaxInvoice* s = find(before, r.pk);
            if (!s)
                return Outcome{Outcome::Gone};
            if (sent(*s)) {
                ++handed;
                continue;
            }
            if (w.op == Write::Change && !r.storedVersion.isEmpty() && ChainRows::version(db, kind, r.pk) != r.storedVersion)
                return Outcome{Outcome::Changed};
        }
        if (handed == int(rows.size()) || (handed > 0 && w.op == Write::Delete))
            return Outcome{Outcome::Issued};
    }
    if (adding && w.amends) {
        if (!amendedRow)
            return Outcome{Outcome::Gone};
        for (TaxInvoice& r : rows) {
            r.oriPk = amendedRow->oriPk.isEmpty() ? amendedRow->pk : amendedRow->oriPk;
            r.prePk = amendedRow->pk;
            r.oriIssueId = amendedRow->issueId;
        }
    }
    if (w.first)
        if (const std::optional<Judged> j = w.first(amendedRow, before, rows))
            return judged(*j);
    std::optional<Judged> full;
    if (adding && w.amends) {
        if (const std::optional<QString> count = ChainRows::nextCount(db, kind, rows.front().oriPk))
            for (TaxInvoice& r : rows)
                r.amendCnt = *count;
        else
            full = Judged{0, QStringLiteral("당초 ") + word(kind) + QStringLiteral(" 한 건의 수정") + word(kind) + QStringLiteral("는 99회까지 작성할 수 있습니다."), true};
    }
    if (w.op != Write::Add)
        if (std::optional<Outcome> half = pairWrite(before, touched, rows, w.op == Write::Delete, bool(w.pair)))
            return *half;
    if (!adding && before.size() > 1)
        if (std::optional<QString> later = ChainRows::laterLinks(db, kind, touched))
            return refused(*later, 1);
    // A line that takes back or cancels names the line it takes from; only a
    // supply change adds lines of its own.
    for (const TaxInvoice& r : rows)
        if (r.amendCode != kSupplyChange && !r.amendCode.isEmpty() && !secondSheet(r) && w.op != Write::Delete)
            for (const InvoiceLine& l : r.lines)
                if (l.refPk.isEmpty())
                    return refused(QStringLiteral("[") + l.name + QStringLiteral("] 품목은 당초 ") + word(kind)
                                       + QStringLiteral("의 품목이 아닙니다.\r\r당초 품목의 수량과 금액만 돌려받거나 취소할 수 있습니다. 추가한 줄을 삭제해 주십시오."),
                                   int(touched.indexOf(r.pk)) + 1);
    std::vector<TaxInvoice> after = before;
    switch (w.op) {
    case Write::Add:
        after.insert(after.end(), rows.begin(), rows.end());
        break;
    case Write::Change:
        for (TaxInvoice& r : rows)
            for (TaxInvoice& s : after)
                if (s.pk == r.pk) {
                    // The chain columns are never rewritten; a sheet sent stays as stored.
                    if (sent(s))
                        continue;
                    const TaxInvoice stored = s;
                    s = r;
                    s.amendCode = stored.amendCode;
                    s.oriPk = stored.oriPk;
                    s.prePk = stored.prePk;
                    s.amendCnt = stored.amendCnt;
                    s.amendOrd = stored.amendOrd;
                    s.local = stored.local;
                }
        break;
    case Write::Delete:
        std::erase_if(after, [&](const TaxInvoice& s) { return touched.contains(s.pk); });
        break;
    }
    if (std::optional<Outcome> fault = chainFaults(before, after, touched, false))
        return *fault;
    if (w.last)
        if (const std::optional<Judged> j = w.last(amendedRow, before, rows))
            return judged(*j);
    // A sheet of a pair changed alone: the pair's rules, the other sheet as stored.
    if (w.op == Write::Change && rows.size() == 1 && w.pair)
        if (const TaxInvoice* mate = ChainRows::otherSheet(before, *find(before, rows.front().pk))) {
            const bool first = rows.front().amendOrd.trimmed() == QLatin1String("1");
            const std::vector<TaxInvoice> both = first ? std::vector<TaxInvoice>{rows.front(), *mate}
                                                       : std::vector<TaxInvoice>{*mate, rows.front()};
            if (const std::optional<Judged> j = w.pair(amendedRow, before, both))
                return judged(Judged{1, j->message});
        }
    if (full)
        return judged(*full);
    for (TaxInvoice& r : rows) {
        switch (w.op) {
        case Write::Add:
            insertRow(tx, r);
            break;
        case Write::Change:
            // The sheet of a pair that went stays as the service holds it.
            if (sent(*find(before, r.pk)))
                continue;
            if (!rewriteRow(tx, r))
                return Outcome{Outcome::Issued};
            break;
        case Write::Delete:
            removeRow(tx, r);
            continue;
        }
        r.storedVersion = ChainRows::version(db, kind, r.pk);
    }
    if (w.also)
        w.also(tx, rows);
    return {};
}

}

bool sheetAsStored(const TaxInvoice& stored, const TaxInvoice& sheet)
{
    return sameSheet(stored, sheet);
}

Outcome write(const QSqlDatabase& db, Write& w)
{
    if (w.rows.empty())
        return {};
    if (!w.clock)
        w.clock = &Keys::timeKey;
    std::vector<TaxInvoice> done;
    const auto once = [&]() -> Outcome {
        Transaction tx(db);
        std::vector<TaxInvoice> rows = w.rows;
        const Outcome o = pass(tx, w, rows);
        if (o.kind == Outcome::Written) {
            tx.commit();
            done = std::move(rows);
        }
        return o;
    };
    Outcome o;
    if (w.op == Write::Add) {
        // A key that clashed is not tried again: the other PC's row may not be visible yet.
        bool retry = false;
        o = KeyRetry::runAdding({QStringLiteral("TS_PK"), QStringLiteral("TS_AMENDCNT")}, [&] {
            if (std::exchange(retry, true))
                w.rows.front().pk.clear();
            return once();
        });
    } else {
        o = StaleCopy::refuseConflict(once, Outcome{Outcome::Changed});
        // Changed (a conflict, or rows no longer as loaded) is Sending when
        // another PC's send now holds one of them: its mark was that change.
        if (o.kind == Outcome::Changed && !w.rows.front().purchase()) {
            QStringList keys;
            for (const TaxInvoice& r : w.rows)
                keys << r.pk;
            if (const QString busy = IssueState::sending(db, w.rows.front().kind, keys); !busy.isEmpty())
                o = Outcome{Outcome::Sending, IssueState::sendingWords(db, w.rows.front().kind, {busy}), 1};
        }
    }
    if (o.kind == Outcome::Written)
        w.rows = std::move(done);
    return o;
}

Outcome mark(Transaction& tx, InvoiceKind kind, const QString& key, const QString& mark)
{
    const QSqlDatabase db = tx.db();
    const QString root = ChainRows::chainRoot(db, kind, key);
    if (root.isEmpty())
        return Outcome{Outcome::Gone};
    if (StaleCopy::hold(tx, ChainRows::headerTable(kind), QStringLiteral("ts_pk"), root, {}, {}) == StaleCopy::State::Gone)
        return Outcome{Outcome::Gone};
    const std::vector<TaxInvoice> before = *load(db, kind, root);
    if (!IssueState::sending(db, kind, {key}).isEmpty())
        return Outcome{Outcome::Sending, IssueState::sendingWords(db, kind, {key}), 1};
    const TaxInvoice* row = find(before, key);
    if (!row)
        return Outcome{Outcome::Gone};
    // A row the service holds a document for is the service's: it is sent as it is.
    if (row->refDocId.trimmed().isEmpty())
        if (std::optional<Outcome> fault = chainFaults(before, before, {key}, true))
            return *fault;
    if (!IssueState::mark(tx, kind, key, mark))
        return Outcome{Outcome::Sending, IssueState::sendingWords(db, kind, {key}), 1};
    return {};
}

}

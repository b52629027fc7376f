/*
 * Checks invoices and passes them to InvoiceChain::write, which stores new and changed ones. Both
 * save and update work on a copy: validate rewrites its dates and totals, refused reports a failed
 * check, and outcomeOf turns the chain's answer into an outcome and a refusal. The caller's
 * invoice takes over the written row only when the outcome is Saved. The remaining functions word
 * the refusals, look up a key and propose a purchase price.
 */
#include "taxinvoice/TaxSaleStore.h"
#include "shell/ExceptionText.h"
#include "books/PriceLog.h"
#include "core/AmountText.h"

#include "books/StaleCopy.h"
#include "core/ConvertError.h"
#include "data/Query.h"
#include "data/Topics.h"
#include "taxinvoice/ChainRows.h"
#include "taxinvoice/InvoiceChain.h"

namespace TaxSaleStore {
namespace {

// The tables of a kind; names of the program's own, never from input.
using ChainRows::headerTable;

// Sales invoices only: a purchase invoice's reason is a plain attribute.
bool amended(const TaxInvoice& inv)
{
    return !inv.purchase() && !inv.amendCode.isEmpty();
}

Refusal at(Field f, const QString& message, int line = 0)
{
    return Refusal{f, message, line};
}

}

QString saveFailedMessage()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

QString notFoundMessage()
{
    return QStringLiteral("저장할 계산서가 목록에 없습니다. 다른 곳에서 삭제되었습니다.\r\r"
                          "품목을 저장하지 않았습니다. 목록을 확인해 주십시오.");
}

QString issuedMessage(InvoiceKind kind, const std::optional<TaxInvoice>& stored)
{
    const QString word = kind == InvoiceKind::Taxed ? QStringLiteral("전자세금계산서") : QStringLiteral("전자계산서");
    // Only a row that was handed over but is not yet issued gets the advice to query the result;
    // an issued row, or no row at all, gets the plain print-and-view message.
    if (stored && !stored->issued() && stored->handedToService())
        return QStringLiteral("국세청 전송 서비스에 보낸 뒤 처리결과를 아직 확인하지 못한 ") + word
               + QStringLiteral("입니다.\r\r[") + word
               + QStringLiteral("]를 눌러 처리결과를 확인해 주십시오. 접수되지 않았으면 그 뒤에 수정할 수 있습니다.");
    return word + QStringLiteral("는 인쇄, 조회만 가능합니다.");
}

std::optional<Refusal> validate(TaxInvoice& inv)
{
    if (inv.hqPk.trimmed().isEmpty())
        return at(Field::Company, QStringLiteral("회사정보가 입력되지 않았습니다."));
    if (inv.custPk.trimmed().isEmpty())
        return at(Field::Customer, QStringLiteral("거래처를 선택하십시오."));
    // The sheet has four item lines: a fifth would be stored and never shown or issued.
    if (inv.lines.size() > static_cast<size_t>(InvoiceRules::kMaxLines))
        return at(Field::LineAmounts,
                  QStringLiteral("품목은 %1줄까지 입력할 수 있습니다.").arg(InvoiceRules::kMaxLines),
                  InvoiceRules::kMaxLines + 1);
    for (size_t i = 0; i < inv.lines.size(); ++i) {
        const InvoiceLine& l = inv.lines[i];
        // Only an absent amount is refused: an entered 0 has a value and passes. A tax-free
        // invoice may leave the tax out.
        if (!l.supply || (inv.taxed() && !l.tax))
            return at(Field::LineAmounts,
                      inv.taxed() ? QStringLiteral("공급가액, 세액을 입력해 주십시오.")
                                  : QStringLiteral("공급가액을 입력해 주십시오."),
                      static_cast<int>(i) + 1);
        // An invoice states its amounts in whole won.
        const auto fraction = [](const std::optional<Money>& m) { return m && m->raw() % Money::Scale != 0; };
        // raw() counts in units of 1/Money::Scale won, so any remainder is a part of a won. Tax
        // that is present on a tax-free line is tested too.
        if (fraction(l.supply) || fraction(l.tax))
            return at(Field::LineAmounts,
                      inv.taxed() ? QStringLiteral("공급가액, 세액은 1원 단위로 입력해 주십시오.")
                                  : QStringLiteral("공급가액은 1원 단위로 입력해 주십시오."),
                      static_cast<int>(i) + 1);
    }
    for (size_t i = 0; i < inv.lines.size(); ++i) {
        const auto d = InvoiceRules::CheckDateString5(inv.lines[i].date, inv.date);
        // A date not written as month-day ("1216") is told the form the cell takes.
        if (!d && !InvoiceRules::isMonthDayForm(inv.lines[i].date))
            return at(Field::LineDate,
                      (inv.purchase() ? QStringLiteral("목록의 날짜는 ") : QStringLiteral("품목란의 거래일자는 "))
                          + QStringLiteral("월-일로 입력해 주십시오. (예: %1)")
                                .arg(InvoiceRules::monthDay(inv.date).isEmpty() ? QStringLiteral("12-16")
                                                                                : InvoiceRules::monthDay(inv.date)),
                      static_cast<int>(i) + 1);
        // The form is right at this point, so it is the date itself that was refused.
        if (!d)
            return at(Field::LineDate, inv.purchase() ? QStringLiteral("목록의 날짜를 확인해 주십시오.")
                                                      : QStringLiteral("품목란의 거래일자는 작성일자와 같거나 이전이어야 합니다."),
                      static_cast<int>(i) + 1);
        inv.lines[i].date = *d;
    }
    for (size_t i = 0; i < inv.lines.size(); ++i)
        if (inv.lines[i].qtyUnread)
            return at(Field::LineAmounts, QString::fromUtf8(ExceptionText::kConvert), static_cast<int>(i) + 1);
    const QString tooLarge = QStringLiteral("공급가액, 세액, 합계금액은 쉼표를 포함해 14자리까지 저장할 수 있습니다.\r\r"
                                            "품목의 금액을 확인해 주십시오.");
    try {
        const InvoiceRules::Totals t = InvoiceRules::CalcSum(inv.lines, inv.kind);
        // The sums of the lines replace whatever totals the invoice came with, so the box and
        // payment checks below judge the figures that will be stored.
        inv.supply = t.supply;
        inv.tax = t.tax;
        inv.total = t.total;
    } catch (const ConvertError&) {
        // Beyond the amounts the program holds: refused, never wrapped.
        return at(Field::Totals, tooLarge);
    }
    // A figure that does not fit its box is refused rather than cut. The box
    // limits typing: an amendment the program derives (a cancellation of a
    // large invoice is one character longer than the invoice) is stored whole.
    if (!amended(inv))
        for (Money m : {inv.supply, inv.tax, inv.total})
            if (!InvoiceRules::fitsTotalBox(m))
                return at(Field::Totals, tooLarge);
    bool split = false;
    try {
        split = InvoiceRules::paymentSplitMatches(inv);
    } catch (const ConvertError&) {
        // A split whose amounts cannot be added up counts as one that does not match, so the user
        // gets the payment message and not an exception.
        split = false;
    }
    if (!split)
        return at(Field::Payment, QStringLiteral("합계금액과 현금, 수표, 어음, 외상미수금의 합계금액이 동일하지 않습니다.\r\r"
                                                 "입력된 금액을 확인해 주십시오."));
    return std::nullopt;
}

bool keyTaken(const QSqlDatabase& db, InvoiceKind kind, const QString& key, TradeSide side)
{
    Query q(db);
    // A table name cannot be bound as a parameter, so it goes into the text from headerTable; the
    // key is bound.
    q.add(QStringLiteral("select ts_pk from %1 where ts_pk = :ts_pk").arg(headerTable(kind, side)));
    q.param(QStringLiteral("ts_pk"), key);
    q.open();
    return !q.isEmpty();
}

namespace {

// Checks a copy; a refused invoice keeps its dates rewritten, as the check left them.
bool refused(TaxInvoice& inv, TaxInvoice& work, SaveResult& result)
{
    result.refusal = validate(work);
    if (!result.refusal)
        return false;
    // Only the lines go back. Totals computed on the copy are dropped, and the caller's invoice
    // keeps the ones it had.
    inv.lines = work.lines;
    result.outcome = Outcome::Refused;
    return true;
}

}

Outcome outcomeOf(const InvoiceChain::Outcome& chain, std::optional<Refusal>& refusal)
{
    QString why;
    // resultOf picks one of the listed outcomes, so their order here is part of the mapping; two
    // of the chain's answers both end as Refused.
    const Outcome o = InvoiceChain::resultOf<Outcome>(
        chain, {Outcome::Saved, Outcome::Refused, Outcome::Refused, Outcome::NotFound, Outcome::Changed, Outcome::Issued},
        &why);
    // Without a text and with room in the chain, `refusal` stays as the caller passed it. A full
    // chain takes precedence over the other two fields.
    if (!why.isEmpty() || chain.full)
        refusal = Refusal{chain.full                                      ? Field::Chain
                          : chain.kind == InvoiceChain::Outcome::Sending ? Field::Sending
                                                                          : Field::Amendment,
                          why, 0};
    return o;
}

SaveResult save(const QSqlDatabase& db, TaxInvoice& inv, const Clock& clock, const AlsoWrite& alsoWrite)
{
    SaveResult result;
    TaxInvoice work = inv;
    if (refused(inv, work, result))
        return result;
    InvoiceChain::Write w{InvoiceChain::Write::Add, {work}};
    w.clock = clock;
    // The lambda refers to the caller's function instead of copying it, so `w` must not outlive
    // this call. The write holds one invoice, hence the front row.
    if (alsoWrite)
        w.also = [&](Transaction& tx, const std::vector<TaxInvoice>& rows) { alsoWrite(tx, rows.front()); };
    const InvoiceChain::Outcome done = InvoiceChain::write(db, w);
    // The key is copied before the outcome is looked at, so an invoice that was not stored still
    // brings the same key to the next attempt.
    inv.pk = w.rows.front().pk;
    result.outcome = outcomeOf(done, result.refusal);
    if (result.outcome == Outcome::Saved)
        inv = std::move(w.rows.front());
    return result;
}

SaveResult update(const QSqlDatabase& db, TaxInvoice& inv, const InvoiceChain::Judge& rules, const InvoiceChain::Judge& pair)
{
    SaveResult result;
    TaxInvoice work = inv;
    if (refused(inv, work, result))
        return result;
    // The copy still carries the loaded storedVersion, which lets the write notice that the stored
    // rows have changed since.
    InvoiceChain::Write w{InvoiceChain::Write::Change, {work}};
    w.last = rules;
    w.pair = pair;
    result.outcome = outcomeOf(InvoiceChain::write(db, w), result.refusal);
    if (result.outcome != Outcome::Saved) {
        // outcomeOf may have set a refusal for other outcomes as well. It is dropped here, so
        // after an update a refusal comes with Refused alone.
        if (result.outcome != Outcome::Refused)
            result.refusal.reset();
        return result;
    }
    inv = std::move(w.rows.front());
    return result;
}

QString documentName(InvoiceKind kind)
{
    return kind == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서");
}

QString changedMessage(InvoiceKind kind)
{
    return StaleCopy::changedMessage(documentName(kind));
}

std::optional<QString> purchasePrice(const QSqlDatabase& db, const QString& custPk, const QString& pdPk)
{
    // The price last paid to this supplier wins; the product table is read only when the log has
    // no entry.
    if (const auto last = PriceLog::lastPrice(db, PriceLog::Side::Purchase, custPk, pdPk))
        return UnformatAmountText(last->price);
    Query q(db, QStringLiteral("select pd_prc_in from prod1 where pd_pk = :pd_pk"));
    q.param(QStringLiteral("pd_pk"), pdPk);
    q.open();
    // None means that the product has no row. A stored product returns its price text as it is,
    // even when that is empty.
    if (q.isEmpty())
        return std::nullopt;
    return q.text(QStringLiteral("pd_prc_in"));
}

}

/*
 * Runs the window that amends one invoice on two sheets. A new pair comes in through ShowData and
 * a stored one through showStoredPair; both fill m_pair and then call showPair, which sets the
 * flags for the reason and loads and locks the sheets. When a letter of credit covers only a part,
 * changes on sheet A flow through mirror() into sheet B. Saving reads both sheets and hands them
 * to Amendment as one pair, on entry after the opening date has gone into the memos.
 */
#include "amend/AmendPairForm.h"

#include "core/DateRoutines.h"
#include "documents/PartyPanels.h"
#include "data/DM1.h"
#include "master/CallerRegistry.h"
#include "ui/Checks.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <tuple>

namespace {

}

AmendPairForm::AmendPairForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                             QWidget* parent)
    : InvoiceWindow(mode, kind, TradeSide::Sale, parent)
{
    addSaveButton();
    // Only the taxed entry screen gets the opening date box. Elsewhere dpLocalDate stays null, so
    // code that can run on other screens has to test it first.
    if (mode == DocMode::Change) {
        addSendButton();
        addMailButton();
    } else if (kind == InvoiceKind::Taxed) {
        // The law asks for the letter of credit's opening date in the memo.
        dpLocalDate = Panels::maskBox("dpLocalDate", MaskEdit::dateMask());
        laLocalDate = named(new QLabel(QStringLiteral("내국신용장 개설일")), "laLocalDate");
        toolBar()->addSpacing(16);
        toolBar()->addWidget(laLocalDate);
        toolBar()->addWidget(dpLocalDate);
    }
    addToolStretch();
    addExitButton();

    InvoiceSheet::Options o;
    o.kind = kind;
    o.mode = mode;
    o.issuing = mode == DocMode::Change;
    o.callerCode = callerCode;
    o.amended = true;
    o.buyerPicker = false;
    o.products = false;
    o.typeChoice = false;
    o.productCode = callerCode + QLatin1Char('A');
    o.suffix = QStringLiteral("A");
    // Sheet B starts as a copy of sheet A's options and then differs in suffix, product code and
    // buyer picker. A caller code X gives the product codes XA and XB.
    InvoiceSheet::Options b = o;
    b.productCode = callerCode + QLatin1Char('B');
    b.suffix = QStringLiteral("B");
    b.buyerPicker = true;
    addPair(o, b);
    sheetA = sheets().front();
    sheetB = sheets().back();
    sheetB->sbCallCust->setToolTip(QStringLiteral("공급받는자를 선택합니다."));

    edAmendTextA = sheetBox(sheetA, "edAmendTextA", QStringLiteral("수정사유"));
    edAmendTextB = sheetBox(sheetB, "edAmendTextB", QStringLiteral("수정사유"));

    // Connected for every reason; mirror() itself decides whether sheet B has to follow.
    onSignal(sheetA, &InvoiceSheet::amountsChanged, this, [this] { mirror(); });
    if (dpLocalDate) {
        onSignal(dpLocalDate, &QLineEdit::editingFinished, this, [this] { openingDateChanged(); });
        onSignal(dpLocalDate, &MaskEdit::dayPicked, this, [this](const QDate&) { openingDateChanged(); });
        // Hidden until ShowData knows whether the reason is the letter of credit.
        dpLocalDate->hide();
        laLocalDate->hide();
    }

    CallerRegistry::add(formVar, this);
}

// Puts a captioned read-only box into the sheet's header, fitted to the reason texts. It takes no
// focus, so the Tab key passes over it.
QLineEdit* AmendPairForm::sheetBox(InvoiceSheet* s, const char* name, const QString& caption)
{
    auto* e = named(new QLineEdit(s), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    fitWidthTo(e, Amendment::reasonTexts());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption));
    row->addWidget(e);
    row->addStretch(1);
    s->insertHeaderRow(row);
    return e;
}

AmendPairForm::~AmendPairForm() = default;

bool AmendPairForm::ShowData(const QString& key, const QString& reason, bool whole)
{
    const std::optional<TaxInvoice> original = TaxSaleStore::load(mainDb(), kind(), key);
    if (!original) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return false;
    }
    // After earlier amendments of its chain, sheet A cancels what the chain still holds.
    const std::vector<InvoiceLine> remaining = Amendment::remainingOf(mainDb(), kind(), key);
    m_pair = Amendment::startPair(*original, reason, whole, &remaining);
    showPair(reason, whole);
    // This has to follow showPair, which sets m_letterOfCredit. Clearing the box keeps a date
    // typed for an earlier invoice from being carried into this one.
    if (dpLocalDate) {
        dpLocalDate->setMaskedText(QString());
        dpLocalDate->setVisible(m_letterOfCredit);
        laLocalDate->setVisible(m_letterOfCredit);
        if (m_letterOfCredit)
            dpLocalDate->setFocus();
    }
    return true;
}

bool AmendPairForm::ShowPair(const QString& key)
{
    return showStoredPair(key, true);
}

void AmendPairForm::showStoredSheets()
{
    // Shows the pair again from the store under the first sheet's key, without repeating the
    // message about the results.
    showStoredPair(sheetKey(0), false);
}

bool AmendPairForm::showStoredPair(const QString& key, bool tellResults)
{
    std::optional<Amendment::StoredPair> stored = Amendment::loadPair(mainDb(), kind(), key);
    if (!stored) {
        Msg::show(QStringLiteral("저장된 자료에 오류가 있습니다.\r\r본사로 문의해 주십시오"));
        return false;
    }
    const QString ra = stored->a.result, rb = stored->b.result;
    // Silent while neither sheet has a result, and when both have SUC001. One sheet with SUC001
    // and the other still empty is reported.
    if (tellResults && (!ra.isEmpty() || !rb.isEmpty()) && !(ra == QLatin1String("SUC001") && rb == QLatin1String("SUC001")))
        Msg::show((kind() == InvoiceKind::Taxed ? QStringLiteral("세금계산서") : QStringLiteral("계산서"))
                  + QStringLiteral(" 2장의 전송결과가 [성공]이 아닙니다.\r\r자료를 확인하고 다시 전송해 주십시오."));
    // Both are read before stored->a is moved from below. Only "T" in local marks a part; any
    // other value counts as the whole invoice.
    const QString reason = stored->a.amendCode;
    const bool whole = stored->a.local != QLatin1String("T");
    m_pair.a = std::move(stored->a);
    m_pair.b = std::move(stored->b);
    std::tie(m_pair.locksA, m_pair.locksB) = Amendment::pairLocks(reason, whole);
    showPair(reason, whole);
    // Sheet A of a part takes back its share of what the part held before the pair.
    if (m_part)
        sheetA->holdBefore(
            Amendment::heldBefore(mainDb(), kind(), {m_pair.a.pk, m_pair.b.pk}, m_pair.a.prePk));
    showMailButton();
    return true;
}

// Puts m_pair on the sheets, so the caller must have filled it, locks included, before calling.
void AmendPairForm::showPair(const QString& reason, bool whole)
{
    m_letterOfCredit = reason == Amendment::kLetterOfCredit;
    // A correction is never a part, whatever `whole` says; mirror() relies on this to leave a
    // typed correction on sheet B alone.
    m_part = m_letterOfCredit && !whole;
    const bool correction = reason == Amendment::kCorrection;
    laInfoTextA->setText(correction ? QStringLiteral("- 당초 취소분(자동발급)")
                         : whole    ? QStringLiteral("- 개설된 금액만큼 부(-)(자동발급)")
                                    : QStringLiteral("- 개설된 금액만큼 부(-)(직접입력)"));
    laInfoTextB->setText(correction ? QStringLiteral("- 수정분(직접입력)")
                         : whole    ? QStringLiteral("- 영세율(자동발급)")
                                    : QStringLiteral("- 영세율(첫번째장 입력금액(+)으로 자동발급)"));
    // Should loading a sheet emit amountsChanged, mirror() must not rewrite sheet B from a
    // half-loaded pair, so the flag holds it off until both are shown.
    m_mirroring = true;
    sheetA->SetNew();
    sheetB->SetNew();
    sheetA->showInvoice(m_pair.a);
    sheetB->showInvoice(m_pair.b);
    m_mirroring = false;
    for (QLineEdit* e : {edAmendTextA, edAmendTextB})
        e->setText(Amendment::reasonText(reason));
    sheetA->lockSheet(m_pair.locksA.lines, m_pair.locksA.date);
    sheetB->lockSheet(m_pair.locksB.lines, m_pair.locksB.date);
    sheetA->setTypeChoice(false);
    // The correction may correct the rate too; the letter of credit's sheet is at zero rate.
    sheetB->setTypeChoice(correction);
    sheetB->sbCallCust->setVisible(correction);
    // Products go with the sheet the user types on: sheet A for a part, sheet B for a correction,
    // and neither when a letter of credit covers the whole invoice.
    sheetA->setProducts(m_part);
    sheetB->setProducts(correction);
    sbGoUpClick();
}

// Starts from sheet B's present invoice, so that whatever mirrorPart leaves alone is kept, and
// then shows the result's lines. The flag stops a nested amountsChanged from entering again.
void AmendPairForm::mirror()
{
    if (!m_part || m_mirroring)
        return;
    m_mirroring = true;
    TaxInvoice b = sheetB->invoice();
    Amendment::mirrorPart(sheetA->invoice(), b);
    sheetB->showLines(b);
    m_mirroring = false;
}

void AmendPairForm::openingDateChanged()
{
    const QString opened = dpLocalDate->maskedText();
    // An incomplete or impossible date is passed over without a message, since this also runs
    // while the user is still editing. A memo without room is left as it is; takeOpeningDate
    // reports that on saving.
    if (!QDate::fromString(opened, QStringLiteral("yyyy-MM-dd")).isValid())
        return;
    for (InvoiceSheet* s : {sheetA, sheetB})
        if (Amendment::letterOfCreditMemoFits(s->edMemo->text(), opened))
            s->edMemo->setText(Amendment::letterOfCreditMemo(s->edMemo->text(), opened));
}

// Tests in order that the date is valid, that a late date is confirmed, and that both memos have
// room. The memos are written only after the last test, so a refusal here changes neither of them.
// Screens without the box, and other reasons, pass at once.
bool AmendPairForm::takeOpeningDate()
{
    if (!dpLocalDate || !m_letterOfCredit)
        return true;
    const QString opened = dpLocalDate->maskedText();
    if (!QDate::fromString(opened, QStringLiteral("yyyy-MM-dd")).isValid()) {
        refuseAt(dpLocalDate, QStringLiteral("내국신용장 개설일을 입력해 주십시오."));
        return false;
    }
    // Late for this reason by law; the user may know better (an extension), so it is said, not refused.
    if (Amendment::letterOfCreditLate(m_pair.a.date, opened)
        && !Msg::askYesNo(QStringLiteral("내국신용장 개설일이 공급시기가 속하는 과세기간 종료 후 25일이 지났습니다.\r\r"
                                         "내국신용장 개설일을 확인해 주십시오.\r\r그대로 저장하시겠습니까?"),
                          Msg::Kind::Warning)) {
        dpLocalDate->setFocus();
        return false;
    }
    // The date goes into the memo whole, and nothing the user typed there is cut for it.
    for (InvoiceSheet* s : {sheetA, sheetB})
        if (!Amendment::letterOfCreditMemoFits(s->edMemo->text(), opened)) {
            if (s == sheetB)
                sbGoDownClick();
            else
                sbGoUpClick();
            refuseAt(s->edMemo, sheetName(s == sheetB ? 1 : 0)
                                    + QStringLiteral("의 비고에 내국신용장 개설일(개설일:") + opened
                                    + QStringLiteral(")을 덧붙일 자리가 없습니다.\r\r비고는 50자까지 저장할 수 있습니다. 비고를 줄여 주십시오."));
            return false;
        }
    openingDateChanged();
    return true;
}

bool AmendPairForm::SaveTaxSaleAB()
{
    const bool change = mode() == DocMode::Change;
    // Comes before the sheets are read, because it may still write the opening date into their
    // memos.
    if (!change && !takeOpeningDate())
        return false;
    QList<TaxInvoice> values{sheetA->invoice(), sheetB->invoice()};
    // The list is passed by reference, so what the pair's save writes back, such as new keys, is
    // in v afterwards. The second value of the report tells which sheet a refusal concerns, 1 for
    // A and 2 for B.
    return storeSheets(values, [change](QList<TaxInvoice>& v) -> SaveReport {
        if (change) {
            const Amendment::PairUpdate u = Amendment::updatePair(mainDb(), v[0], v[1]);
            return {u.result, u.sheet};
        }
        const Amendment::PairResult saved = Amendment::savePair(mainDb(), v[0], v[1]);
        return {saved.result, saved.sheet};
    });
}

std::optional<QList<TaxInvoice>> AmendPairForm::storedSheets()
{
    // The first sheet's key is enough to load both. The list keeps sheet A before sheet B, the
    // order in which the save reads them as v[0] and v[1].
    std::optional<Amendment::StoredPair> stored = Amendment::loadPair(mainDb(), kind(), sheetKey(0));
    if (!stored)
        return std::nullopt;
    return QList<TaxInvoice>{stored->a, stored->b};
}

void AmendPairForm::ShowCustCpB()
{
    sheetB->ShowCustCp();
}

void AmendPairForm::ShowProdPriceA()
{
    sheetA->ShowProdPrice();
}

void AmendPairForm::ShowProdPriceB()
{
    sheetB->ShowProdPrice();
}

void AmendPairForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
{
    // Only the correction's sheet takes another buyer.
    sheetB->setCustomer(fields, c);
}

#include "amend/AmendSheetForm.h"

#include "amend/Amendment.h"
#include "core/SessionDate.h"
#include "data/DM1.h"
#include "documents/PartyPanels.h"
#include "ui/Messages.h"
#include "ui/TextBoxes.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

AmendSheetForm::AmendSheetForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                               QWidget* parent)
    : TaxInvoiceForm(mode, kind, callerCode, formVar, parent, TradeSide::Sale, true)
{
    edAmendText = Panels::box("edAmendText", true);
    fitWidthTo(edAmendText, Amendment::reasonTexts());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("수정사유")));
    row->addWidget(edAmendText);
    row->addStretch(1);
    sheet()->insertHeaderRow(row);
}

void AmendSheetForm::showAmendment(TaxInvoice inv, const QString& code)
{
    inv.amendCode = code;
    showInvoice(inv);
    edAmendText->setText(Amendment::reasonText(code));
    const Amendment::Locks locks = Amendment::locksFor(code);
    lockSheet(locks.lines, locks.date);
    // Whatever may change the lines may change their rate.
    sheet()->setTypeChoice(!locks.lines);
}

void AmendSheetForm::ShowData(const QString& key, const QString& code)
{
    if (mode() == DocMode::Change) {
        m_openedFor = code;
        TaxInvoiceForm::ShowData(key);
        return;
    }
    const std::optional<TaxInvoice> original = TaxSaleStore::load(frmDM1->main(), kind(), key);
    if (!original) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    // After earlier amendments of its chain, a return or cancellation takes back what the chain still holds.
    const std::vector<InvoiceLine> remaining = Amendment::remainingOf(frmDM1->main(), kind(), key);
    const Amendment::Sheet s = Amendment::startSheet(*original, code, Session::today(), &remaining);
    showAmendment(s.inv, code);
    // A supply change starts from the stored lines: its totals are what they make.
    if (code == Amendment::kSupplyChange)
        CalcSum();
}

void AmendSheetForm::loadDocument(const QString& key)
{
    const std::optional<TaxInvoice> inv = TaxSaleStore::load(frmDM1->main(), kind(), key);
    if (!inv) {
        SetNew();
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    // The reason the list passed, as the screen was opened for it.
    showAmendment(*inv, m_openedFor.isEmpty() ? inv->amendCode : m_openedFor);
    if (inv->amendCode == Amendment::kReturn)
        sheet()->holdBefore(Amendment::heldBefore(frmDM1->main(), kind(), {inv->pk}, inv->prePk));
}

TaxSaleStore::SaveResult AmendSheetForm::store(TaxInvoice& inv)
{
    if (mode() == DocMode::Change)
        return Amendment::update(frmDM1->main(), inv);
    return Amendment::save(frmDM1->main(), inv);
}

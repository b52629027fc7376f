#include "amend/AmendSheetForm.h"

#include "amend/Amendment.h"
#include "data/DM1.h"
#include "documents/PartyPanels.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/TextBoxes.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

AmendSheetForm::AmendSheetForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                               QWidget* parent)
    : TaxInvoiceForm(mode, kind, callerCode, formVar, parent, TradeSide::Sale, true)
{
    edOriPk = hiddenBox(this, "edOriPk");
    edPrePk = hiddenBox(this, "edPrePk");
    edOriIssueId = hiddenBox(this, "edOriIssueId");
    edAmendCode = hiddenBox(this, "edAmendCode");
    edAmendText = Panels::box("edAmendText", true);
    fitWidthTo(edAmendText, Amendment::reasonTexts());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("수정사유")));
    row->addWidget(edAmendText);
    row->addStretch(1);
    sheet()->insertHeaderRow(row);
}

void AmendSheetForm::showChain(const TaxInvoice& inv, const QString& code)
{
    edOriPk->setText(inv.oriPk);
    edPrePk->setText(inv.prePk);
    edOriIssueId->setText(inv.oriIssueId);
    edAmendCode->setText(code);
    edAmendText->setText(Amendment::reasonText(code));
    m_typeCode = inv.typeCode;
    const Amendment::Locks locks = Amendment::locksFor(code);
    lockSheet(locks.lines, locks.date);
    // Whatever may change the lines may change their rate.
    sheet()->setTypeChoice(!locks.lines);
}

void AmendSheetForm::ShowData(const QString& key, const QString& code)
{
    if (mode() == DocMode::Change) {
        edAmendCode->setText(code);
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
    const Amendment::Sheet s = Amendment::startSheet(*original, code, QDate::currentDate(), &remaining);
    showInvoice(s.inv);
    edPK->clear();
    showChain(s.inv, code);
    // A supply change starts from the stored lines: its totals are what they make.
    if (code == Amendment::kSupplyChange)
        CalcSum();
}

void AmendSheetForm::loadDocument(const QString& key)
{
    const std::optional<TaxInvoice> inv = TaxSaleStore::load(frmDM1->main(), kind(), key);
    if (!inv) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    keepStoredVersion(inv->storedVersion);
    showInvoice(*inv);
    // The reason the list passed, as the screen was opened for it.
    showChain(*inv, edAmendCode->text().isEmpty() ? inv->amendCode : edAmendCode->text());
}

TaxSaleStore::SaveResult AmendSheetForm::store(TaxInvoice& inv)
{
    inv.amendCode = edAmendCode->text();
    inv.oriIssueId = edOriIssueId->text();
    inv.oriPk = edOriPk->text();
    inv.prePk = edPrePk->text();
    inv.amendOrd.clear();
    // The rate is the sheet's, as its radios show it.
    inv.typeCode = kind() == InvoiceKind::TaxFree ? m_typeCode
                   : inv.rate == TaxRate::Zero    ? QStringLiteral("0202")
                                                  : QStringLiteral("0201");
    if (mode() == DocMode::Change)
        return Amendment::update(frmDM1->main(), inv);
    return Amendment::save(frmDM1->main(), inv);
}

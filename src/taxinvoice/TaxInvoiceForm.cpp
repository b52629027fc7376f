#include "taxinvoice/TaxInvoiceForm.h"

#include "data/DM1.h"
#include "data/DbError.h"
#include "master/CallerRegistry.h"
#include "shell/DbErrorMessage.h"
#include "ui/Checks.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QSqlDatabase db()
{
    return frmDM1->main();
}

}

TaxInvoiceForm::TaxInvoiceForm(DocMode mode, InvoiceKind kind, const QString& callerCode, const QString& formVar,
                               QWidget* parent, TradeSide side, bool amended)
    : InvoiceWindow(mode, kind, side, parent)
{
    // A received purchase invoice is only recorded: no issuance, print or PDF.
    const bool issuing = mode == DocMode::Change && side == TradeSide::Sale;
    if (issuing) {
        addAmendButton();
        addMailButton();
        addSendButton();
        addPrintButton();
        // An amendment is not printed here.
        sbPrint->setVisible(!amended);
    }
    addSaveButton();
    addToolStretch();
    addExitButton();

    edPK = hiddenBox(this, "edPK");
    edPK->setReadOnly(true);
    onSignal(edPK, &QLineEdit::textChanged, this, [this] {
        const QString key = edPK->text();
        if (this->mode() == DocMode::Entry || key.isEmpty())
            return;
        loadDocument(key);
        markSaved();
    });

    InvoiceSheet::Options o;
    o.kind = kind;
    o.side = side;
    o.mode = mode;
    o.callerCode = callerCode;
    o.issuing = issuing;
    o.pdf = issuing;
    o.amended = amended;
    // A one-sheet amendment keeps the amended invoice's buyer, products and type.
    o.buyerPicker = o.products = o.typeChoice = !amended;
    m_sheet = addSheet(o);
    static_cast<InvoiceSheetWidgets&>(*this) = *m_sheet;
    if (sbSavePdf)
        sbSavePdf->setVisible(!amended);

    CallerRegistry::add(formVar, this);
}

TaxInvoiceForm::~TaxInvoiceForm() = default;

void TaxInvoiceForm::SetNew()
{
    edPK->clear();
    m_sheet->SetNew();
    // A window reused for the next invoice starts with the buttons of one not issued.
    if (sbSendMail)
        sbSendMail->setVisible(false);
    if (sbSendNTS)
        sbSendNTS->setEnabled(true);
    dpTaxDate->setFocus();
}

void TaxInvoiceForm::ShowHQ1()
{
    if (!m_sheet->ShowHQ1())
        SetNew();
}

// ---------------------------------------------------------------------------
// Saving

TaxInvoice TaxInvoiceForm::invoice() const
{
    TaxInvoice inv = m_sheet->invoice();
    inv.pk = edPK->text();
    inv.storedVersion = m_storedVersion;
    return inv;
}

TaxSaleStore::SaveResult TaxInvoiceForm::store(TaxInvoice& inv)
{
    if (mode() == DocMode::Change)
        return TaxSaleStore::update(db(), inv);
    return TaxSaleStore::save(db(), inv);
}

bool TaxInvoiceForm::saveInvoice()
{
    if (!purchase() && edIssueId && (!edIssueId->text().isEmpty() || (edRefDocId && !edRefDocId->text().isEmpty()))) {
        // Handed to the issuance service: printed and shown, never changed here.
        Msg::show(TaxSaleStore::issuedMessage(kind()));
        return false;
    }
    TaxInvoice inv = invoice();
    TaxSaleStore::SaveResult r;
    try {
        r = store(inv);
    } catch (const DbError& e) {
        // Nothing stored; the key chosen stays for the next try.
        edPK->setText(inv.pk);
        showDbError(TaxSaleStore::saveFailedMessage(), e);
        return false;
    }
    edPK->setText(inv.pk);
    if (r.outcome == TaxSaleStore::Outcome::NotFound) {
        Msg::show(TaxSaleStore::notFoundMessage());
        return false;
    }
    if (r.outcome == TaxSaleStore::Outcome::Changed) {
        Msg::show(TaxSaleStore::changedMessage(kind()));
        return false;
    }
    if (r.outcome == TaxSaleStore::Outcome::Issued) {
        Msg::show(TaxSaleStore::issuedMessage(kind()));
        return false;
    }
    if (r.outcome == TaxSaleStore::Outcome::Refused) {
        using F = TaxSaleStore::Field;
        const TaxSaleStore::Refusal& why = *r.refusal;
        // The line dates checked before the refusal stand rewritten.
        for (int i = 1; i <= stList->lineCount() && i <= static_cast<int>(inv.lines.size()); ++i)
            stList->setCell(cols().date, i, inv.lines[static_cast<size_t>(i - 1)].date);
        switch (why.field) {
        case F::Company: refuseAt(nullptr, why.message); break;
        case F::Customer: refuseAt(sbCallCust, why.message); break;
        case F::LineAmounts:
            Msg::show(why.message);
            stList->focusCell(cols().supply, why.line);
            break;
        case F::LineDate:
            Msg::show(why.message);
            stList->focusCell(cols().date, why.line);
            break;
        case F::Totals: refuseAt(edTotal, why.message); break;
        case F::Chain:
        case F::Amendment: refuseAt(nullptr, why.message); break;
        case F::Payment: {
            CalcSum();
            QLineEdit* first = edCash;
            for (QLineEdit* e : {edCash, edCheck, edDraft, edReceivable})
                if (!e->text().trimmed().isEmpty()) {
                    first = e;
                    break;
                }
            refuseAt(first, why.message);
            break;
        }
        }
        return false;
    }
    m_storedVersion = inv.storedVersion;
    return true;
}

// ---------------------------------------------------------------------------
// The change screens

void TaxInvoiceForm::ShowData(const QString& key)
{
    if (edPK->text() == key)
        loadDocument(key);
    else
        edPK->setText(key);   // loads
}

void TaxInvoiceForm::loadDocument(const QString& key)
{
    const std::optional<TaxInvoice> inv = TaxSaleStore::load(db(), kind(), key, side());
    if (!inv) {
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    m_storedVersion = inv->storedVersion;
    showInvoice(*inv);
}

void TaxInvoiceForm::showInvoice(const TaxInvoice& inv)
{
    m_sheet->showInvoice(inv);
    showMailButton();
}

// ---------------------------------------------------------------------------
// Issuance

std::optional<QList<TaxInvoice>> TaxInvoiceForm::storedSheets()
{
    std::optional<TaxInvoice> inv = TaxSaleStore::load(db(), kind(), edPK->text());
    if (!inv)
        return std::nullopt;
    return QList<TaxInvoice>{*inv};
}

QString TaxInvoiceForm::sheetKey(int) const
{
    return edPK->text();
}

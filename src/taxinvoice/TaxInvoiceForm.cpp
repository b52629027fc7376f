#include "taxinvoice/TaxInvoiceForm.h"

#include "data/DM1.h"
#include "master/CallerRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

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

TaxSaleStore::SaveResult TaxInvoiceForm::store(TaxInvoice& inv)
{
    if (mode() == DocMode::Change)
        return TaxSaleStore::update(mainDb(), inv);
    return TaxSaleStore::save(mainDb(), inv);
}

bool TaxInvoiceForm::saveInvoice()
{
    if (m_sheet->issued()) {
        // Handed to the issuance service: printed and shown, never changed here.
        // Sent without an answer yet, what was typed stays for a save after it.
        const TaxInvoice& d = m_sheet->document();
        Msg::show(TaxSaleStore::issuedMessage(kind(), d)
                  + (!d.issued() && m_sheet->holdsTyping() ? QStringLiteral("\r\r입력한 내용은 화면에 그대로 있습니다.") : QString()));
        return false;
    }
    QList<TaxInvoice> values{invoice()};
    const bool stored = storeSheets(values, [this](QList<TaxInvoice>& v) { return SaveReport{store(v.front())}; });
    showKey();
    return stored;
}

void TaxInvoiceForm::showKey()
{
    const QSignalBlocker b(edPK);
    edPK->setText(m_sheet->document().pk);
}

// ---------------------------------------------------------------------------
// The change screens

void TaxInvoiceForm::ShowData(const QString& key)
{
    {
        const QSignalBlocker b(edPK);
        edPK->setText(key);
    }
    loadDocument(key);
    markSaved();
}

void TaxInvoiceForm::loadDocument(const QString& key)
{
    const std::optional<TaxInvoice> inv = TaxSaleStore::load(mainDb(), kind(), key, side());
    if (!inv) {
        // Nothing of another invoice stays to be saved or sent under this one.
        SetNew();
        Msg::show(QStringLiteral("해당 자료가 없습니다. 목록을 확인해 주십시오."));
        return;
    }
    showInvoice(*inv);
}

void TaxInvoiceForm::showInvoice(const TaxInvoice& inv)
{
    m_sheet->showInvoice(inv);
    showKey();
    showMailButton();
}

// ---------------------------------------------------------------------------
// Issuance

std::optional<QList<TaxInvoice>> TaxInvoiceForm::storedSheets()
{
    std::optional<TaxInvoice> inv = TaxSaleStore::load(mainDb(), kind(), sheetKey(0));
    if (!inv)
        return std::nullopt;
    return QList<TaxInvoice>{*inv};
}

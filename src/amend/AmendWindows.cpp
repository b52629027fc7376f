/*
 * Opens the amendment screens by name through ScreenRegistry and fills them from an invoice or
 * amendment key. The openers choose the taxed or tax-free screen from the invoice kind, go through
 * openWindow, show the data and call markSaved last. One-sheet screens share `fill`; two-sheet
 * screens can also refuse their data, so those openers test the result of showing it. Callers must
 * be ready for nullptr, which means no filled screen is to be used.
 */
#include "amend/AmendWindows.h"

#include "amend/AmendPairForm.h"
#include "amend/AmendSheetForm.h"
#include "amend/Amendment.h"
#include "amend/TaxAmendSale1Add.h"
#include "amend/TaxAmendSale1Edit.h"
#include "amend/TaxAmendSale2Add.h"
#include "amend/TaxAmendSale2Edit.h"
#include "amend/TaxFreeAmendSale1Add.h"
#include "amend/TaxFreeAmendSale1Edit.h"
#include "amend/TaxFreeAmendSale2Add.h"
#include "amend/TaxFreeAmendSale2Edit.h"
#include "data/DM1.h"
#include "shell/ScreenRegistry.h"
#include "ui/Messages.h"

// The names here must match the literals in the openers below letter for letter, since the
// compiler cannot notice a difference. The lambdas build a form only when they are called, so
// registering creates no window.
void registerAmendWindows()
{
    // Opened by the choice of reason and the invoice lists, never by the menu.
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale1Add"), [] { return new TfrmTaxAmendSale1Add; },
                                   &frmTaxAmendSale1Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale1Edit"), [] { return new TfrmTaxAmendSale1Edit; },
                                   &frmTaxAmendSale1Edit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale1Add"), [] { return new TfrmTaxFreeAmendSale1Add; },
                                   &frmTaxFreeAmendSale1Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale1Edit"), [] { return new TfrmTaxFreeAmendSale1Edit; },
                                   &frmTaxFreeAmendSale1Edit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale2Add"), [] { return new TfrmTaxAmendSale2Add; },
                                   &frmTaxAmendSale2Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxAmendSale2Edit"), [] { return new TfrmTaxAmendSale2Edit; },
                                   &frmTaxAmendSale2Edit);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale2Add"), [] { return new TfrmTaxFreeAmendSale2Add; },
                                   &frmTaxFreeAmendSale2Add);
    ScreenRegistry::registerScreen(QStringLiteral("frmTaxFreeAmendSale2Edit"), [] { return new TfrmTaxFreeAmendSale2Edit; },
                                   &frmTaxFreeAmendSale2Edit);
}

namespace {

// The screen under `name`, brought to the front or created; nullptr when the
// open one holds input the user keeps. Registers the screens first where
// nothing did (what the invoice screens reach stays as the program set it).
template<class Form>
Form* openWindow(const QString& name)
{
    // The open window is asked before anything else happens to it. Where none is open under the
    // name, or it is of another type, the cast gives nullptr and the question is skipped.
    if (auto* open = qobject_cast<Form*>(ScreenRegistry::window(name)); open && !open->mayShowAnother())
        return nullptr;
    // One missing name is enough to register all eight screens again.
    if (!ScreenRegistry::isRegistered(name))
        registerAmendWindows();
    return qobject_cast<Form*>(ScreenRegistry::open(name));
}

AmendSheetForm* fill(const QString& name, const QString& key, const QString& code)
{
    auto* w = openWindow<AmendSheetForm>(name);
    if (!w)
        return nullptr;
    // The window may have been open already, so SetNew comes before ShowData to start from an
    // empty sheet. markSaved has to come last, once the values are in.
    w->SetNew();
    w->ShowData(key, code);
    w->markSaved();
    return w;
}

}

AmendSheetForm* openAmendEntry(InvoiceKind kind, const QString& originalKey, const QString& reason)
{
    return fill(kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxAmendSale1Add") : QStringLiteral("frmTaxFreeAmendSale1Add"),
                originalKey, reason);
}

AmendSheetForm* openAmendChange(InvoiceKind kind, const QString& key, const QString& code)
{
    return fill(kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxAmendSale1Edit") : QStringLiteral("frmTaxFreeAmendSale1Edit"),
                key, code);
}

AmendPairForm* openAmendPairEntry(InvoiceKind kind, const QString& originalKey, const QString& reason, bool whole)
{
    auto* w = openWindow<AmendPairForm>(kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxAmendSale2Add")
                                                                   : QStringLiteral("frmTaxFreeAmendSale2Add"));
    // `whole` is a choice for taxed invoices only; a tax-free one passes true whatever the caller
    // gave, as checkPair accepts a letter of credit for the taxed kind alone.
    if (!w || !w->ShowData(originalKey, reason, kind == InvoiceKind::Taxed ? whole : true))
        return nullptr;
    w->markSaved();
    return w;
}

// The pair is loaded here only to test it, ahead of openWindow, so a broken pair does not raise
// the question about unsaved input in an open screen. The loaded sheets are dropped and ShowPair
// gets just the key.
AmendPairForm* openAmendPairChange(InvoiceKind kind, const QString& key)
{
    // A pair not stored whole opens nothing: there would be nothing to save or send.
    if (!Amendment::loadPair(frmDM1->main(), kind, key)) {
        Msg::show(QStringLiteral("저장된 자료에 오류가 있습니다.\r\r본사로 문의해 주십시오"));
        return nullptr;
    }
    auto* w = openWindow<AmendPairForm>(kind == InvoiceKind::Taxed ? QStringLiteral("frmTaxAmendSale2Edit")
                                                                   : QStringLiteral("frmTaxFreeAmendSale2Edit"));
    if (!w || !w->ShowPair(key))
        return nullptr;
    w->markSaved();
    return w;
}

/*
 * Opens, fills and saves the screen that changes one stored product. A price screen comes in
 * through openProdEditFor, which puts the product key and the opener's tag into hidden fields and
 * has the product read from the database; fillFromList takes a product already at hand. Both
 * routes load the lists first, drop the last price split, show the product and then set which
 * fields are enabled from the tag. Saving checks code and name, gathers the fields into a Product
 * and closes the screen once the store reports it saved.
 */
#include "master/ProdEdit.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "shell/DbErrorMessage.h"
#include "shell/Rights.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmProdEdit> frmProdEdit;

namespace {
const char* const kGone = "상품정보를 찾을 수 없습니다.\r\r다른 곳에서 삭제되었을 수 있으니 목록을 확인해 주십시오.";

// Asked only for price screens; SetEditOption skips it for the list, which counts as having the
// right.
bool userHasProductRight()
{
    return SignedInUserMay(QStringLiteral("frmProd"));
}
}

// The product is looked up before any window appears, so a missing one gives the message alone and
// leaves an open screen untouched.
TfrmProdEdit* openProdEditFor(const QString& tag, const QString& pk)
{
    if (!ProdStore::load(frmDM1->main(), pk)) {
        Msg::show(QString::fromUtf8(kGone));
        return nullptr;
    }
    // Read before showChild, since afterwards the window exists either way; a screen already open
    // keeps its place and size.
    const bool fresh = !frmProdEdit;
    TfrmProdEdit* f = WindowRegistry::showChild(frmProdEdit, [] { return new TfrmProdEdit; });
    if (fresh)
        WindowRegistry::centreAtNaturalSize(f);
    // Key and tag must both be set before ShowProdInfo, which loads by the one and sets the field
    // access by the other.
    f->edPK->setText(pk);
    f->edClient->setText(tag);
    f->ShowProdInfo();
    return f;
}

TfrmProdEdit::TfrmProdEdit(QWidget* parent) : ProdForm("sbUpdate", parent)
{
    setObjectName(QStringLiteral("frmProdEdit"));
    setWindowTitle(QStringLiteral("상품정보 - 수정"));
    edClient = new QLineEdit(this);
    edClient->setObjectName(QStringLiteral("edClient"));
    edClient->hide();
    // sbUpdate is a reference to the sbSave button that the base constructor has already made.
    onSignal(sbUpdate, &QPushButton::clicked, this, [this] { sbUpdateClick(); });
}

TfrmProdEdit::~TfrmProdEdit()
{
    // The comparison keeps a screen that is not the registered one from clearing the pointer to
    // another.
    if (frmProdEdit == this)
        frmProdEdit = nullptr;
}

void TfrmProdEdit::FormShow()
{
    ensureLists();
    edCode->setFocus();
}

// The group tree and the units are there before an opener fills the fields,
// whether or not the screen has been shown yet.
void TfrmProdEdit::ensureLists()
{
    if (m_listsLoaded)
        return;
    // ProdForm::FormShow also subscribes to changes, so the flag keeps it to one run per screen.
    m_listsLoaded = true;
    ProdForm::FormShow();
}

void TfrmProdEdit::SetEditOption()
{
    const ProdRules::Opener opener = ProdRules::openerOf(edClient->text());
    // With an empty tag the right is true without asking; with a price screen's tag the user's
    // right decides.
    const bool right = !ProdRules::isPriceScreen(opener) || userHasProductRight();
    const ProdRules::EditAccess a = ProdRules::editAccess(opener, right);
    // Enabled state is set both ways on each call. The special prices, their memos and the save
    // button are not in either list and keep their state.
    for (QWidget* w : std::initializer_list<QWidget*>{edCode, edName, edSize, coUnit, edPrcOut, edPrcIn, edStock, chDuty,
                                                      tcOrgList, edMemo, chEnable})
        w->setEnabled(a.basicFields);
    for (QWidget* w : {sbCode, sbUnit, sbCalc})
        w->setEnabled(a.helperButtons);
    if (a.focusSpecialPrices)
        edSPrc[0]->setFocus();
}

bool TfrmProdEdit::ShowProdInfo()
{
    // The group tree has to be filled before showProduct, which picks the product's group in it.
    ensureLists();
    const std::optional<Product> p = ProdStore::load(frmDM1->main(), edPK->text());
    if (!p) {
        Msg::show(QString::fromUtf8(kGone));
        return false;
    }
    // Each product starts afresh: nothing of the last one's split is carried over.
    resetSplit();
    showProduct(*p);
    SetEditOption();
    return true;
}

void TfrmProdEdit::fillFromList(const Product& shown)
{
    ensureLists();
    edClient->clear();
    resetSplit();
    showProduct(shown);
    SetEditOption();
}

void TfrmProdEdit::sbUpdateClick()
{
    UpdateProd();
}

bool TfrmProdEdit::UpdateProd()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("오류 : 수정할 항목의 고유코드가 없습니다."));
        return false;
    }
    if (!codeAndNameGiven())
        return false;
    // Built outside the try, so a ConvertError passes the DbError handler below and nothing is
    // stored.
    const Product p = fieldsProduct();   // a safety stock that is no whole number stops here
    try {
        switch (ProdStore::update(frmDM1->main(), p)) {
        case ProdStore::Outcome::Saved:
            break;
        // The screen stays open with what was typed.
        case ProdStore::Outcome::NotFound:
            Msg::show(QString::fromUtf8(kGone));
            return false;
        }
    } catch (const DbError& e) {
        showDbError(kSaveError, e, Msg::Kind::Plain);
        return false;
    }
    close();
    return true;
}

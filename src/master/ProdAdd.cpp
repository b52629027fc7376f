#include "master/ProdAdd.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Keys.h"
#include "shell/DbErrorMessage.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmProdAdd> frmProdAdd;

TfrmProdAdd::TfrmProdAdd(QWidget* parent) : ProdForm("sbIns", parent)
{
    setObjectName(QStringLiteral("frmProdAdd"));
    setWindowTitle(QStringLiteral("상품정보 - 등록"));
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
}

TfrmProdAdd::~TfrmProdAdd()
{
    if (frmProdAdd == this)
        frmProdAdd = nullptr;
}

void TfrmProdAdd::FormShow()
{
    ProdForm::FormShow();
    ReadyInsert();
}

void TfrmProdAdd::ReadyInsert()
{
    for (QLineEdit* e : {edPK, edCode, edName, edSize, edPrcOut, edPrcIn, edStock, edMemo})
        e->clear();
    chDuty->setChecked(false);
    chEnable->setChecked(true);
    tcOrgList->setSelectedItem(nullptr);
    edCode->setFocus();
}

void TfrmProdAdd::sbInsClick()
{
    InsertProd();
}

bool TfrmProdAdd::InsertProd()
{
    // The key is made at the first attempt and kept for the next one.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    if (!codeAndNameGiven())
        return false;
    Product p = fieldsProduct();   // a safety stock that is no whole number stops here
    try {
        p.pk = edPK->text();
        ProdStore::insertNew(frmDM1->main(), p);
        edPK->setText(p.pk);
    } catch (const DbError& e) {
        showDbError(kSaveError, e, Msg::Kind::Plain);
        return false;
    }
    // Stored: the list follows through the change it was told of, apart from
    // this screen, so nothing after this point can make the save look failed.
    close();
    return true;
}

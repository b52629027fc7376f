/*
 * Changes a stored item on the shared form. Whoever opens the screen puts a key into edPK; that
 * loads the item, and saving rewrites it and closes the window on success.
 */
#include "paybook/PayBookItemEdit.h"

#include "data/DM1.h"
#include "ui/SafeConnect.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>

QPointer<TfrmPayBookItemEdit> frmPayBookItemEdit;

TfrmPayBookItemEdit::TfrmPayBookItemEdit(QWidget* parent) : PayBookItemForm(QStringLiteral("급여/공제항목 수정"), parent)
{
    setObjectName(QStringLiteral("frmPayBookItemEdit"));
    chBasic->show();
    onSignal(edPK, &QLineEdit::textChanged, this, [this] { ShowItem(); });
    onSignal(sbIns, &QPushButton::clicked, this, [this] { UpdateItem(); });
}

TfrmPayBookItemEdit::~TfrmPayBookItemEdit()
{
    if (frmPayBookItemEdit == this)
        frmPayBookItemEdit = nullptr;
}

void TfrmPayBookItemEdit::ShowItem()
{
    if (const auto i = PayBookItemStore::load(frmDM1->main(), edPK->text())) {
        showItem(*i);
        // Has to follow showItem, so that the loaded values count as saved and not as typed input.
        markSaved();
    }
    edFormula->setFocus();
}

void TfrmPayBookItemEdit::UpdateItem()
{
    const PayBookItem i = item();
    if (save([&] { return PayBookItemStore::update(frmDM1->main(), i); }))
        close();
}

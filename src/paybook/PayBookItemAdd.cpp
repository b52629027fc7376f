/*
 * Enters a new item on the form shared with the change screen. Showing the form or clicking a kind
 * proposes the next code of that kind, and the save button inserts the item and closes the window
 * only if that succeeded.
 */
#include "paybook/PayBookItemAdd.h"

#include "data/DM1.h"
#include "data/Keys.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QPointer<TfrmPayBookItemAdd> frmPayBookItemAdd;

TfrmPayBookItemAdd::TfrmPayBookItemAdd(QWidget* parent) : PayBookItemForm(QStringLiteral("급여/공제항목 등록"), parent)
{
    setObjectName(QStringLiteral("frmPayBookItemAdd"));
    m_deductionLeavesTax = true;
    // clicked comes from the user only, not from setChecked in code, so filling the form doesn't
    // replace the code.
    onSignal(raAdd, &QRadioButton::clicked, this, [this] { ShowCode(); });
    onSignal(raCut, &QRadioButton::clicked, this, [this] { ShowCode(); });
    onSignal(sbIns, &QPushButton::clicked, this, [this] { InsertItem(); });
}

TfrmPayBookItemAdd::~TfrmPayBookItemAdd()
{
    if (frmPayBookItemAdd == this)
        frmPayBookItemAdd = nullptr;
}

void TfrmPayBookItemAdd::FormShow()
{
    ShowCode();
}

void TfrmPayBookItemAdd::ShowCode()
{
    const PayBookItemStore::NextCode next = PayBookItemStore::nextCode(frmDM1->main(), raAdd->isChecked());
    switch (next.kind) {
    case PayBookItemStore::NextCode::Code:
        edCode->setText(next.code);
        break;
    case PayBookItemStore::NextCode::Full:
        Msg::show(QStringLiteral("99번 이상의 항목은 등록할 수 없습니다."));
        break;
    case PayBookItemStore::NextCode::NotNumbered:
        // A code typed by hand leaves nothing to count on: the user types one.
        break;
    }
    edCode->setFocus();
}

void TfrmPayBookItemAdd::InsertItem()
{
    // The key is made once and stays in the box after a failed save, so a second try inserts under
    // the same key.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    PayBookItem i = item();
    if (!save([&] { return PayBookItemStore::insert(frmDM1->main(), i); }))
        return;
    edPK->setText(i.pk);
    close();
}

/*
 * Loads a stored customer into the shared form and writes the changes back. ShowCust has to fill
 * the form first, because sbUpdateClick refuses to save while edPK is empty. A refused check, a
 * customer deleted meanwhile or a database error keeps the window open; a successful update closes
 * it.
 */
#include "master/CustEdit.h"

#include "master/CallerRegistry.h"
#include "master/CustStore.h"
#include "shell/DbErrorMessage.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Keys.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmCustEdit> frmCustEdit;

TfrmCustEdit::TfrmCustEdit(QWidget* parent)
    : CustForm(QStringLiteral("거래처정보 - 수정"), false, QLatin1Char('E'), parent)
{
    setObjectName(QStringLiteral("frmCustEdit"));
    CallerRegistry::add(QStringLiteral("frmCustEdit"), this);
    onSignal(sbSave, &QPushButton::clicked, this, [this] { sbUpdateClick(); });
}

bool TfrmCustEdit::ShowCust(const QString& pk)
{
    const auto found = CustStore::load(frmDM1->main(), pk);
    // An unknown key returns false before any field is touched, so the caller can tell that
    // nothing was shown.
    if (!found)
        return false;
    showFields(*found);
    SearchData(found->orgPk);
    SearchEmpData(found->deptPk, found->empPk);
    ShowCustCpList(found->pk);
    // Any kind other than "P", an empty one included, is shown as a company.
    if (found->kind == QLatin1String("P"))
        SetPerson();
    else
        SetCompany();
    return true;
}

void TfrmCustEdit::stCustCpEnter()
{
    // An existing key is kept, so entering the grid again does not give that contact a new
    // identity.
    if (stCustCp->cell(0, 1).isEmpty())
        stCustCp->setCell(0, 1, Keys::timeKey());
}

void TfrmCustEdit::sbUpdateClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("수정할 거래처가 선택되지 않았습니다.\r이 창을 닫고 거래처를 다시 선택하십시오."));
        return;
    }
    Customer c;
    std::vector<CustContact> contacts;
    if (!readyToSave(c, contacts, QStringLiteral("담당자명이 입력되지 않은 자료는 저장되지 않습니다.\r\r계속 진행하시겠습니까?")))
        return;
    try {
        if (CustStore::update(frmDM1->main(), c, contacts) == CustStore::Outcome::Gone) {
            // Deleted meanwhile: nothing was written, and the screen keeps what was typed.
            Msg::show(QStringLiteral("수정할 거래처정보가 삭제되어 저장하지 못했습니다.\r\r이 창을 닫고 목록을 다시 확인하십시오."));
            return;
        }
    } catch (const DbError& e) {
        showDbError(saveError(), e, Msg::Kind::Plain);
        return;
    }
    close();
}

/*
 * Loads a stored purchase statement by its key into the base form, from where it can be saved,
 * deleted or turned into a return. loadDocument fills the pick lists first, then ShowTransPurc
 * adopts the stored record and shows it. The version adopted with the record is what the delete
 * compares with the stored one. Saving and deleting close the screen only on success.
 */
#include "purchase/TransPurcEdit.h"

#include "data/DM1.h"
#include "data/DbError.h"
#include "purchase/TransPurcReturnAdd.h"
#include "shell/DbErrorMessage.h"
#include "ui/Messages.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

QPointer<TfrmTransPurcEdit> frmTransPurcEdit;

TfrmTransPurcEdit::TfrmTransPurcEdit(QWidget* parent)
    : PurcStatementForm(DocMode::Change, QStringLiteral("TRPE"), QStringLiteral("frmTransPurcEdit"), parent)
{
    setObjectName(QStringLiteral("frmTransPurcEdit"));
    setWindowTitle(QStringLiteral("매입거래 수정"));
    sbIns->setText(QStringLiteral("수정"));
    sbDel->setVisible(true);
    sbAdd->setVisible(true);
    sbAdd->setToolTip(QStringLiteral("이 매입자료에 대한 반품자료를 입력합니다."));
    sbCallHQ->setVisible(true);
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // takeValues copies the typed input into m_s before ShowHQ2 runs, and showValues writes it
    // back to the widgets afterwards.
    onSignal(sbCallHQ, &QPushButton::clicked, this, [this] {
        ShowHQ1();
        takeValues();
        ShowHQ2();
        showValues();
    });
}

void TfrmTransPurcEdit::loadDocument(const QString& key)
{
    if (chVAT)
        chVAT->setChecked(true);
    // The organisation list has to be filled before ShowTransPurc, which selects the statement's
    // entry in it.
    ShowEmpOrgList();
    ShowHQ2();
    ShowTransPurc(key);
    ReadyCustCp();
    const bool isReturn = key.contains(QLatin1String("ret"));
    sbAdd->setVisible(!isReturn);
    laAdd->setVisible(isReturn);
}

void TfrmTransPurcEdit::ShowTransPurc(const QString& key)
{
    auto loaded = PurcStatementStore::load(mainDb(), key);
    if (!loaded)
        return;
    adoptStored(std::move(*loaded));
    {
        // With its signals blocked, tcEmpOrg runs no handlers for this selection; listMembers is
        // called explicitly below instead.
        const QSignalBlocker b(tcEmpOrg);
        OrgNodes::chooseByOrgPK(*tcEmpOrg, m_s.emoPk);
    }
    listMembers(m_s.emoPk);
    showStatement();
    ProcSum();
}

void TfrmTransPurcEdit::sbInsClick()
{
    if (storeStatement([](PurcStatement& w) { return PurcStatementStore::save(mainDb(), w, stockBookWriter()); }))
        close();
}

void TfrmTransPurcEdit::sbDelClick()
{
    const auto removal = removeLoaded(
        [this](const QString& key) {
            // Compares the version stored now with the one loaded; the removal below is given the
            // loaded version too.
            return standing(PurcStatementStore::version(mainDb(), key), statement().storedVersion);
        },
        [this](const QString& key) {
            return PurcStatementStore::remove(mainDb(), key, statement().storedVersion, stockBookWriter());
        });
    if (removal != Removal::Done)
        return;
    // Marked as saved before closing, so the deleted statement no longer counts as a pending
    // change when close runs.
    markSaved();
    close();
}

void TfrmTransPurcEdit::sbAddClick()
{
    // A return is made from a purchase, never from another return.
    if (edPK->text().isEmpty() || edPK->text().contains(QLatin1String("ret")))
        return;
    openTransPurcReturnAdd(edPK->text(), chVAT && chVAT->isChecked(), this);
}

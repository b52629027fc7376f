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

namespace {
QSqlDatabase db()
{
    return frmDM1->main();
}
}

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
    auto loaded = PurcStatementStore::load(db(), key);
    if (!loaded)
        return;
    adoptStored(std::move(*loaded));
    {
        const QSignalBlocker b(tcEmpOrg);
        OrgNodes::chooseByOrgPK(*tcEmpOrg, m_s.emoPk);
    }
    listMembers(m_s.emoPk);
    showStatement();
    ProcSum();
}

void TfrmTransPurcEdit::sbInsClick()
{
    if (storeStatement([](PurcStatement& w) { return PurcStatementStore::save(db(), w, stockBookWriter()); }))
        close();
}

void TfrmTransPurcEdit::sbDelClick()
{
    const QString key = edPK->text();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("삭제할 자료를 불러오지 않았습니다."));
        return;
    }
    if (!Msg::askYesNo(QStringLiteral("이 거래명세서 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"),
                       Msg::Kind::Information))
        return;
    PurcStatementStore::Outcome removed = PurcStatementStore::Outcome::NotFound;
    try {
        removed = PurcStatementStore::remove(db(), key, statement().storedVersion, stockBookWriter());
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        close();
        return;
    }
    if (removed == PurcStatementStore::Outcome::Changed) {
        Msg::show(PurcStatementStore::removeChangedMessage());
        return;
    }
    if (removed == PurcStatementStore::Outcome::NotFound)
        Msg::show(QStringLiteral("DB에서 삭제할 자료를 발견하지 못했습니다."));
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

/*
 * Runs the entry screen for a new sales statement: it blanks the form, fills in the session's
 * defaults and stores what was typed through SaleStatementStore. The statement lives in m_s and
 * the widgets show it; SetNew puts a fresh one there, and ReadyForm adds supplier, stamp and staff
 * list afterwards. Saving fills a separate copy, which replaces m_s once the store has accepted
 * it. Printing and PDF output go by the key in edPK, which a successful save writes there.
 */
#include "sales/TransSaleAdd.h"

#include "core/SessionDate.h"
#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementOutput.h"
#include "documents/StatementStock.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "ui/MaskEdit.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmTransSaleAdd> frmTransSaleAdd;

namespace {
const QString kForm = QStringLiteral("TransSaleAdd");
}

TfrmTransSaleAdd::TfrmTransSaleAdd(QWidget* parent)
    : SaleStatementForm(DocMode::Entry, QStringLiteral("TRSA"), QStringLiteral("frmTransSaleAdd"), parent)
{
    setObjectName(QStringLiteral("frmTransSaleAdd"));
    setWindowTitle(QStringLiteral("매출거래 입력"));
    sbIns->setText(QStringLiteral("저장"));
    sbAdd->setText(QStringLiteral("새로 입력"));
    sbAdd->setToolTip(QStringLiteral("화면을 초기화하고, 새로운 거래명세서를 입력합니다."));
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { sbExitClick(); });
    onSignal(sbInsTs, &QPushButton::clicked, this, [this] { sbInsTsClick(); });
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { sbSavePdfClick(); });
}

void TfrmTransSaleAdd::FormShow()
{
    ReadyForm();
}

void TfrmTransSaleAdd::ReadyForm()
{
    // SetNew replaces m_s as a whole, so it runs before the calls that fill in the rest of the
    // form.
    SetNew();
    ShowHQ1();
    ShowHQ2();
    ShowStamp();
    ShowEmpOrgList();
    setSaved(false);
    // This overrides the focus SetNew has just given to sbCallCust.
    meCustEin->setFocus();
}

void TfrmTransSaleAdd::SetNew()
{
    // Built apart and assigned in one step: a field not set here gets the default of SaleStatement
    // instead of keeping the previous statement's value.
    SaleStatement blank;
    blank.date = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
    blank.vatRate = Session::state().vatRate;
    // This PC's round-off setting starts every new statement.
    blank.roundOn = Session::state().sw.round;
    blank.roundUnit = Session::state().sw.roundUnit;
    blank.collectDate = kEmptyDate;
    blank.shipDate = kEmptyDate;
    blank.cbMemo.clear();
    m_s = blank;
    clearForNew();
    edCustCat1->clear();
    edCustEmail1->clear();
    edPic->clear();
    for (QLineEdit* typed : {edCash, edCard, edDraft, edDiscount})
        typed->clear();
    showValues();
    tcEmpOrg->setSelectedItem(nullptr);
    imgStamp->update();
    sbCallCust->setFocus();
}

void TfrmTransSaleAdd::sbInsClick()
{
    SaleStatement work;
    const auto r = storeStatement(work, [](SaleStatement& w) {
        return SaleStatementStore::save(frmDM1->main(), w, stockBookWriter(),
                                        [](Transaction& tx, const SaleStatement& stored, bool inserted) {
                                            // The log row is written with the save's own
                                            // Transaction, so it belongs to the same unit of work
                                            // as the statement. `inserted` picks the logged
                                            // action.
                                            WriteUserLog(tx, kForm,
                                                         inserted ? QStringLiteral("입력") : QStringLiteral("수정"),
                                                         stored.pk);
                                        });
    });
    // On failure this method leaves m_s, edPK and the saved mark alone, so `work` is simply
    // dropped.
    if (!r || !saveOutcome(*r))
        return;
    m_s = work;
    edPK->setText(m_s.pk);
    showStatement();
    setSaved(true);
}

void TfrmTransSaleAdd::sbAddClick()
{
    ReadyForm();
    WriteUserLog(kForm, QStringLiteral("새로 입력"), QString());
}

void TfrmTransSaleAdd::sbExitClick()
{
    WriteUserLog(kForm, QStringLiteral("종료"), QString());
    close();
}

void TfrmTransSaleAdd::sbPrintClick()
{
    if (StatementOutput::printStatement(edPK->text(), kForm).stamped)
        imgStamp->setVisible(false);
}

void TfrmTransSaleAdd::sbSavePdfClick()
{
    // The tag is the one the constructor gave the base form. SavePdf and SavePdfHalf do the
    // output, with both copies or the receiver's alone.
    showPdfTs(QStringLiteral("TRSA"));
}

void TfrmTransSaleAdd::SavePdf()
{
    StatementOutput::savePdf(edPK->text(), kForm, StatementPrint::Copies::Both);
}

void TfrmTransSaleAdd::SavePdfHalf()
{
    StatementOutput::savePdf(edPK->text(), kForm, StatementPrint::Copies::Receiver);
}

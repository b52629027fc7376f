/*
 * Changes, prints and exports an estimate that is already stored. A key arrives through
 * loadDocument, ShowEstim copies the estimate into m_e and the grid, and TestProd then brings the
 * lines' tax-free marks up to the product master and recomputes. Saving goes through EstimForm
 * with insert false. Printing and PDF read the database by key and not the screen, so edits not
 * yet saved do not appear on paper.
 */
#include "sales/EstimEdit.h"

#include "shell/SessionPc.h"
#include "ui/ShellRoutines.h"
#include "data/DM1.h"
#include "platform/AppPaths.h"
#include "report/Report.h"
#include "sales/EstimLineGrid.h"
#include "sales/EstimPrint.h"
#include "sales/EstimStore.h"
#include "documents/StatementOutput.h"
#include "shell/SessionState.h"
#include "frames/LineGrid.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmEstimEdit> frmEstimEdit;

namespace {

// The stored estimate's sheets in r, with the user's stamp; false when there is
// nothing to print (the user has been told) or no template.
bool prepareStored(Report& r, const QString& key)
{
    // The stamp belongs to the user logged in now, whoever wrote the estimate.
    const QString stamp = EstimStore::stampPath(frmDM1->main(), Session::state().userPk);
    return LetterPrint::ready(EstimPrint::prepare(r, frmDM1->main(), key, stamp));
}

}

TfrmEstimEdit::TfrmEstimEdit(QWidget* parent)
    : EstimForm(DocMode::Change, QStringLiteral("frmEstimEdit"), QStringLiteral("ESSE"), parent)
{
    setWindowTitle(QStringLiteral("견적서 수정"));
    sbIns->setText(QStringLiteral("수정"));
    sbPrint = addButton("sbPrint", QStringLiteral("인쇄"));
    sbSavePdf = addButton("sbSavePdf", QStringLiteral("PDF저장"));
    addToolStretch();
    sbExit = addExitButton();
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { PrintEstim(); });
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { SavePdf(); });
}

void TfrmEstimEdit::FormShow()
{
    ShowEmpOrgList();
    edCustCName->setFocus();
}

void TfrmEstimEdit::loadDocument(const QString& key)
{
    ShowEstim(key);
}

void TfrmEstimEdit::ShowEstim(const QString& key)
{
    if (const auto e = EstimStore::load(frmDM1->main(), key)) {
        {
            // The previous estimate's department and employee are cleared silently, so that no
            // handler reacts while m_e still holds the old estimate.
            const QSignalBlocker b1(tcEmpOrg), b2(coEmpList);
            tcEmpOrg->setSelectedItem(nullptr);
            coEmpList->clear();
        }
        m_e = *e;
        // The session's VAT rate replaces the loaded one before anything is computed, as
        // takeScreen does on later readings.
        m_e.vatRate = Session::state().vatRate;
        if (m_e.lines.empty())
            Msg::show(QStringLiteral("DB에서 상세자료를 찾을 수 없습니다."));
        showEstimate();
    }
    TestProd();
}

// Works on a copy of the lines. The refreshed copy has to be in the grid before recomputeAll,
// which is given the grid and not the copy. Products missing from the master are reported last,
// when the screen already shows the new figures.
void TfrmEstimEdit::TestProd()
{
    takeScreen();
    std::vector<SaleLine> lines = m_e.lines;
    const QStringList missing = EstimStore::refreshTaxFree(frmDM1->main(), lines);
    EstimGrid::showLines(*stList, lines);
    EstimGrid::recomputeAll(m_e, *stList);
    showValues();
    if (!missing.isEmpty())
        Msg::show(QStringLiteral("상품정보에서 삭제된 상품이 있습니다.\r\r") + missing.join(QLatin1Char('\r')));
}

void TfrmEstimEdit::sbInsClick()
{
    if (saveEstimate(false))
        close();
}

void TfrmEstimEdit::PrintEstim()
{
    Report r;
    if (!prepareStored(r, edPK->text()))
        return;
    if (r.print(Session::chosenPrinter()))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
    else
        Msg::show(QStringLiteral("인쇄를 완료하지 못했습니다."));
}

QString TfrmEstimEdit::SavePdf()
{
    Report r;
    if (!prepareStored(r, edPK->text()))
        return QString();
    // A second file in the same second gets a name of its own.
    const QString path = AppPaths::newSavePdf(QStringLiteral("견적서_"));
    // A failed export returns an empty path and offers nothing to open.
    if (!r.exportPdf(path))
        return QString();
    // Asked first, as for a statement: no viewer is started unasked.
    StatementOutput::offerToOpen(path);
    // The path is returned whether or not the user chose to open the file.
    return path;
}

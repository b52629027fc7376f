/*
 * Loads a stored purchase order by key, saves changes to it, and prints it or writes it as a PDF.
 * A key set in edPK reaches ShowPOrder() through loadDocument(), which replaces m_o as a whole and
 * redraws the screen. Printing and PDF go another way: they build the report from the database
 * under the key in edPK, so changes not yet saved do not appear on the sheet.
 */
#include "purchase/PurcOrderEdit.h"

#include "data/DM1.h"
#include "documents/LetterPrint.h"
#include "platform/AppPaths.h"
#include "purchase/PurcOrderPrint.h"
#include "purchase/PurcOrderStore.h"
#include "report/Report.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "platform/Shell.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmPurcOrderEdit> frmPurcOrderEdit;

// The base constructor has already added sbIns when the two buttons here are made, and the exit
// button follows in the body, so the buttons are added as save, print, PDF, exit.
TfrmPurcOrderEdit::TfrmPurcOrderEdit(QWidget* parent)
    : PurcOrderForm(DocMode::Change, QStringLiteral("frmPurcOrderEdit"), QStringLiteral("POE"), parent),
      sbPrint(addButton("sbPrint", QStringLiteral("인쇄"))),
      sbSavePdf(addButton("sbSavePdf", QStringLiteral("PDF저장")))
{
    setWindowTitle(QStringLiteral("발주서 수정"));
    sbIns->setText(QStringLiteral("수정"));
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { PrintPurcOrder(); });
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { SavePdf(); });
    addToolStretch();
    sbExit = addExitButton();
}

void TfrmPurcOrderEdit::FormShow()
{
    // The order itself comes through edPK.
    ShowEmpOrgList();
    edCustCName->setFocus();
}

bool TfrmPurcOrderEdit::prepareStored(Report& r) const
{
    const QSqlDatabase db = frmDM1->main();
    return LetterPrint::ready(
        PurcOrderPrint::prepare(r, db, edPK->text(), LetterPrint::stampPath(db, Session::state().userPk)));
}

void TfrmPurcOrderEdit::loadDocument(const QString& key)
{
    ShowPOrder(key);
}

void TfrmPurcOrderEdit::ShowPOrder(const QString& key)
{
    // Nothing of the order shown before stays, whether the new one loads or not.
    {
        // Blocked so that emptying the two choosers sends no change signals while m_o still holds
        // the former order.
        const QSignalBlocker b1(tcEmpOrg), b2(coEmpList);
        tcEmpOrg->setSelectedItem(nullptr);
        coEmpList->clear();
    }
    m_o = PurchaseOrder{};
    // The fresh order has lost the session's rate, and the branch for an order not found shows
    // this value as it stands.
    m_o.vatRate = Session::state().vatRate;
    const auto stored = PurcOrderStore::load(frmDM1->main(), key, Session::state().vatRate);
    if (!stored) {
        // The screen is emptied before the message, so the former order does not stay visible
        // behind it.
        showOrder();
        Msg::show(QStringLiteral("DB에서 발주서 자료를 찾을 수 없습니다."));
        return;
    }
    m_o = *stored;
    // An order without lines is still opened; showOrder() then gives the grid one blank line.
    if (m_o.lines.empty())
        Msg::show(QStringLiteral("DB에서 상세자료를 찾을 수 없습니다."));
    showOrder();
    edCustCName->setFocus();
}

void TfrmPurcOrderEdit::sbInsClick()
{
    // False means rewriting under the existing key. After a refusal or failure the window stays
    // open with the entries as they are.
    if (saveOrder(false))
        close();
}

void TfrmPurcOrderEdit::PrintPurcOrder()
{
    Report r;
    if (!prepareStored(r))
        return;
    if (r.print(Session::chosenPrinter()))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
    else
        Msg::show(QStringLiteral("인쇄를 완료하지 못했습니다."));
}

QString TfrmPurcOrderEdit::SavePdf()
{
    Report r;
    if (!prepareStored(r))
        return QString();
    // A second file in the same second gets a name of its own.
    const QString path = AppPaths::newSavePdf(QStringLiteral("발주서_"));
    if (!r.exportPdf(path))
        return QString();
    // Without a PDF viewer the file is still saved: the message below says where.
    Shell::openFile(path, QString(), QString());
    Msg::show(QDir::toNativeSeparators(AppPaths::saveFolder() + QLatin1Char('/'))
              + QStringLiteral(" 에 PDF파일이 저장되었습니다."));
    return path;
}

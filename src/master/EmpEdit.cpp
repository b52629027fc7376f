/*
 * Loads one stored employee with the current posting into the shared entry fields and writes the
 * changes back through EmpStore. The key in edPK drives ShowEmp, ShowEmpLog and the save, so it
 * has to be set after FormShow, which empties it, and before either of the two is called. The
 * posting label opens the history window, which is closed together with this one. A message about
 * postings reloads just the posting fields and leaves the other input as typed.
 */
#include "master/EmpEdit.h"
#include "data/Topics.h"

#include "master/EmpLog.h"
#include "master/EmpStore.h"
#include "shell/DbErrorMessage.h"

#include "core/DateRoutines.h"
#include "ui/OrgNodes.h"
#include "data/ChangeBus.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

QPointer<TfrmEmpEdit> frmEmpEdit;

TfrmEmpEdit::TfrmEmpEdit(QWidget* parent) : EmpForm(QStringLiteral("사원정보 - 수정"), false, parent)
{
    setObjectName(QStringLiteral("frmEmpEdit"));
    // "소속/직급" opens the posting history.
    laEmpLog->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    laEmpLog->setCursor(Qt::PointingHandCursor);

    // A posting deleted in the history, or a department deleted, changes what
    // the posting fields should show; a posting of another employee does not.
    ChangeBus::subscribe(this, {Topic::EmpLog}, [this](const QString&, const QString& key) {
        // An empty key names no employee and so passes: the posting is reloaded for whoever is
        // shown.
        if (!key.isEmpty() && key != edPK->text())
            return;
        // The reload runs later from the event loop. The window may be closed or emptied by then,
        // so visibility and key are tested inside the queued call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible() && !edPK->text().isEmpty())
                    runGuarded([this] { ShowEmpLog(); });
            },
            Qt::QueuedConnection);
    });
}

void TfrmEmpEdit::ShowEmp()
{
    const auto found = EmpStore::load(frmDM1->main(), edPK->text());
    if (!found)
        return;
    const Employee& e = *found;
    edEmpCode->setText(e.code);
    edEmpName->setText(e.name);
    dpDate1->setMaskedText(e.date1);
    showKind(e.kind, e.regNo);
    if (e.kind == QLatin1String("F")) {
        // The code is stored directly as well as chosen in the list: a code without a list item
        // gives index -1, whose empty text the list's handler ignores, and edCC still keeps it for
        // saving.
        edCC->setText(e.country);
        chooseCode(coCountry, e.country);
        edPassport->setText(e.passport);
        edSC->setText(e.stayStatus);
        chooseCode(coStay, e.stayStatus);
    } else {
        // Resetting the lists does not empty edCC and edSC, so both are cleared by hand below.
        coCountry->setCurrentIndex(-1);
        coStay->setCurrentIndex(-1);
        edCC->clear();
        edPassport->clear();
        edSC->clear();
    }
    edPn->setText(e.pn);
    edHp->setText(e.hp);
    edMail->setText(e.mail);
    edAn1->setText(e.bank);
    edAn2->setText(e.account);
    edAn3->setText(e.holder);
    edZip->setText(e.zip);
    edAddr->setText(e.addr);
    edMemo->setText(e.memo);
    meDate2->setMaskedText(e.date2);
    for (QLineEdit* l : {edEmpCode, edEmpName, edMail, edAddr, edMemo})
        l->setCursorPosition(0);
}

void TfrmEmpEdit::ShowEmpLog()
{
    const auto current = EmpStore::currentPosting(frmDM1->main(), edPK->text());
    dpDateA->setMaskedText(current ? current->date : EmpStore::blankDate());
    OrgNodes::chooseByOrgPK(*tcOrgList, current ? current->orgPk : QString());
    edPos->setText(current ? current->position : QString());
}

void TfrmEmpEdit::sbInsClick()
{
    if (!fieldsPass())
        return;
    try {
        Employee e = employee();
        if (EmpStore::update(frmDM1->main(), e, posting()) == EmpStore::Outcome::Gone) {
            // Deleted meanwhile: nothing was written, so the screen keeps what was typed.
            Msg::show(saveError());
            return;
        }
    } catch (const DbError& e) {
        showDbError(saveError(), e, Msg::Kind::Plain);
        return;
    }
    close();
}

void TfrmEmpEdit::meSsnExit()
{
    const QString number = meSsn->maskedText();
    // An incomplete number is refused when saving; its check digit means nothing yet.
    if (number.contains(QLatin1Char(' ')))
        return;
    // This only warns; the focus has already moved on and the number stays as typed.
    if (CheckResidentNo(number) == QLatin1String("F"))
        Msg::show(QStringLiteral("주민번호를 확인해주십시오."));
}

void TfrmEmpEdit::laEmpLogClick()
{
    // Asked before the window is created: a new one is centred, one already open keeps its place.
    const bool fresh = !frmEmpLog;
    TfrmEmpLog* f = WindowRegistry::showChild(frmEmpLog, [] { return new TfrmEmpLog; });
    if (fresh)
        WindowRegistry::centreChild(f, 564, 474);
    f->ShowEmpLog(edPK->text());
}

void TfrmEmpEdit::closeEvent(QCloseEvent* e)
{
    // The QPointer is null when the history was never opened or is already destroyed.
    if (frmEmpLog)
        frmEmpLog->close();
    EmpForm::closeEvent(e);
}

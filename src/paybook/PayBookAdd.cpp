/*
 * Enters a new slip on the form shared through PayBookForm: it fills in today's defaults, can copy
 * the previous month's slip of the chosen employee, and saves by inserting. Copying needs an
 * employee and a month first, since both go into the lookup.
 */
#include "paybook/PayBookAdd.h"
#include "paybook/PaySlipStore.h"

#include "data/DM1.h"
#include "shell/SessionPc.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmPayBookAdd> frmPayBookAdd;

TfrmPayBookAdd::TfrmPayBookAdd(QWidget* parent) : PayBookForm(Mode::Entry, parent)
{
    onSignal(sbCallPast, &QPushButton::clicked, this, [this] { sbCallPastClick(); });
}

TfrmPayBookAdd::~TfrmPayBookAdd()
{
    // The global pointer is cleared only while it points to this window, so that a newer one stays
    // reachable.
    if (frmPayBookAdd == this)
        frmPayBookAdd = nullptr;
}

void TfrmPayBookAdd::FormShow()
{
    ShowItem();
    const QDate today = Session::today();
    edPayYear->setText(today.toString(QStringLiteral("yyyy")));
    edPayMonth->setText(today.toString(QStringLiteral("MM")));
    dpPayDate->setMaskedText(today.toString(QStringLiteral("yyyy-MM-dd")));
    for (QLineEdit* e : {edPayTax, edPayFree, edPaySum, edCutSum, edFinal})
        e->setText(QStringLiteral("0"));
    edPayYear->setFocus();
    // Comes last, so that the defaults filled in above belong to the state marked as saved.
    markSaved();
}

QString TfrmPayBookAdd::dependantsHint() const
{
    return QStringLiteral("\"부양가족\"은 [급여계산 기초자료]에서 입력한 가족의 합계로\r자녀의 나이에 따라 추가 계산될 수 있습니다.\r"
                          "실제 소득세 산출시에는 이 숫자에 본인을 포함해 계산합니다.");
}

void TfrmPayBookAdd::sbCallPastClick()
{
    if (edEmpPK->text().trimmed().isEmpty()) {
        Msg::show(QStringLiteral("먼저 사원을 선택해주십시오."));
        return;
    }
    if (edPayYear->text().isEmpty() || edPayMonth->text().isEmpty()) {
        Msg::show(QStringLiteral("귀속연월을 선택해주십시오."));
        return;
    }
    ShowPast();
}

void TfrmPayBookAdd::ShowPast()
{
    const auto [year, month] = PaySlipCalc::previousMonth(edPayYear->text(), edPayMonth->text());
    const std::optional<PaySlip> past = PaySlipStore::ofMonth(frmDM1->main(), edEmpPK->text().trimmed(), year, month);
    // With no slip for the previous month the screen stays as it is, and no message appears.
    if (!past)
        return;
    showSlip(*past, false, true);
    // The copied lines are taxed for this slip's employee as the screen shows him.
    ShowSum();
}

PaySlipStore::Result TfrmPayBookAdd::save(const PaySlip& s)
{
    return PaySlipStore::insert(frmDM1->main(), s);
}

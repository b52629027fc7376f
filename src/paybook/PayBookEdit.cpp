#include "paybook/PayBookEdit.h"
#include "paybook/PaySlipPrint.h"
#include "paybook/PaySlipStore.h"

#include "data/DM1.h"
#include "shell/SessionPc.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmPayBookEdit> frmPayBookEdit;

TfrmPayBookEdit::TfrmPayBookEdit(QWidget* parent) : PayBookForm(Mode::Change, parent)
{
    onSignal(edPK, &QLineEdit::textChanged, this, [this] { ShowPayBook(); });
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
}

TfrmPayBookEdit::~TfrmPayBookEdit()
{
    if (frmPayBookEdit == this)
        frmPayBookEdit = nullptr;
}

QString TfrmPayBookEdit::dependantsHint() const
{
    return QStringLiteral("소득세 계산은 부양가족+1[본인포함]로 계산됩니다.\r\r예) 부양가족이 2명인 경우, 소득세를 산출할 때는\r"
                          "    본인을 포함해 3명으로 계산합니다.");
}

void TfrmPayBookEdit::ShowPayBook()
{
    const QString key = edPK->text().trimmed();
    // The key of the slip already shown reloads nothing.
    if (key.isEmpty() || key == m_loaded)
        return;
    const std::optional<PaySlip> s = PaySlipStore::load(frmDM1->main(), key);
    if (!s)
        return;
    m_loaded = key;
    m_loadedVersion = s->storedVersion;
    showSlip(*s, true, true);
    // Taxed with the stored dependants count and rate, so the boxes agree with the lines.
    ShowSum();
    markSaved();
}

PaySlipStore::Result TfrmPayBookEdit::save(const PaySlip& s)
{
    // Rewritten only while it is still the slip this screen loaded.
    PaySlip changed = s;
    changed.storedVersion = m_loadedVersion;
    return PaySlipStore::update(frmDM1->main(), changed);
}

void TfrmPayBookEdit::sbPrintClick()
{
    // Said as the invoice and the statement say it; the answer takes the Enter
    // that would otherwise press 인쇄 again.
    if (PaySlipPrint::print(frmDM1->main(), edPK->text().trimmed(), Session::chosenPrinter()))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

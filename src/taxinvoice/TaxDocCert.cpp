/*
 * Asks the user which signing certificate to use and for its password, on behalf of the
 * certificate toolkit. installCertificateDialog registers a chooser; the chooser receives the
 * entries and a tryUnlock callback, and shows TfrmCertChoose until the callback accepts a password
 * or the user cancels. It returns true only after a successful unlock. The row chosen in the list
 * is the index passed back, so the rows must stay in the order of the entries.
 */
#include "taxinvoice/TaxDocCert.h"

#include "service/CertToolkit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


TfrmCertChoose::TfrmCertChoose(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCertChoose"));
    setWindowTitle(QStringLiteral("인증서 선택"));
    stList = named(new QTableWidget(0, 3, this), "stList");
    stList->setHorizontalHeaderLabels({QStringLiteral("사용자"), QStringLiteral("발급자"), QStringLiteral("만료일")});
    stList->setSelectionBehavior(QAbstractItemView::SelectRows);
    stList->setSelectionMode(QAbstractItemView::SingleSelection);
    stList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    stList->verticalHeader()->hide();
    edPassword = named(new QLineEdit(this), "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("취소"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("전자서명에 사용할 인증서를 선택하십시오."), this));
    l->addWidget(stList);
    l->addWidget(new QLabel(QStringLiteral("인증서 암호"), this));
    l->addWidget(edPassword);
    l->addWidget(buttons);
    resize(520, 320);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void installCertificateDialog()
{
    // Later calls return early, so the chooser is set by the first call alone.
    static bool done = false;
    if (done)
        return;
    done = true;
    CertToolkit::setChooser([](const QList<CertToolkit::Entry>& entries,
                               const std::function<bool(int, const QByteArray&)>& tryUnlock) {
        if (entries.isEmpty()) {
            Msg::show(QStringLiteral("이 PC에서 전자서명에 사용할 수 있는 인증서를 찾지 못했습니다."));
            return false;
        }
        for (;;) {
            // Each try gets a new dialog, so after a wrong password the box is empty and the first
            // row is selected again.
            TfrmCertChoose dialog;
            dialog.stList->setRowCount(int(entries.size()));
            for (int i = 0; i < entries.size(); ++i) {
                dialog.stList->setItem(i, 0, new QTableWidgetItem(entries[i].subject));
                dialog.stList->setItem(i, 1, new QTableWidgetItem(entries[i].issuer));
                dialog.stList->setItem(i, 2, new QTableWidgetItem(entries[i].validUntil));
            }
            // Gives currentRow() a valid index even when the user goes straight to the password.
            dialog.stList->selectRow(0);
            // The first certificate is chosen already: what is typed next is its password.
            dialog.edPassword->setFocus();
            if (execModal(&dialog) != QDialog::Accepted)
                return false;
            QByteArray password = dialog.edPassword->text().toUtf8();
            dialog.edPassword->clear();
            const bool ok = tryUnlock(dialog.stList->currentRow(), password);
            // Done before ok is looked at, so this copy of the password is wiped after a failure
            // as well as after a success.
            CertToolkit::wipe(password);
            if (ok)
                return true;
            // The loop sets no limit on tries; cancelling is the other way out.
            Msg::show(QStringLiteral("인증서 암호가 올바르지 않습니다.\r\r다시 입력해주십시오."));
        }
    });
}

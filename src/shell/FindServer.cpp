/*
 * Finds the server that belongs to a product number and passes its address and folder on. The
 * number starts as the main window's own, a search fills the two read-only fields, and OK takes
 * its values from those fields, so a search must have found something first. OK then gives them to
 * the login and main windows, as far as these exist, and to the server file. Closing the dialog
 * any other way hands nothing on.
 */
#include "shell/FindServer.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"
#include "shell/ServerLookup.h"

#include "data/ServerFile.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

QPointer<TfrmFindServer> frmFindServer;

namespace {
// Appended to a sentence that is already complete, hence the two leading breaks. These are UTF-8
// bytes, so both places that use it convert with fromUtf8().
const char* const kAskServerUser =
    "\r\r서버 사용자가 다시 프로그램을 실행하도록 요청하십시오.\r서버 프로그램이 실행된 후 다시 [조회]를 클릭하면,\r"
    "서버정보를 조회할 수 있습니다.";
}

TfrmFindServer::TfrmFindServer(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFindServer"));
    setWindowTitle(QStringLiteral("서버정보 조회"));
    edSN = new MaskEdit(this);
    edSN->setObjectName(QStringLiteral("edSN"));
    edSN->setEditMask(QStringLiteral("!9999-9999-9999;1;_"));
    edSip = new QLineEdit(this);
    edSip->setObjectName(QStringLiteral("edSip"));
    edSip->setReadOnly(true);
    edSPath = new QLineEdit(this);
    edSPath->setObjectName(QStringLiteral("edSPath"));
    edSPath->setReadOnly(true);
    sbShowSrv = new QPushButton(QStringLiteral("검색"), this);
    sbShowSrv->setObjectName(QStringLiteral("sbShowSrv"));
    sbOK = new QPushButton(QStringLiteral("확인"), this);
    sbOK->setObjectName(QStringLiteral("sbOK"));
    sbExit = new QPushButton(QStringLiteral("닫기"), this);
    sbExit->setObjectName(QStringLiteral("sbExit"));

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("   아래 '제품번호'는 서버 사용자가  [도움말]-[제품정보]에서"), this), 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("   확인할 수 있습니다."), this), 1, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("제품번호"), this), 2, 0);
    g->addWidget(edSN, 2, 1);
    g->addWidget(sbShowSrv, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("서버 IP"), this), 3, 0);
    g->addWidget(edSip, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("서버 폴더"), this), 4, 0);
    g->addWidget(edSPath, 4, 1, 1, 2);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(sbOK);
    b->addWidget(sbExit);
    g->addLayout(b, 5, 0, 1, 3);
    // Measured only now: sizeHint() needs the finished layout, and the window cannot be resized
    // afterwards.
    setFixedSize(sizeHint());
    WindowRegistry::fixedWindowFrame(this);

    onSignal(sbShowSrv, &QPushButton::clicked, this, &TfrmFindServer::sbShowSrvClick);
    onSignal(sbOK, &QPushButton::clicked, this, &TfrmFindServer::sbOKClick);
    connect(sbExit, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmFindServer::~TfrmFindServer()
{
    // Cleared here so that nobody reaches a half-destroyed dialog through the global; a pointer to
    // another instance is left alone.
    if (frmFindServer == this)
        frmFindServer = nullptr;
}

void TfrmFindServer::showEvent(QShowEvent* e)
{
    // Runs at every show, so a dialog shown again starts from the main window's number, not from
    // what was typed before.
    QDialog::showEvent(e);
    FormShow();
}

void TfrmFindServer::FormShow()
{
    if (frmQVMain)
        edSN->setMaskedText(frmQVMain->edSN->text());
    edSN->setFocus();
}

void TfrmFindServer::sbShowSrvClick()
{
    // An untouched mask still returns its dashes with a blank for each digit, so isEmpty() would
    // not catch it.
    if (edSN->maskedText() == QLatin1String("    -    -    ")) {
        Msg::show(QStringLiteral("제품번호가 올바르지 않습니다."));
        return;
    }
    const ServerLookupResult r = lookupServer(edSN->maskedText());
    switch (r.outcome) {
    case ServerLookupResult::Failed:
        Msg::show(QStringLiteral("서버정보를 조회하는 과정에서 문제가 생겼습니다.\r\r잠시후 다시 실행해주십시오."));
        break;
    case ServerLookupResult::NotRegistered:
        Msg::show(QStringLiteral("조회할 서버정보가 없습니다.") + QString::fromUtf8(kAskServerUser));
        break;
    case ServerLookupResult::Found:
        edSip->setText(r.host);
        edSPath->setText(r.folder);
        break;
    case ServerLookupResult::Unreadable:
        break;
    }
}

void TfrmFindServer::sbOKClick()
{
    // The user cannot type into either field, so an empty one means that no search has delivered a
    // value for it.
    if (edSip->text().isEmpty() || edSPath->text().isEmpty()) {
        Msg::show(QStringLiteral("서버정보가 올바르지 않습니다.") + QString::fromUtf8(kAskServerUser));
        return;
    }
    if (frmLogIn) {
        frmLogIn->edSip->setText(edSip->text());
        frmLogIn->edSPath->setText(edSPath->text());
        frmLogIn->edSN->setText(edSN->maskedText());
    }
    if (frmQVMain)
        frmQVMain->meNetwork->setPlainText(
            QStringList{edSip->text(), edSPath->text(), edSN->maskedText()}.join(QLatin1Char('\n')));
    // A failed write is reported but stops nothing: the open windows still get the values and the
    // dialog closes as accepted.
    if (!ServerFile::write(edSip->text(), edSPath->text(), edSN->maskedText()))
        Msg::show(QStringLiteral("서버 접속정보를 저장할 수 없습니다.\r") + ServerFile::path());
    if (frmQVMain) {
        frmQVMain->edHost->setText(edSip->text());
        frmQVMain->edSPath->setText(edSPath->text());
        frmQVMain->edSN->setText(edSN->maskedText());
    }
    accept();
}

/*
 * Shows the product window with its version page and its page of folders and addresses. The
 * constructor only builds the widgets; each show event runs FormShow, which fills them from the
 * main window's hidden session fields. Whether this is the main PC or an additional one, read from
 * chServer, decides the wording and which address is listed.
 */
#include "shell/QVInfo.h"
#include "shell/MakerPages.h"
#include "shell/QVMain.h"

#include "ui/SafeConnect.h"
#include "ui/ShellRoutines.h"
#include "platform/AppPaths.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TfrmQVInfo> frmQVInfo;

TfrmQVInfo::TfrmQVInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQVInfo"));
    setWindowTitle(QStringLiteral("제품 정보"));
    setFixedSize(561, 333);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    auto* pages = new QTabWidget(this);
    auto* info = new QWidget;
    auto* picture = new QLabel(QStringLiteral("쿼비아"), info);
    QFont big = picture->font();
    big.setPixelSize(32);
    big.setBold(true);
    picture->setFont(big);
    laVersion = new QLabel(info);
    laVersion->setObjectName(QStringLiteral("laVersion"));
    laNumber = new QLabel(info);
    laNumber->setObjectName(QStringLiteral("laNumber"));
    lblHome = new QLabel(QStringLiteral("<a href=\"home\">홈페이지</a>"), info);
    lblHome->setObjectName(QStringLiteral("lblHome"));
    lblHome->setToolTip(QStringLiteral("홈페이지로 이동합니다."));
    // The link's "home" is only a marker: the label emits the signal, and the real address is
    // looked up at the click.
    onSignal(lblHome, &QLabel::linkActivated, this, [] { OpenUrlInBrowser(MakerPages::home()); });
    auto* il = new QVBoxLayout(info);
    il->addWidget(picture);
    il->addWidget(laVersion);
    il->addWidget(laNumber);
    il->addWidget(lblHome);
    il->addStretch();
    pages->addTab(info, QStringLiteral("제품 정보"));
    mePath = new QPlainTextEdit;
    mePath->setObjectName(QStringLiteral("mePath"));
    mePath->setReadOnly(true);
    pages->addTab(mePath, QStringLiteral("추가 정보"));
    sbExit = new QPushButton(QStringLiteral("확인"), this);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
    auto* l = new QVBoxLayout(this);
    l->addWidget(pages);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(sbExit);
    l->addLayout(b);
}

TfrmQVInfo::~TfrmQVInfo()
{
    // The global is cleared only if it still points to this window, so destroying an older
    // instance does not drop a newer one.
    if (frmQVInfo == this)
        frmQVInfo = nullptr;
}

void TfrmQVInfo::showEvent(QShowEvent* e)
{
    // Filling on every showing keeps the texts current when the same window is shown again.
    QWidget::showEvent(e);
    FormShow();
}

void TfrmQVInfo::FormShow()
{
    mePath->clear();
    // The main window resets its global when it closes; without it there is nothing to read, and
    // the labels keep their previous text.
    if (!frmQVMain)
        return;
    const bool mainPc = frmQVMain->chServer->isChecked();
    laVersion->setText(QStringLiteral("버전: ") + frmQVMain->edVer->text()
                       + (mainPc ? QStringLiteral(" (메인PC용)") : QStringLiteral(" (추가PC용)")));
    laNumber->setText(QStringLiteral("제품번호: ") + frmQVMain->edSN->text());
    // The text is set in either case, but only the main PC shows the number.
    laNumber->setVisible(mainPc);
    QStringList lines{QString(), QStringLiteral("프로그램이 설치된 폴더 : "), QDir::toNativeSeparators(AppPaths::programFolder()),
                      QString()};
    // The main PC lists its own address, while an additional PC lists the server host it was
    // configured with.
    if (mainPc)
        lines << QStringLiteral("서버 프로그램의 네트워크 주소(LAN) : ") << LocalIPv4();
    else
        lines << QStringLiteral("서버 PC의 네트워크 주소(LAN) : ") << frmQVMain->edHost->text();
    lines << QString() << QStringLiteral("사용중인 윈도우 버전 : ") << WindowsCaption() << QStringLiteral(" ");
    mePath->setPlainText(lines.join(QLatin1Char('\n')));
}

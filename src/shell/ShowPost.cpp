/*
 * Shows a notice window and remembers in post.ini the day on which the user asked not to see it.
 * showIfDue() compares that stored day with today, and chHideClick() writes it, so both must use
 * the same section, key and date format. Opening goes through the screen registry, which needs
 * frmShowPost registered first.
 */
#include "shell/ShowPost.h"
#include "core/SessionDate.h"
#include "shell/IniFile.h"
#include "shell/MakerPages.h"
#include "shell/ScreenRegistry.h"

#include "platform/AppPaths.h"
#include "ui/SafeConnect.h"
#include "ui/ShellRoutines.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

QPointer<TfrmShowPost> frmShowPost;

namespace {
QString postIni()
{
    return AppPaths::file(QStringLiteral("post.ini"));
}
}

namespace Notice {

QString hiddenOn()
{
    return IniFile::read(postIni(), QStringLiteral("POST"), QStringLiteral("Hide"));
}

void open()
{
    ScreenRegistry::open(QStringLiteral("frmShowPost"));
}

void showIfDue(const QDate& today)
{
    // Year first with padded months and days, so comparing the texts orders them as dates.
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    // The last day itself still counts: "2021-09-30" opens the notice, "2021-10-01" does not. A
    // day hidden yesterday no longer matches, so the notice returns by itself.
    if (day != hiddenOn() && day <= QLatin1String(kLastDay))
        open();
}

}

TfrmShowPost::TfrmShowPost(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmShowPost"));
    setWindowTitle(QStringLiteral("알림"));
    setFixedSize(426, 298);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);
    auto* l = new QVBoxLayout(this);
    for (const char* line : {"[알림] 쿼비아 이용자 모집 안내", "# 신청기간 : 21.9.15 (수) ~ 21.9.30 (목)",
                             "(* 모집상황에 따라 조기 마감될 수 있습니다.)", "   많은 관심과 참여 부탁드립니다. ", "   감사합니다."})
        l->addWidget(new QLabel(QString::fromUtf8(line), this));
    l->addStretch();
    chHide = new QCheckBox(QStringLiteral("오늘 하루동안 보지 않기 "), this);
    chHide->setObjectName(QStringLiteral("chHide"));
    sbExit = new QPushButton(QStringLiteral("나가기"), this);
    sbExit->setObjectName(QStringLiteral("sbExit"));
    AdvGlowButton1 = new QPushButton(QStringLiteral("신청 바로가기"), this);
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    auto* b = new QHBoxLayout;
    b->addWidget(chHide);
    b->addStretch();
    b->addWidget(AdvGlowButton1);
    b->addWidget(sbExit);
    l->addLayout(b);
    onSignal(chHide, &QCheckBox::clicked, this, &TfrmShowPost::chHideClick);
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
    onSignal(AdvGlowButton1, &QPushButton::clicked, this, [] { OpenUrlInBrowser(MakerPages::apply()); });
}

// Clears the global pointer only if it still refers to this window, so that a second instance is
// not forgotten.
TfrmShowPost::~TfrmShowPost()
{
    if (frmShowPost == this)
        frmShowPost = nullptr;
}

void TfrmShowPost::chHideClick()
{
    QSettings ini(postIni(), QSettings::IniFormat);
    // Clearing the box stores an empty text, which equals no date, so the notice is due again the
    // same day.
    ini.setValue(QStringLiteral("POST/Hide"),
                 chHide->isChecked() ? Session::today().toString(QStringLiteral("yyyy-MM-dd")) : QString());
    // Written out at once, since hiddenOn() reads the file through IniFile and not through this
    // object.
    ini.sync();
}

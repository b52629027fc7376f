/*
 * Builds a fixed 400 by 151 window from two labels, a large title and a small notice laid over its
 * lower edge, and centres it on the primary screen.
 */
#include "shell/Splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TSplashFrm::TSplashFrm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashFrm"));
    setFixedSize(400, 151);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(400, 150);
    picture->setAlignment(Qt::AlignCenter);
    picture->setText(QStringLiteral("쿼비아"));
    QFont big(QStringLiteral("NanumGothic"));
    big.setPixelSize(40);
    big.setBold(true);
    picture->setFont(big);
    auto* notice = new QLabel(QStringLiteral("이 프로그램은 저작권법의 보호를 받습니다."), this);
    notice->setObjectName(QStringLiteral("laNotice"));
    QFont small(QStringLiteral("NanumGothic"));
    small.setPixelSize(13);
    notice->setFont(small);
    notice->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Covers y 130 to 150, the bottom strip of the picture label; being created later, it is
    // stacked on top.
    notice->setGeometry(0, 130, 400, 20);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

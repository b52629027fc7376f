#pragma once
#include <QFont>

// Every window and message box speaks Korean in the same face and size.
inline QFont programFont()
{
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(16);
    return font;
}

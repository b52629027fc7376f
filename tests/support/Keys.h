#pragma once
#include <QApplication>
#include <QTest>

// Keys as the user types them. Hangul comes as the text of a key the keyboard
// has no name for.
namespace Keys {

inline void typeKey(QWidget* w, QChar c)
{
    if (c.unicode() < 128) {
        QTest::keyClick(w, c.toLatin1());
    } else {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Every key to one widget.
inline void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text)
        typeKey(w, c);
}

// Keys go where the focus is, key by key: the grid, or the cell's editor once one opened.
inline QWidget* focus()
{
    return QApplication::focusWidget();
}
inline void press(Qt::Key k)
{
    QTest::keyClick(focus(), k);
}
inline void type(const QString& text)
{
    for (QChar c : text)
        typeKey(focus(), c);
}
inline void typeEnter(const QString& text)
{
    type(text);
    press(Qt::Key_Return);
}

}

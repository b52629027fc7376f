/*
 * Paints the program's icon in code, with every measure a fraction of the tile's side, so that
 * each of its six sizes is drawn sharp instead of scaled from one picture.
 */
#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ProgramIcon {
namespace {
QPixmap draw(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x1f, 0x5f, 0xb4));
    g.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    // The letter: a ring and its tail.
    QPen pen(Qt::white, s * 0.13, Qt::SolidLine, Qt::RoundCap);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(s * 0.22, s * 0.18, s * 0.52, s * 0.52));
    g.drawLine(QPointF(s * 0.56, s * 0.60), QPointF(s * 0.80, s * 0.84));
    return p;
}
}

QIcon icon()
{
    // Built at the first call and shared afterwards. A QPixmap needs the application object, so
    // that call must come after it is constructed.
    static const QIcon i = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64, 128})
            made.addPixmap(draw(size));
        return made;
    }();
    return i;
}
}

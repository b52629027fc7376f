// Draws prepared pages on any paged device (printer, preview, PDF). Geometry is
// turned into device units here, and fonts keep their point sizes, which the
// device resolves at its own resolution.
#include "report/Layout.h"

#include <QPaintDevice>
#include <QFontMetricsF>
#include <QPainter>

namespace report {
namespace {

// Inner padding of a text box, so framed cells keep their text off the lines.
constexpr double kPadX = 2.0;
constexpr double kPadY = 1.0;

QRectF fitPicture(const QImage& image, const QRectF& box, bool stretch)
{
    if (stretch || image.isNull())
        return box;
    QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                  size.height());
}

void drawFrame(QPainter& p, const QRectF& r, const Style& s, double scale)
{
    if (!s.frame || s.pen <= 0)
        return;
    p.setPen(QPen(s.frameColor, s.pen * scale, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    if (s.frame == FrameAll) {
        p.drawRect(r);
        return;
    }
    if (s.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (s.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
    if (s.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
    if (s.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
}

}

void paintPage(QPainter& p, const PreparedPage& page, int totalPages)
{
    const double sx = p.device()->logicalDpiX() / 96.0;
    const double sy = p.device()->logicalDpiY() / 96.0;
    auto dev = [&](const QRectF& r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
    const Style* fontOf = nullptr;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    for (const Drawn& d : page.items) {
        const Style& s = *d.style;
        const QRectF r = dev(d.rect);
        switch (d.kind) {
        case Item::Text: {
            if (s.fill.isValid())
                p.fillRect(r, s.fill);
            if (!d.text.isEmpty()) {
                if (fontOf != &s) {
                    p.setFont(s.font);
                    fontOf = &s;
                }
                p.setPen(s.color);
                const QRectF inner = r.adjusted(kPadX * sx, kPadY * sy, -kPadX * sx, -kPadY * sy);
                const int flags = int(s.align) | (s.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
                QString text = d.text;
                if (d.totalPages)
                    text.replace(kTotalPagesMark, QString::number(totalPages));
                if (s.shrink && !s.wrap) {
                    // Seen whole in a smaller font rather than cut at the box's edge.
                    const double wide = QFontMetricsF(s.font, p.device()).horizontalAdvance(text);
                    if (wide > inner.width() && inner.width() > 0) {
                        QFont smaller = s.font;
                        smaller.setPointSizeF(s.font.pointSizeF() * inner.width() / wide * 0.97);
                        p.setFont(smaller);
                        fontOf = nullptr;
                    }
                }
                p.drawText(inner, flags, text);
            }
            drawFrame(p, r, s, sx);
            break;
        }
        case Item::Line:
            if (s.pen > 0) {
                p.setPen(QPen(s.color, s.pen * sx, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(r.topLeft(), r.bottomRight());
            }
            break;
        case Item::Rect:
            p.setPen(s.pen > 0 ? QPen(s.color, s.pen * sx, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                               : QPen(Qt::NoPen));
            p.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            break;
        case Item::Picture:
            if (!d.picture.isNull())
                p.drawImage(fitPicture(d.picture, r, s.stretch), d.picture);
            drawFrame(p, r, s, sx);
            break;
        case Item::Subreport:
            break;
        }
    }
}

}

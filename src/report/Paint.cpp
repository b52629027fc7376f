// Draws prepared pages on any paged device (printer, preview, PDF). Geometry is
// turned into device units here, and fonts keep their point sizes, which the
// device resolves at its own resolution.
#include "report/Layout.h"

#include <QPaintDevice>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

// Inner padding of a text box, so framed cells keep their text off the lines.
constexpr double kPadX = 2.0;
constexpr double kPadY = 1.0;
// The smallest size a text is shrunk to: below it a printed text is no longer read.
constexpr double kLeastPoints = 7.0;

// An amount, a quantity or a rate as printed ("₩1,650", "-2.5", "10%"), or a
// number made of groups ("211-22-33333", an approval number): cut or broken,
// any of them reads as another.
bool isNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*₩?\\s*[-+]?[0-9][0-9,]*(\\.[0-9]+)?\\s*%?\\s*$"));
    static const QRegularExpression grouped(QStringLiteral("^\\s*[0-9A-Za-z]*[0-9][0-9A-Za-z]*(-[0-9A-Za-z]+)+\\s*$"));
    return number.match(text).hasMatch() || grouped.match(text).hasMatch();
}

// `text` broken into lines `width` wide (within a word where the word is wider),
// at most `most` of them, the last ending in "…" when the text goes on.
QString brokenLines(QString text, const QFont& font, QPaintDevice* device, double width, int most)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int start = 0, end = 0;
    while (lines.size() < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        start = line.textStart();
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (end < text.size() && !lines.isEmpty()) {
        const QString rest = text.mid(start).replace(QChar::LineSeparator, QLatin1Char(' ')).trimmed();
        lines.back() = QFontMetricsF(font, device).elidedText(rest, Qt::ElideRight, width);
    }
    return lines.join(QLatin1Char('\n'));
}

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
                int flags = int(s.align) | (s.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
                QString text = d.text;
                if (d.totalPages)
                    text.replace(kTotalPagesMark, QString::number(totalPages));
                // A number is one line whatever its box says: it has no place to break.
                const bool number = isNumber(text);
                if (number)
                    flags = int(s.align) | Qt::TextSingleLine;
                if ((!s.wrap || number) && inner.width() > 0) {
                    const double wide = QFontMetricsF(s.font, p.device()).horizontalAdvance(text);
                    if (wide > inner.width() && (s.shrink || number)) {
                        // Seen whole in a smaller font rather than cut: a text down to a readable
                        // size, a number as far as it takes (cut, it reads as another number;
                        // the templates' cells hold the widest their columns print at 7 points).
                        QFont smaller = s.font;
                        const double least = number ? 1.0 : std::min(kLeastPoints, s.font.pointSizeF());
                        double size = s.font.pointSizeF() * inner.width() / wide;
                        smaller.setPointSizeF(size);
                        // Glyph widths do not scale exactly with the size.
                        while (size > least && QFontMetricsF(smaller, p.device()).horizontalAdvance(text) > inner.width())
                            smaller.setPointSizeF(size -= 0.1);
                        smaller.setPointSizeF(std::max(least, size));
                        p.setFont(smaller);
                        fontOf = nullptr;
                    }
                }
                if (!number && inner.width() > 0) {
                    // A text wider than its box at that size takes the lines the box has room
                    // for (one where the template asks for one line), the last ending in "…",
                    // rather than being cut off mid-letter at the box's edges.
                    const QFontMetricsF fm(p.font(), p.device());
                    if (fm.boundingRect(inner, flags, text).width() > inner.width() + 0.5) {
                        const int room = std::max(1, static_cast<int>(inner.height() / fm.lineSpacing()));
                        text = brokenLines(text, p.font(), p.device(), inner.width(), s.wrap || s.shrink ? room : 1);
                        flags = int(s.align);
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

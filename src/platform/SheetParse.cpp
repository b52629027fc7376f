/*
 * Turns the contents of spreadsheet files into text cells with a kind and reports trouble as a
 * Fault. XML parts are pulled in chunks through one token reader; readWorksheet() needs the shared
 * strings, the date flags of the styles and the 1904 flag, so the parts giving those are read
 * first. The binary format is scanned in memory by scanXls(), which takes formula results and
 * facts about the first worksheet. Comma-separated text goes through decodeCsv(), then parseCsv().
 * Both workbook formats share isDateFormat(), serialDateText() and numberText(), so a change there
 * shows in both.
 */
#include "platform/SheetParse.h"

#include "platform/AnsiFile.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <QTime>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

using SheetReader::Cell;
using SheetReader::CellKind;
using SheetReader::Limits;
using SheetReader::Sheet;

namespace SheetParse {
namespace {

// The spreadsheet program's own limit of a cell; a longer text cannot have come from it.
constexpr qsizetype kMaxCellChars = 32767;
// Far more cell formats than any workbook has; further ones are not dates.
constexpr qsizetype kMaxStyles = 100000;

// Tokens of an XML part, fed chunk by chunk, so that no part is ever held whole.
// A document type declaration is refused where it stands: it comes before the
// root element, so nothing it declares is ever used.
class XmlIn {
public:
    explicit XmlIn(const Pull& pull) : m_pull(pull) {}

    // Invalid ends the reading; fault() tells why.
    QXmlStreamReader::TokenType next()
    {
        // Running out of input is the one error the XML reader can recover from: it is given the
        // next chunk and asked again. Once the source has ended, the same error means the document
        // was cut off and counts as malformed.
        for (;;) {
            const QXmlStreamReader::TokenType t = r.readNext();
            // Predefined entities such as &amp; arrive as ordinary characters, so an entity
            // reference seen here is one the document would have had to declare.
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
                m_fault = Fault::Doctype;
                return QXmlStreamReader::Invalid;
            }
            if (t != QXmlStreamReader::Invalid)
                return t;
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_end) {
                m_chunk.resize(64 * 1024);
                const qint64 n = m_pull(m_chunk.data(), m_chunk.size());
                if (n < 0) {
                    m_fault = Fault::Source;
                    return QXmlStreamReader::Invalid;
                }
                // The bytes are copied into a new array for the reader, because m_chunk is
                // overwritten by the next pull.
                if (n == 0)
                    m_end = true;
                else
                    r.addData(QByteArray(m_chunk.constData(), static_cast<qsizetype>(n)));
                continue;
            }
            m_fault = Fault::Malformed;
            return QXmlStreamReader::Invalid;
        }
    }
    Fault fault() const { return m_fault; }
    QXmlStreamReader r;

private:
    // Held by reference: the Pull must outlive this reader.
    const Pull& m_pull;
    QByteArray m_chunk;
    bool m_end = false;
    Fault m_fault = Fault::None;
};

QString attr(const QXmlStreamReader& r, QLatin1StringView name)
{
    return r.attributes().value(name).toString();
}

// The text of one element can arrive in several pieces, so callers append until it closes. What
// exceeds the cap is dropped without a fault: with 32760 characters held, a piece of 20 adds 7.
void appendCapped(QString& text, QStringView piece)
{
    if (text.size() < kMaxCellChars)
        text += piece.left(kMaxCellChars - text.size());
}

// "_x000D_" is how the workbook writes a character XML cannot hold.
QString unescapeText(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // In "A_x000D_B" the match starts at index 1, the digits "000D" give character 13, and
        // reading goes on at "B". The result is not scanned again, so "_x005F_x000D_" yields the
        // literal text "_x000D_".
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x')
            && s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool isTrue(const QString& v)
{
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// "B12" -> column 2, row 12; false for anything else. Large numbers are clamped,
// the caller refuses them by its limits.
bool parseCellRef(QStringView ref, int* row, int* column)
{
    constexpr qint64 clamp = std::numeric_limits<int>::max() / 2;
    qint64 c = 0, r = 0;
    qsizetype i = 0;
    // Letters count in base 26 without a zero: "AA" is 1 * 26 + 1 = 27. Clamping at every step
    // keeps the product within 64 bits however long the reference is.
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128; ++i)
        c = std::min(clamp, c * 26 + (ref[i].toUpper().unicode() - 'A' + 1));
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128)
            return false;
        r = std::min(clamp, r * 10 + (ref[i].unicode() - '0'));
    }
    if (r < 1 || c < 1)
        return false;
    *row = static_cast<int>(r);
    *column = static_cast<int>(c);
    return true;
}

// Midnight is written as the date alone, so a plain date does not gain a time: half a day past
// 2023-03-15 gives "2023-03-15 12:00:00", zero seconds just "2023-03-15".
QString dateTimeText(const QDate& date, qint64 seconds)
{
    QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds > 0)
        text += QLatin1Char(' ') + QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// Control characters other than tab and line ends mean nothing in a cell and
// would be stored as they are (a NUL inside a product code).
Cell makeCell(QString text, CellKind kind)
{
    text.removeIf([](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
    });
    // A text with nothing left loses its kind as well; callers recognise such a cell by
    // CellKind::Empty and leave it out.
    if (text.isEmpty())
        return {};
    return {std::move(text), kind};
}

// A cell with its row and column counted from 1. Cells are gathered in this form first because the
// size of the sheet is known only after the last one.
struct Placed {
    int row;
    int column;
    Cell cell;
};

// The rows from 1 to the last and the columns from 1 to the last that hold a value.
Fault buildSheet(QList<Placed>& placed, int lastRow, int lastColumn, const Limits& limits, Sheet& out)
{
    // This counts the whole rectangle, not the filled cells: two values, one in A1 and one in row
    // 1,000,000 of column 1,000, would need a thousand million cells. The check must come before
    // the rows are allocated.
    if (static_cast<qint64>(lastRow) * lastColumn > limits.maxCells)
        return Fault::TooManyCells;
    out.columnCount = lastColumn;
    out.rows = QList<QList<Cell>>(lastRow, QList<Cell>(lastColumn));
    // Where an address occurs twice, the later cell wins. The cells are moved out, so the list is
    // spent afterwards.
    for (Placed& p : placed)
        out.rows[p.row - 1][p.column - 1] = std::move(p.cell);
    return Fault::None;
}

}

// The function keeps its own copy of the array, so the caller's may go. The position is shared
// between copies of the function, which makes it good for one reading. Ten bytes with a chunk of 4
// come as 4, 4, 2 and then 0, the end.
Pull pullFrom(const QByteArray& bytes, qint64 chunk)
{
    auto offset = std::make_shared<qint64>(0);
    return [bytes, offset, chunk](char* buf, qint64 max) -> qint64 {
        const qint64 n = std::min({max, chunk, static_cast<qint64>(bytes.size()) - *offset});
        if (n <= 0)
            return 0;
        memcpy(buf, bytes.constData() + *offset, static_cast<size_t>(n));
        *offset += n;
        return n;
    };
}

Fault readRelationships(const Pull& pull, QList<Relationship>& out)
{
    out.clear();
    XmlIn in(pull);
    int depth = 0;
    for (;;) {
        switch (in.next()) {
        case QXmlStreamReader::Invalid:
            return in.fault();
        case QXmlStreamReader::StartElement:
            ++depth;
            // Depth 2 means a direct child of the root. External targets are left out because they
            // name something outside the package, which resolveTarget() could not turn into a
            // part.
            if (depth == 2 && in.r.name() == QLatin1String("Relationship")
                && attr(in.r, QLatin1StringView("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) != 0)
                out.append({attr(in.r, QLatin1StringView("Id")), attr(in.r, QLatin1StringView("Type")),
                            attr(in.r, QLatin1StringView("Target"))});
            break;
        case QXmlStreamReader::EndElement:
            // Reading stops when the root closes, so what follows it is neither pulled nor
            // checked.
            if (--depth == 0)
                return Fault::None;
            break;
        default:
            break;
        }
    }
}

Fault readWorkbook(const Pull& pull, Workbook& out)
{
    out = {};
    XmlIn in(pull);
    // The names of the open elements, outermost first. At a start tag the new element is not in it
    // yet, so size 1 means a child of the root.
    QStringList names;
    for (;;) {
        switch (in.next()) {
        case QXmlStreamReader::Invalid:
            return in.fault();
        case QXmlStreamReader::StartElement: {
            const QString name = in.r.name().toString();
            if (names.size() == 1 && name == QLatin1String("workbookPr")) {
                out.date1904 = isTrue(attr(in.r, QLatin1StringView("date1904")));
            } else if (names.size() == 2 && names[1] == QLatin1String("sheets") && name == QLatin1String("sheet")) {
                // r:id, in whichever namespace (transitional or strict) the file uses.
                for (const QXmlStreamAttribute& a : in.r.attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) {
                        // Ids are kept in the order of the sheets. A sheet without a namespaced id
                        // adds nothing to the list.
                        out.sheetIds.append(a.value().toString());
                        break;
                    }
            }
            names.append(name);
            break;
        }
        case QXmlStreamReader::EndElement:
            names.removeLast();
            if (names.isEmpty())
                return Fault::None;
            break;
        default:
            break;
        }
    }
}

// The result is indexed by a cell's style number, that is, by the position of the <xf> inside
// <cellXfs>. The parent's name is checked because <xf> elements elsewhere would shift these
// positions.
Fault readDateStyles(const Pull& pull, QList<bool>& out)
{
    out.clear();
    XmlIn in(pull);
    QStringList names;
    QHash<int, QString> codes;
    QList<int> formats;
    for (;;) {
        switch (in.next()) {
        case QXmlStreamReader::Invalid:
            return in.fault();
        case QXmlStreamReader::StartElement: {
            const QString name = in.r.name().toString();
            if (names.size() == 2 && names[1] == QLatin1String("numFmts") && name == QLatin1String("numFmt")) {
                if (codes.size() < kMaxStyles)
                    codes.insert(attr(in.r, QLatin1StringView("numFmtId")).toInt(),
                                 attr(in.r, QLatin1StringView("formatCode")));
            } else if (names.size() == 2 && names[1] == QLatin1String("cellXfs") && name == QLatin1String("xf")) {
                if (formats.size() < kMaxStyles)
                    formats.append(attr(in.r, QLatin1StringView("numFmtId")).toInt());
            }
            names.append(name);
            break;
        }
        case QXmlStreamReader::EndElement:
            names.removeLast();
            if (names.isEmpty()) {
                out.reserve(formats.size());
                // Decided only once the root closes, so the order of the format codes and the cell
                // formats in the part does not matter. A format without a code of its own gets an
                // empty one, and isDateFormat() then judges by the number.
                for (int id : formats)
                    out.append(isDateFormat(id, codes.value(id)));
                return Fault::None;
            }
            break;
        default:
            break;
        }
    }
}

Fault readSharedStrings(const Pull& pull, QStringList& out, const Limits& limits)
{
    out.clear();
    XmlIn in(pull);
    // 0 root, 1 <si>, 2 <r> of a rich text; <t> under these holds the text, the
    // phonetic runs (<rPh>) are not part of it.
    enum Tag : quint8 { Other, Root, Si, Run, Text };
    // One tag for each open element. An unknown element is Other, and so is everything below it,
    // which is how a <t> inside a phonetic run is passed over while those of rich text runs are
    // joined.
    QList<Tag> stack;
    QString text;
    for (;;) {
        switch (in.next()) {
        case QXmlStreamReader::Invalid:
            return in.fault();
        case QXmlStreamReader::StartElement: {
            const QStringView name = in.r.name();
            const Tag parent = stack.isEmpty() ? Other : stack.last();
            Tag tag = Other;
            if (stack.isEmpty())
                tag = Root;
            else if (parent == Root && name == QLatin1String("si"))
                tag = Si;
            else if (parent == Si && name == QLatin1String("r"))
                tag = Run;
            else if ((parent == Si || parent == Run) && name == QLatin1String("t"))
                tag = Text;
            if (tag == Si)
                text.clear();
            stack.append(tag);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty() && stack.last() == Text)
                appendCapped(text, in.r.text());
            break;
        case QXmlStreamReader::EndElement: {
            const Tag tag = stack.takeLast();
            if (tag == Si) {
                if (out.size() >= limits.maxCells)
                    return Fault::TooManyStrings;
                // Cells refer to strings by position, so an empty one is appended too; skipping it
                // would shift the ones after it. Escapes are resolved here, on the joined text,
                // since a chunk border may have split one.
                out.append(unescapeText(text));
            }
            if (stack.isEmpty())
                return Fault::None;
            break;
        }
        default:
            break;
        }
    }
}

// The strings must come from readSharedStrings() and the flags from readDateStyles() of the same
// workbook, as cells refer to both by index. The sheet is filled only when the root closes, so
// after a fault found on the way it is empty.
Fault readWorksheet(const Pull& pull, const QStringList& strings, const QList<bool>& dateStyles,
                    bool date1904, const Limits& limits, Sheet& out)
{
    out = {};
    XmlIn in(pull);
    enum Tag : quint8 { Other, Root, SheetData, Row, C, V, Is, Run, Text };
    QList<Tag> stack;
    QList<Placed> placed;
    int lastRow = 0, lastColumn = 0;
    int rowNo = 0, columnNo = 0;
    // The open cell.
    int cellRow = 0, cellColumn = 0, style = 0;
    QString type, value, inlineText;

    // Runs when a cell closes, since its value is complete only then. It turns the collected raw
    // text into a cell according to the type attribute, then applies the limits.
    auto finishCell = [&]() -> Fault {
        Cell cell;
        if (type == QLatin1String("s")) {
            if (value.isEmpty())
                return Fault::None;
            bool ok = false;
            // The value is an index, not text: "3" means the fourth shared string. An index
            // outside the list means the parts do not fit together, so the sheet is refused rather
            // than given a wrong text.
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= strings.size())
                return Fault::Malformed;
            cell = makeCell(strings[index], CellKind::Text);
        } else if (type == QLatin1String("inlineStr")) {
            cell = makeCell(unescapeText(inlineText), CellKind::Text);
        } else if (type == QLatin1String("str")) {
            cell = makeCell(unescapeText(value), CellKind::Text);
        } else if (type == QLatin1String("b")) {
            if (!value.isEmpty())
                cell = makeCell(isTrue(value.trimmed()) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                                CellKind::Boolean);
        } else if (type == QLatin1String("e")) {
            cell = makeCell(value, CellKind::Error);
        } else if (type == QLatin1String("d")) {
            // A date that does not parse is kept as the text it was. Fractions of a second are cut
            // off.
            const QDateTime at = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (at.isValid())
                cell = makeCell(dateTimeText(at.date(), at.time().msecsSinceStartOfDay() / 1000), CellKind::Date);
            else
                cell = makeCell(value, CellKind::Text);
        } else if (!value.isEmpty()) {
            bool ok = false;
            // Reached for plain numbers, and also for a missing or unknown type. What is not a
            // finite number is kept as text.
            const double number = value.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(number)) {
                cell = makeCell(value, CellKind::Text);
            } else {
                // The value 45000 gives "2023-03-15" with a date style and "45000" without. It
                // stays empty for a serial out of range, and the cell then falls back to the
                // number: -1 in a date style reads "-1".
                QString date;
                if (style >= 0 && style < dateStyles.size() && dateStyles[style])
                    date = serialDateText(number, date1904);
                cell = date.isEmpty() ? makeCell(numberText(number), CellKind::Number) : makeCell(date, CellKind::Date);
            }
        }
        // Left out before the limits are looked at, so that a cell that is merely formatted, far
        // down or far right, neither fails the sheet nor widens it.
        if (cell.kind == CellKind::Empty)
            return Fault::None;
        if (cellRow > limits.maxRows)
            return Fault::TooManyRows;
        if (cellColumn > limits.maxColumns)
            return Fault::TooManyColumns;
        if (placed.size() >= limits.maxCells)
            return Fault::TooManyCells;
        placed.append({cellRow, cellColumn, std::move(cell)});
        lastRow = std::max(lastRow, cellRow);
        lastColumn = std::max(lastColumn, cellColumn);
        return Fault::None;
    };

    for (;;) {
        switch (in.next()) {
        case QXmlStreamReader::Invalid:
            return in.fault() == Fault::None ? Fault::Malformed : in.fault();
        case QXmlStreamReader::StartElement: {
            const QStringView name = in.r.name();
            const Tag parent = stack.isEmpty() ? Other : stack.last();
            Tag tag = Other;
            if (stack.isEmpty()) {
                tag = Root;
            } else if (parent == Root && name == QLatin1String("sheetData")) {
                tag = SheetData;
            } else if (parent == SheetData && name == QLatin1String("row")) {
                tag = Row;
                const QString r = attr(in.r, QLatin1StringView("r"));
                if (r.isEmpty()) {
                    // A row without a number follows the one before it: after row 5 comes 6.
                    rowNo = rowNo < std::numeric_limits<int>::max() ? rowNo + 1 : rowNo;
                } else {
                    bool ok = false;
                    rowNo = r.toInt(&ok);
                    if (!ok || rowNo < 1)
                        return Fault::Malformed;
                }
                columnNo = 0;
            } else if (parent == Row && name == QLatin1String("c")) {
                tag = C;
                // A cell's own reference wins over the number of the row it stands in. Without a
                // usable one, it takes the column after the previous cell: after B3 in row 3 comes
                // C3.
                if (!parseCellRef(attr(in.r, QLatin1StringView("r")), &cellRow, &cellColumn)) {
                    cellRow = std::max(rowNo, 1);
                    cellColumn = columnNo < std::numeric_limits<int>::max() ? columnNo + 1 : columnNo;
                }
                columnNo = cellColumn;
                type = attr(in.r, QLatin1StringView("t"));
                // A missing style reads as 0, the first cell format, which may itself be a date.
                style = attr(in.r, QLatin1StringView("s")).toInt();
                // Cleared for every cell, or one without a value would take over the text of the
                // cell before.
                value.clear();
                inlineText.clear();
            } else if (parent == C && name == QLatin1String("v")) {
                tag = V;
            } else if (parent == C && name == QLatin1String("is")) {
                tag = Is;
            } else if (parent == Is && name == QLatin1String("r")) {
                tag = Run;
            } else if ((parent == Is || parent == Run) && name == QLatin1String("t")) {
                tag = Text;
            }
            stack.append(tag);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty()) {
                // Text is taken from the value and the inline string only. A formula's <f> is
                // tagged Other, so its source never mixes with its result.
                if (stack.last() == V)
                    appendCapped(value, in.r.text());
                else if (stack.last() == Text)
                    appendCapped(inlineText, in.r.text());
            }
            break;
        case QXmlStreamReader::EndElement: {
            const Tag tag = stack.takeLast();
            if (tag == C)
                if (const Fault f = finishCell(); f != Fault::None)
                    return f;
            if (stack.isEmpty())
                return buildSheet(placed, lastRow, lastColumn, limits, out);
            break;
        }
        default:
            break;
        }
    }
}

// Makes a relationship's target into a part name without a leading slash. From "xl/workbook.xml",
// "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; a target starting with a slash counts
// from the package root. Percent signs are decoded before the split, so an encoded slash or ".."
// acts like a written one.
QString resolveTarget(const QString& sourcePart, const QString& target)
{
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    if (!t.startsWith(QLatin1Char('/')))
        parts = sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& seg : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            // A target that climbs above the package root names no part; the caller gets an empty
            // string.
            if (parts.isEmpty())
                return {};
            parts.removeLast();
        } else {
            parts.append(seg);
        }
    }
    return parts.join(QLatin1Char('/'));
}

// For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; for an empty name it is
// "_rels/.rels", the relationships of the package itself.
QString relationshipsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QLatin1String("_rels/") + part.mid(slash + 1) + QLatin1String(".rels");
}

bool isDateFormat(int numFmtId, const QString& formatCode)
{
    // Without a code, the number decides by the ranges of built-in formats. With a code, the
    // number is not looked at.
    if (formatCode.isEmpty())
        return (numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36)
            || (numFmtId >= 45 && numFmtId <= 47) || (numFmtId >= 50 && numFmtId <= 58);
    // The first section decides; quoted and escaped text, fill and padding
    // characters and bracketed colours or locales are no date parts, "[h]" is.
    const QString& s = formatCode;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                return false;
            i = end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = s.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                return false;
            // Elapsed time is one letter repeated: "[hh]" has two characters, both h, and makes a
            // date. "[Red]" has one r among three characters, so it is skipped and the search goes
            // on after the bracket.
            const QString inside = s.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && (inside.count(inside[0]) == inside.size())
                && (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') || inside[0] == QLatin1Char('s')))
                return true;
            i = end;
        } else if (c == QLatin1Char(';')) {
            return false;
        } else {
            // One such letter outside quotes is enough. "General" holds none of the five and ends
            // as a number, while in "\"day \"0" the letters are quoted and were skipped above.
            const char16_t l = c.toLower().unicode();
            if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's')
                return true;
        }
    }
    return false;
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    // Below this bound a whole number is written with all its digits, so that a long code stored
    // as a number does not turn into an exponent. It also fits the 64-bit type of the cast.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    // Fifteen digits hide the rounding of binary fractions: 0.1 + 0.2 reads "0.3". The exponent is
    // rewritten without plus sign or leading zero, so "1e+20" becomes "1E20" and "1e-05" becomes
    // "1E-5".
    QString s = QString::number(value, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0)
        s = s.left(e) + QLatin1Char('E') + QString::number(s.mid(e + 1).toInt());
    return s;
}

QString serialDateText(double serial, bool date1904)
{
    // 9999-12-31 is the last day the spreadsheet program shows.
    if (!std::isfinite(serial) || serial < 0 || serial >= (date1904 ? 2957004.0 : 2958466.0))
        return {};
    qint64 days = static_cast<qint64>(std::floor(serial));
    // Rounding can reach a full day: 45000.999999 gives 86400 seconds, which must be carried to
    // day 45001 at midnight, since a time of day cannot hold them.
    qint64 seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // In the 1900 system day 0 is no calendar day, so 0.5 is the bare time "12:00:00". The 1904
    // system starts on a real day 0, 1 January 1904. The test must follow the carry above.
    if (!date1904 && days == 0)
        return QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral("HH:mm:ss"));
    // Serial 59 is 28 February 1900 and 61 is 1 March. Serial 60, the day that never was, falls on
    // 1 March too; from 61 on the base lies one day earlier to make up for it.
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else
        // The 1900 system counts a 29 February 1900 that never was.
        date = days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    return dateTimeText(date, seconds);
}

// --- .xls: the compound file and the workbook's records ------------------

namespace {

// Bytes are widened as unsigned, or one of 0x80 and above would spread its sign over the upper
// half. Reading byte by byte also works at odd addresses and on any byte order.
quint16 le16(const char* p)
{
    return static_cast<quint16>(static_cast<uchar>(p[0]) | (static_cast<uchar>(p[1]) << 8));
}
quint32 le32(const char* p)
{
    return static_cast<quint32>(le16(p)) | (static_cast<quint32>(le16(p + 2)) << 16);
}

// A compound file (the container of an .xls) read from memory. Every sector
// number is checked against the file and every chain against its length, so
// a crafted table can neither loop nor point outside the file.
class CompoundFile {
public:
    // Must succeed before stream() is used, and the file's bytes must outlive this object, which
    // keeps a pointer to them. The steps depend on each other: the sector size and count let
    // sector() work, the allocation table lets chain() work, and the directory's first entry then
    // leads to the stream of small sectors.
    bool open(const QByteArray& file)
    {
        m_file = &file;
        if (file.size() < 512 || !file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const char* h = file.constData();
        m_shift = le16(h + 30);
        if ((m_shift != 9 && m_shift != 12) || le16(h + 32) != 6 || le32(h + 56) != 4096)
            return false;
        m_v3 = m_shift == 9;
        // The header takes the place of one sector: 5120 bytes in sectors of 512 make 10 - 1 = 9.
        // A last, partial sector is counted as well, but sector() refuses it because it runs past
        // the end.
        const qint64 sectors = (file.size() >> m_shift) - 1 + ((file.size() & ((1 << m_shift) - 1)) ? 1 : 0);
        if (sectors <= 0)
            return false;
        m_sectors = static_cast<quint32>(std::min<qint64>(sectors, 0x7FFFFFFF));

        const quint32 fatCount = le32(h + 44);
        if (fatCount > m_sectors)
            return false;
        QList<quint32> fatSectors;
        // The header has room for the first 109 numbers of allocation table sectors; a larger file
        // continues the list in sectors of its own, read below.
        for (int i = 0; i < 109 && static_cast<quint32>(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(le32(h + 76 + 4 * i));
        quint32 difat = le32(h + 68);
        // The last entry of such a sector is the number of the next one, so 512 bytes hold 128 - 1
        // = 127 useful entries.
        const qsizetype perDifat = (qsizetype(1) << m_shift) / 4 - 1;
        for (quint32 n = 0; static_cast<quint32>(fatSectors.size()) < fatCount; ++n) {
            if (n > m_sectors || difat >= m_sectors)
                return false;
            const char* d = sector(difat);
            if (!d)
                return false;
            for (qsizetype i = 0; i < perDifat && static_cast<quint32>(fatSectors.size()) < fatCount; ++i)
                fatSectors.append(le32(d + 4 * i));
            difat = le32(d + 4 * perDifat);
        }
        const qsizetype perSector = (qsizetype(1) << m_shift) / 4;
        for (quint32 s : fatSectors) {
            const char* d = sector(s);
            if (!d)
                return false;
            for (qsizetype i = 0; i < perSector; ++i)
                m_fat.append(le32(d + 4 * i));
        }
        if (!chain(m_fat, le32(h + 48), file.size(), m_dir))
            return false;
        // The first directory entry must be the root storage, type 5. Its start and size fields
        // describe the stream that holds the small sectors.
        if (m_dir.size() < 128 || static_cast<uchar>(m_dir[66]) != 5)
            return false;
        if (!chain(m_fat, le32(m_dir.constData() + 116), file.size(), m_mini))
            return false;
        m_mini.truncate(std::min<qsizetype>(m_mini.size(), le32(m_dir.constData() + 120)));
        const quint32 miniFatStart = le32(h + 60);
        // A file without small streams has no such table. It then stays empty, and miniChain()
        // refuses any chain that is not empty.
        if (miniFatStart != kEnd) {
            QByteArray bytes;
            if (!chain(m_fat, miniFatStart, file.size(), bytes))
                return false;
            for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
                m_miniFat.append(le32(bytes.constData() + i));
        }
        return true;
    }

    // The stream of that name; false when there is none, or more than one.
    bool stream(QStringView name, QByteArray& out) const
    {
        int found = -1;
        for (qsizetype e = 0; e + 128 <= m_dir.size(); e += 128) {
            const char* d = m_dir.constData() + e;
            const quint16 bytes = le16(d + 64);
            // Type 2 is a stream. The name's length is in bytes and includes the closing zero, so
            // "Workbook" has 18 and the loop below reads 8 characters.
            if (d[66] != 2 || bytes < 2 || bytes > 64)
                continue;
            QString entry;
            for (int i = 0; i + 2 < bytes; i += 2)
                entry += QChar(le16(d + i));
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (found >= 0)
                return false;
            found = static_cast<int>(e);
        }
        if (found < 0)
            return false;
        const char* d = m_dir.constData() + found;
        const quint32 start = le32(d + 116);
        const quint32 size = le32(d + 120);
        // The upper half of the size. In files with 512-byte sectors it is not looked at; in the
        // others a stream of 4 GB or more is refused.
        if (!m_v3 && le32(d + 124) != 0)
            return false;
        // Streams under 4096 bytes lie in 64-byte sectors with a table of their own; open() has
        // checked that the header names this very border. A chain yields whole sectors: 5000 bytes
        // arrive as 10 * 512 = 5120 and are cut below.
        const bool ok = size < 4096 ? miniChain(start, size, out) : chain(m_fat, start, size, out);
        if (!ok || out.size() < static_cast<qsizetype>(size))
            return false;
        out.truncate(size);
        return true;
    }

private:
    static constexpr quint32 kEnd = 0xFFFFFFFE;

    const char* sector(quint32 s) const
    {
        // Sector 0 begins one sector into the file, after the header. The sum is done in 64 bits,
        // as a large number would overflow 32 when shifted.
        const qint64 at = (static_cast<qint64>(s) + 1) << m_shift;
        if (s >= m_sectors || at + (qint64(1) << m_shift) > m_file->size())
            return nullptr;
        return m_file->constData() + at;
    }

    // Follows a chain from sector to sector and joins the contents. A chain with more steps than
    // the table has entries must be a loop. The limit may be passed by less than one full sector,
    // for the unused tail of the last. A start at the end mark succeeds with nothing.
    bool chain(const QList<quint32>& table, quint32 start, qint64 limit, QByteArray& out) const
    {
        out.clear();
        const qsizetype size = qsizetype(1) << m_shift;
        qsizetype steps = 0;
        for (quint32 s = start; s != kEnd; s = table[s]) {
            if (s >= static_cast<quint32>(table.size()) || ++steps > table.size())
                return false;
            const char* d = sector(s);
            if (!d)
                return false;
            out.append(d, size);
            if (out.size() > limit + size)
                return false;
        }
        return true;
    }

    // The same walk over 64-byte sectors, whose positions count within m_mini instead of the file.
    bool miniChain(quint32 start, qint64 limit, QByteArray& out) const
    {
        out.clear();
        qsizetype steps = 0;
        for (quint32 s = start; s != kEnd; s = m_miniFat[s]) {
            const qint64 at = static_cast<qint64>(s) * 64;
            if (s >= static_cast<quint32>(m_miniFat.size()) || ++steps > m_miniFat.size() || at + 64 > m_mini.size())
                return false;
            out.append(m_mini.constData() + at, 64);
            if (out.size() > limit + 64)
                return false;
        }
        return true;
    }

    const QByteArray* m_file = nullptr;
    int m_shift = 9;
    bool m_v3 = true;
    quint32 m_sectors = 0;
    QList<quint32> m_fat, m_miniFat;
    QByteArray m_dir, m_mini;
};

// An 8-bit or 16-bit string of the workbook at p, n characters, no further than end.
QString biffChars(const char* p, const char* end, qsizetype n, bool wide)
{
    QString s;
    if (wide) {
        // The declared count may exceed the record, so it is cut to what is there. p must not lie
        // beyond end; the callers make sure of that by testing the record's length first.
        n = std::min<qsizetype>(n, (end - p) / 2);
        for (qsizetype i = 0; i < n; ++i)
            s += QChar(le16(p + 2 * i));
    } else {
        n = std::min<qsizetype>(n, end - p);
        s = QString::fromLatin1(p, n);
    }
    return s;
}

QString biffErrorText(uchar code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

}

// Goes through the workbook's records once. Formats, the date system and the sheet list must come
// before the first sheet's cells, because a formula's result is converted as soon as it is met. No
// fault with workbookFound unset means a sound container without a workbook stream. Encryption is
// only flagged, so the caller must look at it before using the rest.
Fault scanXls(const QByteArray& file, const Limits& limits, XlsScan& out)
{
    out = {};
    CompoundFile cfb;
    if (!cfb.open(file))
        return Fault::Malformed;
    QByteArray wb;
    if (!cfb.stream(u"Workbook", wb) && !cfb.stream(u"Book", wb))
        return Fault::None;
    out.workbookFound = true;

    bool biff8 = false, seenBof = false;
    qint64 firstSheetAt = -1;
    int depth = 0;          // inside the first worksheet: 1, and deeper in its embedded charts
    bool firstDone = false;
    bool dimensionSeen = false;
    QList<int> xfFormats;
    QHash<int, QString> formatCodes;
    int pendingRow = -1, pendingColumn = -1;   // a formula whose text follows in the next record

    const char* base = wb.constData();
    for (qsizetype pos = 0; pos + 4 <= wb.size();) {
        // A record is its id, the length of its data, then the data. The position moves on by at
        // least 4, so the loop ends.
        const quint16 id = le16(base + pos);
        const quint16 len = le16(base + pos + 2);
        const char* d = base + pos + 4;
        const char* end = d + len;
        // A record cut off by the end of the stream ends the scan quietly; what was read before it
        // stands.
        if (pos + 4 + len > wb.size())
            break;

        switch (id) {
        case 0x0809:   // BOF
            // The first BOF of the stream decides the version, which later sets how the lengths
            // and flags of strings are read.
            if (!seenBof && len >= 2) {
                biff8 = le16(d) == 0x0600;
                seenBof = true;
            }
            // The first sheet opens at 1, a chart embedded in it at 2; the chart's EOF returns to
            // 1 and the sheet's to 0, which closes it for good. Cell records count at depth 1
            // only, so a chart's own are passed over.
            if (depth > 0)
                ++depth;
            else if (!firstDone && pos == firstSheetAt)
                depth = 1;
            break;
        case 0x000A:   // EOF
            if (depth > 0 && --depth == 0)
                firstDone = true;
            break;
        case 0x002F:   // FILEPASS
            out.encrypted = true;
            break;
        case 0x0022:   // DATEMODE
            if (len >= 2)
                out.date1904 = le16(d) == 1;
            break;
        case 0x0085:   // BOUNDSHEET: the sheet's place in the stream, its kind and name
            // Only the first entry of kind 0, a worksheet, is taken, so a chart sheet in front of
            // it is skipped. The newer version has a flag byte before the name, hence 8 against 7.
            if (len >= 8 && firstSheetAt < 0 && static_cast<uchar>(d[5]) == 0) {
                firstSheetAt = le32(d);
                const qsizetype n = static_cast<uchar>(d[6]);
                out.firstSheetName = biff8 ? biffChars(d + 8, end, n, d[7] & 1) : biffChars(d + 7, end, n, false);
            }
            break;
        case 0x00E0:   // XF
            // The position in this list is the format index a formula record carries, so no entry
            // may be left out before the cap.
            if (len >= 4 && xfFormats.size() < kMaxStyles)
                xfFormats.append(le16(d + 2));
            break;
        case 0x041E:   // FORMAT
            if (len >= 5 && formatCodes.size() < kMaxStyles) {
                const int fmt = le16(d);
                formatCodes.insert(fmt, biff8 ? biffChars(d + 5, end, le16(d + 2), d[4] & 1)
                                              : biffChars(d + 3, end, static_cast<uchar>(d[2]), false));
            }
            break;
        case 0x0200: {   // DIMENSION
            qint64 rows = 0, columns = 0;
            // The longer form has 32-bit row numbers, the shorter 16-bit ones. The fields read are
            // one past the last used row and column counted from 0, which makes them counts.
            if (len >= 14) {
                rows = le32(d + 4);
                columns = le16(d + 10);
            } else if (len >= 10) {
                rows = le16(d + 2);
                columns = le16(d + 6);
            }
            // Summed over every DIMENSION record in the stream, while rows and columns below
            // describe the first sheet alone.
            out.declaredCells += rows * columns;
            if (depth == 1 && !dimensionSeen) {
                dimensionSeen = true;
                out.rows = static_cast<int>(std::min<qint64>(rows, std::numeric_limits<int>::max()));
                out.columns = static_cast<int>(columns);
            }
            break;
        }
        case 0x0006:   // FORMULA: the result as the workbook last computed it
            if (depth == 1 && len >= 14) {
                const int row = le16(d), column = le16(d + 2), xf = le16(d + 4);
                const char* num = d + 6;
                Cell cell;
                // Forgets an earlier formula still waiting for its text, so that a later STRING
                // cannot land in the wrong cell.
                pendingRow = pendingColumn = -1;
                // These top bytes can belong to no finite number, so they mark another kind of
                // result, told by the first byte. Text comes in a STRING record, so only its place
                // is noted. An empty text leaves the cell empty and it is not listed.
                if (le16(num + 6) == 0xFFFF) {
                    switch (static_cast<uchar>(num[0])) {
                    case 0: pendingRow = row; pendingColumn = column; break;
                    case 1: cell = {num[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), CellKind::Boolean}; break;
                    case 2: cell = {biffErrorText(static_cast<uchar>(num[2])), CellKind::Error}; break;
                    default: break;
                    }
                } else {
                    double value;
                    memcpy(&value, num, sizeof value);
                    QString date;
                    if (xf < xfFormats.size()) {
                        const int fmt = xfFormats[xf];
                        if (isDateFormat(fmt, formatCodes.value(fmt)))
                            date = serialDateText(value, out.date1904);
                    }
                    cell = date.isEmpty() ? makeCell(numberText(value), CellKind::Number) : makeCell(date, CellKind::Date);
                }
                if (cell.kind != CellKind::Empty) {
                    if (out.formulas.size() >= limits.maxCells)
                        return Fault::TooManyCells;
                    out.formulas.append({row, column, std::move(cell)});
                }
            }
            break;
        case 0x0207:   // STRING: the text result of the formula before it
            // Other records may stand between the formula and its text; the place is kept until a
            // STRING or the next FORMULA. Rows and columns in this list count from 0, as in the
            // record.
            if (depth == 1 && pendingRow >= 0 && len >= 2) {
                const qsizetype n = le16(d);
                QString text = biff8 ? (len >= 3 ? biffChars(d + 3, end, n, d[2] & 1) : QString())
                                     : biffChars(d + 2, end, n, false);
                if (!text.isEmpty()) {
                    if (out.formulas.size() >= limits.maxCells)
                        return Fault::TooManyCells;
                    out.formulas.append({pendingRow, pendingColumn, {text.left(kMaxCellChars), CellKind::Text}});
                }
                pendingRow = pendingColumn = -1;
            }
            break;
        default:
            break;
        }
        pos += 4 + len;
    }
    return Fault::None;
}

QString decodeCsv(const QByteArray& bytes)
{
    // With a byte order mark the text is taken as UTF-8 without a test, and the three bytes of the
    // mark are dropped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // UTF-8 is tried first because text in another 8-bit encoding seldom happens to be valid
    // UTF-8. Stateless makes a sequence cut off at the end an error too; otherwise it would be
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return AnsiFile::decode(bytes);
}

Fault parseCsv(const QString& text, const Limits& limits, Sheet& out)
{
    // Rows keep the length they have in the text; columnCount is that of the first. An empty line
    // is a row with one empty cell.
    out = {};
    QList<Cell> record;
    QString field;
    qint64 cells = 0;
    bool inQuotes = false;
    bool fieldStart = true;   // nothing of the field read yet
    bool pending = false;     // something of a record read since the last line end

    auto endField = [&]() -> Fault {
        if (record.size() >= limits.maxColumns)
            return Fault::TooManyColumns;
        // Empty fields count too, since they take up a place in the row.
        if (++cells > limits.maxCells)
            return Fault::TooManyCells;
        record.append(makeCell(field, CellKind::Text));
        field.clear();
        fieldStart = true;
        return Fault::None;
    };
    auto endRecord = [&]() -> Fault {
        if (const Fault f = endField(); f != Fault::None)
            return f;
        if (out.rows.size() >= limits.maxRows)
            return Fault::TooManyRows;
        if (out.rows.isEmpty())
            out.columnCount = static_cast<int>(record.size());
        out.rows.append(std::move(record));
        record = {};
        // Keeps a final line end from adding an empty row: "a,b" gives one row with or without it.
        pending = false;
        return Fault::None;
    };

    const qsizetype n = text.size();
    qsizetype quoteAt = 0;   // where the open quoted field began
    qsizetype countedTo = 0;  // line ends counted before here
    int line = 1;
    for (qsizetype i = 0;; ++i) {
        if (inQuotes && !limits.quotedLineBreaks
            && (i >= n || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))) {
            // Read on, the quote would take every later line into one field: leave
            // out the line it opened on and go on from the next.
            qsizetype lineEnd = quoteAt;
            while (lineEnd < n && text[lineEnd] != QLatin1Char('\r') && text[lineEnd] != QLatin1Char('\n'))
                ++lineEnd;
            // Counting resumes where the last report stopped, so many bad lines do not cost many
            // passes. A CR LF pair is counted once, at its LF.
            for (; countedTo < quoteAt; ++countedTo)
                if (text[countedTo] == QLatin1Char('\n')
                    || (text[countedTo] == QLatin1Char('\r') && !(countedTo + 1 < n && text[countedTo + 1] == QLatin1Char('\n'))))
                    ++line;
            out.unclosedQuoteLines.append(line);
            // Gives back the dropped line's finished fields; the open one had not been counted.
            cells -= record.size();
            record = {};
            field.clear();
            inQuotes = false;
            fieldStart = true;
            pending = false;
            // Left on the last character of the line end, so that the loop's own step goes to the
            // start of the next line.
            i = lineEnd + (lineEnd + 1 < n && text[lineEnd] == QLatin1Char('\r') && text[lineEnd + 1] == QLatin1Char('\n') ? 1 : 0);
            continue;
        }
        if (i >= n)
            break;
        // Tested before each character, so an endless field is stopped early. The last field of
        // the text gets its test after the loop.
        if (field.size() > limits.maxCellChars)
            return Fault::CellTooLong;
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one: "a""b" reads a"b.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (c == QLatin1Char('\r')) {
                // Line ends inside a quoted field are all stored as a single LF.
                field += QLatin1Char('\n');
                if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else {
                field += c;
            }
            continue;
        }
        pending = true;
        // A quote opens a quoted field only as its first character; elsewhere it is text, so 5"
        // stays as it is. Text after a closing quote is added to the field: "ab"c reads abc.
        if (c == QLatin1Char('"') && fieldStart) {
            inQuotes = true;
            fieldStart = false;
            quoteAt = i;
        } else if (c == QLatin1Char(',')) {
            if (const Fault f = endField(); f != Fault::None)
                return f;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (const Fault f = endRecord(); f != Fault::None)
                return f;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    if (field.size() > limits.maxCellChars)
        return Fault::CellTooLong;
    // Takes in a last line without a line end. Where line breaks in quotes are allowed, a quote
    // never closed ends here too, with everything after it in one field.
    if (pending || inQuotes)
        return endRecord();
    return Fault::None;
}

// Gives code outside this namespace block the same cleaning of control characters.
SheetReader::Cell textCell(QString text, SheetReader::CellKind kind)
{
    return makeCell(std::move(text), kind);
}

}

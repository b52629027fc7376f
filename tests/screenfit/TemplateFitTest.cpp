// The printouts: a cell of a row or of the totals holds one line, and a value
// wider than its box (a 24-digit approval number, a fourteen-character amount, a long
// name) is printed whole in a smaller font rather than cut at the box's edge; every
// template filled with the widest values prints its numbers whole and no text
// smaller than can be read.
#include "platform/AppPaths.h"
#include "report/Report.h"
#include "ui/Messages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <map>

namespace {

// The single-line texts of the rows and totals that do not shrink, as "line: text".
QStringList cuttingCells(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QXmlStreamReader x(&f);
    QString band;
    QStringList out;
    while (!x.atEnd()) {
        if (!x.readNextStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("band"))
            band = a.value(QLatin1String("type")).toString();
        else if (x.name() == QLatin1String("text") && (band == QLatin1String("data") || band == QLatin1String("summary"))
                 && a.value(QLatin1String("wrap")) == QLatin1String("false")
                 && a.value(QLatin1String("shrink")) != QLatin1String("true")) {
            const qint64 line = x.lineNumber();
            out << QStringLiteral("%1: %2").arg(line).arg(x.readElementText());
        }
    }
    return out;
}

// ---- What a page draws: every run of text Qt hands the paint engine, with its
// font, where its glyphs lie and the clip it is drawn under (Qt clips a text to
// its box exactly when the text overflows it).

struct Run {
    QString text;
    double points;
    QRectF glyphs;
    QRectF clip;    // null: none
};

class RunEngine : public QPaintEngine {
public:
    RunEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& st) override
    {
        const DirtyFlags f = st.state();
        if (f & DirtyClipEnabled)
            m_clipOn = st.isClipEnabled();
        if (f & (DirtyClipRegion | DirtyClipPath)) {
            const QRectF r = (f & DirtyClipPath) ? st.clipPath().boundingRect() : QRectF(st.clipRegion().boundingRect());
            switch (st.clipOperation()) {
            case Qt::NoClip:
                m_clipOn = false;
                m_clip = QRectF();
                break;
            case Qt::ReplaceClip:
                m_clipOn = true;
                m_clip = r;
                break;
            case Qt::IntersectClip:
                m_clip = m_clipOn && !m_clip.isNull() ? (m_clip & r) : r;
                m_clipOn = true;
                break;
            }
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        runs.push_back({ti.text(), ti.font().pointSizeF(),
                        QRectF(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent()),
                        m_clipOn ? m_clip : QRectF()});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    std::vector<Run> runs;

private:
    bool m_clipOn = false;
    QRectF m_clip;
};

class RunDevice : public QPaintDevice {
public:
    static constexpr int kDpi = 600;
    mutable RunEngine engine;
    QPaintEngine* paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 12 * kDpi;
        case PdmHeight: return 17 * kDpi;
        case PdmWidthMM: return 12 * 254 / 10;
        case PdmHeightMM: return 17 * 254 / 10;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return kDpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

bool isNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9][0-9,]*(\\.[0-9]+)?\\s*%?\\s*$"));
    return number.match(text).hasMatch();
}

// ---- The widest values a template's fields print

// A document's amounts are at most fourteen characters with their commas; a
// quantity carries decimals.
QString widestAmount() { return QStringLiteral("99,999,999,999"); }
QString widestQuantity() { return QStringLiteral("999,999.99"); }
QString someDate() { return QStringLiteral("2026-12-31"); }
QString longestName()
{
    return QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노도로모보소오조초코토포호");
}

// What a field prints, from the cells that hold it: an amount or a quantity where
// a cell is numeric (a number format, or the field alone right-aligned), a date
// by its name, else a forty-character name.
struct Fill {
    std::map<QString, QString> variables;                         // name -> value
    std::map<QString, std::map<QString, QString>> sources;        // source -> column -> value
    std::map<QString, QString> objects;                           // empty named objects -> value
};

// The printouts whose many amount columns hold smaller figures than a document's
// total: a price list's prices and a pay register's items stay below a billion won.
QString widestAmountOf(const QString& templateName)
{
    if (templateName == QLatin1String("ListProdPrice.fr3") || templateName == QLatin1String("PaybookReport.fr3"))
        return QStringLiteral("999,999,999");
    return widestAmount();
}

// A numeric field's widest value by its name or its column's heading.
QString valueFor(const QString& field, bool numeric, const QString& heading = QString(),
                 const QString& amount = widestAmount())
{
    const QString f = field.toLower();
    if (f.contains(QLatin1String("date")) || f.endsWith(QLatin1String("_dt")))
        return someDate();
    if (!numeric)
        return longestName();
    if (heading.contains(QStringLiteral("매수")) || heading.contains(QStringLiteral("건수")))
        return QStringLiteral("99,999");
    if (heading.contains(QStringLiteral("율")) || heading.contains(QStringLiteral("률")))
        return QStringLiteral("-9,999.99%");
    if (f.contains(QLatin1String("qty")) || heading.contains(QStringLiteral("수량"))
        || heading.contains(QStringLiteral("재고")))
        return widestQuantity();
    // The tax is a tenth of the widest supply.
    if (f.contains(QLatin1String("tax")) || heading == QStringLiteral("세액"))
        return amount == widestAmount() ? QStringLiteral("9,999,999,999") : amount;
    return amount;
}

struct Cell {
    double left, width;
    QString band, source, name, content;
    bool right, formatted;
};

Fill fillOf(const QString& path)
{
    const QString amount = widestAmountOf(QFileInfo(path).fileName());
    Fill fill;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fill;
    static const QRegularExpression field(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QList<Cell> cells;
    QXmlStreamReader x(&file);
    QString band, source;
    while (!x.atEnd()) {
        if (!x.readNextStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("band")) {
            band = a.value(QLatin1String("type")).toString();
            source = a.value(QLatin1String("source")).toString();
        }
        if (x.name() != QLatin1String("text"))
            continue;
        cells << Cell{a.value(QLatin1String("left")).toDouble(), a.value(QLatin1String("width")).toDouble(), band, source,
                      a.value(QLatin1String("name")).toString(), QString(),
                      a.value(QLatin1String("align")) == QLatin1String("right"),
                      !a.value(QLatin1String("format")).isEmpty()};
        cells.back().content = x.readElementText();
    }
    // The heading of a row's cell: the fixed text standing over it in a header band.
    auto headingOf = [&](const Cell& c) {
        for (const Cell& h : cells)
            if (h.band != c.band && !h.content.contains(QLatin1Char('[')) && qAbs(h.left - c.left) < 1.5
                && qAbs(h.width - c.width) < 1.5)
                return h.content.simplified().remove(QLatin1Char(' '));
        return QString();
    };
    std::map<QString, QString> varValue;
    std::map<std::pair<QString, QString>, QString> colValue;
    // A field a numeric cell prints is filled as a number, wherever else it appears.
    auto take = [](QString& slot, const QString& value, bool numeric) {
        if (slot.isEmpty() || numeric)
            slot = value;
    };
    for (const Cell& c : cells) {
        QString rest = c.content;
        rest.remove(field).remove(QChar(u'₩')).remove(QLatin1Char(' '));
        const QString heading = headingOf(c);
        // A right-aligned size, unit or name under its heading is still a text.
        static const QStringList texts = {QStringLiteral("규격"), QStringLiteral("단위"), QStringLiteral("코드"),
                                          QStringLiteral("명"),   QStringLiteral("담당"), QStringLiteral("번호"),
                                          QStringLiteral("비고"), QStringLiteral("구분"), QStringLiteral("적요")};
        const bool textHeading = std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return heading.contains(t); });
        const bool numeric = c.formatted || (c.right && rest.isEmpty() && !textHeading);
        if (c.content.trimmed().isEmpty()) {
            // The sheet's own page numbers ("mepage1") are no amounts.
            if (!c.name.isEmpty())
                fill.objects[c.name] = valueFor(c.name, c.right && !c.name.contains(QLatin1String("page"), Qt::CaseInsensitive), heading, amount);
            continue;
        }
        for (auto it = field.globalMatch(c.content); it.hasNext();) {
            QString f = it.next().captured(1).remove(QLatin1Char('"'));
            if (f.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0
                || f.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0 || f.contains(QLatin1Char(' ')))
                continue;
            const int dot = f.indexOf(QLatin1Char('.'));
            if (dot > 0)
                take(colValue[{f.left(dot), f.mid(dot + 1)}], valueFor(f.mid(dot + 1), numeric, heading, amount), numeric);
            else if (!c.source.isEmpty())
                // A list band's own columns ("[Me3]" over "UserSet").
                take(colValue[{c.source, f}], valueFor(f, numeric, heading, amount), numeric);
            else
                take(varValue[f], valueFor(f, numeric, heading, amount), numeric);
        }
    }
    fill.variables = varValue;
    for (const auto& [sc, v] : colValue)
        fill.sources[sc.first][sc.second] = v;
    return fill;
}

// What a template filled with the widest values prints out of reach or too small.
QStringList printFaults(const QString& name)
{
    QStringList out;
    const Fill fill = fillOf(QStringLiteral(QVL_SOURCE_DIR "/templates/") + name);
    Report r;
    if (!r.load(name))
        return {QStringLiteral("does not load")};
    for (const auto& [v, value] : fill.variables)
        r.setVariable(v, value);
    for (const auto& [source, columns] : fill.sources) {
        Report::Row row;
        for (const auto& [c, value] : columns)
            row.insert(c, value);
        r.setDataSource(source, Report::Rows{row, row, row});
    }
    for (const auto& [o, value] : fill.objects)
        if (ReportObject obj = r.object(o); obj && obj.isVisible())
            obj.setText(value);
    r.prepare();
    if (const QByteArray dir = qgetenv("QVL_SHOT_DIR"); !dir.isEmpty())
        r.exportPdf(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    for (int page = 0; page < r.pageCount(); ++page) {
        RunDevice device;
        QPainter painter(&device);
        r.paintPage(page, painter);
        painter.end();
        for (const Run& run : device.engine.runs) {
            const QString where = QStringLiteral("%1 page %2: \"%3\"").arg(name).arg(page + 1).arg(run.text);
            if (!run.text.trimmed().isEmpty() && run.points < 7.0 - 0.05)
                out << where + QStringLiteral(" at %1 pt, %2 units from the paper's left")
                                   .arg(run.points, 0, 'f', 1)
                                   .arg(qRound(run.glyphs.left() * 96 / RunDevice::kDpi));
            // A pixel of slack for the glyphs' rounding at this resolution.
            if (isNumber(run.text) && !run.clip.isNull()
                && !run.clip.adjusted(-1, -1, 1, 1).contains(QRectF(run.glyphs.left(), run.clip.top(), run.glyphs.width(), 1)))
                out << where + QStringLiteral(" cut by its box");
        }
    }
    return out;
}

}

TEST(TemplateFitTest, ListCellsShrinkRatherThanCutTheirValues)
{
    const QDir dir(QStringLiteral(QVL_SOURCE_DIR "/templates"));
    const QStringList lists = dir.entryList({"List*.fr3", "*List*.fr3", "Ledger.fr3", "PayBook*.fr3"}, QDir::Files);
    ASSERT_GE(lists.size(), 6);
    for (const char* taxLists : {"ListTaxTSale.fr3", "ListTaxCSale.fr3", "ListTaxTFree.fr3", "ListTaxCFree.fr3",
                                 "ListTaxTPurc.fr3", "ListTaxCPurc.fr3"})
        EXPECT_TRUE(lists.contains(QString::fromLatin1(taxLists))) << taxLists;
    for (const QString& name : lists) {
        const QStringList cells = cuttingCells(dir.filePath(name));
        EXPECT_TRUE(cells.isEmpty()) << name.toStdString() << "\n" << cells.join(QLatin1Char('\n')).toStdString();
    }
}

// Every template with the widest values its fields print: numbers whole inside
// their cells, and no text (a 40-character name shrunk to fit) below 7 points.
TEST(TemplateFitTest, EveryTemplatePrintsTheWidestValuesWholeAndReadable)
{
    QStringList messages;
    Msg::setHandler([&](const Msg::Request& q) {
        messages << q.text;
        return Msg::ResultOk;
    });
    AppPaths::setProgramFolder(QStringLiteral(QVL_SOURCE_DIR "/templates"));
    const QStringList names = QDir(QStringLiteral(QVL_SOURCE_DIR "/templates")).entryList({"*.fr3"}, QDir::Files);
    ASSERT_GE(names.size(), 60);
    QStringList faults;
    for (const QString& name : names)
        faults << printFaults(name);
    Msg::setHandler({});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// Reads the XML template format described in TEMPLATES.md. The reader is strict:
// an unknown element, attribute or value stops the load with its line, so a
// template author sees a typo at once instead of a silently wrong printout.
#include "report/ReportModel.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

namespace report {
namespace {

constexpr double kDefaultMargin = 37.7953;   // 10 mm
// NanumBarunGothic stands in for Gulim. (NanumGothic draws as well, but its
// space glyph reaches the PDF's text as U+0001, so copied text loses its blanks.)
const char* const kDefaultFont = "NanumBarunGothic";

// The Windows faces a template author may name, mapped to the Nanum faces here.
QString fontFamily(const QString& name)
{
    // Keys are lower case because the lookup lowers the wanted name, so "Gulim" and "gulim" both
    // match. A name not listed comes back as written and is handed to QFont unchanged.
    static const QHash<QString, QString> faces = {
        {QStringLiteral("굴림"), QLatin1String(kDefaultFont)},     {QStringLiteral("gulim"), QLatin1String(kDefaultFont)},
        {QStringLiteral("굴림체"), QLatin1String(kDefaultFont)},   {QStringLiteral("gulimche"), QLatin1String(kDefaultFont)},
        {QStringLiteral("돋움"), QLatin1String(kDefaultFont)},     {QStringLiteral("dotum"), QLatin1String(kDefaultFont)},
        {QStringLiteral("맑은 고딕"), QLatin1String(kDefaultFont)}, {QStringLiteral("malgun gothic"), QLatin1String(kDefaultFont)},
        {QStringLiteral("바탕"), QStringLiteral("NanumMyeongjo")}, {QStringLiteral("batang"), QStringLiteral("NanumMyeongjo")},
        {QStringLiteral("궁서"), QStringLiteral("NanumMyeongjo")}, {QStringLiteral("gungsuh"), QStringLiteral("NanumMyeongjo")}};
    return faces.value(name.toLower(), name);
}
constexpr double kDefaultFontSize = 10.0;

// Thrown by Reader::fail and caught in readTemplate, so the reading methods need no error results
// of their own.
struct Failure {
    QString text;
};

// Walks the stream with one method per element. Each of these starts with the stream on its
// element's start tag and returns once the matching end tag has been read, so the caller's
// readNextStartElement loop goes on with the next sibling. A new element must keep to this or the
// loop above it ends too early or skips elements.
class Reader {
public:
    explicit Reader(QXmlStreamReader& xml) : m_xml(xml) {}

    void readReport(Template* t)
    {
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("<report> 요소가 없습니다."));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("최상위 요소는 <report>여야 합니다."));
        // Attributes belong to the start tag the stream stands on, so they have to be taken before
        // the loop below moves it.
        const auto attrs = attributes({"copies"});
        t->copies = attrs.contains("copies") ? toInt(attrs["copies"], 1, 99) : 1;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("page"))
                unexpected();
            t->pages.push_back(readPage(t));
        }
        if (t->pages.empty())
            fail(QStringLiteral("<page> 요소가 없습니다."));
    }

private:
    using Attrs = QHash<QString, QString>;

    // Throws with the line the stream has reached, which for checks made after an element's
    // children is the end of that element rather than its start.
    [[noreturn]] void fail(const QString& why) const
    {
        throw Failure{QStringLiteral("%1번째 줄: %2").arg(m_xml.lineNumber()).arg(why)};
    }

    [[noreturn]] void unexpected() const
    {
        fail(QStringLiteral("알 수 없는 요소 <%1>").arg(m_xml.name().toString()));
    }

    // Checks every attribute of the current element against the names the caller allows and trims
    // the values. Names must match in case, so "fontsize" stops the load where "fontSize" is
    // allowed. The result holds only what the author wrote; defaults come from the readers below.
    Attrs attributes(std::initializer_list<const char*> allowed) const
    {
        Attrs out;
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            const QString key = a.name().toString();
            bool known = false;
            for (const char* k : allowed)
                known = known || key == QLatin1String(k);
            if (!known)
                fail(QStringLiteral("<%1>에 알 수 없는 속성 '%2'").arg(m_xml.name().toString(), key));
            out.insert(key, a.value().toString().trimmed());
        }
        return out;
    }

    double toLength(const QString& text, const char* what) const
    {
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("%1의 값 '%2'은(는) 숫자가 아닙니다.").arg(QLatin1String(what), text));
        return v;
    }

    // The fallback stands in for a missing attribute only; one written but empty goes to toLength
    // and fails.
    double length(const Attrs& a, const char* key, double fallback) const
    {
        const auto it = a.find(QLatin1String(key));
        return it == a.end() ? fallback : toLength(*it, key);
    }

    int toInt(const QString& text, int min, int max) const
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        if (!ok || v < min || v > max)
            fail(QStringLiteral("값 '%1'은(는) %2에서 %3 사이의 정수여야 합니다.").arg(text).arg(min).arg(max));
        return v;
    }

    // Anything but the six spellings fails, so a typo can't count as false; fail never returns,
    // which is why nothing follows it.
    bool flag(const Attrs& a, const char* key, bool fallback) const
    {
        const auto it = a.find(QLatin1String(key));
        if (it == a.end())
            return fallback;
        const QString v = it->toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        fail(QStringLiteral("%1의 값 '%2'은(는) true 또는 false여야 합니다.").arg(QLatin1String(key), *it));
    }

    // "none" yields an invalid QColor, the value Style::fill uses for no fill; an unknown name
    // yields one too, so it has to be refused separately after the parse.
    QColor colour(const Attrs& a, const char* key, const QColor& fallback) const
    {
        const auto it = a.find(QLatin1String(key));
        if (it == a.end())
            return fallback;
        if (it->compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return QColor();
        QColor c(*it);
        if (!c.isValid())
            fail(QStringLiteral("%1의 색 '%2'을(를) 알 수 없습니다.").arg(QLatin1String(key), *it));
        return c;
    }

    // Page defaults that objects inherit.
    struct Defaults {
        QString font = QLatin1String(kDefaultFont);
        double fontSize = kDefaultFontSize;
    };

    // Serves every kind of object. Attributes that readObject does not allow for a kind can't be
    // in the map, so they take their defaults here: the lists in readObject decide what a kind can
    // set.
    std::shared_ptr<const Style> readStyle(const Attrs& a, Item::Kind kind) const
    {
        auto s = std::make_shared<Style>();
        QFont f(fontFamily(a.value(QStringLiteral("font"), m_defaults.font)));
        const double size = length(a, "fontSize", m_defaults.fontSize);
        if (size <= 0 || size > 500)
            fail(QStringLiteral("fontSize가 범위를 벗어났습니다."));
        f.setPointSizeF(size);
        f.setBold(flag(a, "bold", false));
        f.setItalic(flag(a, "italic", false));
        f.setUnderline(flag(a, "underline", false));
        // Unhinted glyph widths scale with the resolution, so text measured at one resolution fits
        // at another.
        f.setHintingPreference(QFont::PreferNoHinting);
        s->font = f;
        s->color = colour(a, "color", QColor(Qt::black));
        // Only text objects have a frameColor attribute; the frame of a picture or rect takes the
        // object's own color.
        s->frameColor = kind == Item::Text ? colour(a, "frameColor", QColor(Qt::black)) : s->color;
        s->fill = colour(a, "fill", QColor());
        s->pen = length(a, "pen", 1.0);
        if (s->pen < 0)
            fail(QStringLiteral("pen은 0 이상이어야 합니다."));
        s->wrap = flag(a, "wrap", true);
        s->shrink = flag(a, "shrink", false);
        s->stretch = flag(a, "stretch", false);

        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        const QString align = a.value(QStringLiteral("align"), QStringLiteral("left")).toLower();
        if (align == QLatin1String("left")) h = Qt::AlignLeft;
        else if (align == QLatin1String("center")) h = Qt::AlignHCenter;
        else if (align == QLatin1String("right")) h = Qt::AlignRight;
        else if (align == QLatin1String("justify")) h = Qt::AlignJustify;
        else fail(QStringLiteral("align은 left, center, right, justify 중 하나여야 합니다."));
        const QString valign = a.value(QStringLiteral("valign"), QStringLiteral("top")).toLower();
        if (valign == QLatin1String("top")) v = Qt::AlignTop;
        else if (valign == QLatin1String("center")) v = Qt::AlignVCenter;
        else if (valign == QLatin1String("bottom")) v = Qt::AlignBottom;
        else fail(QStringLiteral("valign은 top, center, bottom 중 하나여야 합니다."));
        s->align = h | v;

        const QString frame = a.value(QStringLiteral("frame")).toLower();
        // A rect has no frame attribute, so this value stands; the block below runs for texts and
        // pictures that name their sides.
        if (kind == Item::Rect)
            s->frame = FrameAll;
        if (!frame.isEmpty()) {
            s->frame = 0;
            // The list is worked through in order: "left,bottom" gives 1 | 8 = 9, and "none" drops
            // the sides before it, so "left,none,top" leaves only the top.
            for (const QString& side : frame.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString t = side.trimmed();
                if (t == QLatin1String("all")) s->frame |= FrameAll;
                else if (t == QLatin1String("none")) s->frame = 0;
                else if (t == QLatin1String("left")) s->frame |= FrameLeft;
                else if (t == QLatin1String("top")) s->frame |= FrameTop;
                else if (t == QLatin1String("right")) s->frame |= FrameRight;
                else if (t == QLatin1String("bottom")) s->frame |= FrameBottom;
                else fail(QStringLiteral("frame은 all, none, left, top, right, bottom의 조합이어야 합니다."));
            }
        }
        const auto fmt = a.find(QStringLiteral("format"));
        if (fmt != a.end() && !parseNumberFormat(*fmt, &s->format))
            fail(QStringLiteral("format '%1'을(를) 알 수 없습니다 (예: #,##0 또는 #,##0.00).").arg(*fmt));
        return s;
    }

    // Names are unique in the whole template, across pages and bands and without regard to case,
    // because index files items by lower-case name and a second one would replace the first.
    // Unnamed objects are not checked, so there may be several.
    void setName(Template* t, Item* item, const Attrs& a)
    {
        item->name = a.value(QStringLiteral("name"));
        if (item->name.isEmpty())
            return;
        const QString key = item->name.toLower();
        if (m_names.contains(key))
            fail(QStringLiteral("이름 '%1'이(가) 두 번 쓰였습니다.").arg(item->name));
        m_names.insert(key);
    }

    // A line passes sized as false because a horizontal one has no height and a vertical one no
    // width. Position is not checked, so left and top may be negative.
    void readGeometry(Item* item, const Attrs& a, bool sized)
    {
        item->left = length(a, "left", 0);
        item->top = length(a, "top", 0);
        item->width = length(a, "width", 0);
        item->height = length(a, "height", 0);
        if (sized && (item->width <= 0 || item->height <= 0))
            fail(QStringLiteral("<%1>에는 양수인 width와 height가 필요합니다.").arg(m_xml.name().toString()));
        item->visible = flag(a, "visible", true);
    }

    std::shared_ptr<Item> readObject(Template* t, bool allowSubreport)
    {
        auto item = std::make_shared<Item>();
        // This view points into the stream's own storage, so all comparisons with it come before
        // anything more is read.
        const QStringView tag = m_xml.name();
        if (tag == QLatin1String("text")) {
            const Attrs a = attributes({"name", "left", "top", "width", "height", "visible", "font", "fontSize",
                                        "bold", "italic", "underline", "color", "fill", "frame", "frameColor",
                                        "pen", "align", "valign", "wrap", "shrink", "format"});
            item->kind = Item::Text;
            setName(t, item.get(), a);
            readGeometry(item.get(), a, true);
            item->style = readStyle(a, Item::Text);
            // Moves past the end tag, so the text branch returns on its own. A child element
            // inside the text sets the stream's error, which the next check turns into a failure.
            item->text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError())
                fail(m_xml.errorString());
            item->segments = parseFields(item->text);
            return item;
        }
        if (tag == QLatin1String("line")) {
            const Attrs a = attributes({"name", "left", "top", "width", "height", "visible", "pen", "color"});
            item->kind = Item::Line;
            setName(t, item.get(), a);
            readGeometry(item.get(), a, false);
            item->style = readStyle(a, Item::Line);
        } else if (tag == QLatin1String("rect")) {
            const Attrs a = attributes({"name", "left", "top", "width", "height", "visible", "pen", "color", "fill"});
            item->kind = Item::Rect;
            setName(t, item.get(), a);
            readGeometry(item.get(), a, true);
            item->style = readStyle(a, Item::Rect);
        } else if (tag == QLatin1String("picture")) {
            const Attrs a = attributes({"name", "left", "top", "width", "height", "visible", "file", "stretch",
                                        "frame", "pen", "color"});
            item->kind = Item::Picture;
            setName(t, item.get(), a);
            readGeometry(item.get(), a, true);
            item->style = readStyle(a, Item::Picture);
            const QString file = a.value(QStringLiteral("file"));
            if (!file.isEmpty()) {
                const QString path = QFileInfo(file).isAbsolute() ? file : AppPaths::file(file);
                item->picture.load(path);   // a missing picture leaves the box empty
            }
        } else if (tag == QLatin1String("subreport") && allowSubreport) {
            // Reached only for objects directly on a page: items in bands are read with
            // allowSubreport false, so a subreport there or inside another subreport ends in
            // unexpected().
            const Attrs a = attributes({"name", "left", "top", "width", "height", "visible"});
            item->kind = Item::Subreport;
            setName(t, item.get(), a);
            readGeometry(item.get(), a, true);
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != QLatin1String("band"))
                    unexpected();
                Band b = readBand(t, false);
                if (b.type != Band::Header && b.type != Band::Data && b.type != Band::Footer)
                    fail(QStringLiteral("subreport 안에는 header, data, footer 밴드만 둘 수 있습니다."));
                item->bands.push_back(std::move(b));
            }
            // The band loop has already read the end tag; going on to the check below would read
            // into the next sibling.
            return item;
        } else {
            unexpected();
        }
        // Lines, rects and pictures take no children. The call is also what reads their end tag,
        // so it can't be left out even for empty elements.
        if (m_xml.readNextStartElement())
            unexpected();
        return item;
    }

    // The band's type decides which other attributes it may have: source is required for data and
    // refused elsewhere, repeat may be true only for header.
    Band readBand(Template* t, bool allowSubreport)
    {
        const Attrs a = attributes({"type", "height", "source", "repeat"});
        Band b;
        static const QHash<QString, Band::Type> types = {
            {QStringLiteral("title"), Band::Title},       {QStringLiteral("pageheader"), Band::PageHeader},
            {QStringLiteral("header"), Band::Header},     {QStringLiteral("data"), Band::Data},
            {QStringLiteral("footer"), Band::Footer},     {QStringLiteral("summary"), Band::Summary},
            {QStringLiteral("pagefooter"), Band::PageFooter}};
        const auto type = types.find(a.value(QStringLiteral("type")).toLower());
        if (type == types.end())
            fail(QStringLiteral("band의 type은 title, pageHeader, header, data, footer, summary, pageFooter 중 하나여야 합니다."));
        b.type = *type;
        // The -1 makes a missing height fail the same test as a negative one; a height of 0 is
        // accepted.
        b.height = length(a, "height", -1);
        if (b.height < 0)
            fail(QStringLiteral("band에는 height가 필요합니다."));
        b.source = a.value(QStringLiteral("source")).toLower();
        if (b.type == Band::Data && b.source.isEmpty())
            fail(QStringLiteral("data 밴드에는 source가 필요합니다."));
        if (b.type != Band::Data && !b.source.isEmpty())
            fail(QStringLiteral("source는 data 밴드에만 씁니다."));
        b.repeat = flag(a, "repeat", false);
        if (b.repeat && b.type != Band::Header)
            fail(QStringLiteral("repeat는 header 밴드에만 씁니다."));
        while (m_xml.readNextStartElement())
            b.items.push_back(readObject(t, allowSubreport));
        return b;
    }

    Page readPage(Template* t)
    {
        const Attrs a = attributes({"paper", "orientation", "width", "height", "margins", "marginLeft",
                                    "marginTop", "marginRight", "marginBottom", "font", "fontSize"});
        Page p;
        const QString orientation = a.value(QStringLiteral("orientation"), QStringLiteral("portrait")).toLower();
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            fail(QStringLiteral("orientation은 portrait 또는 landscape여야 합니다."));
        const bool landscape = orientation == QLatin1String("landscape");
        // A size of its own needs both numbers: the missing one counts as 0 and fails. The shape
        // then settles the orientation. A width of 480 and height of 288 give a page size of 3 by
        // 5 inches, landscape, laid out 480 wide.
        if (a.contains(QStringLiteral("width")) || a.contains(QStringLiteral("height"))) {
            if (a.contains(QStringLiteral("paper")))
                fail(QStringLiteral("paper와 width/height는 함께 쓸 수 없습니다."));
            const double w = length(a, "width", 0), h = length(a, "height", 0);
            if (w <= 0 || h <= 0)
                fail(QStringLiteral("page에는 양수인 width와 height가 필요합니다."));
            // The size as written is the size as laid out; the printer gets it upright.
            p.pageSize = QPageSize(QSizeF(std::min(w, h) / 96.0, std::max(w, h) / 96.0), QPageSize::Inch,
                                   QString(), QPageSize::FuzzyMatch);
            p.orientation = w > h ? QPageLayout::Landscape : QPageLayout::Portrait;
            p.width = w;
            p.height = h;
        } else {
            static const QHash<QString, QPageSize::PageSizeId> papers = {
                {QStringLiteral("a3"), QPageSize::A3}, {QStringLiteral("a4"), QPageSize::A4},
                {QStringLiteral("a5"), QPageSize::A5}, {QStringLiteral("b4"), QPageSize::B4},
                {QStringLiteral("b5"), QPageSize::B5}, {QStringLiteral("letter"), QPageSize::Letter},
                {QStringLiteral("legal"), QPageSize::Legal}};
            const auto id = papers.find(a.value(QStringLiteral("paper"), QStringLiteral("A4")).toLower());
            if (id == papers.end())
                fail(QStringLiteral("paper는 A3, A4, A5, B4, B5, Letter, Legal 중 하나여야 합니다."));
            p.pageSize = QPageSize(*id);
            // Qt gives the upright size, A4 being about 8.27 by 11.69 inches, so upright the page
            // is about 794 by 1122 and landscape swaps the two.
            const QSizeF inch = p.pageSize.size(QPageSize::Inch);
            p.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
            p.width = (landscape ? inch.height() : inch.width()) * 96.0;
            p.height = (landscape ? inch.width() : inch.height()) * 96.0;
        }
        // margins sets all four sides and a side's own attribute overrides it: margins 20 with
        // marginLeft 40 gives 40 on the left and 20 elsewhere.
        const double m = length(a, "margins", kDefaultMargin);
        p.margins = QMarginsF(length(a, "marginLeft", m), length(a, "marginTop", m), length(a, "marginRight", m),
                              length(a, "marginBottom", m));
        // Set before any child is read, because readStyle takes them from here, and set anew for
        // each page, so one page's font does not carry over to the next.
        m_defaults.font = a.value(QStringLiteral("font"), QLatin1String(kDefaultFont));
        m_defaults.fontSize = length(a, "fontSize", kDefaultFontSize);

        bool header = false, footer = false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("band")) {
                Band b = readBand(t, false);
                // std::exchange returns the old flag while setting it, so the first header or
                // footer passes and the second fails.
                if ((b.type == Band::PageHeader && std::exchange(header, true))
                    || (b.type == Band::PageFooter && std::exchange(footer, true)))
                    fail(QStringLiteral("page에는 pageHeader와 pageFooter가 하나씩만 있을 수 있습니다."));
                p.bands.push_back(std::move(b));
            } else {
                p.objects.push_back(readObject(t, true));
            }
        }
        return p;
    }

    QXmlStreamReader& m_xml;
    Defaults m_defaults;
    QSet<QString> m_names;
};

// Follows subreport bands down to their items; other kinds have no bands, so the recursion ends
// there. The map shares the items with the pages, so a change made through a name shows in the
// page itself.
void index(Template* t, std::vector<std::shared_ptr<Item>>& items)
{
    for (auto& item : items) {
        if (!item->name.isEmpty())
            t->byName.insert(item->name.toLower(), item);
        for (Band& b : item->bands)
            index(t, b.items);
    }
}

}

// Builds the template in a local and moves it to out at the end, so a failed load leaves out as it
// was.
bool readTemplate(const QString& path, Template* out, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    Template t;
    t.path = path;
    try {
        Reader reader(xml);
        reader.readReport(&t);
        // On malformed XML readNextStartElement just returns false, so readReport can finish
        // normally with part of a template; this check turns that into a failure. The handler
        // below prefers the stream's own error over a follow-on one such as a missing page.
        if (xml.hasError())
            throw Failure{QStringLiteral("%1번째 줄: %2").arg(xml.lineNumber()).arg(xml.errorString())};
    } catch (const Failure& f) {
        *error = xml.hasError() && !f.text.contains(xml.errorString())
                     ? QStringLiteral("%1번째 줄: %2").arg(xml.lineNumber()).arg(xml.errorString())
                     : f.text;
        return false;
    }
    for (Page& p : t.pages) {
        index(&t, p.objects);
        for (Band& b : p.bands)
            index(&t, b.items);
    }
    *out = std::move(t);
    return true;
}

}

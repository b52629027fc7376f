// Lays a template out into pages: bands flow down the page and onto new pages,
// page header and footer repeat, subreports fill their own box.
#include "report/Layout.h"
#include "core/ShownText.h"
#include "core/AmountText.h"

namespace report {
namespace {
// Tolerance for heights added up as doubles, so a band that exactly fills the space is not pushed
// out by a rounding error.
constexpr double kEpsilon = 0.001;
}

Layout::Layout(const Template& t, const QHash<QString, std::shared_ptr<Source>>& sources,
               const QHash<QString, QString>& variables, Document& doc)
    : m_template(t), m_sources(sources), m_variables(variables), m_doc(doc)
{
}

void Layout::run()
{
    // Fields read the row at current, so bands placed before any data band show the first row.
    for (auto& s : m_sources)
        s->current = 0;
    for (const Page& p : m_template.pages)
        layoutPage(p);
}

Source* Layout::source(const QString& name) const
{
    const auto it = m_sources.find(name);
    return it == m_sources.end() ? nullptr : it->get();
}

// Finds the page header and footer before anything is placed, since startPage draws the one and
// m_bodyBottom leaves room for the other. The remaining bands then flow in template order, and the
// last page gets its footer at the end.
void Layout::layoutPage(const Page& p)
{
    m_page = &p;
    m_pageHeader = m_pageFooter = m_repeatHeader = nullptr;
    for (const Band& b : p.bands) {
        if (b.type == Band::PageHeader)
            m_pageHeader = &b;
        else if (b.type == Band::PageFooter)
            m_pageFooter = &b;
    }
    // With a page height of 297, a bottom margin of 10 and a footer of 15, the body ends at 272.
    m_bodyBottom = p.height - p.margins.bottom() - (m_pageFooter ? m_pageFooter->height : 0.0);
    startPage(true);
    for (const Band& b : p.bands) {
        switch (b.type) {
        case Band::Title:
        case Band::PageHeader:
        case Band::PageFooter:
            break;
        case Band::Header:
            place(b, nullptr);
            // Remembered only for the data that follows: the next header replaces it, and the end
            // of a data band clears it.
            m_repeatHeader = b.repeat ? &b : nullptr;
            break;
        case Band::Data:
            if (Source* s = source(b.source)) {
                const int n = static_cast<int>(s->rows.size());
                for (int r = 0; r < n; ++r) {
                    // Set before place, because Field segments find their row through it. It stays
                    // on the last row after the loop, so a footer or summary naming this source
                    // reads that row.
                    s->current = r;
                    place(b, s);
                }
            }
            m_repeatHeader = nullptr;
            break;
        case Band::Footer:
        case Band::Summary:
            place(b, nullptr);
            break;
        }
    }
    finishPage();
}

// Appends a page and makes it current before drawing, as emitItem adds to the page at m_pageIndex.
// The page's own objects come first, then the title on a first page, then the page header; m_y
// ends below them.
void Layout::startPage(bool first)
{
    const Page& p = *m_page;
    PreparedPage out;
    out.pageSize = p.pageSize;
    out.orientation = p.orientation;
    out.width = p.width;
    out.height = p.height;
    m_doc.pages.push_back(std::move(out));
    m_pageIndex = static_cast<int>(m_doc.pages.size()) - 1;
    for (const auto& item : p.objects)
        emitItem(*item, p.margins.left(), p.margins.top(), nullptr);
    m_y = p.margins.top();
    // The title heads the first page, above the page header.
    if (first)
        for (const Band& b : p.bands)
            if (b.type == Band::Title) {
                emitBand(b, p.margins.left(), m_y, nullptr);
                m_y += b.height;
            }
    if (m_pageHeader) {
        emitBand(*m_pageHeader, p.margins.left(), m_y, nullptr);
        m_y += m_pageHeader->height;
    }
    // No body band is on the page yet; place relies on this to avoid breaking again at once.
    m_fresh = true;
}

void Layout::finishPage()
{
    if (m_pageFooter)
        emitBand(*m_pageFooter, m_page->margins.left(),
                 m_page->height - m_page->margins.bottom() - m_pageFooter->height, nullptr);
}

// Puts a band at m_y and moves m_y down, starting a new page first when the band would pass
// m_bodyBottom. With the body ending at 272, a band of height 15 at 260 would reach 275 and moves
// on.
void Layout::place(const Band& b, Source* rowSource)
{
    // A band taller than an empty page goes on that page anyway rather than
    // asking for new pages without end.
    if (m_y + b.height > m_bodyBottom + kEpsilon && !m_fresh) {
        finishPage();
        startPage(false);
        if (m_repeatHeader && b.type == Band::Data) {
            // Drawn directly rather than through place, so repeating the header can't cause
            // another page break.
            emitBand(*m_repeatHeader, m_page->margins.left(), m_y, nullptr);
            m_y += m_repeatHeader->height;
        }
    }
    emitBand(b, m_page->margins.left(), m_y, rowSource);
    m_y += b.height;
    m_fresh = false;
}

void Layout::emitBand(const Band& b, double x, double y, Source* rowSource)
{
    for (const auto& item : b.items)
        emitItem(*item, x, y, rowSource);
}

// Fills the subreport's box from the top and never starts a new page. A band other than Data that
// doesn't fit ends the subreport; data rows that don't fit are left out, and the next band is
// still tried.
void Layout::emitSubreport(const Item& sub, double ox, double oy)
{
    const double x = ox + sub.left;
    double y = oy + sub.top;
    const double bottom = y + sub.height;
    for (const Band& b : sub.bands) {
        if (b.type != Band::Data) {
            if (y + b.height > bottom + kEpsilon)
                return;
            emitBand(b, x, y, nullptr);
            y += b.height;
            continue;
        }
        Source* s = source(b.source);
        if (!s)
            continue;
        // An outer data band may be walking the same source; without restoring its row, items
        // drawn after the subreport would read the wrong one.
        const int saved = s->current;
        const int n = static_cast<int>(s->rows.size());
        for (int r = 0; r < n && y + b.height <= bottom + kEpsilon; ++r) {
            s->current = r;
            emitBand(b, x, y, s);
            y += b.height;
        }
        s->current = saved;
    }
}

// *known becomes false only when the source has rows but not this column, which lets expand tell
// an unknown name from an empty value.
QString Layout::cell(const Source& s, const QString& column, bool* known) const
{
    const auto col = s.columns.find(column);
    if (col == s.columns.end()) {
        // A source without rows knows no columns: every field of it is empty.
        *known = s.rows.empty();
        return {};
    }
    *known = true;
    if (s.current < 0 || s.current >= static_cast<int>(s.rows.size()))
        return {};
    const auto& row = s.rows[static_cast<size_t>(s.current)];
    // A row shorter than the column list gives an empty value.
    return *col < static_cast<int>(row.size()) ? row[static_cast<size_t>(*col)] : QString();
}

// Joins the item's segments into the text to draw. A Name is looked up among the variables first
// and then in the band's row; whatever can't be resolved prints as its bracketed source text.
QString Layout::expand(const Item& item, Source* rowSource, bool* totalPages) const
{
    const NumberFormat& fmt = item.style->format;
    QString out;
    for (const Segment& seg : item.segments) {
        switch (seg.kind) {
        case Segment::Literal:
            out += seg.text;
            break;
        case Segment::PageNo:
            // The index counts pages of the whole document, so numbering runs on from one template
            // page to the next.
            out += QString::number(m_pageIndex + 1);
            break;
        case Segment::TotalPages:
            // The total isn't known during layout, so a mark goes into the text and *totalPages
            // records that it is there.
            out += kTotalPagesMark;
            *totalPages = true;
            break;
        case Segment::Name: {
            const auto v = m_variables.find(seg.column);
            if (v != m_variables.end()) {
                out += formatNumber(ShownMasked(*v), fmt);
                break;
            }
            bool known = false;
            QString value;
            if (rowSource)
                value = cell(*rowSource, seg.column, &known);
            out += known ? formatNumber(ShownMasked(value), fmt) : seg.text;
            break;
        }
        case Segment::Field: {
            // Uses the source named in the field at its current row, so it also works in bands
            // placed without a row source.
            const Source* s = source(seg.source);
            bool known = false;
            const QString value = s ? cell(*s, seg.column, &known) : QString();
            out += known ? formatNumber(ShownMasked(value), fmt) : seg.text;
            break;
        }
        }
    }
    return out;
}

// Turns an item into a Drawn at page coordinates, with ox and oy as the corner of its band or page
// area. Text and picture items need a style, which is read without a null check.
void Layout::emitItem(const Item& item, double ox, double oy, Source* rowSource)
{
    if (!item.visible)
        return;
    if (item.kind == Item::Subreport) {
        emitSubreport(item, ox, oy);
        return;
    }
    Drawn d;
    d.kind = item.kind;
    d.rect = QRectF(ox + item.left, oy + item.top, item.width, item.height);
    d.style = item.style;
    switch (item.kind) {
    case Item::Text:
        // A masked date or number set with nothing typed prints as nothing.
        d.text = item.literal ? ShownMasked(item.text) : expand(item, rowSource, &d.totalPages);
        if (d.text.contains(QLatin1Char('\r'))) {
            d.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            d.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        // Empty text is still drawn when it has a frame or a fill to show.
        if (d.text.isEmpty() && !item.style->frame && !item.style->fill.isValid())
            return;
        break;
    case Item::Picture:
        // Unlike text, an empty picture is kept only for its frame; a fill alone doesn't count.
        if (item.picture.isNull() && !item.style->frame)
            return;
        d.picture = item.picture;
        break;
    default:
        break;
    }
    m_doc.pages[static_cast<size_t>(m_pageIndex)].items.push_back(std::move(d));
}

}

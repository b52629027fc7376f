/*
 * Carries a report from a template file to paper, preview, image or PDF. load() fills m_template,
 * object() hands out weak handles for changing its items, and the setters store sources and
 * variables under lower-case names. prepare() then reads the query and reader sources and lets
 * Layout add pages to m_document. The output methods work from those prepared pages, so a source
 * or variable changed afterwards shows only after another prepare().
 */
#include "report/Report.h"
#include "platform/PrivateFile.h"
#include "report/Layout.h"
#include "report/ReportModel.h"
#include "report/ReportPreview.h"

#include "data/Query.h"
#include "platform/AppPaths.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSet>
#include <cmath>

using namespace report;

namespace {

// One handler serves the whole process. It is returned by reference so that setPrintHandler() can
// replace it; an empty function tests false in print() and means real printing.
Report::PrintHandler& printHandler()
{
    static Report::PrintHandler h;
    return h;
}

// Full-page mode puts the painter's origin on the paper's corner, where the
// template's margins and the paper offsets are measured from.
QPageLayout layoutOf(const PreparedPage& page)
{
    QPageLayout layout(page.pageSize, page.orientation, QMarginsF(0, 0, 0, 0));
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// Paints every page onto a device that is already set to the first page's layout.
template <typename Device>
bool paintAll(Device& device, const Document& doc)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Taken before the first page is drawn, so every page shows the same total, pages appended
    // from a second template included.
    const int total = static_cast<int>(doc.pages.size());
    for (int i = 0; i < total; ++i) {
        const PreparedPage& page = doc.pages[static_cast<size_t>(i)];
        if (i > 0) {
            // A new layout applies to the page that newPage() starts, so it has to be set before
            // that call. Page 0 is left out because begin() has already opened it with the layout
            // the caller set.
            device.setPageLayout(layoutOf(page));
            if (!device.newPage()) {
                painter.end();
                return false;
            }
        }
        paintPage(painter, page, total);
    }
    return painter.end();
}

// Column names a template reads, so a query source copies only those.
void collectColumns(const std::vector<std::shared_ptr<Item>>& items, QSet<QString>* names)
{
    // Bands nested in an item are searched too, to any depth, so their columns are copied as well.
    // An item given fixed text by setText() has no segments left and asks for no column.
    for (const auto& item : items) {
        for (const Segment& s : item->segments)
            if (s.kind == Segment::Field || s.kind == Segment::Name)
                names->insert(s.column);
        for (const Band& b : item->bands)
            collectColumns(b.items, names);
    }
}

}

// ---- ReportObject

bool ReportObject::isNull() const
{
    return m_item.expired();
}

QString ReportObject::name() const
{
    auto i = lock();
    return i ? i->name : QString();
}

void ReportObject::setVisible(bool visible)
{
    if (auto i = lock())
        i->visible = visible;
}

bool ReportObject::isVisible() const
{
    auto i = lock();
    return i && i->visible;
}

double ReportObject::left() const { auto i = lock(); return i ? i->left : 0.0; }
double ReportObject::top() const { auto i = lock(); return i ? i->top : 0.0; }
double ReportObject::width() const { auto i = lock(); return i ? i->width : 0.0; }
double ReportObject::height() const { auto i = lock(); return i ? i->height : 0.0; }

void ReportObject::setLeft(double left)
{
    if (auto i = lock())
        i->left = left;
}

void ReportObject::setTop(double top)
{
    if (auto i = lock())
        i->top = top;
}

void ReportObject::moveBy(double dx, double dy)
{
    // Offsets add up in the loaded template: two calls with dx 2 move the object by 4. Loading the
    // template again brings back its original place.
    if (auto i = lock()) {
        i->left += dx;
        i->top += dy;
    }
}

void ReportObject::setText(const QString& text)
{
    auto i = lock();
    if (!i || i->kind != Item::Text)
        return;
    i->text = text;
    i->literal = true;
    // The parsed fields go with the old text; if they stayed, prepare() would still collect their
    // columns.
    i->segments.clear();
}

QString ReportObject::text() const
{
    auto i = lock();
    return i ? i->text : QString();
}

bool ReportObject::loadPicture(const QString& path)
{
    auto i = lock();
    if (!i || i->kind != Item::Picture || path.isEmpty())
        return false;
    // Read into a local image first, so a failed load cannot touch the item's current picture.
    QImage image;
    if (!image.load(QFileInfo(path).isAbsolute() ? path : AppPaths::file(path)))
        return false;
    i->picture = image;
    return true;
}

// ---- Report

Report::Report() : m_document(std::make_unique<Document>()) {}

Report::~Report() = default;

bool Report::load(const QString& fileName)
{
    // Dropped before any check, so after a failed load there is no template and prepare() returns
    // false. The file name is replaced even then.
    m_template.reset();
    m_fileName = fileName;
    const QString path = AppPaths::file(fileName);
    if (!QFileInfo::exists(path)) {
        Msg::warning(QStringLiteral("보고서 양식 파일을 찾을 수 없습니다.\r\r%1").arg(path));
        return false;
    }
    // Filled as a local and moved into the member only on success, so m_template never holds a
    // half-read template.
    auto t = std::make_unique<Template>();
    QString error;
    if (!readTemplate(path, t.get(), &error)) {
        // Both values go into one arg() call: with chained calls, a path containing "%2" would
        // have the error text put inside it.
        Msg::warning(QStringLiteral("보고서 양식 파일을 읽을 수 없습니다.\r\r%1\r%2").arg(path, error));
        return false;
    }
    m_template = std::move(t);
    return true;
}

bool Report::isLoaded() const
{
    return m_template != nullptr;
}

void Report::clear()
{
    m_template.reset();
    m_fileName.clear();
    // An empty document rather than a null pointer: pageCount(), print() and the other output
    // methods use m_document without testing it.
    m_document = std::make_unique<Document>();
    m_variables.clear();
    m_sources.clear();
}

ReportObject Report::object(const QString& name) const
{
    if (!m_template)
        return {};
    // Only the requested name is lower-cased here, so the keys of byName must be lower case
    // already.
    const auto it = m_template->byName.find(name.toLower());
    return it == m_template->byName.end() ? ReportObject() : ReportObject(*it);
}

void Report::moveNumbered(const QStringList& prefixes, int first, int last, double dx, double dy)
{
    // Prefixes A and B with 1 to 2 move A1, B1, A2 and B2. A gap in the numbering gives a null
    // handle, whose moveBy() does nothing, and a last below first moves nothing.
    for (int n = first; n <= last; ++n)
        for (const QString& prefix : prefixes)
            object(prefix + QString::number(n)).moveBy(dx, dy);
}

double Report::mmToUnits(double mm)
{
    // One millimetre is 96 / 25.4, about 3.77953 units. For 2.5 mm the product is 9.448825, which
    // is rounded to 9.4488.
    return std::round(mm * 3.77953 * 10000.0) / 10000.0;
}

void Report::setVariable(const QString& name, const QString& value)
{
    m_variables.insert(name.toLower(), value);
}

void Report::setDataSource(const QString& name, const Rows& rows)
{
    auto s = std::make_shared<Source>();
    for (const Row& row : rows) {
        // A row starts with one cell for each column seen so far and grows when it brings a new
        // one. After a row with a and b, a row with a and c gets three cells, b left empty.
        // Earlier rows are not widened, so code reading a row must check the column's index
        // against that row's own length.
        std::vector<QString> cells(static_cast<size_t>(s->columns.size()));
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QString key = it.key().toLower();
            auto col = s->columns.find(key);
            if (col == s->columns.end()) {
                col = s->columns.insert(key, static_cast<int>(s->columns.size()));
                cells.resize(static_cast<size_t>(s->columns.size()));
            }
            cells[static_cast<size_t>(*col)] = it.value();
        }
        s->rows.push_back(std::move(cells));
    }
    // An existing source of the same name is replaced, whichever overload made it.
    m_sources.insert(name.toLower(), s);
}

void Report::setDataSource(const QString& name, Query& query, int first, int count)
{
    auto s = std::make_shared<Source>();
    s->query = &query;
    s->first = std::max(0, first);
    s->count = count;
    m_sources.insert(name.toLower(), s);
}

void Report::setDataSource(const QString& name, const QStringList& columns, int rowCount, CellReader cell)
{
    auto s = std::make_shared<Source>();
    s->readerColumns = columns;
    // A negative count becomes 0, because prepare() casts it to size_t for reserve(), where a
    // negative number would turn into a huge one.
    s->readerRows = std::max(0, rowCount);
    s->reader = std::move(cell);
    m_sources.insert(name.toLower(), s);
}

void Report::removeDataSource(const QString& name)
{
    m_sources.remove(name.toLower());
}

bool Report::prepare(bool append)
{
    // This comes before the template test: without a template, a plain prepare() returns false and
    // still discards the earlier pages, while append keeps them.
    if (!append)
        m_document = std::make_unique<Document>();
    if (!m_template)
        return false;
    // When pages are appended, the copies of the template prepared last apply to the whole
    // document.
    m_document->copies = m_template->copies;

    QSet<QString> names;
    for (const Page& p : m_template->pages) {
        collectColumns(p.objects, &names);
        for (const Band& b : p.bands)
            collectColumns(b.items, &names);
    }
    // Query and reader sources are read afresh on each call, because the columns wanted depend on
    // the template, which may have changed since the last one. Sources filled from Rows have
    // neither a reader nor a query and keep their cells.
    for (auto& s : m_sources) {
        if (s->reader) {
            s->columns.clear();
            s->rows.clear();
            std::vector<int> used;
            for (int c = 0; c < s->readerColumns.size(); ++c) {
                const QString n = s->readerColumns[c].toLower();
                // Of repeated column names the first wins. With reader columns Code, Name, Qty and
                // a template that reads code and qty, columns becomes code 0, qty 1 and used
                // becomes 0, 2, so each stored row holds reader(r, 0) and reader(r, 2). The
                // lower-cased name matches only if the template's column names are lower case too.
                if (names.contains(n) && !s->columns.contains(n)) {
                    s->columns.insert(n, static_cast<int>(used.size()));
                    used.push_back(c);
                }
            }
            s->rows.reserve(static_cast<size_t>(s->readerRows));
            // A row is stored even when no column is wanted, so the source keeps its row count.
            for (int r = 0; r < s->readerRows; ++r) {
                std::vector<QString> cells;
                cells.reserve(used.size());
                for (int c : used)
                    cells.push_back(s->reader(r, c));
                s->rows.push_back(std::move(cells));
            }
            continue;
        }
        if (!s->query)
            continue;
        Query& q = *s->query;
        s->columns.clear();
        s->rows.clear();
        std::vector<QString> fields;
        for (const QString& n : names)
            if (q.hasField(n)) {
                s->columns.insert(n, static_cast<int>(fields.size()));
                fields.push_back(n);
            }
        q.first();
        // Skips to the first wanted row: first 10 and count 5 give rows 10 to 14. When the query
        // ends sooner, the rows that exist are taken, possibly none.
        for (int i = 0; i < s->first && !q.eof(); ++i)
            q.next();
        for (int i = 0; !q.eof() && (s->count < 0 || i < s->count); ++i, q.next()) {
            std::vector<QString> cells;
            cells.reserve(fields.size());
            for (const QString& f : fields) {
                const QVariant v = q.value(f);
                // Doubles in plain digits, never in exponent form.
                cells.push_back(v.isNull()                                ? QString()
                                : v.typeId() == QMetaType::Double         ? QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest)
                                                                          : v.toString());
            }
            s->rows.push_back(std::move(cells));
        }
        q.first();
    }

    // Layout keeps references to these members. The temporary ends with this statement, so it
    // cannot outlive a template or document replaced later.
    Layout(*m_template, m_sources, m_variables, *m_document).run();
    return true;
}

int Report::pageCount() const
{
    return static_cast<int>(m_document->pages.size());
}

void Report::setPrintHandler(PrintHandler handler)
{
    printHandler() = std::move(handler);
}

bool Report::print(const QString& printerName, int copies) const
{
    if (m_document->pages.empty())
        return false;
    if (copies <= 0)
        copies = m_document->copies;
    // Asked before any printer is looked up, so a handler works on a machine without printers. The
    // copies it receives are already resolved from the document.
    if (printHandler())
        return printHandler()(*this, printerName, copies);

    QString name = printerName.trimmed();
    if (name.isEmpty()) {
        name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty()) {
            Msg::warning(QStringLiteral("설치된 프린터가 없습니다.\r\r프린터를 설치한 후 다시 인쇄해 주십시오."));
            return false;
        }
    } else {
        // Windows printer names are matched without regard to case.
        QString found;
        for (const QString& installed : QPrinterInfo::availablePrinterNames())
            if (installed.compare(name, Qt::CaseInsensitive) == 0)
                found = installed;
        if (found.isEmpty()) {
            Msg::warning(QStringLiteral("프린터 [%1]을(를) 찾을 수 없습니다.\r\r프린터 설정을 확인해 주십시오.").arg(name));
            return false;
        }
        // From here on the name is spelled as the system lists it, not as the caller typed it.
        name = found;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setCopyCount(copies);
    if (!printNow(printer)) {
        Msg::warning(QStringLiteral("인쇄하지 못했습니다.\r\r프린터 [%1]의 상태를 확인해 주십시오.").arg(name));
        return false;
    }
    return true;
}

bool Report::printTo(QPrinter& printer) const
{
    if (m_document->pages.empty())
        return false;
    return printNow(printer);
}

// Callers must make sure there is at least one page, since front() on an empty list is undefined.
bool Report::printNow(QPrinter& printer) const
{
    // The job is named after the template loaded last, without folder or extension: TransSales.fr3
    // gives TransSales.
    printer.setDocName(QFileInfo(m_fileName).completeBaseName());
    printer.setPageLayout(layoutOf(m_document->pages.front()));
    printer.setFullPage(true);
    return paintAll(printer, *m_document);
}

void Report::preview(const QString& printerName, std::function<void()> savePdf, std::function<void()> printed) const
{
    if (m_document->pages.empty())
        return;
    ReportPreview dialog(*this, printerName, {std::move(savePdf), std::move(printed)});
    execModal(&dialog);
}

QSizeF Report::pageSizeInches(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    // fullRect() follows the orientation, so a landscape A4 page comes back as about 11.69 by 8.27
    // inches.
    const QRectF paper = layoutOf(m_document->pages[static_cast<size_t>(page)]).fullRect(QPageLayout::Inch);
    return paper.size();
}

QImage Report::pageImage(int page, double dpi) const
{
    const QSizeF inches = pageSizeInches(page);
    // A page number out of range gives an invalid size, which isEmpty() catches, so the caller
    // gets a null image.
    if (inches.isEmpty() || dpi <= 0)
        return {};
    QImage image(qRound(inches.width() * dpi), qRound(inches.height() * dpi), QImage::Format_RGB32);
    // The painter takes its scale from the image's own resolution, so this must be set before
    // painting starts. At 200 dpi it is 7874 dots per metre, and units are drawn at 200 / 96 of
    // their size; without it the drawing would not match the pixel size chosen above.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(page, painter);
    return image;
}

void Report::paintPage(int page, QPainter& painter) const
{
    if (page >= 0 && page < pageCount())
        report::paintPage(painter, m_document->pages[static_cast<size_t>(page)], pageCount());
}

bool Report::exportPdf(const QString& path) const
{
    if (m_document->pages.empty())
        return false;
    bool ok = PrivateFile::prepare(path);
    if (ok) {
        // The writer lives in its own block, so it is destroyed, and its file closed, before a
        // warning is shown.
        QPdfWriter writer(path);
        writer.setCreator(QStringLiteral("qvl"));
        writer.setTitle(QFileInfo(m_fileName).completeBaseName());
        // At this resolution one report unit of 1/96 inch becomes 12.5 device units. It is set
        // before painting because the scale is read from the device.
        writer.setResolution(1200);
        writer.setPageLayout(layoutOf(m_document->pages.front()));
        ok = paintAll(writer, *m_document);
    }
    if (!ok)
        Msg::warning(QStringLiteral("PDF 파일을 저장하지 못했습니다.\r\r%1").arg(path));
    return ok;
}

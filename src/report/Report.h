#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Query;
class QImage;
class QPainter;
class QPrinter;
class QSizeF;

namespace report {
struct Template;
struct Item;
struct Document;
struct Source;
}

// A handle on one named object of a loaded template. A handle for a name the
// template lacks is null and every operation on it does nothing, so screens
// fill optional objects without testing for them. Loading another template
// turns older handles null.
class ReportObject {
public:
    ReportObject() = default;
    bool isNull() const;
    explicit operator bool() const { return !isNull(); }

    QString name() const;
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool visible);
    bool isVisible() const;

    // Positions and sizes in 1/96 inch, relative to the page margins (page
    // objects) or to the band or subreport that holds the object.
    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void setLeft(double left);
    void setTop(double top);
    void moveBy(double dx, double dy);

    // The object's text, printed as given: brackets in it are not fields.
    void setText(const QString& text);
    QString text() const;

    // Loads a picture file (a relative name is taken from the program folder).
    // False, with the picture unchanged, when the file cannot be read or the
    // object is no picture.
    bool loadPicture(const QString& path);

private:
    friend class Report;
    explicit ReportObject(std::weak_ptr<report::Item> item) : m_item(std::move(item)) {}
    std::shared_ptr<report::Item> lock() const { return m_item.lock(); }
    std::weak_ptr<report::Item> m_item;
};

// The report engine: loads a template from the program folder (format in
// src/report/TEMPLATES.md), fills it from named data sources and variables,
// prepares pages, and prints, previews or writes them as PDF.
//
//   Report r;
//   if (!r.load("TransSales.fr3")) return;         // the user has been told
//   r.setDataSource("frxDB", query);
//   r.object("A25").setText(text1);
//   r.prepare();
//   r.print(printerName);
class Report {
public:
    using Row = QHash<QString, QString>;   // column name -> text
    using Rows = QList<Row>;

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads a template by its file name from the program folder. A missing or
    // unreadable template is reported to the user; the report is then empty and
    // prints nothing. Data sources, variables and prepared pages are kept, so a
    // second template can be appended to the pages of a first.
    bool load(const QString& fileName);
    bool isLoaded() const;
    QString fileName() const { return m_fileName; }
    // Drops the template, data sources, variables and prepared pages.
    void clear();

    // Finds an object by name without regard to case; null when there is none.
    ReportObject object(const QString& name) const;
    // Moves every existing object named prefix + n (first <= n <= last), for
    // each prefix: the paper offsets of pre-printed forms.
    void moveNumbered(const QStringList& prefixes, int first, int last, double dx, double dy);
    // Millimetres to report units (1/96 inch), rounded to four decimal places.
    static double mmToUnits(double mm);

    void setVariable(const QString& name, const QString& value);
    // Rows the screen supplies; column names are matched without regard to case.
    void setDataSource(const QString& name, const Rows& rows);
    // The buffered rows of an open query, from row `first` (0-based), at most
    // `count` of them (all when negative). The rows are read when the report is
    // prepared, so the query must stay open until then; prepare() leaves its
    // cursor on the first row.
    void setDataSource(const QString& name, Query& query, int first = 0, int count = -1);
    // Rows the screen keeps itself (a list's grid): cell(row, column) gives the text
    // of row 0..rowCount-1 under columns[column]. Read when the report is prepared,
    // only the columns the template uses, so the rows are not copied before.
    using CellReader = std::function<QString(int row, int column)>;
    void setDataSource(const QString& name, const QStringList& columns, int rowCount, CellReader cell);
    void removeDataSource(const QString& name);

    // Lays the template out into pages: a new document, or with append the pages
    // are added after those already prepared. False when no template is loaded.
    bool prepare(bool append = false);
    int pageCount() const;

    // Prints the prepared pages on the named printer without a dialog (an empty
    // name: the system's default printer). copies <= 0 takes the template's
    // copies. A printer that is not installed is reported and nothing is printed.
    bool print(const QString& printerName, int copies = 0) const;
    // Prints onto a printer the caller set up (no dialog).
    bool printTo(QPrinter& printer) const;
    // Shows the prepared pages in the preview window (ReportPreview, modal through
    // execModal): page moves, print to the named printer without a dialog, and
    // PDF when savePdf is given; printed runs after a print that went out.
    void preview(const QString& printerName = QString(), std::function<void()> savePdf = {},
                 std::function<void()> printed = {}) const;
    // A prepared page drawn at the resolution given (dots per inch), white paper;
    // its size in inches.
    QImage pageImage(int page, double dpi) const;
    // Draws prepared page `page` with a painter on any paged device (at the device's resolution).
    void paintPage(int page, QPainter& painter) const;
    QSizeF pageSizeInches(int page) const;
    // Writes the prepared pages as a PDF file with the fonts embedded. Nothing is
    // written when there are no pages; a file that cannot be written is reported.
    bool exportPdf(const QString& path) const;

    // Tests replace real printing: the handler receives the report, the printer
    // name and the copies and answers as print() would. Empty restores printing.
    using PrintHandler = std::function<bool(const Report&, const QString& printer, int copies)>;
    static void setPrintHandler(PrintHandler handler);

private:
    bool printNow(QPrinter& printer) const;

    QString m_fileName;
    std::unique_ptr<report::Template> m_template;
    std::unique_ptr<report::Document> m_document;
    QHash<QString, QString> m_variables;                        // lower-case name -> value
    QHash<QString, std::shared_ptr<report::Source>> m_sources;  // lower-case name -> source
};

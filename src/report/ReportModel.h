#pragma once
// The engine's inner model: a loaded template, data sources and prepared pages.
// Lengths are in 1/96 inch throughout.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Query;

namespace report {

struct NumberFormat {
    bool active = false;
    bool grouping = false;
    int decimals = 0;
};

// Parses "#,##0", "#,##0.00", "0.0" ...; false for anything else.
bool parseNumberFormat(const QString& text, NumberFormat* out);
// Formats a number given as text; text that is no number comes back unchanged.
QString formatNumber(const QString& text, const NumberFormat& f);

// How an object draws; shared by the template and the pages prepared from it.
struct Style {
    QFont font;
    QColor color = Qt::black;
    QColor fill;                        // invalid: none
    QColor frameColor = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    bool shrink = false;                // one line wider than its box: a smaller font, never cut
    int frame = 0;                      // FrameLeft | FrameTop | ...
    double pen = 1.0;                   // line and frame width
    bool stretch = false;               // pictures: fill the box instead of keeping the aspect
    NumberFormat format;
};
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// A piece of a text object: literal text or a field in brackets.
struct Segment {
    enum Kind { Literal, Name, Field, PageNo, TotalPages };
    Kind kind = Literal;
    QString text;       // literal text, or the field as written (printed when unresolved)
    QString source;     // lower case (Field)
    QString column;     // lower case (Field, Name)
};
std::vector<Segment> parseFields(const QString& text);

struct Item;

struct Band {
    enum Type { Title, PageHeader, Header, Data, Footer, Summary, PageFooter };
    Type type = Data;
    double height = 0;
    QString source;         // lower case (Data)
    bool repeat = false;    // Header: again at the top of every page its data continues on
    std::vector<std::shared_ptr<Item>> items;
};

struct Item {
    enum Kind { Text, Line, Rect, Picture, Subreport };
    Kind kind = Text;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::shared_ptr<const Style> style;
    QString text;
    bool literal = false;               // set by the program: no fields
    std::vector<Segment> segments;
    QImage picture;
    std::vector<Band> bands;            // Subreport
};

struct Page {
    QPageSize pageSize;                 // portrait size as the printer knows it
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double width = 0, height = 0;       // as laid out (landscape swapped)
    QMarginsF margins;
    std::vector<std::shared_ptr<Item>> objects;   // drawn on every page
    std::vector<Band> bands;
};

struct Template {
    QString path;
    int copies = 1;
    std::vector<Page> pages;
    QHash<QString, std::shared_ptr<Item>> byName;   // lower-case name
};

// Reads a template file; on failure false with a reason for the user.
bool readTemplate(const QString& path, Template* out, QString* error);

// A data source as the layout reads it: text cells by lower-case column name.
struct Source {
    QHash<QString, int> columns;
    std::vector<std::vector<QString>> rows;
    Query* query = nullptr;             // read at prepare time
    int first = 0, count = -1;
    // Or rows the screen keeps, read at prepare time through a cell reader.
    QStringList readerColumns;
    int readerRows = 0;
    std::function<QString(int row, int column)> reader;
    int current = 0;                    // the row fields outside data bands read
};

// One drawn element of a prepared page, in page coordinates.
struct Drawn {
    Item::Kind kind = Item::Text;
    QRectF rect;
    QString text;
    std::shared_ptr<const Style> style;
    QImage picture;
    bool totalPages = false;            // text holds the total-pages mark
};

struct PreparedPage {
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double width = 0, height = 0;
    std::vector<Drawn> items;
};

struct Document {
    std::vector<PreparedPage> pages;
    int copies = 1;
};

// Stands in the prepared text for the page total, filled in when drawing.
inline constexpr QChar kTotalPagesMark = QChar(0xE000);

}

#pragma once
#include "core/Money.h"
#include "core/MoneyRange.h"
#include "data/Topics.h"
#include "ui/ChildForm.h"
#include "ui/WindowRegistry.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <exception>
#include <QSqlQuery>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include "frames/PackedRows.h"
#include "frames/RowWindow.h"
#include "platform/XlsxSheet.h"
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <optional>
#include <vector>

// The one message of a screen whose totals pass the money type: those named are
// left empty, every row's own amounts stand.
QString unshownTotalsMessage(const QStringList& names);

class ListGrid;
class ListModel;
class Query;
class Report;
class MaskEdit;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
#include <QSqlQuery>
class QSqlRecord;
class QTabWidget;
class QTimer;
class QVBoxLayout;

// The base of every list and report screen. A screen declares its pages; the base
// builds the tabs, filters, grid and labels, runs the query, counts, sums, prints,
// previews and exports, and re-runs the query when a store announces a change to
// a table the screen shows. The grid, the printout and the export all read the
// same rows, held once in the page's model.
//
// A customer list, declared:
//
//   class TfrmCust : public ListScreen {
//   public:
//       TfrmCust() {
//           setObjectName("frmCust");
//           setWindowTitle("거래처정보");
//           addButton("sbAdd", "추가");
//           addButton("sbEdit", "수정");
//           addToolStretch();
//           addOutputButtons(ListOutput::Print | ListOutput::Excel);
//           addExitButton();
//
//           ListPage com;
//           com.caption = "회사";
//           com.name = "paCom";
//           com.grid = "stCustC";
//           com.counter = "laCustC";
//           com.columns = {ListColumn::hidden("cust_pk"),
//                          ListColumn::text("회사명", 150, "cust_name"),
//                          ListColumn::text("사업자번호", 100, "cust_ein"),
//                          ListColumn::text("구분", 60, "cust_cat2").mapped(sideText)};
//           com.query = [](Query& q, const ListFilter&) {
//               q.add("select * from cust where cust_cat1 = 'C' order by cust_name");
//           };
//           com.reportTemplate = "ListCust.fr3";
//           addPage(com);
//
//           ListPage ref = com;                       // the search page
//           ref.caption = "검색"; ref.name = "paRef"; ref.grid = "stCustR"; ref.counter = "laCustR";
//           ref.search.fields = {{"회사명", "cust_name"}, {"대표자명", "cust_ceo"}};
//           ref.queryButton = "sbRef";
//           ref.query = [](Query& q, const ListFilter& f) {
//               q.add("select * from cust where " + f.searchCondition() + " order by cust_name");
//               f.bindSearch(q);
//           };
//           ref.runOnShow = false;
//           addPage(ref);
//
//           refreshOn({Topic::Cust});
//           besideGrid(0)->addLayout(detailPanel);    // the screen's own widgets
//       }
//   protected:
//       void rowChosen(int page, int row) override { ... model(page)->text(row, 2) into the panel ... }
//       void openRow(int page, int row) override { sbEditClick(); }
//   };
//
// A page by period with money totals (a sales list):
//
//   p.period = {"dpDate1", "dpDate2"};               // date boxes, first of the month to today
//   p.queryButton = "sbDate";
//   p.columns = {..., ListColumn::money("공급가액", 90, "ts_supply").reportAs("Me5"), ...};
//   p.query = [](Query& q, const ListFilter& f) {
//       q.add("select * from TransSale1 where ts_date >= :d1 and ts_date <= :d2 order by ts_date, ts_pk");
//       q.param("d1", f.date1).param("d2", f.date2);
//   };
//   p.totals = {"ts_supply", "ts_tax"};
//   p.totalsLabel = "laTaxDateTotal";
//   p.totalsText = [](const ListPage::Sums& s) {
//       return "공급가액: " + ListPage::shown(s[0]) + "   세액: " + ListPage::shown(s[1]);
//   };
//   p.fillReport = [this](Report& r) { r.object("MeSUM").setText(totalsLabel(0)->text()); };
//
// Rows are 0-based in this class and its model; the grid also offers the
// cell(col, row) addressing of StringGrid (row 1 the first data row). Queries run
// when the screen is first shown (runOnShow), on the page's "조회" button or Enter
// in its search text (run), and after announced changes (refresh).
//
// Rows the user ticks for an action (a delete of several products):
//
//   p.columns = {ListColumn::hidden("pd_pk"), ListColumn::tick(30), ...};
//   p.tickAll = "chAllP";                            // "전체 선택" below the grid
//   ... model(page)->tickedRows() ...
//
// A page that may hold a great many rows reads them in batches: the first
// batch shows at once, the rest follows while the user already works.
//
//   p.batchRows = 500;
//
// The parts the statement, invoice, collection and purchase lists repeat:
//
//   p.period.presets = {"sbSelDate1", "TS1"};       // "기간": the period picker, caller code TS1
//   p.allButton = "sbDateAll";                       // "전체": the query runs with f.all set
//   p.buttons = {{"chGroup", "거래처별 합계", {}, ListPage::Button::Check, [this] { run(0); }}};
//   cust.customerChooser = CustomerChooser{.kinds = CustomerChooser::sales(), .ein = "edEin"};
//   p.output.stem = "매출현황_기간별_";               // Save\매출현황_기간별_20240305142510.xlsx
//
// The customer chooser puts the company, person and search lists (apCust)
// left of the page's grid; a click on a customer fills the page's customer
// boxes (f.customerKey, f.customerName) and runs the page. The period picker
// itself lives above this layer: a screen with presets derives from
// PeriodListScreen (master/PeriodListScreen.h), which opens it.

enum class ColumnKind {
    Text,       // the stored text
    Money,      // amount text: digits grouped, sign and decimals kept; right-aligned; summed exactly
    Quantity,   // as Money, but not a sum of money
    Date,       // "yyyy-mm-dd", centred
    Tick,       // a tick box the user sets with the mouse; no field, unticked after every load
};

// One grid column. A column without a field stays empty (a spare column); width 0
// hides it (keys), but its cells stay readable by screens and printouts.
struct ListColumn {
    QString heading;
    int width = 80;
    QString field;                                      // the query's column, any case
    ColumnKind kind = ColumnKind::Text;
    Qt::Alignment align;                                // none: by kind
    std::function<QString(const QVariant&)> display;    // codes shown as words ("1" -> "관리자")
    QString reportName;                                 // a further name the printout reads it by ("Me1")
    // A mapped column is ordered by what it shows: a number shown with words
    // around it ("26.2 %") as that number, a code shown as a word by an SQL
    // expression of the statement's columns that gives the word (a sort in the
    // database; held rows sort by the shown texts).
    bool sortsAsNumber = false;
    QString orderBy;

    static ListColumn text(const QString& heading, int width, const QString& field);
    static ListColumn money(const QString& heading, int width, const QString& field);
    static ListColumn quantity(const QString& heading, int width, const QString& field);
    static ListColumn date(const QString& heading, int width, const QString& field);
    static ListColumn hidden(const QString& field, const QString& heading = QString());
    static ListColumn tick(int width, const QString& heading = QString());
    ListColumn mapped(std::function<QString(const QVariant&)> f) const;
    ListColumn aligned(Qt::Alignment a) const;
    ListColumn reportAs(const QString& name) const;
    ListColumn sortedAsNumber() const;
    ListColumn orderedBy(const QString& sql) const;
    // A number or date never typed is stored as its mask's blanks and dashes
    // ("   -  -     "): shown empty. For mapped().
    static QString typedOnly(const QVariant& v);

    Qt::Alignment alignment() const;
};

// What the page's filters hold when its query runs.
struct ListFilter {
    QString date1, date2;       // the period boxes as text ("yyyy-mm-dd"; blank "    -  -  ")
    QString customerKey, customerName;
    QString searchCaption;      // the chosen search item as shown
    QString searchColumn;       // its column, from the page's fixed list (never typed)
    QString searchText;         // as typed
    bool all = false;           // "전체": every row, whatever the other filters hold

    // " upper(<column>) like :<param> escape '\' ": the typed text is bound, upper-cased
    // (Latin letters), found anywhere in the column, with % and _ taken literally.
    QString searchCondition(const QString& param = QStringLiteral("ref")) const;
    void bindSearch(Query& q, const QString& param = QStringLiteral("ref")) const;
    // The bound pattern itself: "%" + escaped upper-cased text + "%".
    static QString containsPattern(const QString& text);
};

// The customer lists of a page that lists one customer's documents (see ListPage).
struct CustomerChooser {
    // The kinds listed (cust_cat2: "1" sales, "2" purchases, "3" both); empty: every customer.
    QStringList kinds;
    QStringList searchKinds;            // the same for the search
    QString ein;                        // a hidden box for the chosen company's business number
                                        // ("edEin"); a person empties it. Empty: none
    bool sortable = false;              // a heading click sorts
    bool blankSearchRefused = true;     // blanks alone are refused like an empty text
    bool searchNameFromCeo = false;     // a found customer without a name goes by its representative

    static QStringList sales() { return {QStringLiteral("1"), QStringLiteral("3")}; }
    static QStringList purchases() { return {QStringLiteral("2"), QStringLiteral("3")}; }
};

// The chooser's widgets, by their names: apCust; paCom stCustC laCustC; paPer
// stCustP laCustP; paR coR edR sbR stCustR laCustR; the ein box.
struct CustomerLists {
    QTabWidget* tabs = nullptr;
    ListGrid *companies = nullptr, *persons = nullptr, *found = nullptr;
    QLabel *companyCount = nullptr, *personCount = nullptr, *foundCount = nullptr;
    QComboBox* field = nullptr;
    QLineEdit* text = nullptr;
    QPushButton* find = nullptr;
    QLineEdit* ein = nullptr;

    // Hands the widgets to a screen's members of the names its lists use
    // (apCust, stCustC/P/R, laCustC/P/R, coR, edR).
    template <class Screen>
    void exposeTo(Screen& s) const
    {
        s.apCust = tabs;
        s.stCustC = companies;
        s.stCustP = persons;
        s.stCustR = found;
        s.laCustC = companyCount;
        s.laCustP = personCount;
        s.laCustR = foundCount;
        s.coR = field;
        s.edR = text;
    }
};

struct ListPage {
    QString caption;                    // the tab's text
    QString name;                       // the page's object name ("paDate")
    QString grid = QStringLiteral("stList");
    QString counter = QStringLiteral("laList");   // the row counter label; empty: none
    QString totalsLabel;                // the totals line; empty: none

    QList<ListColumn> columns;
    // Fills the statement: lines and bound parameters only. Runs on the main
    // connection unless database is set.
    std::function<void(Query& q, const ListFilter& f)> query;
    std::function<QSqlDatabase()> database;
    int maxRows = -1;                   // more rows are not listed
    // Rows the screen makes itself instead of one statement (a register built
    // from several): fills the model (ListModel::loadValues) in place of query.
    std::function<void(ListModel& m, const ListFilter& f)> fill;
    // The same for rows made from a read too long for the windows' thread (the
    // stock of every product): given the filter there, it gives the read, run
    // on a connection of its own; the grid is empty, its counter saying so,
    // until the rows come. An action on every row (print, export) reads them
    // at once instead.
    struct Rows {
        QStringList fields;
        QList<QVariantList> rows;
    };
    std::function<std::function<Rows(const QSqlDatabase& db)>(const ListFilter& f)> readBeside;

    // Filters, each present when named.
    struct Period {
        QString from, to;               // the date boxes ("dpDate1", "dpDate2")
        bool checkOrder = true;         // a start after the end is refused (" 조회기간을 확인해주십시오.")
        // The "기간" button: opens the period picker with the caller code that
        // names this pair of boxes (choosePeriod). ownRow: it and "전체" stand on
        // a row of their own below the filters rather than after the dates.
        struct Presets {
            QString button, code;
            bool ownRow = false;
        } presets;
    } period;
    // "전체" beside the period: runs the query with ListFilter::all, no checks.
    QString allButton;
    QString allHint = QStringLiteral("작성일자가 잘못 입력된 자료를 포함해 \r\n전체 자료를 조회합니다. ");
    // The page's own buttons, after its filters; clicked runs guarded.
    struct Button {
        enum Kind { Push, Check };
        QString name, caption, hint;
        Kind kind = Push;
        std::function<void()> clicked;
    };
    QList<Button> buttons;
    // Companies, persons and a customer search left of the grid (see CustomerChooser);
    // the customer boxes default to "edCustPK" and "edName".
    std::optional<CustomerChooser> customerChooser;
    struct SearchField {
        QString caption, column;        // "회사명", "cust_name" (an expression of the statement)
    };
    struct Search {
        QString choice = QStringLiteral("coRef"), text = QStringLiteral("edRef");
        QList<SearchField> fields;      // present when not empty; the first is chosen at start
        QString label;                  // a caption before the chooser ("검색"); empty: none
        bool required = true;           // an empty text is refused ("검색할 [..]의 일부를 입력하십시오.")
    } search;
    struct Customer {
        QString key, name;              // the hidden key and read-only name box ("edCustPK", "edName")
    } customer;
    QString queryButton;                // the page's "조회" button; empty: none
    QString queryCaption = QStringLiteral("조회");   // its caption
    bool runOnShow = true;              // loaded when the screen is first shown
    QString tickAll;                    // a "전체 선택" box that ticks every row; empty: none
    // Rows read at once; the rest follows in larger batches while the screen is
    // already in use. 0: every row at once.
    int batchRows = 0;
    // A page that may list a whole book holds at most this many rows: beyond
    // it the rows are read a page at a time as the grid, a printout or an
    // export asks for them (RowWindow), counted and summed by totalsQuery, whose
    // row then also gives the count as "counted_rows". Such a listing keeps the
    // statement's order unless sortInDatabase. 0: every row held.
    int heldRows = 0;
    // Asked at each load: true when the rows are held whatever their count (a
    // grouped list: grouped once per search and read on from its cursor, never
    // grouped again for a page further on), and counted and summed over them
    // once the last is read, without totalsQuery: the counter and totals stay
    // empty until then. None: heldRows decides.
    std::function<bool()> holdsAll;
    // A heading click runs the statement again ordered by that column (wrapped
    // as a derived table, amounts by their value, ties by the other columns), so
    // that rows read in batches or as shown follow the order past the first
    // page. Without it, a page read in batches reads every row and sorts them.
    bool sortInDatabase = false;

    // The row counter's text for the selected row (1-based; 0 none) and the row count.
    std::function<QString(int current, int count)> counterText = countOnly;
    // The counter says "n 건" after each load, and the clicked row's "k / n"
    // once the user clicks the grid, until the next load.
    bool positionOnClick = false;
    static QString countOnly(int current, int count);        // "12 건"
    static QString positionOfCount(int current, int count);  // "3 / 12", "0 / 0"
    static QString positionOrBlank(int current, int count);  // "3 / 12", "" when empty

    // Money columns summed over the listed rows (fields), and the totals line made
    // of the sums; by default "heading: sum" joined by three blanks. No rows: empty.
    QStringList totals;
    // Each total, none where it is past what can be shown (told to the user
    // apart); shown() writes one as the line shows it, such a total empty.
    using Sums = QList<std::optional<Money>>;
    std::function<QString(const Sums& sums)> totalsText;
    static QString shown(const std::optional<Money>& total);
    // The same sums as one row of the totals fields from the database, for a page
    // read in batches: the totals line is right at the first rows. A page that
    // may be read as shown (heldRows) without it has its count and totals
    // summed over its statement, wrapped as a derived table
    // (sumsOverStatement); a cheaper statement of the same sums, with the count
    // as counted_rows, is declared here. A page with neither sums the rows it
    // has read, until the last batch.
    std::function<void(Query& q, const ListFilter& f)> totalsQuery;
    // The same totals summed in parts, for when the engine refuses totalsQuery's
    // plain sums with its overflow; false: none, and those totals are not shown.
    std::function<bool(Query& q, const ListFilter& f)> totalsInParts;

    bool sortable = false;              // a heading click sorts (money as numbers)
    // The field that names a row's record: after a save the row of the key the
    // store announced is selected. Empty: the first hidden column's field.
    QString keyField;
    // The text colour of a row (ListModel::setRowColour); none: default.
    std::function<QVariant(const ListModel& m, int row)> rowColour;

    // The printout: a template of the program folder, one data-source row per grid
    // row, in grid order. Its columns are the fields (lower case), the report names
    // of the columns and "no" (1, 2, ...), each as shown in the grid. fillReport
    // sets the screen's objects and variables (company, period, totals).
    QString reportTemplate;
    QString reportSource = QStringLiteral("UserSet");
    std::function<void(Report& r)> fillReport;

    // Files saved by "PDF 저장" and "엑셀 저장": the Save folder, no dialog, the stem
    // and the time ("yyyyMMddhhmmss"), "_2", "_3" within one second; then the
    // question whether to open the file. Empty stem: the screen's title and "_".
    struct Output {
        QString stem;
        QString pdfStem;                // when the PDF's name starts otherwise
        QString sheetName;              // the worksheet's name; empty: the caption or title
        // Cells around the exported table (a report's heading and totals), given
        // the number of rows exported; none: the table from the first row.
        std::function<XlsxSheet::Frame(int rows)> sheet;
        // A grid without rows still prints and saves: one empty row.
        bool emptyRow = false;
    } output;
};

// The rows of one page, held once: the query's values, formatted for display only
// when a cell is drawn, printed or exported.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QList<ListColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // A heading's sort: the sorter when one is set, else sortHeld.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sorts the rows held, after reading the rest of a load in batches; a
    // listing read as shown keeps its order.
    void sortHeld(int column, Qt::SortOrder order);
    // Who sorts instead of the model (the list base, in the database).
    void setSorter(std::function<void(int column, Qt::SortOrder order)> sorter) { m_sorter = std::move(sorter); }
    // The statement gave this field (any case).
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    const QList<ListColumn>& columns() const { return m_columns; }
    // The cell as the grid shows it.
    QString text(int row, int column) const;
    // The read-only panel beside a list: each box shows its column of `row`, from its beginning.
    void showIn(int row, std::initializer_list<std::pair<QLineEdit*, int>> boxes) const;
    // A field of the row as stored (any field of the query, listed or not).
    QVariant value(int row, const QString& field) const;
    // A cell shown otherwise than stored until the next load (a result fetched
    // but not yet read back from the database).
    void setShownText(int row, int column, const QString& text);
    // The text colour of a whole row (an amended invoice in red); none: default.
    void setRowColour(std::function<QVariant(const ListModel& m, int row)> colour);
    // The exact sum of a field over all rows; texts that are no amount count as 0.
    Money sum(const QString& field) const;
    // The same, kept whole however far it passes the money type.
    MoneySum exactSum(const QString& field) const;
    // The fields of rows read so far that hold a sum past the money type
    // (MoneyRange::overText()): such a cell is shown empty, the rest of its row stands.
    QStringList overFields() const;

    // Other columns (a report's mode): the rows are emptied.
    void setColumns(QList<ListColumn> columns);
    // Takes the rows of an opened query (at most maxRows); clear() empties.
    void load(Query& q, int maxRows = -1);
    // Takes rows made by the screen: the field names, then one value per field a row.
    void loadValues(const QStringList& fields, const QList<QVariantList>& rows);
    void clear();

    // A listing too long to hold: its rows come from the window as asked for.
    void loadWindow(std::unique_ptr<RowWindow> window);
    // The same listing, read so far from a cursor, goes on as shown: the rows
    // held keep their places and ticks, the rest follows them.
    void continueAsWindow(std::unique_ptr<RowWindow> window);
    const RowWindow* window() const { return m_window.get(); }

    // Reading in batches: takes the opened cursor and reads its first `rows` rows;
    // fetch reads up to n more (false once every row is read, when the cursor is
    // let go), or what comes within `ms` milliseconds when given, the view
    // told once; fetchAll reads the rest. Database errors throw.
    void loadFirst(std::unique_ptr<QSqlQuery> cursor, int rows, int maxRows = -1);
    bool fetch(int n, int ms = -1);
    void fetchAll();
    bool hasMoreRows() const { return m_cursor != nullptr; }

    // Tick boxes (the Tick columns share one per row).
    bool isTicked(int row) const;
    void setTicked(int row, bool on);
    // Every row, also those still to be read.
    void setAllTicked(bool on);
    // The ticked rows in grid order, after reading the rest of the rows.
    QList<int> tickedRows();

signals:
    // The last row of a load read in batches has come.
    void allRowsRead();

public:
    // A stored value as an amount text ("-1234.5"); empty for NULL.
    static QString plainNumber(const QVariant& v);
    static QString format(const ListColumn& c, const QVariant& v);

private:
    int fieldIndex(const QString& field) const;
    // A stored value of the rows held or of the window.
    QVariant stored(int row, int field) const;
    // The query's fields and where each column finds its own.
    void takeFields(const QSqlRecord& rec);
    void takeFields(const QStringList& fields);
    QList<ListColumn> m_columns;
    QStringList m_fields;                       // the query's fields, lower case
    std::vector<int> m_columnField;             // column -> field index, -1 none
    PackedRows m_rows;                          // the query's values, packed
    size_t m_shown = 0;                         // rows the views know of
    std::vector<char> m_ticks;                  // per row
    bool m_tickNew = false;                     // rows still to come arrive ticked
    std::unique_ptr<QSqlQuery> m_cursor;
    std::unique_ptr<RowWindow> m_window;
    int m_maxRows = -1;
    std::vector<char> m_over;                   // per field: a cell past the money type read
    QHash<qint64, QString> m_shown_texts;       // (row << 16 | column) -> text
    std::function<QVariant(const ListModel&, int)> m_rowColour;
    std::function<void(int, Qt::SortOrder)> m_sorter;
};

// The grid of a list page: whole rows, read-only, a view on the page's model.
// Enter or a double click opens the row.
class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);
    ListModel* listModel() const;

    int dataRowCount() const;
    // StringGrid addressing: row 1 is the first data row; empty outside the rows.
    QString cell(int col, int row) const;
    // The selected row, 0-based; -1 when none.
    int currentRow() const;
    void setCurrentRow(int row);
    // Widens the columns that would cut their heading or a typical entry in the
    // font the grid shows with (declared widths are pixels of another font).
    void fitColumnsToFont();
    // Columns grow to the texts the model's rows show (ui/ContentWidths).
    void setModel(QAbstractItemModel* model) override;

signals:
    void opened(int row);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

enum class ListOutput { Preview = 1, Print = 2, Pdf = 4, Excel = 8 };
Q_DECLARE_FLAGS(ListOutputs, ListOutput)
Q_DECLARE_OPERATORS_FOR_FLAGS(ListOutputs)

class ListScreen : public ChildForm {
    Q_OBJECT
public:
    explicit ListScreen(QWidget* parent = nullptr);
    ~ListScreen() override;

    // ---- Declaring (in the screen's constructor)

    // A button of the top bar, left to right, named as the screen is written.
    QPushButton* addButton(const char* name, const QString& caption);
    QCheckBox* addCheck(const char* name, const QString& caption);
    void addToolStretch();
    // sbPreview "미리보기", sbPrint "인쇄", sbPdf "PDF 저장", sbExcel "엑셀 저장" for
    // the current page, in that order.
    void addOutputButtons(ListOutputs outputs);
    // sbExit "종료": closes the screen.
    QPushButton* addExitButton();
    // Builds the page's tab, filters, grid and labels; returns its index.
    int addPage(const ListPage& page);
    // The page's layouts: the row of the grid (add a detail panel beside it) and
    // the whole page (add notes below).
    QHBoxLayout* besideGrid(int page) const;
    QVBoxLayout* pageLayout(int page) const;
    // The page's row of filters (a screen's own buttons beside them); nullptr
    // when the page has no filter.
    QHBoxLayout* filterRow(int page) const;
    // The row of the pages: a panel added here stays beside whichever page is in front.
    QHBoxLayout* besideTabs() const { return m_body; }
    // Re-runs the shown query after a committed change to any of these tables.
    // The first is the table the rows are records of: after the refresh the row
    // of the key saved there is selected, so that 수정 opens what was just saved.
    void refreshOn(const ChangeTopics& tables);

    // ---- Running

    // Checks the page's filters (messages as declared) and runs its query; false
    // when a check refused. The first row is selected. Database errors throw.
    bool run(int page);
    // Runs the page's last query again with the filters it ran with, no checks;
    // the selected row is kept where it still exists.
    void reload(int page);
    // Runs the page's query with the filters as its widgets hold them now, no
    // checks: a button that ignores the filters ("전체"), a refresh by what the
    // user sees. keepRow keeps the selected row where it still exists.
    void rerun(int page, bool keepRow = false);
    // "전체": the page's query with ListFilter::all set, no checks.
    void runAll(int page);
    // After a change: re-runs the current page's query; other pages that have run
    // follow when they are shown. A screen whose own reload does more (clears a
    // detail panel, selects the first row) overrides it.
    virtual void refresh();

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    int currentPage() const;
    void setCurrentPage(int page);
    const ListPage& page(int page) const;
    ListGrid* grid(int page) const;
    ListModel* model(int page) const;
    // Whether the page's count and totals are still to follow its first rows.
    bool totalsDue(int page) const;
    QLabel* counterLabel(int page) const;
    QLabel* totalsLabel(int page) const;
    QCheckBox* tickAllBox(int page) const;
    int currentRow(int page) const;
    // The filters as the page's widgets hold them now.
    ListFilter filter(int page) const;
    QList<Money> totals(int page) const;
    void setCustomer(int page, const QString& key, const QString& name);
    // Other columns for a page (a report's mode): the grid is emptied.
    void setColumns(int page, const QList<ListColumn>& columns);
    // The page's declared parts; nullptr when it has none.
    const CustomerLists* customerLists(int page) const;
    QPushButton* presetsButton(int page) const;
    QPushButton* allButton(int page) const;
    // The customer chooser: the company and person lists (when the screen is
    // shown), and the search ("sbR"); false when the search text was refused.
    void showCustomers(int page);
    bool findCustomers(int page);

    // ---- Output: the same rows as the grid, in grid order

    // The visible columns: headings, then one row of texts per grid row.
    QList<QStringList> exportRows(int page) const;
    bool print(int page);                       // to the session's printer, no dialog
    // The preview window of the page's printout; printedText is said after a
    // print from it went out (none: nothing).
    void preview(int page, const QString& printedText = QString());
    bool exportPdf(int page, const QString& path);
    bool exportXlsx(int page, const QString& path);
    // By the page's output rule (ListPage::output): the file written, or empty.
    QString savePdf(int page);
    QString saveXlsx(int page);

    // The count ("counted_rows") and the sums of `fields` over every row of a
    // statement, as one row: the totals of a page that declares no totalsQuery.
    static void sumsOverStatement(Query& q, const ListFilter& f,
                                  const std::function<void(Query& q, const ListFilter& f)>& statement,
                                  const QStringList& fields);
    // A total of a money expression as two select columns, its whole won
    // ("field") and its rest ("field_rest"), which the list puts together: a
    // total past the money type is told as not shown, the others stand.
    static QString totalApart(const QString& expr, const QString& field);

    // The question after a file was saved into the Save folder ("… 에 PDF파일이
    // 저장되었습니다.\r\r파일을 확인하시겠습니까?"), opening it on Yes.
    static void offerSavedFile(const QString& path, bool pdf);

    // The printer list printouts go to (the session's); empty: the system's default.
    static void setPrinterSource(std::function<QString()> printer);

    // Opens a screen from this list (brought to the front if open): when it
    // closes, this list comes to the front again.
    template <class T, class Make>
    T* openFromList(QPointer<T>& var, Make make, int width = 0, int height = 0)
    {
        const bool fresh = !var;
        T* f = WindowRegistry::showChild(var, make);
        if (fresh) {
            if (width > 0)
                WindowRegistry::centreChild(f, width, height);
            returnHereWhenClosed(f);
        }
        return f;
    }

protected:
    // The selected row of a page changed (also after a load); -1 when none.
    virtual void rowChosen(int page, int row) {}
    // Enter or a double click on a row.
    virtual void openRow(int page, int row) {}
    // A page's query has run.
    virtual void loaded(int page) {}
    // A page's count and totals came after its load (summed over its grouped rows).
    virtual void totalsCame(int page) {}
    // A total of the screen's own that does not fit the money type, named in the
    // message after the load (in place of the declared fields' headings).
    void noteUnshownTotal(int page, const QString& heading);
    // Whether a declared total of the last load fits and is shown.
    bool totalShown(int page, const QString& field) const;
    // The page's "기간" button: opens the period picker with the declared code.
    virtual void choosePeriod(int page, QPushButton* button, const QString& code) {}
    // True while the base puts the selection on a row after a query, so that
    // rowChosen can tell a load from the user's own choice.
    bool choosingAfterLoad() const { return m_choosingAfterLoad; }
    // Reads the rest of a page read in batches (before an action on every row).
    void fetchAllRows(int page);
    // Widens the window, as far as the work area allows, until the page's columns
    // are seen without scrolling sideways (done when the screen is first shown).
    void widenToColumns(int page);
    // The screen keeps the size it was given (its columns are fitted to it).
    void keepGivenWidth() { m_keepGivenWidth = true; }

    // The output buttons; by default on the current page.
    virtual void sbPrintClick();
    virtual void sbPreviewClick();
    virtual void sbPdfClick();
    virtual void sbExcelClick();

    void FormShow() override;
    // Esc does not close a list: it is where the user works from.
    void keyPressEvent(QKeyEvent* e) override;
    void returnHereWhenClosed(QWidget* opened);

private:
    struct PageState;
    PageState& state(int page) const;
    void runQuery(int page, const ListFilter& f, int keepRow);
    void loadByQuery(int page, const ListFilter& f, int keepRow);
    void finishLoad(int page, const ListFilter& f, int keepRow);
    void showCounts(int page);
    bool prepareReport(int page, Report& r);
    QString saveByRule(int page, bool pdf);
    // The Save folder's next file name by the page's output rule.
    QString newSaveFile(int page, bool pdf) const;
    void buildChooser(int page);
    void chooseCustomer(int page, ListGrid* grid, int row);
    void changed(const QString& key);
    void refreshStale();
    // Selects the row of the page whose key field holds the first of the keys
    // announced since its last refresh that it lists.
    void selectAnnounced(int page);
    QString rowKeyField(int page) const;
    // The key of the page's selected row; empty when none or no key field.
    QString currentKey(int page) const;
    bool widenToAnnounced(int page, const QString& keyField, const QStringList& keys);
    void fetchBatch(int page);
    void finishRows(int page);
    // Tells once per load which totals cannot be shown.
    void tellUnshownTotals(int page);
    struct CountAsked;
    struct Counted;
    // The count and totals of the page's statement, as the database gives them.
    CountAsked askCount(int page, const ListFilter& f) const;
    static Counted countOn(const QSqlDatabase& db, CountAsked asked);
    // A count taken: a listing beyond heldRows is then read as shown, and a
    // row to keep past the first batch is read up to.
    void takeCount(int page, Counted counted, int keepRow, const ListFilter& f);
    // The count of a load with rows still to come, read beside the windows;
    // the first rows are in use meanwhile.
    void countBeside(int page, const ListFilter& f);
    void countCame(int page, Counted counted);
    void stopCounting(int page);
    void readFailed(int page, std::exception_ptr error);
    // A page whose rows are read beside the windows (ListPage::readBeside).
    void readRowsBeside(int page, const ListFilter& f, int keepRow);
    void rowsCame(int page, ListPage::Rows rows);
    // The page's statement as it runs now: ordered by the heading sorted in the database.
    std::function<void(Query& q, const ListFilter& f)> statement(int page) const;
    void sortInDatabase(int page, int column, Qt::SortOrder order);

    QVBoxLayout* m_root = nullptr;
    QHBoxLayout* m_tools = nullptr;
    QHBoxLayout* m_body = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::vector<std::unique_ptr<PageState>> m_pages;
    bool m_refreshPosted = false;
    bool m_choosingAfterLoad = false;
    bool m_keepGivenWidth = false;
};

#pragma once
#include "master/CallerTargets.h"
#include "master/PeriodListScreen.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

class MaskEdit;
class QAbstractButton;
class QLabel;
class QLineEdit;
class TreeComboBox;

// The report frame: a period, a search button, one read-only grid filled by one
// statement, totals, a drill-down, and print, PDF and spreadsheet by the list
// base's output rule. A report screen declares itself as a table (ReportDefinition);
// the receivable and payable reports, the sales and purchase status reports, the
// price histories and the payroll register are such tables.
// docs/adding-a-screen.md ("A report") walks through a declaration.

// Which twin of a sales/purchase pair a report is: the same declaration, other books.
enum class ReportSide { Sale, Purchase };

// What a report's statement sees: the page's filters (period, customer, search)
// and the frame's own choosers. A key counts as chosen when it is not empty.
struct ReportFilter : ListFilter {
    int mode = 0;                   // the mode searched (ReportDefinition::modes)
    QString groupKey;               // product chooser, group page: the node (its subgroups belong to it)
    QString productKey;             // product chooser: the product of the group page's list or of the search page
    bool productSearch = false;     // the product chooser's search page is in front
    QString departmentKey;          // department chooser: the node (its sub-departments belong to it)
    QString employeeKey;            // department chooser: the employee
};

// One way of listing a report's rows (a listing, sums per product, per department):
// its own option widget, columns, statement, totals and drill-down. The frame
// remembers the mode of the last search: the grid, the printout and the drill-down
// follow it, not the option as it stands after the user changed it.
class ReportFrame;
struct ReportMode {
    QString name, caption, hint;    // the option ("rbList", "기본"); the first mode of a check is its unticked state
    QList<ListColumn> columns;      // empty: the definition's columns
    std::function<void(Query& q, const ReportFilter& f)> rows;
    // The totals fields' sums and the count (counted_rows) as one row, from the
    // database; none: the frame sums over `rows` (ListScreen::sumsOverStatement).
    std::function<void(Query& q, const ReportFilter& f)> sums;
    // The same sums in parts, asked when the engine refuses `sums` with its
    // overflow (StatusBook::Summing); none: those totals are not shown.
    std::function<void(Query& q, const ReportFilter& f)> sumsInParts;
    // A double click on row `row` of a search in this mode; none: nothing opens.
    std::function<void(ReportFrame& frame, int row)> drillDown;
    // The message that refuses a search in this mode (a choice missing); empty: it runs.
    std::function<QString(const ReportFilter& f)> refusal;
    // The department and employee choices are emptied before the search.
    bool clearsDepartment = false;
    // Rows grouped over the period (a row per product, customer, owner): held
    // whatever their count (ListPage::holdsAll), so a search groups once, and
    // counted and summed over them once the last is read; `sums` is not asked.
    bool grouped = false;
};

struct ReportDefinition {
    QString form;                   // "frmReportCollect": object name and right
    QString caption;                // the window's title
    QString periodCode;             // the period picker's caller code ("RC")
    QString searchCaption = QStringLiteral("조회");
    QString templateFile;           // "ListCollect.fr3"
    QString exportTitle;            // the worksheet's name
    QString stem;                   // "미수금집계_기간별_": Save\<stem><time>.pdf/.xlsx
    QString pdfStem;                // when the PDF's name starts otherwise
    QString grid = QStringLiteral("stList");
    QString counter = QStringLiteral("laList");
    // Grid columns; column 0 the row's key (hidden). Visible column n is printed
    // as the report variable "Me<n>".
    QList<ListColumn> columns;
    std::function<void(Query& q, const ListFilter& f)> rows;
    // Without modes: the count (counted_rows) and the totals fields as one row,
    // a cheaper statement than `rows`; none: summed over `rows`.
    std::function<void(Query& q, const ListFilter& f)> sums;
    // Without modes: grouped rows (ReportMode::grouped).
    bool grouped = false;
    // Rows the screen makes itself instead of `rows` (the payroll register).
    std::function<void(ListModel& m, const ListFilter& f)> fill;
    // The same read beside the windows (ListPage::readBeside).
    std::function<std::function<ListPage::Rows(const QSqlDatabase& db)>(const ListFilter& f)> readBeside;
    // The period boxes and their "기간" button; a screen without them puts its own
    // boxes into filters().
    bool dates = true;
    bool sortable = true;
    // The counter's text; none: the list base's count.
    std::function<QString(int current, int count)> counterText;
    // "n 건" after a search, the clicked row's "k / n" after a click (ListPage::positionOnClick).
    bool positionOnClick = false;
    // The own customer boxes (a report of one customer): key and name.
    ListPage::Customer customer;

    // Totals, either as three boxes under the grid (sums of two fields and their
    // difference; labels and box names in order) ...
    struct Boxes {
        QString salesField, moneyField;                // the fields summed
        QStringList names;                             // edTsTotal, edCbTotal, edUncollect
        QStringList labels;                            // 매출합계, 수금합계, 미수금합계
        // Rows that carry their own balance: the balance box is its sum, which
        // fits where the two sides it is the difference of may not. Empty: the
        // difference of the two totals.
        QString balanceField;
    };
    std::optional<Boxes> boxes;
    // ... or as one line under the grid (the status reports): summed fields and the text.
    QString totalsLabel;
    QStringList totals;
    std::function<QString(const ListPage::Sums&)> totalsText;

    // The spreadsheet: cells of row 1 (0-based row 0) above the table, whose
    // headings stand on row 3; the totals pairs (label and value) in the row
    // after the next below the table, from this 1-based column; 0: none.
    std::function<QList<XlsxSheet::Cell>()> sheetHeading;
    int sheetTotalsColumn = 0;
    // The screen's own report objects, besides meCom, meDate1, meDate2 and meSum.
    std::function<void(Report& r)> fillReport;
    // The first date reacts to Tab alone (Enter and Down do not move on).
    bool firstDateTabOnly = false;

    // ---- What the status reports add (all optional)

    ReportSide side = ReportSide::Sale;
    // The output buttons shown: "PDF저장", "엑셀저장", "미리보기" (Preview: the
    // printout in the preview window, with print and PDF there), "인쇄".
    ListOutputs outputs = ListOutput::Pdf | ListOutput::Excel | ListOutput::Print;
    // Modes: none or one, the definition's columns and rows; several, radio buttons
    // (modeCheck false) or one check box for the second mode (true, a click searches).
    QList<ReportMode> modes;
    bool modeCheck = false;
    // The text colour of a row; none: default.
    std::function<QVariant(const ListModel& m, int row)> rowColour;
    // Paging, the same for every report: the first batchRows rows are shown at
    // once, the rest follow in batches; more than heldRows rows are not held but
    // read as shown (RowWindow). Whenever rows remain after the first batch, the
    // count and the totals come from the database: the mode's `sums` (a cheaper
    // statement of the same sums, with counted_rows), else the totals fields
    // summed over its statement. A heading click sorts in the database. Print,
    // PDF and spreadsheet still take every row. batchRows 0: every row at once
    // (a screen whose own code reads the rows after a search).
    int batchRows = 500;
    int heldRows = 20000;
    // The customer's picker: "..." (sbCallCust) after the customer boxes opens the
    // customer picker with this caller code; a choice empties the grid.
    QString customerPicker;
    QString customerLabel = QStringLiteral("거래처");
    bool customerEmptiesGrid = false;      // a chosen customer empties the grid and focuses dpDate1
    // The product chooser left of the grid: page "그룹 선택" (tcProdOrg, coProdList,
    // "전체" sbAll) and page "상품 검색" (edProdName, "..." sbCallProd with this
    // picker code); hidden edPdoPK, edPdPK, edProdPK.
    QString productPicker;
    bool productChooser = false;
    // The department and employee boxes (tcEmpOrg, coEmpList; hidden edEmoPK, edEmpPK).
    bool departmentChooser = false;
    // The spreadsheet's heading cells and the printout's own objects, read from
    // the screen's boxes (a frame built from this declaration).
    std::function<QList<XlsxSheet::Cell>(const ReportFrame& f)> sheetCells;
    std::function<void(const ReportFrame& f, Report& r)> reportObjects;
    // Further pages (tabs) after the first; the outputs act on the page in front.
    QList<ListPage> morePages;
};

class ReportFrame : public PeriodListScreen, public CustomerTarget, public ProductTarget {
    Q_OBJECT
public:
    explicit ReportFrame(const ReportDefinition& definition, QWidget* parent = nullptr);

    // Declared choosers' widgets; nullptr when not declared.
    QLineEdit *edCustCName = nullptr, *edCustPK = nullptr;
    QPushButton* sbCallCust = nullptr;
    QTabWidget* apProd = nullptr;
    TreeComboBox* tcProdOrg = nullptr;
    QComboBox* coProdList = nullptr;
    QPushButton *sbAll = nullptr, *sbCallProd = nullptr;
    QLineEdit *edPdoPK = nullptr, *edPdPK = nullptr, *edProdName = nullptr, *edProdPK = nullptr;
    TreeComboBox* tcEmpOrg = nullptr;
    QComboBox* coEmpList = nullptr;
    QLineEdit *edEmoPK = nullptr, *edEmpPK = nullptr;

    // The option widget of mode `mode` (a radio button, or the check box of mode 1).
    QAbstractButton* modeOption(int mode) const;
    // The mode the options choose now, and the mode of the last search.
    int chosenMode() const;
    int searchedMode() const { return m_searchedMode; }
    // "dpDate1 ~ dpDate2" as the boxes hold them.
    QString periodText() const;
    // What the choosers show: the customer, the group and product, the department and employee.
    QString chosenGroupText() const;
    QString chosenProductText() const;
    QString chosenDepartmentText() const;
    QString chosenEmployeeText() const;
    // The filters as the widgets hold them now, with the mode given.
    virtual ReportFilter reportFilter(int mode) const;
    // The customer a search filters on; the grid is emptied.
    void chooseCustomer(const QString& key, const QString& name);
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;
    void setProduct(const ProductChoice& p) override;
    void sbCallCustClick();
    void sbCallProdClick();

    MaskEdit *dpDate1 = nullptr, *dpDate2 = nullptr;
    QPushButton *sbSelDate1 = nullptr, *sbDate;
    QPushButton *sbSavePdf, *sbSaveXls, *sbPreview, *sbPrint, *sbExit;
    ListGrid* stList;
    QLabel* laList;
    QLineEdit *edTsTotal = nullptr, *edCbTotal = nullptr, *edBalance = nullptr;

    const ReportDefinition& definition() const { return m_definition; }
    // The search as the boxes hold them; the drill-downs of other screens call it.
    void search();
    // Print (refused without rows), PDF and spreadsheet; the files written.
    virtual void PrintList();
    // The printout in the preview window (refused without rows, as print).
    void PreviewList();
    virtual QString SavePdf();
    virtual QString SaveXls();
    // The selected row's drill-down.
    void stListDblClick();

    // Writes a key into a screen's edPK, which loads that record.
    static void loadKey(QWidget* screen, const QString& key);
    // The read-only view of the document behind a money-book row (TRS, CBC, TRP,
    // CBP), for a user who may work with such documents; an initial balance
    // (CBI) opens nothing.
    static void openBookRow(const QString& origin, const QString& key);
    // The row screens' drill-down: the key in column 0 and the source code in
    // column `originColumn` of row `row` open the document behind the row.
    void openBookRowOf(int row, int originColumn = 11);

protected:
    // The drill-down of row `row` (0-based) of a search that found rows.
    virtual void drillDown(int row) {}
    // The text of a cell of the selected row; empty when none.
    QString selected(int column) const;
    void openRow(int page, int row) override;
    void loaded(int page) override;
    void totalsCame(int page) override;
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QHBoxLayout* filters() const { return m_filters; }
    // The spreadsheet's heading cells, when they read the screen's own boxes.
    void setSheetHeading(std::function<QList<XlsxSheet::Cell>()> heading) { m_definition.sheetHeading = std::move(heading); }
    void setFillReport(std::function<void(Report& r)> fill) { m_definition.fillReport = std::move(fill); }
    // "조회"/"검색": the search in the chosen mode; a screen that refuses it overrides.
    virtual void sbDateClick();
    // The search in mode `mode`: the grid takes the mode's columns.
    void searchIn(int mode);
    // The drill-down of the last search's mode (the mode's own, else drillDown).
    void openSearchedRow(int row);

private:
    ReportDefinition m_definition;
    QHBoxLayout* m_filters = nullptr;
    QList<QAbstractButton*> m_modeOptions;
    int m_searchedMode = 0;
    QString balanceLine() const;
    void showBoxes();
    const ReportMode* mode(int m) const;
    void buildModes();
    void buildCustomerPicker();
    void buildProductChooser();
    void buildDepartmentChooser();
    void showGroupProducts();
    void showDepartmentEmployees();
};

#pragma once
#include "master/PeriodListScreen.h"

#include <QPointer>

class MaskEdit;
class QLabel;
class QLineEdit;

// The report frame: a period, a search button, one read-only grid filled by one
// statement, totals, a drill-down, and print, PDF and spreadsheet by the list
// base's output rule. A report screen declares itself as a table (ReportDefinition);
// the receivable and payable reports, the status reports by period and the
// payroll register are such tables.
struct ReportDefinition {
    QString form;                   // "frmReportCollect": object name and right
    QString caption;                // the window's title
    QString periodCode;             // the period picker's caller code ("RC")
    QString searchCaption = QStringLiteral("조회");
    QString templateFile;           // "ListCollect.fr3"
    QString exportTitle;            // the worksheet's name
    QString stem;                   // "미수금집계_기간별_": Save\<stem><time>.pdf/.xlsx
    QString grid = QStringLiteral("stList");
    QString counter = QStringLiteral("laList");
    // Grid columns; column 0 the row's key (hidden). Visible column n is printed
    // as the report variable "Me<n>".
    QList<ListColumn> columns;
    std::function<void(Query& q, const ListFilter& f)> rows;
    // Rows the screen makes itself instead of `rows` (the payroll register).
    std::function<void(ListModel& m, const ListFilter& f)> fill;
    // The period boxes and their "기간" button; a screen without them puts its own
    // boxes into filters().
    bool dates = true;
    bool sortable = true;
    // The counter's text; none: the list base's count.
    std::function<QString(int current, int count)> counterText;
    // The own customer boxes (a report of one customer): key and name.
    ListPage::Customer customer;

    // Totals, either as three boxes under the grid (sums of two fields and their
    // difference; labels and box names in order) ...
    struct Boxes {
        QString salesField, moneyField;                // the fields summed
        QStringList names;                             // edTsTotal, edCbTotal, edUncollect
        QStringList labels;                            // 매출합계, 수금합계, 미수금합계
    };
    std::optional<Boxes> boxes;
    // ... or as one line under the grid (the status reports): summed fields and the text.
    QString totalsLabel;
    QStringList totals;
    std::function<QString(const QList<Money>&)> totalsText;

    // The spreadsheet: cells of row 1 (0-based row 0) above the table, whose
    // headings stand on row 3; the totals pairs (label and value) in the row
    // after the next below the table, from this 1-based column; 0: none.
    std::function<QList<XlsxSheet::Cell>()> sheetHeading;
    int sheetTotalsColumn = 0;
    // The screen's own report objects, besides meCom, meDate1, meDate2 and meSum.
    std::function<void(Report& r)> fillReport;
    // The first date reacts to Tab alone (Enter and Down do not move on).
    bool firstDateTabOnly = false;
};

class ReportFrame : public PeriodListScreen {
    Q_OBJECT
public:
    explicit ReportFrame(const ReportDefinition& definition, QWidget* parent = nullptr);

    MaskEdit *dpDate1 = nullptr, *dpDate2 = nullptr;
    QPushButton *sbSelDate1 = nullptr, *sbDate;
    QPushButton *sbSavePdf, *sbSaveXls, *sbPrint, *sbExit;
    ListGrid* stList;
    QLabel* laList;
    QLineEdit *edTsTotal = nullptr, *edCbTotal = nullptr, *edBalance = nullptr;

    const ReportDefinition& definition() const { return m_definition; }
    // The search as the boxes hold them; the drill-downs of other screens call it.
    void search();
    // Print (refused without rows), PDF and spreadsheet; the files written.
    virtual void PrintList();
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
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QHBoxLayout* filters() const { return m_filters; }
    // The spreadsheet's heading cells, when they read the screen's own boxes.
    void setSheetHeading(std::function<QList<XlsxSheet::Cell>()> heading) { m_definition.sheetHeading = std::move(heading); }
    void setFillReport(std::function<void(Report& r)> fill) { m_definition.fillReport = std::move(fill); }
    // "조회"/"검색": the search; a screen that refuses it overrides.
    virtual void sbDateClick() { run(0); }

private:
    ReportDefinition m_definition;
    QHBoxLayout* m_filters = nullptr;
    QString balanceLine() const;
};

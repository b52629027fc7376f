/*
 * Turns a ReportDefinition into a working list screen with filters, grid, optional modes, totals
 * boxes, choosers and output to PDF, Excel, preview and printer. The constructor describes the
 * page as a set of callbacks for queries, totals, report and sheet and hands it to the base
 * screen. A search runs from sbDateClick through searchIn, which records the searched mode before
 * it starts the run; the callbacks read that mode, not the option ticked at the moment, so totals
 * and drill-down match the rows. Hidden boxes carry the chosen keys into reportFilter.
 */
#include "reportframe/ReportFrame.h"
#include "core/ShownText.h"

#include "core/AmountText.h"
#include "core/MoneyRange.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/CallerRegistry.h"
#include "master/EmpStore.h"
#include "master/FindCust.h"
#include "master/FindProd.h"
#include "ui/OrgNodes.h"
#include "ui/TreeComboBox.h"
#include "report/Report.h"
#include "shell/Rights.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QRadioButton>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kWidth = 1110, kHeight = 600;
const QString kNoData = QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");

// Gives each visible column without a report name of its own the name Me and its index: with
// column 2 hidden, columns 1 to 3 yield Me1 and Me3. The number follows the position, so inserting
// a column renames those after it. Column 0 is left out.
QList<ListColumn> withReportNames(QList<ListColumn> columns)
{
    for (int c = 1; c < columns.size(); ++c)
        if (columns[c].width > 0 && columns[c].reportName.isEmpty())
            columns[c].reportName = QStringLiteral("Me%1").arg(c);
    return columns;
}

}

ReportFrame::ReportFrame(const ReportDefinition& definition, QWidget* parent) : PeriodListScreen(parent), m_definition(definition)
{
    setObjectName(definition.form);
    setWindowTitle(definition.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    addToolStretch();
    sbSavePdf = addButton("sbSavePdf", QStringLiteral("PDF저장"));
    sbSaveXls = addButton("sbSaveXls", QStringLiteral("엑셀저장"));
    sbPreview = addButton("sbPreview", QStringLiteral("미리보기"));
    sbPrint = addButton("sbPrint", QStringLiteral("인쇄"));
    sbExit = addButton("sbExit", QStringLiteral("종료"));
    sbSavePdf->setVisible(definition.outputs & ListOutput::Pdf);
    sbSaveXls->setVisible(definition.outputs & ListOutput::Excel);
    sbPreview->setVisible(definition.outputs & ListOutput::Preview);
    sbPrint->setVisible(definition.outputs & ListOutput::Print);
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { SavePdf(); });
    onSignal(sbSaveXls, &QPushButton::clicked, this, [this] { SaveXls(); });
    onSignal(sbPreview, &QPushButton::clicked, this, [this] { PreviewList(); });
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { PrintList(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });

    ListPage p;
    p.grid = definition.grid;
    p.counter = definition.counter;
    // Null for a definition without modes. The first mode's columns win over the definition's,
    // with the same fallback searchIn uses when the mode changes.
    const ReportMode* first = mode(0);
    p.columns = withReportNames(first && !first->columns.isEmpty() ? first->columns : definition.columns);
    // Without dates no period boxes are asked for; the lookups after addPage then leave dpDate1
    // null, and the code that uses the dates tests for that.
    if (definition.dates)
        p.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), false, {QStringLiteral("sbSelDate1"), definition.periodCode}};
    p.customer = definition.customer;
    p.runOnShow = false;
    p.sortable = definition.sortable;
    if (!definition.modes.isEmpty()) {
        // The mode is looked up when the query runs, so one callback serves every mode.
        // reportFilter adds the product and department keys and the mode; the assignment through
        // ListFilter& then replaces just the base part with the filter this run was given. A mode
        // without a statement of its own uses the definition's.
        p.query = [this](Query& q, const ListFilter& f) {
            ReportFilter rf = reportFilter(m_searchedMode);
            static_cast<ListFilter&>(rf) = f;
            const ReportMode* m = mode(m_searchedMode);
            if (m && m->rows)
                m->rows(q, rf);
            else
                m_definition.rows(q, f);
        };
    } else {
        p.query = definition.rows;
    }
    p.fill = definition.fill;
    p.readBeside = definition.readBeside;
    p.rowColour = definition.rowColour;
    // Every statement is read in pages: the first rows at once, the rest in
    // batches, a whole book as shown; the count and the totals from the
    // database, by the mode's own sums where it declares them, else summed over
    // its statement; a heading click sorts in the database.
    p.batchRows = definition.batchRows;
    p.heldRows = definition.heldRows;
    p.sortInDatabase = p.batchRows > 0;
    if (!definition.modes.isEmpty()) {
        const QStringList fields = definition.boxes ? QStringList{definition.boxes->salesField, definition.boxes->moneyField}
                                                    : definition.totals;
        // Copies p.query as it stands, so that must be set before this line. The fallback sums
        // over the same statement that fills the grid, while a mode with its own sums builds its
        // own query from the full filter.
        p.totalsQuery = [this, rows = p.query, fields](Query& q, const ListFilter& f) {
            const ReportMode* m = mode(m_searchedMode);
            if (m && m->sums) {
                ReportFilter rf = reportFilter(m_searchedMode);
                static_cast<ListFilter&>(rf) = f;
                m->sums(q, rf);
            } else {
                sumsOverStatement(q, f, rows, fields);
            }
        };
        // Returns false with the query untouched when the searched mode has no sums in parts, true
        // once the mode has filled it.
        p.totalsInParts = [this](Query& q, const ListFilter& f) {
            const ReportMode* m = mode(m_searchedMode);
            if (!m || !m->sums || !m->sumsInParts)
                return false;
            ReportFilter rf = reportFilter(m_searchedMode);
            static_cast<ListFilter&>(rf) = f;
            m->sumsInParts(q, rf);
            return true;
        };
    } else if (definition.sums) {
        p.totalsQuery = definition.sums;
    }
    p.holdsAll = [this] {
        const ReportMode* m = mode(m_searchedMode);
        return m ? m->grouped : m_definition.grouped;
    };
    if (definition.counterText)
        p.counterText = definition.counterText;
    p.positionOnClick = definition.positionOnClick;
    if (definition.boxes) {
        // showBoxes reads the totals by place: 0 sales, 1 money, 2 balance. A new field belongs
        // after these.
        p.totals = {definition.boxes->salesField, definition.boxes->moneyField};
        if (!definition.boxes->balanceField.isEmpty())
            p.totals << definition.boxes->balanceField;
    } else {
        p.totalsLabel = definition.totalsLabel;
        p.totals = definition.totals;
        p.totalsText = definition.totalsText;
    }
    p.reportTemplate = definition.templateFile;
    // Fills the common objects first and calls the definition's two hooks last, so a hook can
    // overwrite them. The date objects are left alone on a screen without dates.
    p.fillReport = [this](Report& r) {
        r.object(QStringLiteral("meCom")).setText(Session::state().company ? Session::state().company->cname : QString());
        if (dpDate1) {
            r.object(QStringLiteral("meDate1")).setText(ShownMasked(dpDate1->maskedText()));
            r.object(QStringLiteral("meDate2")).setText(ShownMasked(dpDate2->maskedText()));
        }
        r.object(QStringLiteral("meSum")).setText(balanceLine());
        if (m_definition.fillReport)
            m_definition.fillReport(r);
        if (m_definition.reportObjects)
            m_definition.reportObjects(*this, r);
    };
    p.output.stem = definition.stem;
    p.output.pdfStem = definition.pdfStem;
    p.output.sheetName = definition.exportTitle;
    p.output.emptyRow = true;
    p.output.sheet = [this](int rows) {
        XlsxSheet::Frame f;
        f.headingRow = 2;
        if (m_definition.sheetHeading)
            f.before = m_definition.sheetHeading();
        else if (m_definition.sheetCells)
            f.before = m_definition.sheetCells(*this);
        if (m_definition.sheetTotalsColumn > 0 && m_definition.boxes) {
            // The grid's rows with its title row, plus four: one blank row between.
            const int row = rows + 4;
            // With sheetTotalsColumn 5 the labels land in cells 4, 6 and 8 and the values in 5, 7
            // and 9, all in one row; a rows value of 10 puts them in row 14. A sheetTotalsColumn
            // of 0 leaves the totals out.
            int col = m_definition.sheetTotalsColumn - 1;
            const QLineEdit* boxes[3] = {edTsTotal, edCbTotal, edBalance};
            for (int i = 0; i < 3; ++i) {
                f.after << XlsxSheet::Cell{row, col++, m_definition.boxes->labels.value(i)};
                f.after << XlsxSheet::Cell{row, col++, boxes[i]->text(), true};
            }
        }
        return f;
    };
    // The definition's own page must go in first: everything below addresses it as page 0. It also
    // makes the widgets that the findChild calls look up by name.
    addPage(p);
    for (const ListPage& more : definition.morePages)
        addPage(more);
    CallerRegistry::add(definition.form, this);

    dpDate1 = findChild<MaskEdit*>(QStringLiteral("dpDate1"));
    dpDate2 = findChild<MaskEdit*>(QStringLiteral("dpDate2"));
    sbSelDate1 = findChild<QPushButton*>(QStringLiteral("sbSelDate1"));
    // The period picker delivers its period by the screen's caller code: without
    // one, "기간" could not fill the period and is not offered.
    if (sbSelDate1 && definition.periodCode.isEmpty())
        sbSelDate1->hide();
    sbDate = new QPushButton(definition.searchCaption, this);
    sbDate->setObjectName(QStringLiteral("sbDate"));
    m_filters = filterRow(0);
    if (!m_filters) {
        m_filters = new QHBoxLayout;
        pageLayout(0)->insertLayout(0, m_filters);
    }
    // These add to the filter row in turn, so their order here is their order on screen. The
    // stretch follows them to push the search button to the right end.
    buildCustomerPicker();
    buildDepartmentChooser();
    buildModes();
    m_filters->addStretch();
    m_filters->addWidget(sbDate);
    onSignal(sbDate, &QPushButton::clicked, this, [this] { sbDateClick(); });
    stList = grid(0);
    laList = counterLabel(0);
    if (dpDate1) {
        dpDate1->installEventFilter(this);
        dpDate2->installEventFilter(this);
    }

    if (definition.boxes) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        QLineEdit** targets[3] = {&edTsTotal, &edCbTotal, &edBalance};
        for (int i = 0; i < 3; ++i) {
            auto* box = new QLineEdit(this);
            box->setObjectName(definition.boxes->names.value(i));
            box->setReadOnly(true);
            box->setAlignment(Qt::AlignRight);
            box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000,000,000,000")) + 16);
            row->addWidget(new QLabel(definition.boxes->labels.value(i), this));
            row->addWidget(box);
            *targets[i] = box;
        }
        // Before a search the boxes read as a search that found nothing: 0 on every side.
        for (QLineEdit* box : {edTsTotal, edCbTotal, edBalance})
            box->setText(QStringLiteral("0"));
        pageLayout(0)->addLayout(row);
    }
    buildProductChooser();
    // One page: no tab to choose.
    if (auto* tabs = findChild<QTabWidget*>())
        tabs->setTabBarAutoHide(true);
    resize(kWidth, kHeight);
}

void ReportFrame::FormShow()
{
    // Wide enough for every column of the grid, as far as the window area allows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), kWidth), std::max(sub->height(), kHeight));
    PeriodListScreen::FormShow();
}

// Leaves m_searchedMode as it is, so the search is repeated in the mode last searched even if
// another option has been ticked since.
void ReportFrame::search()
{
    rerun(0);
}

void ReportFrame::loaded(int)
{
    showBoxes();
}

void ReportFrame::totalsCame(int)
{
    showBoxes();
}

void ReportFrame::showBoxes()
{
    if (!m_definition.boxes)
        return;
    // Grouped rows still coming: their totals are not known yet.
    if (totalsDue(0)) {
        for (QLineEdit* box : {edTsTotal, edCbTotal, edBalance})
            box->clear();
        return;
    }
    // Nothing found sums to 0 on every side, as the balance does.
    const QList<Money> sums = totals(0);
    const ReportDefinition::Boxes& b = *m_definition.boxes;
    // A total past the money type stays empty and is named; the rows stand.
    const bool sales = totalShown(0, b.salesField), money = totalShown(0, b.moneyField);
    // MoneySum gathers the balance so that a result past Money can be told by fits(). With 100,000
    // and 30,000 the box shows 70,000; if the first total can't be shown, its box and the balance
    // stay empty and the second still appears.
    MoneySum balance;
    bool difference = false;
    if (b.balanceField.isEmpty()) {
        balance += sums.value(0);
        balance -= sums.value(1);
        difference = sales && money && balance.fits();
    } else {
        balance += sums.value(2);
        difference = totalShown(0, b.balanceField);
    }
    edTsTotal->setText(sales ? FormatAmountText(sums.value(0)) : QString());
    edCbTotal->setText(money ? FormatAmountText(sums.value(1)) : QString());
    edBalance->setText(difference ? FormatAmountText(balance.value()) : QString());
    for (int i = 0; i < 3; ++i)
        if (!(i == 0 ? sales : i == 1 ? money : difference))
            noteUnshownTotal(0, b.labels.value(i));
}

// Reads the boxes' texts rather than the totals, so the report shows the same figures as the
// screen. Without boxes the page's totals label serves, and an empty text if there is none.
QString ReportFrame::balanceLine() const
{
    if (!m_definition.boxes)
        return totalsLabel(0) ? totalsLabel(0)->text() : QString();
    const QStringList& l = m_definition.boxes->labels;
    return l.value(0) + QStringLiteral(": ") + edTsTotal->text() + QStringLiteral("   ") + l.value(1)
        + QStringLiteral(": ") + edCbTotal->text() + QStringLiteral("   ") + l.value(2) + QStringLiteral(": ")
        + edBalance->text() + QStringLiteral(" ");
}

void ReportFrame::PrintList()
{
    const int page = currentPage();
    // Rows come in batches, so the rest is fetched before the rows are counted and printed.
    fetchAllRows(page);
    if (model(page)->rowCount() == 0) {
        Msg::show(kNoData);
        return;
    }
    if (print(page))
        Msg::show(QStringLiteral("보고서가 인쇄되었습니다."));
}

void ReportFrame::PreviewList()
{
    const int page = currentPage();
    fetchAllRows(page);
    if (model(page)->rowCount() == 0) {
        Msg::show(kNoData);
        return;
    }
    preview(page, QStringLiteral("보고서가 인쇄되었습니다."));
}

QString ReportFrame::SavePdf()
{
    return savePdf(currentPage());
}

QString ReportFrame::SaveXls()
{
    return saveXlsx(currentPage());
}

QString ReportFrame::selected(int column) const
{
    const int row = currentRow(0);
    return row < 0 ? QString() : model(0)->text(row, column);
}

void ReportFrame::openRow(int, int)
{
    stListDblClick();
}

void ReportFrame::stListDblClick()
{
    const int row = currentRow(0);
    if (row < 0) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    openSearchedRow(row);
}

// Uses the mode of the rows on show, not the option ticked now. In a mode without a drillDown
// nothing opens; the screen's own drillDown(row) serves only definitions without modes.
void ReportFrame::openSearchedRow(int row)
{
    const ReportMode* m = mode(m_searchedMode);
    if (m && m->drillDown)
        m->drillDown(*this, row);
    else if (!m)
        drillDown(row);
}

// Null for an index out of range, which includes every index of a definition without modes;
// callers read null as just that. The pointer leads into m_definition, so the list of modes must
// not change while it is held.
const ReportMode* ReportFrame::mode(int m) const
{
    return m >= 0 && m < m_definition.modes.size() ? &m_definition.modes[m] : nullptr;
}

QString ReportFrame::periodText() const
{
    return dpDate1 ? ShownMasked(dpDate1->maskedText()) + QStringLiteral(" ~ ") + ShownMasked(dpDate2->maskedText()) : QString();
}

QString ReportFrame::chosenGroupText() const
{
    return apProd && apProd->currentIndex() == 0 && !edPdoPK->text().isEmpty() ? tcProdOrg->currentText() : QString();
}

QString ReportFrame::chosenProductText() const
{
    if (!apProd)
        return {};
    // The tab in front decides: tab 0 gives the product picked within a group, tab 1 the one
    // brought by the search.
    return apProd->currentIndex() == 0 ? (edPdPK->text().isEmpty() ? QString() : coProdList->currentText()) : edProdName->text();
}

QString ReportFrame::chosenDepartmentText() const
{
    return tcEmpOrg && !edEmoPK->text().isEmpty() ? tcEmpOrg->currentText() : QString();
}

QString ReportFrame::chosenEmployeeText() const
{
    return coEmpList && !edEmpPK->text().isEmpty() ? coEmpList->currentText() : QString();
}

QAbstractButton* ReportFrame::modeOption(int m) const
{
    return m >= 0 && m < m_modeOptions.size() ? m_modeOptions[m] : nullptr;
}

// A mode check knows two modes, unticked 0 and ticked 1. With radio buttons the ticked one's place
// is the mode, and 0 is returned when the definition has too few modes to offer a choice.
int ReportFrame::chosenMode() const
{
    if (m_definition.modeCheck)
        return m_modeOptions.value(1) && m_modeOptions[1]->isChecked() ? 1 : 0;
    for (int i = 0; i < m_modeOptions.size(); ++i)
        if (m_modeOptions[i] && m_modeOptions[i]->isChecked())
            return i;
    return 0;
}

void ReportFrame::sbDateClick()
{
    searchIn(chosenMode());
}

// The refusal is asked before m_searchedMode changes, so a refused search leaves the rows on show,
// their totals and their drill-down with the mode they came from.
void ReportFrame::searchIn(int m)
{
    const ReportMode* now = mode(m);
    if (!now) {
        run(0);
        return;
    }
    if (now->clearsDepartment && tcEmpOrg) {
        // Signals are blocked so that the tree's handler does not run for this change; the hidden
        // key and the employee list it would update are brought in line by hand. This comes before
        // the refusal and the run so that both see no department.
        const QSignalBlocker quiet(tcEmpOrg);
        OrgNodes::chooseByOrgPK(*tcEmpOrg, QString());
        edEmoPK->clear();
        showDepartmentEmployees();
    }
    if (now->refusal) {
        const QString refused = now->refusal(reportFilter(m));
        if (!refused.isEmpty()) {
            Msg::show(refused);
            return;
        }
    }
    const ReportMode* before = mode(m_searchedMode);
    // References, because the test below compares addresses: two modes that both fall back to the
    // definition's columns share one list, and the grid's columns are left alone. Two separate
    // lists count as different even with equal contents.
    const QList<ListColumn>& was = before->columns.isEmpty() ? m_definition.columns : before->columns;
    const QList<ListColumn>& next = now->columns.isEmpty() ? m_definition.columns : now->columns;
    // The query, totals and grouping callbacks read this member, so it has to be set before run.
    m_searchedMode = m;
    if (&was != &next)
        setColumns(0, withReportNames(next));
    run(0);
}

// Starts from the page's filter and adds what the choosers hold. Only the front product tab
// counts: the group tab gives group and product keys, the search tab a product key alone and only
// if a name is shown. Screens without a chooser leave its fields as they were made.
ReportFilter ReportFrame::reportFilter(int m) const
{
    ReportFilter f;
    static_cast<ListFilter&>(f) = filter(0);
    f.mode = m;
    if (apProd) {
        f.productSearch = apProd->currentIndex() == 1;
        if (f.productSearch) {
            if (!edProdName->text().isEmpty())
                f.productKey = edProdPK->text();
        } else {
            f.groupKey = edPdoPK->text();
            f.productKey = edPdPK->text();
        }
    }
    if (edEmoPK) {
        f.departmentKey = edEmoPK->text();
        f.employeeKey = edEmpPK->text();
    }
    return f;
}

void ReportFrame::buildModes()
{
    if (m_definition.modes.size() < 2)
        return;
    const int at = m_filters->count();
    if (m_definition.modeCheck) {
        const ReportMode& m = m_definition.modes[1];
        auto* check = new QCheckBox(m.caption, this);
        check->setObjectName(m.name);
        check->setToolTip(m.hint);
        // The null keeps the place in the list equal to the mode's index: the check is mode 1 and
        // mode 0 has no widget.
        m_modeOptions = {nullptr, check};
        m_filters->insertWidget(at, check);
        // Ticking or clearing the check searches at once, while the radio buttons below only take
        // effect at the next search.
        onSignal(check, &QCheckBox::clicked, this, [this] { sbDateClick(); });
        return;
    }
    auto* group = new QButtonGroup(this);
    // Beside the department and employee boxes three options do not fit the
    // row: they stand on a row of their own below it.
    QHBoxLayout* row = m_filters;
    int first = at;
    if (m_definition.departmentChooser) {
        row = new QHBoxLayout;
        first = 0;
        const int filtersAt = pageLayout(0)->indexOf(m_filters);
        pageLayout(0)->insertLayout(filtersAt < 0 ? 1 : filtersAt + 1, row);
    }
    for (int i = 0; i < m_definition.modes.size(); ++i) {
        const ReportMode& m = m_definition.modes[i];
        auto* radio = new QRadioButton(m.caption, this);
        radio->setObjectName(m.name);
        radio->setToolTip(m.hint);
        radio->setChecked(i == 0);
        group->addButton(radio);
        m_modeOptions << radio;
        row->insertWidget(first + i, radio);
    }
    if (row != m_filters)
        row->addStretch();
}

void ReportFrame::buildCustomerPicker()
{
    if (m_definition.customer.key.isEmpty())
        return;
    edCustPK = findChild<QLineEdit*>(m_definition.customer.key);
    edCustCName = findChild<QLineEdit*>(m_definition.customer.name);
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("거래처"))
            l->setText(m_definition.customerLabel);
    if (m_definition.customerPicker.isEmpty())
        return;
    edCustCName->setAlignment(Qt::AlignCenter);
    sbCallCust = new QPushButton(QStringLiteral("..."), this);
    sbCallCust->setObjectName(QStringLiteral("sbCallCust"));
    sbCallCust->setToolTip(QStringLiteral("거래처를 선택합니다."));
    sbCallCust->setFixedWidth(sbCallCust->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    m_filters->insertWidget(m_filters->indexOf(edCustCName) + 1, sbCallCust);
    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
}

// ListScreen::setCustomer is named in full because the setCustomer of this class takes a picker's
// choice instead. Where customerEmptiesGrid is set, giving the grid its own columns again empties
// it, and the cursor goes to the first date for the next search.
void ReportFrame::chooseCustomer(const QString& key, const QString& name)
{
    ListScreen::setCustomer(0, key, name);
    if (!m_definition.customerEmptiesGrid)
        return;
    // The rows shown were another customer's.
    setColumns(0, page(0).columns);
    if (dpDate1)
        dpDate1->setFocus();
}

void ReportFrame::sbCallCustClick()
{
    openFindCust(this, m_definition.customerPicker);
}

void ReportFrame::sbCallProdClick()
{
    openFindProd(this, m_definition.productPicker);
}

void ReportFrame::setCustomer(TargetFields, Sheet, const CustomerChoice& c)
{
    chooseCustomer(c.key, c.name);
}

// Sets key and name together, as reportFilter drops the key while the name is empty. Ignored on a
// screen without the product chooser.
void ReportFrame::setProduct(const ProductChoice& p)
{
    if (!edProdPK)
        return;
    edProdPK->setText(p.key);
    edProdName->setText(p.name);
}

void ReportFrame::buildProductChooser()
{
    if (!m_definition.productChooser)
        return;
    // The tab order is fixed: reportFilter and the chosen texts take index 0 for the group tab and
    // 1 for the search.
    apProd = new QTabWidget(this);
    apProd->setObjectName(QStringLiteral("apProd"));
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("paGroup"));
    auto* g = new QVBoxLayout(group);
    tcProdOrg = new TreeComboBox(group);
    tcProdOrg->setObjectName(QStringLiteral("tcProdOrg"));
    coProdList = new QComboBox(group);
    coProdList->setObjectName(QStringLiteral("coProdList"));
    sbAll = new QPushButton(QStringLiteral("전체"), group);
    sbAll->setObjectName(QStringLiteral("sbAll"));
    sbAll->setToolTip(QStringLiteral("그룹설정을 초기화합니다."));
    edPdoPK = hiddenBox(group, "edPdoPK");
    edPdPK = hiddenBox(group, "edPdPK");
    g->addWidget(new QLabel(QStringLiteral("상품그룹"), group));
    g->addWidget(tcProdOrg);
    g->addWidget(new QLabel(QStringLiteral("상품"), group));
    g->addWidget(coProdList);
    g->addWidget(sbAll);
    g->addStretch();
    apProd->addTab(group, QStringLiteral("그룹 선택"));

    auto* ref = new QWidget;
    ref->setObjectName(QStringLiteral("paRef"));
    auto* r = new QVBoxLayout(ref);
    auto* line = new QHBoxLayout;
    edProdName = new QLineEdit(ref);
    edProdName->setObjectName(QStringLiteral("edProdName"));
    edProdName->setReadOnly(true);
    sbCallProd = new QPushButton(QStringLiteral("..."), ref);
    sbCallProd->setObjectName(QStringLiteral("sbCallProd"));
    sbCallProd->setToolTip(QStringLiteral("상품을 선택합니다."));
    edProdPK = hiddenBox(ref, "edProdPK");
    r->addWidget(new QLabel(QStringLiteral("상품명"), ref));
    line->addWidget(edProdName, 1);
    line->addWidget(sbCallProd);
    r->addLayout(line);
    r->addStretch();
    apProd->addTab(ref, QStringLiteral("상품 검색"));
    apProd->setFixedWidth(220);
    besideGrid(0)->insertWidget(0, apProd);

    onSignal(tcProdOrg, &TreeComboBox::selectedItemChanged, this, [this] {
        edPdoPK->setText(OrgNodes::chosenOrgPK(*tcProdOrg));
        showGroupProducts();
    });
    // activated comes from the user's choice only, not from filling the list, so showGroupProducts
    // has to clear edPdPK itself.
    onSignal(coProdList, &QComboBox::activated, this, [this](int i) { edPdPK->setText(coProdList->itemData(i).toString()); });
    onSignal(sbAll, &QPushButton::clicked, this, [this] {
        const QSignalBlocker quiet(tcProdOrg);
        OrgNodes::chooseByOrgPK(*tcProdOrg, QString());
        edPdoPK->clear();
        showGroupProducts();
    });
    onSignal(sbCallProd, &QPushButton::clicked, this, [this] { sbCallProdClick(); });
    OrgNodes::loadTree<TProdOrgData>(tcProdOrg->tree(), frmDM1->main());
}

// The product chosen belonged to the former group, so list and key are emptied first; without a
// group they stay empty.
void ReportFrame::showGroupProducts()
{
    coProdList->clear();
    edPdPK->clear();
    if (edPdoPK->text().isEmpty())
        return;
    Query q(frmDM1->main());
    // The group key is matched at three levels, so a group higher up also lists the products of
    // the groups below it. The one parameter g fills all three places.
    q.add(QStringLiteral("select pd_pk, pd_name from prod1 where pdo_org_pk in"));
    q.add(QStringLiteral(" (select pdo_org_pk from prod_org where pdo_org_pk = :g or pdo_cat1_id = :g or pdo_cat2_id = :g)"));
    q.add(QStringLiteral(" order by pd_name"));
    q.param(QStringLiteral("g"), edPdoPK->text());
    q.open();
    // The blank first entry carries an empty key; choosing it goes back to the whole group.
    coProdList->addItem(QString(), QString());
    for (; !q.eof(); q.next())
        coProdList->addItem(q.value(QStringLiteral("pd_name")).toString(), q.value(QStringLiteral("pd_pk")).toString());
}

void ReportFrame::buildDepartmentChooser()
{
    if (!m_definition.departmentChooser)
        return;
    tcEmpOrg = new TreeComboBox(this);
    tcEmpOrg->setObjectName(QStringLiteral("tcEmpOrg"));
    tcEmpOrg->setToolTip(QStringLiteral("담당부서 선택"));
    tcEmpOrg->setMinimumWidth(160);
    coEmpList = new QComboBox(this);
    coEmpList->setObjectName(QStringLiteral("coEmpList"));
    coEmpList->setToolTip(QStringLiteral("관리담당자 선택"));
    coEmpList->setMinimumWidth(110);
    edEmoPK = hiddenBox(this, "edEmoPK");
    edEmpPK = hiddenBox(this, "edEmpPK");
    int at = m_filters->count();
    m_filters->insertWidget(at++, new QLabel(QStringLiteral("부서"), this));
    m_filters->insertWidget(at++, tcEmpOrg);
    m_filters->insertWidget(at++, new QLabel(QStringLiteral("담당자"), this));
    m_filters->insertWidget(at++, coEmpList);
    onSignal(tcEmpOrg, &TreeComboBox::selectedItemChanged, this, [this] {
        edEmoPK->setText(OrgNodes::chosenOrgPK(*tcEmpOrg));
        showDepartmentEmployees();
    });
    onSignal(coEmpList, &QComboBox::activated, this, [this](int i) { edEmpPK->setText(coEmpList->itemData(i).toString()); });
    OrgNodes::loadTree<TEmpOrgData>(tcEmpOrg->tree(), frmDM1->main());
}

// Called by hand where the department changes with signals blocked, as in searchIn. Leaves an
// empty list when no department is chosen.
void ReportFrame::showDepartmentEmployees()
{
    // The employee chosen belonged to the department before.
    coEmpList->clear();
    edEmpPK->clear();
    if (edEmoPK->text().isEmpty())
        return;
    coEmpList->addItem(QString(), QString());
    for (const EmpStore::Member& m : EmpStore::departmentMembers(frmDM1->main(), edEmoPK->text()))
        coEmpList->addItem(m.name, m.empPk);
}

// Hands the key over through the screen's edPK box. A null screen and a screen without that box
// are passed over quietly.
void ReportFrame::loadKey(QWidget* screen, const QString& key)
{
    if (!screen)
        return;
    if (auto* pk = screen->findChild<QLineEdit*>(QStringLiteral("edPK")))
        pk->setText(key);
}

// The origin picks a pair of names, the form whose rights count and the view to open: CBC opens
// frmCollectView under the rights of frmCollect. An unknown code opens nothing.
void ReportFrame::openBookRow(const QString& origin, const QString& key)
{
    // A view is opened for those who may work with its documents.
    static const QHash<QString, QPair<QString, QString>> views{
        {QStringLiteral("TRS"), {QStringLiteral("frmTransSale"), QStringLiteral("frmTransSaleView")}},
        {QStringLiteral("CBC"), {QStringLiteral("frmCollect"), QStringLiteral("frmCollectView")}},
        {QStringLiteral("TRP"), {QStringLiteral("frmTransPurc"), QStringLiteral("frmTransPurcView")}},
        {QStringLiteral("CBP"), {QStringLiteral("frmPayment"), QStringLiteral("frmPaymentView")}}};
    const auto view = views.constFind(origin);
    if (view != views.constEnd())
        loadKey(ScreenRegistry::openGranted(view->first, view->second), key);
}

// Column 0 must hold the document's key and originColumn its origin code. A row lacking either has
// no document to open and gets the message instead.
void ReportFrame::openBookRowOf(int row, int originColumn)
{
    const QString key = model(0)->text(row, 0);
    const QString origin = model(0)->text(row, originColumn);
    if (key.isEmpty() || origin.isEmpty()) {
        Msg::show(QStringLiteral("조회할 자료를 선택하십시오."));
        return;
    }
    openBookRow(origin, key);
}

// Enter or Down goes from the first date to the second and on to the search button, Up goes back.
// Returning true keeps these keys from the date box; firstDateTabOnly leaves them to the first
// box.
bool ReportFrame::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && dpDate1 && (o == dpDate1 || o == dpDate2)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == dpDate1 && !m_definition.firstDateTabOnly && (enter || key == Qt::Key_Down)) {
            dpDate2->setFocus();
            return true;
        }
        if (o == dpDate2 && (enter || key == Qt::Key_Down)) {
            sbDate->setFocus();
            return true;
        }
        if (o == dpDate2 && key == Qt::Key_Up) {
            dpDate1->setFocus();
            return true;
        }
    }
    return PeriodListScreen::eventFilter(o, e);
}

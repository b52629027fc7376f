/*
 * Turns a ReportDefinition into a working report screen: one list page, the output buttons, a
 * search button and, if declared, three total boxes. After a search, loaded() fills those boxes,
 * and both the printed sum line and the spreadsheet totals read their text back, so the outputs
 * repeat what the screen shows. A double click passes from openRow through stListDblClick to the
 * subclass's drillDown, which can open the document with openBookRow. The print and spreadsheet
 * callbacks look at m_definition when they run, which lets a subclass set its heading or report
 * objects after construction.
 */
#include "reports/ReportFrame.h"

#include "core/AmountText.h"
#include "data/Query.h"
#include "report/Report.h"
#include "shell/Rights.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kWidth = 1110, kHeight = 600;
const QString kNoData = QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오.");

// Numbers by grid position, not by count of visible columns, so a hidden column leaves a gap: with
// column 3 hidden the names run Me2, Me4. Column 0 is skipped as the key, and a name already given
// is kept. The report templates refer to these names, so moving a column changes which value they
// print.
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
    sbPrint = addButton("sbPrint", QStringLiteral("인쇄"));
    sbExit = addButton("sbExit", QStringLiteral("종료"));
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { SavePdf(); });
    onSignal(sbSaveXls, &QPushButton::clicked, this, [this] { SaveXls(); });
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { PrintList(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });

    // Most settings are copied into the page here, so a later change to m_definition does not
    // reach them. The heading and report callbacks are the exception, since the lambdas below read
    // them on each use.
    ListPage p;
    p.grid = definition.grid;
    p.counter = definition.counter;
    p.columns = withReportNames(definition.columns);
    if (definition.dates)
        p.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), false, {QStringLiteral("sbSelDate1"), definition.periodCode}};
    p.customer = definition.customer;
    // Nothing is read until the user presses the search button or another screen calls search().
    p.runOnShow = false;
    p.sortable = definition.sortable;
    p.query = definition.rows;
    p.fill = definition.fill;
    if (definition.counterText)
        p.counterText = definition.counterText;
    // The boxes take precedence: when they are declared, the one-line totals of the definition are
    // not passed on.
    if (definition.boxes) {
        p.totals = {definition.boxes->salesField, definition.boxes->moneyField};
    } else {
        p.totalsLabel = definition.totalsLabel;
        p.totals = definition.totals;
        p.totalsText = definition.totalsText;
    }
    p.reportTemplate = definition.templateFile;
    p.fillReport = [this](Report& r) {
        // Without a company in the session the heading is printed empty.
        r.object(QStringLiteral("meCom")).setText(Session::state().company ? Session::state().company->cname : QString());
        if (dpDate1) {
            r.object(QStringLiteral("meDate1")).setText(dpDate1->maskedText());
            r.object(QStringLiteral("meDate2")).setText(dpDate2->maskedText());
        }
        r.object(QStringLiteral("meSum")).setText(balanceLine());
        // The screen's own callback comes last, so it can replace a text set above, such as meSum.
        if (m_definition.fillReport)
            m_definition.fillReport(r);
    };
    p.output.stem = definition.stem;
    p.output.sheetName = definition.exportTitle;
    p.output.emptyRow = true;
    p.output.sheet = [this](int rows) {
        XlsxSheet::Frame f;
        f.headingRow = 2;
        if (m_definition.sheetHeading)
            f.before = m_definition.sheetHeading();
        if (m_definition.sheetTotalsColumn > 0 && m_definition.boxes) {
            // The grid's rows with its title row, plus four: one blank row between.
            const int row = rows + 4;
            // The column is declared 1-based and written 0-based. A value of 3 puts the first
            // label in column 2 and its amount in column 3, and the other two pairs in columns 4
            // to 7.
            int col = m_definition.sheetTotalsColumn - 1;
            const QLineEdit* boxes[3] = {edTsTotal, edCbTotal, edBalance};
            for (int i = 0; i < 3; ++i) {
                f.after << XlsxSheet::Cell{row, col++, m_definition.boxes->labels.value(i)};
                f.after << XlsxSheet::Cell{row, col++, boxes[i]->text()};
            }
        }
        return f;
    };
    addPage(p);

    // The period widgets are found by the names given in p.period, so these lookups must follow
    // addPage. They stay null for a definition without dates, hence the checks on dpDate1 further
    // on.
    dpDate1 = findChild<MaskEdit*>(QStringLiteral("dpDate1"));
    dpDate2 = findChild<MaskEdit*>(QStringLiteral("dpDate2"));
    sbSelDate1 = findChild<QPushButton*>(QStringLiteral("sbSelDate1"));
    sbDate = new QPushButton(definition.searchCaption, this);
    sbDate->setObjectName(QStringLiteral("sbDate"));
    m_filters = filterRow(0);
    // A page without a filter row gets one at the top, so that the search button and a subclass's
    // own boxes have a place.
    if (!m_filters) {
        m_filters = new QHBoxLayout;
        pageLayout(0)->insertLayout(0, m_filters);
    }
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
        // Box i goes to member i, in the same order as the names and labels: sales, money,
        // balance. Without boxes the three members stay null, and loaded and balanceLine leave
        // early.
        QLineEdit** targets[3] = {&edTsTotal, &edCbTotal, &edBalance};
        for (int i = 0; i < 3; ++i) {
            auto* box = new QLineEdit(this);
            box->setObjectName(definition.boxes->names.value(i));
            box->setReadOnly(true);
            box->setAlignment(Qt::AlignRight);
            // Wide enough in the box's own font for a minus sign and twelve grouped digits, plus
            // 16 pixels for the frame and margins.
            box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-000,000,000,000")) + 16);
            row->addWidget(new QLabel(definition.boxes->labels.value(i), this));
            row->addWidget(box);
            *targets[i] = box;
        }
        edBalance->setText(QStringLiteral("0"));
        pageLayout(0)->addLayout(row);
    }
    // One page: no tab to choose.
    if (auto* tabs = findChild<QTabWidget*>())
        tabs->setTabBarAutoHide(true);
    resize(kWidth, kHeight);
}

// Width and height are each raised to the minimum on their own: a 1200 x 500 subwindow asks for
// 1200 x 600. Outside an MDI area the size is left alone.
void ReportFrame::FormShow()
{
    // Wide enough for every column of the grid, as far as the window area allows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), kWidth), std::max(sub->height(), kHeight));
    PeriodListScreen::FormShow();
}

// Goes to rerun directly and not through sbDateClick, so a check placed in an override of
// sbDateClick does not apply to callers of search().
void ReportFrame::search()
{
    rerun(0);
}

// The balance is worked out here from the two sums: 1,000,000 sold and 400,000 received leave
// 600,000. A search without rows blanks the first two boxes but still writes the balance.
void ReportFrame::loaded(int)
{
    if (!m_definition.boxes)
        return;
    const QList<Money> sums = totals(0);
    const bool any = model(0)->rowCount() > 0;
    edTsTotal->setText(any ? FormatAmountText(sums.value(0)) : QString());
    edCbTotal->setText(any ? FormatAmountText(sums.value(1)) : QString());
    edBalance->setText(FormatAmountText(sums.value(0) - sums.value(1)));
}

// Joins the labels and box texts into one line, as in "매출합계: 1,000,000   수금합계: 400,000   미수금합계:
// 600,000 ". Without boxes it takes the totals line under the grid, or nothing if there is none.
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
    if (model(0)->rowCount() == 0) {
        Msg::show(kNoData);
        return;
    }
    // The confirmation appears only when print reports success.
    if (print(0))
        Msg::show(QStringLiteral("보고서가 인쇄되었습니다."));
}

QString ReportFrame::SavePdf()
{
    return savePdf(0);
}

QString ReportFrame::SaveXls()
{
    return saveXlsx(0);
}

QString ReportFrame::selected(int column) const
{
    const int row = currentRow(0);
    return row < 0 ? QString() : model(0)->text(row, column);
}

// The page and row passed in are ignored; the drill-down works on the current row of page 0.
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
    drillDown(row);
}

// A null screen, as when a view was not opened, is passed over, and so is a screen without an edPK
// box.
void ReportFrame::loadKey(QWidget* screen, const QString& key)
{
    if (!screen)
        return;
    if (auto* pk = screen->findChild<QLineEdit*>(QStringLiteral("edPK")))
        pk->setText(key);
}

void ReportFrame::openBookRow(const QString& origin, const QString& key)
{
    // A view is opened for those who may work with its documents.
    static const QHash<QString, QPair<QString, QString>> views{
        {QStringLiteral("TRS"), {QStringLiteral("frmTransSale"), QStringLiteral("frmTransSaleView")}},
        {QStringLiteral("CBC"), {QStringLiteral("frmCollect"), QStringLiteral("frmCollectView")}},
        {QStringLiteral("TRP"), {QStringLiteral("frmTransPurc"), QStringLiteral("frmTransPurcView")}},
        {QStringLiteral("CBP"), {QStringLiteral("frmPayment"), QStringLiteral("frmPaymentView")}}};
    // An origin missing from the table does nothing and shows no message.
    const auto view = views.constFind(origin);
    if (view != views.constEnd())
        loadKey(ScreenRegistry::openGranted(view->first, view->second), key);
}

// An empty key or origin stops here with a message, before any screen is opened.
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

// Enter or Down leads from the first date to the second and on to the search button; Up leads back
// from the second. Returning true consumes the key, so the date box does not handle it as well.
// Other keys, Tab among them, go on to the list base.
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

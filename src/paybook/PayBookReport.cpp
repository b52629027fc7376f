/*
 * Shows the payroll register of one month in a grid and sends it to print, PDF or spreadsheet. A
 * search calls ShowReport, which builds m_register from the year and month boxes and loads its
 * texts into the list model; loaded then sets spans and widths from the same register. The
 * delegate, the counter and the empty check before printing read m_register too, so it has to be
 * replaced before the grid is filled. Register column c stands in grid column c + 1, behind the
 * hidden slip key.
 */
#include "paybook/PayBookReport.h"
#include "core/ShownText.h"
#include "core/AmountText.h"

#include "data/DM1.h"
#include "paybook/PayBookForm.h"
#include "paybook/PaySlipList.h"
#include "platform/AppPaths.h"
#include "report/Report.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QStyledItemDelegate>

QPointer<TfrmPayBookReport> frmPayBookReport;

namespace {

QString companyName()
{
    return Session::state().company ? Session::state().company->cname : QString();
}

// The register's rows: every second slip block on the button face, the total
// block in bold on the tooltip colour.
class RegisterDelegate : public QStyledItemDelegate {
public:
    RegisterDelegate(const TfrmPayBookReport* screen, QObject* parent) : QStyledItemDelegate(parent), m_screen(screen) {}

protected:
    // Styles by row position: first the heading rows, then the total block, then the slips. Of the
    // slip blocks 2, 4, 6 and so on are shaded, and 1, 3, 5 stay plain. The register is read anew
    // at each call, so a new search needs no new delegate.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        const PayrollRegister& r = m_screen->payrollRegister();
        if (index.row() < r.height) {
            // The heading rows, as fixed rows.
            o->font.setBold(true);
            o->backgroundBrush = QApplication::palette().color(QPalette::Button);
        } else if (r.isTotalRow(index.row())) {
            o->font.setBold(true);
            o->backgroundBrush = QApplication::palette().color(QPalette::ToolTipBase);
            // Column 1 holds the label of the total block, which loaded spans over columns 1 and
            // 2.
            if (index.column() == 1)
                o->displayAlignment = Qt::AlignCenter;
        } else if (r.slips > 0 && r.blockOf(index.row()) % 2 == 0 && r.blockOf(index.row()) > 0) {
            o->backgroundBrush = QApplication::palette().color(QPalette::Button);
        }
    }

private:
    const TfrmPayBookReport* m_screen;
};

// Runs in the constructor's initialiser list, before ReportFrame and m_register are constructed.
// The screen pointer may therefore be captured here but not used until the functions are called
// later.
ReportDefinition registerDefinition(TfrmPayBookReport* screen)
{
    ReportDefinition d;
    d.form = QStringLiteral("frmPayBookReport");
    d.caption = QStringLiteral("급여대장");
    d.templateFile = QStringLiteral("PaybookReport.fr3");
    d.exportTitle = QStringLiteral("급여대장");
    d.dates = false;
    // Rows belong together in blocks of several lines, and the delegate and the span find them by
    // row number, so sorting single rows would tear the slips apart.
    d.sortable = false;
    // Column 0 the slip key; columns 1 to 15 the register's, under their groups.
    d.columns << ListColumn::hidden(QStringLiteral("pb_pk"));
    for (int c = 0; c < PayrollRegister::Columns; ++c) {
        // Only the first column of a group carries its caption: 0 for the employee, 2 for pay, 9
        // for deductions. The columns between have an empty heading.
        const QString group = c == 0 ? QStringLiteral("사원정보") : c == 2 ? QStringLiteral("급여내역")
                              : c == 9 ? QStringLiteral("공제내역") : QString();
        // These names have to match the ones ShowReport gives to loadValues.
        const QString field = QStringLiteral("c%1").arg(c);
        // The items' columns hold amounts below their names: numbers in a spreadsheet. The
        // employee's hold numbers that are no amounts (an employee number).
        ListColumn col = c >= 2 ? ListColumn::money(group, 80, field).mapped([](const QVariant& v) { return v.toString(); })
                                : ListColumn::text(group, 80, field);
        d.columns << (c >= 2 ? col.aligned(Qt::AlignRight | Qt::AlignVCenter) : col);
    }
    // The list filter is ignored, because the month comes from the screen's own boxes.
    d.fill = [screen](ListModel& m, const ListFilter&) { screen->ShowReport(m); };
    d.counterText = [screen](int, int) {
        // Counts slips, not grid rows, as one slip takes several rows.
        const int n = screen->payrollRegister().slips;
        return n > 0 ? QStringLiteral("  %1건의 자료가 있습니다.").arg(FormatCount(n)) : QString();
    };
    return d;
}

}

TfrmPayBookReport::TfrmPayBookReport(QWidget* parent) : ReportFrame(registerDefinition(this), parent)
{
    // The rows come from the register, built anew by every search.
    QHBoxLayout* row = filters();
    QWidget* page = stList->parentWidget();
    edPayYear = named(new QLineEdit(page), "edPayYear");
    edPayMonth = named(new QLineEdit(page), "edPayMonth");
    sbYear = named(new ArrowPair(page), "sbYear");
    sbMonth = named(new ArrowPair(page), "sbMonth");
    // Read-only, so the values change through the arrows and FormShow and need no check of typed
    // text. Each box is one digit wider than its content: five zeros for the year, three for the
    // month.
    for (auto [box, digits] : {std::pair{edPayYear, 4}, std::pair{edPayMonth, 2}}) {
        box->setReadOnly(true);
        box->setMaxLength(digits);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 14);
    }
    int at = 0;
    row->insertWidget(at++, edPayYear);
    row->insertWidget(at++, sbYear);
    row->insertWidget(at++, new QLabel(QStringLiteral("년"), page));
    row->insertWidget(at++, edPayMonth);
    row->insertWidget(at++, sbMonth);
    row->insertWidget(at++, new QLabel(QStringLiteral("월 급여대장"), page));
    onSignal(sbYear, &ArrowPair::stepped, this, [this](int d) {
        edPayYear->setText(PaySlipList::stepYear(edPayYear->text(), d, 2015, 2030, Session::today()));
    });
    // Sets the month box alone; the year box stays as it is, whatever the step.
    onSignal(sbMonth, &ArrowPair::stepped, this, [this](int d) {
        edPayMonth->setText(PaySlipList::stepMonth(edPayMonth->text(), d, Session::today()));
    });

    stList->setItemDelegate(new RegisterDelegate(this, stList));
    // Widths are computed in loaded from the texts.
    stList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Both functions run when a file or page is produced, so they pick up the company and month of
    // that moment. The sheet uses the spaced title; the report takes the form that m_pdf selects.
    setSheetHeading([this] {
        return QList<XlsxSheet::Cell>{{0, 0, companyName()}, {0, 2, title(false)}};
    });
    setFillReport([this](Report& r) {
        r.object(QStringLiteral("meCom")).setText(companyName());
        r.object(QStringLiteral("meSubject")).setText(title(m_pdf));
    });
}

void TfrmPayBookReport::FormShow()
{
    // The boxes are filled before the base class's FormShow, so that a search begun from there has
    // a month to read. March 2021 gives "2021" and "03".
    const QDate today = Session::today();
    edPayYear->setText(today.toString(QStringLiteral("yyyy")));
    edPayMonth->setText(today.toString(QStringLiteral("MM")));
    ReportFrame::FormShow();
    // Every column of the register beside one another, the scroll bar included.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Hidden columns count as 0. The window is enlarged if the columns need it and never made
        // smaller than it is; outside an MDI window this is skipped.
        int width = 0;
        for (int c = 0; c < stList->model()->columnCount(); ++c)
            width += stList->isColumnHidden(c) ? 0 : stList->columnWidth(c);
        WindowRegistry::centreChild(this, std::max(sub->width(), width + 70), std::max(sub->height(), 640));
    }
    sbDate->setFocus();
}

QString TfrmPayBookReport::title(bool pdf) const
{
    return pdf ? edPayYear->text() + QStringLiteral("년") + edPayMonth->text() + QStringLiteral("월급여대장")
               : edPayYear->text() + QStringLiteral(" 년") + edPayMonth->text() + QStringLiteral(" 월  급여대장");
}

void TfrmPayBookReport::ShowReport(ListModel& m)
{
    // Replaces the whole register first, since the counter, the delegate and loaded rely on it
    // describing the rows now being loaded.
    m_register = PayrollRegister::of(frmDM1->main(), edPayYear->text(), edPayMonth->text());
    QStringList fields{QStringLiteral("pb_pk")};
    for (int c = 0; c < PayrollRegister::Columns; ++c)
        fields << QStringLiteral("c%1").arg(c);
    QList<QVariantList> rows;
    for (int i = 0; i < m_register.rows.size(); ++i) {
        // The key goes first, to match pb_pk in the field list; value(i) gives an empty key where
        // the register has none for the row.
        QVariantList row{m_register.keys.value(i)};
        for (const QString& t : m_register.rows[i])
            row << t;
        rows << row;
    }
    m.loadValues(fields, rows);
    // Asked after loading, so the grid already shows the new result when the message appears.
    if (m_register.slips == 0 || !m_register.lines)
        Msg::show(QStringLiteral("자료가 없습니다."));
}

// Runs the base class first, then fits the grid to the register just loaded.
void TfrmPayBookReport::loaded(int page)
{
    ReportFrame::loaded(page);
    // The total block moves with the number of slips, so the span of the previous search has to go
    // first.
    stList->clearSpans();
    if (m_register.slips > 0)
        stList->setSpan(m_register.firstTotalRow(), 1, m_register.height, 2);
    // Each column as wide as its longest text in bold (item names, amounts), so nothing is cut.
    QFont bold = stList->font();
    // Heading and total rows are painted bold, so measuring in the normal font would come out too
    // narrow.
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int least = fm.horizontalAdvance(QStringLiteral("000,000")) + 14;
    int total = 0;
    for (int c = 0; c < PayrollRegister::Columns; ++c) {
        int width = least;
        for (const QStringList& row : m_register.rows)
            width = std::max(width, fm.horizontalAdvance(row.value(c)) + 14);
        // The + 1 skips the hidden key column, which has no counterpart in the register.
        stList->setColumnWidth(c + 1, width);
        total += width;
    }
    // The window widens to show them all, as far as the program's window allows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
        // With columns of 1200 the window asks for 1270, but in a viewport of 1100 it gets 1100.
        // It is only widened here, never narrowed.
        const int wanted = std::min(total + 70, sub->mdiArea()->viewport()->width());
        if (wanted > sub->width())
            WindowRegistry::centreChild(this, wanted, sub->height());
    }
    // The heading rows are no slip to choose.
    stList->clearSelection();
}

void TfrmPayBookReport::PrintList()
{
    if (m_register.slips == 0) {
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오."));
        return;
    }
    // Set here as well, so that the printed title does not depend on what an earlier export left.
    m_pdf = false;
    print(0);
}

QString TfrmPayBookReport::SavePdf()
{
    const QString path = AppPaths::newSaveFile(title(true), QStringLiteral("pdf"));
    // The fill function reads this flag while exportPdf runs, so it has to be set before the call
    // and taken back after it.
    m_pdf = true;
    const bool written = exportPdf(0, path);
    m_pdf = false;
    if (!written)
        return {};
    offerSavedFile(path, true);
    return path;
}

// The file name uses the compact title, while the heading inside the sheet keeps the spaced one.
// An empty result means that nothing was written.
QString TfrmPayBookReport::SaveXls()
{
    const QString path = AppPaths::newSaveFile(title(true), QStringLiteral("xlsx"));
    if (!exportXlsx(0, path))
        return {};
    offerSavedFile(path, false);
    return path;
}

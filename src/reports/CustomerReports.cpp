/*
 * Builds two report windows on ReportFrame: one sums receivables or payables per customer, the
 * other lists the book rows of a single customer. Each constructor completes a copy of the passed
 * definition with columns and a row query, and the frame is built from the result. Drilling down
 * in the summary opens the rows window of the same side, hands over period and customer, and
 * starts its search.
 */
#include "reports/CustomerReports.h"

#include "master/CallerRegistry.h"
#include "report/Report.h"
#include "master/FindCust.h"
#include "shell/SessionPc.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using ReportDefinitions::Side;

namespace {

ReportDefinition summaryDefinition(Side side, ReportDefinition s)
{
    s.columns = ReportDefinitions::summaryColumns(side, QStringLiteral("Cust_PK"), QStringLiteral("거래처명"),
                                            QStringLiteral("cust_pk"), QStringLiteral("cust_name"));
    // The side is captured by value because the query runs after this function has returned.
    s.rows = [side](Query& q, const ListFilter& f) { ReceivableBook::perCustomer(q, side, f.date1, f.date2); };
    s.grouped = true;
    s.boxes = ReportDefinitions::boxes(side, true);
    s.sheetTotalsColumn = 6;
    return s;
}

ReportDefinition rowsDefinition(Side side, ReportDefinition s)
{
    s.columns = ReportDefinitions::rowColumns(side);
    s.customer = {QStringLiteral("edCustPK"), QStringLiteral("edCustCName")};
    s.customerPicker = side == Side::Receivable ? QStringLiteral("RCC") : QStringLiteral("RPC");
    // The customer comes from the filter at each search, so one window can show customer after
    // customer.
    s.rows = [side](Query& q, const ListFilter& f) {
        ReceivableBook::rowsOf(q, side, ReceivableBook::Owner::Customer, f.customerKey, f.date1, f.date2);
    };
    s.boxes = ReportDefinitions::boxes(side);
    s.sheetTotalsColumn = 5;
    return s;
}

}

CustomerSummary::CustomerSummary(Side side, const ReportDefinition& names, QWidget* parent)
    : ReportFrame(summaryDefinition(side, names), parent), m_side(side)
{
    setSheetHeading([this] { return QList<XlsxSheet::Cell>{{0, 0, ReportDefinitions::periodText(*this)}}; });
}

void CustomerSummary::FormShow()
{
    ReportFrame::FormShow();
    const QDate today = Session::today();
    // Receivables begin with a blank start date, payables with the first of the month: on
    // 2024-05-17 the payable period is 2024-05-01 to 2024-05-17.
    dpDate1->setMaskedText(m_side == Side::Receivable ? QString() : today.toString(QStringLiteral("yyyy-MM-01")));
    dpDate2->setMaskedText(today.toString(QStringLiteral("yyyy-MM-dd")));
    dpDate1->setFocus();
}

void CustomerSummary::drillDown(int row)
{
    // Relies on columns 0 and 1 holding the customer's key and name; a change to the column order
    // must be followed here.
    const QString key = model(0)->text(row, 0);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    const QString form = m_side == Side::Receivable ? QStringLiteral("frmReportCollectCust")
                                                    : QStringLiteral("frmReportPaymentCust");
    // The cast gives null if no window was opened or it is of another class; the drill-down then
    // ends quietly.
    auto* target = qobject_cast<CustomerRows*>(ScreenRegistry::openGranted(form, form));
    if (!target)
        return;
    // Period and customer have to be set before search(), whose query is built from them.
    target->dpDate1->setMaskedText(dpDate1->maskedText());
    target->dpDate2->setMaskedText(dpDate2->maskedText());
    target->chooseCustomer(key, model(0)->text(row, 1));
    target->search();
}

CustomerRows::CustomerRows(Side side, const ReportDefinition& names, QWidget* parent)
    : ReportFrame(rowsDefinition(side, names), parent), m_side(side)
{
    setSheetHeading([this] {
        return QList<XlsxSheet::Cell>{{0, 0, edCustCName->text()}, {0, 2, ReportDefinitions::periodText(*this)}};
    });
    setFillReport([this](Report& r) { r.object(QStringLiteral("meCom2")).setText(edCustCName->text()); });
}

void CustomerRows::FormShow()
{
    ReportFrame::FormShow();
    sbDate->setFocus();
}

void CustomerRows::drillDown(int row)
{
    openBookRowOf(row);
}

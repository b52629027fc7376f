/*
 * Shows sales lines by customer, configured wholly by the shared definition.
 */
#include "reports/ReportSaleCust.h"

QPointer<TfrmReportSaleCust> frmReportSaleCust;

TfrmReportSaleCust::TfrmReportSaleCust(QWidget* parent) : ReportFrame(StatusReports::byCustomer(ReportSide::Sale), parent)
{
}

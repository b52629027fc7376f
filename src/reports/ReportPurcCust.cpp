/*
 * Shows purchase lines by customer, configured wholly by the shared definition.
 */
#include "reports/ReportPurcCust.h"

QPointer<TfrmReportPurcCust> frmReportPurcCust;

TfrmReportPurcCust::TfrmReportPurcCust(QWidget* parent) : ReportFrame(StatusReports::byCustomer(ReportSide::Purchase), parent)
{
}

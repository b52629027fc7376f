/*
 * Shows sales lines by period, configured wholly by the shared definition.
 */
#include "reports/ReportSaleDate.h"

QPointer<TfrmReportSaleDate> frmReportSaleDate;

TfrmReportSaleDate::TfrmReportSaleDate(QWidget* parent) : ReportFrame(StatusReports::byPeriod(ReportSide::Sale), parent)
{
}

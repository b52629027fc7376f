/*
 * Shows purchase lines by period, configured wholly by the shared definition.
 */
#include "reports/ReportPurcDate.h"

QPointer<TfrmReportPurcDate> frmReportPurcDate;

TfrmReportPurcDate::TfrmReportPurcDate(QWidget* parent) : ReportFrame(StatusReports::byPeriod(ReportSide::Purchase), parent)
{
}

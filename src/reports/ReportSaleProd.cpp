/*
 * Shows sales by product, configured wholly by the shared definition.
 */
#include "reports/ReportSaleProd.h"

QPointer<TfrmReportSaleProd> frmReportSaleProd;

TfrmReportSaleProd::TfrmReportSaleProd(QWidget* parent) : ReportFrame(StatusReports::byProduct(ReportSide::Sale), parent)
{
}

/*
 * Shows purchases by product, configured wholly by the shared definition.
 */
#include "reports/ReportPurcProd.h"

QPointer<TfrmReportPurcProd> frmReportPurcProd;

TfrmReportPurcProd::TfrmReportPurcProd(QWidget* parent) : ReportFrame(StatusReports::byProduct(ReportSide::Purchase), parent)
{
}

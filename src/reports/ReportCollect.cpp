/*
 * Sets up the receivable summary per customer by handing CustomerSummary the receivable side and
 * the screen's fixed names and texts.
 */
#include "reports/ReportCollect.h"

// A QPointer turns null by itself once the screen is deleted, so it must be tested before use.
QPointer<TfrmReportCollect> frmReportCollect;

TfrmReportCollect::TfrmReportCollect(QWidget* parent)
    : CustomerSummary(ReportDefinitions::Side::Receivable,
                      ReportDefinitions::named(QStringLiteral("frmReportCollect"),
                                         QStringLiteral("미수금 집계 - 기간별 조회"),
                                         QStringLiteral("RC"),
                                         QStringLiteral("조회"),
                                         QStringLiteral("ListCollect.fr3"),
                                         QStringLiteral("미수금집계 - 기간별"),
                                         QStringLiteral("미수금집계_기간별_")),
                      parent)
{
}

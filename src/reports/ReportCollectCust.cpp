/*
 * Sets up the list of one customer's receivable rows; CustomerRows is given only the side, the
 * texts and the template name.
 */
#include "reports/ReportCollectCust.h"

// Becomes null when the screen is destroyed, so code holding on to it must check first.
QPointer<TfrmReportCollectCust> frmReportCollectCust;

TfrmReportCollectCust::TfrmReportCollectCust(QWidget* parent)
    : CustomerRows(ReportDefinitions::Side::Receivable,
                   ReportDefinitions::named(QStringLiteral("frmReportCollectCust"),
                                      QStringLiteral("미수금 집계 - 거래처별 내역"),
                                      QStringLiteral("RCC"),
                                      QStringLiteral("조회"),
                                      QStringLiteral("ListCollectCust.fr3"),
                                      QStringLiteral("미수금집계 - 거래처별"),
                                      QStringLiteral("미수금집계_거래처별_")),
                   parent)
{
}

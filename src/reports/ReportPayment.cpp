/*
 * Declares the payable summary per supplier by handing CustomerSummary the payable side and the
 * screen's names; it adds no logic of its own, and the strings must keep the parameter order of
 * ReportDefinitions::named.
 */
#include "reports/ReportPayment.h"

QPointer<TfrmReportPayment> frmReportPayment;

TfrmReportPayment::TfrmReportPayment(QWidget* parent)
    : CustomerSummary(ReportDefinitions::Side::Payable,
                      ReportDefinitions::named(QStringLiteral("frmReportPayment"),
                                         QStringLiteral("미지급금 집계 - 기간별 조회"),
                                         QStringLiteral("RP"),
                                         QStringLiteral("조회"),
                                         QStringLiteral("ListPayment.fr3"),
                                         QStringLiteral("미지급금집계 - 기간별"),
                                         QStringLiteral("미지급금집계_기간별_")),
                      parent)
{
}

/*
 * Declares the payable book rows of one supplier by handing CustomerRows the payable side and the
 * screen's names; it adds no logic of its own, and the strings must keep the parameter order of
 * ReportDefinitions::named.
 */
#include "reports/ReportPaymentCust.h"

QPointer<TfrmReportPaymentCust> frmReportPaymentCust;

TfrmReportPaymentCust::TfrmReportPaymentCust(QWidget* parent)
    : CustomerRows(ReportDefinitions::Side::Payable,
                   ReportDefinitions::named(QStringLiteral("frmReportPaymentCust"),
                                      QStringLiteral("미지급금 집계 - 거래처별 조회"),
                                      QStringLiteral("RPC"),
                                      QStringLiteral("검색"),
                                      QStringLiteral("ListPaymentCust.fr3"),
                                      QStringLiteral("미지급금집계 - 거래처별"),
                                      QStringLiteral("미지급금집계_거래처별_")),
                   parent)
{
}

#include "reports/ReportPaymentCust.h"

QPointer<TfrmReportPaymentCust> frmReportPaymentCust;

namespace {
ReportSpec names()
{
    ReportSpec s;
    s.form = QStringLiteral("frmReportPaymentCust");
    s.caption = QStringLiteral("미지급금 집계 - 거래처별 조회");
    s.periodCode = QStringLiteral("RPC");
    s.searchCaption = QStringLiteral("검색");
    s.templateFile = QStringLiteral("ListPaymentCust.fr3");
    s.exportTitle = QStringLiteral("미지급금집계 - 거래처별");
    s.stem = QStringLiteral("미지급금집계_거래처별_");
    return s;
}
}

TfrmReportPaymentCust::TfrmReportPaymentCust(QWidget* parent) : CustomerRows(ReportSpecs::Side::Payable, names(), parent) {}

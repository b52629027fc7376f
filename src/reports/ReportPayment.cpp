#include "reports/ReportPayment.h"

QPointer<TfrmReportPayment> frmReportPayment;

namespace {
ReportSpec names()
{
    ReportSpec s;
    s.form = QStringLiteral("frmReportPayment");
    s.caption = QStringLiteral("미지급금 집계 - 기간별 조회");
    s.periodCode = QStringLiteral("RP");
    s.searchCaption = QStringLiteral("조회");
    s.templateFile = QStringLiteral("ListPayment.fr3");
    s.exportTitle = QStringLiteral("미지급금집계 - 기간별");
    s.stem = QStringLiteral("미지급금집계_기간별_");
    return s;
}
}

TfrmReportPayment::TfrmReportPayment(QWidget* parent) : CustomerSummary(ReportSpecs::Side::Payable, names(), parent) {}

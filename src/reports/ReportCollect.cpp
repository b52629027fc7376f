#include "reports/ReportCollect.h"

QPointer<TfrmReportCollect> frmReportCollect;

namespace {
ReportSpec names()
{
    ReportSpec s;
    s.form = QStringLiteral("frmReportCollect");
    s.caption = QStringLiteral("미수금 집계 - 기간별 조회");
    s.periodCode = QStringLiteral("RC");
    s.searchCaption = QStringLiteral("조회");
    s.templateFile = QStringLiteral("ListCollect.fr3");
    s.exportTitle = QStringLiteral("미수금집계 - 기간별");
    s.stem = QStringLiteral("미수금집계_기간별_");
    return s;
}
}

TfrmReportCollect::TfrmReportCollect(QWidget* parent) : CustomerSummary(ReportSpecs::Side::Receivable, names(), parent) {}

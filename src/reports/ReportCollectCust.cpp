#include "reports/ReportCollectCust.h"

QPointer<TfrmReportCollectCust> frmReportCollectCust;

namespace {
ReportSpec names()
{
    ReportSpec s;
    s.form = QStringLiteral("frmReportCollectCust");
    s.caption = QStringLiteral("미수금 집계 - 거래처별 내역");
    s.periodCode = QStringLiteral("RCC");
    s.searchCaption = QStringLiteral("조회");
    s.templateFile = QStringLiteral("ListCollectCust.fr3");
    s.exportTitle = QStringLiteral("미수금집계 - 거래처별");
    s.stem = QStringLiteral("미수금집계_거래처별_");
    return s;
}
}

TfrmReportCollectCust::TfrmReportCollectCust(QWidget* parent) : CustomerRows(ReportSpecs::Side::Receivable, names(), parent) {}

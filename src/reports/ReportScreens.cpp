#include "reports/ReportScreens.h"

#include "reports/Ledger.h"
#include "reports/ReportCollect.h"
#include "reports/ReportCollectCust.h"
#include "reports/ReportCollectOrg.h"
#include "reports/ReportCollectOrgList.h"
#include "reports/ReportPayment.h"
#include "reports/ReportPaymentCust.h"
#include "shell/ScreenRegistry.h"

void registerReportScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("frmLedger"), [] { return new TfrmLedger; }, &frmLedger);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollect"), [] { return new TfrmReportCollect; }, &frmReportCollect);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportPayment"), [] { return new TfrmReportPayment; }, &frmReportPayment);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollectCust"), [] { return new TfrmReportCollectCust; },
                                   &frmReportCollectCust);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportPaymentCust"), [] { return new TfrmReportPaymentCust; },
                                   &frmReportPaymentCust);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollectOrg"), [] { return new TfrmReportCollectOrg; },
                                   &frmReportCollectOrg);
    ScreenRegistry::registerScreen(QStringLiteral("frmReportCollectOrgList"), [] { return new TfrmReportCollectOrgList; },
                                   &frmReportCollectOrgList);
}

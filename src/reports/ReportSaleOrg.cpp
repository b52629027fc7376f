/*
 * Extends the shared by-org definition so that a sum row opens its lines in the detail screen,
 * over the same dates.
 */
#include "reports/ReportSaleOrg.h"

#include "reports/ReportSaleOrgList.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"

QPointer<TfrmReportSaleOrg> frmReportSaleOrg;

namespace {
ReportDefinition withDetail()
{
    ReportDefinition d = StatusReports::byOrg();
    for (int m : {1, 2}) {
        const bool employee = m == 2;
        // The flag is captured by value because the callback outlives the loop: mode 1 passes
        // false (department), mode 2 true (employee).
        d.modes[m].drillDown = [employee](ReportFrame& f, int row) {
            const QString form = QStringLiteral("frmReportSaleOrgList");
            // The detail is part of this report: the report's right opens it.
            auto* detail = qobject_cast<TfrmReportSaleOrgList*>(ScreenRegistry::openGranted(QStringLiteral("frmReportSaleOrg"), form));
            // Column 0 gives the owner's key, column 1 its name.
            if (detail)
                detail->showOwner(employee, f.model(0)->text(row, 0), f.model(0)->text(row, 1), f.dpDate1->maskedText(),
                                  f.dpDate2->maskedText());
        };
    }
    return d;
}
}

TfrmReportSaleOrg::TfrmReportSaleOrg(QWidget* parent) : ReportFrame(withDetail(), parent)
{
}

#pragma once
#include "reportframe/ReportFrame.h"
#include "reports/StatusBook.h"

// The sales and purchase status reports, declared once for both sides: by period,
// by customer, by product and group, by department and employee (sales), the
// department detail, and the unit price histories. Each screen class is its
// declaration plus what the Part gives it beyond the frame.
namespace StatusReports {

using Side = ReportSide;

// The line columns of the period report (13), without the customer column for
// the customer report (12).
QList<ListColumn> lineColumns(bool withCustomer = true);
// "공급가액: …   세액: …   합계금액: … ".
QString totalsLine(const ListPage::Sums& sums);

ReportDefinition byPeriod(Side side);
ReportDefinition byCustomer(Side side);
ReportDefinition byProduct(Side side);
ReportDefinition byOrg();
ReportDefinition orgDetail();

// The statement view of a line row (column 0 its statement's key).
void openStatement(Side side, ReportFrame& frame, int row);

}

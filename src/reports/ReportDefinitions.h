#pragma once
#include "reports/ReceivableBook.h"
#include "reportframe/ReportFrame.h"

// The receivable and payable reports' shared declarations: their columns,
// total boxes and spreadsheet headings by side.
namespace ReportDefinitions {

using Side = ReceivableBook::Side;

// The captions of a side: 매출/매입, 수금/지급금, 미수금/미지급금.
struct Words {
    QString sales, discount, money, moneyDiscount, balance;
};
Words words(Side side);

// A report's names: form, caption, period code, search caption, template, export title, file stem.
ReportDefinition named(const QString& form, const QString& caption, const QString& periodCode, const QString& searchCaption,
                 const QString& templateFile, const QString& exportTitle, const QString& stem);

// The three total boxes: edTsTotal, edCbTotal and edUncollect or edUnpayment.
// summed: the rows are sums per customer or owner (ts_total_sum, cb_total_sum).
ReportDefinition::Boxes boxes(Side side, bool summed = false);
// The summary columns (per customer or owner): key, name and the sums.
QList<ListColumn> summaryColumns(Side side, const QString& keyHeading, const QString& nameHeading,
                                 const QString& keyField, const QString& nameField);
// The book-row columns of the row screens: key, date, the amounts, the source.
QList<ListColumn> rowColumns(Side side);
// "dpDate1 ~ dpDate2" as the boxes hold them.
QString periodText(const ReportFrame& f);

}

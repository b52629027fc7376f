/*
 * Lists the sales profit per product over a period and leads from a product to its sale rows.
 * profit() declares the screen for ReportFrame, with columns from profitColumns, which also serves
 * the detail screen. Opening the screen presets the period to the current month, and a double
 * click hands the product and the period to TfrmReportProfitView, which searches at once.
 */
#include "reports/ReportProfit.h"

#include "core/AmountText.h"
#include "core/SessionDate.h"
#include "report/Report.h"
#include "reports/ReportProfitView.h"
#include "reports/StockReports.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QLabel>

QPointer<TfrmReportProfit> frmReportProfit;

namespace {

// The number is formatted like a quantity column, then the sign is added.
QString withPercent(const QVariant& v)
{
    return ListModel::format(ListColumn::quantity(QString(), 0, QString()), v) + QStringLiteral(" %");
}

}

QList<ListColumn> profitColumns(bool detail)
{
    QList<ListColumn> c{ListColumn::hidden(QStringLiteral("pd_pk"), QStringLiteral("pd_PK"))};
    if (detail) {
        c << ListColumn::date(QStringLiteral("날짜"), 90, QStringLiteral("sb_date"))
          << ListColumn::text(QStringLiteral("상품명"), 150, QStringLiteral("pd_name"));
    } else {
        c << ListColumn::text(QStringLiteral("상품코드"), 100, QStringLiteral("pd_code"))
          << ListColumn::text(QStringLiteral("상품명"), 130, QStringLiteral("pd_name"));
    }
    // Both lists share headings and positions from here on, but the detail reads the fields of a
    // single sale row where the product list reads sums and the average rate. The rate is sorted
    // as a number because its text ends in a percent sign: as text, "9 %" would come after "10 %".
    c << ListColumn::text(QStringLiteral("규격"), 80, QStringLiteral("pd_size"))
      << ListColumn::text(QStringLiteral("단위"), 60, QStringLiteral("pd_unit"))
      << ListColumn::money(QStringLiteral("기본 구매단가"), 110, QStringLiteral("pd_prc_in"))
      << ListColumn::money(QStringLiteral("기본 판매단가"), 110, QStringLiteral("pd_prc_out"))
      << ListColumn::quantity(QStringLiteral("판매량"), 100, detail ? QStringLiteral("pd_qty") : QStringLiteral("sum_qty"))
      << ListColumn::money(QStringLiteral("매출액"), 120, detail ? QStringLiteral("sb_supply") : QStringLiteral("sum_supply"))
      << ListColumn::money(QStringLiteral("매출이익"), 100, detail ? QStringLiteral("mg_amt") : QStringLiteral("sum_mg"))
      << ListColumn::quantity(QStringLiteral("마진율"), 60, detail ? QStringLiteral("mg_rate") : QStringLiteral("avg_mgr"))
             .mapped(withPercent)
             .sortedAsNumber();
    // These land in columns 11 and 12, which TfrmReportProfitView::drillDown reads by number.
    if (detail)
        c << ListColumn::hidden(QStringLiteral("sb_origin"), QStringLiteral("sb_origin"))
          << ListColumn::hidden(QStringLiteral("sb_pk"), QStringLiteral("sb_pk"));
    return c;
}

namespace {

ReportDefinition profit()
{
    ReportDefinition d;
    d.form = QStringLiteral("frmReportProfit");
    d.caption = QStringLiteral("매출이익 조회");
    d.periodCode = QStringLiteral("RPR");
    d.templateFile = QStringLiteral("ListProfit.fr3");
    d.stem = QStringLiteral("매출이익_");
    d.exportTitle = QStringLiteral("매출이익");
    d.columns = profitColumns(false);
    d.rows = [](Query& q, const ListFilter& f) { StockReports::profitList(q, f.date1, f.date2); };
    d.grouped = true;
    d.sheetCells = [](const ReportFrame& f) { return QList<XlsxSheet::Cell>{{0, 0, f.periodText()}}; };
    return d;
}

}

// Finds the label by its exact text, so the frame must have built it first; a second call matches
// nothing and changes nothing.
void labelShipDatePeriod(ReportFrame* f)
{
    for (QLabel* l : f->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("조회기간"))
            l->setText(QStringLiteral("조회기간(출고일 기준)"));
}

TfrmReportProfit::TfrmReportProfit(QWidget* parent) : ReportFrame(profit(), parent)
{
}

void TfrmReportProfit::FormShow()
{
    ReportFrame::FormShow();
    labelShipDatePeriod(this);
    // Each showing resets the period to the first of the month up to today: on 17 May it runs from
    // 05-01 to 05-17. The 01 in the format is no pattern letter and is copied as it stands.
    const QDate today = Session::today();
    dpDate1->setMaskedText(today.toString(QStringLiteral("yyyy-MM-01")));
    dpDate2->setMaskedText(today.toString(QStringLiteral("yyyy-MM-dd")));
    dpDate1->setFocus();
}

void TfrmReportProfit::drillDown(int row)
{
    const QString key = model(0)->text(row, 0);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    TfrmReportProfitView* view = WindowRegistry::showChild(frmReportProfitView, [] { return new TfrmReportProfitView; });
    // Columns 1 and 2 are the product code and name of the list layout. The dates are those in the
    // boxes at this moment, even if they were edited after the search.
    view->showProduct(key, model(0)->text(row, 1), model(0)->text(row, 2), dpDate1->maskedText(), dpDate2->maskedText());
}

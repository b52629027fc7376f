/*
 * Shows the sale rows of one product with sums of quantity, sales and margin. showProduct stores
 * the product and period and starts the search; the statement then reads the key through a pointer
 * to m_pdPk. The sums can arrive later than the rows, so loaded and totalsCame both refresh the
 * three boxes. Print and spreadsheet take their sums from those boxes, and a double click opens
 * the sale statement behind a row.
 */
#include "reports/ReportProfitView.h"
#include "reports/ReportProfit.h"

#include "core/AmountText.h"
#include "report/Report.h"
#include "reports/StockReports.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmReportProfitView> frmReportProfitView;


namespace {

// Reads the boxes, so the line has blanks where a sum has not arrived yet.
QString sumLine(const TfrmReportProfitView* v)
{
    return QStringLiteral("판매량: ") + v->edSumQty->text() + QStringLiteral("   매출액: ") + v->edSumSupply->text()
        + QStringLiteral("   매출이익: ") + v->edSumMg->text() + QStringLiteral(" ");
}

// Runs before the screen's base class and members are constructed. The two pointers may be stored
// in the lambdas here but not followed; they are read once a search or an output runs.
ReportDefinition detail(TfrmReportProfitView* self, const QString* pdPk)
{
    ReportDefinition d;
    d.form = QStringLiteral("frmReportProfitView");
    d.caption = QStringLiteral("매출이익조회 - 상품별 조회");
    d.templateFile = QStringLiteral("ListProfitView.fr3");
    d.stem = QStringLiteral("매출이익_상품별_");
    d.exportTitle = QStringLiteral("매출이익 - 상품별");
    d.columns = profitColumns(true);
    d.rows = [pdPk](Query& q, const ListFilter& f) { StockReports::profitRows(q, *pdPk, f.date1, f.date2); };
    // Summed by the frame over every row, not over those read so far; shown in the own boxes.
    d.totals = {QStringLiteral("pd_qty"), QStringLiteral("sb_supply"), QStringLiteral("mg_amt")};
    d.sheetCells = [self](const ReportFrame& f) {
        // Headings stand in 0-based row 2 and data starts in row 3, so 10 rows fill rows 3 to 12,
        // row 13 stays blank and the sums go to row 14.
        const int row = f.model(0)->rowCount() + 4;
        return QList<XlsxSheet::Cell>{{0, 0, f.periodText()},
                                      {row, 4, QStringLiteral("판매량 합계")}, {row, 5, self->edSumQty->text()},
                                      {row, 6, QStringLiteral("매출액 합계")}, {row, 7, self->edSumSupply->text()},
                                      {row, 8, QStringLiteral("매출이익 합계")}, {row, 9, self->edSumMg->text()}};
    };
    d.reportObjects = [self](const ReportFrame&, Report& r) {
        r.object(QStringLiteral("meCode")).setText(self->edProdCode->text());
        r.object(QStringLiteral("meName")).setText(self->edProdName->text());
        // Replaces the frame's sum line, since this screen keeps its sums in its own boxes.
        r.object(QStringLiteral("meSum")).setText(sumLine(self));
    };
    return d;
}

QLineEdit* box(QWidget* owner, const char* name, bool right)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setAlignment(right ? Qt::AlignRight : Qt::AlignCenter);
    return e;
}

}

TfrmReportProfitView::TfrmReportProfitView(QWidget* parent) : ReportFrame(detail(this, &m_pdPk), parent)
{
    // The period normally comes from the calling list; the date boxes stay visible, and just the
    // picker button is hidden.
    if (sbSelDate1)
        sbSelDate1->hide();
    edProdCode = box(this, "edProdCode", false);
    edProdName = box(this, "edProdName", false);
    edProdCode->setFixedWidth(100);
    // A hidden copy of the key. The statement reads m_pdPk, so changing this box alone does not
    // change the search.
    edPdPK = new QLineEdit(this);
    edPdPK->setObjectName(QStringLiteral("edPdPK"));
    edPdPK->hide();
    QHBoxLayout* row = filters();
    // Positions 0 to 2 put the product ahead of what the frame already placed in the filter row,
    // and the name takes the spare width.
    row->insertWidget(0, new QLabel(QStringLiteral("상품"), this));
    row->insertWidget(1, edProdCode);
    row->insertWidget(2, edProdName, 1);

    auto* sums = new QHBoxLayout;
    sums->addStretch();
    edSumQty = box(this, "edSumQty", true);
    edSumSupply = box(this, "edSumSupply", true);
    edSumMg = box(this, "edSumMg", true);
    for (auto [label, b] : {std::pair{QStringLiteral("판매량 합계"), edSumQty}, std::pair{QStringLiteral("매출액 합계"), edSumSupply},
                            std::pair{QStringLiteral("매출이익 합계"), edSumMg}}) {
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-000,000,000,000")) + 16);
        sums->addWidget(new QLabel(label, this));
        sums->addWidget(b);
    }
    pageLayout(0)->addLayout(sums);
}

void TfrmReportProfitView::FormShow()
{
    ReportFrame::FormShow();
    labelShipDatePeriod(this);
    sbDate->setFocus();
}

// The key and both dates must be set before search(), because the statement picks them up when it
// runs. A screen that is already open is simply loaded with the new product.
void TfrmReportProfitView::showProduct(const QString& pdPk, const QString& code, const QString& name,
                                       const QString& date1, const QString& date2)
{
    m_pdPk = pdPk;
    edPdPK->setText(pdPk);
    edProdCode->setText(code);
    edProdName->setText(name);
    dpDate1->setMaskedText(date1);
    dpDate2->setMaskedText(date2);
    search();
}

void TfrmReportProfitView::loaded(int page)
{
    ReportFrame::loaded(page);
    showSums();
}

// Fills in the boxes that loaded left blank while the totals were still being read.
void TfrmReportProfitView::totalsCame(int page)
{
    ReportFrame::totalsCame(page);
    showSums();
}

void TfrmReportProfitView::showSums()
{
    // The totals are those of the rows shown, whatever period the list had;
    // empty while they are still being read.
    const bool due = totalsDue(0);
    // The order follows d.totals in detail(): quantity, sales, margin.
    const QList<Money> sums = totals(0);
    edSumQty->setText(due ? QString() : FormatAmountText(sums.value(0)));
    edSumSupply->setText(due ? QString() : FormatAmountText(sums.value(1)));
    edSumMg->setText(due ? QString() : FormatAmountText(sums.value(2)));
}

// Columns 11 and 12 are the hidden origin and document key from profitColumns(true). Only rows
// that come from a sale statement (TRS) open a view; another origin, or a row without a product or
// document key, gets the message.
void TfrmReportProfitView::drillDown(int row)
{
    const QString origin = model(0)->text(row, 11), key = model(0)->text(row, 12);
    if (model(0)->text(row, 0).isEmpty() || origin != QLatin1String("TRS") || key.isEmpty()) {
        Msg::show(QStringLiteral("조회할 자료를 선택하십시오."));
        return;
    }
    openBookRow(origin, key);
}

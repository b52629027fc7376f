/*
 * Lists the stock movements of one product, in one warehouse or in all. The stock list calls
 * showProduct, which stores the product and warehouse in members, fills the boxes and then
 * searches; the query reads those members through pointers given to the definition. A double click
 * opens the statement behind a sale or purchase row and only names the kind of the others.
 */
#include "reports/StockListView.h"

#include "data/DM1.h"
#include "report/Report.h"
#include "reports/StockReports.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmStockListView> frmStockListView;

namespace {

// Takes addresses because it runs before m_pdPk and m_warehouse are constructed. They may be
// pointed at here but not read.
ReportDefinition movements(TfrmStockListView* self, const QString* pdPk, const std::optional<QString>* warehouse)
{
    ReportDefinition d;
    d.form = QStringLiteral("frmStockListView");
    d.caption = QStringLiteral("재고조회 - 상품별 상세보기");
    d.templateFile = QStringLiteral("ListViewStock.fr3");
    d.outputs = ListOutput::Print;
    // drillDown reads columns 0 and 1 by position. The origin is listed twice: hidden as the raw
    // code, and last as the word shown, which sorts by that word through kindOrder. For the
    // report, column 2 becomes Me1 and column 9 becomes Me8.
    d.columns = {ListColumn::hidden(QStringLiteral("sb_pk"), QStringLiteral("sb_PK")),
                 ListColumn::hidden(QStringLiteral("sb_origin"), QStringLiteral("sb_origin")),
                 ListColumn::date(QStringLiteral("날짜"), 100, QStringLiteral("sb_date")).aligned(Qt::AlignLeft | Qt::AlignVCenter),
                 ListColumn::text(QStringLiteral("상품코드"), 100, QStringLiteral("pd_code")),
                 ListColumn::text(QStringLiteral("상품명"), 150, QStringLiteral("pd_name")),
                 ListColumn::text(QStringLiteral("규격"), 100, QStringLiteral("pd_size")),
                 ListColumn::text(QStringLiteral("단위"), 100, QStringLiteral("pd_unit")),
                 ListColumn::money(QStringLiteral("거래가격"), 100, QStringLiteral("pd_price")),
                 ListColumn::quantity(QStringLiteral("수량"), 120, QStringLiteral("pd_qty")),
                 ListColumn::text(QStringLiteral("구분"), 100, QStringLiteral("sb_origin"))
                     .mapped([](const QVariant& v) { return StockReports::kindOf(v.toString()); })
                     .orderedBy(StockReports::kindOrder(QStringLiteral("sb_origin")))
                     .aligned(Qt::AlignRight | Qt::AlignVCenter)};
    // "Me" followed by N holds column N + 1.
    for (int c = 2; c < d.columns.size(); ++c)
        d.columns[c] = d.columns[c].reportAs(QStringLiteral("Me%1").arg(c - 1));
    // The pointers are followed at each search, so a window used again for another product queries
    // the new one.
    d.rows = [pdPk, warehouse](Query& q, const ListFilter& f) {
        StockReports::movements(q, *pdPk, f.date1, f.date2, *warehouse);
    };
    d.reportObjects = [self](const ReportFrame&, Report& r) {
        r.object(QStringLiteral("meCom2")).setText(self->edProd->text());
    };
    return d;
}

}

TfrmStockListView::TfrmStockListView(QWidget* parent) : ReportFrame(movements(this, &m_pdPk, &m_warehouse), parent)
{
    if (sbSelDate1)
        sbSelDate1->hide();
    edProd = new QLineEdit(this);
    edProd->setObjectName(QStringLiteral("edProd"));
    edStock = new QLineEdit(this);
    edStock->setObjectName(QStringLiteral("edStock"));
    edStock->setAlignment(Qt::AlignRight);
    edStock->setFixedWidth(110);
    edWareHouse = new QLineEdit(this);
    edWareHouse->setObjectName(QStringLiteral("edWareHouse"));
    edWareHouse->setFixedWidth(110);
    edPdPK = hiddenBox(this, "edPdPK");
    // showProduct fills these. The stock is the figure handed over by the list, and a new search
    // with other dates does not recompute it.
    for (QLineEdit* e : {edProd, edStock, edWareHouse})
        e->setReadOnly(true);
    QHBoxLayout* row = filters();
    int at = row->indexOf(dpDate2) + 1;
    row->insertWidget(at++, new QLabel(QStringLiteral("상품"), this));
    // The stretch of 1 gives the spare width to the product name.
    row->insertWidget(at++, edProd, 1);
    row->insertWidget(at++, new QLabel(QStringLiteral("창고"), this));
    row->insertWidget(at++, edWareHouse);
    row->insertWidget(at++, new QLabel(QStringLiteral("재고"), this));
    row->insertWidget(at++, edStock);
}

void TfrmStockListView::showProduct(const QString& pdPk, const QString& name, const QString& stock,
                                    const QString& date1, const QString& date2, const std::optional<QString>& warehouse,
                                    const QString& warehouseName)
{
    // The movements are of the warehouse whose stock the list showed, so that they add up to it.
    m_pdPk = pdPk;
    // nullopt leaves the warehouse untested, while an empty key matches only rows whose warehouse
    // key is empty.
    m_warehouse = warehouse;
    dpDate1->setMaskedText(date1);
    dpDate2->setMaskedText(date2);
    edProd->setText(name);
    edPdPK->setText(pdPk);
    edStock->setText(stock);
    edWareHouse->setText(warehouseName);
    // Comes after the members and dates are set, because the query takes its values from them.
    search();
    sbDate->setFocus();
}

void TfrmStockListView::drillDown(int row)
{
    const QString key = model(0)->text(row, 0);
    const QString origin = model(0)->text(row, 1);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    // For these two origins the row's key is also the key of its statement, so it can be opened.
    // Adjustments and initial stock have no statement behind them and get a message instead.
    if (origin == QLatin1String("TRS") || origin == QLatin1String("TRP"))
        ReportFrame::openBookRow(origin, key);
    else if (origin == QLatin1String("SAD"))
        Msg::show(QStringLiteral("[상품 재고조정] 자료입니다."));
    else if (origin == QLatin1String("SAI"))
        Msg::show(QStringLiteral("[상품재고 초기이월] 자료입니다."));
    else
        Msg::show(QStringLiteral("알 수 없는 자료입니다.\r\rCode : ") + origin);
}

void TfrmStockListView::PrintList()
{
    if (model(0)->rowCount() == 0) {
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오."));
        return;
    }
    // The message of completion appears only when print returns true.
    if (print(0))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

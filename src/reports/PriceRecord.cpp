#include "reports/PriceRecord.h"

#include "data/DM1.h"
#include "report/Report.h"
#include "data/Query.h"
#include "ui/GridWidth.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QList<ListPage::SearchField>& searchFields()
{
    static const QList<ListPage::SearchField> fields{{QStringLiteral("상품코드"), QStringLiteral("pd_code")},
                                                     {QStringLiteral("상품명"), QStringLiteral("pd_name")},
                                                     {QStringLiteral("메모"), QStringLiteral("pd_memo")}};
    return fields;
}

QList<ListColumn> productColumns()
{
    return {ListColumn::hidden(QStringLiteral("pd_pk"), QStringLiteral("pk")),
            ListColumn::text(QStringLiteral("상품코드"), 80, QStringLiteral("pd_code")),
            ListColumn::text(QStringLiteral("상품명"), 120, QStringLiteral("pd_name")),
            ListColumn::text(QStringLiteral("규격"), 60, QStringLiteral("pd_size")),
            ListColumn::text(QStringLiteral("단위"), 50, QStringLiteral("pd_unit")),
            ListColumn::money(QStringLiteral("판매단가"), 80, QStringLiteral("pd_prc_out")),
            ListColumn::money(QStringLiteral("구매단가"), 80, QStringLiteral("pd_prc_in"))};
}

ReportDefinition history(ReportSide side)
{
    const bool sale = side == ReportSide::Sale;
    ReportDefinition d;
    d.side = side;
    d.form = sale ? QStringLiteral("frmPriceRecordOut") : QStringLiteral("frmPriceRecordIn");
    d.caption = sale ? QStringLiteral("판매단가 변동이력 조회") : QStringLiteral("구매단가 변동이력 조회");
    d.searchCaption = QStringLiteral("검색");
    d.templateFile = sale ? QStringLiteral("ListPriceROut.fr3") : QStringLiteral("ListPriceRIn.fr3");
    d.outputs = ListOutput::Print;
    d.sortable = false;
    d.columns = {ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("ts_PK")),
                 ListColumn::date(QStringLiteral("날짜"), 100, QStringLiteral("cp_date")),
                 ListColumn::money(sale ? QStringLiteral("판매단가") : QStringLiteral("구매단가"), 120, QStringLiteral("cp_price")),
                 ListColumn::text(QStringLiteral("부가세"), 60, QStringLiteral("pd_vat")).mapped([](const QVariant& v) {
                     return v.toString() == QLatin1String("T") ? QStringLiteral("포함") : QStringLiteral("별도");
                 }).aligned(Qt::AlignCenter),
                 ListColumn::text(QStringLiteral("거래처"), sale ? 151 : 150, QStringLiteral("cust_name"))};
    ReportMode m;
    m.rows = [side](Query& q, const ReportFilter& f) {
        StatusBook::priceHistory(q, side, f.productKey, f.date1, f.date2);
    };
    m.drillDown = [side](ReportFrame& frame, int row) {
        const QString key = frame.model(0)->text(row, 0);
        if (key.isEmpty()) {
            Msg::show(QStringLiteral("조회할 자료를 선택하십시오."));
            return;
        }
        ReportFrame::openBookRow(side == ReportSide::Sale ? QStringLiteral("TRS") : QStringLiteral("TRP"), key);
    };
    d.modes = {m};
    d.reportObjects = [](const ReportFrame& f, Report& r) {
        const auto& self = static_cast<const PriceRecord&>(f);
        r.object(QStringLiteral("meReg")).setText(self.edProdCode->text());
        r.object(QStringLiteral("meCom2")).setText(self.edProdName->text());
    };
    return d;
}

ListGrid* productGrid(QWidget* parent, const char* name)
{
    auto* g = new ListGrid(parent);
    g->setObjectName(QLatin1String(name));
    auto* m = new ListModel(productColumns(), g);
    g->setModel(m);
    const QList<ListColumn> columns = productColumns();
    for (int c = 0; c < columns.size(); ++c) {
        g->setColumnHidden(c, columns[c].width <= 0);
        g->setColumnWidth(c, columns[c].width);
    }
    g->fitColumnsToFont();
    // The product list is short: the history beside it gives way so it shows whole.
    g->setMinimumWidth(wholeWidth(g));
    return g;
}

void showCount(ListGrid* g, QLabel* label)
{
    label->setText(ListPage::positionOfCount(g->currentRow() + 1, g->dataRowCount()));
}

}

PriceRecord::PriceRecord(ReportSide side, QWidget* parent) : ReportFrame(history(side), parent), m_side(side)
{
    // The history is of the product chosen here; the frame's filter takes its key.
    edProdCode = new QLineEdit(this);
    edProdCode->setObjectName(QStringLiteral("edProdCode"));
    edProdName = new QLineEdit(this);
    edProdName->setObjectName(QStringLiteral("edProdName"));
    edPK = new QLineEdit(this);
    edPK->setObjectName(QStringLiteral("edPK"));
    edPK->hide();
    for (QLineEdit* e : {edProdCode, edProdName})
        e->setReadOnly(true);
    QHBoxLayout* row = filters();
    row->insertWidget(0, new QLabel(QStringLiteral("상품"), this));
    row->insertWidget(1, edProdCode);
    row->insertWidget(2, edProdName, 1);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("apProdList"));
    auto* com = new QWidget;
    com->setObjectName(QStringLiteral("paCom"));
    auto* c = new QVBoxLayout(com);
    stProd = productGrid(com, "stProd");
    laLine = new QLabel(QStringLiteral("0 / 0"), com);
    laLine->setObjectName(QStringLiteral("laLine"));
    c->addWidget(stProd, 1);
    c->addWidget(laLine);
    pages->addTab(com, QStringLiteral("상품"));

    auto* ref = new QWidget;
    ref->setObjectName(QStringLiteral("paRef"));
    auto* r = new QVBoxLayout(ref);
    auto* line = new QHBoxLayout;
    coRef = new QComboBox(ref);
    coRef->setObjectName(QStringLiteral("coRef"));
    for (const auto& f : searchFields())
        coRef->addItem(f.caption);
    coRef->setCurrentIndex(1);
    edRef = new QLineEdit(ref);
    edRef->setObjectName(QStringLiteral("edRef"));
    sbRef = new QPushButton(QStringLiteral("검색"), ref);
    sbRef->setObjectName(QStringLiteral("sbRef"));
    line->addWidget(new QLabel(QStringLiteral("검색"), ref));
    line->addWidget(coRef);
    line->addWidget(edRef, 1);
    line->addWidget(sbRef);
    stProdR = productGrid(ref, "stProdR");
    laLineR = new QLabel(QStringLiteral("0 / 0"), ref);
    laLineR->setObjectName(QStringLiteral("laLineR"));
    r->addLayout(line);
    r->addWidget(stProdR, 1);
    r->addWidget(laLineR);
    pages->addTab(ref, QStringLiteral("검색"));
    pages->setFixedWidth(std::max(400, pages->minimumSizeHint().width()));
    besideGrid(0)->insertWidget(0, pages);

    for (auto [g, label] : {std::pair{stProd, laLine}, std::pair{stProdR, laLineR}}) {
        ListGrid* grid = g;
        QLabel* l = label;
        onSignal(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [grid, l] { showCount(grid, l); });
        onSignal(grid, &QAbstractItemView::clicked, this, [this, grid](const QModelIndex& i) { chooseProduct(grid, i.row()); });
        onSignal(grid, &ListGrid::opened, this, [this, grid](int row) { chooseProduct(grid, row); });
    }
    onSignal(sbRef, &QPushButton::clicked, this, [this] { sbRefClick(); });
    onSignal(edRef, &QLineEdit::returnPressed, this, [this] { sbRefClick(); });
}

void PriceRecord::FormShow()
{
    ReportFrame::FormShow();
    ShowProdList();
}

void PriceRecord::ShowProdList()
{
    Query q(frmDM1->main());
    q.add(QStringLiteral("select * from Prod1 order by pd_code, pd_name"));
    q.open();
    stProd->listModel()->load(q);
    showCount(stProd, laLine);
}

bool PriceRecord::sbRefClick()
{
    const auto& field = searchFields().value(coRef->currentIndex());
    ListFilter f;
    f.searchColumn = field.column;
    f.searchText = edRef->text();
    if (f.searchText.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + field.caption + QStringLiteral("]의 일부를 입력하십시오."));
        edRef->setFocus();
        return false;
    }
    Query q(frmDM1->main());
    q.add(QStringLiteral("select * from Prod1 where ") + f.searchCondition() + QStringLiteral(" order by pd_code, pd_name"));
    f.bindSearch(q);
    q.open();
    stProdR->listModel()->load(q);
    showCount(stProdR, laLineR);
    return true;
}

void PriceRecord::chooseProduct(ListGrid* list, int row)
{
    if (row < 0 || row >= list->dataRowCount())
        return;
    list->setCurrentRow(row);
    edPK->setText(list->listModel()->text(row, 0));
    edProdCode->setText(list->listModel()->text(row, 1));
    edProdName->setText(list->listModel()->text(row, 2));
    sbDateClick();
}

void PriceRecord::sbDateClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("조회할 상품을 목록에서 선택해주십시오."));
        return;
    }
    ReportFrame::sbDateClick();
}

void PriceRecord::PrintList()
{
    // An empty history is refused like every report's; a print that failed says nothing of success.
    if (model(0)->rowCount() == 0) {
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오."));
        return;
    }
    if (print(0))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

ReportFilter PriceRecord::reportFilter(int mode) const
{
    ReportFilter f = ReportFrame::reportFilter(mode);
    f.productKey = edPK->text();
    return f;
}

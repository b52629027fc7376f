/*
 * Builds the unit price history screen for one side, sale or purchase, by putting a product list
 * beside the common report frame. A pick in either product grid goes through chooseProduct, which
 * stores the product's key in the hidden edPK and starts the search. reportFilter then passes that
 * key to the rows callback made in history(), so a search needs a product chosen first. The code
 * and name boxes filled by the same pick also supply the heading of the printed report.
 */
#include "reports/PriceRecord.h"

#include "report/Report.h"
#include "reports/ProductLists.h"
#include "ui/GridWidth.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// chooseProduct reads key, code and name by position, so these must stay columns 0, 1 and 2.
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

// All that differs between the two sides is settled here. The result goes to the base constructor,
// before the product widgets exist, so only the callbacks, which run later, may use them.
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
    d.positionOnClick = true;
    // ts_pk must stay first: drillDown takes the key of the entry to open from column 0, though
    // the user never sees it.
    d.columns = {ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("ts_PK")),
                 ListColumn::date(QStringLiteral("날짜"), 100, QStringLiteral("cp_date")),
                 ListColumn::money(sale ? QStringLiteral("판매단가") : QStringLiteral("구매단가"), 120, QStringLiteral("cp_price")),
                 ListColumn::text(QStringLiteral("부가세"), 60, QStringLiteral("pd_vat")).mapped([](const QVariant& v) {
                     // Only an exact "T" gives 포함; "F", "t" or an empty value gives 별도.
                     return v.toString() == QLatin1String("T") ? QStringLiteral("포함") : QStringLiteral("별도");
                 }).aligned(Qt::AlignCenter),
                 ListColumn::text(QStringLiteral("거래처"), sale ? 151 : 150, QStringLiteral("cust_name"))};
    ReportMode m;
    // side is captured by value because the callback outlives this function's parameter.
    m.rows = [side](Query& q, const ReportFilter& f) {
        StatusBook::priceHistory(q, side, f.productKey, f.date1, f.date2);
    };
    m.drillDown = [side](ReportFrame& frame, int row) {
        const QString key = frame.model(0)->text(row, 0);
        // An empty key means there is no entry to open, so the user is asked to select one.
        if (key.isEmpty()) {
            Msg::show(QStringLiteral("조회할 자료를 선택하십시오."));
            return;
        }
        ReportFrame::openBookRow(side == ReportSide::Sale ? QStringLiteral("TRS") : QStringLiteral("TRP"), key);
    };
    d.modes = {m};
    d.reportObjects = [](const ReportFrame& f, Report& r) {
        // The cast holds because history() is called only by PriceRecord's constructor, so the
        // frame is a PriceRecord.
        const auto& self = static_cast<const PriceRecord&>(f);
        r.object(QStringLiteral("meReg")).setText(self.edProdCode->text());
        r.object(QStringLiteral("meCom2")).setText(self.edProdName->text());
    };
    return d;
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
    // The key stays out of sight but is what the search uses; the two visible boxes are read-only,
    // so they change only through a pick.
    edPK->hide();
    for (QLineEdit* e : {edProdCode, edProdName})
        e->setReadOnly(true);
    QHBoxLayout* row = filters();
    // Inserting at 0, 1 and 2 puts the product ahead of whatever the frame already placed in the
    // row.
    row->insertWidget(0, new QLabel(QStringLiteral("상품"), this));
    row->insertWidget(1, edProdCode);
    row->insertWidget(2, edProdName, 1);

    m_lists = new ProductLists(this, productColumns(), ProductLists::Names{"laLine", "laLineR", "paCom", "paRef", true});
    m_lists->setObjectName(QStringLiteral("apProdList"));
    // These members are second pointers to widgets that m_lists builds and holds; they are not to
    // be deleted here.
    stProd = m_lists->stProd;
    stProdR = m_lists->stProdR;
    laLine = m_lists->laLine;
    laLineR = m_lists->laLineR;
    coRef = m_lists->coRef;
    edRef = m_lists->edRef;
    sbRef = m_lists->sbRef;
    // The product list is short: the history beside it gives way so it shows whole.
    for (ListGrid* g : {stProd, stProdR})
        g->setMinimumWidth(wholeWidth(g));
    // Taken after the grids got their minimum widths, since the hint depends on them: a hint of
    // 520 gives 520, one of 310 gives 400.
    m_lists->setFixedWidth(std::max(400, m_lists->minimumSizeHint().width()));
    besideGrid(0)->insertWidget(0, m_lists);
    m_lists->chosen = [this](ListGrid* grid, int row) { chooseProduct(grid, row); };
}

void PriceRecord::FormShow()
{
    ReportFrame::FormShow();
    ShowProdList();
}

void PriceRecord::ShowProdList()
{
    m_lists->showAll();
}

// A search only fills the found list. The product chosen before, and its history, stay until a row
// is picked.
bool PriceRecord::sbRefClick()
{
    return m_lists->search();
}

void PriceRecord::chooseProduct(ListGrid* list, int row)
{
    if (row < 0 || row >= list->dataRowCount())
        return;
    list->setCurrentRow(row);
    // The three boxes are filled before sbDateClick, which refuses an empty edPK and searches with
    // the key it finds there.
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
    // Only the product key is added; the period the rows callback uses comes from the base filter.
    f.productKey = edPK->text();
    return f;
}

/*
 * Shows each product's stock over a period and lets the user narrow it by warehouse and product.
 * The definition built by stockList hands the base frame its columns and callbacks; a search
 * copies the boxes into a StockListFilter and returns a reader that works from that copy. FormShow
 * must have filled the warehouse combo before a warehouse can be chosen. The delegate and the
 * column numbers used below depend on the column order set in the definition. A double click
 * passes the row and the current choices on to the movements window.
 */
#include "reports/StockList.h"

#include "core/SessionDate.h"
#include "data/DM1.h"
#include "master/FindProd.h"
#include "report/Report.h"
#include "reports/StockListView.h"
#include "reports/StockReports.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

QPointer<TfrmStockList> frmStockList;

namespace {

const QString kAll = QStringLiteral("전체");

// Runs as an argument of the base constructor, before the constructor body has created any box. So
// self may only be captured here; its widgets are read later, when the callbacks run.
ReportDefinition stockList(TfrmStockList* self)
{
    ReportDefinition d;
    d.form = QStringLiteral("frmStockList");
    d.caption = QStringLiteral("재고조회");
    d.templateFile = QStringLiteral("ListStock.fr3");
    d.stem = QStringLiteral("재고조회_");
    d.exportTitle = QStringLiteral("재고조회");
    // Other code finds columns by position: 0 is the key, 3 the name, 7 the stock and 8 the safety
    // stock. The order is also that of StockReports::stockListFields, so a column moved here has
    // to be moved in those places too.
    d.columns = {ListColumn::hidden(QStringLiteral("pd_pk"), QStringLiteral("pd_PK")),
                 ListColumn::text(QStringLiteral("번호"), 80, QStringLiteral("no")).aligned(Qt::AlignCenter).sortedAsNumber(),
                 ListColumn::text(QStringLiteral("상품코드"), 100, QStringLiteral("pd_code")),
                 ListColumn::text(QStringLiteral("상품명"), 150, QStringLiteral("pd_name")),
                 ListColumn::text(QStringLiteral("규격"), 100, QStringLiteral("pd_size")),
                 ListColumn::text(QStringLiteral("단위"), 100, QStringLiteral("pd_unit")),
                 ListColumn::money(QStringLiteral("단가"), 100, QStringLiteral("pd_prc_out")),
                 ListColumn::quantity(QStringLiteral("재고량"), 96, QStringLiteral("pd_amt")),
                 ListColumn::quantity(QStringLiteral("안전재고량"), 96, QStringLiteral("pd_stock"))};
    // Every product's stock reads the whole book while its kept sums are owed:
    // beside the windows.
    d.readBeside = [self](const ListFilter& f) {
        // The boxes are read here and the inner function captures only this copy, so the query
        // itself touches no widget.
        StockReports::StockListFilter s;
        s.date1 = f.date1;
        s.date2 = f.date2;
        s.warehouse = self->chosenWarehouse();
        // An empty pdPk means every product, so an unticked box with no product picked still lists
        // them all.
        if (!self->chAll->isChecked())
            s.pdPk = self->edPdPK->text();
        s.today = Session::today().toString(QStringLiteral("yyyy-MM-dd"));
        return [s](const QSqlDatabase& db) {
            return ListPage::Rows{StockReports::stockListFields(), StockReports::stockList(db, s)};
        };
    };
    d.sheetCells = [self](const ReportFrame& f) {
        return QList<XlsxSheet::Cell>{{0, 0, self->edHQCName->text()}, {0, 1, self->coWareHouse->currentText()},
                                      {0, 3, f.periodText()}};
    };
    d.reportObjects = [self](const ReportFrame&, Report& r) {
        r.object(QStringLiteral("meCom")).setText(self->edHQCName->text());
        r.object(QStringLiteral("meCName")).setText(self->coWareHouse->currentText());
    };
    return d;
}

// Below the safety stock: the row in the tooltip colour the user knows from warnings.
class SafetyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call comes first because it fills the background from the model and would overwrite
    // the colour. The test looks at the row and not the column, so every cell of a low row is
    // coloured.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        // The cast holds only while the view shows the ListModel directly; a proxy model in
        // between would break it.
        const auto* m = static_cast<const ListModel*>(i.model());
        if (TfrmStockList::highlighted(*m, i.row()))
            o->backgroundBrush = QColor(0xff, 0xff, 0xe1);
    }
};

}

// Compares the texts of columns 7 and 8 as amounts, an empty or unreadable one counting as 0.
// Stock 4 against safety 5 is highlighted, 5 against 5 is not, and a stock of -3 with no safety
// stock is.
bool TfrmStockList::highlighted(const ListModel& m, int row)
{
    return StockReports::belowSafety(m.text(row, 7), m.text(row, 8));
}

QString TfrmStockList::SaveXls()
{
    // The spreadsheet leaves the safety stock out.
    stList->setColumnHidden(8, true);
    // The result is held in a variable so that column 8 can be shown again before returning,
    // whatever the export gave back.
    const QString file = ReportFrame::SaveXls();
    stList->setColumnHidden(8, false);
    return file;
}

void TfrmStockList::PrintList()
{
    // The rows are fetched before the count, so that both the empty test and the print see the
    // whole list.
    fetchAllRows(0);
    if (model(0)->rowCount() == 0) {
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오."));
        return;
    }
    if (print(0))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

TfrmStockList::TfrmStockList(QWidget* parent) : ReportFrame(stockList(this), parent)
{
    // The stock list has no preset periods.
    if (sbSelDate1)
        sbSelDate1->hide();
    edHQCName = new QLineEdit(this);
    edHQCName->setObjectName(QStringLiteral("edHQCName"));
    edHQCName->setReadOnly(true);
    edHQPK = hiddenBox(this, "edHQPK");
    edHQ2PK = hiddenBox(this, "edHQ2PK");
    coWareHouse = new QComboBox(this);
    coWareHouse->setObjectName(QStringLiteral("coWareHouse"));
    coWareHouse->setEditable(false);
    coWareHouse->setMinimumWidth(110);
    sbCallProd = new QPushButton(QStringLiteral("상품"), this);
    sbCallProd->setObjectName(QStringLiteral("sbCallProd"));
    sbCallProd->setToolTip(QStringLiteral("상품을 선택합니다."));
    edPdCode = new QLineEdit(this);
    edPdCode->setObjectName(QStringLiteral("edPdCode"));
    edPdName = new QLineEdit(this);
    edPdName->setObjectName(QStringLiteral("edPdName"));
    // Read-only, because the code and name must belong to the key in edPdPK; setProduct writes all
    // three together.
    for (QLineEdit* e : {edPdCode, edPdName})
        e->setReadOnly(true);
    edPdCode->setFixedWidth(90);
    edPdName->setMinimumWidth(140);
    edPdPK = hiddenBox(this, "edPdPK");
    chAll = new QCheckBox(QStringLiteral("전체 상품"), this);
    chAll->setObjectName(QStringLiteral("chAll"));

    QHBoxLayout* row = filters();
    int at = 0;
    row->insertWidget(at++, new QLabel(QStringLiteral("본사"), this));
    row->insertWidget(at++, edHQCName);
    row->insertWidget(at++, new QLabel(QStringLiteral("창고"), this));
    row->insertWidget(at++, coWareHouse);
    // The period (from the frame) follows; the product after it.
    const int afterDates = row->indexOf(dpDate2) + 1;
    // Looked up after four widgets were put in front: an end date first at position 2 is now at 6,
    // and the product group starts at 7. Were dpDate2 not in this row, indexOf would give -1 and
    // the group would land at 0.
    at = afterDates;
    row->insertWidget(at++, sbCallProd);
    row->insertWidget(at++, new QLabel(QStringLiteral("[상품"), this));
    row->insertWidget(at++, edPdCode);
    row->insertWidget(at++, edPdName);
    row->insertWidget(at++, new QLabel(QStringLiteral("]"), this));
    row->insertWidget(at++, chAll);

    // A view does not own its delegate, so the list is made its parent to have it deleted.
    stList->setItemDelegate(new SafetyDelegate(stList));
    // Choosing a warehouse only records its key and moves on to the start date; it starts no
    // search. The search takes the warehouse from the combo through chosenWarehouse, not from
    // edHQ2PK.
    onSignal(coWareHouse, &QComboBox::activated, this, [this](int i) {
        edHQ2PK->setText(coWareHouse->itemData(i).toString());
        if (i > 0)
            dpDate1->setFocus();
    });
    onSignal(sbCallProd, &QPushButton::clicked, this, [this] { sbCallProdClick(); });
    // clicked comes from the user alone, so the setChecked in sbCallProdClick does not set off a
    // second search.
    onSignal(chAll, &QCheckBox::clicked, this, [this] { sbDateClick(); });
}

void TfrmStockList::FormShow()
{
    ReportFrame::FormShow();
    const SessionState& s = Session::state();
    edHQPK->setText(s.company ? s.company->pk : QString());
    edHQCName->setText(s.company ? s.company->cname : QString());
    ShowHQ2();
    // A blank start makes stockList count from the beginning of the book, so the default period
    // gives the stock as of today.
    dpDate1->clear();
    dpDate2->setMaskedText(Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    dpDate1->setFocus();
}

void TfrmStockList::ShowHQ2()
{
    coWareHouse->clear();
    coWareHouse->addItem(kAll, QString());
    // Each item carries its key: two warehouses may share a name.
    for (const StockReports::Warehouse& w : StockReports::warehouses(frmDM1->main()))
        coWareHouse->addItem(w.name, w.key);
    coWareHouse->setCurrentIndex(0);
    // Cleared by hand, since setting the index from code does not emit activated.
    edHQ2PK->clear();
}

// Decides by position, not by key: 0 is the entry for all and -1 an empty combo. A warehouse whose
// key is empty therefore still filters, instead of listing every warehouse.
std::optional<QString> TfrmStockList::chosenWarehouse() const
{
    if (coWareHouse->currentIndex() <= 0)
        return std::nullopt;
    return coWareHouse->currentData().toString();
}

void TfrmStockList::sbCallProdClick()
{
    openFindProd(this, QStringLiteral("STLI"));
    // With no product ever picked the box is ticked and all are listed. If the picker closes
    // without a choice, an earlier product's key is still there, so the box is unticked and that
    // product is searched again.
    chAll->setChecked(edPdPK->text().isEmpty());
    sbDateClick();
}

// An empty key changes nothing, which keeps the product picked before.
void TfrmStockList::setProduct(const ProductChoice& p)
{
    if (p.key.isEmpty())
        return;
    edPdPK->setText(p.key);
    edPdCode->setText(p.code);
    edPdName->setText(p.name);
}

void TfrmStockList::drillDown(int row)
{
    const QString key = model(0)->text(row, 0);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    TfrmStockListView* view = WindowRegistry::showChild(frmStockListView, [] { return new TfrmStockListView; });
    view->showProduct(key, model(0)->text(row, 3), model(0)->text(row, 7), dpDate1->maskedText(), dpDate2->maskedText(),
                      chosenWarehouse(), coWareHouse->currentText());
}

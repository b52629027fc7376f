/*
 * Lets the user choose a customer, pick a price option per product and save the ticked rows. A
 * click on a customer puts its key into the hidden edCustPk, and loading and saving both work on
 * that key. Both product pages share the same fill and save code. A grid holds an option as its
 * caption, turned into a code through m_names when needed, so the names are loaded before the
 * grids are built. StringGrid's own cell calls count rows from 1, the QTableWidget calls from 0,
 * hence the many "r - 1".
 */
#include "master/ProdPriceCustForm.h"
#include "core/ShownText.h"
#include "core/AmountText.h"
#include "data/Topics.h"

#include "master/CustStore.h"
#include "master/ProdEdit.h"
#include "master/ProdPriceWindow.h"

#include "core/Money.h"
#include "data/ChangeBus.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "shell/DbErrorMessage.h"
#include "ui/Messages.h"
#include "ui/ColumnSamples.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kNoCustomer = QStringLiteral("거래처를 선택해 주십시오.");

QString countText(int count)
{
    return FormatCount(count) + QStringLiteral("건");
}

// Special price cells sort as amounts; texts that are no amount come first.
class AmountItem : public QTableWidgetItem {
public:
    // Without this the cells would sort as text, where "1200" comes before "900".
    bool operator<(const QTableWidgetItem& other) const override
    {
        return key(text()) < key(other.text());
    }
    // The pair compares its first part before the amount: blank and unreadable texts get 0,
    // amounts get 1. So a blank cell sorts ahead of an amount of zero instead of mixing with it.
    static std::pair<int, Money> key(const QString& t)
    {
        try {
            return {t.trimmed().isEmpty() ? 0 : 1, Money::fromAmountText(t)};
        } catch (...) {
            // A text that cannot be read must not throw out of a sort, so it ranks with the
            // blanks.
            return {0, Money()};
        }
    }
};

// Column 6: the option picked from a drop-down list built when it opens.
class OptionDelegate : public QStyledItemDelegate {
public:
    // Takes a function instead of a finished list, so the captions are asked for each time an
    // editor is created.
    OptionDelegate(std::function<QStringList()> captions, QObject* parent)
        : QStyledItemDelegate(parent), m_captions(std::move(captions))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(QStringLiteral("coOption"));
        c->addItems(m_captions());
        c->view()->setMinimumWidth(100);
        // A pick is committed at once, without waiting for the editor to lose focus. The commit
        // runs setModelData, which changes the item and so leads to optionPicked.
        onSignal(c, &QComboBox::activated, this, [this, c] {
            // createEditor is const, but the two signals are not, hence the cast.
            auto* self = const_cast<OptionDelegate*>(this);
            emit self->commitData(c);
            emit self->closeEditor(c);
        });
        return c;
    }
    // The drop-down button shows on every row at once, not only while a list is open.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        // The base item is drawn without its text, for background and selection only; the combo
        // box label drawn below shows the caption. Leaving the text in would draw it twice.
        item.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, w);
        if (index.data().toString().isEmpty() && index.siblingAtColumn(0).data().toString().isEmpty())
            return;   // the blank row of an empty list
        QStyleOptionComboBox box;
        box.rect = option.rect.adjusted(1, 1, -1, -1);
        box.state = QStyle::State_Enabled | (option.state & QStyle::State_Selected);
        box.palette = option.palette;
        box.direction = option.direction;
        box.fontMetrics = option.fontMetrics;
        box.currentText = index.data().toString();
        box.frame = true;
        box.subControls = QStyle::SC_All;
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, w);
        style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, w);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* c = static_cast<QComboBox*>(editor);
        // findText gives -1 for a caption that is not in the list; the first choice is then
        // selected instead of none.
        c->setCurrentIndex(std::max(0, c->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The model receives the caption, not the code; save and optionPicked translate it with
        // optionCode.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    std::function<QStringList()> m_captions;
};

}

// Builds the customer pages first, then the product panel beside them. The order matters: the grid
// pointers exist only after addPage, and m_names has to be filled before the headers and the
// option width are worked out.
ProdPriceCustForm::ProdPriceCustForm(PriceStore::Side side, QWidget* parent) : ListScreen(parent), m_side(side)
{
    const bool sale = side == PriceStore::Side::Sale;
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    keepGivenWidth();
    sbUpdate = addButton("sbUpdate", QStringLiteral("저장"));
    addToolStretch();
    sbExit = addExitButton();

    // ---- customers: companies, persons, search
    // A sale screen lists who buys, a purchase screen who sells.
    const QString excluded = sale ? QStringLiteral("2") : QStringLiteral("1");
    ListPage com;
    com.caption = QStringLiteral("회사");
    com.name = QStringLiteral("paCom");
    com.grid = QStringLiteral("stCustC");
    com.counter = QStringLiteral("laCustC");
    // The columns stand in the order of CustCol, which chooseCustomer uses to read a row; a new
    // column needs its place in both.
    com.columns = {ListColumn::hidden(QStringLiteral("cust_pk")),
                   ListColumn::text(QStringLiteral("회사명"), 150, QStringLiteral("cust_name")),
                   ListColumn::text(QStringLiteral("사업자번호"), 95, QStringLiteral("cust_ein")),
                   ListColumn::text(QStringLiteral("대표자명"), 70, QStringLiteral("cust_ceo")),
                   ListColumn::text(QStringLiteral("주민번호"), 110, QStringLiteral("cust_ssn")),
                   ListColumn::hidden(QStringLiteral("cust_cat1"), QStringLiteral("거래처구분")).mapped([](const QVariant& v) {
                       return CustStore::kindText(v.toString());
                   })};
    const QString fields =
        QStringLiteral("select cust_pk, cust_name, cust_ein, cust_ceo, cust_ssn, cust_cat1 from cust where cust_cat2 <> :excluded");
    // The captures are copies, because the query runs later, when the constructor's locals are
    // gone.
    com.query = [fields, excluded](Query& q, const ListFilter&) {
        q.add(fields + QStringLiteral(" and cust_cat1 = 'C' and cust_enable = 'T' order by cust_name"));
        q.param(QStringLiteral("excluded"), excluded);
    };
    com.counterText = ListPage::positionOrBlank;
    com.sortable = true;
    addPage(com);

    // The person page starts as a copy of the company page and replaces only what differs; a
    // change to com above reaches both other pages.
    ListPage per = com;
    per.caption = QStringLiteral("개인");
    per.name = QStringLiteral("paPer");
    per.grid = QStringLiteral("stCustP");
    per.counter = QStringLiteral("laCustP");
    // The business number is given no width for persons but stays in the list, so the CustCol
    // positions hold on this page too.
    per.columns[CustEin].width = 0;
    per.query = [fields, excluded](Query& q, const ListFilter&) {
        q.add(fields + QStringLiteral(" and cust_cat1 = 'P' and cust_enable = 'T' order by cust_name"));
        q.param(QStringLiteral("excluded"), excluded);
    };
    addPage(per);

    ListPage ref = com;
    ref.caption = QStringLiteral("검색");
    ref.name = QStringLiteral("paRef");
    ref.grid = QStringLiteral("stCustR");
    ref.counter = QStringLiteral("laCustR");
    // Each pair is the caption offered to the user and the column that is searched.
    ref.search.fields = {{QStringLiteral("회사명"), QStringLiteral("cust_name")},
                         {QStringLiteral("사업자번호"), QStringLiteral("cust_ein")},
                         {QStringLiteral("대표자명"), QStringLiteral("cust_ceo")},
                         {QStringLiteral("주민번호"), QStringLiteral("cust_ssn")},
                         {QStringLiteral("전화번호"), QStringLiteral("cust_pn")},
                         {QStringLiteral("메모"), QStringLiteral("cust_memo")}};
    ref.queryButton = QStringLiteral("sbRef");
    ref.queryCaption = QStringLiteral("검색");
    // Disabled customers are found too: their options may still need a change.
    ref.query = [fields, excluded](Query& q, const ListFilter& f) {
        // The search condition is only text with placeholders; bindSearch below supplies its
        // value, so the two calls belong together.
        q.add(fields + QStringLiteral(" and ") + f.searchCondition() + QStringLiteral(" order by cust_name"));
        q.param(QStringLiteral("excluded"), excluded);
        f.bindSearch(q);
    };
    // This page waits for the user's search instead of loading when the window opens.
    ref.runOnShow = false;
    addPage(ref);
    refreshOn({Topic::Cust});

    stCustC = grid(PageCom);
    stCustP = grid(PagePer);
    stCustR = grid(PageRef);
    laCustC = counterLabel(PageCom);
    laCustP = counterLabel(PagePer);
    laCustR = counterLabel(PageRef);
    // The search controls are made by addPage under these names, so they can be looked up only
    // after the search page is added.
    sbRef = findChild<QPushButton*>(QStringLiteral("sbRef"));
    coRef = findChild<QComboBox*>(QStringLiteral("coRef"));
    edRef = findChild<QLineEdit*>(QStringLiteral("edRef"));
    // Choosing is tied to the click, not to the selection, so a second click on the selected
    // customer loads the products again.
    for (int page : {PageCom, PagePer, PageRef})
        onSignal(grid(page), &QAbstractItemView::clicked, this,
                 [this, page](const QModelIndex& i) { chooseCustomer(page, i.row()); });

    // ---- the chosen customer and the product pages
    if (sale)
        m_names = PriceStore::priceNames(frmDM1->main());
    auto* panel = named(new QWidget(this), "paProd");
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(8, 0, 0, 0);
    auto* head = new QHBoxLayout;
    edCustEin = named(new QLineEdit(panel), "edCustEin");
    edCustName = named(new QLineEdit(panel), "edCustName");
    edCustPk = named(new QLineEdit(panel), "edCustPk");
    for (QLineEdit* e : {edCustEin, edCustName, edCustPk})
        e->setReadOnly(true);
    // The key field is never shown; it holds the chosen customer for the whole screen, and empty
    // text means that none is chosen.
    edCustPk->hide();
    head->addWidget(new QLabel(QStringLiteral("사업자번호"), panel));
    head->addWidget(edCustEin);
    head->addWidget(new QLabel(QStringLiteral("회사명"), panel));
    head->addWidget(edCustName, 1);
    box->addLayout(head);
    apListProd = named(new QTabWidget(panel), "apListProd");
    box->addWidget(apListProd, 1);

    // The first seven headers follow ProdCol, and the price names come after them. Ten names give
    // 17 columns, with the first price at ColSpecial, which is 7.
    const QStringList headers = [&] {
        QStringList h{QStringLiteral("pk"), QStringLiteral("상품코드"), QStringLiteral("상품명"), QStringLiteral("규격"),
                      QStringLiteral("단위"), QStringLiteral("저장여부"), QStringLiteral("단가옵션")};
        return h + m_names;
    }();
    // The option column shows its longest caption beside the drop-down button.
    int optionWidth = 90;
    for (const QString& caption : optionCaptions())
        optionWidth = std::max(optionWidth, fontMetrics().horizontalAdvance(caption)
                                                + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24);
    // Both product pages get their grid here, so columns, editing and signals are the same on
    // both.
    const auto makeGrid = [&](QWidget* page, const char* name) {
        auto* g = named(new StringGrid(page), name);
        g->setColCount(static_cast<int>(headers.size()));
        g->setHeaders(headers);
        const int size = ColumnSamples::width(fontMetrics(), QStringLiteral("규격"), ColumnSamples::productSize(), 70);
        // One width for each column before ColSpecial, in ProdCol order. The sale side gives size
        // and unit no width, which leaves more room for the prices.
        const int widths[] = {0, 80, 150, sale ? 0 : size, sale ? 0 : 50, 60, optionWidth};
        for (int c = 0; c < ColSpecial; ++c)
            g->setColWidth(c, widths[c]);
        for (int c = ColSpecial; c < g->colCount(); ++c) {
            g->setColWidth(c, 70);
            g->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        g->setColAlignment(ColSave, Qt::AlignCenter);
        g->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::CurrentChanged
                           | QAbstractItemView::DoubleClicked);
        g->setItemDelegateForColumn(ColOption, new OptionDelegate([this] { return optionCaptions(); }, g));
        g->horizontalHeader()->setSectionsClickable(true);
        // m_loading keeps the changes made by fillProducts from counting as picks by the user.
        // Without it, filling the grid could bring up the missing price message row after row.
        onSignal(g, &QTableWidget::itemChanged, this, [this, g](QTableWidgetItem* it) {
            if (!m_loading && it->column() == ColOption)
                optionPicked(g, it->row() + 1);
        });
        // One click on an option opens its list.
        onSignal(g, &QAbstractItemView::pressed, this, [g](const QModelIndex& i) {
            if (i.column() != ColOption || g->cell(ColPk, i.row() + 1).isEmpty())
                return;
            // The edit triggers may already have opened the editor for this press, so it is opened
            // here only if there is none.
            if (!g->indexWidget(i))
                g->edit(i);
            // After the view has done with the press, which opens and focuses the editor.
            if (auto* c = qobject_cast<QComboBox*>(g->indexWidget(i)))
                QTimer::singleShot(0, c, [c] { c->showPopup(); });
        });
        // In the option and tick columns a double click belongs to the cell itself, so only the
        // other columns open the product.
        onSignal(g, &QTableWidget::cellDoubleClicked, this, [this, g](int row, int col) {
            if (col != ColOption && col != ColSave)
                openProduct(g, row + 1);
        });
        return g;
    };
    const auto makeTickAll = [](QWidget* page, const char* name) {
        return named(new QCheckBox(QStringLiteral("전체 선택"), page), name);
    };

    auto* paList = named(new QWidget(apListProd), "paList");
    auto* listBox = new QVBoxLayout(paList);
    stProd = makeGrid(paList, "stProd");
    listBox->addWidget(stProd, 1);
    auto* listFoot = new QHBoxLayout;
    chAllP = makeTickAll(paList, "chAllP");
    laLine = named(new QLabel(paList), "laLine");
    listFoot->addWidget(chAllP);
    listFoot->addStretch(1);
    listFoot->addWidget(laLine);
    listBox->addLayout(listFoot);
    apListProd->addTab(paList, QStringLiteral("상품"));

    auto* paListR = named(new QWidget(apListProd), "paListR");
    auto* refBox = new QVBoxLayout(paListR);
    auto* refHead = new QHBoxLayout;
    coProdR = named(new QComboBox(paListR), "coProdR");
    // The order must match the column names in ShowProdR, which picks by position. The start value
    // 1 is the product name.
    coProdR->addItems({QStringLiteral("상품코드"), QStringLiteral("상품명"), QStringLiteral("메모")});
    coProdR->setCurrentIndex(1);
    edProdR = named(new QLineEdit(paListR), "edProdR");
    sbProdR = namedButton(paListR, "sbProdR", QStringLiteral("검색"));
    refHead->addWidget(coProdR);
    refHead->addWidget(edProdR, 1);
    refHead->addWidget(sbProdR);
    refBox->addLayout(refHead);
    stProdR = makeGrid(paListR, "stProdR");
    refBox->addWidget(stProdR, 1);
    auto* refFoot = new QHBoxLayout;
    chAllR = makeTickAll(paListR, "chAllR");
    laLineR = named(new QLabel(paListR), "laLineR");
    refFoot->addWidget(chAllR);
    refFoot->addStretch(1);
    refFoot->addWidget(laLineR);
    refBox->addLayout(refFoot);
    apListProd->addTab(paListR, QStringLiteral("검색"));
    besideTabs()->addWidget(panel, 1);

    onSignal(sbUpdate, &QPushButton::clicked, this, [this] { sbUpdateClick(); });
    onSignal(sbProdR, &QPushButton::clicked, this, [this] { sbProdRClick(); });
    onSignal(edProdR, &QLineEdit::returnPressed, this, [this] { sbProdRClick(); });
    // clicked is sent for the user's clicks but not for setChecked. So the code can clear this box
    // without unticking the rows, and save relies on that.
    onSignal(chAllP, &QCheckBox::clicked, this, [this](bool on) { tickAll(stProd, on); });
    onSignal(chAllR, &QCheckBox::clicked, this, [this](bool on) { tickAll(stProdR, on); });
    // A product changed from here (or anywhere) shows its new prices.
    ChangeBus::subscribe(this, {Topic::Prod}, [this](const QString&, const QString&) {
        runGuarded([this] {
            // Without a chosen customer ShowProd would show its message, here for a change the
            // user may have made in another window.
            if (!edCustPk->text().isEmpty())
                ShowProd();
        });
    });
}

// The sale side opens wider because its grids carry the special prices. Widening comes last, after
// the base class has done its own work on showing.
void ProdPriceCustForm::FormShow()
{
    if (m_side == PriceStore::Side::Sale)
        openWithClientArea(this, 1106, 544);
    else
        openWithClientArea(this, 1002, 544);
    ListScreen::FormShow();
    // Wider only where that shows every price: twelve never fit, and then the
    // window keeps its size and the prices scroll.
    WindowRegistry::widenToShow(this, stProd, true);
}

// The one source of the captions: the column width, the drop-down list and pickOption's texts all
// have to agree with it.
QStringList ProdPriceCustForm::optionCaptions() const
{
    QStringList out;
    for (const PriceStore::OptionChoice& c : PriceStore::optionChoices(m_side, m_names))
        out << c.caption;
    return out;
}

// Reloads the company and person pages; the search page depends on what the user typed and is left
// alone.
void ProdPriceCustForm::ShowCust()
{
    run(PageCom);
    run(PagePer);
}

void ProdPriceCustForm::rowChosen(int page, int row)
{
    // A click chooses (also on the row already selected); moving with the keys does not.
}

void ProdPriceCustForm::chooseCustomer(int page, int row)
{
    const ListModel* m = model(page);
    // A row outside the model gives an empty key, which is handled like a row without a customer.
    const QString pk = row >= 0 && row < m->rowCount() ? m->text(row, CustPk) : QString();
    if (pk.isEmpty()) {
        edCustPk->clear();
        edCustName->clear();
        edCustEin->clear();
        counterLabel(page)->clear();
        return;
    }
    // The company and person pages settle the kind by themselves; only the search page mixes both
    // and has to look at the row.
    const bool company = page == PageCom || (page == PageRef && m->text(row, CustKind) == QStringLiteral("회사"));
    // The key must be set before ShowProd, which reads it from this field.
    edCustPk->setText(pk);
    edCustName->setText(m->text(row, CustName));
    // A person's business number field stays blank, even if the record holds a value.
    edCustEin->setText(company ? m->text(row, CustEin) : QString());
    if (page == PageCom && m_side == PriceStore::Side::Sale)
        apListProd->setCurrentIndex(PageList);
    ShowProd();
}

// Replaces the whole content of one product grid. The customer key comes from edCustPk, so the
// callers check first that it is set; ticks and unsaved picks in the grid are lost.
void ProdPriceCustForm::fillProducts(StringGrid* g, QLabel* counter, const QString& column, const QString& text)
{
    Query q(frmDM1->main());
    PriceStore::selectProducts(q, m_side, edCustPk->text(), column, text);
    q.open();
    // From here until the flag is cleared, itemChanged is ignored for the option column.
    m_loading = true;
    // With sorting on, a row could move as soon as its sort column is written, and the remaining
    // cells would land in another product's row.
    g->setSortingEnabled(false);
    g->clearContents();
    // An empty result keeps one blank row. It has no items and no key, so the code that walks the
    // rows checks for both.
    g->setRowCount(std::max(1, q.recordCount()));
    const bool sale = m_side == PriceStore::Side::Sale;
    for (int r = 1; !q.eof(); q.next(), ++r) {
        g->setCell(ColPk, r, q.text(QStringLiteral("pd_pk")));
        g->setCell(ColCode, r, q.text(QStringLiteral("pd_code")));
        g->setCell(ColName, r, q.text(QStringLiteral("pd_name")));
        g->setCell(ColSize, r, q.text(QStringLiteral("pd_size")));
        g->setCell(ColUnit, r, q.text(QStringLiteral("pd_unit")));
        // The tick cell can be checked but not edited, and every row starts unticked.
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        g->setItem(r - 1, ColSave, tick);
        const QVariant stored = q.value(QStringLiteral("prc_type"));
        // A null means that no option is stored for this customer and product; it is passed on as
        // nullopt, so that it stays distinct from a stored value.
        const std::optional<QString> option =
            stored.isNull() ? std::nullopt : std::optional<QString>(stored.toString());
        g->setCell(ColOption, r, PriceStore::optionCaption(m_side, option, m_names));
        for (int k = 1; sale && k <= PriceStore::SpecialPrices; ++k) {
            auto* it = new AmountItem;
            it->setText(q.text(QStringLiteral("pd_sprc%1").arg(k)));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Price k goes to column ColSpecial + k - 1: pd_sprc1 to column 7, pd_sprc10 to column
            // 16.
            g->setItem(r - 1, ColSpecial + k - 1, it);
        }
        // Only the option is typed into; the rest is shown.
        for (int c = 0; c < g->colCount(); ++c)
            if (c != ColSave && c != ColOption)
                if (QTableWidgetItem* it = g->item(r - 1, c))
                    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    }
    // Turning sorting on sorts at once by the header's current column, so from here the rows may
    // no longer stand in query order.
    g->setSortingEnabled(true);
    m_loading = false;
    if (q.recordCount() > 0) {
        g->setCurrentCell(0, ColCode);
        counter->setText(countText(q.recordCount()));
    }
}

void ProdPriceCustForm::ShowProd()
{
    if (edCustPk->text().isEmpty()) {
        Msg::show(kNoCustomer);
        return;
    }
    fillProducts(stProd, laLine, QString(), QString());
    chAllP->setChecked(false);
}

// Expects a chosen customer and a search text; sbProdRClick checks both before it calls this.
void ProdPriceCustForm::ShowProdR()
{
    static const char* const columns[] = {"pd_code", "pd_name", "pd_memo"};
    // The combo box only selects from the fixed names. The clamp turns -1, no selection, into 0,
    // so the array is never read outside its three entries.
    fillProducts(stProdR, laLineR, QLatin1String(columns[std::clamp(coProdR->currentIndex(), 0, 2)]),
                 edProdR->text());
    chAllR->setChecked(false);
}

void ProdPriceCustForm::sbProdRClick()
{
    if (edCustPk->text().isEmpty()) {
        Msg::show(kNoCustomer);
        return;
    }
    if (edProdR->text().trimmed().isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + coProdR->currentText() + QStringLiteral("]의 일부를 입력하십시오."));
        edProdR->setFocus();
        return;
    }
    ShowProdR();
}

int ProdPriceCustForm::tickedCount(const StringGrid* g)
{
    // The blank row of an empty list has no tick item, hence the test before the check state is
    // read.
    int n = 0;
    for (int r = 0; r < g->rowCount(); ++r)
        if (const QTableWidgetItem* it = g->item(r, ColSave); it && it->checkState() == Qt::Checked)
            ++n;
    return n;
}

void ProdPriceCustForm::tickAll(StringGrid* g, bool on)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (QTableWidgetItem* it = g->item(r, ColSave))
            it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

int ProdPriceCustForm::GetCheckProdCount() const { return tickedCount(stProd); }
int ProdPriceCustForm::GetCheckProdRCount() const { return tickedCount(stProdR); }
void ProdPriceCustForm::ResetCheckProdList() { tickAll(stProd, false); chAllP->setChecked(false); }
void ProdPriceCustForm::ResetCheckProdRList() { tickAll(stProdR, false); chAllR->setChecked(false); }

// Only the page in front is saved; ticks on the other page wait until that page is saved itself.
void ProdPriceCustForm::sbUpdateClick()
{
    if (apListProd->currentIndex() == PageList)
        UpdateProd();
    else
        UpdateProdR();
}

void ProdPriceCustForm::UpdateProd() { save(stProd, false); }
void ProdPriceCustForm::UpdateProdR() { save(stProdR, true); }

// Collects the ticked rows, hands them to PriceStore in one call and reports the result. Rows left
// unticked are not saved, even if their option was changed.
void ProdPriceCustForm::save(StringGrid* g, bool searchPage)
{
    // Taking the focus away closes an option editor that is still open and commits its value, so
    // the loop below reads what the user sees.
    sbUpdate->setFocus();
    if (edCustPk->text().isEmpty()) {
        Msg::show(kNoCustomer);
        return;
    }
    // rows and changes grow together, so one index serves both. PriceStore reports invalid entries
    // by that index, and rows leads back to the grid.
    QList<int> rows;
    QList<PriceStore::OptionChange> changes;
    for (int r = 1; r <= g->rowCount(); ++r) {
        const QTableWidgetItem* it = g->item(r - 1, ColSave);
        if (!it || it->checkState() != Qt::Checked || g->cell(ColPk, r).isEmpty())
            continue;
        rows << r;
        changes.append({g->cell(ColPk, r), PriceStore::optionCode(m_side, g->cell(ColOption, r), m_names)});
    }
    if (changes.isEmpty()) {
        Msg::show(QStringLiteral("설정을 저장하려면, 목록에서 [저장여부] 항목을 선택해 주십시오."));
        return;
    }
    PriceStore::SaveResult result;
    try {
        result = PriceStore::save(frmDM1->main(), m_side, edCustPk->text(), changes);
    } catch (const DbError& e) {
        // The ticks are untouched at this point, so the user can save again without choosing the
        // rows anew.
        showDbError(QStringLiteral("설정을 저장하는 도중에 오류가 발생했습니다.\r\r목록을 확인하시고 다시 저장해 주십시오."), e,
                    Msg::Kind::Plain);
        return;
    }
    // The rows whose option has no price are skipped and named; they stay
    // ticked, so the user corrects them and saves again.
    QStringList lines;
    for (int i : result.invalid) {
        // With ticked rows 2, 5 and 9 and an invalid list of {1}, rows[1] is 5: row 5 is named,
        // and only 2 and 9 are unticked further down.
        const int r = rows[i];
        lines << QStringLiteral("[") + g->cell(ColCode, r) + QStringLiteral("] ") + g->cell(ColName, r)
                + QStringLiteral(" : ") + g->cell(ColOption, r);
    }
    const QString correct = QStringLiteral("\r\r단가옵션을 다시 지정하거나 [저장여부] 선택을 해제해 주십시오.");
    if (!result.saved) {
        Msg::show(QStringLiteral("지정한 단가에 값이 없는 상품이 있어 설정을 저장하지 않았습니다.\r\r")
                  + lines.join(QLatin1Char('\r')) + correct);
        // Goes to the first rejected option. This relies on the invalid list having an entry
        // whenever nothing was saved.
        g->setCurrentCell(rows[result.invalid.first()] - 1, ColOption);
        return;
    }
    (searchPage ? chAllR : chAllP)->setChecked(false);
    for (int i = 0; i < rows.size(); ++i)
        if (!result.invalid.contains(i))
            g->item(rows[i] - 1, ColSave)->setCheckState(Qt::Unchecked);
    if (lines.isEmpty())
        Msg::show(QStringLiteral("저장되었습니다."));
    else
        Msg::show(QStringLiteral("저장되었습니다.\r\r지정한 단가에 값이 없는 다음 상품은 저장하지 않았습니다.\r")
                  + lines.join(QLatin1Char('\r')) + correct);
    // The list page may show the same products with their former options, so it is read again
    // after a save from the search page.
    if (searchPage)
        ShowProd();
    if (!result.invalid.isEmpty())
        g->setCurrentCell(rows[result.invalid.first()] - 1, ColOption);
}

// Takes the same path as a user's pick, through the editor and the delegate, so that the commit
// and the price check run as well.
void ProdPriceCustForm::pickOption(StringGrid* g, int row, const QString& caption)
{
    const QModelIndex index = g->model()->index(row - 1, ColOption);
    g->setCurrentIndex(index);
    // Making the cell current may already have opened the editor through the CurrentChanged
    // trigger.
    if (!g->indexWidget(index))
        g->edit(index);
    auto* c = qobject_cast<QComboBox*>(g->indexWidget(index));
    if (!c)
        return;
    c->setCurrentIndex(c->findText(caption));
    // Setting the index from code does not send activated, so it is sent here; the delegate
    // commits and closes on it.
    emit c->activated(c->currentIndex());
}

// Warns right after the pick if the chosen special price is blank for this product. It neither
// undoes the pick nor ticks the row.
void ProdPriceCustForm::optionPicked(StringGrid* g, int row)
{
    sbUpdate->setFocus();
    // The purchase grid has no special price columns to look into.
    if (m_side != PriceStore::Side::Sale)
        return;
    const int k = PriceStore::specialIndex(PriceStore::optionCode(m_side, g->cell(ColOption, row), m_names));
    // The column is found as in fillProducts: special price 3 is in column 7 + 3 - 1 = 9. An index
    // of 0 or less means that the option is no special price.
    if (k > 0 && g->cell(ColSpecial + k - 1, row).trimmed().isEmpty())
        Msg::show(QStringLiteral("지정한 단가에 값이 없거나 올바르지 않습니다.\r판매단가를 다시 지정해주십시오.\r"
                                 "설정을 변경하지 않고 저장하면, 기본 단가가 적용됩니다."));
}

void ProdPriceCustForm::openProduct(StringGrid* g, int row)
{
    const QString pk = g->cell(ColPk, row);
    // The blank row of an empty list has no key and so no product to open.
    if (pk.isEmpty()) {
        Msg::show(QStringLiteral("수정할 상품을 목록에서 선택해주십시오."));
        return;
    }
    // The tag comes from the derived class and tells the sale and purchase screens apart. The grid
    // is not touched here; the Topic::Prod subscription reloads the list page when a product
    // changes.
    openProdEditFor(editTag(), pk);
}

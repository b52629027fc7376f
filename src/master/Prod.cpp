/*
 * Shows the products in two grids, the whole list and a search, beside one detail panel that both
 * share. The pages have the same select and column layout, so showRow can copy a row of either
 * into the panel. The hidden edPK then holds the shown product's key: editing takes its product
 * from the panel, not from the grid, and loaded uses the key to find the row again after a reload.
 * Column order has to agree in columns(), the Col enum and showRow.
 */
#include "master/Prod.h"
#include "core/ShownText.h"
#include "core/AmountText.h"

#include "data/ChangeBus.h"
#include "data/Topics.h"

#include "master/ProdAdd.h"
#include "master/ProdEdit.h"
#include "master/ProdOrg.h"
#include "master/ProdRules.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "shell/DbErrorMessage.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/ColumnSamples.h"
#include "ui/WindowRegistry.h"

#include <utility>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

QPointer<TfrmProd> frmProd;

namespace {

// Screens of the product list that other work adds later; their buttons stay
// disabled until they are registered.
const char* const kPriceOptions = "frmProdPriceCust";
// Both names are registry keys: updateLaterScreens tests them and the click handlers open by them,
// so they have to match the registered names to the letter.
const char* const kImport = "frmProdAddExcel";

// The group's name at its own level, or empty without a group. Codes may
// repeat: the name, then the key, order the products of one code.
const char* const kSelect =
    "select a.*, case b.pdo_level when '1' then b.pdo_cat1_name when '2' then b.pdo_cat2_name"
    " when '3' then b.pdo_cat3_name else '' end as org_name"
    " from prod1 a left outer join prod_org b on a.pdo_org_pk = b.pdo_org_pk ";
// The leading space keeps this apart from the search condition that may stand right before it.
const char* const kOrder = " order by a.pd_code, a.pd_name, a.pd_pk";

// Only "T" counts as tax-free; null, empty or another letter reads as taxed. showRow ticks chDuty
// by comparing with this very text, so the wording has to change in both places.
QString dutyText(const QVariant& v)
{
    return v.toString() == QLatin1String("T") ? QStringLiteral("면세") : QStringLiteral("과세");
}

// showRow ticks chEnable when it finds the "O" made here; a value other than "T" gives "X" and
// leaves the box clear.
QString enableText(const QVariant& v)
{
    return v.toString() == QLatin1String("T") ? QStringLiteral("O") : QStringLiteral("X");
}

// The columns of both grids; the search grid gives code and name other widths
// and the prices longer headings. A column is as wide as its heading and a
// typical entry, in the screen's font.
QList<ListColumn> columns(const QWidget* w, bool search)
{
    const QHash<QString, QString> typical{{QStringLiteral("상품코드"), QStringLiteral("P000001-01")},
                                          {QStringLiteral("상품명"), QStringLiteral("(주)한빛 볼펜 세트")},
                                          {QStringLiteral("규격"), ColumnSamples::productSize()},
                                          {QStringLiteral("단위"), QStringLiteral("BOX")}};
    // The widest of three claims wins. With least 70, a heading of 48 pixels and a sample of 66,
    // the claims are 70, 64 and 78, so the column gets 78. Headings without an entry in typical,
    // such as the prices and the safety stock, are measured with an amount.
    auto width = [w, &typical](const QString& heading, int least) {
        const QFontMetrics fm = w->fontMetrics();
        const QString sample = typical.value(heading, QStringLiteral("1,234,500"));
        return std::max({least, fm.horizontalAdvance(heading) + 16, fm.horizontalAdvance(sample) + 12});
    };
    const QString out = search ? QStringLiteral("판매단가(기본)") : QStringLiteral("판매단가");
    const QString in = search ? QStringLiteral("구매단가(기본)") : QStringLiteral("구매단가");
    // Entries stand in the order of the Col enum, by which cells are read: pd_pk is 0, the tick
    // box 1, pd_enable 13. A column added here but not in the enum would shift the later cells
    // into the wrong fields.
    QList<ListColumn> c = {
        ListColumn::hidden(QStringLiteral("pd_pk"), QStringLiteral("pk")),
        ListColumn::tick(30),
        ListColumn::text(QStringLiteral("상품코드"), width(QStringLiteral("상품코드"), search ? 110 : 70), QStringLiteral("pd_code")),
        ListColumn::text(QStringLiteral("상품명"), width(QStringLiteral("상품명"), search ? 70 : 110), QStringLiteral("pd_name")),
        ListColumn::text(QStringLiteral("규격"), width(QStringLiteral("규격"), 70), QStringLiteral("pd_size")),
        ListColumn::text(QStringLiteral("단위"), width(QStringLiteral("단위"), 70), QStringLiteral("pd_unit")),
        ListColumn::money(out, width(out, search ? 75 : 90), QStringLiteral("pd_prc_out")),
        ListColumn::money(in, width(in, search ? 87 : 88), QStringLiteral("pd_prc_in")),
        ListColumn::quantity(QStringLiteral("안전재고량"), width(QStringLiteral("안전재고량"), 64), QStringLiteral("pd_stock")),
        ListColumn::hidden(QStringLiteral("pd_duty"), QStringLiteral("면세 여부")).mapped(dutyText),
        ListColumn::hidden(QStringLiteral("pdo_org_pk"), QStringLiteral("org_pk")),
        ListColumn::hidden(QStringLiteral("org_name"), QStringLiteral("상품그룹")),
        ListColumn::hidden(QStringLiteral("pd_memo"), QStringLiteral("메모")),
        ListColumn::hidden(QStringLiteral("pd_enable"), QStringLiteral("판매가능 여부")).mapped(enableText),
    };
    // Special prices follow from ColSpecial on as pairs, price then memo. With ColSpecial at 14,
    // the third pair (pd_sprc3, pd_sprcmemo3) sits in columns 18 and 19, which is where showRow
    // looks for it.
    for (int i = 1; i <= Product::SpecialPrices; ++i) {
        ListColumn price = ListColumn::money(QString(), 0, QStringLiteral("pd_sprc%1").arg(i));
        c << price << ListColumn::hidden(QStringLiteral("pd_sprcmemo%1").arg(i), QString(" "));
    }
    return c;
}

QLineEdit* shownField(QWidget* parent, const QString& name, bool amount = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    if (amount)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

}

// The steps depend on each other: toolbar, then the pages, then the pointers to widgets those
// pages made, then the panel, and the connections last, when everything they touch exists.
TfrmProd::TfrmProd(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmProd"));
    setWindowTitle(QStringLiteral("상품정보"));

    sbProdOrg = addButton("sbProdOrg", QStringLiteral("상품그룹설정"));
    sbAddExcel = addButton("sbAddExcel", QStringLiteral("엑셀자료 입력"));
    sbAdd = addButton("sbAdd", QStringLiteral("등록"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addToolStretch();
    sbExit = addExitButton();

    ListPage com;
    com.caption = QStringLiteral("상품");
    com.name = QStringLiteral("paCom");
    com.grid = QStringLiteral("stProd");
    com.counter = QStringLiteral("laLine");
    com.tickAll = QStringLiteral("chAllP");
    com.columns = columns(this, false);
    com.query = [](Query& q, const ListFilter&) {
        q.add(QLatin1String(kSelect));
        q.add(QLatin1String(kOrder));
    };
    com.counterText = ListPage::positionOfCount;
    com.sortable = true;
    com.batchRows = 1000;
    addPage(com);

    // Starts as a copy, so sorting, batch size and counter text carry over from the first page;
    // only what differs is set below. Pages are added in the order of the Page enum.
    ListPage ref = com;
    ref.caption = QStringLiteral("검색");
    ref.name = QStringLiteral("paRef");
    ref.grid = QStringLiteral("stProdR");
    ref.counter = QStringLiteral("laLineR");
    ref.tickAll = QStringLiteral("chAllR");
    ref.columns = columns(this, true);
    ref.search.label = QStringLiteral("검색");
    ref.search.fields = {{QStringLiteral("상품코드"), QStringLiteral("a.pd_code")},
                         {QStringLiteral("상품명"), QStringLiteral("a.pd_name")},
                         {QStringLiteral("메모"), QStringLiteral("a.pd_memo")}};
    ref.queryButton = QStringLiteral("sbRef");
    ref.queryCaption = QStringLiteral("검색");
    // The condition goes between select and order, and the search values are bound once the whole
    // statement is there.
    ref.query = [](Query& q, const ListFilter& f) {
        q.add(QLatin1String(kSelect));
        q.add(QStringLiteral(" where ") + f.searchCondition());
        q.add(QLatin1String(kOrder));
        f.bindSearch(q);
    };
    ref.runOnShow = false;
    addPage(ref);
    // Group changes matter too, because each row carries the group's name joined in from prod_org.
    refreshOn({Topic::Prod, Topic::ProdOrg});
    // A product the entry screen saved is the one to show once the list has reloaded.
    ChangeBus::subscribe(this, {Topic::Prod}, [this](const QString&, const QString& key) {
        // With no entry screen open the change came from elsewhere, an edit or a deletion for
        // instance, and must not move the highlight to another product.
        if (frmProdAdd)
            m_savedKey = key;
    });

    stProd = grid(PageCom);
    stProdR = grid(PageRef);
    laLine = counterLabel(PageCom);
    laLineR = counterLabel(PageRef);
    laLine->setText(QStringLiteral("0 / 0"));
    laLineR->setText(QStringLiteral("0 / 0"));
    chAllP = tickAllBox(PageCom);
    chAllR = tickAllBox(PageRef);
    // These three are looked up by object name among the widgets made for the search page, so the
    // lookup has to follow addPage(ref); before it the pointers would be null and the next lines
    // would fail.
    coRef = findChild<QComboBox*>(QStringLiteral("coRef"));
    edRef = findChild<QLineEdit*>(QStringLiteral("edRef"));
    sbRef = findChild<QPushButton*>(QStringLiteral("sbRef"));
    coRef->setCurrentIndex(1);   // "상품명"

    // ---- the detail panel, beside whichever page is in front
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("paDetail"));
    // An empty edPK means that no product is shown. loaded and sbEditClick both test it, so it is
    // filled together with the visible fields in showRow and nowhere else.
    edPK = shownField(panel, QStringLiteral("edPK"));
    edPK->hide();
    edOrgPk = shownField(panel, QStringLiteral("edOrgPk"));
    edOrgPk->hide();
    edCode = shownField(panel, QStringLiteral("edCode"));
    edName = shownField(panel, QStringLiteral("edName"));
    edSize = shownField(panel, QStringLiteral("edSize"));
    edUnit = shownField(panel, QStringLiteral("edUnit"));
    edPrcOut = shownField(panel, QStringLiteral("edPrcOut"), true);
    sbProdPrice = namedButton(panel, "sbProdPrice", QStringLiteral("단가옵션"));
    sbProdPrice->setToolTip(QStringLiteral("거래처별 단가옵션을 설정합니다."));
    edPrcIn = shownField(panel, QStringLiteral("edPrcIn"), true);
    edStock = shownField(panel, QStringLiteral("edStock"), true);
    chDuty = named(new QCheckBox(QStringLiteral("면세상품"), panel), "chDuty");
    edOrgName = shownField(panel, QStringLiteral("edOrgName"));
    edMemo = shownField(panel, QStringLiteral("edMemo"));
    chEnable = named(new QCheckBox(QStringLiteral("판매가능"), panel), "chEnable");
    // Object names count from 1 and the arrays from 0: edSPrc[0] is named "edSPrc1", matching
    // pd_sprc1.
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        edSPrc[i] = shownField(panel, QStringLiteral("edSPrc%1").arg(i + 1), true);
        edSPrcMemo[i] = shownField(panel, QStringLiteral("edSPrcMemo%1").arg(i + 1));
    }
    // The panel keeps to what its fields need; the grid takes the rest.
    const QFontMetrics fm = panel->fontMetrics();
    for (QLineEdit* e : {edCode, edName, edSize, edUnit, edOrgName, edMemo})
        e->setFixedWidth(fm.horizontalAdvance(QStringLiteral("(주)한빛 고급 볼펜 세트")) + 16);
    for (QLineEdit* e : {edPrcOut, edPrcIn, edStock})
        e->setFixedWidth(fm.horizontalAdvance(QStringLiteral("-9,999,999,999")) + 16);
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        edSPrc[i]->setFixedWidth(fm.horizontalAdvance(QStringLiteral("-9,999,999,999")) + 16);
        edSPrcMemo[i]->setFixedWidth(fm.horizontalAdvance(QStringLiteral("거래처 도매 특가")) + 16);
    }

    auto* detail = new QGridLayout(panel);
    detail->setContentsMargins(8, 0, 0, 0);
    detail->setVerticalSpacing(4);
    int r = 0;
    // Adds one labelled row and moves r on. A field without a button spans columns 1 and 2, so it
    // lines up with the row that has one.
    auto add = [&](const char* label, QWidget* field, QWidget* button = nullptr) {
        detail->addWidget(new QLabel(QString::fromUtf8(label), panel), r, 0);
        if (button) {
            detail->addWidget(field, r, 1);
            detail->addWidget(button, r, 2);
        } else {
            detail->addWidget(field, r, 1, 1, 2);
        }
        ++r;
    };
    add("01. 상품코드", edCode);
    add("02. 상품명", edName);
    add("03. 규격", edSize);
    add("04. 단위", edUnit);
    add("05. 판매단가", edPrcOut, sbProdPrice);
    add("06. 구매단가", edPrcIn);
    add("07. 안전재고량", edStock);
    add("08. 면세 여부", chDuty);
    add("09. 상품그룹", edOrgName);
    add("10. 메모", edMemo);
    add("11. 판매가능 여부", chEnable);
    // Eleven fields leave r at 11: that empty row takes the spare height, and r becomes 12, the
    // number of rows the special prices span beside them.
    detail->setRowStretch(r++, 1);

    auto* specials = new QGridLayout;
    specials->setVerticalSpacing(4);
    specials->addWidget(new QLabel(QStringLiteral("12. 특별단가 "), panel), 0, 0, 1, 3);
    specials->addWidget(new QLabel(QStringLiteral("[ 단가 ]"), panel), 1, 1, Qt::AlignHCenter);
    specials->addWidget(new QLabel(QStringLiteral("[ 메모 ]"), panel), 1, 2, Qt::AlignHCenter);
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        specials->addWidget(new QLabel(QStringLiteral("단가 %1)").arg(i + 1), panel), i + 2, 0);
        specials->addWidget(edSPrc[i], i + 2, 1);
        specials->addWidget(edSPrcMemo[i], i + 2, 2);
    }
    // Title and headings use rows 0 and 1 and the prices start at row 2, so this is the first row
    // below the last price.
    specials->setRowStretch(Product::SpecialPrices + 2, 1);
    detail->addLayout(specials, 0, 3, r, 1);
    detail->setColumnMinimumWidth(3, 0);
    detail->setHorizontalSpacing(8);
    // Maximum lets the panel shrink but not grow past its size hint, so extra window width goes to
    // the grid.
    panel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    besideTabs()->addWidget(panel, 0, Qt::AlignTop);

    // A click copies its row into the panel, the highlighted row too (a change
    // of row alone would leave a reloaded or first row out).
    for (int page : {PageCom, PageRef})
        onSignal(grid(page), &QAbstractItemView::clicked, this, [this, page](const QModelIndex& i) {
            if (i.isValid())
                showRow(page, i.row());
        });
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    onSignal(sbProdOrg, &QPushButton::clicked, this, [this] { sbProdOrgClick(); });
    onSignal(sbProdPrice, &QPushButton::clicked, this, [this] { sbProdPriceClick(); });
    onSignal(sbAddExcel, &QPushButton::clicked, this, [this] { sbAddExcelClick(); });
    updateLaterScreens();
    // A screen may be registered after this one was built, so the buttons are set once now and
    // again at each change of the registry.
    ScreenRegistry::onChanged(this, [this] { updateLaterScreens(); });
}

TfrmProd::~TfrmProd()
{
    // QPointer clears itself only when the base destructors run; this makes the list unreachable
    // before that. The test keeps a pointer that already names another instance.
    if (frmProd == this)
        frmProd = nullptr;
}

void TfrmProd::updateLaterScreens()
{
    sbProdPrice->setEnabled(ScreenRegistry::isRegistered(QLatin1String(kPriceOptions)));
    sbAddExcel->setEnabled(ScreenRegistry::isRegistered(QLatin1String(kImport)));
}

void TfrmProd::FormShow()
{
    // Placed at the first showing only, so a size or position the user chose later survives the
    // next one.
    if (!m_placed) {
        m_placed = true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Wide enough for every shown column beside the panel, never beyond
            // the main window's work area.
            int columns = 0;
            for (int c = 0; c < stProd->model()->columnCount(); ++c)
                if (!stProd->isColumnHidden(c))
                    columns += stProd->columnWidth(c);
            // Brings the window to its natural size first, since the widths read below are
            // compared with the columns.
            sub->adjustSize();
            const int grid = columns + stProd->verticalScrollBar()->sizeHint().width() + 2 * stProd->frameWidth();
            // Only the shortfall is added. If the columns, scroll bar and frame need 620 pixels
            // and the grid has 500, the window grows by 120; a grid already wide enough adds 0.
            const int extra = std::max(0, grid - stProd->width());
            QSize size = QSize(sub->width() + extra, std::max(sub->height(), 640));
            if (QMdiArea* area = sub->mdiArea())
                size = size.boundedTo(area->viewport()->size());
            WindowRegistry::centreChild(this, size.width(), size.height());
        }
    }
    // The import reads its files on the PC that holds the database.
    sbAddExcel->setVisible(Session::state().mainPc);
    ListScreen::FormShow();
}

// Reloads the full list without bringing its page to the front, so a deletion made on the search
// page can refresh it in the background.
void TfrmProd::ShowProd()
{
    run(PageCom);
}

void TfrmProd::SearchProd()
{
    setCurrentPage(PageRef);
    run(PageRef);
}

void TfrmProd::rowChosen(int page, int row)
{
    // Only the user's own choice fills the panel; a reload leaves it as it is.
    if (!choosingAfterLoad())
        showRow(page, row);
}

void TfrmProd::loaded(int page)
{
    // After a reload the panel shows the product it showed, as now stored, and
    // that product's row is the highlighted one; a panel still empty stays so.
    const QString saved = std::exchange(m_savedKey, QString());
    // A page loading behind the front one must not touch the panel, which belongs to the page the
    // user sees. The saved key is taken out even then, so it serves one load and cannot pull a
    // later one back to that product.
    if ((edPK->text().isEmpty() && saved.isEmpty()) || page != currentPage())
        return;
    // Looked for among the rows read so far; a long list is not read whole for it.
    const ListModel* m = model(page);
    int row = -1;
    // The product just saved is tried first and the shown one only if that was not found. With the
    // saved key at row 12, row becomes 12 and the second pass ends at once. Empty keys are
    // skipped, since they could match a row without a key.
    for (const QString& key : {saved, edPK->text()}) {
        for (int r = 0; r < m->rowCount() && row < 0 && !key.isEmpty(); ++r)
            if (m->text(r, ColPk) == key)
                row = r;
    }
    // The shown product is not among these rows, perhaps deleted or no longer matching the search,
    // so the grid's current row takes its place.
    if (row < 0 && !edPK->text().isEmpty())
        row = grid(page)->currentRow();
    if (row < 0)
        return;
    grid(page)->setCurrentRow(row);
    showRow(page, row);
}

// A row outside the model, -1 included, leaves the panel unchanged; sbDelClick relies on this when
// the list has become empty.
void TfrmProd::showRow(int page, int row)
{
    const ListModel* m = model(page);
    if (row < 0 || row >= m->rowCount())
        return;
    m->showIn(row, {
        {edPK, ColPk},         {edCode, ColCode},   {edName, ColName},       {edSize, ColSize},
        {edUnit, ColUnit},     {edPrcOut, ColPrcOut}, {edPrcIn, ColPrcIn},   {edStock, ColStock},
        {edOrgPk, ColOrgPk},   {edOrgName, ColOrgName}, {edMemo, ColMemo}});
    // The cells hold the mapped words, not the stored "T", so the comparison is with what dutyText
    // and enableText return.
    chDuty->setChecked(m->text(row, ColDuty) == QStringLiteral("면세"));
    chEnable->setChecked(m->text(row, ColEnable) == QLatin1String("O"));
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        edSPrc[i]->setText(m->text(row, ColSpecial + 2 * i));
        edSPrcMemo[i]->setText(m->text(row, ColSpecial + 2 * i + 1));
        // setText leaves the cursor at the end, which would show the tail of a long memo; this
        // shows its beginning.
        edSPrcMemo[i]->setCursorPosition(0);
    }
}

void TfrmProd::openRow(int page, int row)
{
    if (model(page)->text(row, ColPk).isEmpty()) {
        Msg::show(QStringLiteral("수정할 자료를 선택하십시오."));
        return;
    }
    // sbEditClick reads the panel, so the opened row has to be copied there first. A disabled edit
    // button blocks this way in as well.
    showRow(page, row);
    if (sbEdit->isEnabled())
        sbEditClick();
}

// Builds the product from the panel's text without asking the database. Prices stay text as
// displayed; only the safety stock is converted, through ProdRules.
Product TfrmProd::shownProduct() const
{
    Product p;
    p.pk = edPK->text();
    p.code = edCode->text();
    p.name = edName->text();
    p.size = edSize->text();
    p.unit = edUnit->text();
    p.prcOut = edPrcOut->text();
    p.prcIn = edPrcIn->text();
    p.stock = ProdRules::stockFromText(edStock->text());
    p.taxFree = chDuty->isChecked();
    p.memo = edMemo->text();
    p.sellable = chEnable->isChecked();
    p.orgPk = edOrgPk->text();
    for (int i = 0; i < Product::SpecialPrices; ++i) {
        p.specialPrice[i] = edSPrc[i]->text();
        p.specialMemo[i] = edSPrcMemo[i]->text();
    }
    return p;
}

namespace {
// The entry and change screens take the room their fields need, centred.
template <class T, class Make>
T* openSized(TfrmProd* list, QPointer<T>& var, Make make)
{
    // Has to be read before openFromList, which fills var. Only a screen made by this call is
    // sized and centred; one already open keeps its place.
    const bool fresh = !var;
    T* f = list->openFromList(var, make);
    if (fresh)
        WindowRegistry::centreAtNaturalSize(f);
    return f;
}
}

void TfrmProd::sbAddClick()
{
    openSized(this, frmProdAdd, [] { return new TfrmProdAdd; });
}

void TfrmProd::sbEditClick()
{
    if (edPK->text().isEmpty()) {
        Msg::show(QStringLiteral("수정할 상품을 목록에서 선택해주십시오."));
        return;
    }
    // Copied before the edit screen opens, so a reload in the meantime cannot change which product
    // it receives. A screen that was already open is filled again with this one.
    const Product shown = shownProduct();
    openSized(this, frmProdEdit, [] { return new TfrmProdEdit; })->fillFromList(shown);
}

void TfrmProd::sbProdOrgClick()
{
    openFromList(frmProdOrg, [] { return new TfrmProdOrg; });
}

void TfrmProd::sbProdPriceClick()
{
    // open may give null. A window found is set to normal state, which also brings it back from
    // being minimised.
    if (QWidget* w = ScreenRegistry::open(QLatin1String(kPriceOptions))) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->showNormal();
    }
}

void TfrmProd::sbAddExcelClick()
{
    ScreenRegistry::open(QLatin1String(kImport));
}

void TfrmProd::sbDelClick()
{
    const int page = currentPage();
    ListModel* m = model(page);
    if (m->rowCount() == 0)
        return;
    QStringList keys;
    // Keys are gathered up front because row numbers lose their meaning once the list reloads.
    // Ticked rows without a key are left out.
    for (int row : m->tickedRows())
        if (!m->text(row, ColPk).isEmpty())
            keys << m->text(row, ColPk);
    if (!keys.isEmpty()) {
        const QString question = QStringLiteral("선택한 ") + FormatCount(keys.size())
            + QStringLiteral("건의 상품정보가 삭제됩니다.") + QStringLiteral("\r\r") + QStringLiteral("정말 삭제하시겠습니까?");
        if (!Msg::askYesNo(question, Msg::Kind::Information))
            return;
    }
    // Each product on its own: one that fails or is gone does not keep the others.
    int deleted = 0, gone = 0;
    // A failed product is reported at once and counted nowhere. Of three keys, one removed, one
    // already gone and one failing give deleted = 1 and gone = 1 in the summary.
    for (const QString& pk : keys) {
        try {
            if (ProdStore::remove(frmDM1->main(), pk))
                ++deleted;
            else
                ++gone;
        } catch (const DbError& e) {
            showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                       "자료를 다시 삭제해 주십시오."),
                        e, Msg::Kind::Plain);
        }
    }
    QString summary = FormatCount(deleted) + QStringLiteral("건의 자료를 삭제했습니다.");
    if (gone > 0)
        summary += QStringLiteral("\r\r") + QStringLiteral("이미 삭제되어 없는 상품 ") + FormatCount(gone)
            + QStringLiteral("건은 제외했습니다.");
    Msg::show(summary);

    // The position is noted before the reloads below, which replace the rows.
    const int before = grid(page)->currentRow();
    ShowProd();
    // The full list is reloaded in either case; the search runs again only if the deletion started
    // there, and if that fails there are no rows to choose from.
    if (page == PageRef && !run(PageRef))
        return;
    // Rows arrive in batches, so the old position may lie beyond those read. With before = 1500
    // and 1000 rows loaded, the rest is fetched first; otherwise the highlight would jump to row
    // 999.
    if (before >= m->rowCount())
        fetchAllRows(page);
    // If the last rows were deleted, the new last one is taken: before = 20 with 20 rows left
    // gives row 19.
    const int row = std::min(before, m->rowCount() - 1);
    grid(page)->setCurrentRow(row);
    showRow(page, row);
}

// The pointers are null for screens that are not open. Price options and the import, opened
// through the registry, are not closed here.
void TfrmProd::closeEvent(QCloseEvent* e)
{
    // The screens opened from the list belong to it.
    if (frmProdOrg)
        frmProdOrg->close();
    if (frmProdAdd)
        frmProdAdd->close();
    if (frmProdEdit)
        frmProdEdit->close();
    ListScreen::closeEvent(e);
}

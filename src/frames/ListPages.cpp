/*
 * Turns a ListPage declaration into a tab of live widgets and connects them to the screen. addPage
 * stores the page's state first, because each builder looks it up again by index; the builders
 * then fill the filter row from left to right, and the grid follows with its footer. The widgets
 * they leave in the state are what running, counting and refreshing work on later. Signal handlers
 * hold the screen and the page index, and go through the state when they fire. A page read in
 * batches also gets a timer and a paint watcher, and a tick column gets its own delegate.
 */
#include "frames/ListScreen.h"
#include "core/SessionDate.h"
#include "frames/ListPageState.h"

#include "ui/MaskEdit.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

// ---- Tick boxes

namespace {
// Draws a Tick column's box in the middle of its cell; a mouse click anywhere in
// the cell flips it. Keys do nothing there.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints in two passes: first the item without its check indicator and text, so that
    // background and selection look as in other cells, then the box by itself. The style would
    // otherwise put its own indicator at the cell's edge.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem box = opt;
        box.rect = boxRect(option, style, w);
        box.state = (option.state & QStyle::State_Enabled) | QStyle::State_Enabled;
        box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    }

    // Flips on the release of the left button. The new state goes through the model's setData, so
    // the model decides whether it is taken, and its answer becomes the result here.
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // A double click arrives as press, release, double click, release. Each release flips, so
        // an unticked row goes to ticked and back; flipping here too would make it three.
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;   // two quick clicks are two flips, not an open
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* me = static_cast<QMouseEvent*>(e);
        // The release must still lie inside the cell, so dragging off it before letting go leaves
        // the tick as it was.
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    // The box has the style's own indicator size. In a cell 30 wide and 20 high, a 14 by 14 box
    // starts 8 pixels from the left and 3 from the top.
    static QRect boxRect(const QStyleOptionViewItem& option, const QStyle* style, const QWidget* w)
    {
        const int bw = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, w);
        const int bh = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, w);
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(bw, bh), option.rect);
    }
};
}

namespace {
// Wide enough for what is typed there, in the screen's font.
int widthFor(const QWidget* w, const QString& sample)
{
    // The 16 pixels leave room around the text: a sample 100 pixels wide gives 116. Callers use it
    // as a minimum width, so the layout may still make the box wider.
    return w->fontMetrics().horizontalAdvance(sample) + 16;
}
}

// ---- Building a page

int ListScreen::addPage(const ListPage& decl)
{
    // Taken before the page is added, so it is the new page's own index: 0 for the first page, 1
    // for the second.
    const int index = pageCount();
    auto s = std::make_unique<PageState>();
    // The state lives on the heap, so this reference stays good when m_pages grows and moves its
    // pointers.
    PageState& p = *s;
    m_pages.push_back(std::move(s));
    p.decl = decl;
    // The default box names go into the stored copy, not the caller's declaration.
    // addCustomerFilter reads that copy, so a chooser page gets its customer boxes even when none
    // were named.
    if (decl.customerChooser && decl.customer.key.isEmpty())
        p.decl.customer = {QStringLiteral("edCustPK"), QStringLiteral("edName")};
    p.widget = new QWidget;
    if (!decl.name.isEmpty())
        p.widget->setObjectName(decl.name);
    p.layout = new QVBoxLayout(p.widget);

    // Filters, left to right, with the page's "조회" button at the end.
    auto* filters = new QHBoxLayout;
    PageState::addPeriodFilter(*this, index, filters);
    QHBoxLayout* presetsRow = PageState::addPresets(*this, index, filters);
    PageState::addCustomerFilter(*this, index, filters);
    PageState::addSearchFilter(*this, index, filters);
    PageState::addPageButtons(*this, index, filters);
    // An empty row is deleted, as no layout has taken it over yet, and p.filters is not set for
    // such a page.
    if (filters->count() > 0) {
        p.layout->addLayout(filters);
        p.filters = filters;
    } else
        delete filters;
    // addPresets gives back the filter row itself when its buttons stand there. That row is
    // already in the page, so only a separate row is added here.
    if (presetsRow && presetsRow != filters) {
        presetsRow->addStretch();
        p.layout->addLayout(presetsRow);
    }

    PageState::addGrid(*this, index);
    if (decl.customerChooser)
        buildChooser(index);

    // The page widget has no parent until the tab widget takes it. Adding the first tab also emits
    // currentChanged, whose handler reads the page's state, so the state has to be in m_pages by
    // now.
    m_tabs->addTab(p.widget, decl.caption);
    return index;
}

// Fills the boxes with the month so far: on 2024-03-05 they hold 2024-03-01 and 2024-03-05.
// Without a name for the first box the page has no period.
void ListScreen::PageState::addPeriodFilter(ListScreen& s, int index, QHBoxLayout* filters)
{
    PageState& p = s.state(index);
    if (p.decl.period.from.isEmpty())
        return;
    const QDate today = Session::today();
    auto dateBox = [&](const QString& name, const QDate& d) {
        auto* e = MaskEdit::dateBox(p.widget);
        e->setObjectName(name);
        // Year first with padded zeros makes text order the same as date order, which
        // widenToAnnounced relies on when it compares the boxes as strings.
        e->setMaskedText(d.toString(QStringLiteral("yyyy-MM-dd")));
        QObject::connect(e, &QLineEdit::editingFinished, e, [e] { e->settleDate(); });
        return e;
    };
    p.from = dateBox(p.decl.period.from, QDate(today.year(), today.month(), 1));
    p.to = dateBox(p.decl.period.to, today);
    filters->addWidget(new QLabel(QStringLiteral("조회기간"), p.widget));
    filters->addWidget(p.from);
    filters->addWidget(new QLabel(QStringLiteral("~"), p.widget));
    filters->addWidget(p.to);
}

// Returns the row that holds the buttons: a new one for ownRow, else the filter row passed in, or
// nullptr when there are no buttons. Both buttons need a period, so "전체" is not built on a page
// without one.
QHBoxLayout* ListScreen::PageState::addPresets(ListScreen& s, int index, QHBoxLayout* filters)
{
    PageState& p = s.state(index);
    const ListPage& decl = p.decl;
    if (decl.period.from.isEmpty() || (decl.period.presets.button.isEmpty() && decl.allButton.isEmpty()))
        return nullptr;
    QHBoxLayout* presetsRow = decl.period.presets.ownRow ? new QHBoxLayout : filters;
    if (!decl.period.presets.button.isEmpty()) {
        p.presets = namedButton(p.widget, decl.period.presets.button.toLatin1().constData(), QStringLiteral("기간"));
        p.presets->setToolTip(QStringLiteral("미리 설정된 기간을 선택합니다."));
        presetsRow->addWidget(p.presets);
        QPushButton* b = p.presets;
        // The picker code is read from the state at the click, while the button is passed along so
        // that the screen knows which one was pressed.
        onSignal(b, &QPushButton::clicked, &s,
                 [self = &s, index, b] { self->choosePeriod(index, b, self->state(index).decl.period.presets.code); });
    }
    if (!decl.allButton.isEmpty()) {
        p.all = namedButton(p.widget, decl.allButton.toLatin1().constData(), QStringLiteral("전체"));
        p.all->setToolTip(decl.allHint);
        presetsRow->addWidget(p.all);
        onSignal(p.all, &QPushButton::clicked, &s, [self = &s, index] { self->runAll(index); });
    }
    return presetsRow;
}

// The key box is hidden and stays out of the layout; it just carries the key beside the name the
// user sees. The name is read-only, so typing cannot part it from its key.
void ListScreen::PageState::addCustomerFilter(ListScreen& s, int index, QHBoxLayout* filters)
{
    PageState& p = s.state(index);
    if (p.decl.customer.key.isEmpty())
        return;
    p.customerKey = new QLineEdit(p.widget);
    p.customerKey->setObjectName(p.decl.customer.key);
    p.customerKey->hide();
    p.customerName = new QLineEdit(p.widget);
    p.customerName->setObjectName(p.decl.customer.name);
    p.customerName->setReadOnly(true);
    p.customerName->setMinimumWidth(widthFor(p.customerName, QStringLiteral("(주)한빛상사 영업본부")));
    filters->addWidget(new QLabel(QStringLiteral("거래처"), p.widget));
    filters->addWidget(p.customerName, 1);
}

void ListScreen::PageState::addSearchFilter(ListScreen& s, int index, QHBoxLayout* filters)
{
    PageState& p = s.state(index);
    const ListPage::Search& search = p.decl.search;
    if (search.fields.isEmpty())
        return;
    p.choice = new QComboBox(p.widget);
    p.choice->setObjectName(search.choice);
    p.choice->setEditable(false);
    // Items are added in the order of the declared fields, so an item's index is also its field's
    // position in search.fields.
    for (const auto& f : search.fields)
        p.choice->addItem(f.caption);
    p.search = new QLineEdit(p.widget);
    p.search->setObjectName(search.text);
    p.search->setMinimumWidth(widthFor(p.search, QStringLiteral("검색할 거래처 이름")));
    if (!search.label.isEmpty())
        filters->addWidget(new QLabel(search.label, p.widget));
    filters->addWidget(p.choice);
    filters->addWidget(p.search, 1);
    QLineEdit* text = p.search;
    // activated comes from the user's choice and not from a change made in code, so setting the
    // item from code does not pull the focus into the text box.
    QObject::connect(p.choice, &QComboBox::activated, text, [text] { text->setFocus(); });
    // Enter takes the same way as the page's query button, through run, so the filters are checked
    // here as well.
    onSignal(p.search, &QLineEdit::returnPressed, &s, [self = &s, index] { self->run(index); });
}

// The page's own buttons after the filters, then its "조회".
void ListScreen::PageState::addPageButtons(ListScreen& s, int index, QHBoxLayout* filters)
{
    PageState& p = s.state(index);
    const ListPage& decl = p.decl;
    if (!decl.buttons.isEmpty())
        filters->addSpacing(12);
    for (const ListPage::Button& d : decl.buttons) {
        QAbstractButton* b = nullptr;
        if (d.kind == ListPage::Button::Check)
            b = new QCheckBox(d.caption, p.widget);
        else
            b = namedButton(p.widget, "", d.caption);
        // Check boxes and push buttons both get their object name here; the push button was made
        // with an empty one.
        b->setObjectName(d.name);
        if (!d.hint.isEmpty())
            b->setToolTip(d.hint);
        filters->addWidget(b);
        // For a check box, clicked follows the user's click but not setChecked, so code can set
        // the box without starting its action.
        if (d.clicked)
            onSignal(b, &QAbstractButton::clicked, &s, d.clicked);
    }
    if (!decl.queryButton.isEmpty()) {
        filters->addStretch();
        QPushButton* b = namedButton(p.widget, decl.queryButton.toLatin1().constData(), decl.queryCaption);
        filters->addWidget(b);
        onSignal(b, &QPushButton::clicked, &s, [self = &s, index] { self->run(index); });
    }
}

// The grid with its counter and totals below it; the screen may add beside it.
void ListScreen::PageState::addGrid(ListScreen& s, int index)
{
    PageState& p = s.state(index);
    const ListPage& decl = p.decl;
    p.grid = new ListGrid(p.widget);
    p.grid->setObjectName(decl.grid);
    p.model = new ListModel(decl.columns, p.grid);
    if (decl.rowColour)
        p.model->setRowColour(decl.rowColour);
    p.grid->setModel(p.model);
    for (int c = 0; c < decl.columns.size(); ++c) {
        // A column without width is hidden rather than left out, so column numbers still match the
        // declaration and its cells can be read, such as a record's key.
        if (decl.columns[c].width <= 0)
            p.grid->setColumnHidden(c, true);
        else
            p.grid->setColumnWidth(c, decl.columns[c].width);
        // A view does not own its delegates, so the grid is given as parent to delete this one.
        if (decl.columns[c].kind == ColumnKind::Tick)
            p.grid->setItemDelegateForColumn(c, new TickDelegate(p.grid));
    }
    if (decl.sortable) {
        // Turning sorting on sorts at once by the header's current section. Setting -1 first means
        // that no heading counts as chosen before the user clicks one.
        p.grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // Sorting in the database reruns a statement, so it needs a query; a page whose rows come
        // from fill keeps the model's own sorting.
        if (decl.sortInDatabase && decl.query && !decl.fill)
            p.model->setSorter([self = &s, index](int column, Qt::SortOrder order) {
                runGuarded([&] { self->sortInDatabase(index, column, order); });
            });
        p.grid->setSortingEnabled(true);
    }
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(p.grid, 1);
    gridColumn->addLayout(addFooter(s, index));
    // The grid's column sits in a row of its own and takes the spare width, so that a screen can
    // put a panel beside it through besideGrid.
    p.beside = new QHBoxLayout;
    p.beside->addLayout(gridColumn, 1);
    p.layout->addLayout(p.beside, 1);

    onSignal(p.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, &s,
             [self = &s, index](const QModelIndex& current, const QModelIndex&) {
                 // While a load replaces the rows the selection moves by itself; those moves must
                 // reach neither the labels nor rowChosen.
                 if (self->state(index).loading)
                     return;
                 self->showCounts(index);
                 self->rowChosen(index, current.isValid() ? current.row() : -1);
             });
    onSignal(p.grid, &ListGrid::opened, &s, [self = &s, index](int row) { self->openRow(index, row); });
    // pressed also comes for the row already selected, where currentRowChanged stays silent. For a
    // new row the selection has moved before this, so the counter is written again, now with the
    // clicked flag set.
    if (decl.positionOnClick)
        onSignal(p.grid, &QAbstractItemView::pressed, &s, [self = &s, index](const QModelIndex&) {
            self->state(index).clicked = true;
            self->showCounts(index);
        });
    if (decl.batchRows > 0)
        followBatches(s, index);
}

// The counter, "전체 선택" and the totals under the grid.
QHBoxLayout* ListScreen::PageState::addFooter(ListScreen& s, int index)
{
    PageState& p = s.state(index);
    const ListPage& decl = p.decl;
    auto* footer = new QHBoxLayout;
    if (!decl.counter.isEmpty()) {
        p.counter = new QLabel(p.widget);
        p.counter->setObjectName(decl.counter);
        footer->addWidget(p.counter);
    }
    if (!decl.tickAll.isEmpty()) {
        p.tickAll = new QCheckBox(QStringLiteral("전체 선택"), p.widget);
        p.tickAll->setObjectName(decl.tickAll);
        footer->addSpacing(12);
        footer->addWidget(p.tickAll);
        ListModel* m = p.model;
        QCheckBox* all = p.tickAll;
        // Uses clicked rather than toggled, so clearing or setting the box from code leaves the
        // rows' ticks alone.
        QObject::connect(p.tickAll, &QCheckBox::clicked, m, [m, all] { m->setAllTicked(all->isChecked()); });
    }
    footer->addStretch();
    if (!decl.totalsLabel.isEmpty()) {
        p.totals = new QLabel(p.widget);
        p.totals->setObjectName(decl.totalsLabel);
        p.totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
        footer->addWidget(p.totals);
    }
    return footer;
}

namespace {
// Clears a flag when the watched widget paints.
class PaintSeen : public QObject {
public:
    // The flag is shared, not referenced: this filter belongs to the viewport and may outlive the
    // page state that holds the other pointer.
    PaintSeen(std::shared_ptr<bool> flag, QObject* parent) : QObject(parent), m_flag(std::move(flag)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            *m_flag = false;
        // The paint event is passed on, not consumed, so the grid still draws.
        return QObject::eventFilter(o, e);
    }

private:
    std::shared_ptr<bool> m_flag;
};
}

// A page read in batches: the timer that reads them, and the labels after each.
void ListScreen::PageState::followBatches(ListScreen& s, int index)
{
    PageState& p = s.state(index);
    // An item view draws its cells on the viewport, so paint events have to be watched there and
    // not on the grid.
    p.grid->viewport()->installEventFilter(new PaintSeen(p.unpainted, p.grid->viewport()));
    p.batches = new QTimer(&s);
    // An interval of 0 fires once the waiting events are handled, so batches are read between the
    // user's clicks and keys. The timer is only set up here, not started.
    p.batches->setInterval(0);
    onSignal(p.batches, &QTimer::timeout, &s, [self = &s, index] { self->fetchBatch(index); });
    // However the rows come (the timer, a sort, an export), the labels follow.
    QObject::connect(p.model, &QAbstractItemModel::rowsInserted, &s, [self = &s, index] {
        // Skipped during a load, when the rows are still being put in place and the labels would
        // show a passing state.
        if (!self->state(index).loading)
            self->showCounts(index);
    });
    QObject::connect(p.model, &ListModel::allRowsRead, &s, [self = &s, index] {
        if (!self->state(index).loading)
            self->finishRows(index);
    });
}

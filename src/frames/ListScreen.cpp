#include "frames/ListScreen.h"
#include "frames/ListPageState.h"

#include "data/ChangeBus.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

// ---- ListScreen: the tool bar, the pages' parts, refreshing

ListScreen::ListScreen(QWidget* parent) : ChildForm(parent)
{
    // A list holds search texts only: closing it loses nothing.
    setGuardsInput(false);
    m_root = new QVBoxLayout(this);
    m_tools = new QHBoxLayout;
    m_root->addLayout(m_tools);
    m_tabs = named(new QTabWidget(this), "apList");
    m_body = new QHBoxLayout;
    m_body->addWidget(m_tabs, 1);
    m_root->addLayout(m_body, 1);
    onSignal(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page >= 0 && page < pageCount() && state(page).stale) {
            reload(page);
            selectAnnounced(page);
        }
    });
}

ListScreen::~ListScreen() = default;

ListScreen::PageState& ListScreen::state(int page) const
{
    return *m_pages.at(static_cast<size_t>(page));
}

QPushButton* ListScreen::addButton(const char* name, const QString& caption)
{
    QPushButton* b = namedButton(this, name, caption);
    m_tools->addWidget(b);
    return b;
}

QCheckBox* ListScreen::addCheck(const char* name, const QString& caption)
{
    auto* c = named(new QCheckBox(caption, this), name);
    m_tools->addWidget(c);
    return c;
}

void ListScreen::addToolStretch()
{
    m_tools->addStretch();
}

QPushButton* ListScreen::addExitButton()
{
    QPushButton* b = addButton("sbExit", QStringLiteral("종료"));
    connect(b, &QPushButton::clicked, this, [this] { close(); });
    return b;
}

const CustomerLists* ListScreen::customerLists(int page) const
{
    return state(page).chooser.get();
}

QPushButton* ListScreen::presetsButton(int page) const
{
    return state(page).presets;
}

QPushButton* ListScreen::allButton(int page) const
{
    return state(page).all;
}

QHBoxLayout* ListScreen::besideGrid(int page) const
{
    return state(page).beside;
}

QVBoxLayout* ListScreen::pageLayout(int page) const
{
    return state(page).layout;
}

QHBoxLayout* ListScreen::filterRow(int page) const
{
    return state(page).filters;
}

void ListScreen::refreshOn(const ChangeTopics& tables)
{
    if (tables.isEmpty())
        return;
    const ChangeTopic own = tables.front();
    ChangeBus::subscribe(this, tables, [this, own](const QString& table, const QString& key) {
        changed(own.is(table) ? key : QString());
    });
}

void ListScreen::changed(const QString& key)
{
    for (const auto& p : m_pages)
        if (p->ran)
            p->stale = true;
    // The page in front is asked too, run or not: a screen whose refresh presses
    // its "조회" shows the first document saved while the list was open.
    if (const int page = currentPage(); page >= 0)
        state(page).stale = true;
    if (!key.isEmpty())
        for (const auto& p : m_pages)
            if (p->stale && !p->announced.contains(key))
                p->announced << key;
    // One reload for all the changes of a save, after the saving screen is done.
    if (m_refreshPosted)
        return;
    m_refreshPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshPosted = false;
            runGuarded([this] { refreshStale(); });
        },
        Qt::QueuedConnection);
}

void ListScreen::refreshStale()
{
    const int page = currentPage();
    if (page >= 0 && state(page).stale) {
        refresh();
        selectAnnounced(page);
    }
}

void ListScreen::selectAnnounced(int page)
{
    PageState& p = state(page);
    // Not refreshed yet (a page behind the one in front): kept for when it is.
    if (p.stale || p.announced.isEmpty())
        return;
    const QStringList keys = std::exchange(p.announced, {});
    QString field = p.decl.keyField;
    ListModel* m = p.model;
    for (const ListColumn& c : m->columns())
        if (field.isEmpty() && c.width == 0 && !c.field.isEmpty())
            field = c.field;
    // A listing read as shown would be read whole to find the row: left where it is.
    if (field.isEmpty() || !m->hasField(field) || m->window())
        return;
    const auto find = [&]() -> int {
        for (const QString& key : keys)
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->value(r, field).toString().trimmed() == key)
                    return r;
        return -1;
    };
    int row = find();
    // A new record often sorts last: the rest of a load read in batches is read now.
    if (row < 0 && m->hasMoreRows()) {
        m->fetchAll();
        row = find();
    }
    if (row < 0 || row == p.grid->currentRow())
        return;
    // As if the user had clicked it: the screen's panel follows the row.
    p.grid->setCurrentRow(row);
    p.grid->scrollTo(m->index(row, 0));
}

void ListScreen::refresh()
{
    reload(currentPage());
}

int ListScreen::currentPage() const
{
    return m_tabs->currentIndex();
}

void ListScreen::setCurrentPage(int page)
{
    m_tabs->setCurrentIndex(page);
}

const ListPage& ListScreen::page(int page) const
{
    return state(page).decl;
}

ListGrid* ListScreen::grid(int page) const
{
    return state(page).grid;
}

ListModel* ListScreen::model(int page) const
{
    return state(page).model;
}

QLabel* ListScreen::counterLabel(int page) const
{
    return state(page).counter;
}

QLabel* ListScreen::totalsLabel(int page) const
{
    return state(page).totals;
}

QCheckBox* ListScreen::tickAllBox(int page) const
{
    return state(page).tickAll;
}

int ListScreen::currentRow(int page) const
{
    return state(page).grid->currentRow();
}

QList<Money> ListScreen::totals(int page) const
{
    return state(page).sums;
}

void ListScreen::widenToColumns(int page)
{
    if (ListGrid* g = grid(page))
        WindowRegistry::widenToShow(this, g);
}

void ListScreen::FormShow()
{
    for (int i = 0; i < pageCount(); ++i) {
        grid(i)->fitColumnsToFont();
        if (const CustomerLists* c = customerLists(i)) {
            for (ListGrid* g : {c->companies, c->persons, c->found})
                g->fitColumnsToFont();
            showCustomers(i);
        }
    }
    if (const int page = currentPage(); page >= 0 && !m_keepGivenWidth)
        widenToColumns(page);
    for (int i = 0; i < pageCount(); ++i)
        if (state(i).decl.runOnShow && !state(i).ran)
            runQuery(i, filter(i), -1);
}

void ListScreen::keyPressEvent(QKeyEvent* e)
{
    QWidget::keyPressEvent(e);
}

void ListScreen::returnHereWhenClosed(QWidget* opened)
{
    QPointer<ListScreen> self(this);
    connect(opened, &QObject::destroyed, this, [self] {
        // After the window area has made its own choice of the next window.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self && self->isVisible())
                    WindowRegistry::bringToFront(self);
            },
            Qt::QueuedConnection);
    });
}

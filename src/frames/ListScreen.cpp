#include "frames/ListScreen.h"
#include "frames/ListPageState.h"

#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QDate>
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
        for (int page = 0; page < pageCount(); ++page) {
            PageState& p = state(page);
            if (!p.stale || p.announced.contains(key))
                continue;
            if (p.announced.isEmpty())
                p.stoodOn = currentKey(page);
            p.announced << key;
        }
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

QString ListScreen::rowKeyField(int page) const
{
    const PageState& p = state(page);
    QString field = p.decl.keyField;
    for (const ListColumn& c : p.model->columns())
        if (field.isEmpty() && c.width == 0 && !c.field.isEmpty())
            field = c.field;
    return field;
}

QString ListScreen::currentKey(int page) const
{
    const PageState& p = state(page);
    const QString field = rowKeyField(page);
    const int row = p.grid->currentRow();
    if (field.isEmpty() || !p.model->hasField(field) || p.model->window() || row < 0 || row >= p.model->rowCount())
        return {};
    return p.model->value(row, field).toString().trimmed();
}

void ListScreen::selectAnnounced(int page)
{
    PageState& p = state(page);
    // Not refreshed yet (a page behind the one in front): kept for when it is.
    if (p.stale || p.announced.isEmpty())
        return;
    QStringList keys = std::exchange(p.announced, {});
    // The row the user stood on, when it is one of those saved (both sheets of
    // a pair sent together), stays chosen; otherwise the first record saved.
    if (const QString stood = std::exchange(p.stoodOn, {}); keys.contains(stood))
        keys.move(keys.indexOf(stood), 0);
    const QString field = rowKeyField(page);
    ListModel* m = p.model;
    // A listing read as shown would be read whole to find the row: left where it is.
    if (field.isEmpty() || !m->hasField(field) || m->window())
        return;
    const auto keyAt = [&](int r) { return m->value(r, field).toString().trimmed(); };
    const auto find = [&]() -> int {
        for (const QString& key : keys)
            for (int r = 0; r < m->rowCount(); ++r)
                if (keyAt(r) == key)
                    return r;
        return -1;
    };
    int row = find();
    // A new record often sorts last: the rest of a load read in batches is read now.
    if (row < 0 && m->hasMoreRows()) {
        // The count first, should it still be read: it may say the listing is read as shown.
        fetchAllRows(page);
        if (m->window())
            return;
        row = find();
    }
    // Saved on a day outside the period shown: the period widens to take it in.
    if (row < 0 && widenToAnnounced(page, field, keys))
        row = find();
    if (row < 0 || row == p.grid->currentRow())
        return;
    // As if the user had clicked it: the screen's panel follows the row.
    p.grid->setCurrentRow(row);
    p.grid->scrollTo(m->index(row, 0));
}

bool ListScreen::widenToAnnounced(int page, const QString& keyField, const QStringList& keys)
{
    PageState& p = state(page);
    if (!p.from || !p.to || p.last.all || !p.decl.query || p.decl.fill)
        return false;
    QString dateField;
    for (const ListColumn& c : p.decl.columns)
        if (dateField.isEmpty() && c.kind == ColumnKind::Date && !c.field.isEmpty() && p.model->hasField(c.field))
            dateField = c.field;
    if (dateField.isEmpty())
        return false;
    // The page's own statement over every day: the saved row's date, if the
    // row is one the page lists at all (a deleted one is not).
    ListFilter every = filter(page);
    every.date1 = QStringLiteral("1900-01-01");
    every.date2 = QStringLiteral("9999-12-31");
    QString date;
    try {
        const QSqlDatabase db = p.db();
        for (const QString& key : keys) {
            Query q(db);
            q.add(QStringLiteral("select listed.") + dateField + QStringLiteral(" as listed_date from ("));
            p.decl.query(q, every);
            q.add(QStringLiteral(") listed where listed.") + keyField + QStringLiteral(" = :listed_key"));
            q.param(QStringLiteral("listed_key"), key);
            q.open();
            if (!q.eof()) {
                date = q.text(QStringLiteral("listed_date")).left(10);
                break;
            }
        }
    } catch (const DbError& e) {
        qWarning("list: the saved row's date was not found: %s", qPrintable(e.message()));
        return false;
    }
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid())
        return false;
    const QString from = p.from->maskedText(), to = p.to->maskedText();
    if (date >= from && date <= to)
        return false;
    if (date < from)
        p.from->setMaskedText(date);
    if (date > to)
        p.to->setMaskedText(date);
    runQuery(page, filter(page), -1);
    return true;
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

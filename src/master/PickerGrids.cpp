#include "master/PickerGrids.h"
#include "core/Money.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTabWidget>
#include <QVBoxLayout>

PickerGrids::PickerGrids(DialogKind kind, QWidget* owner, const char* name, const QString& caption)
    : CallerCodeDialog(kind, owner, name, caption)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbCallAdd = namedButton(this, "sbCallAdd", QStringLiteral("간편 추가"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("닫기"));
    bar->addWidget(sbCallAdd);
    bar->addStretch();
    bar->addWidget(sbExit);
    top->addLayout(bar);
    auto* find = new QHBoxLayout;
    coRef = named(new QComboBox(this), "coRef");
    edRef = named(new QLineEdit(this), "edRef");
    sbRef = namedButton(this, "sbRef", QStringLiteral("검색"));
    find->addWidget(coRef);
    find->addWidget(edRef, 1);
    find->addWidget(sbRef);
    top->addLayout(find);
    apList = named(new QTabWidget(this), "apList");
    top->addWidget(apList, 1);

    onSignal(sbExit, &QPushButton::clicked, this, [this] { reject(); });
    onSignal(sbRef, &QPushButton::clicked, this, [this] { search(); });
    onSignal(sbCallAdd, &QPushButton::clicked, this, [this] { quickAdd(); });
    onSignal(apList, &QTabWidget::currentChanged, this, [this] {
        if (StringGrid* g = activeGrid(); g && apList->currentIndex() != apList->count() - 1)
            g->setFocus();
        else
            edRef->setFocus();
    });
    edRef->installEventFilter(this);
}

StringGrid* PickerGrids::addGrid(const char* page, const QString& caption, const char* grid, const char* label,
                                 const QStringList& headers, const QVector<int>& widths)
{
    auto* pa = named(new QWidget(apList), page);
    auto* lay = new QVBoxLayout(pa);
    auto* g = named(new StringGrid(pa), grid);
    g->setColCount(headers.size());
    g->setHeaders(headers);
    // A shown column is at least as wide as its heading, which is read whole.
    for (int c = 0; c < widths.size(); ++c)
        g->setColWidth(c, widths[c] > 0 ? std::max(widths[c], g->horizontalHeader()->sectionSizeHint(c)) : widths[c]);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one height that nobody drags: a list of 100,000 products is
    // made in one step instead of a pass over every row's own height.
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->clearData();
    auto* la = named(new QLabel(pa), label);
    la->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lay->addWidget(g, 1);
    lay->addWidget(la);
    apList->addTab(pa, caption);
    m_grids.emplace_back(g, la);
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    // A click chooses on release (also the row already selected); the current
    // cell that the press moves must not choose a second time.
    onSignal(g, &QTableWidget::currentCellChanged, this, [this, g](int row, int, int prevRow, int) {
        if (!m_loading && !m_mouseDown && row >= 0 && row != prevRow)
            selected(g);
    });
    onSignal(g, &QTableWidget::cellClicked, this, [this, g] {
        if (!m_loading)
            selected(g);
    });
    onSignal(g, &QTableWidget::cellDoubleClicked, this, [this, g] {
        selected(g);
        accept();
    });
    // A title clicked while rows are still coming: every row in, then sorted.
    onSignal(g->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, g](int section) {
        const auto it = m_lazy.find(g);
        if (it == m_lazy.end() || it->second.done >= it->second.count)
            return;
        finishFilling(g);
        g->sortByColumn(section, Qt::AscendingOrder);
    });
    return g;
}

void PickerGrids::fill(StringGrid* grid, const std::vector<QStringList>& rows, const QString& emptyLabel)
{
    m_loading = true;
    struct Done { bool& f; ~Done() { f = false; } } done{m_loading};
    if (const auto it = m_lazy.find(grid); it != m_lazy.end()) {
        it->second.count = it->second.done = int(rows.size());   // a lazy fill still going stops
        it->second.more = false;
    }
    grid->setSortingEnabled(false);
    grid->clearData();
    if (rows.empty()) {
        labelOf(grid)->setText(emptyLabel);
        return;
    }
    grid->setRowCountWithHeader(int(rows.size()) + 1);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].size() && c < grid->colCount(); ++c)
            grid->setCell(c, r + 1, rows[r][c]);
    // The query's order stands until the user clicks a title.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setSortingEnabled(true);
    // The first shown column: a current cell in the hidden key column stops the arrow keys.
    grid->setCurrentCell(0, 1);
    showPlace(grid, 1);
}

namespace {

// Rows put in at once, and then by batches for about kPassMs a pass of the
// event loop.
constexpr int kFirstRows = 300;
constexpr int kBatchRows = 250;
constexpr int kPassMs = 20;

// A cell that sorts as its column says: amounts by their value, texts with or
// without regard to case. The sort key is worked out once, when it is made.
class PickerCell : public QTableWidgetItem {
public:
    PickerCell(const QString& text, PickerGrids::SortAs sort) : QTableWidgetItem(text), m_sort(sort)
    {
        if (sort == PickerGrids::SortAs::Amount) {
            QString plain = text.trimmed();
            plain.remove(QLatin1Char(','));
            m_amount = Money::tryParse(plain);
        }
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        const auto* o = dynamic_cast<const PickerCell*>(&other);
        if (!o || o->m_sort != m_sort)
            return QTableWidgetItem::operator<(other);
        switch (m_sort) {
        case PickerGrids::SortAs::Amount:
            // A cell that is no amount sorts below every amount.
            return m_amount < o->m_amount;
        case PickerGrids::SortAs::TextIgnoringCase:
            return text().compare(o->text(), Qt::CaseInsensitive) < 0;
        case PickerGrids::SortAs::Text:
            break;
        }
        return QTableWidgetItem::operator<(other);
    }

private:
    PickerGrids::SortAs m_sort;
    std::optional<Money> m_amount;
};

}

void PickerGrids::setColumnLooks(StringGrid* grid, QVector<ColumnLook> looks)
{
    m_lazy[grid].looks = std::move(looks);
}

void PickerGrids::fillLazily(StringGrid* grid, int count, std::function<QStringList(int)> rowAt,
                             const QString& emptyLabel, bool more)
{
    Lazy& lazy = m_lazy[grid];
    lazy.count = count;
    lazy.done = 0;
    lazy.more = more;
    lazy.rowAt = std::move(rowAt);
    m_loading = true;
    struct Done { bool& f; ~Done() { f = false; } } done{m_loading};
    grid->setSortingEnabled(false);
    grid->clearData();
    if (count == 0) {
        labelOf(grid)->setText(emptyLabel);
        return;
    }
    grid->setRowCountWithHeader(count + 1);
    fillRows(grid, std::min(count, kFirstRows));
    // The query's order stands until the user clicks a title.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The first shown column: a current cell in the hidden key column stops the arrow keys.
    grid->setCurrentCell(0, 1);
    showPlace(grid, 1);
    if (lazy.done < count)
        fillLater(grid);
    else if (!more)
        grid->setSortingEnabled(true);   // sorts in place: a pass over the rows
}

void PickerGrids::fillRows(StringGrid* grid, int to)
{
    Lazy& lazy = m_lazy[grid];
    const int cols = grid->colCount();
    if (to <= lazy.done)
        return;
    // The grid hears of the rows as one change, not cell by cell. A cell set
    // while the grid sorts moves its row, which the grid must hear of.
    QAbstractItemModel* model = grid->model();
    const int from = lazy.done;
    QSignalBlocker quiet(model);
    if (grid->isSortingEnabled())
        quiet.unblock();
    for (int r = lazy.done; r < to; ++r) {
        const QStringList cells = lazy.rowAt(r);
        for (int c = 0; c < cells.size() && c < cols; ++c) {
            const ColumnLook look = c < lazy.looks.size() ? lazy.looks[c] : ColumnLook{};
            auto* it = new PickerCell(cells[c], look.sort);
            it->setTextAlignment(look.alignment);
            if (look.background.isValid())
                it->setBackground(look.background);
            grid->setItem(r, c, it);
        }
    }
    lazy.done = std::max(lazy.done, to);
    quiet.unblock();
    emit model->dataChanged(model->index(from, 0), model->index(to - 1, cols - 1));
}

void PickerGrids::fillLater(StringGrid* grid)
{
    QTimer::singleShot(0, this, [this, grid] {
        Lazy& lazy = m_lazy[grid];
        if (lazy.done >= lazy.count)
            return;
        m_loading = true;
        struct Done { bool& f; ~Done() { f = false; } } done{m_loading};
        // Rows for about 20 ms a pass, so that the window answers between them.
        QElapsedTimer pass;
        pass.start();
        do
            fillRows(grid, std::min(lazy.count, lazy.done + kBatchRows));
        while (lazy.done < lazy.count && pass.elapsed() < kPassMs);
        if (lazy.done < lazy.count)
            fillLater(grid);
        else
            grid->setSortingEnabled(true);
    });
}

void PickerGrids::refill(StringGrid* grid, int count, std::function<QStringList(int)> rowAt, const QString& emptyLabel)
{
    // The rows shown so far lead the new ones: the user's place stays, and
    // nothing is handed on again for it.
    const int row = grid->currentRow();
    const int col = grid->currentColumn();
    fillLazily(grid, count, std::move(rowAt), emptyLabel);
    if (row <= 0 || row >= count)
        return;
    m_loading = true;
    struct Done { bool& f; ~Done() { f = false; } } done{m_loading};
    fillRows(grid, std::min(count, row + kFirstRows));
    grid->setCurrentCell(row, std::max(col, 1));
    showPlace(grid, row + 1);
}

void PickerGrids::showPlace(StringGrid* grid, int row)
{
    const auto it = m_lazy.find(grid);
    const int count = it != m_lazy.end() ? it->second.count : grid->rowCountWithHeader() - 1;
    // More rows still to come: the count is a floor, and says so.
    const bool more = it != m_lazy.end() && it->second.more;
    labelOf(grid)->setText(QStringLiteral("%1 / %2%3").arg(row).arg(count).arg(more ? QStringLiteral(" 이상") : QString()));
}

bool PickerGrids::filling(const StringGrid* grid) const
{
    const auto it = m_lazy.find(grid);
    return it != m_lazy.end() && it->second.done < it->second.count;
}

void PickerGrids::finishFilling(StringGrid* grid)
{
    Lazy& lazy = m_lazy[grid];
    if (lazy.done >= lazy.count)
        return;
    m_loading = true;
    struct Done { bool& f; ~Done() { f = false; } } done{m_loading};
    fillRows(grid, lazy.count);
    grid->setSortingEnabled(true);
}

void PickerGrids::moveEvent(QMoveEvent* e)
{
    CallerCodeDialog::moveEvent(e);
    // Wherever it is dragged, the picker stays inside the main window.
    if (m_keeping)
        return;
    m_keeping = true;
    keepInsideMainWindow(this);
    m_keeping = false;
}

QLabel* PickerGrids::labelOf(const StringGrid* grid) const
{
    for (const auto& [g, l] : m_grids)
        if (g == grid)
            return l;
    return nullptr;
}

StringGrid* PickerGrids::activeGrid() const
{
    const int i = apList->currentIndex();
    return i >= 0 && i < int(m_grids.size()) ? m_grids[i].first : nullptr;
}

void PickerGrids::selected(StringGrid* grid)
{
    const int row = grid->row();
    if (row > 0)
        choose(grid, row);
}

QString PickerGrids::searchText()
{
    const QString text = edRef->text();
    if (text.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + coRef->currentText() + QStringLiteral("]의 일부를 입력하십시오."));
        edRef->setFocus();
        return {};
    }
    return text;
}

bool PickerGrids::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress)
        m_mouseDown = true;
    else if (e->type() == QEvent::MouseButtonRelease)
        m_mouseDown = false;
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == edRef) {
            // With nothing typed to search for, Enter takes the highlighted row
            // (its key in the first, hidden column).
            StringGrid* shown = activeGrid();
            if (enter && edRef->text().trimmed().isEmpty() && shown && shown->row() > 0
                && !shown->cell(0, shown->row()).isEmpty() && !callerCode().isEmpty()) {
                if (runGuarded([this, shown] { selected(shown); }))
                    accept();
                return true;
            }
            if (enter) {
                runGuarded([this] { search(); });
                return true;
            }
            if (key == Qt::Key_Down) {
                // Down goes into the list and moves its highlight there, as it
                // would in the list: Enter then takes the row the user sees.
                if (StringGrid* g = activeGrid()) {
                    g->setFocus();
                    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, static_cast<QKeyEvent*>(e)->modifiers());
                    QCoreApplication::sendEvent(g, &down);
                }
                return true;
            }
        }
        for (const auto& [g, l] : m_grids) {
            if (watched == g && enter) {
                // Without a caller code Enter does nothing: there is nowhere to deliver.
                if (!callerCode().isEmpty() && runGuarded([this, g = g] { selected(g); }))
                    accept();
                return true;
            }
        }
    }
    return CallerCodeDialog::eventFilter(watched, e);
}

void keepInsideMainWindow(QWidget* picker)
{
    const QWidget* main = mainWindow();
    if (!main)
        return;
    const QRect m = main->frameGeometry();
    QPoint p = picker->pos();
    p.setX(qMin(qMax(p.x(), m.left() + 10), m.left() + m.width() - (picker->width() + 10)));
    p.setY(qMin(qMax(p.y(), m.top() + 10), m.top() + m.height() - (picker->height() + 10)));
    picker->move(p);
}

void placeQuickAddFromPicker(QWidget* quick, PickerGrids* picker, int top, int left)
{
    auto* screen = qobject_cast<QWidget*>(picker->route().receiver());
    const QWidget* button = screen ? screen->findChild<QWidget*>(QStringLiteral("sbCallAdd")) : nullptr;
    if (!button)
        return;
    placeBelowButton(quick, screen, button, top, left);
    picker->move(quick->pos());
    keepInsideMainWindow(picker);
}

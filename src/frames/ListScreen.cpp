#include "frames/ListScreen.h"

#include "core/AmountText.h"
#include "ui/ShellRoutines.h"
#include "data/ChangeBus.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "data/ResultColumns.h"
#include "data/Topics.h"
#include "platform/AppPaths.h"
#include "platform/XlsxSheet.h"
#include "ui/ColumnSamples.h"
#include "report/Report.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <numeric>
#include <tuple>
#include <algorithm>

// ---- ListColumn

namespace {
ListColumn column(const QString& heading, int width, const QString& field, ColumnKind kind)
{
    ListColumn c;
    c.heading = heading;
    c.width = width;
    c.field = field;
    c.kind = kind;
    return c;
}
}

ListColumn ListColumn::text(const QString& heading, int width, const QString& field)
{
    return column(heading, width, field, ColumnKind::Text);
}

ListColumn ListColumn::money(const QString& heading, int width, const QString& field)
{
    return column(heading, width, field, ColumnKind::Money);
}

ListColumn ListColumn::quantity(const QString& heading, int width, const QString& field)
{
    return column(heading, width, field, ColumnKind::Quantity);
}

ListColumn ListColumn::date(const QString& heading, int width, const QString& field)
{
    return column(heading, width, field, ColumnKind::Date);
}

ListColumn ListColumn::hidden(const QString& field, const QString& heading)
{
    return column(heading.isEmpty() ? field : heading, 0, field, ColumnKind::Text);
}

ListColumn ListColumn::tick(int width, const QString& heading)
{
    return column(heading, width, QString(), ColumnKind::Tick);
}

ListColumn ListColumn::mapped(std::function<QString(const QVariant&)> f) const
{
    ListColumn c = *this;
    c.display = std::move(f);
    return c;
}

ListColumn ListColumn::aligned(Qt::Alignment a) const
{
    ListColumn c = *this;
    c.align = a;
    return c;
}

ListColumn ListColumn::reportAs(const QString& name) const
{
    ListColumn c = *this;
    c.reportName = name;
    return c;
}

Qt::Alignment ListColumn::alignment() const
{
    if (align) {
        Qt::Alignment a = align;
        if (!(a & Qt::AlignVertical_Mask))
            a |= Qt::AlignVCenter;
        return a;
    }
    switch (kind) {
    case ColumnKind::Money:
    case ColumnKind::Quantity:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnKind::Date:
    case ColumnKind::Tick:
        return Qt::AlignCenter;
    case ColumnKind::Text:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// ---- ListFilter

namespace {
// A search text is cut here: longer than any column searched, it finds nothing
// either way, and its pattern stays inside the width the conditions cast it to,
// so a pasted page never reaches the engine.
constexpr int kLongestSearch = 300;
}

QString ListFilter::containsPattern(const QString& text)
{
    QString p;
    p.reserve(text.size() + 2);
    for (QChar c : text.left(kLongestSearch).toUpper()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            p += QLatin1Char('\\');
        p += c;
    }
    return QLatin1Char('%') + p + QLatin1Char('%');
}

// The pattern is cast wider than any column: bound as it stands it would take the
// column's length, and a whole business number with its '%' would not fit.
QString ListFilter::searchCondition(const QString& param) const
{
    return QStringLiteral(" upper(%1) like cast(:%2 as varchar(1000)) escape '\\' ").arg(searchColumn, param);
}

void ListFilter::bindSearch(Query& q, const QString& param) const
{
    q.param(param, containsPattern(searchText));
}

// ---- ListPage

QString ListPage::countOnly(int, int count)
{
    return QString::number(count) + QStringLiteral(" 건");
}

QString ListPage::positionOfCount(int current, int count)
{
    return count == 0 ? QStringLiteral("0 / 0") : positionOrBlank(current, count);
}

QString ListPage::positionOrBlank(int current, int count)
{
    return count == 0 ? QString() : QString::number(current) + QStringLiteral(" / ") + QString::number(count);
}

// ---- ListModel

ListModel::ListModel(QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_columnField(m_columns.size(), -1)
{
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown);
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[index.column()].alignment());
    if (role == Qt::CheckStateRole && m_columns[index.column()].kind == ColumnKind::Tick)
        return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ForegroundRole && m_rowColour)
        return m_rowColour(*this, index.row());
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_columns[index.column()].kind == ColumnKind::Tick)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || m_columns[index.column()].kind != ColumnKind::Tick)
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

bool ListModel::isTicked(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_ticks.size() && m_ticks[static_cast<size_t>(row)];
}

void ListModel::setTicked(int row, bool on)
{
    if (row < 0 || static_cast<size_t>(row) >= m_ticks.size())
        return;
    m_ticks[static_cast<size_t>(row)] = on;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].kind == ColumnKind::Tick)
            emit dataChanged(index(row, c), index(row, c), {Qt::CheckStateRole});
}

void ListModel::setAllTicked(bool on)
{
    m_tickNew = on;
    std::fill(m_ticks.begin(), m_ticks.end(), on);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
}

QList<int> ListModel::tickedRows()
{
    fetchAll();
    QList<int> out;
    for (size_t r = 0; r < m_ticks.size(); ++r)
        if (m_ticks[r])
            out << static_cast<int>(r);
    return out;
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].heading;
    return QAbstractTableModel::headerData(section, o, role);
}

QString ListModel::plainNumber(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Plain digits, never an exponent.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    // Amounts kept as display text ("12,500") are amounts too.
    return v.toString().trimmed().remove(QLatin1Char(','));
}

QString ListModel::format(const ListColumn& c, const QVariant& v)
{
    if (c.display)
        return c.display(v);
    if (v.isNull())
        return {};
    switch (c.kind) {
    case ColumnKind::Money:
    case ColumnKind::Quantity: {
        QString plain = plainNumber(v);
        // NUMERIC(18,4) read as text carries the scale's zeros: 30000.0000 shows 30,000.
        if (plain.contains(QLatin1Char('.'))) {
            while (plain.endsWith(QLatin1Char('0')))
                plain.chop(1);
            if (plain.endsWith(QLatin1Char('.')))
                plain.chop(1);
        }
        try {
            return FormatAmountText(plain);
        } catch (const ConvertError&) {
            return plain;   // a stored text that is no number is shown as it is
        }
    }
    case ColumnKind::Date:
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
        return v.toString();
    case ColumnKind::Text:
    case ColumnKind::Tick:
        break;
    }
    return v.toString();
}

QString ListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    if (!m_shown_texts.isEmpty()) {
        const auto it = m_shown_texts.constFind((qint64(row) << 16) | column);
        if (it != m_shown_texts.constEnd())
            return *it;
    }
    const int f = m_columnField[static_cast<size_t>(column)];
    return format(m_columns[column], f < 0 ? QVariant() : stored(row, f));
}

QVariant ListModel::stored(int row, int field) const
{
    if (!m_window)
        return m_rows.value(static_cast<size_t>(row), field);
    try {
        return m_window->value(row, field);
    } catch (const DbError&) {
        // Drawn while the connection failed: the cell stays empty, the next
        // search says why.
        return {};
    }
}

void ListModel::setShownText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    m_shown_texts.insert((qint64(row) << 16) | column, text);
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void ListModel::setRowColour(std::function<QVariant(const ListModel& m, int row)> colour)
{
    m_rowColour = std::move(colour);
}

int ListModel::fieldIndex(const QString& field) const
{
    return static_cast<int>(m_fields.indexOf(field.toLower()));
}

void ListModel::showIn(int row, std::initializer_list<std::pair<QLineEdit*, int>> boxes) const
{
    for (auto [box, column] : boxes) {
        box->setText(text(row, column));
        box->setCursorPosition(0);
    }
}

QVariant ListModel::value(int row, const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= rowCount())
        return {};
    return stored(row, f);
}

Money ListModel::sum(const QString& field) const
{
    Money total;
    const int f = fieldIndex(field);
    if (f < 0)
        return total;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (const auto m = Money::tryParse(plainNumber(m_rows.value(r, f))))
            total += *m;
    return total;
}

void ListModel::takeFields(const QSqlRecord& rec)
{
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    takeFields(fields);
}

void ListModel::takeFields(const QStringList& fields)
{
    m_fields.clear();
    for (const QString& f : fields)
        m_fields << f.toLower();
    for (int c = 0; c < m_columns.size(); ++c)
        m_columnField[static_cast<size_t>(c)] = m_columns[c].field.isEmpty() ? -1 : fieldIndex(m_columns[c].field);
}

void ListModel::load(Query& q, int maxRows)
{
    beginResetModel();
    m_window.reset();
    m_shown_texts.clear();
    m_cursor.reset();
    m_tickNew = false;
    takeFields(q.record());
    m_rows.clear();
    {
        const auto rows = q.takeRows();
        for (const auto& row : rows)
            m_rows.append(row.data(), static_cast<int>(row.size()));
    }
    if (maxRows >= 0)
        m_rows.truncate(static_cast<size_t>(maxRows));
    m_shown = m_rows.size();
    m_ticks.assign(m_rows.size(), 0);
    endResetModel();
}

void ListModel::loadValues(const QStringList& fields, const QList<QVariantList>& rows)
{
    beginResetModel();
    m_window.reset();
    m_shown_texts.clear();
    m_cursor.reset();
    m_tickNew = false;
    takeFields(fields);
    m_rows.clear();
    for (const QVariantList& row : rows) {
        QVariantList values = row;
        while (values.size() < fields.size())
            values << QVariant(QMetaType(QMetaType::QString));
        m_rows.append(values.constData(), static_cast<int>(fields.size()));
    }
    m_shown = m_rows.size();
    m_ticks.assign(m_rows.size(), 0);
    endResetModel();
}

void ListModel::setColumns(QList<ListColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_columnField.assign(m_columns.size(), -1);
    m_fields.clear();
    endResetModel();
    clear();
}

void ListModel::clear()
{
    beginResetModel();
    m_window.reset();
    m_shown_texts.clear();
    m_cursor.reset();
    m_rows.clear();
    m_shown = 0;
    m_ticks.clear();
    endResetModel();
}

void ListModel::loadFirst(std::unique_ptr<QSqlQuery> cursor, int rows, int maxRows)
{
    beginResetModel();
    m_window.reset();
    m_shown_texts.clear();
    m_cursor = std::move(cursor);
    m_maxRows = maxRows;
    m_tickNew = false;
    m_rows.clear();
    m_shown = 0;
    m_ticks.clear();
    takeFields(resultColumns(*m_cursor));
    endResetModel();
    fetch(rows);
}

void ListModel::loadWindow(std::unique_ptr<RowWindow> window)
{
    // Read before the reset starts: a failed read leaves the grid as it was.
    auto fields = window->fields();
    const auto count = window->count();
    beginResetModel();
    m_shown_texts.clear();
    m_cursor.reset();
    m_rows.clear();
    m_tickNew = false;
    m_window = std::move(window);
    takeFields(std::move(fields));
    m_shown = static_cast<size_t>(count);
    m_ticks.assign(m_shown, 0);
    endResetModel();
}

bool ListModel::fetch(int n)
{
    if (!m_cursor)
        return false;
    const size_t had = m_shown;
    size_t limit = static_cast<size_t>(std::max(0, n));
    if (m_maxRows >= 0)
        limit = std::min(limit, static_cast<size_t>(m_maxRows) > had ? static_cast<size_t>(m_maxRows) - had : 0);
    const int fields = static_cast<int>(m_fields.size());
    size_t taken = 0;
    bool more = limit > 0 || m_maxRows < 0;
    std::vector<QVariant> row(static_cast<size_t>(fields));
    // Packed as they come; the view hears of them once the batch is read.
    while (taken < limit) {
        if (!m_cursor->next()) {
            more = false;
            break;
        }
        for (int i = 0; i < fields; ++i)
            row[static_cast<size_t>(i)] = m_cursor->value(i);
        m_rows.append(row.data(), fields);
        ++taken;
    }
    QSqlError error;
    if (!more) {
        error = m_cursor->lastError();
        m_cursor.reset();
    }
    if (taken > 0) {
        // Packed already; the views see them from the insertion on.
        beginInsertRows(QModelIndex(), static_cast<int>(had), static_cast<int>(had + taken - 1));
        m_shown = m_rows.size();
        m_ticks.resize(m_rows.size(), m_tickNew);
        endInsertRows();
    }
    if (!more)
        emit allRowsRead();
    if (error.isValid())
        throwDbError(error);
    return more;
}

void ListModel::fetchAll()
{
    while (fetch(4096)) {
    }
}

void ListModel::sort(int column, Qt::SortOrder order)
{
    // A listing too long to hold keeps the statement's order.
    if (m_window || column < 0 || column >= columnCount() || m_columnField[static_cast<size_t>(column)] < 0)
        return;
    const ListColumn& c = m_columns[column];
    const auto f = static_cast<size_t>(m_columnField[static_cast<size_t>(column)]);
    const bool numeric = !c.display && (c.kind == ColumnKind::Money || c.kind == ColumnKind::Quantity);
    fetchAll();
    beginResetModel();
    m_shown_texts.clear();
    // Each row's key read once; empty cells sort below everything.
    const size_t n = m_rows.size();
    std::vector<std::optional<Money>> amounts;
    std::vector<QString> texts;
    if (numeric)
        amounts.reserve(n);
    else
        texts.reserve(n);
    for (size_t r = 0; r < n; ++r) {
        const QVariant v = m_rows.value(r, static_cast<int>(f));
        if (numeric)
            amounts.push_back(Money::tryParse(plainNumber(v)));
        else
            texts.push_back(format(c, v));
    }
    auto byRow = [&](size_t a, size_t b) { return numeric ? amounts[a] < amounts[b] : texts[a] < texts[b]; };
    // Sorted through the row numbers, so each tick stays with its row.
    std::vector<size_t> order_(n);
    std::iota(order_.begin(), order_.end(), size_t{0});
    if (order == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), byRow);
    else
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return byRow(b, a); });
    std::vector<char> ticks;
    ticks.reserve(m_ticks.size());
    for (size_t i : order_)
        ticks.push_back(m_ticks[i]);
    m_rows.reorder(order_);
    m_ticks = std::move(ticks);
    endResetModel();
}

// ---- Tick boxes

namespace {
// Draws a Tick column's box in the middle of its cell; a mouse click anywhere in
// the cell flips it. Keys do nothing there.
class TickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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

    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            return true;   // two quick clicks are two flips, not an open
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    static QRect boxRect(const QStyleOptionViewItem& option, const QStyle* style, const QWidget* w)
    {
        const int bw = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, w);
        const int bh = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, w);
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(bw, bh), option.rect);
    }
};
}

// ---- ListGrid

void ListGrid::fitColumnsToFont()
{
    const ListModel* m = listModel();
    if (!m)
        return;
    const QFontMetrics fm = fontMetrics();
    for (int c = 0; c < m->columnCount(); ++c) {
        const ListColumn& col = m->columns()[c];
        if (col.width <= 0 || isColumnHidden(c))
            continue;
        QString sample;
        if (col.kind == ColumnKind::Date)
            sample = QStringLiteral("0000-00-00");
        else if (col.kind == ColumnKind::Money && !col.display)
            sample = ColumnSamples::widestAmount();
        else if (col.field.endsWith(QLatin1String("_ein")))
            sample = QStringLiteral("000-00-00000");
        else if (col.field.compare(QLatin1String("pd_size"), Qt::CaseInsensitive) == 0)
            sample = ColumnSamples::productSize();
        setColumnWidth(c, std::max({columnWidth(c), fm.horizontalAdvance(col.heading) + 20,
                                    fm.horizontalAdvance(sample) + 12}));
    }
}

ListGrid::ListGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // Ticking boxes quickly is no request to open the row.
        const ListModel* m = listModel();
        if (i.isValid() && !(m && m->columns()[i.column()].kind == ColumnKind::Tick))
            emit opened(i.row());
    });
}

ListModel* ListGrid::listModel() const
{
    return qobject_cast<ListModel*>(model());
}

int ListGrid::dataRowCount() const
{
    return model() ? model()->rowCount() : 0;
}

QString ListGrid::cell(int col, int row) const
{
    const ListModel* m = listModel();
    return m ? m->text(row - 1, col) : QString();
}

int ListGrid::currentRow() const
{
    const QModelIndex i = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    return i.isValid() ? i.row() : -1;
}

void ListGrid::setCurrentRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount()) {
        clearSelection();
        if (selectionModel())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    int col = 0;
    while (col < model()->columnCount() - 1 && isColumnHidden(col))
        ++col;
    setCurrentIndex(model()->index(row, col));
    selectRow(row);
}

void ListGrid::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit opened(currentRow());
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---- ListScreen

namespace {
// Clears a flag when the watched widget paints.
class PaintSeen : public QObject {
public:
    PaintSeen(std::shared_ptr<bool> flag, QObject* parent) : QObject(parent), m_flag(std::move(flag)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            *m_flag = false;
        return QObject::eventFilter(o, e);
    }

private:
    std::shared_ptr<bool> m_flag;
};
}

struct ListScreen::PageState {
    ListPage decl;
    QWidget* widget = nullptr;
    QVBoxLayout* layout = nullptr;
    QHBoxLayout* filters = nullptr;
    QHBoxLayout* beside = nullptr;
    ListGrid* grid = nullptr;
    ListModel* model = nullptr;
    QLabel* counter = nullptr;
    QLabel* totals = nullptr;
    QCheckBox* tickAll = nullptr;
    QTimer* batches = nullptr;
    // Set when a load starts its batches, cleared when the grid has painted.
    std::shared_ptr<bool> unpainted = std::make_shared<bool>(false);
    QElapsedTimer sinceLoad;
    MaskEdit *from = nullptr, *to = nullptr;
    QComboBox* choice = nullptr;
    QLineEdit* search = nullptr;
    QLineEdit *customerKey = nullptr, *customerName = nullptr;
    QPushButton *presets = nullptr, *all = nullptr;
    std::unique_ptr<CustomerLists> chooser;
    ListFilter last;
    QList<Money> sums;
    bool ran = false;
    bool stale = false;
    bool loading = false;

    // The declared totals over the rows read so far.
    void sumTotals()
    {
        // A listing read as asked for was summed by the database.
        if (model->window())
            return;
        sums.clear();
        for (const QString& field : decl.totals)
            sums << model->sum(field);
    }
};

namespace {
std::function<QString()>& printerSource()
{
    static std::function<QString()> f;
    return f;
}

QString printerName()
{
    return printerSource() ? printerSource()() : QString();
}

// Wide enough for what is typed there, in the screen's font.
int widthFor(const QWidget* w, const QString& sample)
{
    return w->fontMetrics().horizontalAdvance(sample) + 16;
}
}

void ListScreen::setPrinterSource(std::function<QString()> printer)
{
    printerSource() = std::move(printer);
}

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
        if (page >= 0 && page < pageCount() && state(page).stale)
            reload(page);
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

void ListScreen::addOutputButtons(ListOutputs outputs)
{
    if (outputs & ListOutput::Preview)
        onSignal(addButton("sbPreview", QStringLiteral("미리보기")), &QPushButton::clicked, this, [this] { sbPreviewClick(); });
    if (outputs & ListOutput::Print)
        onSignal(addButton("sbPrint", QStringLiteral("인쇄")), &QPushButton::clicked, this, [this] { sbPrintClick(); });
    if (outputs & ListOutput::Pdf)
        onSignal(addButton("sbPdf", QStringLiteral("PDF 저장")), &QPushButton::clicked, this, [this] { sbPdfClick(); });
    if (outputs & ListOutput::Excel)
        onSignal(addButton("sbExcel", QStringLiteral("엑셀 저장")), &QPushButton::clicked, this, [this] { sbExcelClick(); });
}

QPushButton* ListScreen::addExitButton()
{
    QPushButton* b = addButton("sbExit", QStringLiteral("종료"));
    connect(b, &QPushButton::clicked, this, [this] { close(); });
    return b;
}

int ListScreen::addPage(const ListPage& decl)
{
    const int index = pageCount();
    auto s = std::make_unique<PageState>();
    PageState& p = *s;
    m_pages.push_back(std::move(s));
    p.decl = decl;
    if (decl.customerChooser && decl.customer.key.isEmpty())
        p.decl.customer = {QStringLiteral("edCustPK"), QStringLiteral("edName")};
    p.widget = new QWidget;
    if (!decl.name.isEmpty())
        p.widget->setObjectName(decl.name);
    p.layout = new QVBoxLayout(p.widget);

    // Filters, left to right, with the page's "조회" button at the end.
    auto* filters = new QHBoxLayout;
    if (!decl.period.from.isEmpty()) {
        const QDate today = QDate::currentDate();
        auto dateBox = [&](const QString& name, const QDate& d) {
            auto* e = MaskEdit::dateBox(p.widget);
            e->setObjectName(name);
            e->setMaskedText(d.toString(QStringLiteral("yyyy-MM-dd")));
            connect(e, &QLineEdit::editingFinished, e, [e] { e->settleDate(); });
            return e;
        };
        p.from = dateBox(decl.period.from, QDate(today.year(), today.month(), 1));
        p.to = dateBox(decl.period.to, today);
        filters->addWidget(new QLabel(QStringLiteral("조회기간"), p.widget));
        filters->addWidget(p.from);
        filters->addWidget(new QLabel(QStringLiteral("~"), p.widget));
        filters->addWidget(p.to);
    }
    QHBoxLayout* presetsRow = nullptr;
    if (!decl.period.from.isEmpty() && (!decl.period.presets.button.isEmpty() || !decl.allButton.isEmpty())) {
        presetsRow = decl.period.presets.ownRow ? new QHBoxLayout : filters;
        if (!decl.period.presets.button.isEmpty()) {
            p.presets = namedButton(p.widget, decl.period.presets.button.toLatin1().constData(), QStringLiteral("기간"));
            p.presets->setToolTip(QStringLiteral("미리 설정된 기간을 선택합니다."));
            presetsRow->addWidget(p.presets);
            QPushButton* b = p.presets;
            onSignal(b, &QPushButton::clicked, this,
                     [this, index, b] { choosePeriod(index, b, state(index).decl.period.presets.code); });
        }
        if (!decl.allButton.isEmpty()) {
            p.all = namedButton(p.widget, decl.allButton.toLatin1().constData(), QStringLiteral("전체"));
            p.all->setToolTip(decl.allHint);
            presetsRow->addWidget(p.all);
            onSignal(p.all, &QPushButton::clicked, this, [this, index] { runAll(index); });
        }
    }
    if (!p.decl.customer.key.isEmpty()) {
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
    if (!decl.search.fields.isEmpty()) {
        p.choice = new QComboBox(p.widget);
        p.choice->setObjectName(decl.search.choice);
        p.choice->setEditable(false);
        for (const auto& f : decl.search.fields)
            p.choice->addItem(f.caption);
        p.search = new QLineEdit(p.widget);
        p.search->setObjectName(decl.search.text);
        p.search->setMinimumWidth(widthFor(p.search, QStringLiteral("검색할 거래처 이름")));
        if (!decl.search.label.isEmpty())
            filters->addWidget(new QLabel(decl.search.label, p.widget));
        filters->addWidget(p.choice);
        filters->addWidget(p.search, 1);
        QLineEdit* text = p.search;
        connect(p.choice, &QComboBox::activated, text, [text] { text->setFocus(); });
        onSignal(p.search, &QLineEdit::returnPressed, this, [this, index] { run(index); });
    }
    if (!decl.buttons.isEmpty())
        filters->addSpacing(12);
    for (const ListPage::Button& d : decl.buttons) {
        QAbstractButton* b = nullptr;
        if (d.kind == ListPage::Button::Check)
            b = new QCheckBox(d.caption, p.widget);
        else
            b = namedButton(p.widget, "", d.caption);
        b->setObjectName(d.name);
        if (!d.hint.isEmpty())
            b->setToolTip(d.hint);
        filters->addWidget(b);
        if (d.clicked)
            onSignal(b, &QAbstractButton::clicked, this, d.clicked);
    }
    if (!decl.queryButton.isEmpty()) {
        filters->addStretch();
        QPushButton* b = namedButton(p.widget, decl.queryButton.toLatin1().constData(), decl.queryCaption);
        filters->addWidget(b);
        onSignal(b, &QPushButton::clicked, this, [this, index] { run(index); });
    }
    if (filters->count() > 0) {
        p.layout->addLayout(filters);
        p.filters = filters;
    } else
        delete filters;
    if (presetsRow && presetsRow != filters) {
        presetsRow->addStretch();
        p.layout->addLayout(presetsRow);
    }

    // The grid with its counter and totals below it; the screen may add beside it.
    p.grid = new ListGrid(p.widget);
    p.grid->setObjectName(decl.grid);
    p.model = new ListModel(decl.columns, p.grid);
    if (decl.rowColour)
        p.model->setRowColour(decl.rowColour);
    p.grid->setModel(p.model);
    for (int c = 0; c < decl.columns.size(); ++c) {
        if (decl.columns[c].width <= 0)
            p.grid->setColumnHidden(c, true);
        else
            p.grid->setColumnWidth(c, decl.columns[c].width);
        if (decl.columns[c].kind == ColumnKind::Tick)
            p.grid->setItemDelegateForColumn(c, new TickDelegate(p.grid));
    }
    if (decl.sortable) {
        p.grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        p.grid->setSortingEnabled(true);
    }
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
        connect(p.tickAll, &QCheckBox::clicked, m, [m, all] { m->setAllTicked(all->isChecked()); });
    }
    if (decl.batchRows > 0) {
        p.grid->viewport()->installEventFilter(new PaintSeen(p.unpainted, p.grid->viewport()));
        p.batches = new QTimer(this);
        p.batches->setInterval(0);
        onSignal(p.batches, &QTimer::timeout, this, [this, index] { fetchBatch(index); });
        // However the rows come (the timer, a sort, an export), the labels follow.
        connect(p.model, &QAbstractItemModel::rowsInserted, this, [this, index] {
            if (!state(index).loading)
                showCounts(index);
        });
        connect(p.model, &ListModel::allRowsRead, this, [this, index] {
            if (!state(index).loading)
                finishRows(index);
        });
    }
    footer->addStretch();
    if (!decl.totalsLabel.isEmpty()) {
        p.totals = new QLabel(p.widget);
        p.totals->setObjectName(decl.totalsLabel);
        p.totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
        footer->addWidget(p.totals);
    }
    auto* gridColumn = new QVBoxLayout;
    gridColumn->addWidget(p.grid, 1);
    gridColumn->addLayout(footer);
    p.beside = new QHBoxLayout;
    p.beside->addLayout(gridColumn, 1);
    p.layout->addLayout(p.beside, 1);

    onSignal(p.grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
             [this, index](const QModelIndex& current, const QModelIndex&) {
                 if (state(index).loading)
                     return;
                 showCounts(index);
                 rowChosen(index, current.isValid() ? current.row() : -1);
             });
    onSignal(p.grid, &ListGrid::opened, this, [this, index](int row) { openRow(index, row); });

    if (decl.customerChooser)
        buildChooser(index);

    m_tabs->addTab(p.widget, decl.caption);
    return index;
}

// ---- The customer chooser

namespace {
// The search fields of the customer search, in the order of its drop-down.
const QList<ListPage::SearchField>& customerSearchFields()
{
    static const QList<ListPage::SearchField> fields{
        {QStringLiteral("회사명"), QStringLiteral("cust_name")},   {QStringLiteral("사업자번호"), QStringLiteral("cust_ein")},
        {QStringLiteral("대표자명"), QStringLiteral("cust_ceo")},  {QStringLiteral("주민번호"), QStringLiteral("cust_ssn")},
        {QStringLiteral("전화번호"), QStringLiteral("cust_pn")},   {QStringLiteral("메모"), QStringLiteral("cust_memo")}};
    return fields;
}

// A number never typed is its mask's blanks and dashes: shown empty.
QString typedOnly(const QVariant& v)
{
    const QString t = v.isNull() ? QString() : v.toString();
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) ? t : QString();
}

void selectCustomers(Query& q)
{
    q.add(QStringLiteral("select cust_pk, cust_name, cust_ein, cust_ceo from cust"));
}

// The kinds as bound parameters; none: every kind.
void onlyKinds(Query& q, const QStringList& kinds)
{
    if (kinds.isEmpty())
        return;
    QStringList names;
    for (int i = 0; i < kinds.size(); ++i) {
        const QString name = QStringLiteral("cust_cat2_%1").arg(i);
        names << QLatin1Char(':') + name;
        q.param(name, kinds[i]);
    }
    q.add(QStringLiteral("   and cust_cat2 in (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

void fillCustomers(ListGrid* g, QLabel* label, Query& q)
{
    q.open();
    g->listModel()->load(q);
    const int n = g->dataRowCount();
    g->setCurrentRow(n > 0 ? 0 : -1);
    label->setText(ListPage::positionOrBlank(n > 0 ? 1 : 0, n));
}
}

void ListScreen::buildChooser(int index)
{
    PageState& p = state(index);
    const CustomerChooser& d = *p.decl.customerChooser;
    // A customer added or changed elsewhere (a quick add on a document) appears
    // in the lists of a screen already open; they are read anew once the save is done.
    ChangeBus::subscribe(this, {Topic::Cust}, [this, index](const QString&, const QString&) {
        if (!isVisible())
            return;
        QMetaObject::invokeMethod(
            this, [this, index] { runGuarded([this, index] { showCustomers(index); }); }, Qt::QueuedConnection);
    });
    auto c = std::make_unique<CustomerLists>();
    c->tabs = named(new QTabWidget(p.widget), "apCust");
    const ListColumn key = ListColumn::hidden(QStringLiteral("cust_pk"), QStringLiteral("Cust_PK"));
    const auto name = [](int w) { return ListColumn::text(QStringLiteral("회사명"), w, QStringLiteral("cust_name")); };
    const auto ein = [](int w) {
        return ListColumn::text(QStringLiteral("사업자번호"), w, QStringLiteral("cust_ein")).mapped(typedOnly);
    };
    const auto ceo = [](int w) { return ListColumn::text(QStringLiteral("대표자"), w, QStringLiteral("cust_ceo")); };
    const auto tab = [&](const char* pageName, const QString& caption, const char* gridName, const char* labelName,
                         const QList<ListColumn>& columns, ListGrid*& grid, QLabel*& label) {
        auto* w = named(new QWidget, pageName);
        grid = named(new ListGrid(w), gridName);
        grid->setModel(new ListModel(columns, grid));
        for (int col = 0; col < columns.size(); ++col) {
            if (columns[col].width <= 0)
                grid->setColumnHidden(col, true);
            else
                grid->setColumnWidth(col, columns[col].width);
        }
        if (d.sortable) {
            grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
            grid->setSortingEnabled(true);
        }
        label = named(new QLabel(w), labelName);
        auto* l = new QVBoxLayout(w);
        l->addWidget(grid, 1);
        l->addWidget(label);
        c->tabs->addTab(w, caption);
        return l;
    };
    tab("paCom", QStringLiteral("회사"), "stCustC", "laCustC", {key, name(110), ein(70), ceo(80)}, c->companies,
        c->companyCount);
    tab("paPer", QStringLiteral("개인"), "stCustP", "laCustP",
        {key, ListColumn::text(QStringLiteral("성명"), 100, QStringLiteral("cust_name")), ceo(120)}, c->persons,
        c->personCount);
    QVBoxLayout* search =
        tab("paR", QStringLiteral("검색"), "stCustR", "laCustR", {key, name(90), ein(80), ceo(56)}, c->found, c->foundCount);
    c->field = named(new QComboBox(c->found->parentWidget()), "coR");
    c->field->setEditable(false);
    for (const auto& f : customerSearchFields())
        c->field->addItem(f.caption);
    c->text = named(new QLineEdit(c->found->parentWidget()), "edR");
    c->find = namedButton(c->found->parentWidget(), "sbR", QStringLiteral("검색"));
    auto* row = new QHBoxLayout;
    row->addWidget(c->field);
    row->addWidget(c->text, 1);
    row->addWidget(c->find);
    search->insertLayout(0, row);
    if (!d.ein.isEmpty()) {
        c->ein = new QLineEdit(p.widget);
        c->ein->setObjectName(d.ein);
        c->ein->setReadOnly(true);
        c->ein->hide();
    }
    c->tabs->setMinimumWidth(360);
    p.beside->insertWidget(0, c->tabs);

    QLineEdit* text = c->text;
    connect(c->field, &QComboBox::activated, text, [text] { text->setFocus(); });
    onSignal(c->find, &QPushButton::clicked, this, [this, index] { findCustomers(index); });
    onSignal(c->text, &QLineEdit::returnPressed, this, [this, index] { findCustomers(index); });
    for (auto [grid, label] : {std::pair{c->companies, c->companyCount}, {c->persons, c->personCount},
                               {c->found, c->foundCount}}) {
        ListGrid* g = grid;
        QLabel* la = label;
        // The label follows the row, also by the keys.
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, la, [g, la] {
            la->setText(ListPage::positionOrBlank(g->currentRow() + 1, g->dataRowCount()));
        });
        onSignal(g, &QAbstractItemView::clicked, this,
                 [this, index, g](const QModelIndex& i) { chooseCustomer(index, g, i.row()); });
        onSignal(g, &ListGrid::opened, this, [this, index, g](int r) { chooseCustomer(index, g, r); });
    }
    p.chooser = std::move(c);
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

void ListScreen::showCustomers(int page)
{
    const PageState& p = state(page);
    if (!p.chooser)
        return;
    const QSqlDatabase db = p.decl.database ? p.decl.database() : frmDM1->main();
    for (auto [grid, label, cat1] : {std::tuple{p.chooser->companies, p.chooser->companyCount, "C"},
                                     {p.chooser->persons, p.chooser->personCount, "P"}}) {
        Query q(db);
        selectCustomers(q);
        q.add(QStringLiteral(" where cust_cat1 = :cust_cat1"));
        q.param(QStringLiteral("cust_cat1"), QString::fromLatin1(cat1));
        onlyKinds(q, p.decl.customerChooser->kinds);
        // Persons by their representative, as the persons' tab has always listed them.
        q.add(QLatin1String(cat1) == QLatin1String("P") ? QStringLiteral(" order by cust_ceo, cust_pk")
                                                         : QStringLiteral(" order by cust_name, cust_pk"));
        fillCustomers(grid, label, q);
    }
}

bool ListScreen::findCustomers(int page)
{
    const PageState& p = state(page);
    if (!p.chooser)
        return false;
    const CustomerLists& c = *p.chooser;
    const QString text = c.text->text();
    if (p.decl.customerChooser->blankSearchRefused ? text.trimmed().isEmpty() : text.isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + c.field->currentText() + QStringLiteral("]의 일부를 입력하십시오."));
        c.text->setFocus();
        return false;
    }
    ListFilter f;
    f.searchColumn = customerSearchFields().value(std::max(0, c.field->currentIndex())).column;
    f.searchText = text;
    Query q(p.decl.database ? p.decl.database() : frmDM1->main());
    selectCustomers(q);
    q.add(QStringLiteral(" where") + f.searchCondition());
    f.bindSearch(q);
    onlyKinds(q, p.decl.customerChooser->searchKinds);
    q.add(QStringLiteral(" order by cust_name, cust_pk"));
    fillCustomers(c.found, c.foundCount, q);
    return true;
}

void ListScreen::chooseCustomer(int page, ListGrid* g, int row)
{
    const PageState& p = state(page);
    const ListModel* m = g->listModel();
    if (row < 0 || row >= m->rowCount())
        return;
    const CustomerLists& c = *p.chooser;
    QString name = m->value(row, QStringLiteral("cust_name")).toString();
    if (g == c.found && name.isEmpty() && p.decl.customerChooser->searchNameFromCeo)
        name = m->value(row, QStringLiteral("cust_ceo")).toString();
    setCustomer(page, m->value(row, QStringLiteral("cust_pk")).toString(), name);
    // A person's documents are headed by no business number, not by the company chosen before.
    if (c.ein)
        c.ein->setText(g == c.persons ? QString() : m->text(row, 2));
    run(page);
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

void ListScreen::refreshOn(const QStringList& tables)
{
    ChangeBus::subscribe(this, tables, [this](const QString&, const QString&) { changed(); });
}

void ListScreen::changed()
{
    for (const auto& p : m_pages)
        if (p->ran)
            p->stale = true;
    // The page in front is asked too, run or not: a screen whose refresh presses
    // its "조회" shows the first document saved while the list was open.
    if (const int page = currentPage(); page >= 0)
        state(page).stale = true;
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
    if (page >= 0 && state(page).stale)
        refresh();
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

ListFilter ListScreen::filter(int page) const
{
    const PageState& p = state(page);
    ListFilter f;
    if (p.from) {
        f.date1 = p.from->maskedText();
        f.date2 = p.to->maskedText();
    }
    if (p.customerKey) {
        f.customerKey = p.customerKey->text();
        f.customerName = p.customerName->text();
    }
    if (p.choice) {
        const int i = std::max(0, p.choice->currentIndex());
        f.searchCaption = p.decl.search.fields.value(i).caption;
        f.searchColumn = p.decl.search.fields.value(i).column;
        f.searchText = p.search->text();
    }
    return f;
}

void ListScreen::setColumns(int page, const QList<ListColumn>& columns)
{
    PageState& p = state(page);
    if (p.batches)
        p.batches->stop();
    p.decl.columns = columns;
    p.model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c) {
        p.grid->setColumnHidden(c, columns[c].width <= 0);
        if (columns[c].width > 0)
            p.grid->setColumnWidth(c, columns[c].width);
    }
    p.grid->fitColumnsToFont();
    p.sums.clear();
    showCounts(page);
}

void ListScreen::setCustomer(int page, const QString& key, const QString& name)
{
    PageState& p = state(page);
    if (!p.customerKey)
        return;
    p.customerKey->setText(key);
    p.customerName->setText(name);
    p.customerName->setCursorPosition(0);
}

bool ListScreen::run(int page)
{
    PageState& p = state(page);
    const ListFilter f = filter(page);
    if (p.from && p.decl.period.checkOrder && f.date1 > f.date2) {
        Msg::show(QStringLiteral(" 조회기간을 확인해주십시오."));
        return false;
    }
    if (p.search && p.decl.search.required && f.searchText.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + f.searchCaption + QStringLiteral("]의 일부를 입력하십시오."));
        p.search->setFocus();
        return false;
    }
    runQuery(page, f, -1);
    return true;
}

void ListScreen::reload(int page)
{
    if (page < 0 || page >= pageCount() || !state(page).ran)
        return;
    runQuery(page, state(page).last, state(page).grid->currentRow());
}

void ListScreen::runAll(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    ListFilter f = filter(page);
    f.all = true;
    runQuery(page, f, -1);
}

void ListScreen::rerun(int page, bool keepRow)
{
    if (page < 0 || page >= pageCount())
        return;
    runQuery(page, filter(page), keepRow ? state(page).grid->currentRow() : -1);
}

void ListScreen::runQuery(int page, const ListFilter& f, int keepRow)
{
    PageState& p = state(page);
    if (!p.decl.query && !p.decl.fill)
        return;
    if (p.decl.fill) {
        p.loading = true;
        if (p.batches)
            p.batches->stop();
        try {
            p.decl.fill(*p.model, f);
        } catch (...) {
            p.loading = false;
            throw;
        }
    } else {
        loadByQuery(page, f, keepRow);
    }
    finishLoad(page, f, keepRow);
}

void ListScreen::loadByQuery(int page, const ListFilter& f, int keepRow)
{
    PageState& p = state(page);
    const QSqlDatabase db = p.decl.database ? p.decl.database() : frmDM1->main();
    if (p.decl.heldRows > 0 && p.decl.totalsQuery && !Transaction::isOpenOn(db)) {
        // Counted and summed first: a whole book is not held but read as shown.
        const QList<Money> before = p.sums;
        const int count = sumInDatabase(page, f);
        if (count > p.decl.heldRows) {
            p.loading = true;
            if (p.batches)
                p.batches->stop();
            const auto query = p.decl.query;
            try {
                p.model->loadWindow(std::make_unique<RowWindow>(
                    db, [query, f](Query& q) { query(q, f); }, count, std::max(500, p.decl.batchRows), 16));
            } catch (...) {
                p.loading = false;
                throw;
            }
            return;
        }
        p.sums = before;
    }
    Query q(db);
    p.decl.query(q, f);
    // A cursor opened inside a transaction would end with it: such a load reads
    // every row at once.
    const bool inBatches = p.decl.batchRows > 0 && !Transaction::isOpenOn(db);
    std::unique_ptr<QSqlQuery> cursor;
    if (inBatches) {
        cursor = std::make_unique<QSqlQuery>(db);
        q.openCursor(*cursor);   // a failure leaves the grid as it was
    } else {
        q.open();
    }

    p.loading = true;
    if (p.batches)
        p.batches->stop();
    if (inBatches) {
        try {
            p.model->loadFirst(std::move(cursor), std::max(p.decl.batchRows, keepRow + 1), p.decl.maxRows);
        } catch (...) {
            p.loading = false;
            throw;
        }
    } else {
        p.model->load(q, p.decl.maxRows);
    }
}

void ListScreen::finishLoad(int page, const ListFilter& f, int keepRow)
{
    PageState& p = state(page);
    if (p.tickAll)
        p.tickAll->setChecked(false);
    const QHeaderView* header = p.grid->horizontalHeader();
    if (p.decl.sortable && header->sortIndicatorSection() >= 0)
        p.model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    const int rows = p.model->rowCount();
    const int row = rows == 0 ? -1 : keepRow < 0 ? 0 : std::min(keepRow, rows - 1);
    p.grid->setCurrentRow(row);
    p.loading = false;

    p.last = f;
    p.ran = true;
    p.stale = false;
    p.sumTotals();
    if (p.decl.totalsQuery && p.model->hasMoreRows())
        sumInDatabase(page, f);
    showCounts(page);
    if (p.model->hasMoreRows()) {
        *p.unpainted = true;
        p.sinceLoad.start();
        p.batches->start();
    }
    m_choosingAfterLoad = true;
    rowChosen(page, row);
    m_choosingAfterLoad = false;
    loaded(page);
}

void ListScreen::fetchBatch(int page)
{
    PageState& p = state(page);
    // The batches, each a turn of the event loop, would come before the window's
    // own repaint: the first rows are painted before the next are read (waiting
    // a moment at most, for a grid that is not painted at all).
    if (*p.unpainted && p.grid->isVisible() && p.sinceLoad.elapsed() < 200)
        return;
    // Later batches are larger: the first one is what the user waits for.
    p.model->fetch(4 * p.decl.batchRows);
}

int ListScreen::sumInDatabase(int page, const ListFilter& f)
{
    PageState& p = state(page);
    Query q(p.decl.database ? p.decl.database() : frmDM1->main());
    p.decl.totalsQuery(q, f);
    q.open();
    p.sums.clear();
    for (const QString& field : p.decl.totals)
        p.sums << Money::tryParse(ListModel::plainNumber(q.eof() ? QVariant() : q.value(field))).value_or(Money());
    const QVariant count = q.eof() || !q.hasField(QStringLiteral("counted_rows")) ? QVariant() : q.value(QStringLiteral("counted_rows"));
    return count.isValid() && !count.isNull() ? count.toInt() : -1;
}

void ListScreen::finishRows(int page)
{
    PageState& p = state(page);
    if (p.batches)
        p.batches->stop();
    if (!p.decl.totalsQuery)
        p.sumTotals();
    showCounts(page);
}

void ListScreen::fetchAllRows(int page)
{
    state(page).model->fetchAll();
}

void ListScreen::showCounts(int page)
{
    PageState& p = state(page);
    const int rows = p.model->rowCount();
    if (p.counter)
        p.counter->setText(p.decl.counterText(p.grid->currentRow() + 1, rows));
    if (!p.totals)
        return;
    if (rows == 0) {
        p.totals->clear();
        return;
    }
    if (p.decl.totalsText) {
        p.totals->setText(p.decl.totalsText(p.sums));
        return;
    }
    QStringList parts;
    for (int i = 0; i < p.decl.totals.size() && i < p.sums.size(); ++i) {
        QString heading = p.decl.totals[i];
        for (const ListColumn& c : p.decl.columns)
            if (c.field.compare(heading, Qt::CaseInsensitive) == 0) {
                heading = c.heading;
                break;
            }
        parts << heading + QStringLiteral(": ") + FormatAmountText(p.sums[i]);
    }
    p.totals->setText(parts.join(QStringLiteral("   ")));
}

QList<QStringList> ListScreen::exportRows(int page) const
{
    const_cast<ListScreen*>(this)->fetchAllRows(page);
    const PageState& p = state(page);
    QList<int> shown;
    QStringList headings;
    for (int c = 0; c < p.decl.columns.size(); ++c)
        if (!p.grid->isColumnHidden(c)) {
            shown << c;
            headings << p.decl.columns[c].heading;
        }
    QList<QStringList> out{headings};
    for (int r = 0; r < p.model->rowCount(); ++r) {
        QStringList row;
        for (int c : shown)
            row << p.model->text(r, c);
        out << row;
    }
    return out;
}

bool ListScreen::prepareReport(int page, Report& r)
{
    fetchAllRows(page);
    const PageState& p = state(page);
    if (p.decl.reportTemplate.isEmpty() || (p.model->rowCount() == 0 && !p.decl.output.emptyRow))
        return false;
    if (!r.load(p.decl.reportTemplate))
        return false;
    // Every column by its field and its report name, and the row number as "no".
    QStringList names;
    QList<int> columnOf;
    for (int c = 0; c < p.decl.columns.size(); ++c)
        for (const QString& n : {p.decl.columns[c].field, p.decl.columns[c].reportName})
            if (!n.isEmpty()) {
                names << n;
                columnOf << c;
            }
    names << QStringLiteral("no");
    const ListModel* m = p.model;
    const int rows = std::max(m->rowCount(), p.decl.output.emptyRow ? 1 : 0);
    r.setDataSource(p.decl.reportSource, names, rows, [m, columnOf](int row, int k) {
        if (row >= m->rowCount())
            return QString();
        return k < columnOf.size() ? m->text(row, columnOf[k]) : QString::number(row + 1);
    });
    if (p.decl.fillReport)
        p.decl.fillReport(r);
    return r.prepare();
}

bool ListScreen::print(int page)
{
    Report r;
    return prepareReport(page, r) && r.print(printerName());
}

void ListScreen::preview(int page, const QString& printedText)
{
    Report r;
    if (!prepareReport(page, r))
        return;
    // "PDF저장" in the preview writes the pages shown, by the page's output rule.
    const auto savePdf = [this, page, &r] {
        const QString path = newSaveFile(page, true);
        if (r.exportPdf(path))
            offerSavedFile(path, true);
    };
    const auto printed = [printedText] {
        if (!printedText.isEmpty())
            Msg::show(printedText);
    };
    r.preview(printerName(), savePdf, printed);
}

bool ListScreen::exportPdf(int page, const QString& path)
{
    Report r;
    return prepareReport(page, r) && r.exportPdf(path);
}

bool ListScreen::exportXlsx(int page, const QString& path)
{
    fetchAllRows(page);
    const PageState& p = state(page);
    QList<int> shown;
    QList<XlsxSheet::Column> columns;
    for (int c = 0; c < p.decl.columns.size(); ++c) {
        const ListColumn& col = p.decl.columns[c];
        if (p.grid->isColumnHidden(c))
            continue;
        shown << c;
        columns << XlsxSheet::Column{col.heading, p.grid->columnWidth(c),
                                     // Words a mapping shows stay text; its amounts are numbers.
                                     col.kind == ColumnKind::Money || col.kind == ColumnKind::Quantity};
    }
    const ListModel* m = p.model;
    QString error;
    const QString sheet = !p.decl.output.sheetName.isEmpty() ? p.decl.output.sheetName
                          : p.decl.caption.isEmpty()       ? windowTitle()
                                                           : p.decl.caption;
    const int rows = std::max(m->rowCount(), p.decl.output.emptyRow ? 1 : 0);
    const XlsxSheet::Frame frame = p.decl.output.sheet ? p.decl.output.sheet(rows) : XlsxSheet::Frame{};
    if (!XlsxSheet::write(path, sheet, columns, rows,
                          [m, shown](int row, int k) { return row < m->rowCount() ? m->text(row, shown[k]) : QString(); },
                          &error, frame)) {
        Msg::show(QStringLiteral("파일을 저장하지 못했습니다.\r\r") + path + QStringLiteral("\r") + error);
        return false;
    }
    return true;
}

QString ListScreen::newSaveFile(int page, bool pdf) const
{
    const ListPage::Output& rule = state(page).decl.output;
    QString stem = pdf && !rule.pdfStem.isEmpty() ? rule.pdfStem : rule.stem;
    if (stem.isEmpty())
        stem = windowTitle() + QLatin1Char('_');
    return AppPaths::newSaveFile(stem, pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx"));
}

QString ListScreen::saveByRule(int page, bool pdf)
{
    const QString path = newSaveFile(page, pdf);
    if (!(pdf ? exportPdf(page, path) : exportXlsx(page, path)))
        return {};
    offerSavedFile(path, pdf);
    return path;
}

void ListScreen::offerSavedFile(const QString& path, bool pdf)
{
    const QString folder = QDir::toNativeSeparators(AppPaths::saveFolder() + QLatin1Char('/'));
    const QString saved = pdf ? QStringLiteral(" 에 PDF파일이 저장되었습니다.") : QStringLiteral(" 에 엑셀파일이 저장되었습니다.");
    if (Msg::askYesNo(folder + saved + QStringLiteral("\r\r파일을 확인하시겠습니까?"), Msg::Kind::Information)
        && QFileInfo::exists(path))
        RunFile(path, QString(), QString());
}

QString ListScreen::savePdf(int page)
{
    return saveByRule(page, true);
}

QString ListScreen::saveXlsx(int page)
{
    return saveByRule(page, false);
}

void ListScreen::sbPrintClick()
{
    if (print(currentPage()))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

void ListScreen::sbPreviewClick()
{
    preview(currentPage());
}

void ListScreen::sbPdfClick()
{
    savePdf(currentPage());
}

void ListScreen::sbExcelClick()
{
    saveXlsx(currentPage());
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

#include "frames/ListScreen.h"

#include "core/AmountText.h"
#include "core/DateRoutines.h"
#include "data/ChangeBus.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AppPaths.h"
#include "platform/XlsxSheet.h"
#include "report/Report.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <numeric>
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

QString ListFilter::containsPattern(const QString& text)
{
    QString p;
    p.reserve(text.size() + 2);
    for (QChar c : text.toUpper()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            p += QLatin1Char('\\');
        p += c;
    }
    return QLatin1Char('%') + p + QLatin1Char('%');
}

QString ListFilter::searchCondition(const QString& param) const
{
    return QStringLiteral(" upper(%1) like :%2 escape '\\' ").arg(searchColumn, param);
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
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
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
    const int f = m_columnField[static_cast<size_t>(column)];
    const QVariant v = f < 0 ? QVariant() : m_rows[static_cast<size_t>(row)][static_cast<size_t>(f)];
    return format(m_columns[column], v);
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
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(f)];
}

Money ListModel::sum(const QString& field) const
{
    Money total;
    const int f = fieldIndex(field);
    if (f < 0)
        return total;
    for (const auto& row : m_rows)
        if (const auto m = Money::tryParse(plainNumber(row[static_cast<size_t>(f)])))
            total += *m;
    return total;
}

void ListModel::takeFields(const QSqlRecord& rec)
{
    m_fields.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << rec.fieldName(i).toLower();
    for (int c = 0; c < m_columns.size(); ++c)
        m_columnField[static_cast<size_t>(c)] = m_columns[c].field.isEmpty() ? -1 : fieldIndex(m_columns[c].field);
}

void ListModel::load(Query& q, int maxRows)
{
    beginResetModel();
    m_cursor.reset();
    m_tickNew = false;
    takeFields(q.record());
    m_rows = q.takeRows();
    if (maxRows >= 0 && m_rows.size() > static_cast<size_t>(maxRows))
        m_rows.resize(static_cast<size_t>(maxRows));
    m_ticks.assign(m_rows.size(), 0);
    endResetModel();
}

void ListModel::clear()
{
    beginResetModel();
    m_cursor.reset();
    m_rows.clear();
    m_ticks.clear();
    endResetModel();
}

void ListModel::loadFirst(std::unique_ptr<QSqlQuery> cursor, int rows, int maxRows)
{
    beginResetModel();
    m_cursor = std::move(cursor);
    m_maxRows = maxRows;
    m_tickNew = false;
    m_rows.clear();
    m_ticks.clear();
    takeFields(m_cursor->record());
    endResetModel();
    fetch(rows);
}

bool ListModel::fetch(int n)
{
    if (!m_cursor)
        return false;
    const size_t had = m_rows.size();
    size_t limit = static_cast<size_t>(std::max(0, n));
    if (m_maxRows >= 0)
        limit = std::min(limit, static_cast<size_t>(m_maxRows) > had ? static_cast<size_t>(m_maxRows) - had : 0);
    const int fields = static_cast<int>(m_fields.size());
    std::vector<std::vector<QVariant>> batch;
    batch.reserve(limit);
    bool more = limit > 0 || m_maxRows < 0;
    while (batch.size() < limit) {
        if (!m_cursor->next()) {
            more = false;
            break;
        }
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(fields));
        for (int i = 0; i < fields; ++i)
            row.push_back(m_cursor->value(i));
        batch.push_back(std::move(row));
    }
    QSqlError error;
    if (!more) {
        error = m_cursor->lastError();
        m_cursor.reset();
    }
    if (!batch.empty()) {
        beginInsertRows(QModelIndex(), static_cast<int>(had), static_cast<int>(had + batch.size() - 1));
        std::move(batch.begin(), batch.end(), std::back_inserter(m_rows));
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
    if (column < 0 || column >= columnCount() || m_columnField[static_cast<size_t>(column)] < 0)
        return;
    const ListColumn& c = m_columns[column];
    const auto f = static_cast<size_t>(m_columnField[static_cast<size_t>(column)]);
    const bool numeric = !c.display && (c.kind == ColumnKind::Money || c.kind == ColumnKind::Quantity);
    fetchAll();
    beginResetModel();
    // Empty cells sort below everything.
    auto less = [&](const std::vector<QVariant>& a, const std::vector<QVariant>& b) {
        if (numeric)
            return Money::tryParse(plainNumber(a[f])) < Money::tryParse(plainNumber(b[f]));
        return format(c, a[f]) < format(c, b[f]);
    };
    // Sorted through the row numbers, so each tick stays with its row.
    std::vector<size_t> order_(m_rows.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    auto byRow = [&](size_t a, size_t b) { return less(m_rows[a], m_rows[b]); };
    if (order == Qt::AscendingOrder)
        std::stable_sort(order_.begin(), order_.end(), byRow);
    else
        std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return byRow(b, a); });
    std::vector<std::vector<QVariant>> rows;
    std::vector<char> ticks;
    rows.reserve(m_rows.size());
    ticks.reserve(m_ticks.size());
    for (size_t i : order_) {
        rows.push_back(std::move(m_rows[i]));
        ticks.push_back(m_ticks[i]);
    }
    m_rows = std::move(rows);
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
        else if (col.kind == ColumnKind::Money)
            sample = QStringLiteral("00,000,000");
        else if (col.field.endsWith(QLatin1String("_ein")))
            sample = QStringLiteral("000-00-00000");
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
    MaskEdit *from = nullptr, *to = nullptr;
    QComboBox* choice = nullptr;
    QLineEdit* search = nullptr;
    QLineEdit *customerKey = nullptr, *customerName = nullptr;
    ListFilter last;
    QList<Money> sums;
    bool ran = false;
    bool stale = false;
    bool loading = false;

    // The declared totals over the rows read so far.
    void sumTotals()
    {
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
            connect(e, &QLineEdit::editingFinished, e, [e] {
                if (!e->isBlank())
                    e->setMaskedText(NormaliseDate(e->maskedText()));
            });
            return e;
        };
        p.from = dateBox(decl.period.from, QDate(today.year(), today.month(), 1));
        p.to = dateBox(decl.period.to, today);
        filters->addWidget(new QLabel(QStringLiteral("조회기간"), p.widget));
        filters->addWidget(p.from);
        filters->addWidget(new QLabel(QStringLiteral("~"), p.widget));
        filters->addWidget(p.to);
    }
    if (!decl.customer.key.isEmpty()) {
        p.customerKey = new QLineEdit(p.widget);
        p.customerKey->setObjectName(decl.customer.key);
        p.customerKey->hide();
        p.customerName = new QLineEdit(p.widget);
        p.customerName->setObjectName(decl.customer.name);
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

    // The grid with its counter and totals below it; the screen may add beside it.
    p.grid = new ListGrid(p.widget);
    p.grid->setObjectName(decl.grid);
    p.model = new ListModel(decl.columns, p.grid);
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

    m_tabs->addTab(p.widget, decl.caption);
    return index;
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

void ListScreen::rerun(int page, bool keepRow)
{
    if (page < 0 || page >= pageCount())
        return;
    runQuery(page, filter(page), keepRow ? state(page).grid->currentRow() : -1);
}

void ListScreen::runQuery(int page, const ListFilter& f, int keepRow)
{
    PageState& p = state(page);
    if (!p.decl.query)
        return;
    const QSqlDatabase db = p.decl.database ? p.decl.database() : frmDM1->main();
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
    showCounts(page);
    if (p.model->hasMoreRows())
        p.batches->start();
    m_choosingAfterLoad = true;
    rowChosen(page, row);
    m_choosingAfterLoad = false;
    loaded(page);
}

void ListScreen::fetchBatch(int page)
{
    // Later batches are larger: the first one is what the user waits for.
    state(page).model->fetch(4 * state(page).decl.batchRows);
}

void ListScreen::finishRows(int page)
{
    PageState& p = state(page);
    if (p.batches)
        p.batches->stop();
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
    if (p.decl.reportTemplate.isEmpty() || p.model->rowCount() == 0)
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
    r.setDataSource(p.decl.reportSource, names, m->rowCount(), [m, columnOf](int row, int k) {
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

void ListScreen::preview(int page)
{
    Report r;
    if (prepareReport(page, r))
        r.preview(printerName());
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
                                     !col.display && (col.kind == ColumnKind::Money || col.kind == ColumnKind::Quantity)};
    }
    const ListModel* m = p.model;
    QString error;
    const QString sheet = p.decl.caption.isEmpty() ? windowTitle() : p.decl.caption;
    if (!XlsxSheet::write(path, sheet, columns, m->rowCount(),
                          [m, shown](int row, int k) { return m->text(row, shown[k]); }, &error)) {
        Msg::show(QStringLiteral("파일을 저장하지 못했습니다.\r\r") + path + QStringLiteral("\r") + error);
        return false;
    }
    return true;
}

QString ListScreen::askSavePath(const QString& filter, const QString& suffix)
{
    QString folder = AppPaths::saveFolder();
    if (!QFileInfo(folder).isDir())
        folder = AppPaths::programFolder();
    QFileDialog dialog(this, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(windowTitle() + QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                      + QLatin1Char('.') + suffix);
    if (execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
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
    const QString path = askSavePath(QStringLiteral("PDF 파일 (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty() && exportPdf(currentPage(), path))
        Msg::show(QStringLiteral("PDF 파일을 저장했습니다.\r\r") + path);
}

void ListScreen::sbExcelClick()
{
    const QString path = askSavePath(QStringLiteral("엑셀 파일 (*.xlsx)"), QStringLiteral("xlsx"));
    if (!path.isEmpty() && exportXlsx(currentPage(), path))
        Msg::show(QStringLiteral("엑셀 파일을 저장했습니다.\r\r") + path);
}

void ListScreen::FormShow()
{
    for (int i = 0; i < pageCount(); ++i)
        grid(i)->fitColumnsToFont();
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

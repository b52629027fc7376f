/*
 * Keeps the rows of a list screen in memory, turns them into cell texts, ticks and sums, and shows
 * them in a table view. A load takes the field names first, then packs rows into m_rows; a cursor
 * load goes on batch by batch through fetch until the cursor ends or continueAsWindow hands the
 * remaining rows to a RowWindow. m_shown is the number of rows the view has been told of, and
 * m_ticks runs parallel to it. A cell goes from the column's field index to the stored value and
 * through format to its text, which a text set by the screen can replace. Sorting reorders the
 * held rows, unless a sorter is set or a window supplies part of the list.
 */
#include "core/MoneyRange.h"
#include "core/ShownText.h"
#include "frames/ListScreen.h"

#include "core/AmountText.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/ResultColumns.h"
#include "ui/ColumnSamples.h"
#include "ui/ContentWidths.h"

#include <QElapsedTimer>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <numeric>
#include <algorithm>

// ---- ListColumn

namespace {
// The factories below all build through here, so a member they do not set keeps the default of
// ListColumn.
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

// Width 0 is what hides the column: ListScreen::setColumns hides each column whose width is not
// positive. The field is still mapped, so its text and value can be read by row. Without a heading
// the field name stands in.
ListColumn ListColumn::hidden(const QString& field, const QString& heading)
{
    return column(heading.isEmpty() ? field : heading, 0, field, ColumnKind::Text);
}

// Has no field, so takeFields maps it to -1 and its text stays empty; the box is drawn from
// m_ticks through the check state role.
ListColumn ListColumn::tick(int width, const QString& heading)
{
    return column(heading, width, QString(), ColumnKind::Tick);
}

// Returns a changed copy, as the other modifiers do, so they can be chained on a factory. The
// function then replaces the formatting by kind, and the column no longer sorts as an amount
// unless sortedAsNumber is added.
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

// A mask with nothing typed holds no digit and becomes empty: "   -    -    " gives nothing, while
// "010-    -    " is kept whole because of its digits.
QString ListColumn::typedOnly(const QVariant& v)
{
    const QString t = v.isNull() ? QString() : v.toString();
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) ? t : QString();
}

ListColumn ListColumn::sortedAsNumber() const
{
    ListColumn c = *this;
    c.sortsAsNumber = true;
    return c;
}

// The SQL goes into the order by of ListScreen::statement in place of the field. Give one
// expression: " desc" is appended to the end of the key, so in "a, b" it would turn b alone.
ListColumn ListColumn::orderedBy(const QString& sql) const
{
    ListColumn c = *this;
    c.orderBy = sql;
    return c;
}

Qt::Alignment ListColumn::alignment() const
{
    if (align) {
        Qt::Alignment a = align;
        // An alignment given as horizontal only, such as Qt::AlignRight, would leave the text at
        // the top of the cell; vertical centring is added unless the caller chose a vertical part.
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

// Builds the LIKE pattern for "contains", in upper case to match the upper() in searchCondition.
// "a_5%" becomes "%A\_5\%%". 300 characters that each need an escape make 602 with the outer
// signs, within the varchar(1000) of the cast. An empty text gives "%%", which matches every value
// that is not null.
QString ListFilter::containsPattern(const QString& text)
{
    QString p;
    p.reserve(text.size() + 2);
    for (QChar c : text.left(kLongestSearch).toUpper()) {
        // The backslash is escaped along with the wildcards because it is the escape character
        // itself; a single one in the text would otherwise be taken together with the character
        // after it.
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
    // A column name cannot be a bound parameter, so searchColumn becomes part of the statement;
    // ListScreen::filter takes it from the declared search fields. The typed text goes in through
    // bindSearch, under the same parameter name.
    return QStringLiteral(" upper(%1) like cast(:%2 as varchar(1000)) escape '\\' ").arg(searchColumn, param);
}

void ListFilter::bindSearch(Query& q, const QString& param) const
{
    q.param(param, containsPattern(searchText));
}

// ---- ListPage

QString ListPage::shown(const std::optional<Money>& total)
{
    return total ? FormatAmountText(*total) : QString();
}

// Ignores the current row but takes it, so that it is called with the same arguments as
// positionOfCount; showCounts chooses between the two by whether a row was clicked.
QString ListPage::countOnly(int, int count)
{
    return FormatCount(count) + QStringLiteral(" 건");
}

QString ListPage::positionOfCount(int current, int count)
{
    return count == 0 ? QStringLiteral("0 / 0") : positionOrBlank(current, count);
}

// Row 3 of 120 reads "3 / 120". An empty list reads as nothing here, where positionOfCount says "0
// / 0".
QString ListPage::positionOrBlank(int current, int count)
{
    return count == 0 ? QString() : FormatCount(current) + QStringLiteral(" / ") + FormatCount(count);
}

// ---- ListModel

ListModel::ListModel(QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_columnField(m_columns.size(), -1)
{
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // Counts m_shown, not m_rows: fetch packs rows before it announces them, and a window adds
    // rows that are not held at all. A view that saw m_rows.size() would meet rows it had not been
    // told of, or miss the window's.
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

// A click on a box arrives here from the view's delegate, which acts on the checkable flag set in
// flags; the grid's missing edit triggers do not stop it. Other roles and other columns are
// refused.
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
    // A row has one tick however many tick columns are declared, so each of them is told to
    // repaint.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].kind == ColumnKind::Tick)
            emit dataChanged(index(row, c), index(row, c), {Qt::CheckStateRole});
}

void ListModel::setAllTicked(bool on)
{
    // Remembered for rows that have not arrived: fetch and continueAsWindow give new rows this
    // state, so "tick all" pressed while batches still come covers the later ones too. A new load
    // sets it back to off.
    m_tickNew = on;
    std::fill(m_ticks.begin(), m_ticks.end(), on);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::CheckStateRole});
}

QList<int> ListModel::tickedRows()
{
    // The rest of the list is read first, since rows still behind the cursor may arrive ticked
    // through m_tickNew. The result is in ascending row order.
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

// The common first step for showing, summing and sorting a number, so that all three read the same
// value: "12,500" becomes "12500". Null gives an empty string.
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
    // A masked number or date stored with nothing typed ("      -       ") is
    // shown, printed and exported as nothing.
    if (c.display)
        return ShownMasked(c.display(v));
    // Checked after the display function, which therefore receives nulls as well and has to give a
    // text for them.
    if (v.isNull())
        return {};
    switch (c.kind) {
    case ColumnKind::Money:
    case ColumnKind::Quantity: {
        QString plain = plainNumber(v);
        // The marker stands for a row's own sum beyond the money type. The cell is left blank
        // here, and overFields lets the screen name the column in its message.
        if (plain == MoneyRange::overText())
            return {};
        // NUMERIC(18,4) read as text carries the scale's zeros: 30000.0000 shows 30,000.
        if (plain.contains(QLatin1Char('.'))) {
            // Runs only when there is a decimal point, or 30000 would lose its own zeros. Zeros go
            // first and then a point left bare: "12.5000" becomes "12.5", "7.00" becomes "7." and
            // then "7".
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
    {
        // A date left empty is stored as the blank mask ("    -  -  "): shown empty.
        const QString t = v.toString();
        // remove changes the string it is called on, so the test works on a copy and a date with
        // anything typed is returned exactly as stored.
        return QString(t).remove(QLatin1Char('-')).trimmed().isEmpty() ? QString() : t;
    }
    case ColumnKind::Text:
    case ColumnKind::Tick:
        break;
    }
    return ShownMasked(v.toString());
}

QString ListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    // Texts set by setShownText win over the stored value. The key packs the row above 16 bits of
    // column: row 3, column 2 is 3 * 65536 + 2 = 196610. It names a position, not a record, so
    // loading, clearing and sorting the held rows all empty the map.
    if (!m_shown_texts.isEmpty()) {
        const auto it = m_shown_texts.constFind((qint64(row) << 16) | column);
        if (it != m_shown_texts.constEnd())
            return *it;
    }
    // A column without a field in the result passes a null on: blank by kind, but a display
    // function may still make a text of it.
    const int f = m_columnField[static_cast<size_t>(column)];
    return format(m_columns[column], f < 0 ? QVariant() : stored(row, f));
}

// Held rows answer first; the window is asked only for those past them, by the row's number in the
// whole list and the field's place in m_fields. After continueAsWindow the window's statement must
// therefore give the same fields in the same order as the cursor did.
QVariant ListModel::stored(int row, int field) const
{
    if (!m_window || static_cast<size_t>(row) < m_rows.size())
        return m_rows.value(static_cast<size_t>(row), field);
    try {
        return m_window->value(row, field);
    } catch (const DbError&) {
        // Drawn while the connection failed: the cell stays empty, the next
        // search says why.
        return {};
    }
}

// Changes what the cell shows and nothing else: value, sum and sorting go on using the stored
// value. A row or column out of range is ignored.
void ListModel::setShownText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    m_shown_texts.insert((qint64(row) << 16) | column, text);
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void ListModel::setRowColour(std::function<QVariant(const ListModel& m, int row)> colour)
{
    // No dataChanged is emitted, so rows already painted take the new colour when they are next
    // drawn.
    m_rowColour = std::move(colour);
}

// m_fields is kept in lower case, so the lookup ignores case. It gives -1 for an unknown field and
// the first place when a name occurs twice.
int ListModel::fieldIndex(const QString& field) const
{
    return static_cast<int>(m_fields.indexOf(field.toLower()));
}

void ListModel::showIn(int row, std::initializer_list<std::pair<QLineEdit*, int>> boxes) const
{
    for (auto [box, column] : boxes) {
        box->setText(text(row, column));
        // Setting the text leaves the cursor at its end; moved to the start, a text longer than
        // the box shows its beginning.
        box->setCursorPosition(0);
    }
}

// The stored value, without display function or formatting. An unknown field and a row out of
// range both give an invalid variant, which reads as null like an empty database value.
QVariant ListModel::value(int row, const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= rowCount())
        return {};
    return stored(row, f);
}

Money ListModel::sum(const QString& field) const
{
    // Exact however far the running sum passes the money type's range: only
    // the total shown has to fit.
    return exactSum(field).value();
}

// Adds the held rows only. While batches are still coming, or with a window behind them, this is a
// part of the list, which is why ListScreen has the database sum such lists or waits for the last
// batch. Values that do not parse as an amount are skipped, and an unknown field leaves the sum
// empty.
MoneySum ListModel::exactSum(const QString& field) const
{
    MoneySum total;
    const int f = fieldIndex(field);
    if (f < 0)
        return total;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (const auto m = Money::tryParse(plainNumber(m_rows.value(r, f))))
            total += *m;
    return total;
}

QStringList ListModel::overFields() const
{
    QStringList out;
    for (size_t f = 0; f < static_cast<size_t>(m_fields.size()); ++f) {
        // m_over starts empty with each load and may be shorter than the field list, so the size
        // is tested before the flag; the window's flags are treated alike.
        const bool held = f < m_over.size() && m_over[f];
        const bool windowed = m_window && f < m_window->overFields().size() && m_window->overFields()[f];
        if (held || windowed)
            out << m_fields[static_cast<int>(f)];
    }
    return out;
}

void ListModel::takeFields(const QSqlRecord& rec)
{
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    takeFields(fields);
}

// Works out each column's field position once, so that drawing a cell needs no search by name. It
// has to run before fetch, which takes the width of a packed row from m_fields. A column whose
// field is not in the result gets -1.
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
    m_over.clear();
    m_window.reset();
    m_shown_texts.clear();
    m_cursor.reset();
    m_tickNew = false;
    takeFields(q.record());
    m_rows.clear();
    {
        const auto rows = q.takeRows();
        for (const auto& row : rows) {
            noteOver(m_over, row);
            m_rows.append(row.data(), static_cast<int>(row.size()));
        }
    }
    // A negative maxRows means no limit; 0 keeps no rows.
    if (maxRows >= 0)
        m_rows.truncate(static_cast<size_t>(maxRows));
    m_shown = m_rows.size();
    m_ticks.assign(m_rows.size(), 0);
    endResetModel();
}

// Loads rows the screen supplies itself. ListScreen also calls it with no fields and no rows, to
// empty the grid while a read runs beside the windows.
void ListModel::loadValues(const QStringList& fields, const QList<QVariantList>& rows)
{
    beginResetModel();
    m_over.clear();
    m_window.reset();
    m_shown_texts.clear();
    m_cursor.reset();
    m_tickNew = false;
    takeFields(fields);
    m_rows.clear();
    for (const QVariantList& row : rows) {
        QVariantList values = row;
        // Packed rows all have the width of the field list. A row of 3 values under 5 fields gets
        // 2 null strings, and values beyond the last field are left out by the append below.
        while (values.size() < fields.size())
            values << QVariant(QMetaType(QMetaType::QString));
        // A figure the screen left empty is told, as the loaded lists tell theirs.
        noteOver(m_over, std::vector<QVariant>(values.cbegin(), values.cend()));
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
    // The old field positions mean nothing for the new columns. With every column at -1 and no
    // field names, the view finds no field to read if it asks between this reset and the clear
    // below; the next load maps them again.
    m_columnField.assign(m_columns.size(), -1);
    m_fields.clear();
    endResetModel();
    clear();
}

// Drops the rows along with the cursor or window that would supply more. The field names stay, so
// lookups by field still know the last result.
void ListModel::clear()
{
    beginResetModel();
    m_over.clear();
    m_window.reset();
    m_shown_texts.clear();
    m_cursor.reset();
    m_rows.clear();
    m_shown = 0;
    m_ticks.clear();
    endResetModel();
}

// Takes ownership of a cursor that has already been executed, as its result columns are read here.
// maxRows is stored because it limits the later batches too.
void ListModel::loadFirst(std::unique_ptr<QSqlQuery> cursor, int rows, int maxRows)
{
    beginResetModel();
    m_over.clear();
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
    // Called after the reset has ended: fetch announces its rows as an insertion, which must not
    // be nested inside a reset. If it throws, the old list is already gone and the rows read
    // before the error remain.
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
    m_over.clear();
    takeFields(std::move(fields));
    // No row is held, yet all are counted as shown, so stored asks the window for each of them.
    m_shown = static_cast<size_t>(count);
    m_ticks.assign(m_shown, 0);
    endResetModel();
}

void ListModel::continueAsWindow(std::unique_ptr<RowWindow> window)
{
    // The rows read so far stay held and are not read again: the window gives
    // those after them, when the grid first asks for one.
    const auto count = static_cast<size_t>(window->count());
    // Without the cursor fetch returns false from here on, and allRowsRead is not emitted by this
    // change.
    m_cursor.reset();
    m_window = std::move(window);
    if (count > m_shown) {
        // With 500 rows held and 12000 counted, rows 500 to 11999 are inserted. When the count is
        // no larger than what is shown, nothing is inserted and the held rows stay as they are.
        beginInsertRows(QModelIndex(), int(m_shown), int(count) - 1);
        m_shown = count;
        m_ticks.resize(m_shown, m_tickNew ? 1 : 0);
        endInsertRows();
    }
    // Every row of the list now has its own tick, so no later arrival needs the remembered state.
    m_tickNew = false;
}

// Reads up to n more rows, or until ms milliseconds are over if ms is not negative, and tells
// whether the cursor is still open. True does not promise another row: the end is found only when
// next fails, so a batch that takes exactly the last row still returns true.
bool ListModel::fetch(int n, int ms)
{
    QElapsedTimer slice;
    slice.start();
    if (!m_cursor)
        return false;
    const size_t had = m_shown;
    size_t limit = static_cast<size_t>(std::max(0, n));
    // The row limit covers all batches together: with a maximum of 1000, 900 rows shown and n =
    // 500, 100 are read.
    if (m_maxRows >= 0)
        limit = std::min(limit, static_cast<size_t>(m_maxRows) > had ? static_cast<size_t>(m_maxRows) - had : 0);
    const int fields = static_cast<int>(m_fields.size());
    size_t taken = 0;
    // At the row limit there is nothing left to ask for, so this call closes the cursor without
    // reading. The batch that reached the limit still returned true; the one after it reports the
    // end.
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
        noteOver(m_over, row);
        m_rows.append(row.data(), fields);
        ++taken;
        // The clock is read at every 64th row, so a slice of 50 ms ends at the first multiple of
        // 64 rows past that time and always makes some progress.
        if (ms >= 0 && taken % 64 == 0 && slice.elapsed() >= ms)
            break;
    }
    QSqlError error;
    if (!more) {
        // next fails both at the end and on an error, and only lastError tells them apart. It is
        // copied before the cursor is destroyed and thrown at the very end, so that rows read
        // before a failure are shown and the model is consistent when the exception leaves.
        error = m_cursor->lastError();
        m_cursor.reset();
    }
    if (taken > 0) {
        // Packed already; the views see them from the insertion on.
        beginInsertRows(QModelIndex(), static_cast<int>(had), static_cast<int>(had + taken - 1));
        // The count moves between the begin and end of the insertion, as Qt requires, and the
        // ticks grow with it so that every shown row has one.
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
    // The body is empty because fetch does the work and returns false once the cursor is closed.
    // Rows of a window are not read by this, and a read error passes through to the caller.
    while (fetch(4096)) {
    }
}

void ListModel::sort(int column, Qt::SortOrder order)
{
    // With a sorter set, no held row is moved here; the sorter decides what the new order means.
    if (m_sorter)
        m_sorter(column, order);
    else
        sortHeld(column, order);
}

void ListModel::sortHeld(int column, Qt::SortOrder order)
{
    // A listing too long to hold keeps the statement's order.
    if (m_window || column < 0 || column >= columnCount() || m_columnField[static_cast<size_t>(column)] < 0)
        return;
    const ListColumn& c = m_columns[column];
    const auto f = static_cast<size_t>(m_columnField[static_cast<size_t>(column)]);
    // Rows arriving after the sort would be appended in the statement's order, so the rest is read
    // first.
    fetchAll();
    // A column of numbers sorts as numbers (1, 2, 10), by its kind, its
    // declaration, or the values themselves: every one stored as a number.
    bool numeric = (!c.display || c.sortsAsNumber) && (c.kind == ColumnKind::Money || c.kind == ColumnKind::Quantity);
    // A text column is tested value by value. Stored numbers pass, and texts pass only if the
    // column was declared to sort as numbers: "2" and "10" then sort as 2, 10, otherwise as "10",
    // "2". One value that fails makes the whole column sort as text, and so does a column with
    // nothing but empty cells.
    if (!numeric && c.kind == ColumnKind::Text && (c.sortsAsNumber || !c.display)) {
        bool any = false, all = true;
        for (size_t r = 0; r < m_rows.size() && all; ++r) {
            const QVariant v = m_rows.value(r, static_cast<int>(f));
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
                continue;
            any = true;
            const bool stored = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                                || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong
                                || v.typeId() == QMetaType::Double;
            all = stored || (c.sortsAsNumber && Money::tryParse(plainNumber(v)).has_value());
        }
        numeric = any && all;
    }
    // A reset makes the view forget its current row, so finishLoad sorts first and sets the row
    // afterwards.
    beginResetModel();
    m_shown_texts.clear();
    // Each row's key read once; empty cells sort below everything.
    const size_t n = m_rows.size();
    // An optional without a value compares less than any amount, so cells that do not parse come
    // first in ascending order and last in descending.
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
    // Texts are compared as they are shown, after the display function or formatting, by character
    // code and not by the rules of a language.
    auto byRow = [&](size_t a, size_t b) { return numeric ? amounts[a] < amounts[b] : texts[a] < texts[b]; };
    // Sorted through the row numbers, so each tick stays with its row.
    std::vector<size_t> order_(n);
    // order_ lists old row numbers in their new order: amounts 30, 10, 20 ascending give 1, 2, 0.
    // Rows and ticks are both rearranged by it.
    std::iota(order_.begin(), order_.end(), size_t{0});
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // previous order in both directions: sorted by date and then by customer, each customer's rows
    // stay in date order.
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

// ---- ListGrid

void ListGrid::fitColumnsToFont()
{
    const ListModel* m = listModel();
    if (!m)
        return;
    const QFontMetrics fm = fontMetrics();
    for (int c = 0; c < m->columnCount(); ++c) {
        const ListColumn& col = m->columns()[c];
        // Setting a width on a hidden column would serve nothing while it is hidden, so columns
        // declared with width 0 are passed over.
        if (col.width <= 0 || isColumnHidden(c))
            continue;
        QString sample;
        // Picks the widest text to expect for the kind or field. A money column with a display
        // function shows something other than an amount, so it is not measured as one.
        if (col.kind == ColumnKind::Date)
            sample = QStringLiteral("0000-00-00");
        else if (col.kind == ColumnKind::Money && !col.display)
            sample = ColumnSamples::widestAmount();
        else if (col.field.endsWith(QLatin1String("_ein")))
            sample = QStringLiteral("000-00-00000");
        else if (col.field.compare(QLatin1String("pd_size"), Qt::CaseInsensitive) == 0)
            sample = ColumnSamples::productSize();
        // Columns are only ever widened, the present width being the least. At width 80, with a
        // heading of 70 and a sample of 95 pixels, the choice is between 80, 90 and 107, so 107 is
        // set. Without a sample the heading and the present width decide.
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

void ListGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    ContentWidths::follow(this);
}

ListModel* ListGrid::listModel() const
{
    // Null when no model is set or it is of another type, so callers test the result.
    return qobject_cast<ListModel*>(model());
}

int ListGrid::dataRowCount() const
{
    return model() ? model()->rowCount() : 0;
}

// The column comes first and counts from 0, but the row counts from 1: cell(0, 1) is the first
// cell of the list. Row 0 becomes -1 and gives an empty text.
QString ListGrid::cell(int col, int row) const
{
    const ListModel* m = listModel();
    return m ? m->text(row - 1, col) : QString();
}

// The row is -1 when nothing is current; ListScreen::runQuery takes such a value as no row to
// keep.
int ListGrid::currentRow() const
{
    const QModelIndex i = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    return i.isValid() ? i.row() : -1;
}

void ListGrid::setCurrentRow(int row)
{
    // Any row outside the list, such as the -1 that finishLoad passes for an empty one, clears
    // both the selection and the current index. Clearing the selection alone would leave
    // currentRow reporting the old row.
    if (!model() || row < 0 || row >= model()->rowCount()) {
        clearSelection();
        if (selectionModel())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    int col = 0;
    // The current index goes to the first visible column, as a hidden cell cannot be shown or
    // scrolled to. If all are hidden, the last one is taken.
    while (col < model()->columnCount() - 1 && isColumnHidden(col))
        ++col;
    setCurrentIndex(model()->index(row, col));
    selectRow(row);
}

void ListGrid::keyPressEvent(QKeyEvent* e)
{
    // Enter opens the current row by the same signal as a double click. Without a current row the
    // key goes to the table view as usual.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0) {
        emit opened(currentRow());
        return;
    }
    QTableView::keyPressEvent(e);
}

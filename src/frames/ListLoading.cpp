#include "frames/ListScreen.h"
#include "frames/ListPageState.h"

#include "core/AmountText.h"
#include "core/MoneyRange.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/ReadBeside.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

// ---- Running a page's query

QSqlDatabase ListScreen::PageState::db() const
{
    return decl.database ? decl.database() : frmDM1->main();
}

namespace {

bool isAmount(const ListColumn& c)
{
    return !c.display && (c.kind == ColumnKind::Money || c.kind == ColumnKind::Quantity);
}

}

std::function<void(Query& q, const ListFilter& f)> ListScreen::statement(int page) const
{
    const PageState& p = state(page);
    const QList<ListColumn>& columns = p.decl.columns;
    const int c = p.sortColumn;
    if (!p.decl.sortInDatabase || c < 0 || c >= columns.size() || columns[c].field.isEmpty()
        || !p.model->hasField(columns[c].field))
        return p.decl.query;
    // Ties by the other fields shown: pages read apart (a jump, a reopened
    // cursor) then agree on where every row stands.
    auto key = [](const ListColumn& col) {
        if (!col.orderBy.isEmpty())
            return col.orderBy;
        return isAmount(col) || col.sortsAsNumber ? QStringLiteral("amount_order(%1)").arg(col.field) : col.field;
    };
    QStringList keys{key(columns[c]) + (p.sortOrder == Qt::DescendingOrder ? QStringLiteral(" desc") : QString())};
    QStringList seen{columns[c].field.toLower()};
    for (const ListColumn& col : columns)
        if (!col.field.isEmpty() && !seen.contains(col.field.toLower()) && p.model->hasField(col.field)) {
            seen << col.field.toLower();
            keys << key(col);
        }
    return [query = p.decl.query, by = keys.join(QStringLiteral(", "))](Query& q, const ListFilter& f) {
        q.add(QStringLiteral("select * from ("));
        query(q, f);
        q.add(QStringLiteral(") listed order by ") + by);
    };
}

void ListScreen::sortInDatabase(int page, int column, Qt::SortOrder order)
{
    PageState& p = state(page);
    p.sortColumn = column;
    p.sortOrder = order;
    // No column: the sort was taken back (new columns), nothing to read again.
    if (column >= 0 && p.ran && !p.loading)
        runQuery(page, p.last, -1);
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
    stopCounting(page);
    p.decl.columns = columns;
    // A sort in the database named a column of the columns before.
    if (p.decl.sortInDatabase && p.sortColumn >= 0) {
        p.sortColumn = -1;
        p.grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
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
    if (!p.decl.query && !p.decl.fill && !p.decl.readBeside)
        return;
    stopCounting(page);
    p.summedInDatabase = false;
    p.totalsFromRows = false;
    p.counted = -1;
    p.unshown.clear();
    p.unshownHeadings.clear();
    p.unshownTold = false;
    if (p.decl.readBeside) {
        readRowsBeside(page, f, keepRow);
        return;
    }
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
    p.summedInDatabase = false;
    p.counted = -1;
    const QSqlDatabase db = p.db();
    const auto fill = statement(page);
    Query q(db);
    fill(q, f);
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
    try {
        if (!inBatches) {
            p.model->load(q, p.decl.maxRows);
            return;
        }
        // A listing that may be read as shown takes its first batch alone: the
        // row to keep may lie beyond what it holds.
        const int first = p.decl.heldRows > 0 ? p.decl.batchRows : std::max(p.decl.batchRows, keepRow + 1);
        p.model->loadFirst(std::move(cursor), first, p.decl.maxRows);
        // Lists that declare neither keep summing the rows they read.
        if (!p.model->hasMoreRows() || (!p.decl.totalsQuery && p.decl.heldRows <= 0))
            return;
        // Grouped rows are held whatever their count: their count and totals
        // are summed over them once the batches have read the last, where a
        // statement of its own would group the period again.
        if (p.decl.holdsAll && p.decl.holdsAll()) {
            if (keepRow >= p.model->rowCount())
                p.model->fetch(keepRow + 1 - p.model->rowCount());
            p.totalsFromRows = p.model->hasMoreRows();
            return;
        }
        // More rows to come: counted and summed by the database, nothing over
        // the rows read. That reads the whole list, so it is done beside the
        // windows while the first rows are in use; only a reload keeping a row
        // that a listing read as shown may hold past its first batch waits for it.
        p.summedInDatabase = true;
        if (p.decl.heldRows > 0 && keepRow >= p.model->rowCount())
            takeCount(page, countOn(p.db(), askCount(page, f)), keepRow, f);
        else
            countBeside(page, f);
    } catch (...) {
        p.loading = false;
        throw;
    }
}

void ListScreen::takeCount(int page, Counted counted, int keepRow, const ListFilter& f)
{
    PageState& p = state(page);
    p.counted = counted.count;
    p.sums = std::move(counted.sums);
    p.unshown = std::move(counted.unshown);
    if (!p.model->hasMoreRows())
        return;
    // A whole book is not held but read as shown, following the rows read so far.
    if (p.decl.heldRows > 0 && p.counted > p.decl.heldRows) {
        if (p.batches)
            p.batches->stop();
        const auto fill = statement(page);
        p.model->continueAsWindow(std::make_unique<RowWindow>(
            p.db(), [fill, f](Query& wq) { fill(wq, f); },
            p.counted, std::max(500, p.decl.batchRows), 16));
    } else if (keepRow >= p.model->rowCount()) {
        p.model->fetch(keepRow + 1 - p.model->rowCount());
    }
}

void ListScreen::countBeside(int page, const ListFilter& f)
{
    PageState& p = state(page);
    p.asked = askCount(page, f);
    p.countDue = true;
    p.counting = std::make_unique<QObject>();
    ReadBeside::read<Counted>(
        p.counting.get(), p.db(),
        [asked = p.asked](const QSqlDatabase& own) { return countOn(own, asked); },
        [this, page](Counted&& c) { runGuarded([&] { countCame(page, std::move(c)); }); },
        [this, page](const DbError& e) { readFailed(page, std::make_exception_ptr(e)); });
}

void ListScreen::readFailed(int page, std::exception_ptr error)
{
    stopCounting(page);
    showCounts(page);
    QvlApplication::handleException(error);
}

void ListScreen::stopCounting(int page)
{
    PageState& p = state(page);
    p.countDue = false;
    // Its end cancels the read.
    p.counting.reset();
    p.asked = CountAsked();
    p.rowsRead = {};
}

void ListScreen::readRowsBeside(int page, const ListFilter& f, int keepRow)
{
    PageState& p = state(page);
    auto read = p.decl.readBeside(f);
    if (p.batches)
        p.batches->stop();
    p.loading = true;
    p.model->loadValues({}, {});
    p.loading = false;
    p.rowsRead = read;
    p.rowsFilter = f;
    p.rowsKeep = keepRow;
    p.countDue = true;
    p.counting = std::make_unique<QObject>();
    showCounts(page);
    if (p.counter)
        p.counter->setText(QStringLiteral("자료를 읽는 중입니다."));
    ReadBeside::read<ListPage::Rows>(
        p.counting.get(), p.db(), std::move(read),
        [this, page](ListPage::Rows&& rows) { runGuarded([&] { rowsCame(page, std::move(rows)); }); },
        [this, page](const DbError& e) { readFailed(page, std::make_exception_ptr(e)); });
}

void ListScreen::rowsCame(int page, ListPage::Rows rows)
{
    PageState& p = state(page);
    const ListFilter f = p.rowsFilter;
    const int keepRow = p.rowsKeep;
    stopCounting(page);
    p.loading = true;
    p.model->loadValues(rows.fields, rows.rows);
    finishLoad(page, f, keepRow);
}

void ListScreen::countCame(int page, Counted counted)
{
    PageState& p = state(page);
    stopCounting(page);
    takeCount(page, std::move(counted), -1, p.last);
    // The batches held back for the count go on.
    if (p.model->hasMoreRows() && p.batches && !p.batches->isActive())
        p.batches->start();
    showCounts(page);
    totalsCame(page);
    tellUnshownTotals(page);
}

bool ListScreen::totalsDue(int page) const
{
    return state(page).totalsFromRows || state(page).countDue;
}

void ListScreen::finishLoad(int page, const ListFilter& f, int keepRow)
{
    PageState& p = state(page);
    if (p.tickAll)
        p.tickAll->setChecked(false);
    const QHeaderView* header = p.grid->horizontalHeader();
    // Sorted in the database already, by the statement.
    if (p.decl.sortable && !p.decl.sortInDatabase && header->sortIndicatorSection() >= 0)
        p.model->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    const int rows = p.model->rowCount();
    const int row = rows == 0 ? -1 : keepRow < 0 ? 0 : std::min(keepRow, rows - 1);
    p.grid->setCurrentRow(row);
    p.loading = false;

    p.last = f;
    p.ran = true;
    p.stale = false;
    p.clicked = false;
    if (!p.summedInDatabase && !p.totalsFromRows)
        p.sumTotals();
    else if (p.totalsFromRows)
        p.sums.clear();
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
    tellUnshownTotals(page);
}

void ListScreen::noteUnshownTotal(int page, const QString& heading)
{
    PageState& p = state(page);
    if (!p.unshownHeadings.contains(heading))
        p.unshownHeadings << heading;
}

bool ListScreen::totalShown(int page, const QString& field) const
{
    return !state(page).unshown.contains(field, Qt::CaseInsensitive);
}

void ListScreen::tellUnshownTotals(int page)
{
    PageState& p = state(page);
    if (p.unshownTold || p.countDue)
        return;
    // Rows still coming in batches may hold more: one message once they are read.
    if (p.model->hasMoreRows() && !p.model->window())
        return;
    const auto headingOf = [&p](const QString& field) {
        for (const ListColumn& c : p.decl.columns)
            if (c.field.compare(field, Qt::CaseInsensitive) == 0 && !c.heading.isEmpty())
                return c.heading;
        return field;
    };
    // A screen that names its totals itself (boxes of its own) names them all.
    QStringList names;
    for (const QString& field : p.unshownHeadings.isEmpty() ? p.unshown : QStringList()) {
        const QString heading = headingOf(field);
        if (!names.contains(heading))
            names << heading;
    }
    for (const QString& h : p.unshownHeadings)
        if (!names.contains(h))
            names << h;
    // Cells of rows whose own sum passes the money type, in the grid's order.
    QStringList cells;
    const QStringList over = p.model->overFields();
    for (const ListColumn& c : p.decl.columns)
        if (c.width > 0 && !c.field.isEmpty() && over.contains(c.field.toLower()) && !cells.contains(c.heading))
            cells << c.heading;
    if (names.isEmpty() && cells.isEmpty())
        return;
    p.unshownTold = true;
    if (cells.isEmpty()) {
        Msg::show(unshownTotalsMessage(names));
        return;
    }
    QString text = QStringLiteral("다음 금액은 표시할 수 있는 금액의 범위를 넘은 행에서 비워 두었습니다: [%1]")
                       .arg(cells.join(QStringLiteral(", ")));
    if (!names.isEmpty())
        text += QStringLiteral("\r합계도 범위를 넘어 비워 두었습니다: [%1]").arg(names.join(QStringLiteral(", ")));
    Msg::show(text + QStringLiteral("\r\r나머지 행과 금액은 그대로 표시됩니다."));
}

QString unshownTotalsMessage(const QStringList& names)
{
    return QStringLiteral("다음 합계는 표시할 수 있는 금액의 범위를 넘어 비워 두었습니다: [%1]\r\r각 행의 금액은 그대로 표시됩니다.")
        .arg(names.join(QStringLiteral(", ")));
}

void ListScreen::fetchBatch(int page)
{
    PageState& p = state(page);
    // The batches, each a turn of the event loop, would come before the window's
    // own repaint: the first rows are painted before the next are read (waiting
    // a moment at most, for a grid that is not painted at all).
    if (*p.unpainted && p.grid->isVisible() && p.sinceLoad.elapsed() < 200)
        return;
    // Until the count says whether the listing is held or read as shown, the
    // first batch is all it reads: rows read beyond it would be read again.
    if (p.countDue && p.decl.heldRows > 0) {
        p.batches->stop();
        return;
    }
    // Later batches read for a slice of time, not a count: the first one is
    // what the user waits for, and each turn of the event loop between
    // batches costs a repaint of the grid and its labels.
    p.model->fetch(std::numeric_limits<int>::max(), 50);
}

ListScreen::CountAsked ListScreen::askCount(int page, const ListFilter& f) const
{
    const PageState& p = state(page);
    CountAsked asked;
    asked.fields = p.decl.totals;
    asked.sums.setDatabase(p.db());
    if (p.decl.totalsQuery)
        p.decl.totalsQuery(asked.sums, f);
    else
        sumsOverStatement(asked.sums, f, p.decl.query, p.decl.totals);
    if (p.decl.totalsInParts) {
        Query parts(asked.sums.database());
        if (p.decl.totalsInParts(parts, f))
            asked.inParts = std::move(parts);
    }
    // Run on whatever connection the reader has.
    asked.sums.setDatabase(QSqlDatabase());
    if (asked.inParts)
        asked.inParts->setDatabase(QSqlDatabase());
    return asked;
}

ListScreen::Counted ListScreen::countOn(const QSqlDatabase& db, CountAsked asked)
{
    Counted out;
    Query& q = asked.sums;
    q.setDatabase(db);
    const auto overflow = [](const DbError& e) {
        return FirebirdStatus::isOverflow(e.status());
    };
    try {
        try {
            q.open();
        } catch (const DbError& e) {
            // Plain sums refused on the way (amounts of both signs past what the
            // engine holds): asked again in parts, which read every sum that fits.
            if (!overflow(e) || !asked.inParts)
                throw;
            q = std::move(*asked.inParts);
            q.setDatabase(db);
            q.open();
        }
    } catch (const DbError& e) {
        // A total of the screen's own statement past what the engine holds:
        // the rows are read all the same, the totals are told as not shown.
        if (!overflow(e))
            throw;
        for (const QString& field : asked.fields) {
            out.sums << Money();
            out.unshown << field;
        }
        return out;
    }
    for (const QString& field : asked.fields) {
        auto part = [&q](const QString& name) {
            return Money::tryParse(ListModel::plainNumber(q.eof() || !q.hasField(name) ? QVariant() : q.value(name)));
        };
        // A total summed in parts (sumsOverStatement) is put together here, where
        // one that does not fit the money type is told rather than refused by the engine.
        const QString over = field + QStringLiteral("_over");
        if (!q.eof() && q.hasField(over) && q.value(over).toLongLong() > 0) {
            out.sums << Money();
            out.unshown << field;
            continue;
        }
        const QString rest = field + QStringLiteral("_rest");
        if (!q.eof() && q.hasField(rest)) {
            const qlonglong whole = q.value(field).toString().trimmed().toLongLong();
            const __int128 raw = static_cast<__int128>(whole) * Money::Scale + part(rest).value_or(Money()).raw();
            const bool fits = raw <= INT64_MAX && raw >= INT64_MIN;
            out.sums << (fits ? Money::fromRaw(static_cast<int64_t>(raw)) : Money());
            if (!fits)
                out.unshown << field;
            continue;
        }
        out.sums << part(field).value_or(Money());
    }
    const QVariant count = q.eof() || !q.hasField(QStringLiteral("counted_rows")) ? QVariant() : q.value(QStringLiteral("counted_rows"));
    out.count = count.isValid() && !count.isNull() ? count.toInt() : -1;
    return out;
}

void ListScreen::sumsOverStatement(Query& q, const ListFilter& f,
                                   const std::function<void(Query& q, const ListFilter& f)>& statement,
                                   const QStringList& fields)
{
    // Summed as the grid sums: amounts kept as display text count, other texts do not.
    // Whole won and the rest apart, so that a total past the money type reaches
    // the program, which says so, instead of failing the engine's sum.
    QString sums = QStringLiteral("select count(*) as counted_rows");
    // A row's sum past the money type (a text that is no amount) leaves the total unknown.
    for (const QString& field : fields)
        sums += QStringLiteral(", ") + totalApart(QStringLiteral("amount_order(%1)").arg(field), field)
            + QStringLiteral(", sum(iif(cast(%1 as varchar(60)) = '%2', 1, 0)) as %1_over").arg(field, MoneyRange::overText());
    q.add(sums + QStringLiteral(" from ("));
    statement(q, f);
    q.add(QStringLiteral(") summed"));
}

QString ListScreen::totalApart(const QString& expr, const QString& field)
{
    return QStringLiteral("cast(sum(cast(trunc(%1) as bigint)) as varchar(40)) as %2"
                          ", cast(sum(%1 - trunc(%1)) as varchar(40)) as %2_rest")
        .arg(expr, field);
}

void ListScreen::finishRows(int page)
{
    PageState& p = state(page);
    if (p.batches)
        p.batches->stop();
    const bool came = std::exchange(p.totalsFromRows, false);
    // Every row read before the database's count came: the rows say it, unless
    // the totals are the screen's own statement.
    const bool summed = p.countDue && !p.decl.totalsQuery;
    if (summed) {
        stopCounting(page);
        p.summedInDatabase = false;
        p.counted = -1;
    }
    if (!p.decl.totalsQuery || came)
        p.sumTotals();
    showCounts(page);
    if (came || summed)
        totalsCame(page);
    tellUnshownTotals(page);
}

void ListScreen::fetchAllRows(int page)
{
    PageState& p = state(page);
    // An action on every row (an export, a printout) waits for the rows or the
    // count: read here rather than waited for.
    if (p.countDue) {
        const auto read = p.rowsRead;
        CountAsked asked = p.asked;
        stopCounting(page);
        try {
            if (read)
                rowsCame(page, read(p.db()));
            else
                countCame(page, countOn(p.db(), std::move(asked)));
        } catch (...) {
            showCounts(page);
            throw;
        }
    }
    p.model->fetchAll();
}

void ListScreen::showCounts(int page)
{
    PageState& p = state(page);
    const int rows = p.model->rowCount();
    // Neither a count nor totals of the rows read so far while the whole list's follow.
    if (p.totalsFromRows || p.countDue) {
        if (p.counter)
            p.counter->clear();
        if (p.totals)
            p.totals->clear();
        return;
    }
    // While the batches come, the count is the whole list's, as counted.
    const int listed = p.model->hasMoreRows() && p.counted > rows ? p.counted : rows;
    if (p.counter) {
        if (p.decl.positionOnClick)
            p.counter->setText(p.clicked ? ListPage::positionOfCount(p.grid->currentRow() + 1, listed)
                                         : ListPage::countOnly(p.grid->currentRow() + 1, listed));
        else
            p.counter->setText(p.decl.counterText(p.grid->currentRow() + 1, listed));
    }
    if (!p.totals)
        return;
    if (rows == 0) {
        p.totals->clear();
        return;
    }
    if (p.decl.totalsText) {
        ListPage::Sums sums;
        for (int i = 0; i < p.sums.size(); ++i) {
            const bool told = i < p.decl.totals.size() && p.unshown.contains(p.decl.totals[i]);
            sums << (told ? std::nullopt : std::optional<Money>(p.sums[i]));
        }
        p.totals->setText(p.decl.totalsText(sums));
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
        parts << heading + QStringLiteral(": ")
                     + (p.unshown.contains(p.decl.totals[i]) ? QString() : FormatAmountText(p.sums[i]));
    }
    p.totals->setText(parts.join(QStringLiteral("   ")));
}

/*
 * Moves recipients from the database or a file into source grids, and from there into the
 * recipient list. A source grid is prepared by setupSource, filled by fillContacts or fillFile,
 * and read back by checkedRows with the same Source kind, because the columns differ by kind.
 * append puts the ticked rows at the end of the list, and rows hands the list out. Rows count from
 * 1 here, so table items are reached with row - 1. The grids themselves hold all the state.
 */
#include "messaging/RecipientGrid.h"
#include "core/ShownText.h"

#include "messaging/RecipientFile.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "platform/AppPaths.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QLabel>
#include <QLineEdit>

namespace RecipientGrid {

namespace {

// Writes an empty cell first so that there is an item to fetch; the flags leave out editing, so
// the tick column takes a tick but no typed text.
QTableWidgetItem* checkItem(StringGrid* grid, int row)
{
    grid->setCell(ColCheck, row, QString());
    QTableWidgetItem* it = grid->item(row - 1, ColCheck);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    return it;
}

// Empties the texts and gives the row an unticked check box. New rows need this, since the box
// belongs to the item and not to the grid.
void resetRow(StringGrid* grid, int row)
{
    for (int c = 0; c < grid->colCount(); ++c)
        if (c != ColCheck)
            grid->setCell(c, row, QString());
    checkItem(grid, row)->setCheckState(Qt::Unchecked);
}

// The row's cells, check box included, copied from another row.
void copyRow(StringGrid* grid, int from, int to)
{
    for (int c = 0; c < grid->colCount(); ++c)
        if (c != ColCheck)
            grid->setCell(c, to, grid->cell(c, from));
    // The tick is a state of the item, not cell text, so the loop above could not carry it over.
    setChecked(grid, to, checked(grid, from));
}

// Looks from column 2 on. In a source grid that is the first text column, so a row with nothing
// but a hidden key in column 0 counts as empty.
bool holdsSomeone(const StringGrid* grid, int row)
{
    for (int c = ColName; c < grid->colCount(); ++c)
        if (!grid->cell(c, row).isEmpty())
            return true;
    return false;
}

// Space ticks the chosen rows (all of them after Ctrl+A) whichever cell is
// current, or unticks them when every one is ticked.
class SpaceTicks : public QObject {
public:
    // The grid is the parent and so deletes the filter along with itself.
    explicit SpaceTicks(StringGrid* grid) : QObject(grid), m_grid(grid) { grid->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Space with Ctrl, Shift or Alt goes on to the grid untouched; the keypad flag alone is
        // disregarded.
        if (k->key() != Qt::Key_Space || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        // A set, because several chosen cells of one row would otherwise list that row more than
        // once. Model rows start at 0, hence the + 1.
        QSet<int> rows;
        for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes())
            rows.insert(i.row() + 1);
        if (m_grid->currentRow() >= 0)
            rows.insert(m_grid->currentRow() + 1);
        // Empty rows pass as ticked, so they cannot block the untick. With row 1 ticked, row 2
        // unticked and row 3 empty, `all` is false and rows 1 and 2 end up ticked; the next Space
        // unticks both.
        bool all = true;
        for (int r : rows)
            all = all && (checked(m_grid, r) || !holdsSomeone(m_grid, r));
        for (int r : rows)
            if (holdsSomeone(m_grid, r))
                setChecked(m_grid, r, !all);
        // Consumes the key, so the view's own handling of Space does not act on the current cell
        // as well.
        return true;
    }

private:
    StringGrid* m_grid;
};

// Two blank headings go in front, so headings[0] lands in column 2 and three headings make five
// columns. Column 0 gets no width but still holds data.
void header(StringGrid* grid, const QStringList& headings)
{
    QStringList all{QString(), QString()};
    all += headings;
    grid->setColCount(static_cast<int>(all.size()));
    grid->setHeaders(all);
    grid->setColWidth(0, 0);
    grid->setColWidth(ColCheck, 30);
}

}

void setupList(StringGrid* list)
{
    header(list, {QStringLiteral("성명"), QStringLiteral("연락처"), QStringLiteral("결과")});
    // header() leaves column 0 untitled; in this list it holds the company, not a key.
    list->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("상호")));
    // Wide enough for a name, a mobile number and a result in the program's font.
    const QFontMetrics fm = list->fontMetrics();
    list->setColWidth(ColName, fm.horizontalAdvance(QStringLiteral("가나다라마")) + 12);
    list->setColWidth(ColPhone, fm.horizontalAdvance(QStringLiteral("010-0000-0000")) + 16);
    list->setColWidth(ColResult, fm.horizontalAdvance(QStringLiteral("전송")) + 24);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells can be typed into directly, so a row may hold a recipient that did not come through
    // append.
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    list->clearData();
    resetRow(list, 1);
}

// Follows the same rule as SpaceTicks, over all rows: one unticked row with text is enough to tick
// them all. Rows without text are left as they are, so the blank row of an empty grid does not get
// ticked here.
void tickAll(StringGrid* grid)
{
    bool all = true;
    for (int r = 1; r < grid->rowCountWithHeader(); ++r)
        all = all && (checked(grid, r) || !holdsSomeone(grid, r));
    for (int r = 1; r < grid->rowCountWithHeader(); ++r)
        if (holdsSomeone(grid, r))
            setChecked(grid, r, !all);
}

// Call it once per grid: a second call would connect the heading again, and one click would then
// tick and untick in turn.
void setupSource(StringGrid* grid, const QStringList& headings)
{
    header(grid, headings);
    // The tick column's heading ticks every row.
    auto* tick = new QTableWidgetItem(QStringLiteral("전체"));
    tick->setToolTip(QStringLiteral("모두 선택하거나 모두 해제합니다."));
    grid->setHorizontalHeaderItem(ColCheck, tick);
    grid->setColWidth(ColCheck, grid->fontMetrics().horizontalAdvance(QStringLiteral("전체")) + 18);
    onSignal(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid](int section) {
        if (section == ColCheck)
            tickAll(grid);
    });
    new SpaceTicks(grid);
    // Ctrl+A or Shift with the arrows chooses many rows for Space to tick.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QFontMetrics fm = grid->fontMetrics();
    grid->setColWidth(2, fm.horizontalAdvance(QStringLiteral("가나다라마")) + 12);
    // With two headings, column 3 is the last one and stretches, so it needs a width of its own
    // only when a column 4 follows.
    if (headings.size() > 2)
        grid->setColWidth(3, fm.horizontalAdvance(QStringLiteral("가나다라")) + 12);
    grid->horizontalHeader()->setStretchLastSection(true);
    clearSource(grid);
}

// A row that has no check item yet counts as unticked.
bool checked(const StringGrid* grid, int row)
{
    const QTableWidgetItem* it = grid->item(row - 1, ColCheck);
    return it && it->checkState() == Qt::Checked;
}

// Goes through checkItem, so it also works on a row that has no check box yet, as copyRow needs.
void setChecked(StringGrid* grid, int row, bool on)
{
    checkItem(grid, row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void clearSource(StringGrid* grid)
{
    grid->clearData();
    resetRow(grid, 1);
    grid->setRow(1);
}

// Clears first, so an empty result leaves the single blank row and not the previous contacts. The
// row count includes the heading: 5 contacts set it to 6.
int fillContacts(StringGrid* grid, const QVector<MsgContact>& rows, Source kind)
{
    clearSource(grid);
    if (rows.isEmpty())
        return 0;
    grid->setRowCountWithHeader(static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (const MsgContact& c : rows) {
        grid->setCell(0, r, c.custPk);
        checkItem(grid, r)->setCheckState(Qt::Unchecked);
        grid->setCell(2, r, c.company);
        // Persons have no separate name column, so the phone moves up to column 3. checkedRows
        // reads by the same layout; change the two together.
        if (kind == Source::Persons) {
            grid->setCell(3, r, c.phone);
        } else {
            grid->setCell(3, r, c.name);
            grid->setCell(4, r, c.phone);
        }
        ++r;
    }
    grid->setRow(1);
    return static_cast<int>(rows.size());
}

int fillFile(StringGrid* grid, const QVector<MsgRecipient>& rows)
{
    clearSource(grid);
    if (rows.isEmpty())
        return 0;
    grid->setRowCountWithHeader(static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (const MsgRecipient& m : rows) {
        grid->setCell(0, r, QString());
        checkItem(grid, r)->setCheckState(Qt::Unchecked);
        grid->setCell(2, r, m.company);
        grid->setCell(3, r, m.name);
        grid->setCell(4, r, m.phone);
        ++r;
    }
    grid->setRow(1);
    return static_cast<int>(rows.size());
}

// The row number stored is the one in the source grid, not a position in the result: ticking rows
// 2 and 5 gives 2 and 5.
QVector<MsgRecipient> checkedRows(const StringGrid* grid, Source kind)
{
    QVector<MsgRecipient> out;
    for (int r = 1; r < grid->rowCountWithHeader(); ++r) {
        if (!checked(grid, r))
            continue;
        // For a person the text of column 2 serves as both company and name.
        if (kind == Source::Persons)
            out.push_back(MsgRecipient{r, grid->cell(2, r), grid->cell(2, r), grid->cell(3, r)});
        else
            out.push_back(MsgRecipient{r, grid->cell(2, r), grid->cell(3, r), grid->cell(4, r)});
    }
    return out;
}

// The last row is looked at anew for each recipient, so one with all three texts empty leaves its
// row to be reused by the next. Two recipients added to a blank list take rows 1 and 2; added to
// three filled rows, they take 4 and 5.
void append(StringGrid* list, const QVector<MsgRecipient>& rows)
{
    for (const MsgRecipient& m : rows) {
        // Only an empty last row is reused: a typed row or one without a group
        // holds a recipient too.
        int last = list->rowCountWithHeader() - 1;
        if (!list->cell(ColCompany, last).isEmpty() || !list->cell(ColName, last).isEmpty()
            || !list->cell(ColPhone, last).isEmpty()) {
            ++last;
            list->setRowCountWithHeader(last + 1);
        }
        // Also wipes a result or tick left on a reused row, and gives a new row its check box.
        resetRow(list, last);
        list->setCell(ColCompany, last, m.company);
        list->setCell(ColName, last, m.name);
        list->setCell(ColPhone, last, m.phone);
    }
}

// A row outside the list is ignored, so a caller may pass a current row of 0.
void deleteRow(StringGrid* list, int a)
{
    const int last = list->rowCountWithHeader() - 1;
    if (a < 1 || a > last)
        return;
    if (last == 1) {
        resetRow(list, 1);
        list->setRow(1);
        return;
    }
    // Moves the later rows up one, ticks included. Deleting row 2 of 4 copies 3 to 2 and 4 to 3.
    for (int r = a; r < last; ++r)
        copyRow(list, r + 1, r);
    // The count includes the heading, so setting it to `last` drops exactly one row.
    list->setRowCountWithHeader(last);
    if (a == last)
        list->setRow(last - 1);
}

// A lone row is judged by company, name and phone; a tick or a result does not make it filled.
// From two rows on, the answer is the plain row count, blank rows included.
int filledRows(const StringGrid* list)
{
    const int last = list->rowCountWithHeader() - 1;
    if (last == 1) {
        for (int c : {ColCompany, ColName, ColPhone})
            if (!list->cell(c, 1).isEmpty())
                return 1;
        return 0;
    }
    return last;
}

// Blank rows are handed out too, so an empty list gives one blank recipient; filledRows tells that
// case apart.
QVector<MsgRecipient> rows(const StringGrid* list)
{
    QVector<MsgRecipient> out;
    for (int r = 1; r < list->rowCountWithHeader(); ++r)
        out.push_back(MsgRecipient{r, list->cell(ColCompany, r), list->cell(ColName, r), list->cell(ColPhone, r)});
    return out;
}

void showContacts(StringGrid* grid, QLabel* count)
{
    const int n = fillContacts(grid, SendMsgStore::contacts(frmDM1->main()), Source::Contacts);
    count->setText(n ? FormatCount(n) + QStringLiteral("건") : QString());
}

void showPersons(StringGrid* grid, QLabel* count)
{
    const int n = fillContacts(grid, SendMsgStore::persons(frmDM1->main()), Source::Persons);
    count->setText(n ? FormatCount(n) + QStringLiteral("건") : QString());
}

// A search without a match still empties the grid, because fillContacts clears it first; the count
// is cleared and the focus stays where it was.
void search(QComboBox* coRef, QLineEdit* edRef, StringGrid* grid, QLabel* count)
{
    if (edRef->text().isEmpty()) {
        Msg::show(QStringLiteral("검색할 [") + coRef->currentText() + QStringLiteral("]의 일부를 입력하십시오."));
        edRef->setFocus();
        return;
    }
    const QString by = coRef->currentText();
    // The choice is recognised by its shown text, so these literals must match the combo box
    // items. Another choice leaves grid and count unchanged.
    if (by != QStringLiteral("회사명") && by != QStringLiteral("거래처 담당자"))
        return;
    const int n = fillContacts(grid,
                               SendMsgStore::searchContacts(frmDM1->main(), by == QStringLiteral("거래처 담당자"),
                                                            edRef->text()),
                               Source::Contacts);
    if (n > 0) {
        grid->setFocus();
        count->setText(FormatCount(n) + QStringLiteral("건의 검색결과"));
    } else {
        count->clear();
    }
}

void askClearFile(StringGrid* grid)
{
    if (!Msg::askYesNo(QStringLiteral("외부파일에서 조회한 목록의 자료를 모두 삭제합니까?"), Msg::Kind::Information))
        return;
    clearSource(grid);
}

// Reads into a local list first, so a refused file leaves the grid and its count as they were.
bool readFile(const QString& path, StringGrid* grid, QLabel* count)
{
    QVector<MsgRecipient> rows;
    QString error, skipped;
    if (!RecipientFile::read(path, rows, &error, &skipped)) {
        Msg::show(error);
        return false;
    }
    const int n = fillFile(grid, rows);
    // As the office's lists have always shown it: a blank before the count of a workbook.
    const bool sheet = RecipientFile::kindOf(path) == RecipientFile::Kind::Spreadsheet;
    count->setText((sheet ? QStringLiteral(" ") : QString()) + QString::number(n) + QStringLiteral("개의 자료"));
    // Skipped lines do not make the read fail: the good rows are already in the grid when this
    // message appears.
    if (!skipped.isEmpty())
        Msg::show(skipped);
    return true;
}

// Falls back to the program folder when Backup does not exist or is not a folder.
QString backupFolder()
{
    const QString folder = AppPaths::file(QStringLiteral("Backup"));
    return QFileInfo(folder).isDir() ? folder : AppPaths::programFolder();
}

QString chooseFile(QWidget* parent, const QString& title, const QString& filter, const QString& suffix, bool save)
{
    QFileDialog dialog(parent, title, backupFolder(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    // The dialog returns the name of an existing file without asking about overwriting it.
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}

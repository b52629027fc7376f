/*
 * Lets the user load a spreadsheet or CSV file into a grid, choose which file column fills which
 * item, check the rows and store them through SheetImport. Loading fills the grid and resets the
 * column choices. TestData() then passes a copy of the grid and the choices to SheetImport::check,
 * and only a check without errors ticks the hidden chTest that sbInsClick() asks for. A later edit
 * of a cell, a column choice or the start row unticks it again, except while m_filling says that
 * the code itself is changing the widgets. Saving makes a backup first, then stores the rows under
 * a progress dialog. A second window shows the check's report and can write it to a file, and both
 * windows ask for file paths through a chooser that can be replaced.
 */
#include "master/SheetImportForm.h"
#include "core/ShownText.h"
#include "core/AmountText.h"

#include "data/DM1.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/SheetReader.h"
#include "shell/Backup.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextBlock>
#include <QRegularExpression>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace ImportFiles {
namespace {
// Holds the one replaceable chooser. It is returned by reference, so setChooser() writes the same
// object that choose() reads, and as a local static it is built at the first call.
Chooser& current()
{
    static Chooser c;
    return c;
}
}

// The chooser stays in force for later calls of choose() until another is set; an empty one brings
// the Qt dialogs back.
void setChooser(Chooser chooser)
{
    current() = std::move(chooser);
}

// Gives an empty path when the Qt dialog is cancelled, which callers take as the sign to stop
// without a message. The flag `save` picks between the dialog for a new file and the one for an
// existing file.
QString choose(QWidget* parent, const QString& title, const QString& start, const QString& filter, bool save)
{
    if (current())
        return current()(parent, title, start, filter, save);
    return save ? QFileDialog::getSaveFileName(parent, title, start, filter)
                : QFileDialog::getOpenFileName(parent, title, start, filter);
}
}

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Without a name the label keeps an empty object name; only labels whose text changes later are
// given one here.
QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// The length limit is shown only where bytes are what limits the cell: a text item with `allowed`
// 20 reads "20 Byte". Categories, items with `allowed` 0 and the pd_duty column show the
// fixed-format text instead, even if a byte count is set for them.
QString allowedText(const SheetImport::Item& it)
{
    return it.allowed > 0 && it.kind != SheetImport::ValueKind::Category && it.column != QLatin1String("pd_duty")
        ? QStringLiteral("%1 Byte").arg(it.allowed)
        : QStringLiteral("(지정형식)");
}

}

// ---------------------------------------------------------------- report window

SheetImportReport::SheetImportReport(QWidget* parent) : ChildForm(parent)
{
    setWindowTitle(QStringLiteral("검사결과"));
    auto* top = new QHBoxLayout;
    sbIns = button(this, "sbIns", QStringLiteral("저장"));
    sbExit = button(this, "sbExit", QStringLiteral("종료"));
    top->addWidget(sbIns);
    top->addWidget(sbExit);
    top->addStretch();
    mmFile = new QPlainTextEdit(this);
    mmFile->setObjectName(QStringLiteral("mmFile"));
    // One report line stays one line on screen, however long; the horizontal scroll bar reaches
    // the rest.
    mmFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(mmFile);
    resize(561, 430);
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

// Places the window at its first showing only. m_placed keeps a later show event from moving a
// window the user has moved or resized since.
void SheetImportReport::showEvent(QShowEvent* e)
{
    ChildForm::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    // The report's lines are read at the size they were written for, in the
    // middle of the work area, not where the next cascaded window would go.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The frame is what the subwindow adds around the form. With a frame of 10 x 32 the
        // subwindow is asked for 571 x 462, which leaves the form itself its 561 x 430.
        const QSize frame = sub->size() - size();
        WindowRegistry::centreChild(this, 561 + frame.width(), 430 + frame.height());
    }
}

void SheetImportReport::setReport(const QStringList& lines)
{
    mmFile->setPlainText(lines.join(QLatin1Char('\n')));
    // The errors are what the report is read for: the view goes to its end,
    // then back up as far as the first error line, so that line is in sight
    // however many item lines come before it.
    const int firstError = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("^<"))));
    // Going to the end first matters: ensureCursorVisible() scrolls no further than it must, so
    // coming back up from below leaves the wanted line near the top with the lines after it in
    // view.
    mmFile->moveCursor(QTextCursor::End);
    mmFile->ensureCursorVisible();
    // Without a match the index is -1 and the view stays at the end.
    if (firstError >= 0) {
        mmFile->setTextCursor(QTextCursor(mmFile->document()->findBlockByNumber(firstError)));
        mmFile->ensureCursorVisible();
    }
}

// Writes the text as it stands in the editor, not the list given to setReport(), so changes typed
// into the report are saved with it.
void SheetImportReport::sbInsClick()
{
    QString path = ImportFiles::choose(this, QStringLiteral("검사결과 파일저장"), Backup::backupFolder(),
                                       QStringLiteral("CSV 파일 (*.csv)"), true);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".csv"; one that has any extension is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (!AnsiFile::writeLines(path, mmFile->toPlainText().split(QLatin1Char('\n'))))
        Msg::error(QStringLiteral("파일을 저장하지 못했습니다.") + QStringLiteral("\r\r") + QDir::toNativeSeparators(path));
}

// ---------------------------------------------------------------- import screen

SheetImportForm::SheetImportForm(SheetImport::Target target, QWidget* parent)
    : ChildForm(parent), m_layout(SheetImport::layout(target))
{
    const bool products = target == SheetImport::Target::Products;
    const int items = static_cast<int>(m_layout.items.size());

    auto* top = new QHBoxLayout;
    sbIns = button(this, "sbIns", QStringLiteral("저장"));
    sbExit = button(this, "sbExit", QStringLiteral("종료"));
    top->addWidget(sbIns);
    top->addWidget(sbExit);
    top->addStretch();

    auto* fileBar = new QHBoxLayout;
    sbLoad = button(this, "sbLoad", QStringLiteral("열기"));
    sbDelFile = button(this, "sbDelFile", QStringLiteral("삭제"));
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    edFile->hide();
    laFile = label(this, QString(), "laFile");
    fileBar->addWidget(sbLoad);
    fileBar->addWidget(sbDelFile);
    fileBar->addWidget(laFile);
    fileBar->addStretch();

    stFile = new StringGrid(this);
    stFile->setObjectName(QStringLiteral("stFile"));
    stFile->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    laLine = label(this, QStringLiteral("0 / 0"), "laLine");

    // Preview and mapping, one line per item. Many items (the customers' 16)
    // stand in two columns each, so that the screen fits a 1366 x 768 display
    // with room left for the file's rows.
    const int perColumn = items > 10 ? (items + 1) / 2 : items;
    // Rounds up, so that a last column that is only partly filled still counts. 16 items give 8
    // per column and (16 + 7) / 8 = 2 columns; 11 give 6 per column and 2 columns; 10 or fewer
    // stay in one. The layout needs at least one item, since perColumn is the divisor.
    const int columns = (items + perColumn - 1) / perColumn;
    auto* preview = new QGroupBox(QStringLiteral("▨ 미리보기"), this);
    auto* pg = new QGridLayout(preview);
    pg->addWidget(label(preview, QStringLiteral("선택한 목록의 내용을 순서대로 보여줍니다.")), 0, 0, 1, 3 * columns);
    auto* mapBox = new QGroupBox(QStringLiteral("▨ 순서지정"), this);
    auto* mg = new QGridLayout(mapBox);
    mg->addWidget(label(mapBox, products ? QStringLiteral("위 목록에서 상품정보에 해당하는 열번호를 선택하십시오.")
                                         : QStringLiteral("위 목록에서 거래처정보에 해당하는 열번호를 선택하십시오.")),
                  0, 0, 1, 3 * columns);
    // Each item column takes three grid columns: caption, field, and the allowed length or a help
    // button. The headings therefore sit at 3 * c + 2 in the preview and 3 * c + 1 in the mapping,
    // and only the preview's fields stretch.
    for (int c = 0; c < columns; ++c) {
        pg->addWidget(label(preview, QStringLiteral("허용길이")), 1, 3 * c + 2);
        mg->addWidget(label(mapBox, QStringLiteral("열 번호")), 1, 3 * c + 1);
        pg->setColumnStretch(3 * c + 1, 1);
    }
    if (columns > 1) {
        for (QGridLayout* g : {pg, mg}) {
            g->setVerticalSpacing(1);
            g->setContentsMargins(6, 2, 6, 2);
        }
    }
    // Compact lines where items stand in two columns; the text still fits.
    const int lineHeight = fontMetrics().height() + 8;
    for (int i = 0; i < items; ++i) {
        const SheetImport::Item& it = m_layout.items[i];
        // Grid rows 0 and 1 hold the instruction and the headings, so items begin at row 2. With 8
        // per column, item index 9 lands in row 3, and its caption in grid column 3.
        const int row = i % perColumn + 2;
        const int col = 3 * (i / perColumn);
        auto* e = new QLineEdit(preview);
        e->setObjectName(it.component);
        e->setReadOnly(true);
        if (columns > 1)
            e->setFixedHeight(lineHeight);
        // previews and coCols are filled in the order of m_layout.items. showRow(), resetChoices()
        // and mapping() pair them by index alone, so this order must not change.
        previews << e;
        pg->addWidget(label(preview, it.previewCaption), row, col);
        pg->addWidget(e, row, col + 1);
        pg->addWidget(label(preview, allowedText(it)), row, col + 2);

        auto* c = new QComboBox(mapBox);
        c->setObjectName(QStringLiteral("coCol%1").arg(i + 1));
        if (columns > 1)
            c->setFixedHeight(lineHeight);
        coCols << c;
        mg->addWidget(label(mapBox, it.mapCaption), row, col);
        mg->addWidget(c, row, col + 1);
        // The help texts belong to positions 0 and 1, not to a column name: reordering the first
        // two customer items in the layout means changing this too.
        if (!products && i < 2) {
            auto* info = button(mapBox, i == 0 ? "sbCat1" : "sbCat2", QStringLiteral("?"));
            info->setFixedSize(info->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 12, lineHeight);
            mg->addWidget(info, row, col + 2);
            // The lambda copies the text, because this local is gone by the time the button is
            // pressed.
            const QString text = i == 0 ? QStringLiteral("거래처는 \"회사\", \"개인\"으로 구분합니다.")
                                        : QStringLiteral("거래는 \"매출\", \"매입\", \"혼합\"으로 구분합니다.");
            onSignal(info, &QPushButton::clicked, this, [text] { Msg::info(text); });
        }
    }
    chOrder = new QCheckBox(QStringLiteral("순서지정 반영"), mapBox);
    chOrder->setObjectName(QStringLiteral("chOrder"));
    coRow = new QComboBox(mapBox);
    coRow->setObjectName(QStringLiteral("coRow"));
    for (int r = 1; r <= 15; ++r)
        coRow->addItem(QString::number(r));
    // Index 1 is the entry "2", the same start row as the default of SheetImport::Mapping, which
    // leaves row 1 for the file's headings.
    coRow->setCurrentIndex(1);
    auto* rowLine = new QHBoxLayout;
    rowLine->addWidget(chOrder);
    rowLine->addStretch();
    rowLine->addWidget(label(mapBox, QStringLiteral("행 번호")));
    rowLine->addWidget(coRow);
    rowLine->addWidget(label(mapBox, QStringLiteral("행부터 입력")));
    mg->addLayout(rowLine, perColumn + 2, 0, 1, 3 * columns);

    auto* checkBar = new QHBoxLayout;
    sbTestData = button(this, "sbTestData", QStringLiteral("검사"));
    sbInfo = button(this, "sbInfo", QStringLiteral("?"));
    laTest = label(this, QString(), "laTest");
    laTest->setStyleSheet(QStringLiteral("color: blue"));
    chTest = new QCheckBox(this);
    chTest->setObjectName(QStringLiteral("chTest"));
    chTest->hide();
    // With one item column the check has a line of its own under the mapping; with two, the same
    // widgets go into the top bar further down.
    if (columns == 1) {
        checkBar->addWidget(sbTestData);
        checkBar->addWidget(sbInfo);
        checkBar->addWidget(laTest);
        checkBar->addStretch();
    }

    const QString footnote = QStringLiteral("* 허용길이 이내라도 인쇄시 내용 일부가 표시되지 않을 수 있습니다. "
                                            "<한글 = 2 Byte, 영문/숫자 = 1 Byte>");
    auto* v = new QVBoxLayout(this);
    if (columns > 1) {
        // The file's rows across the whole width, as many as the height allows;
        // the check beside the save, the row count beside the file, and the
        // preview and mapping below.
        top->insertWidget(2, sbTestData);
        top->insertWidget(3, sbInfo);
        top->insertWidget(4, laTest);
        // Inserted last and at index 2, the gap pushes the three check widgets one place on. The
        // bar then reads save, exit, gap, check, help, result, stretch.
        top->insertSpacing(2, 16);
        fileBar->addWidget(laLine);
        v->setSpacing(4);
        v->addLayout(top);
        v->addLayout(fileBar);
        stFile->verticalHeader()->setDefaultSectionSize(lineHeight);
        v->addWidget(stFile, 1);
        auto* note = label(preview, footnote);
        note->setWordWrap(true);
        pg->addWidget(note, perColumn + 2, 0, 1, 3 * columns);
        auto* below = new QHBoxLayout;
        below->addWidget(preview, 3);
        below->addWidget(mapBox, 2, Qt::AlignTop);
        v->addLayout(below);
    } else {
        v->addLayout(top);
        auto* left = new QVBoxLayout;
        left->addLayout(fileBar);
        left->addWidget(stFile, 1);
        left->addWidget(laLine);
        left->addWidget(preview);
        auto* right = new QVBoxLayout;
        right->addWidget(mapBox);
        right->addLayout(checkBar);
        right->addStretch();
        auto* body = new QHBoxLayout;
        body->addLayout(left, 3);
        body->addLayout(right, 2);
        v->addLayout(body, 1);
        v->addWidget(label(this, footnote));
    }
    // A starting size only. When m_openHeight is set, FormShow() enlarges the window once it has a
    // subwindow to measure.
    resize(810, 569);
    // Two columns of items need more width, and the rows of the file more height
    // than that; the window opens as large as that, within the work area.
    if (columns > 1)
        m_openHeight = 600;

    // Offers column numbers before any file is read; fillGrid() replaces them with those of the
    // file. It runs before the signals below are connected, and the combo boxes it fills must
    // exist already.
    resetChoices(products ? 15 : 16);

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbLoad, &QPushButton::clicked, this, [this] { sbLoadClick(); });
    onSignal(sbDelFile, &QPushButton::clicked, this, [this] { sbDelFileClick(); });
    onSignal(sbTestData, &QPushButton::clicked, this, [this] { TestData(); });
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbInfo, &QPushButton::clicked, this, [] {
        Msg::info(QStringLiteral("목록의 자료길이를 검사하고, 결과를 알려줍니다.\r\r# 자료에 특수문자가 있는 경우는 이 기능으로\r"
                                 "  확인할 수 없습니다.\r# 만일 저장이 실패하거나 일부 자료만 저장되면,\r"
                                 "  [데이터 백업 및 복원]-[데이터 복원]에서 \r  저장직전의 DB로 돌아갈 수 있습니다."));
    });
    // The table counts rows from 0 and the screen from 1. When no cell is current the signal
    // brings -1, which becomes 0 and is ignored by showRow().
    onSignal(stFile, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { showRow(row + 1); });
    // An edited cell has not been checked, so the result of the last check no longer holds.
    onSignal(stFile, &QTableWidget::itemChanged, this, [this] { invalidateCheck(); });
    for (QComboBox* c : coCols)
        onSignal(c, &QComboBox::currentIndexChanged, this, [this] { invalidateCheck(); });
    onSignal(coRow, &QComboBox::currentIndexChanged, this, [this] { invalidateCheck(); });
    // The box changes only what the preview shows. mapping() reads the combo boxes whether it is
    // ticked or not, so toggling it leaves the check valid.
    onSignal(chOrder, &QCheckBox::toggled, this, [this] { showRow(stFile->row()); });
}

// Enlarges the window to its wanted size within the work area. It does nothing when m_openHeight
// is not positive or the form is not in an MDI area.
void SheetImportForm::FormShow()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (m_openHeight <= 0 || !sub || !sub->mdiArea())
        return;
    const QSize frame = sub->size() - size();
    const QSize room = sub->mdiArea()->viewport()->size();
    // The layout may ask for more than 810 pixels, for instance with a wider font; the larger
    // width wins, and boundedTo() then cuts it to the room there is.
    const QSize wanted(std::max(810, sizeHint().width()), m_openHeight);
    const QSize outer = (wanted + frame).boundedTo(room);
    sub->resize(outer);
    // Shifts the window back inside after it has grown: in a room 1000 wide, a window 830 wide at
    // x = 300 moves to 170. The inner max keeps the upper bound from falling below 0, since
    // std::clamp needs its bounds in order.
    sub->move(std::clamp(sub->x(), 0, std::max(0, room.width() - outer.width())),
              std::clamp(sub->y(), 0, std::max(0, room.height() - outer.height())));
}

// Withdraws a passed check, so that sbInsClick() asks for a new one. Changes made under m_filling
// come from the code and are passed over. An "errors found" text stays, as chTest is not ticked
// then.
void SheetImportForm::invalidateCheck()
{
    if (m_filling || !chTest->isChecked())
        return;
    chTest->setChecked(false);
    laTest->clear();
}

// Gives item i column i + 1 as its first choice. With 4 columns offered, the fifth item and those
// after it get index -1, an empty text that mapping() turns into column 0.
void SheetImportForm::resetChoices(int offered)
{
    // Clearing and refilling a combo box changes its current index, which would otherwise count as
    // a choice by the user. The flag is simply lowered at the end, not restored, so a caller that
    // still needs it must raise it again.
    m_filling = true;
    for (int i = 0; i < coCols.size(); ++i) {
        QComboBox* c = coCols[i];
        c->clear();
        for (int n = 1; n <= offered; ++n)
            c->addItem(QString::number(n));
        c->setCurrentIndex(i < offered ? i : -1);
    }
    m_filling = false;
}

void SheetImportForm::clearGrid()
{
    m_filling = true;
    stFile->clearData();
    laLine->clear();
    // The previews have to be emptied here, because showRow() returns at once for a row below 1
    // and would leave the old texts standing.
    for (QLineEdit* e : previews)
        e->clear();
    m_filling = false;
}

// Looks only at the number of rows and the first cell. Two or more blank rows do not count as
// empty here; sbInsClick() makes its own search for rows worth storing.
bool SheetImportForm::gridEmpty() const
{
    return stFile->rowCount() <= 1 && stFile->cell(0, 1).isEmpty();
}

// Replaces the grid's contents, offers the column choices anew and drops the last check, since
// that check belonged to other data.
void SheetImportForm::fillGrid(const QList<QStringList>& rows, int columns)
{
    m_filling = true;
    // Holds back repainting while the cells are set one by one.
    stFile->setUpdatesEnabled(false);
    stFile->clearData();
    stFile->setColCount(columns);
    QStringList headers;
    for (int c = 1; c <= columns; ++c)
        headers << QString::number(c);
    stFile->setHeaders(headers);
    // The count includes the heading row, hence the + 1; the loop below writes data row r to grid
    // row r + 1 for the same reason.
    stFile->setRowCountWithHeader(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns; ++c)
            stFile->setCell(c, r + 1, rows[r].value(c));
    stFile->setUpdatesEnabled(true);
    m_filling = false;
    // Adds the layout's extra choices: a file of 12 columns with extraChoices 2 offers 1 to 14. It
    // comes after m_filling is lowered, because resetChoices() raises and lowers that flag itself.
    resetChoices(columns + m_layout.extraChoices);
    laTest->clear();
    chTest->setChecked(false);
}

void SheetImportForm::sbLoadClick()
{
    const QString path = ImportFiles::choose(this, QStringLiteral("엑셀파일 열기"), AppPaths::programFolder(),
                                             QStringLiteral("엑셀, CSV파일 (*.xlsx *.xls *.csv)"), false);
    if (path.isEmpty())
        return;
    edFile->setText(path);
    // The extension of the file's own name: a dot in a folder name does not count.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        Msg::show(QStringLiteral("파일명에 확장자가 없습니다.\r\r파일명을 확인해주십시오."));
        return;
    }
    switch (SheetReader::formatOf(path)) {
    case SheetReader::Format::Xlsx:
    case SheetReader::Format::Xls:
        ReadFile1(path);
        break;
    case SheetReader::Format::Csv:
        ReadFile2(path);
        break;
    default:
        Msg::show(QStringLiteral("파일을 확인해주십시오.\r\r[xlsx], [xls], [csv]파일이 필요합니다."));
    }
}

bool SheetImportForm::ReadFile1(const QString& path)
{
    // The old rows go before the new file is read, so a failed read leaves an empty grid and not
    // the previous file's data.
    clearGrid();
    SheetReader::Sheet sheet;
    QString error;
    if (!SheetReader::readSpreadsheet(path, sheet, &error)) {
        Msg::error(error);
        return false;
    }
    const QList<QStringList> rows = SheetImport::rowsFromSheet(m_layout, sheet, true);
    // A sheet without columns still gets a grid of one column.
    fillGrid(rows, std::max(1, sheet.columnCount));
    laFile->setText(FormatCount(stFile->rowCount()) + QStringLiteral(" 건"));
    return true;
}

bool SheetImportForm::ReadFile2(const QString& path)
{
    clearGrid();
    SheetReader::Sheet sheet;
    QString error;
    if (!SheetReader::readCsv(path, sheet, &error)) {
        Msg::error(error);
        return false;
    }
    // A first check on the separator: fewer than two columns means that no comma divided the text,
    // and the grid stays empty.
    if (sheet.columnCount < 2) {
        Msg::show(QStringLiteral("CSV파일에 쉼표가 없습니다.\r\r올바른 파일인지 확인해주십시오."));
        return false;
    }
    const QList<QStringList> rows = SheetImport::rowsFromSheet(m_layout, sheet, false);
    fillGrid(rows, sheet.columnCount);
    laFile->setText(QString::number(rows.size()) + QStringLiteral("개의 자료"));
    return true;
}

// Shows one grid row in the preview boxes. Unticked, item i shows column i + 1; ticked, the column
// chosen for it. With 7 chosen for the third item, its box changes from column 3 to column 7,
// which is cell index 6.
void SheetImportForm::showRow(int row)
{
    if (row < 1)
        return;
    for (int i = 0; i < previews.size(); ++i) {
        const int column = chOrder->isChecked() ? coCols[i]->currentText().toInt() : i + 1;
        // An unset choice reads as 0 and gives a blank box.
        previews[i]->setText(column >= 1 ? stFile->cell(column - 1, row) : QString());
        // A long text would otherwise show its end; this brings its beginning into view.
        previews[i]->setCursorPosition(0);
    }
    laLine->setText(QString::number(row) + QStringLiteral(" / ") + QString::number(stFile->rowCount()));
}

void SheetImportForm::sbDelFileClick()
{
    if (!Msg::askYesNo(QStringLiteral("파일에서 불러온 자료 목록을 모두 삭제합니까?"), Msg::Kind::Information))
        return;
    clearGrid();
    stFile->setRow(1);
    // Cleared again although clearGrid() did so: moving to row 1 can run showRow(), which writes
    // the row count here.
    laLine->clear();
    laFile->clear();
}

// Copies the grid as it stands, with the user's edits. Screen row n becomes rows[n - 1], the
// numbering that SheetImport uses for its row numbers.
QList<QStringList> SheetImportForm::gridRows() const
{
    QList<QStringList> rows;
    rows.reserve(stFile->rowCount());
    for (int r = 1; r <= stFile->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < stFile->colCount(); ++c)
            row << stFile->cell(c, r);
        rows << row;
    }
    return rows;
}

// Gives one column per item in layout order, counted from 1, with 0 for an item without a choice.
SheetImport::Mapping SheetImportForm::mapping() const
{
    SheetImport::Mapping m;
    for (QComboBox* c : coCols)
        m.columns << c->currentText().toInt();
    m.startRow = coRow->currentText().toInt();
    return m;
}

// Runs the check on the current grid and choices, and is the one place that ticks chTest. It
// returns true only without errors; otherwise the report is kept in m_report and opened if the
// user agrees.
bool SheetImportForm::TestData()
{
    if (gridEmpty()) {
        Msg::show(QStringLiteral("검사할 자료가 목록에 없습니다."));
        return false;
    }
    const SheetImport::CheckResult r = SheetImport::check(frmDM1->main(), m_layout, gridRows(), mapping());
    m_report = r.report;
    if (r.passed()) {
        Msg::show(QStringLiteral("검사결과 길이에 관한 오류는 없습니다."));
        laTest->setText(QStringLiteral("검사완료"));
        chTest->setChecked(true);
        return true;
    }
    if (Msg::askYesNo(SheetImport::errorQuestion(r.errors), Msg::Kind::Information))
        showReport()->setReport(m_report);
    laTest->setText(QStringLiteral("오류발견"));
    chTest->setChecked(false);
    return false;
}

// Stores the rows after four gates in order: a filled grid, a passed check, at least one row to
// store, and a finished backup. The backup comes last so that none is made for an import that
// cannot start.
void SheetImportForm::sbInsClick()
{
    if (gridEmpty()) {
        Msg::show(QStringLiteral("입력할 자료가 목록에 없습니다."));
        return;
    }
    if (!chTest->isChecked()) {
        Msg::show(QStringLiteral("검사를 마치고, 저장하십시오."));
        sbTestData->setFocus();
        return;
    }
    // Taken once, before the backup and the progress dialog, so the search below and the save work
    // on the same rows and choices.
    const QList<QStringList> rows = gridRows();
    const SheetImport::Mapping m = mapping();
    bool any = false;
    // Looks for a row the save would not skip: from the start row on, with text in one of the
    // first skipColumns columns. With start row 2 and skipColumns 3, a file holding only a heading
    // in row 1 ends here. std::min guards rows with fewer cells.
    for (int n = std::max(1, m.startRow); n <= rows.size() && !any; ++n)
        for (int c = 0; c < std::min<int>(m_layout.skipColumns, rows[n - 1].size()) && !any; ++c)
            any = !rows[n - 1][c].isEmpty();
    if (!any) {
        Msg::show(QStringLiteral("입력할 자료가 목록에 없습니다."));
        return;
    }
    bool backedUp = false;
    try {
        backedUp = Backup::backupBeforeImport();
    } catch (const BackupError& e) {
        Msg::error(e.message());
        return;
    }
    // Without a backup there would be no state to return to, so a failed one stops the import
    // before a row is written.
    if (!backedUp) {
        Msg::show(QStringLiteral("입력전 백업이 실패했습니다.\r잠시 후 다시 진행해주십시오."));
        return;
    }
    // Each row is its own transaction, ten thousand rows take a while: the user
    // sees how far it got, and nothing on this window can be pressed meanwhile.
    QProgressDialog progress(QStringLiteral("자료를 입력하는 중입니다."), QString(), 0, 1, this);
    progress.setObjectName(QStringLiteral("pdInsert"));
    progress.setWindowTitle(windowTitle());
    // Modality does more than block clicks: for a modal dialog setValue() also processes events,
    // which keeps the dialog painted during the save. Without the block, those events could let a
    // second press of the save button start another import inside this one.
    progress.setWindowModality(Qt::WindowModal);
    // An import expected to end within half a second shows no dialog.
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    const SheetImport::SaveResult r =
        SheetImport::save(frmDM1->main(), m_layout, rows, m, QDateTime::currentDateTime(), [&](int done, int total) {   // keys, not today
            // The total is known only from the first call on; the dialog starts with a maximum of
            // 1. Setting the maximum first keeps `done` within the range when the value is set.
            progress.setMaximum(total);
            progress.setLabelText(QStringLiteral("자료를 입력하는 중입니다. (%1 / %2건)").arg(FormatCount(done), FormatCount(total)));
            progress.setValue(done);
        });
    progress.close();
    // No row was stored. The window stays open with its data, and the check has to be run again
    // before another try.
    if (!r.saved) {
        Msg::error(r.message);
        chTest->setChecked(false);
        laTest->clear();
        return;
    }
    // Stored rows stay stored; the refused ones are named in the message.
    if (r.failed.isEmpty())
        Msg::show(r.message);
    else
        Msg::error(r.message);
    // Closes even when some rows were refused. Left open, the window would still hold a passed
    // check, and a second press would send the rows already stored once more.
    close();
}

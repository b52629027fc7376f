/*
 * Lets a pay slip be filled in, calculated and saved, for the entry and the correction screen
 * alike; the mode picks the buttons, and derived classes supply save and the dependants hint. The
 * widgets hold the working copy: slip() gathers them into a PaySlip and showSlip writes one back.
 * A finished amount passes through cellRule to ShowSum, which recalculates and writes totals and
 * deductions back. Choosing an employee enters at takeEmployee and ends in ShowSum too. sbInsClick
 * recalculates once more before storing, so that the totals saved match the lines saved.
 */
#include "paybook/PayBookForm.h"
#include "paybook/PaySlipList.h"
#include "paybook/GridEnter.h"
#include "paybook/Formula.h"

#include "core/AmountText.h"
#include "shell/SessionPc.h"
#include "ui/ColumnSamples.h"
#include "ui/AmountBox.h"
#include "core/ConvertError.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Keys.h"
#include "shell/DbErrorMessage.h"
#include "ui/Checks.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Columns of both line grids, counted from 0. The pay grid has all nine; the deduction grid has
// eight and keeps its count flag in ColTax, since deductions have no taxable mark. Code that needs
// the flag must ask countCol(grid) and not use ColPayCountFlag directly.
enum Col { ColPk, ColCode, ColName, ColCount, ColAmount, ColUnit, ColFormula, ColTax, ColPayCountFlag };

const char* const kSaveError = "자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.";

// Read-only, with room for the given number of digits in the current font. Year and month are such
// boxes as well, so they change through the arrows or from code, not by typing.
QLineEdit* shown(QWidget* parent, const char* name, int chars = 10)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 16);
    return e;
}

// A total is calculated, never typed; it stays out of the Tab order but can be clicked to copy its
// amount.
AmountBox* total(QWidget* parent, const char* name)
{
    auto* e = named(new AmountBox(parent), name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

// Qt reports the main Enter key and the one on the number pad as two different keys.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}

// Reports a click as a step of +1 or -1 and leaves its meaning to the receiver. The buttons take
// no focus, so a click doesn't pull the cursor out of the field being worked on.
ArrowPair::ArrowPair(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    up = new QToolButton(this);
    down = new QToolButton(this);
    for (QToolButton* b : {up, down}) {
        b->setArrowType(b == up ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { emit stepped(1); });
    connect(down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

// Builds one layout for both screens. sbPrint is created in change mode only, sbCallPast and
// sbHint2 in entry mode only, so code shared by both modes must not use them without a check. The
// object name follows the mode as well.
PayBookForm::PayBookForm(Mode mode, QWidget* parent) : ChildForm(parent), m_mode(mode)
{
    const bool entry = mode == Mode::Entry;
    setObjectName(entry ? QStringLiteral("frmPayBookAdd") : QStringLiteral("frmPayBookEdit"));
    setWindowTitle(entry ? QStringLiteral("급여명세서 입력") : QStringLiteral("급여명세서 수정"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* root = new QVBoxLayout(this);
    auto* paTop = named(new QWidget(this), "paTop");
    auto* bar = new QHBoxLayout(paTop);
    bar->setContentsMargins(0, 0, 0, 0);
    sbIns = namedButton(paTop, "sbIns", QStringLiteral("저장"));
    bar->addWidget(sbIns);
    if (!entry) {
        sbPrint = namedButton(paTop, "sbPrint", QStringLiteral("인쇄"));
        bar->addWidget(sbPrint);
    }
    bar->addStretch(1);
    sbExit = namedButton(paTop, "sbExit", QStringLiteral("종료"));
    bar->addWidget(sbExit);
    root->addWidget(paTop);

    // Period.
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("귀속연월"), this));
    edPayYear = shown(this, "edPayYear", 5);
    edPayYear->setMaxLength(4);
    sbYear = named(new ArrowPair(this), "sbYear");
    edPayMonth = shown(this, "edPayMonth", 3);
    edPayMonth->setMaxLength(2);
    // The object name of the month arrows differs between the modes, so a lookup by name has to
    // know which screen it deals with.
    sbMonth = named(new ArrowPair(this), entry ? "btnMonth" : "sbMonth");
    period->addWidget(edPayYear);
    period->addWidget(sbYear);
    period->addWidget(new QLabel(QStringLiteral("년"), this));
    period->addWidget(edPayMonth);
    period->addWidget(sbMonth);
    period->addWidget(new QLabel(QStringLiteral("월"), this));
    period->addSpacing(16);
    period->addWidget(new QLabel(QStringLiteral("지급날짜"), this));
    dpPayDate = named(MaskEdit::dateBox(this), "dpPayDate");
    period->addWidget(dpPayDate);
    period->addStretch(1);
    root->addLayout(period);

    // Employee.
    auto* emp = new QGroupBox(this);
    auto* eg = new QGridLayout(emp);
    eg->setVerticalSpacing(3);
    edEmpCode = shown(emp, "edEmpCode", 10);
    edEmpCode->setFocusPolicy(Qt::StrongFocus);
    edEmpName = shown(emp, "edEmpName", 10);
    edOrg = shown(emp, "edOrg", 14);
    edPos = shown(emp, "edPos", 10);
    edEmpFam = shown(emp, "edEmpFam", 3);
    edTax = shown(emp, "edTax", 4);
    // Two hidden keys: edEmoPK belongs to the posting shown in edOrg and edPos, edEmpPK to the
    // employee. slip() stores both, so whoever changes the visible texts must change the keys with
    // them.
    edEmoPK = named(new QLineEdit(emp), "edEmoPK");
    edEmpPK = named(new QLineEdit(emp), "edEmpPK");
    edEmoPK->hide();
    edEmpPK->hide();
    sbCallEmp = namedButton(emp, "sbCallEmp", QStringLiteral("사원"));
    sbCallEmp->setToolTip(QStringLiteral("사원을 선택합니다."));
    sbHint = namedButton(emp, "sbHint", QStringLiteral("?"));
    sbHint->setFixedWidth(24);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(edEmpCode);
    codeRow->addWidget(sbCallEmp);
    if (entry) {
        sbCallPast = namedButton(emp, "sbCallPast", QStringLiteral("전월자료"));
        sbCallPast->setToolTip(QStringLiteral("전월 자료 불러오기\n선택한 사원의 전월 급여명세서를 조회합니다.\n"
                                              "변경내용이 없거나 편의를 위해\n전월 작성한 급여명세서를 불러옵니다."));
        codeRow->addWidget(sbCallPast);
    }
    codeRow->addStretch(1);
    auto* famRow = new QHBoxLayout;
    famRow->addWidget(edEmpFam);
    famRow->addWidget(sbHint);
    famRow->addStretch(1);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(edTax);
    taxRow->addWidget(new QLabel(QStringLiteral("%"), emp));
    taxRow->addStretch(1);
    eg->addWidget(new QLabel(QStringLiteral("사번"), emp), 0, 0);
    eg->addLayout(codeRow, 0, 1);
    eg->addWidget(new QLabel(QStringLiteral("성명"), emp), 0, 2);
    eg->addWidget(edEmpName, 0, 3);
    eg->addWidget(new QLabel(QStringLiteral("소속"), emp), 1, 0);
    eg->addWidget(edOrg, 1, 1);
    eg->addWidget(new QLabel(QStringLiteral("직급"), emp), 1, 2);
    eg->addWidget(edPos, 1, 3);
    eg->addWidget(new QLabel(QStringLiteral("부양가족"), emp), 2, 0);
    eg->addLayout(famRow, 2, 1);
    eg->addWidget(new QLabel(QStringLiteral("소득세적용"), emp), 2, 2);
    eg->addLayout(taxRow, 2, 3);
    eg->setColumnStretch(4, 1);
    root->addWidget(emp);

    // Lines.
    auto makeGrid = [this](const char* name, bool pay) {
        auto* g = named(new StringGrid(this), name);
        // The header list below names nine columns for either grid; the deduction grid makes use
        // of the first eight.
        g->setColCount(pay ? 9 : 8);
        g->setHeaders({QStringLiteral("PI_PK"), QStringLiteral("코드"), QStringLiteral("이름"), QStringLiteral("횟수"),
                       QStringLiteral("금액"), QStringLiteral("기준금액"), QStringLiteral("계산식"),
                       pay ? QStringLiteral("과세여부") : QString(), QString()});
        const int amount = ColumnSamples::width(g->fontMetrics(), QStringLiteral("금액"), ColumnSamples::widestAmount(), 90);
        // Columns of width 0 are working data, not leftovers: item key, unit amount, formula, tax
        // mark and count flag travel with their row, and linesOf reads them back for calculating
        // and storing. The loop stops at colCount, so the ninth width applies to the pay grid
        // alone.
        const int widths[] = {0, 50, 120, 40, amount, 0, 0, 0, 0};
        for (int c = 0; c < g->colCount(); ++c)
            g->setColWidth(c, widths[c]);
        g->setColAlignment(ColCount, Qt::AlignRight | Qt::AlignVCenter);
        g->setColAlignment(ColAmount, Qt::AlignRight | Qt::AlignVCenter);
        g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        // Qt returns null for a header cell that has no item.
        if (QTableWidgetItem* h = g->horizontalHeaderItem(ColCount))
            h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (QTableWidgetItem* h = g->horizontalHeaderItem(ColAmount))
            h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->verticalHeader()->setDefaultSectionSize(20);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectItems);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                           | QAbstractItemView::EditKeyPressed);
        // The delegate gets two callbacks: Enter goes to gridEnter, which also moves the cursor,
        // while a cell left in another way goes to cellRule with byEnter false.
        auto* d = new EnterDelegate([this, g] { gridEnter(g); }, g,
                                    [this, g](int row, int col) { cellRule(g, row, col, false); });
        // Restricts the characters in the count and amount columns. Text such as "1-2" still fits
        // the pattern, which is why cellRule is prepared for a ConvertError.
        d->restrict(QRegularExpression(QStringLiteral("[-0-9.,]*")), {ColCount, ColAmount});
        g->setItemDelegate(d);
        // Needed for Enter on a selected cell without an open editor, which the delegate doesn't
        // see.
        g->installEventFilter(this);
        g->setMinimumHeight(240);
        return g;
    };
    auto* grids = new QHBoxLayout;
    auto* payBox = new QVBoxLayout;
    payBox->addWidget(new QLabel(QStringLiteral("급여내역"), this));
    stPay = makeGrid("stPay", true);
    payBox->addWidget(stPay, 1);
    auto* cutBox = new QVBoxLayout;
    cutBox->addWidget(new QLabel(QStringLiteral("공제내역"), this));
    stCut = makeGrid("stCut", false);
    cutBox->addWidget(stCut, 1);
    grids->addLayout(payBox);
    grids->addLayout(cutBox);
    grids->addStretch(1);
    root->addLayout(grids, 1);

    // Totals.
    auto* totals = new QGridLayout;
    edPayTax = total(this, "edPayTax");
    edPayFree = total(this, "edPayFree");
    edPaySum = total(this, "edPaySum");
    edCutSum = total(this, "edCutSum");
    edFinal = total(this, "edFinal");
    totals->addWidget(new QLabel(QStringLiteral("과세"), this), 0, 0);
    totals->addWidget(edPayTax, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("비과세"), this), 1, 0);
    totals->addWidget(edPayFree, 1, 1);
    totals->addWidget(new QLabel(QStringLiteral("지급총액"), this), 2, 0);
    totals->addWidget(edPaySum, 2, 1);
    totals->addWidget(new QLabel(QStringLiteral("공제총액"), this), 0, 2);
    totals->addWidget(edCutSum, 0, 3);
    totals->addWidget(new QLabel(QStringLiteral("차인지급액"), this), 2, 2);
    totals->addWidget(edFinal, 2, 3);
    if (entry) {
        sbHint2 = namedButton(this, "sbHint2", QStringLiteral("기본급 ?"));
        totals->addWidget(sbHint2, 1, 3, Qt::AlignRight);
    }
    totals->setColumnStretch(4, 1);
    root->addLayout(totals);
    edPK = named(new QLineEdit(this), "edPK");
    edPK->hide();

    // These four fields get their Enter and arrow key movement from eventFilter; a field added to
    // that path must be added here too.
    for (QWidget* w : {static_cast<QWidget*>(edPayYear), static_cast<QWidget*>(edPayMonth),
                       static_cast<QWidget*>(dpPayDate), static_cast<QWidget*>(edEmpCode)})
        w->installEventFilter(this);

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbCallEmp, &QPushButton::clicked, this, [this] { sbCallEmpClick(); });
    onSignal(sbYear, &ArrowPair::stepped, this, [this](int d) { stepYear(d); });
    onSignal(sbMonth, &ArrowPair::stepped, this, [this](int d) { stepMonth(d); });
    onSignal(sbHint, &QPushButton::clicked, this, [this] { Msg::show(dependantsHint()); });
    // The button is missing in change mode, so the connection is made only where it exists.
    if (sbHint2)
        onSignal(sbHint2, &QPushButton::clicked, this, [] {
            Msg::show(QStringLiteral("\"기본급\"에는 [급여계산 기초자료]에서 입력한 기본급여 중\r과세분이 입력됩니다. "
                                     "비과세분은 자동으로 기록되지 않습니다.\r\"식대\" 등 해당하는 비과세 항목에 적절하게 입력하십시오."));
        });
    setGridWidth(stPay);
    setGridWidth(stCut);
}

void PayBookForm::showEvent(QShowEvent* e)
{
    ChildForm::showEvent(e);
    // Room for the whole date beside the calendar arrow, in the font the screen shows.
    dpPayDate->setFixedWidth(dpPayDate->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-000")) + 48);
}

// Fixes the grid at the sum of its columns plus the frame on both sides. With a frame of 1 and an
// amount column of 90, that is 2 + 50 + 120 + 40 + 90 = 302. From ten rows on, the width of the
// scroll bar is added so that it doesn't cover the amounts; callers therefore run this again after
// the row count changes.
void PayBookForm::setGridWidth(StringGrid* grid)
{
    int w = 2 * grid->frameWidth();
    for (int c = 0; c < grid->colCount(); ++c)
        w += grid->columnWidth(c);
    if (grid->rowCount() >= 10)
        w += grid->verticalScrollBar()->sizeHint().width();
    grid->setFixedWidth(w);
}

// Replaces the grid's content. The count passed includes the header, so five lines give 6, and an
// empty list gives 2, which leaves one blank row.
void PayBookForm::showLines(StringGrid* grid, const std::vector<SlipLine>& lines)
{
    grid->clearData();
    grid->setRowCountWithHeader(std::max<int>(2, int(lines.size()) + 1));
    for (size_t i = 0; i < lines.size(); ++i) {
        const SlipLine& l = lines[i];
        const int r = int(i) + 1;
        grid->setCell(ColPk, r, l.pk);
        grid->setCell(ColCode, r, l.code);
        grid->setCell(ColName, r, l.name);
        grid->setCell(ColCount, r, l.count);
        grid->setCell(ColAmount, r, l.amount);
        grid->setCell(ColUnit, r, l.unit);
        grid->setCell(ColFormula, r, l.formula);
        if (isPay(grid)) {
            grid->setCell(ColTax, r, l.tax);
            grid->setCell(ColPayCountFlag, r, l.countFlag);
        } else {
            // The deduction grid has no ninth column, so the count flag goes where the pay grid
            // keeps the tax mark. linesOf reads it from there through countCol, and the two must
            // agree.
            grid->setCell(ColTax, r, l.countFlag);
        }
    }
    setGridWidth(grid);
}

// Returns one entry for each data row, blank rows included, so entry r - 1 is always grid row r.
// ShowSum and cellRule write results back by that position; skipping a row here would shift
// amounts onto the wrong lines.
std::vector<SlipLine> PayBookForm::linesOf(const StringGrid* grid) const
{
    std::vector<SlipLine> out;
    for (int r = 1; r <= grid->rowCount(); ++r) {
        SlipLine l;
        l.pk = grid->cell(ColPk, r);
        l.code = grid->cell(ColCode, r);
        l.name = grid->cell(ColName, r);
        l.count = grid->cell(ColCount, r);
        l.amount = grid->cell(ColAmount, r);
        l.unit = grid->cell(ColUnit, r);
        l.formula = grid->cell(ColFormula, r);
        l.tax = isPay(grid) ? grid->cell(ColTax, r) : QString();
        l.countFlag = grid->cell(countCol(grid), r);
        out.push_back(l);
    }
    return out;
}

// Starts both grids from the item lists, pay items with true and deductions with false. Whatever
// lines were there are replaced.
void PayBookForm::ShowItem()
{
    const QSqlDatabase db = frmDM1->main();
    showLines(stPay, PaySlipStore::itemLines(db, true));
    showLines(stCut, PaySlipStore::itemLines(db, false));
}

// A snapshot of the screen as it stands. The totals are copied from their boxes and not
// calculated, so they are only as fresh as the last ShowSum. storedVersion isn't filled here;
// TfrmPayBookEdit::save adds it.
PaySlip PayBookForm::slip() const
{
    PaySlip s;
    s.pk = edPK->text().trimmed();
    s.empPk = edEmpPK->text().trimmed();
    s.empCode = edEmpCode->text();
    s.empName = edEmpName->text();
    s.depFam = edEmpFam->text();
    s.tax = edTax->text();
    s.emoPk = edEmoPK->text();
    s.emoName = edOrg->text();
    s.pos = edPos->text();
    s.year = edPayYear->text();
    s.month = edPayMonth->text();
    // An untouched date box would otherwise yield its mask characters; a blank date is passed on
    // as an empty text.
    s.date = dpPayDate->isBlank() ? QString() : dpPayDate->maskedText();
    s.payTax = edPayTax->amount();
    s.payFree = edPayFree->amount();
    s.paySum = edPaySum->amount();
    s.cutSum = edCutSum->amount();
    s.final = edFinal->amount();
    s.pay = linesOf(stPay);
    s.cut = linesOf(stCut);
    return s;
}

// The reverse of slip(), with the header and the lines optional while the totals are set in any
// case. It doesn't write edPK, so the key remains the caller's concern. An empty pay or deduction
// list brings a message and leaves that grid's former rows in place.
void PayBookForm::showSlip(const PaySlip& s, bool header, bool lines)
{
    if (header) {
        edPayYear->setText(s.year);
        edPayMonth->setText(s.month);
        dpPayDate->setMaskedText(s.date);
        edEmpPK->setText(s.empPk);
        edEmpCode->setText(s.empCode);
        edEmpName->setText(s.empName);
        edEmpFam->setText(s.depFam);
        edTax->setText(s.tax);
        edEmoPK->setText(s.emoPk);
        edOrg->setText(s.emoName);
        edPos->setText(s.pos);
    }
    edPayTax->setAmount(s.payTax);
    edPayFree->setAmount(s.payFree);
    edPaySum->setAmount(s.paySum);
    edCutSum->setAmount(s.cutSum);
    edFinal->setAmount(s.final);
    if (lines) {
        if (s.pay.empty())
            Msg::show(QStringLiteral("DB에서 급여내역을 찾을 수 없습니다."));
        else
            showLines(stPay, s.pay);
        if (s.cut.empty())
            Msg::show(QStringLiteral("DB에서 공제내역을 찾을 수 없습니다."));
        else
            showLines(stCut, s.cut);
    }
}

// Recalculates from the screen and returns false when the calculation reports a problem; quiet
// suppresses the message, not the failure. The pay totals are written either way. sbInsClick uses
// the result to refuse saving.
bool PayBookForm::ShowSum(bool quiet)
{
    PaySlip s = slip();
    const QString problem = PaySlipCalc::recompute(s, frmDM1->ref());
    edPayTax->setAmount(s.payTax);
    edPayFree->setAmount(s.payFree);
    edPaySum->setAmount(s.paySum);
    // Just the deduction amounts go back into the grid, because tax lines are results of the
    // calculation, while pay amounts are its input. The index holds as long as recompute keeps the
    // number and order of the lines that linesOf delivered.
    for (int r = 1; r <= stCut->rowCount(); ++r)
        stCut->setCell(ColAmount, r, s.cut[size_t(r - 1)].amount);
    if (!problem.isEmpty()) {
        // Never a stale deduction total or net pay beside the emptied tax lines.
        edCutSum->clearAmount();
        edFinal->clearAmount();
        if (!quiet)
            Msg::show(problem);
        return false;
    }
    edCutSum->setAmount(s.cutSum);
    edFinal->setAmount(s.final);
    return true;
}

// Turns the table's row, counted from 0, into the row number from 1 that cell() and cellRule use.
void PayBookForm::gridEnter(StringGrid* grid)
{
    cellRule(grid, grid->currentRow() + 1, grid->currentColumn(), true);
}

// Finishes one cell. A count may produce an amount and leads on to the amount cell of the same
// row; an amount is tidied up, leads to the next row and updates the totals. Other columns are
// left alone. Text that isn't a number brings a message and stays in the cell for correction.
void PayBookForm::cellRule(StringGrid* grid, int row, int col, bool byEnter)
{
    // Also covers a grid without a current cell, for which gridEnter passes row 0.
    if (row < 1 || row > grid->rowCount())
        return;
    // A cell left by Tab or a click is calculated as Enter calculates it; the
    // cursor goes where the user sent it.
    auto moveTo = [grid, byEnter](int r, int c) {
        if (!byEnter)
            return;
        grid->setFocus();
        grid->setCurrentCell(r - 1, c);
    };
    // "1" marks an item whose amount is worked out from its count. For other items a typed count
    // is left as it is and the amount isn't touched.
    const bool countItem = grid->cell(countCol(grid), row) == QLatin1String("1");
    try {
        if (col == ColCount) {
            const QString typed = grid->cell(ColCount, row).trimmed();
            if (typed.isEmpty()) {
                // For a count item, no entry means a count of zero, so its amount becomes zero as
                // well. Elsewhere the cell is just emptied of stray blanks.
                if (countItem) {
                    grid->setCell(ColCount, row, QStringLiteral("0"));
                    grid->setCell(ColAmount, row, QStringLiteral("0"));
                } else {
                    grid->setCell(ColCount, row, QString());
                }
            } else if (countItem) {
                grid->setCell(ColCount, row, FormatAmountText(Money::fromAmountText(typed)));
                std::vector<SlipLine> lines = linesOf(grid);
                // The whole list is passed, not one line, because a formula may refer to other
                // lines, and those may be changed on the way. A FormulaError leaves here before
                // any amount is written back.
                const Money amount = PaySlipCalc::countAmount(lines, size_t(row - 1));
                // A referred line without an amount was given "0".
                for (int r = 1; r <= grid->rowCount(); ++r)
                    grid->setCell(ColAmount, r, lines[size_t(r - 1)].amount);
                // Has to follow the loop, which has just put the line's former amount into this
                // cell.
                grid->setCell(ColAmount, row, FormatAmountText(amount));
            }
            // Ends without ShowSum; the totals follow when the amount cell is finished, or at the
            // latest on saving.
            moveTo(row, ColAmount);
            return;
        }
        if (col != ColAmount)
            return;
        const QString typed = grid->cell(ColAmount, row).trimmed();
        // An empty amount becomes "0" and the cursor stays. The next Enter finds "0" there, moves
        // on and adds up.
        if (typed.isEmpty()) {
            grid->setCell(ColAmount, row, QStringLiteral("0"));
            return;
        }
        grid->setCell(ColAmount, row, FormatAmountText(Money::fromAmountText(typed)));
    } catch (const FormulaError& e) {
        Msg::show(e.message());
        return;
    } catch (const ConvertError& e) {
        Msg::show(QStringLiteral("숫자를 확인하십시오.\r\r%1").arg(e.message()));
        return;
    }
    // In row 3 of 5, Enter leads to the count cell of row 4. From the last pay row it leads to the
    // first deduction row, and from the last deduction row the cursor doesn't move on.
    if (row < grid->rowCount()) {
        moveTo(row + 1, ColCount);
    } else {
        setGridWidth(grid);
        if (isPay(grid) && byEnter) {
            stCut->setFocus();
            stCut->setCurrentCell(0, ColCount);
        }
    }
    // Runs after the cursor has moved, so a message about the calculation appears with the focus
    // already in its new place.
    ShowSum();
}

// The tag tells the employee search which of the two screens asked.
void PayBookForm::sbCallEmpClick()
{
    openFindEmp(this, m_mode == Mode::Entry ? QStringLiteral("PBA") : QStringLiteral("PBE"));
}

// Takes over the chosen employee: identity and tax rate, base pay into the first line coded P01,
// and the four premiums into C01 to C04. Lines are found by code, so an item missing from the grid
// is simply skipped.
void PayBookForm::takeEmployee(const PaySlipStore::EmpPick& e)
{
    // Compared before edEmpPK is overwritten; one line later the answer would always be yes.
    const bool sameEmployee = edEmpPK->text() == e.pk;
    edEmpPK->setText(e.pk);
    edEmpCode->setText(e.code);
    edEmpName->setText(e.name);
    edTax->setText(e.tax);
    // A stored text that is blank or can't be read as an amount gives an empty cell instead of an
    // error.
    auto amount = [](const QString& stored) {
        const std::optional<Money> m = Money::tryParse(UnformatAmountText(stored));
        return stored.trimmed().isEmpty() || !m ? QString() : FormatAmountText(*m);
    };
    for (int r = 1; r <= stPay->rowCount(); ++r) {
        if (stPay->cell(ColCode, r) == QLatin1String("P01")) {
            stPay->setCell(ColAmount, r, amount(e.basePay));
            break;
        }
    }
    // Pairs each deduction code with its on/off flag and its amount. An npy of "Y" puts npp into
    // C01; any other value puts "0" there, even if an amount is still stored.
    const std::pair<const char*, std::pair<QString, QString>> premiums[] = {
        {"C01", {e.npy, e.npp}}, {"C02", {e.hiy, e.hip}}, {"C03", {e.lcy, e.lc}}, {"C04", {e.eiy, e.eip}}};
    for (int r = 1; r <= stCut->rowCount(); ++r)
        for (const auto& [code, p] : premiums)
            if (stCut->cell(ColCode, r) == QLatin1String(code))
                stCut->setCell(ColAmount, r, p.first == QLatin1String("Y") ? amount(p.second) : QStringLiteral("0"));
    if (InputGuard* g = inputGuard())
        g->setDirty();
    // The entry screen completes a choice only when the employee changed.
    if (m_mode == Mode::Change || !sameEmployee)
        SelEmpPK();
    else
        ShowSum();
}

// Completes a new choice with the posting and the number of dependants, adds up, and places the
// cursor on the first pay amount. ShowSum has to come after edEmpFam is set, since the tax
// calculation gets the count from that box through slip().
void PayBookForm::SelEmpPK()
{
    ShowEmpLog();
    const std::optional<int> fam = PaySlipCalc::dependantsCount(frmDM1->main(), edEmpPK->text(), Session::today());
    if (fam) {
        edEmpFam->setText(QString::number(*fam));
    } else {
        // If no count can be determined, the box is emptied, so the previous employee's number
        // doesn't enter the tax.
        edEmpFam->clear();
        Msg::show(QStringLiteral("주민번호를 확인해주십시오."));
    }
    ShowSum();
    stPay->setFocus();
    stPay->setCurrentCell(0, ColAmount);
}

// Overwrites organisation, position and posting key with the employee's latest posting. On the
// correction screen this replaces what the slip had stored, but only after an employee is chosen.
void PayBookForm::ShowEmpLog()
{
    const PaySlipStore::Posting p = PaySlipStore::latestPosting(frmDM1->main(), edEmpPK->text());
    edEmoPK->setText(p.emoPk);
    edOrg->setText(p.orgName);
    edPos->setText(p.pos);
}

// Writes the month box alone; the year has its own arrows and doesn't follow.
void PayBookForm::stepMonth(int direction)
{
    edPayMonth->setText(PaySlipList::stepMonth(edPayMonth->text(), direction, Session::today()));
}

// 2010 and 2030 are handed over as the limits of the year.
void PayBookForm::stepYear(int direction)
{
    edPayYear->setText(PaySlipList::stepYear(edPayYear->text(), direction, 2010, 2030, Session::today()));
}

// Removes rows without an item key, whatever else they contain. It works from the bottom up,
// because deleting a row renumbers those below it. A sole remaining row is cleared, so the grid
// still delivers one blank line.
void PayBookForm::dropEmptyRows(StringGrid* grid)
{
    for (int r = grid->rowCount(); r >= 1; --r) {
        if (!grid->cell(ColPk, r).trimmed().isEmpty())
            continue;
        if (grid->rowCount() > 1)
            grid->deleteRow(r);
        else
            grid->clearRow(1);
    }
}

// Checks the header, removes empty rows, recalculates and then stores. A refusal or an error
// leaves the window open with its input; success alone closes it.
void PayBookForm::sbInsClick()
{
    // The key is made once, on the first attempt. After a failed save it stays in edPK, so another
    // attempt uses the same key.
    if (m_mode == Mode::Entry && edPK->text().trimmed().isEmpty())
        edPK->setText(Keys::timeKey());
    if (!passes({
            {[&] { return !edPayYear->text().trimmed().isEmpty(); }, edPayYear, QStringLiteral("귀속연도를 입력하십시오.")},
            {[&] { return !edPayMonth->text().trimmed().isEmpty(); }, edPayMonth, QStringLiteral("귀속월을 입력하십시오.")},
            {[&] { return !dpPayDate->isBlank(); }, dpPayDate, QStringLiteral("지급날짜를 입력하십시오.")},
            {[&] { return !edEmpPK->text().trimmed().isEmpty(); }, sbCallEmp, QStringLiteral("사원을 선택하십시오.")},
            {[&] { return !edFinal->text().trimmed().isEmpty(); }, stPay, QStringLiteral("차인지급액이 계산되지 않았습니다.")},
        }))
        return;
    // A completely filled mask can still be no date: 2024-02-30 passes the blank check above and
    // is refused here.
    if (!QDate::fromString(dpPayDate->maskedText(), QStringLiteral("yyyy-MM-dd")).isValid()) {
        refuseAt(dpPayDate, QStringLiteral("지급날짜를 확인하십시오."));
        return;
    }
    // Must precede ShowSum and slip(), so that the rows added up are the same ones that are
    // stored.
    dropEmptyRows(stPay);
    dropEmptyRows(stCut);
    // The stored totals and tax always follow the lines being stored.
    if (!ShowSum()) {
        stPay->setFocus();
        return;
    }
    // Gathered only now, after ShowSum, because slip() copies the totals out of their boxes.
    const PaySlip s = slip();
    PaySlipStore::Result r;
    try {
        // Virtual: the correction screen, for one, adds the version it loaded, so that it
        // overwrites the slip only while it is unchanged.
        r = save(s);
    } catch (const DbError& e) {
        showDbError(QString::fromUtf8(kSaveError), e, Msg::Kind::Plain);
        return;
    }
    if (r.outcome != PaySlipStore::Outcome::Saved) {
        Msg::show(r.message(s));
        return;
    }
    // The store's key is the one that counts. On the correction screen edPK is wired to
    // ShowPayBook, which ignores a key it has already loaded, so an unchanged key reloads nothing.
    edPK->setText(r.key);
    markSaved();
    close();
}

// Leads the keyboard from year to month, date, employee and pay grid. A field lets the cursor go
// forward only when it is filled: the month needs two characters, so "03" moves on and "3"
// doesn't. Keys not used here go to the base class.
bool PayBookForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return ChildForm::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    auto* grid = qobject_cast<StringGrid*>(watched);
    if (grid && isEnter(key)) {
        // This call doesn't pass through onSignal, so runGuarded stands between the work and Qt's
        // event handling, which must not see an exception.
        runGuarded([this, grid] { gridEnter(grid); });
        return true;
    }
    const bool forward = isEnter(key) || key == Qt::Key_Down;
    if (watched == edPayYear && forward && edPayYear->text().size() == 4) {
        edPayMonth->setFocus();
        return true;
    }
    if (watched == edPayMonth) {
        if (forward && edPayMonth->text().size() == 2) {
            dpPayDate->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            edPayYear->setFocus();
            return true;
        }
    }
    // While the calendar is open, Enter and the arrow keys belong to it and must not move the
    // focus away.
    if (watched == dpPayDate && !dpPayDate->calendar()) {
        if (forward && !dpPayDate->isBlank()) {
            edEmpCode->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            edPayMonth->setFocus();
            return true;
        }
    }
    if (watched == edEmpCode && isEnter(key)) {
        runGuarded([this] {
            // Enter on an empty code opens the employee search; with an employee present it goes
            // on to the first pay amount.
            if (edEmpCode->text().trimmed().isEmpty()) {
                sbCallEmpClick();
            } else {
                stPay->setFocus();
                stPay->setCurrentCell(0, ColAmount);
            }
        });
        return true;
    }
    return ChildForm::eventFilter(watched, e);
}

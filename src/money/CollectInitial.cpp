/*
 * Lets the user load the customers into a grid, type one carried-forward amount each and store the
 * lot under one base date. ShowCust() fills the grid from InitialBalances::list(), sbInsClick()
 * hands the grid to InitialBalances::save(), and DelAll() removes the stored balances and reloads.
 * m_storedDate ties them together: it mirrors the date in the database, so a save can tell when it
 * would move existing balances to another day. Grid rows and saved lines share one numbering,
 * which lets a refused amount be found again.
 */
#include "money/CollectInitial.h"
#include "core/ShownText.h"

#include "core/AmountText.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "money/InitialBalances.h"
#include "shell/DbErrorMessage.h"
#include "ui/AmountColumn.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TfrmCollectInitial> frmCollectInitial;

namespace {

// Blank rows shown until ShowCust() loads the customers; they have no key, so a save leaves them
// out.
const int kEmptyRows = 24;

QString saveError()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

}

TfrmCollectInitial::TfrmCollectInitial(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmCollectInitial"));
    setWindowTitle(QStringLiteral("수금정보 초기이월"));
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);

    auto* tools = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbZero = namedButton(this, "sbZero", QStringLiteral("초기화"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    tools->addWidget(sbIns);
    tools->addWidget(sbZero);
    tools->addStretch();
    tools->addWidget(sbExit);

    auto* filter = new QHBoxLayout;
    dpDate1 = named(MaskEdit::dateBox(this), "dpDate1");
    sbInfo = namedButton(this, "sbInfo", QStringLiteral("?"));
    sbInfo->setFlat(true);
    sbInfo->setFocusPolicy(Qt::NoFocus);
    sbInfo->setFixedWidth(sbInfo->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 12);
    sbDate = namedButton(this, "sbDate", QStringLiteral("거래처조회"));
    laList = named(new QLabel(this), "laList");
    filter->addWidget(new QLabel(QStringLiteral("기준일"), this));
    filter->addWidget(dpDate1);
    filter->addWidget(sbInfo);
    filter->addWidget(sbDate);
    filter->addStretch();
    filter->addWidget(laList);

    stList = named(new StringGrid(this), "stList");
    stList->setColCount(5);
    stList->setHeaders({QStringLiteral("PK"), QStringLiteral("회사명"), QStringLiteral("사업자번호"),
                        QStringLiteral("대표자명"), QStringLiteral("초기이월금액")});
    // In the order of Col. Width 0 hides the customer key, which the save still reads from its
    // cell.
    const int widths[] = {0, 296, 140, 160, 120};
    for (int c = 0; c < 5; ++c)
        stList->setColWidth(c, widths[c]);
    stList->setColAlignment(ColAmount, Qt::AlignRight | Qt::AlignVCenter);
    // One more than the data rows, since row 0 is the header.
    stList->setRowCountWithHeader(kEmptyRows + 1);
    stList->setSelectionMode(QAbstractItemView::SingleSelection);
    stList->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    stList->setMinimumSize(296 + 140 + 160 + 120 + 40, 420);

    laInfo = named(new QLabel(this), "laInfo");
    laInfo->setText(QStringLiteral("미수금을 입력하시려면 '초기 이월금액'을 마이너스로  기록하십시오. \r\n"
                                   "예) 미수금 100만원인 경우, -1,000,000 입력"));

    auto* l = new QVBoxLayout(this);
    l->addLayout(tools);
    l->addLayout(filter);
    l->addWidget(stList);
    l->addWidget(laInfo);
    l->setSizeConstraint(QLayout::SetFixedSize);
    // Fixed before it is shown, so its frame offers no maximise.
    l->activate();

    // Only the amount is typed; Enter on it takes the amount and goes down.
    new AmountColumn(stList, ColAmount, QStringLiteral("초기이월금액은 숫자로 입력하십시오."));

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbZero, &QPushButton::clicked, this, [this] { DelAll(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbDate, &QPushButton::clicked, this, [this] { ShowCust(); });
    onSignal(sbInfo, &QPushButton::clicked, this, [this] { sbInfoClick(); });

    // With nothing stored the box keeps what it was created with, and the first save asks nothing
    // about a moved date.
    m_storedDate = InitialBalances::storedDate(frmDM1->main());
    if (!m_storedDate.isEmpty())
        dpDate1->setMaskedText(m_storedDate);
}

// Rereads the customers with their stored balances, so amounts typed but not saved are replaced.
// Without customers only the grid's data and the count are cleared.
void TfrmCollectInitial::ShowCust()
{
    const QList<InitialBalances::Line> lines = InitialBalances::list(frmDM1->main());
    if (lines.isEmpty()) {
        stList->clearData();
        laList->clear();
        return;
    }
    stList->setRowCountWithHeader(lines.size() + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const InitialBalances::Line& l = lines[i];
        // Line i sits in grid row i + 1, under the header: lines[0] goes to row 1.
        const int row = i + 1;
        stList->setCell(ColPk, row, l.custPk);
        stList->setCell(ColName, row, l.custName);
        stList->setCell(ColEin, row, l.ein);
        stList->setCell(ColCeo, row, l.ceo);
        stList->setCell(ColAmount, row, l.amount);
        stList->lockRowExcept(row, {ColAmount});
    }
    laList->setText(QStringLiteral("%1 건").arg(FormatCount(lines.size())));
    // This index leaves the header out, unlike setCell(): 0 is the first customer.
    stList->setCurrentCell(0, ColAmount);
    stList->setFocus();
    // Filling the cells is no input of the user's, so the form counts as saved from here.
    markSaved();
}

// The checks and both questions come before the first change to the grid, so a refusal leaves it
// as typed.
void TfrmCollectInitial::sbInsClick()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));   // keys, not today
    const QString date = dpDate1->maskedText();
    // A space in the masked text marks a digit not typed, so a half-filled date is caught too.
    if (date.contains(QLatin1Char(' '))) {
        Msg::show(QStringLiteral("기준일을 입력하십시오."));
        dpDate1->setFocus();
        return;
    }
    // This first reading serves only to look for a customer; it is taken again once the blank rows
    // are gone.
    QList<InitialBalances::Line> lines;
    for (int row = 1; row < stList->rowCountWithHeader(); ++row)
        lines.push_back({stList->cell(ColPk, row), stList->cell(ColName, row), stList->cell(ColEin, row),
                         stList->cell(ColCeo, row), stList->cell(ColAmount, row)});
    // An empty list would only delete every balance stored.
    if (std::none_of(lines.begin(), lines.end(), [](const auto& l) { return !l.custPk.isEmpty(); })) {
        Msg::show(QStringLiteral("저장할 거래처 목록이 없습니다.\r\r[거래처조회]로 거래처를 불러온 후 저장하십시오."));
        sbDate->setFocus();
        return;
    }
    // Another base date moves every customer's balance, not only those in sight.
    if (!m_storedDate.isEmpty() && m_storedDate != date
        && !Msg::askYesNo(QStringLiteral("저장된 초기이월 자료의 기준일은 %1입니다.\r\r"
                                         "모든 거래처의 초기이월 금액을 %2 기준으로 옮깁니다.\r\r계속하시겠습니까?")
                              .arg(m_storedDate, date))) {
        dpDate1->setFocus();
        return;
    }
    if (!Msg::askYesNo(QStringLiteral("기존의 수금정보 초기이월 자료를 모두 지우고 목록의 금액으로 바꿉니다.\r\r"
                                      "저장하시겠습니까?")))
        return;
    // Rows without a customer leave the grid, from the last up.
    for (int row = stList->rowCountWithHeader() - 1; row >= 1; --row) {
        // Counting upwards would skip a row: with row 5 deleted, row 6 becomes row 5.
        if (!stList->cell(ColPk, row).isEmpty())
            continue;
        // A count of 2 is the header and one data row; that last one is cleared, not deleted, so
        // the grid keeps a row.
        if (stList->rowCountWithHeader() > 2)
            stList->deleteRow(row);
        else
            stList->clearRow(row);
    }
    // Read again so that line n is grid row n, which the row number of a bad amount relies on.
    lines.clear();
    for (int row = 1; row < stList->rowCountWithHeader(); ++row)
        lines.push_back({stList->cell(ColPk, row), stList->cell(ColName, row), stList->cell(ColEin, row),
                         stList->cell(ColCeo, row), stList->cell(ColAmount, row)});
    InitialBalances::Result r;
    try {
        r = InitialBalances::save(frmDM1->main(), date, lines, stamp);
    } catch (const DbError& e) {
        showDbError(saveError(), e);
        return;
    }
    if (r.outcome == InitialBalances::Outcome::BadAmount) {
        Msg::show(saveError());
        stList->setCurrentCell(r.row - 1, ColAmount);
        stList->setFocus();
        return;
    }
    markSaved();
    // When each amount was empty or zero the save stored no row, so no base date is left either.
    m_storedDate = r.written > 0 ? date : QString();
    Msg::show(QStringLiteral("저장이 완료되었습니다."));
}

// Leaves the date box alone, while the cleared m_storedDate means that the next save has no
// earlier date to ask about.
void TfrmCollectInitial::DelAll()
{
    if (!Msg::askYesNo(QStringLiteral("데이터베이스에서 수금정보 초기이월 자료를 모두 삭제하시겠습니까?")))
        return;
    try {
        InitialBalances::removeAll(frmDM1->main());
    } catch (const DbError& e) {
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."), e);
        return;
    }
    m_storedDate.clear();
    ShowCust();
}

void TfrmCollectInitial::sbInfoClick()
{
    Msg::show(QStringLiteral("초기이월 자료의 기준이 되는 날짜를 지정합니다.\r\r# [수금정보], [미수금 집계]에서 자료를 조회할 때\r"
                             "  초기이월자료는 이 날짜를 기준으로 조회됩니다."));
}

/*
 * Gives a list of letters its common behaviour: the buttons act on the document key of the current
 * row on the page in front, and the derived screen supplies adding, changing and removing through
 * virtual calls. Edit, delete and opening a row all start from selectedKey(); when it is empty
 * they show a message and go no further. The constructor makes no widgets, so a screen calls
 * addDocumentButtons() and takePageWidgets() while it builds itself.
 */
#include "documents/LetterListScreen.h"

#include "core/AmountText.h"
#include "report/Report.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QPushButton>

#include <QMdiSubWindow>
#include <algorithm>

// The key field is looked up in the model of whichever page is in front, so the rows of all three
// pages must carry that column.
LetterListScreen::LetterListScreen(const QString& keyField, const QString& printFailed, QWidget* parent)
    : PeriodListScreen(parent), m_keyField(keyField), m_printFailed(printFailed)
{
}

void LetterListScreen::addDocumentButtons()
{
    sbAdd = addButton("sbAdd", QStringLiteral("입력"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addOutputButtons(ListOutput::Print);
    addToolStretch();
    sbExit = addExitButton();
    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
}

void LetterListScreen::takePageWidgets()
{
    sbSelDate1 = presetsButton(DatePage);
    sbSelDate2 = presetsButton(CustPage);
    sbSelDate3 = presetsButton(RefPage);
    sbDateAll = allButton(DatePage);
    // The result is dereferenced at once, so the customer page must already have its lists here.
    const CustomerLists& c = *customerLists(CustPage);
    c.exposeTo(*this);
    sbR = c.find;
}

void LetterListScreen::sbEditClick()
{
    const QString key = selectedKey();
    if (key.isEmpty())
        Msg::show(QStringLiteral("먼저 수정할 자료를 선택하십시오."));
    else
        openChange(key);
}

void LetterListScreen::sbDelClick()
{
    const QString key = selectedKey();
    if (key.isEmpty())
        Msg::show(QStringLiteral("먼저 삭제할 자료를 선택하십시오."));
    else
        removeChosen(key);
}

void LetterListScreen::refresh()
{
    const int page = currentPage();
    // Trimmed, so a search text of nothing but spaces counts as emptied too.
    if (page == RefPage && filter(page).searchText.trimmed().isEmpty())
        reload(page);
    else
        rerun(page, true);
}

QString LetterListScreen::deleteQuestion(const QString& custName, const QString& date, const QString& product,
                                         const Money& total)
{
    // All four values go in through one arg() call, so a name that itself contains "%2" is printed
    // as it is and not filled in.
    return QStringLiteral("회   사   명 : %1\r작 성 일 자 : %2\r상   품   명 : %3\r합 계 금 액 : %4원\r\r삭제하시겠습니까?")
        .arg(custName, date, product, FormatAmountText(total));
}

QString LetterListScreen::selectedKey() const
{
    const int page = currentPage();
    const int row = currentRow(page);
    // A negative row means that no row is current; the model is not asked then.
    return row < 0 ? QString() : model(page)->value(row, m_keyField).toString();
}

// The row handed in is not used: the current row decides, as it does for the buttons.
void LetterListScreen::openRow(int, int)
{
    // sbEditClick() checks the key as well; the check here comes first so that the message speaks
    // of viewing, not of editing.
    if (selectedKey().isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    sbEditClick();
}

// A first row without a key counts as an empty list, just as no rows at all do.
void LetterListScreen::sbPrintClick()
{
    const int page = currentPage();
    // Nothing listed: nothing printed, nothing said.
    if (model(page)->rowCount() == 0 || model(page)->value(0, m_keyField).toString().isEmpty())
        return;
    if (print(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
    else
        Msg::show(m_printFailed);
}

void LetterListScreen::letterValues(int page, Report& r) const
{
    const ListFilter f = filter(page);
    r.setVariable(QStringLiteral("MeDate1"), f.date1);
    r.setVariable(QStringLiteral("MeDate2"), f.date2);
    if (page == CustPage)
        r.setVariable(QStringLiteral("MeCustName"), f.customerName);
    // The caption tells the reader which field was searched: caption "상호" and text "대한" give "상호 :
    // 대한".
    if (page == RefPage)
        r.setVariable(QStringLiteral("MeSearch"), f.searchCaption + QStringLiteral(" : ") + f.searchText);
}

// The window is only enlarged: asked for a width of 900, a window 1000 wide stays at 1000. A
// screen that is not inside an MDI subwindow keeps its size.
void LetterListScreen::showFirstPage(int width, int height)
{
    // Room for every column in the screen's font.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        WindowRegistry::centreChild(this, std::max(sub->width(), width), std::max(sub->height(), height));
    // The qualified name calls the base version without virtual dispatch, so a screen can use this
    // routine from its own FormShow() without looping.
    ListScreen::FormShow();
    setCurrentPage(DatePage);
    if (auto* to = findChild<QWidget*>(QStringLiteral("dpDate2")))
        to->setFocus();
}

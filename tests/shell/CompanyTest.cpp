/*
 * Drives the company window the way a user does, by typing, clicking and answering its dialogs,
 * then compares the message log, the warehouse grid, the tables hq1 and hq2 and the main window's
 * mirrored boxes with what should be there. The fixture signs in and opens the window before each
 * test, so a test body starts on an empty company form with an empty message log. Dialogs are
 * modal: their handler or answer has to be in place before the click that opens them. The window
 * is deleted late, so flushDeletes() comes before any check that it is gone.
 */
#include "ShellFixture.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "shell/HQ.h"
#include "shell/HQ2Dialogs.h"
#include "shell/QVMain.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {
class CompanyTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        signIn("client1", templateInitialPassword());
        // As a menu command does when no company is entered.
        TfrmQVMain::ShowCompanyWindow();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a null
        // window.
        ASSERT_TRUE(frmHQ);
        hq = frmHQ;
        // Drops whatever signing in and opening the window said; tests compare the whole list or
        // its last entry.
        messages.clear();
    }
    // Replaces the text of a box. A MaskEdit is emptied through its own setter and then gets
    // single key presses, so its mask handles each digit; other boxes take the text in one piece.
    void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        e->clear();
        if (auto* m = qobject_cast<MaskEdit*>(e)) {
            m->setMaskedText("");
            QTest::keyClicks(e, text);
        } else {
            e->insert(text);   // Hangul comes through the input method, not as key codes
        }
    }
    // Fills the six boxes a save insists on, with a business number that passes the check. Tests
    // then spoil or add just the one thing they are about.
    void fillRequired()
    {
        type(hq->edCName, "쿼비아상사");
        type(hq->meEin, "1248100998");
        type(hq->edCeo, "홍길동");
        type(hq->edAddr, "서울시 중구");
        type(hq->edBiz, "도소매");
        type(hq->edBCat, "사무용품");
    }
    void save() { QTest::mouseClick(hq->sbIns, Qt::LeftButton); }
    // Adds a warehouse through the real add dialog.
    void addWarehouse(const QString& name, const QString& addr)
    {
        // The handler runs inside the click below, while the modal dialog is open. It holds name
        // and addr by reference, so it must not be called after this function returns. The cast is
        // unchecked: only the add dialog may open here.
        setModalHandler([&](QDialog* d) {
            auto* dlg = static_cast<TfrmHQ2Add*>(d);
            dlg->edHQ2Name->insert(name);
            dlg->edHQ2Addr->insert(addr);
            QTest::mouseClick(dlg->sbOK, Qt::LeftButton);
            return dlg->result();
        });
        QTest::mouseClick(hq->sbAddHQ2, Qt::LeftButton);
    }
    // The statement must name its result column n. open() already stands on the first row, so no
    // next() is needed.
    int count(const char* sql)
    {
        Query q(frmDM1->main(), sql);
        q.open();
        return q.value("n").toInt();
    }
    // Turns null by itself when the window is deleted, which is how tests see that it closed. It
    // does not follow a window opened later; that one is reached through frmHQ.
    QPointer<TfrmHQ> hq;
};
}

TEST_F(CompanyTest, FirstCompanyRequiredFieldsInOrderThenStateAfterSaving)
{
    EXPECT_EQ(hq->edRate->text(), QString("10"));
    EXPECT_EQ(hq->edPK->text().size(), 17);
    EXPECT_FALSE(hq->laInfo->isHidden());

    // The message is what a save says while this row's box is still wrong; the text is typed only
    // afterwards. So the first save complains of the name, the second of the empty number, the
    // third of 1248100997, and the fourth, with 1248100998 in place, goes on to the
    // representative.
    struct Step { QLineEdit* box; const char* text; const char* message; };
    const Step steps[] = {
        {hq->edCName, "쿼비아상사", "회사명을 입력하십시오."},
        {hq->meEin, "1248100997", "사업자등록번호를 입력하십시오."},
        {hq->meEin, "1248100998", "올바른 사업자번호가 아닙니다.\r다시 입력해주십시오."},
        {hq->edCeo, "홍길동", "대표자명을 입력해주십시오."},
        {hq->edAddr, "서울시 중구", "사업장 주소를 입력해주십시오."},
        {hq->edBiz, "도소매", "업태를 입력해주십시오."},
        {hq->edBCat, "사무용품", "종목을 입력해주십시오."},
    };
    for (const Step& s : steps) {
        messages.clear();
        save();
        // Stops here when the save said nothing, since last() must not be called on an empty list.
        ASSERT_FALSE(messages.texts.isEmpty()) << s.message;
        EXPECT_EQ(messages.texts.last(), QString(s.message));
        type(s.box, s.text);
    }
    messages.clear();
    hq->chPostSMS->setChecked(true);
    // Taken just before the save, so the difference counts only the setups this save causes.
    const int setups = sessionSetups;
    save();
    EXPECT_EQ(messages.last(), QString("회사정보가 저장되었습니다."));
    // The first company of the session sets the session up (caption, date, service).
    EXPECT_EQ(sessionSetups, setups + 1);
    EXPECT_TRUE(hq->laInfo->isHidden());
    EXPECT_EQ(count("select count(*) as n from hq1"), 1);
    // The grid's empty first line is not stored as a warehouse.
    EXPECT_EQ(count("select count(*) as n from hq2"), 0);
    Query q(frmDM1->main(), "select * from hq1");
    q.open();
    EXPECT_EQ(q.text("hq_ein"), QString("124-81-00998"));
    // An untouched mask is stored with its blanks: six, the dash, then seven.
    EXPECT_EQ(q.text("hq_crn"), QString("      -       "));   // untouched mask
    EXPECT_EQ(q.text("hq_sms"), QString("T"));
    EXPECT_EQ(mainWindow->edPK->text(), hq->edPK->text());
    EXPECT_EQ(mainWindow->edCName->text(), QString("쿼비아상사"));
    // The main window holds the number as bare digits, while hq1 keeps it with dashes as
    // 124-81-00998.
    EXPECT_EQ(mainWindow->edEinD->text(), QString("1248100998"));
    EXPECT_TRUE(mainWindow->chPostSMS->isChecked());
    EXPECT_EQ(VatRate, 10);
    // Saving the same company again must not set the session up a second time.
    save();
    EXPECT_EQ(sessionSetups, setups + 1);
}

// Escape closes as 종료 does and throws nothing away without asking: closing
// with typed input asks first, and a save leaves nothing to ask about.
TEST_F(CompanyTest, EscapeKeepsTypedInputAndClosingAsksBeforeDiscarding)
{
    QApplication::processEvents();
    hq->edCeo->setFocus();
    QTest::keyClicks(hq->edCeo, "kim");
    messages.answer(Msg::ResultNo);
    QTest::keyClick(hq->edCeo, Qt::Key_Escape);
    // Runs pending deletions, so a window that is still there was really kept and is not just
    // waiting to be deleted.
    flushDeletes();
    ASSERT_TRUE(hq);
    EXPECT_TRUE(hq->isVisible());
    EXPECT_EQ(hq->edCeo->text(), QString("kim"));
    EXPECT_EQ(messages.texts, QStringList{InputGuard::question()});

    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(hq->sbExit, Qt::LeftButton);
    flushDeletes();
    ASSERT_TRUE(hq);
    EXPECT_TRUE(hq->isVisible());
    EXPECT_EQ(messages.texts, QStringList{InputGuard::question()});

    fillRequired();
    save();
    ASSERT_EQ(messages.last(), QString("회사정보가 저장되었습니다."));
    messages.clear();
    QTest::mouseClick(hq->sbExit, Qt::LeftButton);
    flushDeletes();
    // The QPointer is null only once the window object itself is gone, not merely hidden.
    EXPECT_FALSE(hq);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(' ').toStdString();
}

// Ten zeros fill the mask completely, so this is not the empty case: the save answers with the
// message for an invalid number and writes no company.
TEST_F(CompanyTest, ZeroBusinessNumberIsRefused)
{
    fillRequired();
    type(hq->meEin, "0000000000");
    save();
    EXPECT_EQ(messages.last(), QString("올바른 사업자번호가 아닙니다.\r다시 입력해주십시오."));
    EXPECT_EQ(count("select count(*) as n from hq1"), 0);
}

TEST_F(CompanyTest, WarehousesAddedChangedDeletedKeepTheirKeys)
{
    fillRequired();
    addWarehouse("본사창고", "서울");   // fills the empty first row
    addWarehouse("물류센터", "인천");
    addWarehouse("지방창고", "부산");
    // The header and three lines: the first warehouse took the empty line, the other two each
    // added one.
    EXPECT_EQ(hq->stHQ2->rowCountWithHeader(), 4);
    save();
    Query before(frmDM1->main(), "select hq2_pk, hq2_name, hq2_ord from hq2 order by hq2_ord");
    before.open();
    ASSERT_EQ(before.recordCount(), 3);
    // open() stands on the first row, so one next() reaches the second line, 물류센터.
    before.next();
    const QString centreKey = before.text("hq2_pk");

    // Change the second line through the change dialog.
    hq->stHQ2->setRow(2);
    setModalHandler([&](QDialog* d) {
        auto* dlg = static_cast<TfrmHQ2Edit*>(d);
        // The change dialog shows the number of the grid line it was opened on.
        EXPECT_EQ(dlg->edClient->text(), QString("2"));
        dlg->edHQ2Emp->setText("김담당");
        QTest::mouseClick(dlg->sbOK, Qt::LeftButton);
        return dlg->result();
    });
    QTest::mouseClick(hq->sbEditHQ2, Qt::LeftButton);
    // Delete the first line: the others move up and are renumbered.
    hq->stHQ2->setRow(1);
    QTest::mouseClick(hq->sbDelLine, Qt::LeftButton);
    save();
    Query after(frmDM1->main(), "select * from hq2 order by hq2_ord");
    after.open();
    ASSERT_EQ(after.recordCount(), 2);
    // The line moved from 02 to 01 but must still carry the key it was first saved with; only its
    // order number changes.
    EXPECT_EQ(after.text("hq2_pk"), centreKey);
    EXPECT_EQ(after.text("hq2_name"), QString("물류센터"));
    EXPECT_EQ(after.text("hq2_emp"), QString("김담당"));
    EXPECT_EQ(after.text("hq2_ord"), QString("01"));
    after.next();
    EXPECT_EQ(after.text("hq2_ord"), QString("02"));
}

TEST_F(CompanyTest, EnterRunsThroughTheWarehouseDialogsAndSavesOnTheirButton)
{
    // Each case types into the fields with Enter after each one and ends with
    // Enter on "작성완료": first a new line, then a change of its memo.
    struct Case { QPushButton* opener; QStringList typed; QStringList expected; };
    // The second case types nothing into four fields and adds " 안쪽" to the memo, so "1층" becomes
    // "1층 안쪽" and the rest must come back unchanged.
    const Case cases[] = {
        {hq->sbAddHQ2, {"본사창고", "홍길동", "010-1234-5678", "서울시 중구 세종대로 110", "1층"},
         {"본사창고", "홍길동", "010-1234-5678", "서울시 중구 세종대로 110", "1층"}},
        {hq->sbEditHQ2, {"", "", "", "", " 안쪽"},
         {"본사창고", "홍길동", "010-1234-5678", "서울시 중구 세종대로 110", "1층 안쪽"}},
    };
    QString key;
    for (const Case& c : cases) {
        setModalHandler([&](QDialog* d) {
            auto* dlg = static_cast<HQ2Dialog*>(d);
            const QList<QLineEdit*> fields{dlg->edHQ2Name, dlg->edHQ2Emp, dlg->edHQ2Pn, dlg->edHQ2Addr, dlg->edHQ2Memo};
            // Up from the first field wraps round to the button.
            QTest::keyClick(dlg->edHQ2Name, Qt::Key_Up);
            EXPECT_EQ(dlg->focusWidget(), dlg->sbOK);
            for (int i = 0; i < fields.size(); ++i) {
                // Clears any selection and goes to the end, so that insert() appends to the loaded
                // text instead of replacing it.
                fields[i]->end(false);
                fields[i]->insert(c.typed[i]);
                QTest::keyClick(fields[i], Qt::Key_Return);
                EXPECT_EQ(dlg->focusWidget(), i + 1 < fields.size() ? static_cast<QWidget*>(fields[i + 1]) : dlg->sbOK);
            }
            QTest::keyClick(dlg->sbOK, Qt::Key_Return);
            return dlg->result();
        });
        hq->stHQ2->setRow(1);
        QTest::mouseClick(c.opener, Qt::LeftButton);
        EXPECT_FALSE(frmHQ2Add || frmHQ2Edit);
        // The header and one line in both passes: the first fills the empty line, the change adds
        // none.
        ASSERT_EQ(hq->stHQ2->rowCountWithHeader(), 2);
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(hq->stHQ2->cell(col, 1), c.expected[col - 1]) << col;
        // Column 0 holds the line's key, 17 characters long; the five columns a user fills are 1
        // to 5.
        EXPECT_EQ(hq->stHQ2->cell(0, 1).size(), 17);
        if (key.isEmpty())
            key = hq->stHQ2->cell(0, 1);
        EXPECT_EQ(hq->stHQ2->cell(0, 1), key);   // a change keeps the line's key
    }
}

TEST_F(CompanyTest, WarehouseGridShowsAllFiveColumnsAtTheFirstSize)
{
    StringGrid* g = hq->stHQ2;
    ASSERT_TRUE(g->isVisible());
    const int shown = g->viewport()->width();
    for (int col = 1; col <= 5; ++col) {
        EXPECT_FALSE(g->isColumnHidden(col));
        // A column's right edge, its position plus its width, must lie within the viewport, or it
        // could be read only by scrolling.
        EXPECT_LE(g->columnViewportPosition(col) + g->columnWidth(col), shown) << col;
    }
    // What is typed there is read whole.
    const QFontMetrics fm = g->fontMetrics();
    EXPECT_GE(g->columnWidth(1), fm.horizontalAdvance("본사 물류창고") + 8);
    EXPECT_GE(g->columnWidth(3), fm.horizontalAdvance("010-1234-5678") + 8);
    EXPECT_GE(g->columnWidth(4), fm.horizontalAdvance("서울시 중구 세종대로 110") + 8);
}

TEST_F(CompanyTest, WarehouseDialogAsksForNameAndAddress)
{
    setModalHandler([&](QDialog* d) {
        auto* dlg = static_cast<TfrmHQ2Add*>(d);
        // The message about the missing fields is also a question, so its answer is set before the
        // button is clicked.
        messages.answer(Msg::ResultNo);
        QTest::mouseClick(dlg->sbOK, Qt::LeftButton);
        return dlg->result();
    });
    QTest::mouseClick(hq->sbAddHQ2, Qt::LeftButton);
    EXPECT_TRUE(messages.last().startsWith("창고명, 주소는 필수 항목입니다."));
    // An empty key cell shows that no line was added, which is also why the change button below
    // finds nothing to change.
    EXPECT_TRUE(hq->stHQ2->cell(0, 1).isEmpty());
    QTest::mouseClick(hq->sbEditHQ2, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("수정할 창고 정보가 없습니다."));
}

TEST_F(CompanyTest, TwoWarehousesWithOneNameAreRefused)
{
    fillRequired();
    addWarehouse("본사창고", "서울");
    addWarehouse("본사창고", "부산");
    save();
    EXPECT_TRUE(messages.last().startsWith("같은 이름의 창고가 두 개 이상 있습니다.\r창고명 : 본사창고"));
    // The refusal comes before anything is written: the company row is missing too, not only the
    // warehouses.
    EXPECT_EQ(count("select count(*) as n from hq1"), 0);
}

TEST_F(CompanyTest, FailedSaveLeavesThePreviousCompanyWhole)
{
    fillRequired();
    addWarehouse("본사창고", "서울");
    save();
    const QString key = hq->edPK->text();
    // A new name in the company row makes it visible below whether that part of the failed save
    // was undone as well.
    type(hq->edCName, "바뀐상호");
    // A line the database refuses (longer than its column) fails the save half-way.
    hq->stHQ2->setCell(1, 1, QString(40, QChar(u'창')));
    messages.clear();
    save();
    EXPECT_TRUE(messages.last().startsWith("회사정보를 저장하지 못했습니다.")) << messages.last().toStdString();
    Query q(frmDM1->main(), "select hq_pk, hq_cname from hq1");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.text("hq_pk"), key);
    EXPECT_EQ(q.text("hq_cname"), QString("쿼비아상사"));
    // The earlier warehouse row is back as well, so both tables return to the last good save
    // together.
    EXPECT_EQ(count("select count(*) as n from hq2 where hq2_name = '본사창고'"), 1);
    EXPECT_EQ(mainWindow->edCName->text(), QString("쿼비아상사"));
}

TEST_F(CompanyTest, SavedCompanyLoadsBackAndMenuWorksAgain)
{
    fillRequired();
    save();
    hq->close();
    flushDeletes();
    EXPECT_FALSE(frmHQ);
    showCompanyWindow();
    ASSERT_TRUE(frmHQ);
    EXPECT_EQ(frmHQ->edCName->text(), QString("쿼비아상사"));
    EXPECT_EQ(frmHQ->meEin->maskedText(), QString("124-81-00998"));
    EXPECT_TRUE(frmHQ->laInfo->isHidden());
}

TEST_F(CompanyTest, LeavingTheBusinessNumberChecksIt)
{
    struct Case { const char* typed; bool message; };
    // An empty and a half-typed number are told off on leaving just like a wrong one; only the
    // valid number passes in silence.
    const Case cases[] = {{"0000000000", true}, {"1248100997", true}, {"1248100998", false}, {"", true}, {"12481", true}};
    for (const Case& c : cases) {
        type(hq->meEin, c.typed);
        // Cleared after typing, so the exact comparison sees only what meEinExit() itself says.
        messages.clear();
        hq->meEinExit();
        EXPECT_EQ(messages.texts, c.message ? QStringList{"사업자번호를 확인해주십시오."} : QStringList{}) << c.typed;
    }
}

TEST_F(CompanyTest, LongLoadedTextsShowTheirBeginning)
{
    fillRequired();
    const QString address = QString("서울특별시 중구 세종대로 110 서울시청 본관 3층 총무과 옆 사무실 (태평로1가, 서울특별시청) 우편번호 04524").left(100);
    const QString memo = QString("월말 정산은 매월 25일까지 담당자에게 전달할 것").left(40);
    type(hq->edAddr, address);
    type(hq->edMemo, memo);
    save();
    hq->close();
    flushDeletes();

    showCompanyWindow();
    ASSERT_TRUE(frmHQ);
    QApplication::processEvents();
    for (QLineEdit* box : {frmHQ->edCName, frmHQ->edAddr, frmHQ->edMemo}) {
        // Setting a QLineEdit's text leaves the cursor at its end, which scrolls a long text to
        // its tail. Position 0 is what keeps the beginning in view.
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
        EXPECT_FALSE(box->text().isEmpty()) << box->objectName().toStdString();
    }
    EXPECT_EQ(frmHQ->edAddr->text(), address);
}

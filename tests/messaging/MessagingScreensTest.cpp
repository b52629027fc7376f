// The message screens worked through their widgets: recipients from every
// source, the send to the service, the limits, the reservation and the history.
#include "Keys.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "messaging/MessagingScreens.h"
#include "messaging/RecipientFile.h"
#include "messaging/RecipientGrid.h"
#include "messaging/SendMsg.h"
#include "messaging/SendMsgAdd.h"
#include "messaging/TextMessage.h"
#include "messaging/SendMsgCust.h"
#include "messaging/SendMsgFile.h"
#include "messaging/SendMsgTime.h"
#include "messaging/SendMsgView.h"
#include "service/ServiceSimulation.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QCheckBox>

using namespace RecipientGrid;

namespace {

// Fixture for the screen tests. On top of the signed-in base it registers the screens, installs a
// simulated service, and inserts one person and three contacts of two companies. The counts
// expected below, such as "3건" and "1건", rest on exactly these rows, so another insert here
// changes them.
class MessagingTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerMessagingScreens();
        sim = &ServiceSimulation::install();
        SessionState& s = Session::edit();
        s.siteId = QStringLiteral("kim01");
        s.senderNumber = QStringLiteral("0311234567");
        s.serviceDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_pn, cust_enable)"
             " values ('P1', 'P', '1', '박개인', '010-3333-4444', 'T')");
        contact("C1", "1", "가나상사", "Kim Minsu", "010-1234-5678");
        contact("C1", "2", "가나상사", "홍길동", "010-2222-3333");
        contact("C2", "1", "다라상사", "KIMURA", "02-123-4567");
    }
    void TearDown() override
    {
        // The order matters: the modal handler goes first so that no dialog reaches a finished
        // test's lambda, then the screens are closed and their pending deletes carried out, and
        // after that the service and the base fixture are taken down. A screen thus does not
        // outlive what it works with.
        setModalHandler({});
        for (ChildForm* w : std::initializer_list<ChildForm*>{frmSendMsgAdd, frmSendMsg, frmSendMsgView})
            if (w)
                w->closeDiscarding();
        flushDeletes();
        setService(nullptr);
        SignedInTest::TearDown();
    }
    void contact(const char* cust, const char* key, const char* company, const char* name, const char* phone)
    {
        // The contact key counts within its customer: C1 and C2 both have a contact "1", so a
        // contact is told apart by the two key columns together.
        exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_name, cust_cp_name, cust_cp_hp)"
             " values (:k, :c, :company, :name, :phone)",
             {{"k", QString::fromUtf8(key)}, {"c", QString::fromUtf8(cust)}, {"company", QString::fromUtf8(company)},
              {"name", QString::fromUtf8(name)}, {"phone", QString::fromUtf8(phone)}});
    }

    // Opens the compose screen and forgets the messages shown so far, so that messages.last() in a
    // test speaks of what the test itself did.
    TfrmSendMsgAdd* compose()
    {
        auto* f = Harness::openScreen<TfrmSendMsgAdd>(QStringLiteral("frmSendMsgAdd"));
        messages.clear();
        return f;
    }
    // Types a recipient into the list's last row with Enter after each cell, as a user does.
    static void typeRecipient(TfrmSendMsgAdd* f, const QString& name, const QString& phone)
    {
        // Two ways of counting rows meet here. cell() and setCell() count the heading as row 0,
        // while setCurrentCell() starts at the first recipient. With one blank row
        // rowCountWithHeader() is 2, so r is 1 for cell() and r - 1 = 0 for setCurrentCell().
        StringGrid* g = f->stList;
        int r = g->rowCountWithHeader() - 1;
        // A send's progress window took the focus away from the screen.
        QApplication::setActiveWindow(f->window());
        g->setFocus();
        // A last row without a phone is still free and gets filled. Otherwise a new row has to be
        // opened first, and r moves on to it.
        if (!g->cell(ColPhone, r).isEmpty()) {
            // Enter on the last row's result opens a new row.
            g->setCurrentCell(r - 1, ColResult);
            Keys::press(Qt::Key_Return);
            ++r;
        }
        g->setCurrentCell(r - 1, ColName);
        Keys::type(name);
        Keys::press(Qt::Key_Return);
        Keys::type(phone);
        Keys::press(Qt::Key_Return);
    }
    // In Qt, setChecked() from code emits no clicked signal, so the click handler is called by
    // hand to carry the tick to the rows.
    static void checkAll(TfrmSendMsgAdd* f)
    {
        f->chAll->setChecked(true);
        f->chAllClick();
    }
    static void typeMessage(TfrmSendMsgAdd* f, const QString& text)
    {
        f->edText->setFocus();
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Breaks go in as the Return key between the lines, none before the first or after the
            // last: "a\nb" is a, Return, b.
            if (i > 0)
                QTest::keyClick(f->edText, Qt::Key_Return);
            Keys::typeInto(f->edText, lines[i]);
        }
    }
    // Starts at 1 to leave out the heading. A blank row is included as an empty string, so
    // expected lists must allow for it.
    QStringList listColumn(TfrmSendMsgAdd* f, int col)
    {
        QStringList out;
        for (int r = 1; r < f->stList->rowCountWithHeader(); ++r)
            out << f->stList->cell(col, r);
        return out;
    }

    // Borrowed, not owned. A test that puts another service in place with setService() must look
    // at that one instead, since its sends no longer arrive here.
    ServiceSimulation* sim = nullptr;
};

TEST_F(MessagingTest, TheCounterTurnsToALongMessageAtTheNinetyFirstByte)
{
    TfrmSendMsgAdd* f = compose();
    EXPECT_EQ(f->edMyPN->text(), "0311234567");
    // A Hangul syllable counts two bytes, so 44 of them and one letter make 44 * 2 + 1 = 89. The
    // next two letters bring the text to 90, the last length that is an SMS, and to 91, the first
    // LMS.
    typeMessage(f, QString(44, QChar(0xD55C)) + QStringLiteral("a"));   // 89 bytes
    EXPECT_EQ(f->laLength->text(), "89");
    EXPECT_EQ(f->laKind->text(), "SMS");
    Keys::typeInto(f->edText, QStringLiteral("b"));
    EXPECT_EQ(f->laLength->text(), "90");
    EXPECT_EQ(f->laKind->text(), "SMS");
    Keys::typeInto(f->edText, QStringLiteral("c"));
    EXPECT_EQ(f->laLength->text(), "91");
    EXPECT_EQ(f->laKind->text(), "LMS");
    QTest::mouseClick(f->sbClear, Qt::LeftButton);
    EXPECT_EQ(f->laLength->text(), "0");
    EXPECT_EQ(f->laKind->text(), "SMS");
}

TEST_F(MessagingTest, RecipientsComeFromContactsSearchPersonsFilesAndTyping)
{
    TfrmSendMsgAdd* f = compose();
    // Contact list: every contact person, checked rows copied with "<"; row 1 is reused.
    f->pcSource->setCurrentIndex(0);
    // The sources are used one after another, and the order of these steps is the row order
    // expected further down: two from the contact list, one from the search, one from the customer
    // dialog, one from the file and one typed.
    QTest::mouseClick(f->sbShowCust, Qt::LeftButton);
    EXPECT_EQ(f->laCustCp->text(), "3건");
    setChecked(f->stCustCp, 1, true);
    setChecked(f->stCustCp, 3, true);
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);
    EXPECT_EQ(f->laList->text(), "2");

    // Search by contact name ignores the case of Latin letters; an empty text is refused.
    f->pcCust->setCurrentIndex(1);
    // Index 1 searches by contact person, as the refusal's text confirms. The button is pressed
    // before anything is typed to get that refusal.
    f->coRef->setCurrentIndex(1);
    QTest::mouseClick(f->sbRef, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "검색할 [거래처 담당자]의 일부를 입력하십시오.");
    Keys::typeInto(f->edRef, QStringLiteral("kim"));
    // "kim" finds "Kim Minsu" and "KIMURA" but not 홍길동. Row 1, Kim Minsu, is already in the list
    // from the first step and is added again: the list keeps duplicates.
    QTest::keyClick(f->edRef, Qt::Key_Return);
    EXPECT_EQ(f->laCustR->text(), "2건의 검색결과");
    EXPECT_EQ(f->stCustR->cell(3, 2), "KIMURA");
    setChecked(f->stCustR, 1, true);
    QTest::mouseClick(f->sbAdd, Qt::LeftButton);

    // The customer dialog: a person shows as company and name.
    setModalHandler([](QDialog* d) {
        // The handler plays the user while the dialog is open: it works the widgets and returns
        // the result that the click on OK left behind. Checks made in here run inside the later
        // click on sbCallCust.
        auto* c = qobject_cast<TfrmSendMsgCust*>(d);
        EXPECT_TRUE(c);
        EXPECT_EQ(c->edClient->text(), "SMA");
        EXPECT_EQ(c->laRetail->text(), "1건");   // both lists loaded before it shows
        EXPECT_EQ(c->laCustCp->text(), "3건");
        c->pcCust->setCurrentIndex(1);
        setChecked(c->stRetail, 1, true);
        QTest::mouseClick(c->sbOK, Qt::LeftButton);
        return c->result();
    });
    QTest::mouseClick(f->sbCallCust, Qt::LeftButton);

    // The file dialog reads a workbook by its name's extension.
    const QString csv = file("Backup/list.csv");
    QDir().mkpath(file("Backup"));
    ASSERT_TRUE(RecipientFile::write(csv, {{1, QStringLiteral("동호회"), QStringLiteral("이영희"), QStringLiteral("010-5555-6666")}}));
    setModalHandler([csv](QDialog* d) {
        auto* fd = qobject_cast<TfrmSendMsgFile*>(d);
        EXPECT_TRUE(fd);
        // The path is handed over directly, so no file chooser has to be answered inside this
        // dialog.
        fd->ReadChosen(csv);
        EXPECT_EQ(fd->laFile->text(), "1개의 자료");
        setChecked(fd->stFile, 1, true);
        QTest::mouseClick(fd->sbOK, Qt::LeftButton);
        return fd->result();
    });
    QTest::mouseClick(f->sbCallFile, Qt::LeftButton);
    setModalHandler({});

    // Typed by hand.
    typeRecipient(f, QStringLiteral("choi"), QStringLiteral("010-7777-8888"));

    // The last company is empty because typeRecipient fills just the name and the phone.
    EXPECT_EQ(listColumn(f, ColCompany), QStringList({"가나상사", "다라상사", "가나상사", "박개인", "동호회", ""}));
    EXPECT_EQ(listColumn(f, ColName), QStringList({"Kim Minsu", "KIMURA", "Kim Minsu", "박개인", "이영희", "choi"}));
    EXPECT_EQ(listColumn(f, ColPhone), QStringList({"010-1234-5678", "02-123-4567", "010-1234-5678", "010-3333-4444",
                                                    "010-5555-6666", "010-7777-8888"}));
    EXPECT_EQ(f->laList->text(), "6");

    // Enter on the result of a row without a phone adds nothing.
    f->stList->setCell(ColPhone, 6, QString());
    f->stList->setFocus();
    // Row 5 here is the list's row 6, whose phone was just emptied. The row count of 7 checked
    // below is the heading and the same six recipients.
    f->stList->setCurrentCell(5, ColResult);
    Keys::press(Qt::Key_Return);
    EXPECT_EQ(messages.last(), "성명, 연락처는 필수 항목입니다.");
    EXPECT_EQ(f->stList->rowCountWithHeader(), 7);
    f->stList->setCell(ColPhone, 6, QStringLiteral("010-7777-8888"));

    // Deleting: row 2 with the question, then every checked row.
    setChecked(f->stList, 3, true);
    // Current row 1 is list row 2, KIMURA, which is the number the question shows. The row to be
    // deleted is the current one, not the ticked row 3.
    f->stList->setCurrentCell(1, ColName);
    f->stListClick();
    // The answer has to be set before the click, since the question is asked and answered while
    // the click is being handled.
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(f->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts.value(messages.texts.size() - 1), "2번째 번호를 전송목록에서 삭제합니까?");
    EXPECT_EQ(f->stList->cell(ColName, 2), "Kim Minsu");
    EXPECT_TRUE(checked(f->stList, 2));   // moved up with its mark
    // What goes now is the second Kim Minsu, ticked as row 3 and moved to row 2. The first one has
    // no tick and stays.
    QTest::mouseClick(f->sbDelList, Qt::LeftButton);
    EXPECT_EQ(listColumn(f, ColName), QStringList({"Kim Minsu", "박개인", "이영희", "choi"}));

    // The list saved as CSV reads back on the compose screen's file page; .xlsx is refused there.
    const QString saved = file("Backup/saved.csv");
    // One handler serves both the save and the load that follow, because both open a QFileDialog
    // and both mean the same file.
    setModalHandler([saved](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_TRUE(fd);
        fd->selectFile(saved);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(f->sbSaveFile, Qt::LeftButton);
    f->pcSource->setCurrentIndex(1);
    QTest::mouseClick(f->sbLoad, Qt::LeftButton);
    EXPECT_EQ(f->stFile->cell(2, 2), "박개인");
    EXPECT_EQ(f->stFile->cell(4, 4), "010-7777-8888");
    const QString xlsx = file("Backup/list.xlsx");
    setModalHandler([xlsx](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(xlsx);
        return int(QDialog::Accepted);
    });
    // Opening for writing creates the file, so the name chosen in the dialog belongs to a file
    // that exists.
    QFile(xlsx).open(QIODevice::WriteOnly);
    QTest::mouseClick(f->sbLoad, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "[xls]이나 [csv]를 선택하십시오.");
}

// Many recipients from a file are ticked at once: the tick column's heading, or
// Space on the chosen rows whichever cell is current.
TEST_F(MessagingTest, FileRecipientsAreTickedAllAtOnceOrBySpace)
{
    TfrmSendMsgAdd* f = compose();
    const QString csv = file("Backup/many.csv");
    QDir().mkpath(file("Backup"));
    QVector<MsgRecipient> rows;
    for (int i = 1; i <= 3; ++i)
        rows.push_back({i, QStringLiteral("동호회"), QStringLiteral("회원%1").arg(i), QStringLiteral("010-5555-000%1").arg(i)});
    ASSERT_TRUE(RecipientFile::write(csv, rows));
    // All ticking happens inside this handler, while the dialog is open. The list of the compose
    // screen is looked at after the dialog has returned.
    setModalHandler([csv](QDialog* d) {
        auto* fd = qobject_cast<TfrmSendMsgFile*>(d);
        EXPECT_TRUE(fd);
        // The dialog must be shown and its events processed before the clicks: until then the
        // heading has no final layout to take positions from, and the grid cannot take the focus.
        fd->show();
        fd->ReadChosen(csv);
        QApplication::processEvents();
        StringGrid* g = fd->stFile;
        // Draws the ticks as one character per row, so "-v-" means that just the second of three
        // rows is ticked.
        auto ticks = [g] {
            QString t;
            for (int r = 1; r < g->rowCountWithHeader(); ++r)
                t += checked(g, r) ? QLatin1Char('v') : QLatin1Char('-');
            return t;
        };
        QHeaderView* h = g->horizontalHeader();
        // Aims at the middle of the tick column's heading. The click goes to the viewport because
        // that is the widget of a QHeaderView that receives the mouse, and the section position is
        // given in its coordinates.
        auto clickHeading = [h] {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(ColCheck) + h->sectionSize(ColCheck) / 2, h->height() / 2));
        };
        clickHeading();
        EXPECT_EQ(ticks(), "vvv");
        // With every row ticked, the same click takes all the ticks away again.
        clickHeading();
        EXPECT_EQ(ticks(), "---");
        g->setFocus();
        g->setCurrentCell(1, 3);   // the name of the second row
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(ticks(), "-v-");
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(ticks(), "---");
        // Ctrl+A chooses all three rows, so a single Space ticks them together, where before it
        // changed one row.
        QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(ticks(), "vvv");
        QTest::mouseClick(fd->sbOK, Qt::LeftButton);
        return fd->result();
    });
    QTest::mouseClick(f->sbCallFile, Qt::LeftButton);
    setModalHandler({});
    EXPECT_EQ(listColumn(f, ColName), QStringList({"회원1", "회원2", "회원3"}));
}

// Digits typed into the reservation editor change the part of the time clicked.
TEST_F(MessagingTest, DigitsTypedIntoTheReservationReachThePartClicked)
{
    TfrmSendMsgAdd* f = compose();
    // Three days ahead is far beyond the one hour a reservation needs, so OK accepts the time at
    // whatever hour the test runs.
    const QDateTime start(QDate::currentDate().addDays(3), QTime(10, 20, 0));
    setModalHandler([start](QDialog* d) {
        auto* t = qobject_cast<TfrmSendMsgTime*>(d);
        EXPECT_TRUE(t);
        t->show();
        QApplication::processEvents();
        t->dpTime->setDateTime(start);
        // QDateTimeEdit shows its text in an inner line edit. The click has to land on that one to
        // move the cursor to a part of the time.
        auto* line = t->dpTime->findChild<QLineEdit*>();
        const QString shown = line->text();   // "yyyy-MM-dd HH:mm:ss"
        // "yyyy-MM-dd HH:" is 14 characters, so 15 end behind the first digit of the minutes, and
        // a few pixels more are still within them.
        const int x = line->fontMetrics().horizontalAdvance(shown.left(15)) + 4;   // inside the minutes
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        QTest::keyClicks(t->dpTime, "45");
        // The hour and the seconds must stay as they were: 10:20:00 becomes 10:45:00.
        EXPECT_EQ(t->dpTime->time(), QTime(10, 45, 0)) << t->dpTime->text().toStdString();
        QTest::mouseClick(t->sbOK, Qt::LeftButton);
        return t->result();
    });
    QTest::mouseClick(f->sbSetTime, Qt::LeftButton);
    setModalHandler({});
    EXPECT_EQ(f->edTime->text(), QDateTime(start.date(), QTime(10, 45, 0)).toString("yyyy-MM-dd HH:mm:ss"));
}

TEST_F(MessagingTest, ASendGoesOncePerRecipientAndKeepsWhatTheServiceTook)
{
    TfrmSendMsgAdd* f = compose();
    // The three recipients meet three different ends. hong is taken by the service, bad has nine
    // digits and fails the number check, and lee is turned down by the service as set up below.
    typeRecipient(f, QStringLiteral("hong"), QStringLiteral("010-1234-5678"));
    typeRecipient(f, QStringLiteral("bad"), QStringLiteral("02-123-4567"));
    typeRecipient(f, QStringLiteral("lee"), QStringLiteral("010-9999-0000"));
    // "_" separates the fields of a request, so this company name would shift the fields behind it
    // if it went out as it is.
    f->stList->setCell(ColCompany, 1, QStringLiteral("가나_상사"));
    sim->refuseMessagesTo(QStringLiteral("01099990000"));
    const QString text = QStringLiteral("오늘_할인\n100% 안내");
    typeMessage(f, text);
    // Nothing is ticked yet, so this first press is refused. The request count checked later shows
    // that it sent nothing.
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "수신목록에서 전송할 자료를 선택하십시오.");

    checkAll(f);
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "메시지 전송이 완료되었습니다.\r\r전송 1건, 실패 1건, 오류 1건");
    // The results stand in row order: an invalid number gives 오류, a refusal by the service 실패.
    EXPECT_EQ(listColumn(f, ColResult).mid(0, 3), QStringList({"전송", "오류", "실패"}));

    // What the service holds is what was typed, "_" and all.
    ASSERT_EQ(sim->messages().size(), 1u);
    // A reference into the simulation's own list. The second send below adds to that list and may
    // move its elements, so m must not be read after it.
    const SentMessage& m = sim->messages().front();
    EXPECT_EQ(m.account, "kim01");
    EXPECT_EQ(m.kind, "S");
    EXPECT_EQ(m.reservation, "");
    EXPECT_EQ(m.receiver, "01012345678");
    EXPECT_EQ(m.sender, "0311234567");
    EXPECT_EQ(m.companyPhone, company.pn);
    // The line break typed as Return goes out as CR LF, while "_" and "%" arrive unchanged.
    EXPECT_EQ(m.message, QStringLiteral("오늘_할인\r\n100% 안내"));
    EXPECT_EQ(m.company, "가나_상사");
    EXPECT_EQ(m.contact, "hong");
    EXPECT_EQ(sim->requests().size(), 2);   // the invalid number made no request

    // The key is read after the send, when the screen shows the one the history was saved under.
    const QString key = f->edPK->text();
    EXPECT_EQ(scalar("select count(*) as n from SendMsg1"), "1");
    // sm_count is 1 although three rows were ticked: just the recipient the service took is
    // counted and kept.
    EXPECT_EQ(scalar("select sm_count || '|' || sm_type || '|' || sm_user || '|' || sm_phone as n from SendMsg1 where sm_pk = :k",
                     {{"k", key}}),
              "1|SMS|admin|0311234567");
    EXPECT_EQ(scalar("select sm_ord || '|' || sm_custname || '|' || sm_cphp as n from SendMsg2 where sm_pk = :k", {{"k", key}}),
              "001|가나_상사|010-1234-5678");
    EXPECT_EQ(f->laSendToday->text(), "1");

    // A second send goes only to the new row, under the next free key; SM_ORD keeps the list row.
    typeRecipient(f, QStringLiteral("park"), QStringLiteral("010-4444-5555"));
    setChecked(f->stList, 4, true);
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(sim->messages().size(), 2u);
    // Keys such as 20211103090000000 have 17 digits, too many for a 32-bit number, hence
    // toLongLong().
    EXPECT_EQ(f->edPK->text(), QString::number(key.toLongLong() + 1));
    EXPECT_EQ(scalar("select sm_ord as n from SendMsg2 where sm_pk = :k", {{"k", f->edPK->text()}}), "004");
    EXPECT_EQ(f->laSendToday->text(), "2");
}

TEST_F(MessagingTest, TheLimitsRefuseASendBeforeAnythingGoesOut)
{
    TfrmSendMsgAdd* f = compose();
    typeMessage(f, QStringLiteral("안내"));
    // Row 1 without a phone refuses the whole send.
    f->stList->setRowCountWithHeader(3);
    // Three rows with the heading are two recipients. Row 2 is complete, yet it does not go out
    // either, because row 1 is ticked and has no phone.
    f->stList->setCell(ColPhone, 2, QStringLiteral("010-1234-5678"));
    setChecked(f->stList, 1, true);
    setChecked(f->stList, 2, true);
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "수신할 전화번호를 확인하십시오.");

    // 201 rows are refused, 200 would pass.
    QVector<MsgRecipient> many;
    // The index is padded to four digits, so 7 gives 010-1000-0007. All the numbers are valid and
    // differ, which leaves the row count as the reason for the refusal.
    for (int i = 0; i < 201; ++i)
        many.push_back({i + 1, QString(), QStringLiteral("n%1").arg(i), QStringLiteral("010-1000-%1").arg(i, 4, 10, QLatin1Char('0'))});
    setupList(f->stList);
    f->addRecipients(many);
    checkAll(f);
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "전송할 자료가 200건을 초과했습니다.\r1회 최대 전송량은 200건 입니다.");
    // Requests are counted from the start of the test, so this covers the refusal for the missing
    // phone as well.
    EXPECT_TRUE(sim->requests().isEmpty());

    // 990 sent today by another PC: 10 more go, the 11th is refused.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The row is inserted after the screen was opened, so the refusal shows that the day's count
    // is read later than that. 990 + 11 = 1001 is over the limit, and none of the eleven goes out.
    exec("insert into SendMsgDay (sd_date, sd_count) values (:d, 990)", {{"d", today}});
    setupList(f->stList);
    f->addRecipients(many.mid(0, 11));
    checkAll(f);
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(messages.last().left(25), "스팸메시지 발송 방지정책에 따라 하루 전송량은");
    EXPECT_TRUE(sim->requests().isEmpty());
    // A row that already has a result is passed over, which leaves ten: 990 + 10 = 1000 just
    // reaches the limit and is allowed.
    f->stList->setCell(ColResult, 11, QStringLiteral("오류"));   // one row fewer to send
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(sim->messages().size(), 10u);
    // The screen groups the thousands with a comma; the table keeps the plain number.
    EXPECT_EQ(f->laSendToday->text(), "1,000");
    EXPECT_EQ(scalar("select sd_count as n from SendMsgDay where sd_date = :d", {{"d", today}}), "1000");
}

// The box takes no more than the history keeps, line breaks counted as they go
// out; a recipient the history could not keep (from a file) stops the send
// before anything goes out, in Korean naming the field.
TEST_F(MessagingTest, WhatTheHistoryCannotKeepIsNeitherTakenNorSent)
{
    TfrmSendMsgAdd* f = compose();
    QString pasted;
    // Each piece is two characters here but three going out, since the break becomes CR LF: 2500
    // pieces make 7500.
    for (int i = 0; i < 2500; ++i)
        pasted += QStringLiteral("가\n");
    f->edText->setPlainText(pasted);
    const int kept = static_cast<int>(TextMessage::outgoing(f->edText->toPlainText()).size());
    EXPECT_LE(kept, TextMessage::kMaxChars);
    // One character below the limit is allowed, because a break takes two places and cannot be cut
    // in half when a single place is left.
    EXPECT_GE(kept, TextMessage::kMaxChars - 1);
    f->edText->setPlainText(QString(5000, QChar(0xAC00)));
    EXPECT_EQ(f->edText->toPlainText().size(), TextMessage::kMaxChars);

    typeRecipient(f, QStringLiteral("hong"), QStringLiteral("010-1234-5678"));
    typeRecipient(f, QStringLiteral("lee"), QStringLiteral("010-9999-0000"));
    // 300 characters against the 100 allowed. The cell is set directly, as a file would fill it,
    // without passing through the editor.
    f->stList->setCell(ColName, 2, QString(300, QChar(0xAC00)));
    checkAll(f);
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(messages.last(), "'성명'은 100자까지 입력할 수 있습니다.\r\r입력한 내용을 줄여 주십시오.\r\r전송하지 않았습니다.");
    // hong in row 1 is valid and was not sent either: the whole list is checked before the first
    // request.
    EXPECT_TRUE(sim->requests().isEmpty());
    EXPECT_EQ(scalar("select count(*) as n from SendMsg1"), "0");
    // The current row counts without the heading, so 1 is lee, the recipient to be corrected.
    EXPECT_EQ(f->stList->currentRow(), 1);
}

TEST_F(MessagingTest, AFailedHistoryStillCountsAgainstTheDayAndIsReported)
{
    exec("create exception e_no_history 'history refused'");
    // The exception must exist before a trigger can name it. The trigger refuses the recipient
    // rows, so a send already written to SendMsg1 has to be rolled back with them.
    exec("create trigger t_no_history for SendMsg2 before insert as begin exception e_no_history; end");
    TfrmSendMsgAdd* f = compose();
    typeRecipient(f, QStringLiteral("hong"), QStringLiteral("010-1234-5678"));
    checkAll(f);
    typeMessage(f, QStringLiteral("안내"));
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    // Guards the index two places from the end. The failed save is reported first and the usual
    // summary after it, since the message did go out.
    ASSERT_GE(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[messages.texts.size() - 2].startsWith("자료를 저장하는 중에 오류가 발생했습니다."));
    EXPECT_EQ(messages.last(), "메시지 전송이 완료되었습니다.\r\r전송 1건, 실패 0건, 오류 0건");
    EXPECT_EQ(scalar("select count(*) as n from SendMsg1"), "0");   // nothing half-saved
    // The service has taken the message and it cannot be called back, so it counts for the day
    // even without a history.
    EXPECT_EQ(f->laSendToday->text(), "1");
}

TEST_F(MessagingTest, AReservationAtLeastAnHourAheadGoesWithTheSendAndCanBeCleared)
{
    TfrmSendMsgAdd* f = compose();
    // Half an hour ahead is less than the hour required. The other time, two days ahead, is far
    // enough at whatever hour the test runs.
    const QDateTime soon = QDateTime::currentDateTime().addSecs(1800);
    const QDateTime later = QDateTime(QDate::currentDate().addDays(2), QTime(14, 30, 0));
    auto reserve = [&](const QDateTime& when, bool clear = false) {
        setModalHandler([when, clear](QDialog* d) {
            auto* t = qobject_cast<TfrmSendMsgTime*>(d);
            EXPECT_TRUE(t);
            t->dpTime->setDateTime(when);
            QTest::mouseClick(clear ? t->sbClear : t->sbOK, Qt::LeftButton);
            // A refused time leaves the dialog open and not accepted, so it is closed here as a
            // user would by cancelling.
            if (t->result() != QDialog::Accepted)
                t->reject();
            return t->result();
        });
        QTest::mouseClick(f->sbSetTime, Qt::LeftButton);
        setModalHandler({});
    };
    reserve(soon);
    EXPECT_EQ(messages.last(), "예약 시간은 현재 시간보다 1시간 이상 이후로 정하십시오.");
    EXPECT_EQ(f->edTime->text(), "");
    reserve(later);
    // Shown as a date and time, whole; the service still gets the digits.
    EXPECT_EQ(f->edTime->text(), later.toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_LE(f->edTime->fontMetrics().horizontalAdvance(f->edTime->text()), f->edTime->contentsRect().width() - 6);

    typeRecipient(f, QStringLiteral("hong"), QStringLiteral("010-1234-5678"));
    checkAll(f);
    typeMessage(f, QStringLiteral("예약"));
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    ASSERT_EQ(sim->messages().size(), 1u);
    EXPECT_EQ(sim->messages().front().reservation, later.toString("yyyyMMddHHmmss"));
    // The history is kept under the reserved date and time, not under the moment of sending.
    EXPECT_EQ(scalar("select sm_date || ' ' || sm_time as n from SendMsg1"), later.toString("yyyy-MM-dd HH:mm:ss"));
    // It counts on the reserved day, not today.
    EXPECT_EQ(scalar("select sd_date as n from SendMsgDay"), later.toString("yyyy-MM-dd"));

    reserve(later, true);
    EXPECT_EQ(f->edTime->text(), "");
}

// The service answers slowly enough for the user to press 취소 during a long send.
class CancellingService : public ServiceSimulation {
protected:
    // Cancels during the third request and then still passes that request on. The third message is
    // therefore delivered and counted, and the send stops before the fourth.
    qint16 customF01Impl(const QString& request, QString& raw, int replySize) override
    {
        if (++calls == 3)
            if (auto* p = qApp->findChild<QProgressDialog*>(); p || (p = findProgress()))
                p->cancel();
        return ServiceSimulation::customF01Impl(request, raw, replySize);
    }
    // Goes through all widgets, since a dialog that belongs to a window is not found among the
    // children of qApp.
    static QProgressDialog* findProgress()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w))
                return p;
        return nullptr;
    }
    int calls = 0;
};

TEST_F(MessagingTest, ALongSendShowsProgressAndStopsWhenCancelled)
{
    auto owned = std::make_unique<CancellingService>();
    // The plain pointer is taken before the move, which leaves owned empty. The service itself
    // belongs to setService() from then on.
    CancellingService* svc = owned.get();
    setService(std::move(owned));
    TfrmSendMsgAdd* f = compose();
    QVector<MsgRecipient> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({i + 1, QString(), QStringLiteral("n%1").arg(i), QStringLiteral("010-2000-000%1").arg(i)});
    f->addRecipients(rows);
    checkAll(f);
    typeMessage(f, QStringLiteral("안내"));
    QTest::mouseClick(f->sbSend, Qt::LeftButton);
    EXPECT_EQ(svc->messages().size(), 3u);
    EXPECT_EQ(messages.last(), "메시지 전송이 완료되었습니다.\r\r전송 3건, 실패 0건, 오류 0건\r취소하여 보내지 않은 수신자 3건");
    // Recipients not reached keep an empty result, which tells them apart from those that were
    // sent or failed.
    EXPECT_EQ(listColumn(f, ColResult), QStringList({"전송", "전송", "전송", "", "", ""}));
    EXPECT_EQ(scalar("select sm_count as n from SendMsg1"), "3");
}

TEST_F(MessagingTest, TheHistoryListsAPeriodAndOpensASendWithItsRecipients)
{
    exec("insert into SendMsg1 (sm_pk, sm_user, sm_date, sm_time, sm_type, sm_msg, sm_phone, sm_count)"
         " values ('20211103090000000', 'admin', '2021-11-03', '09:00:00', 'SMS', '첫째', '0311234567', 3)");
    // The count of 120 does not match the two recipients inserted below. This shows where the
    // numbers come from: the list adds up sm_count, 3 + 120 = 123, while the view counts its rows
    // and shows 2.
    exec("insert into SendMsg1 (sm_pk, sm_user, sm_date, sm_time, sm_type, sm_msg, sm_phone, sm_count)"
         " values ('20211104080000000', 'admin', '2021-11-04', '08:00:00', 'LMS', '둘째', '0311234567', 120)");
    exec("insert into SendMsg2 (sm_pk, sm_ord, sm_custname, sm_cpname, sm_cphp)"
         " values ('20211104080000000', '003', '가나상사', '홍길동', '010-1234-5678')");
    // Inserted after 003 on purpose: the view must order by sm_ord, not by the order of insertion.
    exec("insert into SendMsg2 (sm_pk, sm_ord, sm_custname, sm_cpname, sm_cphp)"
         " values ('20211104080000000', '001', '다라상사', '김철수', '010-2222-3333')");
    auto* list = Harness::openScreen<TfrmSendMsg>(QStringLiteral("frmSendMsg"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dpDate1->maskedText(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(list->stDate->cell(0, 1), "");

    // The start lies one day after the end, so the period is refused.
    list->dpDate1->setMaskedText(QStringLiteral("2021-11-05"));
    list->dpDate2->setMaskedText(QStringLiteral("2021-11-04"));
    QTest::mouseClick(list->sbDate, Qt::LeftButton);
    EXPECT_EQ(messages.last(), " 조회기간을 확인해주십시오.");
    list->dpDate1->setMaskedText(QStringLiteral("    -  -  "));   // empty: every send up to the end
    QTest::mouseClick(list->sbDate, Qt::LeftButton);
    EXPECT_EQ(list->laDate->text(), "자료수: 2   전송합계: 123");
    EXPECT_EQ(list->stDate->cell(4, 1), "첫째");
    EXPECT_EQ(list->stDate->cell(6, 2), "120");

    // Row 2, with the heading as row 0, is the send of 4 November: the list runs from the oldest
    // to the newest.
    list->stDateDblClick(2);
    ASSERT_TRUE(frmSendMsgView);
    EXPECT_EQ(frmSendMsgView->laDate->text(), "2건");
    EXPECT_EQ(frmSendMsgView->stDate->cell(1, 1), "[다라상사] 김철수");
    EXPECT_EQ(frmSendMsgView->stDate->cell(1, 2), "[가나상사] 홍길동");
    EXPECT_EQ(frmSendMsgView->stDate->cell(3, 2), "2021-11-04 08:00:00");
    EXPECT_EQ(frmSendMsgView->edText->toPlainText(), "둘째");
    // The time sent is seen whole.
    QLineEdit* sent = frmSendMsgView->edTime;
    EXPECT_FALSE(sent->text().isEmpty());
    EXPECT_LE(sent->fontMetrics().horizontalAdvance(sent->text()), sent->contentsRect().width() - 6)
        << sent->text().toStdString() << " in " << sent->width();

    // The compose screen opens from the list; closing the list asks before a typed message is lost.
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    ASSERT_TRUE(frmSendMsgAdd);
    typeMessage(frmSendMsgAdd, QStringLiteral("작성중"));
    // The answer No is set before close() asks. It must keep the compose screen with its text, and
    // the list that was being closed as well.
    messages.answer(Msg::ResultNo);
    list->close();
    QApplication::processEvents();
    EXPECT_TRUE(frmSendMsgAdd);
    EXPECT_TRUE(frmSendMsg);
    EXPECT_TRUE(list->isVisible());
}

}

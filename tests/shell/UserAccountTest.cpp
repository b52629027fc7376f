/*
 * Drives the account list, the add screen and the change screen through clicks, key presses and
 * direct handler calls, then compares what the widgets show with what the UserData rows hold. The
 * fixture signs in and opens the list before a test body runs; the add and change screens are
 * reached from the list's buttons. The form pointers turn null once a screen is gone, so
 * flushDeletes() has to run between a save or close and a check on them. Questions and notices
 * land in messages, where a test reads the last text or queues an answer. Calls straight into
 * UserAccountStore play the part of a save made somewhere other than these screens.
 */
#include "SignedInFixture.h"

#include "data/ChangeBus.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/PasswordHash.h"
#include "data/Query.h"
#include "shell/UserAccount.h"
#include "shell/UserAccountAdd.h"
#include "shell/UserAccountEdit.h"
#include "shell/UserAccountStore.h"
#include "shell/UserAuth.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/WindowRegistry.h"

#include <sodium.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

namespace {

// A test starts with two accounts, admin and client1, and the literal totals build on that: "1 /
// 2" at first, "3 / 3" after one add.
class AccountTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // The base class signs in first, since the list and db() need the session. Clearing
        // messages afterwards keeps texts from the set-up out of messages.last().
        SignedInTest::SetUp();
        messages.clear();
        list = showUserAccount();
    }
    void TearDown() override
    {
        // A test may end with any mix of these screens open, so null pointers are skipped. The
        // screens must go before the base class takes the session down.
        for (QWidget* w : {static_cast<QWidget*>(frmUserAccountAdd.data()), static_cast<QWidget*>(frmUserAccountEdit.data()),
                           static_cast<QWidget*>(frmUserAccount.data())})
            if (w)
                w->close();
        SignedInTest::TearDown();
    }

    QSqlDatabase db() const { return frmDM1->main(); }

    // Reads the column directly rather than through a screen, because the screens never show the
    // password. Comparing two results tells whether a save rewrote the hash.
    QString storedHash(const QString& id) const
    {
        Query q(db(), "select ud_pw from UserData where ud_id = :id");
        q.param("id", id);
        q.open();
        return q.text("ud_pw");
    }
    int accounts() const { return UserAccountStore::count(db()); }
    // An id without a row gives an empty string, which the delete, limit and rollback tests use as
    // proof that the account does not exist.
    QString pkOf(const QString& id) const
    {
        Query q(db(), "select ud_pk from UserData where ud_id = :id");
        q.param("id", id);
        q.open();
        return q.text("ud_pk");
    }
    // Names of the rights the store offers for the reference database. The screens' ticks are
    // compared with this set, not with the full default or all-rights lists, which may name rights
    // that are not offered.
    QStringList offered() const
    {
        QStringList names;
        for (const auto& r : UserAccountStore::offeredRights(frmDM1->ref()))
            names << r.name;
        return names;
    }
    // Rights come from the grid, the store's lists and the table, whose orders need not agree, so
    // both sides are sorted before they are compared.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    // Keeps the order of a: {x, y, z} with {z, x} gives {x, z}.
    static QStringList intersect(const QStringList& a, const QStringList& b)
    {
        QStringList out;
        for (const QString& s : a)
            if (b.contains(s))
                out << s;
        return out;
    }
    // Returns a data row counted from 0, or -1 when the id is not listed. cell() takes the column
    // first and counts data rows from 1, so data row 0 is read as cell(1, 1).
    int rowOf(const QString& id) const
    {
        for (int r = 0; r < list->stList->dataRowCount(); ++r)
            if (list->stList->cell(1, r + 1) == id)
                return r;
        return -1;
    }
    // Selects the row and then runs the click handler by hand, so that the list's detail fields
    // and the target of its buttons follow. A failed ASSERT here leaves this helper but not the
    // calling test.
    void selectAccount(const QString& id)
    {
        const int r = rowOf(id);
        ASSERT_GE(r, 0) << id.toStdString();
        list->stList->selectRow(r);
        list->stListClick(r);
    }
    // Opens the add screen from the list and fills it in; does not save.
    TfrmUserAccountAdd* fillAdd(const QString& id, const QString& pw)
    {
        QTest::mouseClick(list->sbAdd, Qt::LeftButton);
        TfrmUserAccountAdd* f = frmUserAccountAdd;
        // The list does not open the add screen once five accounts exist, so callers have to check
        // the result for null.
        if (!f)
            return nullptr;
        f->edId->setText(id);
        f->edPw->setText(pw);
        return f;
    }
    // Takes the whole path through the screens. A successful save closes the add screen; if it is
    // still there, the save was refused and the last message says why.
    void addAccount(const QString& id, const QString& pw)
    {
        TfrmUserAccountAdd* f = fillAdd(id, pw);
        ASSERT_TRUE(f);
        QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
        flushDeletes();
        ASSERT_FALSE(frmUserAccountAdd) << messages.last().toStdString();
    }

    // Points at the open list and dangles once that list is closed, so a test that closes it must
    // assign the result of showUserAccount() again before using it.
    TfrmUserAccount* list = nullptr;
};

}

TEST_F(AccountTest, ListShowsAccountsWithoutPasswords)
{
    ASSERT_TRUE(frmUserAccount);
    // The counter reads "selected row / number of accounts", and a freshly opened list stands on
    // its first row.
    EXPECT_EQ(list->laList->text(), QString("1 / 2"));
    EXPECT_GE(rowOf("admin"), 0);
    EXPECT_GE(rowOf("client1"), 0);
    // Column 2 is the password column; it must stay blank in all data rows, so that not even a
    // hash is displayed.
    for (int r = 1; r <= list->stList->dataRowCount(); ++r)
        EXPECT_TRUE(list->stList->cell(2, r).isEmpty());
    selectAccount("admin");
    // The class is shown as a word: 관리자 is administrator and 사용자 is user. The password field stays
    // empty even with an account selected.
    EXPECT_EQ(list->edClass->text(), QString("관리자"));
    EXPECT_TRUE(list->edPw->text().isEmpty());
    selectAccount("client1");
    EXPECT_EQ(list->edClass->text(), QString("사용자"));
}

// What the three screens say is Korean, and true: the list's buttons add and
// change accounts on this PC, so no note sends the user elsewhere to do it.
TEST_F(AccountTest, TheScreensSayInKoreanWhatTheirButtonsDo)
{
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    ASSERT_TRUE(frmUserAccountAdd);
    selectAccount("client1");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    ASSERT_TRUE(frmUserAccountEdit);
    // One Latin letter in a label or radio button is enough to fail, so an untranslated caption or
    // a leftover designer text is caught.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // The element type is spelled out because the list is a raw pointer and the other two are form
    // pointers; deduction would not find a common type.
    for (QWidget* screen : std::initializer_list<QWidget*>{list, frmUserAccountAdd, frmUserAccountEdit}) {
        QStringList said;
        for (const QLabel* l : screen->findChildren<QLabel*>())
            said << l->text();
        for (const QRadioButton* b : screen->findChildren<QRadioButton*>())
            said << b->text();
        for (const QString& text : said) {
            EXPECT_FALSE(text.contains(latin)) << screen->objectName().toStdString() << ": " << text.toStdString();
            // The refused phrase means "only in the server program", which would contradict the
            // add and change buttons.
            EXPECT_FALSE(text.contains(QStringLiteral("서버 프로그램에서만"))) << text.toStdString();
        }
    }
    EXPECT_EQ(frmUserAccountEdit->raClient->text(), QString("사용자"));
    EXPECT_EQ(frmUserAccountEdit->raAdmin->text(), QString("관리자"));
}

// The counter names the selected account's place, chosen by a click or a key.
TEST_F(AccountTest, CounterFollowsTheSelectedAccount)
{
    addAccount("kim", "pw-1");
    addAccount("lee", "pw-2");
    ASSERT_EQ(list->stList->dataRowCount(), 4);
    QWidget* rows = list->stList->viewport();
    for (int r = 0; r < 4; ++r) {
        // An item view receives mouse events on its viewport, and visualRect() answers in viewport
        // coordinates, so the cell's centre can be used for the click as it is. Model row 0 is the
        // first account and gives "1 / 4".
        const QRect cell = list->stList->visualRect(list->stList->model()->index(r, 1));
        QTest::mouseClick(rows, Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(list->laList->text(), QString("%1 / 4").arg(r + 1));
    }
    // The loop ends on the fourth row, so one step up lands on the third.
    QTest::keyClick(list->stList, Qt::Key_Up);
    EXPECT_EQ(list->laList->text(), QString("3 / 4"));
}

// So does the rights grid's counter on the add screen.
TEST_F(AccountTest, RightsCounterFollowsTheSelectedRight)
{
    TfrmUserAccountAdd* f = fillAdd("kim", "pw");
    ASSERT_TRUE(f);
    const int n = f->stList->rowCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(f->laList->text(), QString("1 / %1").arg(n));
    // Model index 2 is the third row, hence "3 / n"; the check for at least three rows above keeps
    // this index valid.
    const QRect cell = f->stList->visualRect(f->stList->model()->index(2, 2));
    QTest::mouseClick(f->stList->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f->laList->text(), QString("3 / %1").arg(n));
}

TEST_F(AccountTest, AddSavesHashDefaultRightsAndEmail)
{
    TfrmUserAccountAdd* f = fillAdd("kim", "secret-1");
    ASSERT_TRUE(f);
    // A new account can only be an ordinary one here: the user choice is set, the administrator
    // choice is disabled, and the saved class is "0".
    EXPECT_TRUE(f->raClient->isChecked());
    EXPECT_FALSE(f->raAdmin->isEnabled());
    EXPECT_EQ(f->edPw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->rightCount(), offered().size());
    EXPECT_EQ(f->laList->text(), "1 / " + QString::number(offered().size()));
    f->edHP->setText("010-1234-5678");
    f->edEmail->setText("kim");
    f->chEmail->setCurrentIndex(1);
    // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so the signal is
    // sent by hand to have the domain copied into edEmail2.
    emit f->chEmail->activated(1);
    const QString domain = f->chEmail->itemText(1);
    EXPECT_EQ(f->edEmail2->text(), domain);
    f->edMemo->setText("영업");

    QTest::mouseClick(f->chDefault, Qt::LeftButton);   // Yes by default
    // The click turns the box on, which ticks the default rights as far as they are offered.
    // Account management and backup must not be among them.
    EXPECT_EQ(sorted(f->tickedRights()), sorted(intersect(offered(), UserAccountStore::defaultRights())));
    EXPECT_FALSE(f->tickedRights().contains("frmUserAccount"));
    EXPECT_FALSE(f->tickedRights().contains("frmDataBackup"));

    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(frmUserAccountAdd) << messages.last().toStdString();
    // The list has reloaded without a click and its counter stands on the third of three rows.
    EXPECT_EQ(list->laList->text(), QString("3 / 3"));

    Query q(db(), "select * from UserData where ud_id = 'kim'");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.text("ud_class"), QString("0"));
    EXPECT_EQ(q.text("ud_email"), "kim@" + domain);
    EXPECT_EQ(q.text("ud_hp"), QString("010-1234-5678"));
    EXPECT_EQ(q.text("ud_memo"), QString("영업"));
    EXPECT_EQ(q.text("ud_pk").size(), 17);
    // The stored text must differ from the password yet verify against it. UserAuth::verify() then
    // answers with the account's key, which shows that the new account can sign in.
    EXPECT_NE(q.text("ud_pw"), QString("secret-1"));
    EXPECT_TRUE(PasswordHash::verify(q.text("ud_pw"), "secret-1"));
    EXPECT_EQ(UserAuth::verify(db(), "kim", "secret-1", "0"), q.text("ud_pk"));
    EXPECT_EQ(sorted(UserAccountStore::rights(db(), q.text("ud_pk"))),
              sorted(intersect(offered(), UserAccountStore::defaultRights())));
}

// The id is checked before the password. A refusal moves the focus to the field concerned and
// stores nothing, so the same screen can be corrected and saved again.
TEST_F(AccountTest, AddValidatesInOrderAndComposesEmail)
{
    TfrmUserAccountAdd* f = fillAdd("", "");
    ASSERT_TRUE(f);
    f->sbUpdateClick();
    EXPECT_EQ(messages.last(), QString("아이디를 입력하십시오."));
    EXPECT_EQ(f->focusWidget(), f->edId);
    f->edId->setText("lee");
    f->sbUpdateClick();
    EXPECT_EQ(messages.last(), QString("비밀번호를 입력하십시오."));
    EXPECT_EQ(f->focusWidget(), f->edPw);
    EXPECT_EQ(accounts(), 2);

    // Direct entry with an empty domain: no address at all.
    f->edPw->setText("pw");
    f->edEmail->setText("lee");
    // Entry 0 leaves the domain to be typed. With edEmail2 empty, the local part "lee" alone must
    // not be stored as an address.
    f->chEmail->setCurrentIndex(0);
    f->edEmail2->clear();
    f->sbUpdateClick();
    flushDeletes();
    Query q(db(), "select ud_email from UserData where ud_id = 'lee'");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_TRUE(q.text("ud_email").isEmpty());

    struct Case { const char* local; const char* chosen; const char* typed; const char* mail; };
    const Case cases[] = {
        {"a", "gmail.com", "x.org", "a@gmail.com"},
        {"a", "", "x.org", "a@x.org"},
        {"a", "", "  ", ""},
        {"", "", "", ""},
        {" ", "", " ", ""},   // only "@" once trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserAccountStore::composeEmail(c.local, c.chosen, c.typed), QString(c.mail)) << c.local << c.typed;
}

TEST_F(AccountTest, IdsAreUniqueWhateverTheCase)
{
    for (const char* id : {"ADMIN", "Admin", "CLIENT1", "admin"}) {
        // The refusal has the same text for all four ids, so the earlier one is cleared; otherwise
        // it could pass for the answer to this id.
        messages.clear();
        TfrmUserAccountAdd* f = fillAdd(id, "pw");
        ASSERT_TRUE(f);
        f->sbUpdateClick();
        EXPECT_EQ(messages.last(), QString("동일한 아이디가 이미 존재하고 있습니다.\r\r다른 아이디를 입력하십시오.")) << id;
        EXPECT_TRUE(frmUserAccountAdd);
    }
    EXPECT_EQ(accounts(), 2);
    frmUserAccountAdd->close();
    flushDeletes();

    // Renaming on the change screen: another account's id is refused, its own in another case is fine.
    selectAccount("client1");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    ASSERT_TRUE(frmUserAccountEdit);
    frmUserAccountEdit->edId->setText("Admin");
    frmUserAccountEdit->sbUpdateClick();
    EXPECT_EQ(messages.last(), QString("동일한 아이디가 이미 존재하고 있습니다.\r\r다른 아이디를 입력하십시오."));
    EXPECT_FALSE(pkOf("client1").isEmpty());
    // The duplicate check has to leave out the account being changed, or client1 could not become
    // Client1.
    frmUserAccountEdit->edId->setText("Client1");
    frmUserAccountEdit->sbUpdateClick();
    flushDeletes();
    EXPECT_FALSE(frmUserAccountEdit);
    EXPECT_FALSE(pkOf("Client1").isEmpty());
}

TEST_F(AccountTest, ChangeSetsRightsAndNewPasswordOnly)
{
    selectAccount("client1");
    // Rights are stored under this key, not under the id, so it serves for the checks after all
    // three saves below.
    const QString pk = list->edPk->text();
    const QString oldHash = storedHash("client1");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    TfrmUserAccountEdit* f = frmUserAccountEdit;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edPK->text(), pk);
    EXPECT_TRUE(f->edPw->text().isEmpty());
    EXPECT_FALSE(f->edId->isReadOnly());
    EXPECT_FALSE(f->raAdmin->isEnabled());
    EXPECT_FALSE(f->raClient->isEnabled());
    EXPECT_TRUE(f->raClient->isChecked());
    EXPECT_EQ(sorted(f->tickedRights()), sorted(UserAccountStore::rights(db(), pk)));

    // Untick everything (Yes), then tick all, then save with a new password.
    f->chDefault->setChecked(true);
    QTest::mouseClick(f->chDefault, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("사용권한 목록을 모두 해제합니다.\r사용자의 사용권한을 다시 선택해야 합니다.\r\r진행하시겠습니까?"));
    EXPECT_TRUE(f->tickedRights().isEmpty());
    QTest::mouseClick(f->sbAll, Qt::LeftButton);
    // The button ticks what is both offered and in allRights(), and the save must store exactly
    // that set.
    EXPECT_EQ(sorted(f->tickedRights()), sorted(intersect(offered(), UserAccountStore::allRights())));
    f->edPw->setText("new-pass");
    f->edMemo->setText("changed");
    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(frmUserAccountEdit) << messages.last().toStdString();
    EXPECT_EQ(sorted(UserAccountStore::rights(db(), pk)), sorted(intersect(offered(), UserAccountStore::allRights())));
    EXPECT_TRUE(PasswordHash::verify(storedHash("client1"), "new-pass"));
    EXPECT_FALSE(PasswordHash::verify(storedHash("client1"), templateInitialPassword()));
    const QString newHash = storedHash("client1");
    EXPECT_NE(newHash, oldHash);

    // A change without a password keeps the stored one; No on the question keeps the ticks.
    selectAccount("client1");
    EXPECT_EQ(list->edMemo->text(), QString("changed"));
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    f = frmUserAccountEdit;
    ASSERT_TRUE(f);
    const int ticked = static_cast<int>(f->tickedRights().size());
    // The queued answer is taken by the next question, so this click on the box is answered with
    // No and the ticks must stay.
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->chDefault, Qt::LeftButton);
    EXPECT_EQ(f->tickedRights().size(), ticked);
    // Leaves a single right ticked, so the check after the save shows that the old rights rows
    // were replaced and not added to.
    for (int r = 0; r < f->rightCount(); ++r)
        f->setTicked(r, f->rightName(r) == "frmTransSale");
    f->sbUpdateClick();
    flushDeletes();
    // Password hashes carry a random salt, so even hashing the same password again would change
    // this text. Equality proves that the column was left alone.
    EXPECT_EQ(storedHash("client1"), newHash);
    EXPECT_EQ(UserAccountStore::rights(db(), pk), QStringList{"frmTransSale"});

    // No ticks: no rights rows at all.
    selectAccount("client1");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    for (int r = 0; r < frmUserAccountEdit->rightCount(); ++r)
        frmUserAccountEdit->setTicked(r, false);
    frmUserAccountEdit->sbUpdateClick();
    flushDeletes();
    EXPECT_TRUE(UserAccountStore::rights(db(), pk).isEmpty());
}

// A hash an earlier version made with libsodium's "interactive" costs (64 MiB
// for each check) is made again with today's once the password proved right;
// a wrong password changes nothing, and a current hash is left as it is.
TEST_F(AccountTest, SignInStoresAnEarlierVersionsHashWithTodaysCosts)
{
    const QByteArray pw = templateInitialPassword().toUtf8();
    // crypto_pwhash_STRBYTES includes the terminating zero. The text holds the salt and the costs
    // along with the hash, which is how needsRehash() can judge it without the password.
    char old[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(old, pw.constData(), static_cast<unsigned long long>(pw.size()),
                                crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    // Written directly to the table, because a save through the store would hash with today's
    // costs.
    Query set(db(), "update UserData set ud_pw = :pw where ud_id = 'client1'");
    set.param("pw", QString::fromLatin1(old));
    set.exec();
    ASSERT_TRUE(PasswordHash::needsRehash(QString::fromLatin1(old)));

    // A failed sign-in gives an empty key and must not touch the row.
    EXPECT_TRUE(UserAuth::verify(db(), "client1", "wrong", "0").isEmpty());
    EXPECT_EQ(storedHash("client1"), QString::fromLatin1(old));

    EXPECT_EQ(UserAuth::verify(db(), "client1", templateInitialPassword(), "0"), pkOf("client1"));
    const QString fresh = storedHash("client1");
    EXPECT_NE(fresh, QString::fromLatin1(old));
    EXPECT_FALSE(PasswordHash::needsRehash(fresh));
    EXPECT_TRUE(PasswordHash::verify(fresh, templateInitialPassword()));

    // A second sign-in finds a current hash. A needless rehash would show up as different text,
    // because the salt would be new.
    EXPECT_EQ(UserAuth::verify(db(), "client1", templateInitialPassword(), "0"), pkOf("client1"));
    EXPECT_EQ(storedHash("client1"), fresh);
}

TEST_F(AccountTest, AdministratorIsReadOnlyIdWithoutTicksAndCannotBeDeleted)
{
    selectAccount("admin");
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    ASSERT_TRUE(frmUserAccountEdit);
    EXPECT_TRUE(frmUserAccountEdit->raAdmin->isChecked());
    EXPECT_TRUE(frmUserAccountEdit->edId->isReadOnly());
    // The administrator's change screen shows no ticks at all, unlike a user's, which starts with
    // the stored rights.
    EXPECT_TRUE(frmUserAccountEdit->tickedRights().isEmpty());
    // Closing the list closes its change screen.
    list->close();
    flushDeletes();
    EXPECT_FALSE(frmUserAccountEdit);
    // The old list is gone after the close, so the pointer is renewed before the next selection.
    list = showUserAccount();

    selectAccount("admin");
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("관리자 계정은 삭제할 수 없습니다."));
    // The store refuses by itself too, so the rule does not depend on the list's button.
    EXPECT_EQ(UserAccountStore::remove(db(), pkOf("admin")), UserAccountStore::Outcome::AdminAccount);
    EXPECT_FALSE(pkOf("admin").isEmpty());
}

TEST_F(AccountTest, DeleteAsksAndRemovesTheAccount)
{
    addAccount("park", "pw");
    selectAccount("park");
    // No is queued for the first attempt and must leave the account in place. The second click has
    // nothing queued and gets the default Yes.
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("<사용자 park> 정보가 삭제됩니다.\r\r정말 삭제하시겠습니까?"));
    EXPECT_FALSE(pkOf("park").isEmpty());
    selectAccount("park");
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_TRUE(pkOf("park").isEmpty());
    EXPECT_EQ(list->laList->text(), QString("1 / 2"));

    // Nothing selected: the list says so.
    list->stList->clearSelection();
    // Row -1 tells the handler that nothing is selected; both buttons must then show their own
    // notice instead of acting on the account selected before.
    list->stListClick(-1);
    QTest::mouseClick(list->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("삭제할 계정을 목록에서 선택해주십시오."));
    QTest::mouseClick(list->sbEdit, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("수정할 정보를 목록에서 선택해주십시오."));
}

TEST_F(AccountTest, FiveAccountsAtMost)
{
    // With admin and client1 these make four accounts, one below the limit, so the add screen
    // still opens for u4.
    addAccount("u1", "pw");
    addAccount("u2", "pw");
    // An add screen opened at four accounts cannot pass the limit after another PC adds one.
    TfrmUserAccountAdd* late = fillAdd("u4", "pw");
    ASSERT_TRUE(late);
    UserAccountStore::AccountInput other;
    other.id = "u3";
    other.newPassword = "pw";
    other.cls = "0";
    ASSERT_EQ(UserAccountStore::add(db(), other), UserAccountStore::Outcome::Saved);
    // The limit is checked again at the save, since the count may have changed while the screen
    // was open.
    late->sbUpdateClick();
    EXPECT_EQ(messages.last(), QString("계정수 초과로 등록할 수 없습니다.\r\r최대로 등록할 수 있는 계정은 5개까지입니다."));
    EXPECT_TRUE(pkOf("u4").isEmpty());
    late->close();
    flushDeletes();

    list->ShowUser();
    EXPECT_EQ(list->laList->text(), QString("1 / 5"));
    // The refused save above left the same text, so it is cleared to make sure that the next check
    // sees the message from the list's button.
    messages.clear();
    QTest::mouseClick(list->sbAdd, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("계정수 초과로 등록할 수 없습니다.\r\r최대로 등록할 수 있는 계정은 5개까지입니다."));
    EXPECT_FALSE(frmUserAccountAdd);

    // A sixth row put in by other means is not listed.
    Query ins(db(), "insert into UserData (ud_pk, ud_id, ud_pw, ud_class) values ('99999999999999999', 'x6', '', '0')");
    // The table now holds six rows while the list stops at five, so the total shown can be lower
    // than the number stored.
    ins.exec();
    list->ShowUser();
    EXPECT_EQ(list->stList->dataRowCount(), 5);
    EXPECT_EQ(rowOf("x6"), -1);
}

TEST_F(AccountTest, EnterAndArrowsMoveBetweenFields)
{
    TfrmUserAccountAdd* f = fillAdd("", "");
    ASSERT_TRUE(f);
    QWidget* const order[] = {f->edId, f->edPw, f->edHP, f->edEmail, f->edMemo, f->stList};
    // Six fields make five steps. Even steps press Return and odd ones Down, so both keys are
    // covered: Return goes from edId to edPw, Down from edPw to edHP.
    for (int i = 0; i + 1 < 6; ++i) {
        QTest::keyClick(order[i], i % 2 ? Qt::Key_Down : Qt::Key_Return);
        EXPECT_EQ(f->focusWidget(), order[i + 1]) << i;
    }
    // Up on the first field wraps round to edMemo, passing over the rights grid although the grid
    // comes last in the forward order.
    QTest::keyClick(f->edId, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->edMemo);
    QTest::keyClick(f->edMemo, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->edEmail);
}

TEST_F(AccountTest, CommittedSaveRefreshesTheOpenListRolledBackSaveDoesNot)
{
    QStringList told;
    QObject listener;
    // The callback notes the key of each UserData change. told is captured by reference and is
    // declared before listener, so it outlives it.
    ChangeBus::subscribe(&listener, {Topic::UserData}, [&](const QString&, const QString& key) { told << key; });
    // A row put in behind the list's back: only a reload shows it.
    Query(db(), "insert into UserData (ud_pk, ud_id, ud_pw, ud_class) values ('00000000000000001', 'x6', '', '0')").exec();

    // A save that fails after its account row was written rolls back and tells no one.
    UserAccountStore::AccountInput failing;
    failing.id = "kim";
    failing.newPassword = "pw";
    failing.cls = "0";
    failing.rights = {QString(60, 'x')};   // longer than a right name can be
    EXPECT_THROW(UserAccountStore::add(db(), failing), DbError);
    flushDeletes();
    EXPECT_TRUE(pkOf("kim").isEmpty());
    EXPECT_TRUE(told.isEmpty());
    // The row x6 is in the table but not in the list, which proves that the list has not reloaded;
    // the counter alone could not tell a reload from none if both found two rows.
    EXPECT_EQ(rowOf("x6"), -1);
    EXPECT_EQ(list->laList->text(), QString("1 / 2"));

    // A committed save from anywhere: the open list reads the accounts again.
    UserAccountStore::AccountInput saved = failing;
    saved.rights = {"frmTransSale"};
    ASSERT_EQ(UserAccountStore::add(db(), saved), UserAccountStore::Outcome::Saved);
    // Listeners are told once for the committed save, with the key that saved.pk holds afterwards.
    EXPECT_EQ(told, QStringList{saved.pk});
    flushDeletes();
    EXPECT_GE(rowOf("kim"), 0);
    EXPECT_GE(rowOf("x6"), 0);
    // Two accounts from the start, x6 and kim make four.
    EXPECT_EQ(list->laList->text(), QString("4 / 4"));
}

TEST_F(AccountTest, AfterSavingTheListComesBackToTheFront)
{
    // The company window was open before the list.
    list->close();
    flushDeletes();
    // With a second window in the MDI area there is another candidate to become active when the
    // add or change screen closes.
    ASSERT_TRUE(ScreenRegistry::open("frmHQ"));
    list = showUserAccount();
    // The order matters: the second round changes the account kim that the first one adds.
    for (const char* screen : {"add", "change"}) {
        QWidget* f = nullptr;
        if (QString(screen) == "add") {
            f = fillAdd("kim", "pw");
            ASSERT_TRUE(f);
            QTest::mouseClick(frmUserAccountAdd->sbUpdate, Qt::LeftButton);
        } else {
            selectAccount("kim");
            QTest::mouseClick(list->sbEdit, Qt::LeftButton);
            ASSERT_TRUE(frmUserAccountEdit);
            QTest::mouseClick(frmUserAccountEdit->sbUpdate, Qt::LeftButton);
        }
        flushDeletes();
        EXPECT_FALSE(frmUserAccountAdd || frmUserAccountEdit) << screen << messages.last().toStdString();
        // The active subwindow must hold this very list, not merely some account screen or the
        // company window.
        QMdiSubWindow* active = WindowRegistry::mdiArea()->activeSubWindow();
        ASSERT_TRUE(active) << screen;
        EXPECT_EQ(active->widget(), list) << screen;
    }
}

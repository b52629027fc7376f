/*
 * Lists the user accounts in a grid and shows the selected one in read-only fields beside it.
 * Selecting a row copies its cells into those fields, and the change and delete buttons work from
 * the fields, not from the grid, so an empty edPk or edId means nothing is selected. Adding and
 * changing happen in separate windows opened from here; deletion goes through UserAccountStore.
 * ShowUser() empties the fields and runs the query again.
 */
#include "shell/UserAccount.h"
#include "data/Topics.h"

#include "shell/DbErrorMessage.h"
#include "shell/UserAccountAdd.h"
#include "shell/UserAccountEdit.h"
#include "shell/UserAccountStore.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TfrmUserAccount> frmUserAccount;

namespace {
// Positions in accounts.columns, which must keep this order; stListClick() reads the cells by
// these numbers.
enum Col { ColPk, ColId, ColPw, ColClass, ColHP, ColEmail, ColMemo };

// Room for what is typed there, in the screen's font.
int textWidth(const QWidget* w, const QString& sample)
{
    return w->fontMetrics().horizontalAdvance(sample) + 24;
}
}

TfrmUserAccount* showUserAccount()
{
    // Taken before showChild(), which may create the window; one that is already open keeps the
    // place the user gave it.
    const bool fresh = !frmUserAccount;
    TfrmUserAccount* f = WindowRegistry::showChild(frmUserAccount, [] { return new TfrmUserAccount; });
    if (fresh)
        WindowRegistry::centreChild(f, 641, 381);
    return f;
}

TfrmUserAccount::TfrmUserAccount(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmUserAccount"));
    setWindowTitle(QStringLiteral("사용자 계정 및 사용권한 설정"));
    resize(641, 381);

    sbAdd = addButton("sbAdd", QStringLiteral("등록"));
    sbEdit = addButton("sbEdit", QStringLiteral("수정"));
    sbDel = addButton("sbDel", QStringLiteral("삭제"));
    addToolStretch();
    sbExit = addExitButton();

    // The hidden columns are not shown but still carry values for the detail fields. The class
    // column holds the mapped text, and the edit and delete handlers compare that text with the
    // administrator's label, so changing the wording in classText() would break both checks.
    ListPage accounts;
    accounts.caption = QStringLiteral("사용자 계정");
    accounts.grid = QStringLiteral("stList");
    accounts.counter = QStringLiteral("laList");
    accounts.columns = {
        ListColumn::hidden(QStringLiteral("ud_pk"), QStringLiteral("pk")),
        ListColumn::text(QStringLiteral("아이디"), textWidth(this, QStringLiteral("hanbit_admin")), QStringLiteral("ud_id")),
        ListColumn::hidden(QString(), QStringLiteral("비밀번호")),   // only a hash is stored: always empty
        ListColumn::text(QStringLiteral("구분"), textWidth(this, QStringLiteral("관리자")), QStringLiteral("ud_class"))
            .mapped([](const QVariant& v) { return UserAccountStore::classText(v.toString()); }),
        ListColumn::hidden(QStringLiteral("ud_hp"), QStringLiteral("휴대전화")),
        ListColumn::hidden(QStringLiteral("ud_email"), QStringLiteral("이메일")),
        ListColumn::text(QStringLiteral("메모"), 80, QStringLiteral("ud_memo")),
    };
    accounts.query = [](Query& q, const ListFilter&) {
        q.add(QStringLiteral("select * from UserData "));
        q.add(QStringLiteral(" order by ud_pk "));
    };
    // The list stops at the account limit, which is enough for sbAddClick() to see that the limit
    // is reached.
    accounts.maxRows = UserAccountStore::kMaxAccounts;
    // The position follows the selected account ("0 / 0" with none listed).
    accounts.counterText = ListPage::positionOfCount;
    addPage(accounts);
    // Names the data topic whose changes concern this list.
    refreshOn({Topic::UserData});
    stList = grid(0);
    laList = counterLabel(0);

    // The fields become children of the grid's own page, so they are laid out beside it.
    QWidget* page = stList->parentWidget();
    // Never shown: it carries the key of the selected account for the change and delete buttons.
    edPk = named(new QLineEdit(page), "edPk");
    edPk->hide();
    edId = named(new QLineEdit(page), "edId");
    edPw = named(new QLineEdit(page), "edPw");
    edPw->setEchoMode(QLineEdit::Password);
    edClass = named(new QLineEdit(page), "edClass");
    edHP = named(new QLineEdit(page), "edHP");
    edEmail = named(new QLineEdit(page), "edEmail");
    edMemo = named(new QLineEdit(page), "edMemo");
    auto* detail = new QGridLayout;
    detail->setVerticalSpacing(4);
    int r = 0;
    // edPk is left out, having no label or row. Each pass moves r down one, so after the six
    // fields it is 6.
    for (auto [label, edit] : {std::pair{"아이디", edId}, std::pair{"비밀번호", edPw}, std::pair{"구분", edClass},
                               std::pair{"휴대전화", edHP}, std::pair{"이메일", edEmail}, std::pair{"메모", edMemo}}) {
        edit->setReadOnly(true);
        detail->addWidget(new QLabel(QString::fromUtf8(label), page), r, 0);
        detail->addWidget(edit, r, 1);
        ++r;
    }
    // An address such as "kimminsu.hanbit@hanmail.net" is read whole.
    fitWidthTo(edEmail, {QStringLiteral("kimminsu.hanbit@hanmail.net")});
    // Row 6 is empty and takes the spare height, which keeps the fields together at the top.
    detail->setRowStretch(r, 1);
    besideGrid(0)->addLayout(detail, 1);

    // The notes run under the grid and the fields, one line each, so no size of
    // the window puts them over the fields.
    auto* notes = new QLabel(QStringLiteral("- [등록]으로 계정을 추가하고, [수정]으로 계정과 사용권한을 바꿉니다.\n"
                                            "- 관리자 계정은 1개, 사용자 계정은 4개까지 등록할 수 있습니다.\n"
                                            "- 사전등록된 계정의 비밀번호는 보안을 위해 사용전 변경하십시오."),
                             page);
    notes->setWordWrap(false);
    notes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pageLayout(0)->addWidget(notes);

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });

    // Comes last, because it needs both the page and the detail fields to exist.
    ShowUser();
}

TfrmUserAccount::~TfrmUserAccount()
{
    if (frmUserAccount == this)
        frmUserAccount = nullptr;
}

void TfrmUserAccount::closeEvent(QCloseEvent* e)
{
    // A change screen belongs to the list it was opened from; an add screen stays.
    if (frmUserAccountEdit)
        frmUserAccountEdit->close();
    ListScreen::closeEvent(e);
}

// Also ends the selection as far as the buttons are concerned, since they test edPk and edId.
void TfrmUserAccount::clearDetail()
{
    for (QLineEdit* e : {edPk, edId, edPw, edClass, edHP, edEmail, edMemo})
        e->clear();
}

void TfrmUserAccount::ShowUser()
{
    // Cleared before the query, so a deleted account cannot stay in the fields and be acted on
    // again.
    clearDetail();
    run(0);
}

void TfrmUserAccount::stListClick(int row)
{
    const ListModel* m = model(0);
    // A row without key or id is treated as no selection, which makes the change and delete
    // buttons ask for one.
    if (m->text(row, ColPk).isEmpty() || m->text(row, ColId).isEmpty()) {
        clearDetail();
        return;
    }
    // The password column is always empty, so edPw is too; it is copied like the others to keep
    // the pairs complete.
    const std::pair<QLineEdit*, int> cells[] = {{edPk, ColPk}, {edId, ColId},       {edPw, ColPw},    {edClass, ColClass},
                                                {edHP, ColHP}, {edEmail, ColEmail}, {edMemo, ColMemo}};
    for (auto [edit, col] : cells) {
        edit->setText(m->text(row, col));
        edit->setCursorPosition(0);   // long texts show their start
    }
}

void TfrmUserAccount::sbAddClick()
{
    // Checked against the listed rows, before the add window opens.
    if (model(0)->rowCount() >= UserAccountStore::kMaxAccounts) {
        Msg::show(QStringLiteral("계정수 초과로 등록할 수 없습니다.\r\r최대로 등록할 수 있는 계정은 5개까지입니다."));
        return;
    }
    openFromList(frmUserAccountAdd, [] { return new TfrmUserAccountAdd; }, 786, 509);
}

void TfrmUserAccount::sbEditClick()
{
    if (edPk->text().isEmpty() || edId->text().isEmpty()) {
        Msg::show(QStringLiteral("수정할 정보를 목록에서 선택해주십시오."));
        return;
    }
    // The window is opened first and filled afterwards; if it was already open, the values below
    // replace what it held.
    TfrmUserAccountEdit* f = openFromList(frmUserAccountEdit, [] { return new TfrmUserAccountEdit; }, 786, 509);
    const QString mail = edEmail->text();
    const int at = mail.indexOf(QLatin1Char('@'));
    if (mail.isEmpty() || mail == QLatin1String("@")) {
        f->edEmail->clear();
        f->edEmail2->clear();
    } else if (at < 0) {
        f->edEmail->setText(mail);
        f->edEmail2->clear();
    } else {
        f->edEmail->setText(mail.left(at));
        f->edEmail2->setText(mail.mid(at + 1));
    }
    f->chEmail->setCurrentIndex(0);
    f->edPK->setText(edPk->text());
    f->edId->setText(edId->text());
    f->edPw->clear();   // a new password only; the stored one is a hash
    f->edHP->setText(edHP->text());
    f->edMemo->setText(edMemo->text());
    for (QLineEdit* e : {f->edEmail, f->edEmail2, f->edId, f->edHP, f->edMemo})
        e->setCursorPosition(0);
    const bool admin = edClass->text() == QStringLiteral("관리자");
    // Both buttons are set, so a window reused from another account does not keep that account's
    // class.
    f->raAdmin->setChecked(admin);
    f->raClient->setChecked(!admin);
    // The administrator's id cannot be edited here; for other accounts the field is unlocked
    // again, which matters when the window is reused.
    f->edId->setReadOnly(admin);
    // Called once the key and the class are filled in, so the menus are shown for this account.
    f->ShowMenuList();
    f->ShowUserMenu();
}

void TfrmUserAccount::sbDelClick()
{
    if (edPk->text().isEmpty() || edId->text().isEmpty()) {
        Msg::show(QStringLiteral("삭제할 계정을 목록에서 선택해주십시오."));
        return;
    }
    // Refused before the question is asked, so nobody confirms a deletion that cannot happen.
    if (edClass->text() == QStringLiteral("관리자")) {
        Msg::show(QStringLiteral("관리자 계정은 삭제할 수 없습니다."));
        return;
    }
    const QString question = QStringLiteral("<") + edClass->text() + QStringLiteral(" ") + edId->text()
        + QStringLiteral("> 정보가 삭제됩니다.") + QStringLiteral("\r\r") + QStringLiteral("정말 삭제하시겠습니까?");
    if (!Msg::askYesNo(question, Msg::Kind::Information))
        return;
    try {
        // The store can still answer that this is an administrator account, whatever class the
        // fields show; that refusal is reported in the same words as above.
        const auto outcome = UserAccountStore::remove(frmDM1->main(), edPk->text());
        if (outcome == UserAccountStore::Outcome::AdminAccount) {
            Msg::show(QStringLiteral("관리자 계정은 삭제할 수 없습니다."));
            return;
        }
    } catch (const DbError& e) {
        // The list is not reloaded after an error; the message asks the user to reopen the window
        // and check it.
        showDbError(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                   "자료를 다시 삭제해 주십시오."),
                    e, Msg::Kind::Plain);
        return;
    }
    // Reached only when no error or refusal came back; it reloads the list and drops the
    // selection.
    ShowUser();
}

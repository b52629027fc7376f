/*
 * Builds the window shared by adding and changing an account, and turns what is typed in it into
 * one input record for the store. ShowMenuList fills the rights grid, the tick helpers read and
 * set its boxes by row, and the preset buttons go through tickOnly. On saving, a derived screen
 * calls requiredFilled, then accountInput, then save with its own store call. save turns a failure
 * into a message and a false result, so the window can stay open with its contents.
 */
#include "shell/UserAccountForm.h"

#include "shell/DbErrorMessage.h"
#include "shell/UserAccountStore.h"

#include "frames/ListScreen.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "ui/Named.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/TextBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The values are the grid's column numbers, so their order must match the header labels set in the
// constructor.
enum Col { ColName, ColTick, ColInfo };

// The combo box lists these after the direct entry, so the domain at position i here has index i +
// 1 there: "naver.com" is index 1.
const char* const kDomains[] = {"naver.com", "hanmail.net", "daum.net", "nate.com", "gmail.com", "hotmail.com"};
}

UserAccountForm::UserAccountForm(const QString& caption, const QString& saveCaption, const QString& uncheckQuestion,
                                 QWidget* parent)
    : QWidget(parent), m_uncheckQuestion(uncheckQuestion)
{
    setWindowTitle(caption);
    resize(786, 509);

    sbUpdate = named(new QPushButton(saveCaption, this), "sbUpdate");
    sbExit = named(new QPushButton(QStringLiteral("종료"), this), "sbExit");
    sbAll = named(new QPushButton(QStringLiteral("모두 선택"), this), "sbAll");
    chDefault = named(new QCheckBox(QStringLiteral("기본설정 사용"), this), "chDefault");
    raAdmin = named(new QRadioButton(QStringLiteral("관리자"), this), "raAdmin");
    raClient = named(new QRadioButton(QStringLiteral("사용자"), this), "raClient");
    // Only the user's clicks are blocked; code can still check this button, and accountInput reads
    // the checked state whether or not it is enabled.
    raAdmin->setEnabled(false);
    raClient->setChecked(true);
    edId = named(new QLineEdit(this), "edId");
    edId->setMaxLength(30);
    edPw = named(new QLineEdit(this), "edPw");
    edPw->setEchoMode(QLineEdit::Password);
    edHP = named(new QLineEdit(this), "edHP");
    edHP->setMaxLength(30);
    edEmail = named(new QLineEdit(this), "edEmail");
    edEmail->setMaxLength(100);
    edEmail2 = named(new QLineEdit(this), "edEmail2");
    edEmail2->setMaxLength(100);
    QStringList domains;
    for (const char* d : kDomains)
        domains << QLatin1String(d);
    fitWidthTo(edEmail2, domains);
    chEmail = named(new QComboBox(this), "chEmail");
    chEmail->setEditable(false);
    chEmail->addItem(directEntry());
    for (const char* d : kDomains)
        chEmail->addItem(QLatin1String(d));
    edMemo = named(new QLineEdit(this), "edMemo");
    edMemo->setMaxLength(200);
    edPK = named(new QLineEdit(this), "edPK");
    // The hidden box carries the account's key between loading and saving; accountInput reads it
    // from here.
    edPK->hide();

    stList = named(new QTableWidget(0, 3, this), "stList");
    stList->setHorizontalHeaderLabels({QStringLiteral("화면이름"), QStringLiteral("선택"), QStringLiteral("기능(화면)")});
    stList->setColumnHidden(ColName, true);
    stList->setColumnWidth(ColTick, 40);
    stList->setColumnWidth(ColInfo, 285);
    stList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stList->setSelectionBehavior(QAbstractItemView::SelectRows);
    stList->verticalHeader()->hide();
    // The position follows the selected right, as on the account list.
    connect(stList, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when no cell is current, for instance after the grid is emptied, and the
        // label is then left alone. Rows count from 0 and positions from 1, hence row + 1.
        if (stList->rowCount() > 0 && row >= 0)
            laList->setText(ListPage::positionOfCount(row + 1, stList->rowCount()));
    });
    laList = named(new QLabel(QStringLiteral("0 / 0"), this), "laList");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbUpdate);
    buttons->addStretch();
    buttons->addWidget(sbExit);

    auto* fields = new QGridLayout;
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(raAdmin);
    classRow->addWidget(raClient);
    fields->addLayout(classRow, 0, 0, 1, 4);
    auto label = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    fields->addWidget(label("아이디"), 1, 0);
    fields->addWidget(edId, 1, 1, 1, 3);
    fields->addWidget(label("비밀번호"), 2, 0);
    fields->addWidget(edPw, 2, 1, 1, 3);
    fields->addWidget(label("휴대전화"), 3, 0);
    fields->addWidget(edHP, 3, 1, 1, 3);
    fields->addWidget(label("이메일"), 4, 0);
    // Both parts of an address such as "kimminsu.hanbit@hanmail.net" are read whole;
    // the domain choice goes below them so the fields keep that room.
    // edEmail2 already fits the widest domain offered.
    fitWidthTo(edEmail, {QStringLiteral("kimminsu.hanbit")});
    auto* mailRow = new QHBoxLayout;
    mailRow->addWidget(edEmail, 3);
    mailRow->addWidget(new QLabel(QStringLiteral("@"), this));
    mailRow->addWidget(edEmail2, 2);
    fields->addLayout(mailRow, 4, 1, 1, 3);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addStretch(3);
    choiceRow->addWidget(chEmail, 2);
    fields->addLayout(choiceRow, 5, 1, 1, 3);
    fields->addWidget(label("메모"), 6, 0);
    fields->addWidget(edMemo, 6, 1, 1, 3);
    auto* notes = new QLabel(QStringLiteral("- 관리자 계정은 1개뿐이며, 더 추가할 수 없습니다.\n"
                                            "- 사용자 계정은 아이디를 추가할 수 있습니다.\n"
                                            "- 홈페이지의 로그인 정보와 다르게 등록하는 것이 좋습니다.\n"
                                            "- 관리자 계정은 모든 기능을 사용할 수 있습니다."),
                             this);
    notes->setWordWrap(true);
    fields->addWidget(notes, 7, 0, 1, 4);
    fields->setRowStretch(8, 1);

    auto* rightsBox = new QVBoxLayout;
    rightsBox->addWidget(label("사용권한 정보"));
    rightsBox->addWidget(label("- 계정에 사용권한을 지정하려면, 아래 기능을 선택하십시오."));
    auto* presetRow = new QHBoxLayout;
    presetRow->addWidget(chDefault);
    presetRow->addStretch();
    presetRow->addWidget(sbAll);
    rightsBox->addLayout(presetRow);
    rightsBox->addWidget(stList, 1);
    rightsBox->addWidget(laList);

    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(rightsBox, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(buttons);
    root->addLayout(body, 1);

    // These are the boxes eventFilter steps through, and the two lists must agree. edEmail2 is in
    // neither, so it keeps its normal key handling.
    for (QWidget* w : {static_cast<QWidget*>(edId), static_cast<QWidget*>(edPw), static_cast<QWidget*>(edHP),
                       static_cast<QWidget*>(edEmail), static_cast<QWidget*>(edMemo)})
        w->installEventFilter(this);

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbAll, &QPushButton::clicked, this, [this] { sbAllClick(); });
    // clicked comes from the user's action and not from setChecked, so code can set this box
    // without raising the question.
    onSignal(chDefault, &QCheckBox::clicked, this, [this] { chDefaultClick(); });
    // activated also fires when the user picks the entry that is already current, so choosing a
    // domain again puts it back after the text was edited. It does not fire when code changes the
    // index.
    onSignal(chEmail, &QComboBox::activated, this, [this](int i) { chEmailChange(i); });
}

const char* UserAccountForm::saveError()
{
    // The literal is UTF-8 bytes, so callers convert it with QString::fromUtf8 before showing it.
    return "자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.";
}

void UserAccountForm::ShowMenuList()
{
    // Dropping the rows also removes the tick boxes of an earlier load, so each load starts with
    // nothing ticked.
    stList->clearContents();
    stList->setRowCount(0);
    const QList<UserAccountStore::MenuRight> rights = UserAccountStore::offeredRights(frmDM1->ref());
    if (rights.isEmpty()) {
        // One blank row stands in when no rights are offered. It has no name item and no tick box,
        // so rightName gives an empty string, isTicked gives false and tickedRights leaves it out,
        // although rightCount returns 1.
        stList->setRowCount(1);
        laList->setText(QStringLiteral("0 / 0"));
        return;
    }
    stList->setRowCount(static_cast<int>(rights.size()));
    for (int i = 0; i < rights.size(); ++i) {
        stList->setItem(i, ColName, new QTableWidgetItem(rights[i].name));
        // The box sits in a holder widget so that the layout can centre it in the cell. The cell
        // widget is therefore the holder, and isTicked and setTicked must search inside it for the
        // box.
        auto* holder = new QWidget;
        auto* box = new QCheckBox(holder);
        box->setObjectName(QStringLiteral("chRight"));
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->setAlignment(Qt::AlignCenter);
        l->addWidget(box);
        stList->setCellWidget(i, ColTick, holder);
        stList->setItem(i, ColInfo, new QTableWidgetItem(rights[i].info));
    }
    // The label starts at the first position even though no row has been selected yet.
    laList->setText(ListPage::positionOfCount(1, static_cast<int>(rights.size())));
}

int UserAccountForm::rightCount() const
{
    return stList->rowCount();
}

QString UserAccountForm::rightName(int row) const
{
    const QTableWidgetItem* it = stList->item(row, ColName);
    // A row without a name item gives an empty string, which callers treat as no right.
    return it ? it->text() : QString();
}

bool UserAccountForm::isTicked(int row) const
{
    const QWidget* holder = stList->cellWidget(row, ColTick);
    const auto* box = holder ? holder->findChild<QCheckBox*>() : nullptr;
    // A row without a holder or box counts as unticked.
    return box && box->isChecked();
}

void UserAccountForm::setTicked(int row, bool on)
{
    QWidget* holder = stList->cellWidget(row, ColTick);
    // Rows without a box are skipped silently, so tickOnly can run over the blank placeholder row.
    if (auto* box = holder ? holder->findChild<QCheckBox*>() : nullptr)
        box->setChecked(on);
}

QStringList UserAccountForm::tickedRights() const
{
    QStringList out;
    // The result follows the grid's row order. Unnamed rows are dropped so that no empty right
    // name reaches the store.
    for (int r = 0; r < rightCount(); ++r)
        if (isTicked(r) && !rightName(r).isEmpty())
            out << rightName(r);
    return out;
}

void UserAccountForm::tickOnly(const QStringList& names)
{
    // Each row is set either way, so this replaces the current ticks and does not add to them. An
    // empty list clears the grid, and names that have no row have no effect.
    for (int r = 0; r < rightCount(); ++r)
        setTicked(r, names.contains(rightName(r)));
}

void UserAccountForm::chDefaultClick()
{
    // The box has already switched when clicked arrives, so isChecked gives the new state: checked
    // means the user has just asked for the preset. Answering no to either question leaves the
    // ticks in the grid as they are, and nothing is stored until the save button is used.
    if (chDefault->isChecked()) {
        if (Msg::askYesNo(QStringLiteral("기본 설정대로 사용할 메뉴를 선택합니다.\r[저장]을 클릭해야 사용권한이 저장됩니다.\r\r"
                                         "진행하시겠습니까?")))
            tickOnly(UserAccountStore::defaultRights());
    } else if (Msg::askYesNo(m_uncheckQuestion)) {
        tickOnly({});
    }
}

void UserAccountForm::sbAllClick()
{
    // An offered right that is missing from allRights ends up unticked here, so a newly offered
    // right has to be added to that list too.
    tickOnly(UserAccountStore::allRights());
}

void UserAccountForm::chEmailChange(int index)
{
    // Index 0 is the direct entry, which empties the box for typing; a higher index copies its
    // domain into the box.
    if (index <= 0)
        edEmail2->clear();
    else
        edEmail2->setText(chEmail->itemText(index));
    // setText leaves the cursor at the end; moving it to the start keeps the beginning of a long
    // domain in view.
    edEmail2->setCursorPosition(0);
    edEmail2->setFocus();
}

QString UserAccountForm::composedEmail() const
{
    const QString chosen = chEmail->currentIndex() > 0 ? chEmail->currentText() : QString();
    return UserAccountStore::composeEmail(edEmail->text(), chosen, edEmail2->text());
}

bool UserAccountForm::requiredFilled(bool passwordRequired)
{
    // The id is tested trimmed because the store trims it before saving. The password is tested as
    // typed, so one made of blanks counts as filled.
    if (edId->text().trimmed().isEmpty()) {
        Msg::show(QStringLiteral("아이디를 입력하십시오."));
        edId->setFocus();
        return false;
    }
    if (passwordRequired && edPw->text().isEmpty()) {
        Msg::show(QStringLiteral("비밀번호를 입력하십시오."));
        edPw->setFocus();
        return false;
    }
    return true;
}

bool UserAccountForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // This is the order in which the keys move. Enter and Down go one box on and from edMemo
        // into the rights grid; Up goes one box back and wraps from edId (at 0) to edMemo (n - 1 =
        // 4).
        QWidget* const order[] = {edId, edPw, edHP, edEmail, edMemo};
        const int n = 5;
        // It stays -1 when the key went to some other widget, and the event then takes its default
        // path.
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (order[i] == watched)
                at = i;
        if (at >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            if (at + 1 < n)
                order[at + 1]->setFocus();
            else
                stList->setFocus();
            // Returning true consumes the key, so the box that had the focus does not handle it as
            // well.
            return true;
        }
        if (at >= 0 && key == Qt::Key_Up) {
            order[at == 0 ? n - 1 : at - 1]->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

UserAccountStore::AccountInput UserAccountForm::accountInput() const
{
    UserAccountStore::AccountInput in;
    in.pk = edPK->text();
    in.id = edId->text();
    in.newPassword = edPw->text();
    in.hp = edHP->text();
    in.email = composedEmail();
    in.memo = edMemo->text();
    // These are the class codes the store works with: remove refuses "1", and classText shows
    // anything else as an ordinary user.
    in.cls = raAdmin->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    in.rights = tickedRights();
    return in;
}

// The store call comes in as a function so that add and change share one place for errors. Only
// DbError is caught here; other exceptions pass through to the caller. False means a message has
// been shown, and the caller should simply return and leave the window open.
bool UserAccountForm::save(const std::function<UserAccountStore::Outcome()>& store)
{
    UserAccountStore::Outcome outcome;
    try {
        outcome = store();
    } catch (const DbError& e) {
        showDbError(QString::fromUtf8(saveError()), e, Msg::Kind::Plain);
        return false;
    }
    switch (outcome) {
    case UserAccountStore::Outcome::Saved:
        return true;
    case UserAccountStore::Outcome::DuplicateId:
        Msg::show(QStringLiteral("동일한 아이디가 이미 존재하고 있습니다.\r\r다른 아이디를 입력하십시오."));
        // The focus goes back to the id because that is the field to correct before saving again.
        edId->setFocus();
        return false;
    case UserAccountStore::Outcome::TooManyAccounts:
        // The limit of 5 is written out in this text, so it must be changed together with
        // kMaxAccounts.
        Msg::show(QStringLiteral("계정수 초과로 등록할 수 없습니다.\r\r최대로 등록할 수 있는 계정은 5개까지입니다."));
        return false;
    // The remaining outcomes share the general message, for example NotFound when the account was
    // deleted while its change screen was open.
    default:
        Msg::show(QString::fromUtf8(saveError()));
        return false;
    }
}

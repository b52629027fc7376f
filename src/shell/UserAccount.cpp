#include "shell/UserAccount.h"
#include "shell/UserAccountAdd.h"
#include "shell/UserAccountEdit.h"
#include "shell/UserAccountStore.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "ui/Named.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<TfrmUserAccount> frmUserAccount;

namespace {
enum Col { ColPk, ColId, ColPw, ColClass, ColHP, ColEmail, ColMemo, ColCount };

}

TfrmUserAccount* showUserAccount()
{
    const bool fresh = !frmUserAccount;
    TfrmUserAccount* f = WindowRegistry::showChild(frmUserAccount, [] { return new TfrmUserAccount; });
    if (fresh)
        WindowRegistry::centreChild(f, 641, 381);
    return f;
}

TfrmUserAccount::TfrmUserAccount(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUserAccount"));
    setWindowTitle(QStringLiteral("사용자 계정 및 사용권한 설정"));
    resize(641, 381);

    sbAdd = named(new QPushButton(QStringLiteral("등록"), this), "sbAdd");
    sbEdit = named(new QPushButton(QStringLiteral("수정"), this), "sbEdit");
    sbDel = named(new QPushButton(QStringLiteral("삭제"), this), "sbDel");
    sbExit = named(new QPushButton(QStringLiteral("종료"), this), "sbExit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbAdd);
    buttons->addWidget(sbEdit);
    buttons->addWidget(sbDel);
    buttons->addStretch();
    buttons->addWidget(sbExit);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget;
    pages->addTab(page, QStringLiteral("사용자 계정"));

    stList = named(new QTableWidget(0, ColCount, page), "stList");
    stList->setHorizontalHeaderLabels({QStringLiteral("pk"), QStringLiteral("아이디"), QStringLiteral("비밀번호"),
                                       QStringLiteral("구분"), QStringLiteral("휴대전화"), QStringLiteral("이메일"),
                                       QStringLiteral("메모")});
    stList->setSelectionBehavior(QAbstractItemView::SelectRows);
    stList->setSelectionMode(QAbstractItemView::SingleSelection);
    stList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stList->verticalHeader()->hide();
    for (int c : {ColPk, ColPw, ColHP, ColEmail})
        stList->setColumnHidden(c, true);
    stList->setColumnWidth(ColId, 120);
    stList->setColumnWidth(ColClass, 70);
    stList->horizontalHeader()->setStretchLastSection(true);
    laList = named(new QLabel(QStringLiteral("0 / 0"), page), "laList");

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
    int r = 0;
    for (auto [label, edit] : {std::pair{"아이디", edId}, std::pair{"비밀번호", edPw}, std::pair{"구분", edClass},
                               std::pair{"휴대전화", edHP}, std::pair{"이메일", edEmail}, std::pair{"메모", edMemo}}) {
        edit->setReadOnly(true);
        detail->addWidget(new QLabel(QString::fromUtf8(label), page), r, 0);
        detail->addWidget(edit, r, 1);
        ++r;
    }
    auto* notes = new QLabel(QStringLiteral("- 아이디 등록과 수정은 서버 프로그램에서만 가능합니다.\n"
                                            "- 관리자 계정은 1개, 사용자 계정은 4개까지 등록할 수 있습니다.\n"
                                            "- 사전등록된 계정의 비밀번호는 보안을 위해 사용전 변경하십시오."),
                             page);
    notes->setWordWrap(true);
    detail->addWidget(notes, r, 0, 1, 2);
    detail->setRowStretch(r + 1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(stList, 1);
    left->addWidget(laList);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(left, 1);
    pageLayout->addLayout(detail, 1);

    auto* root = new QVBoxLayout(this);
    root->addLayout(buttons);
    root->addWidget(pages, 1);

    connect(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    connect(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    connect(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    connect(sbExit, &QPushButton::clicked, this, [this] { close(); });
    connect(stList, &QTableWidget::cellClicked, this, [this](int row, int) { stListClick(row); });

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
    QWidget::closeEvent(e);
}

void TfrmUserAccount::clearDetail()
{
    for (QLineEdit* e : {edPk, edId, edPw, edClass, edHP, edEmail, edMemo})
        e->clear();
}

void TfrmUserAccount::ShowUser()
{
    stList->clearContents();
    clearDetail();
    const QList<UserAccountStore::Account> rows = UserAccountStore::list(frmDM1->main());
    if (rows.isEmpty()) {
        stList->setRowCount(1);
        laList->setText(QStringLiteral("0 / 0"));
        return;
    }
    stList->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const auto& a = rows[i];
        // The password column stays empty: only its hash is stored.
        const QString cells[ColCount] = {a.pk, a.id, QString(), UserAccountStore::classText(a.cls), a.hp, a.email, a.memo};
        for (int c = 0; c < ColCount; ++c)
            stList->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    stList->selectRow(0);
    stListClick(0);
    laList->setText(QStringLiteral("1 / ") + QString::number(rows.size()));
}

void TfrmUserAccount::stListClick(int row)
{
    auto cell = [this, row](int c) {
        const QTableWidgetItem* it = stList->item(row, c);
        return it ? it->text() : QString();
    };
    if (cell(ColPk).isEmpty() || cell(ColId).isEmpty()) {
        clearDetail();
        return;
    }
    edPk->setText(cell(ColPk));
    edId->setText(cell(ColId));
    edPw->setText(cell(ColPw));
    edClass->setText(cell(ColClass));
    edHP->setText(cell(ColHP));
    edEmail->setText(cell(ColEmail));
    edMemo->setText(cell(ColMemo));
}

void TfrmUserAccount::sbAddClick()
{
    int accounts = 0;
    for (int r = 0; r < stList->rowCount(); ++r)
        if (stList->item(r, ColPk) && !stList->item(r, ColPk)->text().isEmpty())
            ++accounts;
    if (accounts >= UserAccountStore::kMaxAccounts) {
        Msg::show(QStringLiteral("계정수 초과로 등록할 수 없습니다.\r\r최대로 등록할 수 있는 계정은 5개까지입니다."));
        return;
    }
    const bool fresh = !frmUserAccountAdd;
    TfrmUserAccountAdd* f = WindowRegistry::showChild(frmUserAccountAdd, [] { return new TfrmUserAccountAdd; });
    if (fresh)
        WindowRegistry::centreChild(f, 786, 509);
}

void TfrmUserAccount::sbEditClick()
{
    if (edPk->text().isEmpty() || edId->text().isEmpty()) {
        Msg::show(QStringLiteral("수정할 정보를 목록에서 선택해주십시오."));
        return;
    }
    const bool fresh = !frmUserAccountEdit;
    TfrmUserAccountEdit* f = WindowRegistry::showChild(frmUserAccountEdit, [] { return new TfrmUserAccountEdit; });
    if (fresh)
        WindowRegistry::centreChild(f, 786, 509);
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
    const bool admin = edClass->text() == QStringLiteral("관리자");
    f->raAdmin->setChecked(admin);
    f->raClient->setChecked(!admin);
    f->edId->setReadOnly(admin);
    f->ShowMenuList();
    f->ShowUserMenu();
}

void TfrmUserAccount::sbDelClick()
{
    if (edPk->text().isEmpty() || edId->text().isEmpty()) {
        Msg::show(QStringLiteral("삭제할 계정을 목록에서 선택해주십시오."));
        return;
    }
    if (edClass->text() == QStringLiteral("관리자")) {
        Msg::show(QStringLiteral("관리자 계정은 삭제할 수 없습니다."));
        return;
    }
    const QString question = QStringLiteral("<") + edClass->text() + QStringLiteral(" ") + edId->text()
        + QStringLiteral("> 정보가 삭제됩니다.") + QStringLiteral("\r\r") + QStringLiteral("정말 삭제하시겠습니까?");
    if (!Msg::askYesNo(question, Msg::Kind::Information))
        return;
    try {
        const auto outcome = UserAccountStore::remove(frmDM1->main(), edPk->text());
        if (outcome == UserAccountStore::Outcome::AdminAccount) {
            Msg::show(QStringLiteral("관리자 계정은 삭제할 수 없습니다."));
            return;
        }
    } catch (const DbError&) {
        Msg::show(QStringLiteral("자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                 "자료를 다시 삭제해 주십시오."));
        return;
    }
    ShowUser();
}

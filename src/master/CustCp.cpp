/*
 * Edits one contact person of a customer and passes it to the contacts grid of the customer screen
 * that opened the dialog. One class serves both adding and changing; the flag given to the
 * constructor sets the name, the title and which grid call is made. The caller code tells route
 * which screen and row are meant, and sbOKClick checks the required fields, delivers the contact
 * and closes. Nothing is written to the database here: the grid holds the contact until the
 * customer itself is saved.
 */
#include "master/CustCp.h"

#include "master/CallerRegistry.h"
#include "master/CustFields.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmCustCpAdd> frmCustCpAdd;
QPointer<TfrmCustCpEdit> frmCustCpEdit;

CustCpDialog::CustCpDialog(bool change, QWidget* owner)
    : RoutedDialog(owner, change ? "frmCustCpEdit" : "frmCustCpAdd",
                   change ? QStringLiteral("거래처 담당자 수정") : QStringLiteral("거래처 담당자 추가")),
      m_change(change)
{
    setGuardsInput(true);
    // A window of its own: it takes the program's font from the screen that opens it.
    setAttribute(Qt::WA_WindowPropagation);
    if (owner)
        setFont(owner->font());
    using CustFields::edit;
    edPK = named(new QLineEdit(this), "edPK");
    edPK->hide();
    edCustCpOrg = edit(this, "edCustCpOrg", 40);
    edCustCpName = edit(this, "edCustCpName", 30);
    edCustCpPn = edit(this, "edCustCpPn", 20);
    edCustCpMail = edit(this, "edCustCpMail", 40);
    edCustCpHp = edit(this, "edCustCpHp", 20);
    edCustCpMemo = edit(this, "edCustCpMemo", 50);
    edCustCpFax = edit(this, "edCustCpFax", 20);
    edCustCpDate1 = edit(this, "edCustCpDate1", 10);
    edCustCpDate2 = edit(this, "edCustCpDate2", 10);
    sbOK = namedButton(this, "sbOK", QStringLiteral("작성완료"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("닫기"));

    CustFields::fit(edCustCpMail, "kimminsu.hanbit@hanmail.net");
    CustFields::fit(edCustCpMemo, "매주 화요일 오전 방문, 주차 가능");

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"담당부서", edCustCpOrg},  {"담당자명(*)", edCustCpName}, {"전화번호(*)", edCustCpPn},
        {"이메일(*)", edCustCpMail}, {"휴대전화(*)", edCustCpHp},   {"메모", edCustCpMemo},
        {"팩스", edCustCpFax},      {"기념일1", edCustCpDate1},     {"기념일2", edCustCpDate2}};
    int r = 0;
    for (const auto& [caption, field] : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        g->addWidget(field, r, 1);
        ++r;
    }
    g->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOK);
    buttons->addWidget(sbExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(g);
    root->addSpacing(6);
    root->addLayout(buttons);
    fixSize();

    chainFields({edCustCpOrg, edCustCpName, edCustCpPn, edCustCpMail, edCustCpHp, edCustCpMemo, edCustCpFax,
                 edCustCpDate1, edCustCpDate2},
                sbOK);
    onSignal(sbOK, &QPushButton::clicked, this, [this] { sbOKClick(); });
    connect(sbExit, &QPushButton::clicked, this, &QDialog::reject);
    edCustCpOrg->setFocus();
}

QString CustCpDialog::requiredMessage()
{
    return QStringLiteral("\"담당자명\",\"전화번호\",\"이메일\",\"휴대전화\"는 필수 항목입니다.\r\r"
                          "다시 입력하시려면 [Yes]를 클릭하시고\r입력을 취소하시려면 [No]를 클릭하십시오.");
}

// Splits the caller code into screen and row: "E3" gives the change screen and row 3. A bare "A"
// gives the entry screen and row 0, because the empty rest is no number. Another first letter
// gives no receiver, which makes sbOKClick do nothing.
CustContactRoute CustCpDialog::route() const
{
    const QString code = edClient->text().trimmed();
    const QString letter = code.left(1);
    QString screen;
    if (letter == QLatin1String("A"))
        screen = QStringLiteral("frmCustAdd");
    else if (letter == QLatin1String("E"))
        screen = QStringLiteral("frmCustEdit");
    bool ok = false;
    const int row = code.mid(1).toInt(&ok);
    return {screen.isEmpty() ? nullptr : CallerRegistry::find(screen), ok ? row : 0};
}

CustContact CustCpDialog::contact() const
{
    // The values are matched by position, so their order must follow the members of CustContact.
    // Most of them are plain texts, and a swapped pair would compile unnoticed.
    return {edPK->text(),         edCustCpOrg->text(), edCustCpName->text(),  edCustCpPn->text(),
            edCustCpMail->text(), edCustCpHp->text(),  edCustCpMemo->text(),  edCustCpFax->text(),
            edCustCpDate1->text(), edCustCpDate2->text()};
}

void CustCpDialog::setContact(const CustContact& c)
{
    edPK->setText(c.pk);
    const std::pair<QLineEdit*, QString> fields[] = {
        {edCustCpOrg, c.org}, {edCustCpName, c.name}, {edCustCpPn, c.pn},      {edCustCpMail, c.mail},
        {edCustCpHp, c.hp},   {edCustCpMemo, c.memo}, {edCustCpFax, c.fax},    {edCustCpDate1, c.date1},
        {edCustCpDate2, c.date2}};
    for (const auto& [e, text] : fields) {
        e->setText(text);
        // Setting a text leaves the cursor at its end; moving it to the start shows the beginning
        // of a long value.
        e->setCursorPosition(0);
    }
}

void CustCpDialog::sbOKClick()
{
    // Without a receiving screen the click has no effect, and the dialog stays open with its
    // input.
    if (!route().receiver())
        return;
    // The texts are tested untrimmed, so a field holding just a space counts as filled.
    if (edCustCpName->text().isEmpty() || edCustCpPn->text().isEmpty() || edCustCpMail->text().isEmpty()
        || edCustCpHp->text().isEmpty()) {
        // Yes returns to the dialog to go on typing, while No gives up the input and closes it.
        if (!Msg::askYesNo(requiredMessage(), Msg::Kind::Information))
            reject();
        return;
    }
    const CustContact c = contact();
    deliver<CustContactTarget>([&](CustContactTarget& grid, const CustContactRoute& r) {
        // A change goes to the row from the caller code and keeps the key in edPK. An addition
        // ignores the row, and the grid gives the contact a new key.
        if (m_change)
            grid.setContact(r.row, c);
        else
            grid.addContact(c);
    });
    accept();
}

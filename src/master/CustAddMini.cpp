/*
 * Takes a few fields for a new customer, stores them and hands the result to the document that
 * asked for it. The two open functions at the end create the dialog with a caller code and place
 * it; the first show then uses that code to fill the list of trade sides. sbInsClick reads the
 * fields, checks them, makes sure the receiving screen can take a customer, inserts, delivers the
 * choice and closes. Any step that fails returns early and leaves the dialog open with what was
 * typed, so the user can correct it and save again.
 */
#include "master/CustAddMini.h"
#include "master/FindCust.h"
#include "master/QuickAddStore.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmCustAddMini> frmCustAddMini;

namespace {
QLineEdit* edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    return e;
}

// Sales and purchase statements open it further right than estimates and orders.
QPoint offsetFor(const QString& code)
{
    // The match is on the first three letters and is case-sensitive: a code starting with "TRS"
    // gives x 420 and y 230, one that starts with neither prefix gives x 70 and y 150.
    return code.startsWith(QLatin1String("TRS")) || code.startsWith(QLatin1String("TRP")) ? QPoint(420, 230)
                                                                                          : QPoint(70, 150);
}
}

TfrmCustAddMini::TfrmCustAddMini(QWidget* owner)
    : CallerCodeDialog(DialogKind::CustomerQuickAdd, owner, "frmCustAddMini", QStringLiteral("거래처 간편추가"))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    edPK = edit(this, "edPK", 20);
    edPK->hide();
    coCat1 = named(new QComboBox(this), "coCat1");
    coCat1->addItems({QStringLiteral("회사"), QStringLiteral("개인")});
    coCat2 = named(new QComboBox(this), "coCat2");
    laCName = named(new QLabel(QStringLiteral("회사명"), this), "laCName");
    edCName = edit(this, "edCName", 200);
    meEin = named(new MaskEdit(this), "meEin");
    meEin->setEditMask(QStringLiteral("999-99-99999"));
    edCeo = edit(this, "edCeo", 100);
    edAddr = edit(this, "edAddr", 100);
    edPn = edit(this, "edPn", 30);
    edEmail = edit(this, "edEmail", 50);
    edMemo = edit(this, "edMemo", 40);
    Label7 = named(new QLabel(QStringLiteral("안내"), this), "Label7");
    Label8 = named(new QLabel(QStringLiteral("세금계산서를 발행할 거래처라면, 사업자등록 정보를 빠짐없이 입력하십시오."), this),
                   "Label8");
    Label8->setWordWrap(true);
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));

    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("거래처구분"), coCat1);
    form->addRow(QStringLiteral("거래구분"), coCat2);
    form->addRow(laCName, edCName);
    form->addRow(QStringLiteral("사업자번호"), meEin);
    form->addRow(QStringLiteral("대표자명"), edCeo);
    form->addRow(QStringLiteral("사업장주소"), edAddr);
    form->addRow(QStringLiteral("전화번호"), edPn);
    form->addRow(QStringLiteral("이메일"), edEmail);
    form->addRow(QStringLiteral("메모"), edMemo);
    top->addLayout(form);
    top->addWidget(Label7);
    top->addWidget(Label8);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(sbIns);
    bar->addWidget(sbExit);
    top->addLayout(bar);
    setFixedSize(298, 386);

    auto* keys = new FieldChain(this);
    // coCat1 stands at both ends of the list, which closes the ring: the memo field leads back to
    // the first one.
    keys->chain({coCat1, coCat2, edCName, meEin, edCeo, edAddr, edPn, edEmail, edMemo, coCat1});
    keys->setPrev(coCat1, edEmail);
    // Choosing "개인" sends the step after the name straight to edPn, passing over meEin, edCeo and
    // edAddr. Those fields stay enabled, and sbInsClick still reads whatever they hold.
    onSignal(coCat1, &QComboBox::currentTextChanged, this, [this, keys](const QString& kind) {
        const bool person = kind == QStringLiteral("개인");
        laCName->setText(person ? QStringLiteral("성명") : QStringLiteral("회사명"));
        // A person has no business number to type.
        keys->setNext(edCName, person ? static_cast<QWidget*>(edPn) : meEin);
    });
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { reject(); });
    coCat1->setFocus();
}

void TfrmCustAddMini::showEvent(QShowEvent* e)
{
    CallerCodeDialog::showEvent(e);
    // The constructor is not given the caller code, so the sides are filled at the first show.
    // Later show events stop here; filling the list again would drop the side the user has chosen.
    if (m_shown)
        return;
    m_shown = true;
    coCat2->clear();
    // With None the list stays empty, so sbInsClick reads an empty side text and passes an empty
    // side code to the check.
    switch (quickAddSides(callerCode())) {
    case CustomerSides::Sales: coCat2->addItems({QStringLiteral("매출"), QStringLiteral("혼합")}); break;
    case CustomerSides::Purchase: coCat2->addItems({QStringLiteral("매입"), QStringLiteral("혼합")}); break;
    case CustomerSides::None: break;
    }
    coCat1->setFocus();
}

void TfrmCustAddMini::sbInsClick()
{
    using namespace QuickAddStore;
    // A key is made only while edPK is empty, so saving again after a refused check or a failed
    // insert starts from the same key.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    NewCustomer c;
    c.key = edPK->text();
    const QString kind = coCat1->currentText();
    // The stored codes depend on the exact list texts: "회사" becomes C and "개인" P, and below "매출"
    // becomes 1, "매입" 2 and "혼합" 3. A text changed in the lists but not here would give an empty
    // code.
    c.kind = kind == QStringLiteral("회사") ? QStringLiteral("C") : kind == QStringLiteral("개인") ? QStringLiteral("P") : QString();
    const QString side = coCat2->currentText();
    c.side = side == QStringLiteral("매출")   ? QStringLiteral("1")
             : side == QStringLiteral("매입") ? QStringLiteral("2")
             : side == QStringLiteral("혼합") ? QStringLiteral("3")
                                             : QString();
    c.name = edCName->text();
    c.ein = meEin->maskedText();
    c.ceo = edCeo->text();
    c.addr = edAddr->text();
    c.pn = edPn->text();
    c.email = edEmail->text();
    c.memo = edMemo->text();
    if (const auto problem = checkCustomer(c)) {
        Msg::show(problem->message);
        // The number of the reported field picks the widget to focus: 0 is coCat1, 1 coCat2, 2
        // edCName and 3 meEin. The array must keep the order of that enum, and a further field
        // there needs an entry here.
        QWidget* at[] = {coCat1, coCat2, edCName, meEin};
        at[int(problem->field)]->setFocus();
        return;
    }
    if (c.kind == QLatin1String("C"))
        meEin->setMaskedText(c.ein);
    // A wrong check digit is a question, not a refusal: the user may go on and store the number as
    // typed. The question is asked only when the check fails.
    if (einFailsCheckDigit(c)
        && !Msg::askYesNo(QStringLiteral("올바른 사업자번호가 아닙니다.\r\r계속 진행하시겠습니까?"), Msg::Kind::Information)) {
        meEin->setFocus();
        return;
    }
    // Where the customer goes is settled before it is stored.
    const CodeRoute r = route();
    // The cast gives null both when the receiving screen is gone and when it cannot take a
    // customer. Stopping here keeps a customer from being stored that no document would receive.
    if (!dynamic_cast<CustomerTarget*>(r.receiver())) {
        Msg::show(QString::fromUtf8(kQuickAddRefused));
        return;
    }
    Outcome outcome;
    try {
        outcome = insertCustomer(frmDM1->main(), c);
    } catch (const DbError&) {
        Msg::show(saveFailedMessage());
        return;
    }
    edPK->setText(c.key);
    // A taken name ends the save before anything is delivered, and the focus goes to the name so
    // another can be typed.
    if (outcome == Outcome::NameTaken) {
        Msg::show(customerNameTakenMessage());
        edCName->setFocus();
        return;
    }
    CustomerChoice choice;
    choice.key = c.key;
    choice.name = c.name;
    choice.regNo = c.ein;
    choice.ceo = c.ceo;
    choice.address = c.addr;
    choice.phone = c.pn;
    choice.email = c.email;
    choice.kind = c.kind;
    // Delivery uses the route that was checked before the insert, and comes before the dialogs are
    // closed.
    deliverTo<CustomerTarget>(r, [&](CustomerTarget& t) { t.setCustomer(r.route.fields(), Sheet::None, choice); });
    // An open customer picker is accepted as well, whichever of the two open functions was used,
    // since the choice has already been delivered.
    if (frmFindCust)
        frmFindCust->accept();
    accept();
}

bool openCustAddMini(QWidget* screen, QWidget* button, const QString& code, std::function<void()> after)
{
    return openCallerDialog(frmCustAddMini, [screen] { return new TfrmCustAddMini(screen); }, code,
                            {[screen, button, code](QDialog* d) {
                                 // The vertical distance is passed before the horizontal one: a
                                 // "TRP" code hands over 230 and then 420.
                                 const QPoint o = offsetFor(code);
                                 placeBelowButton(d, screen, button, o.y(), o.x());
                             },
                             std::move(after)});
}

bool openCustAddMiniFromPicker(TfrmFindCust* picker, const QString& code)
{
    return openCallerDialog(frmCustAddMini, [picker] { return new TfrmCustAddMini(picker); }, code,
                            {[picker, code](QDialog* d) {
                                const QPoint o = offsetFor(code);
                                placeQuickAddFromPicker(d, picker, o.y(), o.x());
                            }});
}

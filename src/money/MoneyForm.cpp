/*
 * Runs one form for entering or changing a collection or a payment; kind and mode decide which
 * widgets build() creates. An entry starts in FormShow() and ends in sbInsClick(), which checks
 * the fields, gathers them with entry() and inserts a row. A change starts when a key is written
 * into edPK: the signal leads through edPKChange() to ShowCollect(), which fills the boxes and
 * keeps the row's version. Updating and deleting hand that version back, so a row altered
 * elsewhere meanwhile is refused. Hidden boxes hold the keys that go with the names shown.
 */
#include "money/MoneyForm.h"

#include "core/SessionDate.h"
#include "money/MoneyLayout.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "data/Topics.h"
#include "documents/PartyPanels.h"
#include "frames/LineGrid.h"
#include "master/CallerRegistry.h"
#include "master/FindCust.h"
#include "sales/SaleOpeners.h"
#include "shell/DbErrorMessage.h"
#include "shell/Rights.h"
#include "shell/Session.h"
#include "shell/SessionState.h"
#include "ui/AmountBox.h"
#include "ui/Checks.h"
#include "ui/FieldChain.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using Kind = MoneyStore::Kind;

// An amount box that takes no decimal point: the point is dropped before the
// amount typing sees it.
class NoPoint : public QObject {
public:
    // The box owns the filter. Qt asks the filter installed last first, so this must be created
    // after the box's amount typing is set up.
    explicit NoPoint(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // True swallows the key press; any other event goes on to the box.
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->text() == QLatin1String(".");
    }
};

// What the user may type into an amount, separators included, the sign not.
constexpr int kTypedAmountChars = 14;

AmountBox* moneyBox(QWidget* parent, const char* name)
{
    auto* e = named(new AmountBox(parent), name);
    typeAsAmount(e, kTypedAmountChars);
    return e;
}

AmountBox* shownAmount(QWidget* parent, const char* name)
{
    auto* e = named(new AmountBox(parent), name);
    e->setReadOnly(true);
    return e;
}

QLineEdit* shownBox(QWidget* parent, const char* name, Qt::Alignment align)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setAlignment(align | Qt::AlignVCenter);
    return e;
}

// Keys that leave the customer's box forwards. Tab is among them, though eventFilter() treats it
// apart.
bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Down;
}

}

QString MoneyForm::saveErrorMessage()
{
    return QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.");
}

MoneyForm::MoneyForm(Kind kind, Mode mode, const char* formName, QWidget* parent)
    : ChildForm(parent), m_kind(kind), m_mode(mode)
{
    setObjectName(QLatin1String(formName));
    const bool collection = kind == Kind::Collection;
    setWindowTitle(collection ? (mode == Mode::Entry ? QStringLiteral("수금 입력") : QStringLiteral("수금 수정"))
                              : (mode == Mode::Entry ? QStringLiteral("지급금 입력") : QStringLiteral("지급금 수정")));
    build();
    CallerRegistry::add(QLatin1String(formName), this);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);
    // Connected after build(), which creates the boxes. An entry stays unconnected, so the key
    // sbInsClick() writes into edPK loads nothing.
    if (m_mode == Mode::Change) {
        onSignal(edPK, &QLineEdit::textChanged, this, [this] { edPKChange(); });
        if (edTSPK) {
            onSignal(edTSPK, &QLineEdit::textChanged, this, [this] { edPKChange(); });
            ChangeBus::subscribe(this, {Topic::TransSale},
                                 [this](const QString&, const QString& key) { statementChanged(key); });
        }
    }
}

// Some widgets exist in only some variants: sbDel when changing, sbCallTRS and edTSPK when
// changing a collection, sbInfo for collections. Other code tests these pointers before using
// them.
void MoneyForm::build()
{
    const bool collection = m_kind == Kind::Collection;
    const bool change = m_mode == Mode::Change;

    auto* tools = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    tools->addWidget(sbIns);
    if (change) {
        sbDel = namedButton(this, "sbDel", QStringLiteral("삭제"));
        tools->addWidget(sbDel);
    }
    if (change && collection) {
        sbCallTRS = namedButton(this, "sbCallTRS", QStringLiteral("매출 거래명세서 원본 열기"));
        // Hidden until ShowCollect() finds a row that belongs to a statement.
        sbCallTRS->hide();
        tools->addWidget(sbCallTRS);
    }
    tools->addStretch();
    if (collection) {
        sbInfo = namedButton(this, "sbInfo", QStringLiteral("초기이월 안내"));
        sbInfo->setFlat(true);
        sbInfo->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(sbInfo);
    }
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    tools->addWidget(sbExit);

    dpDate = named(MaskEdit::dateBox(this), "dpDate");
    edCustCName = shownBox(this, "edCustCName", Qt::AlignLeft);
    MoneyLayout::widenName(edCustCName);
    edCustPK = hiddenBox(this, "edCustPK");
    sbCallCust = namedButton(this, "sbCallCust", QStringLiteral("..."));
    sbCallCust->setToolTip(QStringLiteral("거래처를 선택합니다."));
    sbCallCust->setFocusPolicy(Qt::NoFocus);
    // Shown for an entry alone, which is also what checksPass() goes by when it places the focus.
    sbCallCust->setVisible(!change);
    edReceivable = shownAmount(this, "edReceivable");
    edReceivable->setFocusPolicy(Qt::NoFocus);
    laReceivable = named(new QLabel(collection ? QStringLiteral("미수금") : QStringLiteral("미지급금"), this), "laReceivable");
    // The change screen of a collection greys the receivable: it is not refreshed by a load.
    if (change && collection) {
        edReceivable->setEnabled(false);
        laReceivable->setEnabled(false);
    }
    edCash = moneyBox(this, "edCash");
    edCard = moneyBox(this, "edCard");
    edDraft = moneyBox(this, "edDraft");
    edDiscount = moneyBox(this, "edDiscount");
    // Only the collection entry takes decimals in every part; elsewhere cash alone.
    if (change || !collection)
        for (QLineEdit* e : {edCard, edDraft, edDiscount})
            new NoPoint(e);
    edMemo = named(new QLineEdit(this), "edMemo");
    edMemo->setMaxLength(50);
    edTotal = shownAmount(this, "edTotal");
    // Tab passes the computed total by; a refused save still puts the focus there.
    edTotal->setFocusPolicy(Qt::ClickFocus);
    // The panel brings more boxes than this form shows. The two it has no use for are deleted
    // below, and staff's pointers to them must not be used after that.
    const StaffPanel staff = StaffPanel::fields(true);
    tcEmpOrg = staff.tcEmpOrg;
    tcEmpOrg->setDropDownSize(220, 200);
    coEmpList = staff.coEmpList;
    edEmoPK = staff.edEmoPK;
    edEmpPK = staff.edEmpPK;
    delete staff.edEmpPn;
    delete staff.edEmpMail;
    edPK = hiddenBox(this, "edPK");
    if (change && collection)
        edTSPK = hiddenBox(this, "edTSPK");
    laNote = named(new QLabel(this), "laNote");
    // One line: a wrapped label in a fixed layout is given one line's height.
    laNote->setWordWrap(false);
    laNote->hide();

    // The labels get no parent here; the form adopts them when the grid joins its layout.
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("작성일자")), 0, 0);
    g->addWidget(dpDate, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("거래처명")), 1, 0);
    auto* cust = new QHBoxLayout;
    cust->addWidget(edCustCName, 1);
    cust->addWidget(sbCallCust);
    g->addLayout(cust, 1, 1, 1, 3);
    g->addWidget(laReceivable, 2, 0);
    g->addWidget(edReceivable, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("합계금액")), 2, 2);
    g->addWidget(edTotal, 2, 3);

    QGroupBox* pay = MoneyLayout::paymentBlock(QStringLiteral("[결제방법]"), edCash, edCard, edDraft, edDiscount, edMemo);
    QGroupBox* staffBox = MoneyLayout::staffBlock(tcEmpOrg, coEmpList);

    auto* hidden = new QHBoxLayout;
    // Being in the layout also makes the form the owner of the panel's key boxes.
    for (QWidget* w : {static_cast<QWidget*>(edCustPK), static_cast<QWidget*>(edEmoPK),
                       static_cast<QWidget*>(edEmpPK), static_cast<QWidget*>(edPK)})
        hidden->addWidget(w);
    if (edTSPK)
        hidden->addWidget(edTSPK);

    auto* l = new QVBoxLayout(this);
    l->addLayout(tools);
    l->addLayout(g);
    l->addWidget(pay);
    l->addWidget(staffBox);
    l->addWidget(laNote);
    l->addLayout(hidden);
    l->setSizeConstraint(QLayout::SetFixedSize);
    // Fixed before it is shown, so its frame offers no maximise.
    l->activate();

    // Set after the layouts have taken the widgets in, because Qt links the tab order only within
    // one window.
    setTabOrder(dpDate, edCustCName);
    setTabOrder(edCustCName, edCash);
    setTabOrder(edCash, edCard);
    setTabOrder(edCard, edDraft);
    setTabOrder(edDraft, edDiscount);
    setTabOrder(edDiscount, edMemo);
    setTabOrder(edMemo, tcEmpOrg);
    setTabOrder(tcEmpOrg, coEmpList);
    setTabOrder(coEmpList, sbIns);

    // Enter and Down go on, Up goes back; the customer's box is handled here.
    m_keys = new FieldChain(this);
    m_keys->setNext(dpDate, edCustCName);
    m_keys->chain({edCash, edCard, edDraft, edDiscount, edMemo, tcEmpOrg, coEmpList, sbIns});
    m_keys->setPrev(edCash, edCustCName);
    if (change || !collection) {
        m_keys->setNext(edTotal, edCash);
        m_keys->setPrev(edTotal, edCustCName);
    }
    edCustCName->installEventFilter(this);
    for (QLineEdit* e : {edCash, edCard, edDraft, edDiscount})
        e->installEventFilter(this);

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
    if (sbDel)
        onSignal(sbDel, &QPushButton::clicked, this, [this] { sbDelClick(); });
    if (sbCallTRS)
        onSignal(sbCallTRS, &QPushButton::clicked, this, [this] { sbCallTRSClick(); });
    if (sbInfo)
        onSignal(sbInfo, &QPushButton::clicked, this, [this] { sbInfoClick(); });
    // Choosing the same department again also relists its members and clears the chosen one's key.
    onSignal(tcEmpOrg, &TreeComboBox::selectedItemChanged, this, [this] { tcEmpOrgChange(); });
    onSignal(tcEmpOrg, &TreeComboBox::chosenAgain, this, [this] { tcEmpOrgChange(); });
    // activated comes only from the user's choice, so filling the list by code leaves edEmpPK
    // alone.
    onSignal(coEmpList, &QComboBox::activated, this, [this] { coEmpListChange(); });
    // A day picked in the calendar goes on to the customer.
    onSignal(dpDate, &MaskEdit::textEdited, this, [this] {
        if (!dpDate->hasFocus() && !dpDate->isBlank())
            edCustCName->setFocus();
    });
}

// Tells the customer picker which of the four forms asks, such as PAYE for changing a payment.
QString MoneyForm::callerCode() const
{
    if (m_kind == Kind::Collection)
        return m_mode == Mode::Entry ? QStringLiteral("COLA") : QStringLiteral("COLE");
    return m_mode == Mode::Entry ? QStringLiteral("PAYA") : QStringLiteral("PAYE");
}

// A change gets no default date or departments here, since ShowCollect() and edPKChange() supply
// them for the loaded row.
void MoneyForm::FormShow()
{
    if (m_mode == Mode::Entry) {
        ShowEmpOrgList();
        dpDate->setMaskedText(Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    }
    dpDate->setFocus();
}

// Serves two purposes: Enter, Tab or Down on the customer's name, and leaving one of the four
// parts.
bool MoneyForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edCustCName && e->type() == QEvent::KeyPress
        && isEnterKey(static_cast<QKeyEvent*>(e)->key())) {
        // Tab only moves on: the picker opens when asked for.
        const bool tab = static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab;
        runGuarded([this, tab] {
            if (edCustCName->text().isEmpty() && !tab)
                sbCallCustClick();
            else
                FieldChain::focusByKey(edCash);
        });
        // Consumed, or Qt's own handling of Tab would move the focus a second time.
        return true;
    }
    // Only the user leaving a part sums: a window that opens over this one (the
    // message of a part that is no number) takes the focus without that.
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason
        && (watched == edCash || watched == edCard || watched == edDraft || watched == edDiscount))
        runGuarded([this] { ProcSum(); });
    // The loss of focus is not consumed, since the box needs it too.
    return ChildForm::eventFilter(watched, e);
}

// Without a customer or a complete date there is no balance to ask for, and the amount shown
// stays.
void MoneyForm::ShowReceivable()
{
    const QString date = dpDate->maskedText();
    if (edCustPK->text().isEmpty() || dpDate->isBlank() || date.contains(QLatin1Char(' ')))
        return;
    edReceivable->setAmount(MoneyStore::balance(mainDb(), m_kind, edCustPK->text(), date));
}

// Blank boxes become zero first, so each part can be read. If reading one throws, edTotal is not
// recomputed and the discount is not compared.
void MoneyForm::ProcSum()
{
    for (AmountBox* e : {edTotal, edCash, edCard, edDraft, edDiscount})
        if (e->text().trimmed().isEmpty())
            e->setAmount(Money());
    MoneyStore::Entry parts;
    parts.cash = edCash->amount();
    parts.card = edCard->amount();
    parts.draft = edDraft->amount();
    parts.discount = edDiscount->amount();
    // The total always follows the parts, so what is stored is what is shown.
    edTotal->setAmount(MoneyStore::totalOf(parts));
    // The zero test matters for a negative payment: with cash at -50,000 and no discount, 0 >
    // -50,000 would hold and raise the message. With cash alone at 100,000, a discount of 120,000
    // does raise it. The message changes no amount.
    if (m_kind == Kind::Payment && !parts.discount.isZero() && parts.discount > parts.cash + parts.card + parts.draft) {
        Msg::show(m_mode == Mode::Entry ? QStringLiteral("할인금액이 합계금액보다 많습니다.\r금액을 확인해주십시오.")
                                        : QStringLiteral("할인금액이 수금 합계금액보다 많습니다.\r금액을 확인해주십시오."));
        edDiscount->setFocus();
    }
}

// The local StaffPanel only lends the form's widgets to the call, and just those it needs; they
// outlive it. tcEmpOrgChange() and ShowCollect() build theirs the same way.
void MoneyForm::ShowEmpOrgList()
{
    StaffPanel staff;
    staff.tcEmpOrg = tcEmpOrg;
    staff.coEmpList = coEmpList;
    staff.loadDepartments(mainDb());
    tcEmpOrg->tree()->expandAll();
    tcEmpOrg->tree()->scrollToTop();
}

void MoneyForm::tcEmpOrgChange()
{
    const QString key = OrgNodes::chosenOrgPK(*tcEmpOrg);
    StaffPanel staff;
    staff.coEmpList = coEmpList;
    staff.listMembers(mainDb(), key);
    edEmoPK->setText(key);
    // Another department's member is chosen anew: the earlier one's key goes with its name.
    edEmpPK->clear();
}

void MoneyForm::coEmpListChange()
{
    const int i = coEmpList->currentIndex();
    if (i >= 0 && !coEmpList->itemData(i).toString().isEmpty())
        edEmpPK->setText(coEmpList->itemData(i).toString());
}

// Takes the picked customer. The first two arguments are ignored because the form has one customer
// only. Text set by code is no typing, so the guard is told of the change here.
void MoneyForm::setCustomer(TargetFields, Sheet, const CustomerChoice& c)
{
    edCustPK->setText(c.key);
    edCustCName->setText(c.name);
    if (inputGuard())
        inputGuard()->setDirty();
}

void MoneyForm::sbCallCustClick()
{
    openFindCust(this, callerCode(), [this] { edCash->setFocus(); });
}

void MoneyForm::sbInfoClick()
{
    Msg::show(QStringLiteral("거래처 미수금을 기록하는 경우에는 \r[현금]항목에 마이너스 금액을 입력하고,\r"
                             "내용을 파악하기 쉽게 [메모]항목을 기록하십시오."));
}

// A space in the date marks a digit not typed. An empty total means that ProcSum() has not run
// yet, as it fills a blank total with zero before anything else.
bool MoneyForm::checksPass()
{
    QWidget* custField = sbCallCust->isVisible() ? static_cast<QWidget*>(sbCallCust) : edCustCName;
    return passes({
        {[this] { return !edCustCName->text().isEmpty(); }, custField, QStringLiteral("거래처를 선택하십시오.")},
        {[this] { return !dpDate->maskedText().contains(QLatin1Char(' ')); }, dpDate,
         QStringLiteral("작성일자를 입력하십시오.")},
        {[this] { return !edTotal->text().isEmpty(); }, edTotal, QStringLiteral("합계금액이 계산되지 않았습니다.")},
    });
}

// Carries the parts but not the total, which MoneyStore::totalOf() derives from them. Reading a
// part that is no number throws ConvertError, so the call belongs in a try block. In an entry the
// stored version is empty.
MoneyStore::Entry MoneyForm::entry() const
{
    MoneyStore::Entry e;
    e.pk = edPK->text();
    e.date = dpDate->maskedText();
    e.party = {edCustPK->text(), edCustCName->text(), edEmoPK->text(), tcEmpOrg->currentText(),
               edEmpPK->text(), coEmpList->currentText()};
    e.cash = edCash->amount();
    e.card = edCard->amount();
    e.draft = edDraft->amount();
    e.discount = edDiscount->amount();
    e.memo = !m_storedVersion.isEmpty() && edMemo->text() == m_storedMemo ? m_storedMemo : edMemo->text();
    e.storedVersion = m_storedVersion;
    return e;
}

void MoneyForm::sbInsClick()
{
    // The new row's key is taken at the first attempt and kept by a refused one.
    if (m_mode == Mode::Entry && edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    if (!checksPass())
        return;
    MoneyStore::Entry e;
    try {
        e = entry();
    } catch (const ConvertError&) {
        Msg::show(saveErrorMessage());
        return;
    }
    try {
        if (m_mode == Mode::Entry) {
            MoneyStore::insert(mainDb(), m_kind, e);
            // Read back from e, so the box holds the key as insert() left it.
            edPK->setText(e.pk);
        } else if (const auto done = MoneyStore::update(mainDb(), m_kind, e); done != MoneyStore::Outcome::Done) {
            Msg::show(done == MoneyStore::Outcome::Changed ? MoneyStore::changedMessage(m_kind)
                                                           : QStringLiteral("수정할 자료를 발견하지 못했습니다."));
            return;
        }
    } catch (const DbError& err) {
        showDbError(saveErrorMessage(), err);
        return;
    }
    // Before close(), so that the form no longer counts as holding unsaved input.
    markSaved();
    close();
}

// Deletes the row as last loaded, not what is typed: unsaved edits play no part.
void MoneyForm::sbDelClick()
{
    const bool collection = m_kind == Kind::Collection;
    try {
        // Gone or changed on another PC: said before anyone is asked to delete it.
        const QByteArray now = MoneyStore::version(mainDb(), edPK->text());
        // An empty version means that the row is gone. Without a stored version only that is
        // tested.
        if (now.isEmpty() || (!m_storedVersion.isEmpty() && now != m_storedVersion)) {
            Msg::show(now.isEmpty() ? QStringLiteral("삭제할 자료를 발견하지 못했습니다.")
                                    : MoneyStore::removeChangedMessage(m_kind));
            return;
        }
        if (!Msg::askYesNo(collection ? QStringLiteral("수금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?")
                                      : QStringLiteral("지급금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?")))
            return;
        // The version goes along because the row can still change while the question is open.
        const auto done = MoneyStore::remove(mainDb(), m_kind, edPK->text(), false, m_storedVersion);
        if (done != MoneyStore::Outcome::Done) {
            Msg::show(done == MoneyStore::Outcome::Changed ? MoneyStore::removeChangedMessage(m_kind)
                                                           : QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
            return;
        }
    } catch (const DbError& err) {
        showDbError(collection ? QStringLiteral("수금 자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오.")
                               : QStringLiteral("지급금 자료를 삭제하는 중에 오류가 발생했습니다.\r\r다시 삭제해 주십시오."),
                    err);
        // Nothing was removed: the screen stays with what it shows.
        return;
    }
    markSaved();
    close();
}

void MoneyForm::sbCallTRSClick()
{
    const QString key = edTSPK ? edTSPK->text() : QString();
    if (key.isEmpty())
        return;
    // A user without the statements' right sees the statement but cannot change it.
    if (SignedInUserMay(QStringLiteral("frmTransSale")))
        openTransSaleEdit(key);
    else
        openTransSaleView(key);
}

// Departments come first, because ShowCollect() then shows the stored names in the filled lists. A
// change of edTSPK also lands here, yet the row is always looked up by edPK.
void MoneyForm::edPKChange()
{
    ShowEmpOrgList();
    ShowCollect();
}

// Fills the screen from the row that edPK names; a key without a row leaves the fields here
// untouched.
void MoneyForm::ShowCollect()
{
    const auto e = MoneyStore::load(mainDb(), edPK->text());
    if (!e)
        return;
    m_storedVersion = e->storedVersion;
    dpDate->setMaskedText(e->date);
    edCustPK->setText(e->party.custPk);
    edCustCName->setText(e->party.custName);
    edTotal->setAmount(e->stored.total.value_or(Money()));
    edCash->setAmount(e->stored.cash.value_or(Money()));
    edCard->setAmount(e->stored.card.value_or(Money()));
    edDraft->setAmount(e->stored.draft.value_or(Money()));
    edDiscount->setAmount(e->stored.discount.value_or(Money()));
    edMemo->setText(e->memo);
    m_storedMemo = e->memo;
    edEmoPK->setText(e->party.emoPk);
    edEmpPK->setText(e->party.empPk);
    StaffPanel staff;
    staff.tcEmpOrg = tcEmpOrg;
    staff.coEmpList = coEmpList;
    staff.showStored(e->party.emoName, e->party.empName);
    // An earlier figure would belong to another row, and no new one is worked out here.
    edReceivable->clearAmount();
    // Signals are blocked because this box's textChanged leads back to this method.
    if (edTSPK) {
        // The link is the stored row's, whatever the opener wrote.
        const QSignalBlocker b(edTSPK);
        edTSPK->setText(e->tsPk);
    }
    const bool ownKind = e->origin == MoneyStore::originOf(m_kind);
    // Changing and deleting are judged apart: a row of the form's own origin can be deleted even
    // when isChangeable() refuses it.
    setChangeable(MoneyStore::isChangeable(m_kind, *e), ownKind);
    laNote->setVisible(e->origin == CollectBook::Origin::InitialBalance);
    laNote->setText(QStringLiteral("초기이월 자료는 [수금정보 초기이월] 화면에서 수정하십시오."));
    if (sbCallTRS)
        sbCallTRS->setVisible(ownKind && !e->tsPk.isEmpty());
    // Last, since the writes above are not the user's input.
    markSaved();
}

// Text boxes turn read-only and stay legible; coEmpList is a QComboBox, which has no such mode, so
// it is disabled.
void MoneyForm::setChangeable(bool on, bool deletable)
{
    sbIns->setEnabled(on);
    if (sbDel)
        sbDel->setEnabled(deletable);
    dpDate->setReadOnly(!on);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{edCash, edCard, edDraft, edDiscount, edMemo})
        e->setReadOnly(!on);
    tcEmpOrg->setEnabled(on);
    coEmpList->setEnabled(on);
}

// An empty key is turned away because a collection without a statement holds an empty edTSPK and
// would match. When the statement has no collection any more, the screen stays as it is.
void MoneyForm::statementChanged(const QString& tsPk)
{
    if (!edTSPK || tsPk.isEmpty() || edTSPK->text() != tsPk)
        return;
    // The statement's collection may have another key by now; writing it into edPK reloads the
    // screen through textChanged.
    const auto cbPk = MoneyStore::statementCollectionKey(mainDb(), tsPk);
    if (!cbPk)
        return;
    // As the statement screen hands its keys on: the collection, then the statement.
    edPK->setText(*cbPk);
    edTSPK->setText(tsPk);
}

// Runs while the tree still exists: Qt deletes child widgets only after this body.
MoneyForm::~MoneyForm()
{
    OrgNodes::clearTree(tcEmpOrg->tree());
}

/*
 * Builds the boxes of one pay or deduction item, carries a PayBookItem into them and back out, and
 * runs the save around a store function given by the derived screen. The item's key travels in the
 * hidden edPK, apart from showItem, so edPK has to hold the key before item() is used for a
 * change. A save checks the boxes first, then calls the store function, then turns its Outcome
 * into a message at the field concerned. The screen is marked as saved on success alone.
 */
#include "paybook/PayBookItemForm.h"

#include "data/DbError.h"
#include "shell/DbErrorMessage.h"
#include "ui/ByteLimit.h"
#include "ui/Checks.h"
#include "ui/FieldChain.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <type_traits>

namespace {
const char* const kSaveError = "자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오.";
}

PayBookItemForm::PayBookItemForm(const QString& caption, QWidget* parent) : ChildForm(parent)
{
    setWindowTitle(caption);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);

    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    bar->addWidget(sbIns);
    bar->addStretch(1);
    bar->addWidget(sbExit);
    root->addLayout(bar);

    auto* body = new QHBoxLayout;
    auto* fields = new QGridLayout;
    // Hidden carrier of the key: item() reads pk from here, while showItem leaves it untouched.
    edPK = named(new QLineEdit(this), "edPK");
    edPK->hide();
    raAdd = named(new QRadioButton(QStringLiteral("급여"), this), "raAdd");
    raCut = named(new QRadioButton(QStringLiteral("공제"), this), "raCut");
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(raAdd);
    kinds->addButton(raCut);
    raAdd->setChecked(true);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(raAdd);
    kindRow->addWidget(raCut);
    kindRow->addStretch(1);
    edCode = named(new QLineEdit(this), "edCode");
    edCode->setMaxLength(3);
    edCode->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    edCode->setFixedWidth(edCode->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 16);
    edName = named(new QLineEdit(this), "edName");
    edName->setMaxLength(40);
    edName->setValidator(new ByteLimit(40, edName));
    chCount = named(new QCheckBox(QStringLiteral("수량을 계산하는 항목"), this), "chCount");
    edFormula = named(new QLineEdit(this), "edFormula");
    edFormula->setMaxLength(50);
    edFormula->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edFormula->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    chTax = named(new QCheckBox(QStringLiteral("과세 대상인 항목"), this), "chTax");
    chTax->setChecked(true);
    chUse = named(new QCheckBox(QStringLiteral("급여명세서에 표시"), this), "chUse");
    chUse->setChecked(true);
    // Hidden and disabled, it just keeps the required flag between showItem and item().
    chBasic = named(new QCheckBox(QStringLiteral("필수"), this), "chBasic");
    chBasic->hide();
    chBasic->setEnabled(false);

    int r = 0;
    // Adds one labelled line to the grid and moves r on. The kind and code lines are layouts and
    // the others widgets, which QGridLayout takes through different calls, so the type of w picks
    // the call at compile time.
    auto row = [&](const char* label, auto* w) {
        fields->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        if constexpr (std::is_convertible_v<decltype(w), QLayout*>)
            fields->addLayout(w, r, 1);
        else
            fields->addWidget(w, r, 1);
        ++r;
    };
    row("01. 구분", kindRow);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(edCode);
    codeRow->addStretch(1);
    row("02. 코드", codeRow);
    row("03. 이름", edName);
    row("04. 수량", chCount);
    row("05. 계산방법", edFormula);
    row("06. 과세", chTax);
    row("07. 상태", chUse);
    // After seven calls r is 7, the empty row below the last field. Giving it the stretch keeps
    // the fields together at the top when the window grows.
    fields->setRowStretch(r, 1);
    fields->setColumnMinimumWidth(1, 240);
    body->addLayout(fields, 1);

    auto* help = new QGroupBox(QStringLiteral("입력안내"), this);
    auto* helpText = new QLabel(QStringLiteral("02. 코드 : 문자(1)+숫자(2), 자동입력, 수정가능\n"
                                               "03. 이름 : 급여명세서에 표시할 이름\n"
                                               "04. 수량 : 수량계산이 필요한 항목인 경우 선택\n"
                                               "05. 계산방법 : 다른 항목과 연산이 필요한 경우 \n"
                                               "     자동 계산할 수식을 입력. \n"
                                               "     문법) [코드], 연산자( +, -, *, / ), 괄호 사용\n"
                                               "     예제) 기본급의 1.5배를 표현 → [P01]*1.5\n"
                                               "07. 상태 : 급여명세서에 표시할 항목이면 선택"),
                                help);
    auto* helpLayout = new QVBoxLayout(help);
    helpLayout->addWidget(helpText);
    helpLayout->addStretch(1);
    body->addWidget(help);
    root->addLayout(body, 1);

    m_keys = new FieldChain(this);
    m_keys->chain({edCode, edName, chCount, edFormula, chTax, chUse, sbIns});
    // The radio buttons stand outside the chain, so their links are set by hand: back from the
    // code goes to raAdd, and forward from either button goes to the code.
    m_keys->setPrev(edCode, raAdd);
    m_keys->setNext(raAdd, edCode);
    m_keys->setNext(raCut, edCode);
    // Qt asks the filter installed last first, so this has to come after the chain is set up for
    // eventFilter below to see the key before earlier filters on edFormula.
    edFormula->installEventFilter(this);

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // Closing destroys the form, so a pointer kept to it elsewhere has to be a guarded one such as
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
}

// The code is trimmed here but the name is passed on as typed: " P01 " becomes "P01", while a
// space after a name stays.
PayBookItem PayBookItemForm::item() const
{
    PayBookItem i;
    i.pk = edPK->text();
    i.pay = raAdd->isChecked();
    i.code = edCode->text().trimmed();
    i.name = edName->text();
    i.count = chCount->isChecked();
    i.formula = edFormula->text();
    i.tax = chTax->isChecked();
    i.use = chUse->isChecked();
    i.basic = chBasic->isChecked();
    return i;
}

void PayBookItemForm::showItem(const PayBookItem& i)
{
    // raAdd and raCut share an exclusive group, where Qt ignores unchecking the checked button.
    // For a deduction it is therefore the raCut line that switches the pair, and both lines are
    // needed.
    raAdd->setChecked(i.pay);
    raCut->setChecked(!i.pay);
    edCode->setText(i.code);
    edName->setText(i.name);
    edFormula->setText(i.formula);
    chCount->setChecked(i.count);
    chTax->setChecked(i.tax);
    chUse->setChecked(i.use);
    chBasic->setChecked(i.basic);
    // A required item keeps these five boxes locked, the same values that PayBookItemStore::update
    // takes from the stored row. Formula, tax and use stay open. Showing a non-required item
    // enables them again.
    for (QWidget* w : {static_cast<QWidget*>(raAdd), static_cast<QWidget*>(raCut), static_cast<QWidget*>(edCode),
                       static_cast<QWidget*>(edName), static_cast<QWidget*>(chCount)})
        w->setEnabled(!i.basic);
}

// Acts if the derived screen has set m_deductionLeavesTax and the deduction button is checked;
// other events go on to ChildForm.
bool PayBookItemForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edFormula && e->type() == QEvent::KeyPress && m_deductionLeavesTax && raCut->isChecked()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            chTax->setChecked(false);
            FieldChain::focusByKey(chUse);
            // Swallows the key, so that no earlier filter moves the focus a second time.
            return true;
        }
    }
    return ChildForm::eventFilter(watched, e);
}

// Returns false for a refusal or a DbError and leaves the form unsaved with its contents in place;
// other exceptions pass through to the caller.
bool PayBookItemForm::save(const std::function<PayBookItemStore::Outcome()>& store)
{
    using O = PayBookItemStore::Outcome;
    // Blank text counts as missing, so a name of spaces is refused before the database is touched.
    if (!passes({{[this] { return !edCode->text().trimmed().isEmpty(); }, edCode, QStringLiteral("코드를 입력하십시오.")},
                 {[this] { return !edName->text().trimmed().isEmpty(); }, edName, QStringLiteral("이름을 입력하십시오.")}}))
        return false;
    O o;
    try {
        o = store();
    } catch (const DbError& e) {
        showDbError(QString::fromUtf8(kSaveError), e, Msg::Kind::Plain);
        return false;
    }
    // The store checks code and name again, so its refusals lead to the same two boxes. Gone
    // belongs to no box and is shown as a plain message.
    switch (o) {
    case O::Saved:
        markSaved();
        return true;
    case O::MissingCode:
    case O::DuplicateCode:
        refuseAt(edCode, PayBookItemStore::message(o));
        return false;
    case O::MissingName:
        refuseAt(edName, PayBookItemStore::message(o));
        return false;
    case O::Gone:
        Msg::show(PayBookItemStore::message(o));
        return false;
    }
    return false;
}

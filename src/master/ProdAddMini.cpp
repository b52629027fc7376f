/*
 * Enters a product in a small dialog and hands it straight to the screen that asked, as a product
 * line. sbInsClick carries the whole path: check the fields, settle the receiver, store, deliver
 * the line, then close this dialog and an open product picker. A refusal at an earlier step keeps
 * the dialog open with its entries. The hidden edPK keeps one key through repeated attempts, and
 * both open functions share the single instance in frmProdAddMini.
 */
#include "master/ProdAddMini.h"
#include "master/FindProd.h"
#include "master/ProdStore.h"
#include "master/QuickAddStore.h"
#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Keys.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmProdAddMini> frmProdAddMini;

namespace {
QLineEdit* edit(QWidget* parent, const char* name, int maxLength, bool amount = false)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    if (amount)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// Judges one key at a time, so an odd mix such as "1.-" can still be typed; whether the whole text
// reads as an amount is decided on key release in eventFilter.
bool amountKey(const QKeyEvent* k)
{
    // Backspace, Tab, Return and Escape carry a control character as text and would fail the test
    // below, so they are let through by key code.
    switch (k->key()) {
    case Qt::Key_Backspace: case Qt::Key_Tab: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
        return true;
    default:
        break;
    }
    const QString t = k->text();
    return t.isEmpty() || (t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('.')));
}
}

TfrmProdAddMini::TfrmProdAddMini(QWidget* owner)
    : CallerCodeDialog(DialogKind::ProductQuickAdd, owner, "frmProdAddMini", QStringLiteral("상품 간편추가"))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    edPK = edit(this, "edPK", 20);
    edPK->hide();
    edCode = edit(this, "edCode", 30);
    sbCode = namedButton(this, "sbCode", QStringLiteral("자동"));
    sbCode->setToolTip(QStringLiteral("상품 정보를 바탕으로 상품코드를 자동으로 부여합니다."));
    edName = edit(this, "edName", 100);
    edSize = edit(this, "edSize", 50);
    coUnit = named(new QComboBox(this), "coUnit");
    coUnit->setEditable(true);
    coUnit->lineEdit()->setMaxLength(30);
    edPrcOut = edit(this, "edPrcOut", 14, true);
    edPrcIn = edit(this, "edPrcIn", 14, true);
    edStock = edit(this, "edStock", 14, true);
    chDuty = named(new QCheckBox(QStringLiteral("면세상품"), this), "chDuty");
    edMemo = edit(this, "edMemo", 40);
    sbIns = namedButton(this, "sbIns", QStringLiteral("저장"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료 [Esc]"));

    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(edCode, 1);
    codeRow->addWidget(sbCode);
    form->addRow(QStringLiteral("상품코드"), codeRow);
    form->addRow(QStringLiteral("상품명"), edName);
    form->addRow(QStringLiteral("규격"), edSize);
    form->addRow(QStringLiteral("단위"), coUnit);
    form->addRow(QStringLiteral("판매단가"), edPrcOut);
    form->addRow(QStringLiteral("구매단가"), edPrcIn);
    form->addRow(QStringLiteral("안전재고"), edStock);
    form->addRow(QStringLiteral("면세여부"), chDuty);
    form->addRow(QString(), new QLabel(QStringLiteral("* [Space]로 선택"), this));
    form->addRow(QStringLiteral("메모"), edMemo);
    top->addLayout(form);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(sbIns);
    bar->addWidget(sbExit);
    top->addLayout(bar);
    setFixedSize(290, 362);

    auto* keys = new FieldChain(this);
    // The chain ends in edCode again, closing the circle. The backward step from edCode is set
    // separately, to the memo, so it passes over the two buttons.
    keys->chain({edCode, edName, edSize, coUnit, edPrcOut, edPrcIn, edStock, chDuty, edMemo, sbIns, sbExit, edCode});
    keys->setPrev(edCode, edMemo);
    // Offers to make a code but lets the user go on whatever the answer; a code still missing is
    // left to the check at saving.
    keys->setLeaveGuard(edCode, [this] {
        if (edCode->text().trimmed().isEmpty()
            && Msg::askYesNo(QStringLiteral("상품코드가 입력되지 않았습니다.\r\r[Yes]를 선택해서 자동으로 생성하시겠습니까?"),
                             Msg::Kind::Information))
            runGuarded([this] { sbCodeClick(); });
        return true;
    });
    // Unlike the code, an empty unit holds the focus here and opens the list of choices.
    keys->setLeaveGuard(coUnit, [this] {
        if (!coUnit->currentText().trimmed().isEmpty())
            return true;
        coUnit->showPopup();
        return false;
    });
    for (QLineEdit* e : {edPrcOut, edPrcIn, edStock})
        e->installEventFilter(this);
    onSignal(sbCode, &QPushButton::clicked, this, [this] { sbCodeClick(); });
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { reject(); });
    edCode->setFocus();
}

void TfrmProdAddMini::showEvent(QShowEvent* e)
{
    CallerCodeDialog::showEvent(e);
    runGuarded([this] {
        // clear() also empties the text of an editable box, so a unit already typed is kept aside
        // and put back after the list is read afresh.
        const QString kept = coUnit->currentText();
        coUnit->clear();
        coUnit->addItems(ProdStore::units(frmDM1->main()));
        coUnit->setCurrentText(kept);
    });
    edCode->setFocus();
}

bool TfrmProdAddMini::eventFilter(QObject* watched, QEvent* e)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == edPrcOut || box == edPrcIn || box == edStock)) {
        // Returning true swallows the key, so the box never sees it. Accepted keys go on to the
        // base class.
        if (e->type() == QEvent::KeyPress && !amountKey(static_cast<QKeyEvent*>(e)))
            return true;
        // Formatting waits for the release, when the typed character is already in the text. An
        // emptied box is left empty.
        if (e->type() == QEvent::KeyRelease && !box->text().isEmpty()) {
            // A half-typed amount ("-", "1.") stays as typed until it reads as one.
            try {
                box->setText(FormatAmountText(box->text()));
            } catch (const ConvertError&) {
            }
            // Puts the cursor behind the last character without selecting, so the next digit is
            // appended after the text was replaced.
            box->end(false);
        }
    }
    return CallerCodeDialog::eventFilter(watched, e);
}

// Replaces whatever the code box holds. The code is only a proposal until the save, where
// insertProduct can still report it as taken.
void TfrmProdAddMini::sbCodeClick()
{
    edCode->setText(ProdStore::nextCode(frmDM1->main()));
}

void TfrmProdAddMini::sbInsClick()
{
    using namespace QuickAddStore;
    // Made at the first attempt only: after a refusal or a database error the next try uses the
    // same key.
    if (edPK->text().isEmpty())
        edPK->setText(Keys::timeKey());
    NewProduct p;
    p.key = edPK->text();
    p.code = edCode->text();
    p.name = edName->text();
    p.size = edSize->text();
    p.unit = coUnit->currentText();
    p.prcOut = edPrcOut->text();
    p.prcIn = edPrcIn->text();
    p.stock = edStock->text();
    p.taxFree = chDuty->isChecked();
    p.memo = edMemo->text();
    // The focus goes to the code for a code problem and to the name for any other.
    if (const auto problem = checkProduct(p)) {
        Msg::show(problem->message);
        (problem->field == ProdField::Code ? edCode : edName)->setFocus();
        return;
    }
    // Where the line goes is settled before the product is stored: a row that
    // is not a number throws here, a code that leads nowhere stores nothing.
    const CodeRoute r = route();
    // The cast gives null both for no receiver and for one that cannot take product lines; either
    // way nothing has been stored yet.
    if (!dynamic_cast<ProductLineTarget*>(r.receiver())) {
        Msg::show(QString::fromUtf8(kQuickAddRefused));
        return;
    }
    Outcome outcome;
    try {
        outcome = insertProduct(frmDM1->main(), p);
    } catch (const DbError&) {
        Msg::show(saveFailedMessage());
        return;
    }
    // Written back before the outcome is examined, so a retry after a taken code or name starts
    // from the key insertProduct left in p.
    edPK->setText(p.key);
    if (outcome == Outcome::CodeTaken) {
        Msg::show(productCodeTakenMessage());
        edCode->setFocus();
        return;
    }
    if (outcome == Outcome::NameTaken) {
        Msg::show(productNameTakenMessage());
        edName->setFocus();
        return;
    }
    ProductChoice choice;
    choice.key = p.key;
    choice.code = p.code;
    choice.name = p.name;
    choice.size = p.size;
    choice.unit = p.unit;
    // Prices pass through storedPrice, so the line gets them as the store keeps them rather than
    // as typed.
    choice.salePrice = ProdStore::storedPrice(p.prcOut);
    choice.purchasePrice = ProdStore::storedPrice(p.prcIn);
    choice.taxFree = p.taxFree ? QStringLiteral("T") : QStringLiteral("F");
    // Uses the route settled before the save, with the row and sheet it named then.
    deliverTo<ProductLineTarget>(r, [&](ProductLineTarget& t) { t.setProductLine(r.route.row, r.route.sheet, choice); });
    // If the product picker is open, its search is over too: the line has been delivered without
    // it.
    if (frmFindProd)
        frmFindProd->accept();
    accept();
}

// The dialog is created with the calling screen as owner and placed by the button that opened it;
// after is handed on to openCallerDialog.
bool openProdAddMini(QWidget* screen, QWidget* button, const QString& code, std::function<void()> after)
{
    return openCallerDialog(frmProdAddMini, [screen] { return new TfrmProdAddMini(screen); }, code,
                            {[screen, button](QDialog* d) { placeBelowButton(d, screen, button, 320, 50); },
                             std::move(after)});
}

bool openProdAddMiniFromPicker(TfrmFindProd* picker, const QString& code)
{
    // Callers whose code starts with "TRS" get the offsets 230 and 420, all others 320 and 50.
    const bool statement = code.startsWith(QLatin1String("TRS"));
    return openCallerDialog(frmProdAddMini, [picker] { return new TfrmProdAddMini(picker); }, code,
                            {[picker, statement](QDialog* d) {
                                placeQuickAddFromPicker(d, picker, statement ? 230 : 320, statement ? 420 : 50);
                            }});
}

/*
 * Takes a total that includes VAT, splits it into supply and tax, and writes the two parts into
 * one row of a grid. The caller fills the target grid, row and column first; sbCalcClick then
 * fills the two read-only boxes, and sbOkClick reads all three boxes back, checks that they add up
 * and writes to the grid. The boxes' text is the only place the amounts are kept between the two
 * steps. An event filter moves the focus by keyboard, and moveEvent holds the dialog inside its
 * parent's window.
 */
#include "taxinvoice/PriceCalc.h"

#include "core/AmountText.h"
#include "frames/LineGrid.h"
#include "taxinvoice/InvoiceLineGrid.h"
#include "taxinvoice/TaxInvoice.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TfrmPriceCalc> frmPriceCalc;

namespace {
QLineEdit* amountEdit(QWidget* owner, const char* name, bool readOnly)
{
    auto* e = named(new QLineEdit(owner), name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(readOnly);
    return e;
}

void reformat(QLineEdit* e)
{
    e->setText(FormatAmountText(e->text()));
}
}

TfrmPriceCalc::TfrmPriceCalc(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPriceCalc"));
    setWindowTitle(QStringLiteral("금액계산"));
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("공급가액, 세액 분리 계산"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    root->addWidget(title);
    root->addWidget(new QLabel(QStringLiteral(": 부가세 포함인 판매단가를 공급가액, 세액으로\n  나누어 줍니다.")));

    edSum = amountEdit(this, "edSum", false);
    edSupplyPrice = amountEdit(this, "edSupplyPrice", true);
    edTax = amountEdit(this, "edTax", true);
    edRow = named(new QLineEdit(this), "edRow");
    edCol = named(new QLineEdit(this), "edCol");
    edRow->setVisible(false);
    edCol->setVisible(false);
    sbCalc = namedButton(this, "sbCalc", QStringLiteral("계산"));
    sbOk = namedButton(this, "sbOk", QStringLiteral("확인"));
    sbCancel = namedButton(this, "sbCancel", QStringLiteral("취소"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter in an amount box could
    // click one of them. Here Enter has to move the focus instead, which eventFilter does.
    for (QPushButton* b : {sbCalc, sbOk, sbCancel})
        b->setAutoDefault(false);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("합계금액")), 0, 0);
    g->addWidget(edSum, 0, 1);
    g->addWidget(sbCalc, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("공급가액")), 1, 0);
    g->addWidget(edSupplyPrice, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("세액")), 2, 0);
    g->addWidget(edTax, 2, 1);
    root->addLayout(g);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOk);
    buttons->addWidget(sbCancel);
    root->addLayout(buttons);
    setFixedSize(sizeHint());

    for (QWidget* w : {static_cast<QWidget*>(edSum), static_cast<QWidget*>(edSupplyPrice),
                       static_cast<QWidget*>(edTax), static_cast<QWidget*>(sbCalc)})
        w->installEventFilter(this);
    onSignal(sbCalc, &QPushButton::clicked, this, [this] { sbCalcClick(); });
    onSignal(sbOk, &QPushButton::clicked, this, [this] { sbOkClick(); });
    onSignal(sbCancel, &QPushButton::clicked, this, [this] { sbCancelClick(); });
}

void TfrmPriceCalc::sbCalcClick()
{
    if (edSum->text().isEmpty()) {
        Msg::show(QStringLiteral("합계금액을 입력해 주십시오."));
        edSum->setFocus();
        return;
    }
    reformat(edSum);
    // A lone "-" is no number: the conversion error goes to the error handler.
    const InvoiceRules::Split s = InvoiceRules::splitTotal(Money::parse(UnformatAmountText(edSum->text())));
    // A total of 11,000 shows as supply 10,000 and tax 1,000.
    edSupplyPrice->setText(InvoiceGrid::shownWon(s.supply));
    edTax->setText(InvoiceGrid::shownWon(s.tax));
    edSupplyPrice->setFocus();
}

void TfrmPriceCalc::sbOkClick()
{
    if (!TargetGrid) {
        Msg::show(QStringLiteral("그리드 초기화가 되지 않았습니다."));
        return;
    }
    // An empty supply or tax box means that no calculation has been made yet.
    if (edSum->text().isEmpty() || edSupplyPrice->text().isEmpty() || edTax->text().isEmpty()) {
        Msg::show(QStringLiteral("합계금액을 입력하고 공급가액과 세액을 계산해 주십시오."));
        edSum->setFocus();
        return;
    }
    const Money total = Money::fromAmountText(edSum->text());
    const Money supply = Money::fromAmountText(edSupplyPrice->text());
    const Money tax = Money::fromAmountText(edTax->text());
    // edSum stays editable after a calculation. If 11,000 was split into 10,000 and 1,000 and the
    // total is then changed to 12,000, the sum no longer matches and nothing is written until it
    // is calculated again.
    if (total != supply + tax) {
        Msg::show(QStringLiteral("합계금액이 공급가액, 세액의 합과 동일하지 않습니다.\r\r금액을 확인해 주십시오."));
        edSum->setFocus();
        return;
    }
    // toInt() gives 0 for an empty box, so the caller must have filled both. With edCol 4, supply
    // goes to column 5, tax to column 6 and the focus to column 7.
    const int row = edRow->text().toInt();
    const int col = edCol->text().toInt();
    TargetGrid->setCell(col + 1, row, edSupplyPrice->text());
    TargetGrid->setCell(col + 2, row, edTax->text());
    TargetGrid->focusCell(col + 3, row);
    accept();
}

void TfrmPriceCalc::sbCancelClick()
{
    reject();
}

// Sees a key before the watched box or button does; returning true swallows it, returning false
// lets the widget handle it as usual. Key presses are the one kind of event examined, and the
// order of the branches matters: the character check at the end is reached just by keys that no
// navigation branch took.
bool TfrmPriceCalc::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool next = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down;
    const bool up = k->key() == Qt::Key_Up;
    bool handled = false;
    runGuarded([&] {
        if (k->key() == Qt::Key_Escape) {
            reject();
            handled = true;
        } else if (watched == edSum && next) {
            reformat(edSum);
            sbCalc->setFocus();
            handled = true;
        } else if (watched == sbCalc && (k->key() == Qt::Key_Down || up)) {
            (up ? static_cast<QWidget*>(edSupplyPrice) : edSum)->setFocus();
            handled = true;
        } else if (watched == edSupplyPrice && (next || up)) {
            if (next)
                reformat(edSupplyPrice);
            (next ? static_cast<QWidget*>(edTax) : edSum)->setFocus();
            handled = true;
        } else if (watched == edTax && (next || up)) {
            if (next)
                reformat(edTax);
            (next ? static_cast<QWidget*>(sbOk) : edSupplyPrice)->setFocus();
            handled = true;
        } else if (qobject_cast<QLineEdit*>(watched)) {
            // Digits, '-' and the editing keys only.
            const QString t = k->text();
            // Keys such as Backspace carry no printable character and pass through. A typed
            // letter, comma or point is swallowed; the grouping is put in by reformat.
            if (t.size() == 1 && t[0].isPrint() && !t[0].isDigit() && t[0] != QLatin1Char('-'))
                handled = true;
        }
    });
    return handled;
}

// Applies the left and top limits first and the right and bottom ones after them, so the later
// ones win. For a main window 1000 wide at 0 and a dialog 300 wide, left -50 becomes 10 and left
// 900 becomes 690. If the main window is just 200 wide, left ends at -110. Widths are added to
// left() because QRect::right() is one pixel short of that sum.
QPoint TfrmPriceCalc::keptInside(const QRect& d, const QRect& m)
{
    int left = d.left(), top = d.top();
    if (left < m.left() + 10)
        left = m.left() + 10;
    if (left > m.left() + m.width() - (d.width() + 10))
        left = m.left() + m.width() - (d.width() + 10);
    if (top < m.top() + 10)
        top = m.top() + 10;
    if (top > m.top() + m.height() - (d.height() + 10))
        top = m.top() + m.height() - (d.height() + 10);
    return {left, top};
}

void TfrmPriceCalc::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    // move() below brings on another move event, and m_moving keeps that one from correcting the
    // position again. Without a parent there is nothing to stay inside, and a dialog not yet
    // visible is left where it is.
    if (!main || m_moving || !isVisible())
        return;
    const QPoint p = keptInside(frameGeometry(), main->frameGeometry());
    // Both sides use the frame's corner, title bar included, which is also the point move() sets
    // for a window.
    if (p != frameGeometry().topLeft()) {
        m_moving = true;
        move(p);
        m_moving = false;
    }
}

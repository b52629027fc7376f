/*
 * Builds a window over one row of the money book and fills it from MoneyStore, writing nothing
 * back. The constructor creates the boxes, lays them out and ties a change of the text in edPK to
 * ShowCollect. ShowCollect takes the key from that box, loads the row and copies it into the other
 * boxes, so edPK is the single input and the rest is output.
 */
#include "money/MoneyView.h"

#include "money/MoneyLayout.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "ui/MaskEdit.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Callers pass only the horizontal alignment; vertical centring is added here. A box made with
// visible = false still holds its text, which is how the key fields keep their values.
QLineEdit* shown(QWidget* parent, const char* name, Qt::Alignment align = Qt::AlignLeft, bool visible = true)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    e->setAlignment(align | Qt::AlignVCenter);
    e->setVisible(visible);
    return e;
}
}

MoneyView::MoneyView(const QString& caption, const char* formName, QWidget* parent) : ChildForm(parent)
{
    setObjectName(QLatin1String(formName));
    setWindowTitle(caption);
    // Nothing here can be typed, so nothing is lost by closing.
    setGuardsInput(false);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);

    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    dpDate = named(MaskEdit::dateBox(this), "dpDate");
    dpDate->setReadOnly(true);
    edCustCName = shown(this, "edCustCName", Qt::AlignLeft);
    MoneyLayout::widenName(edCustCName);
    edCustPK = shown(this, "edCustPK", Qt::AlignLeft, false);
    edTotal = shown(this, "edTotal", Qt::AlignRight);
    edCash = shown(this, "edCash", Qt::AlignRight);
    edCard = shown(this, "edCard", Qt::AlignRight);
    edDraft = shown(this, "edDraft", Qt::AlignRight);
    edDiscount = shown(this, "edDiscount", Qt::AlignRight);
    edMemo = shown(this, "edMemo");
    edEmpOrg = shown(this, "edEmpOrg");
    edEmpName = shown(this, "edEmpName");
    edEmoPK = shown(this, "edEmoPK", Qt::AlignLeft, false);
    edEmpPK = shown(this, "edEmpPK", Qt::AlignLeft, false);
    edPK = shown(this, "edPK", Qt::AlignLeft, false);
    MoneyLayout::widenAmounts({edTotal, edCash, edCard, edDraft, edDiscount});

    auto* tools = new QHBoxLayout;
    tools->addStretch();
    tools->addWidget(sbExit);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("작성일자")), 0, 0);
    g->addWidget(dpDate, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("거래처명")), 1, 0);
    g->addWidget(edCustCName, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("합계금액")), 2, 0);
    g->addWidget(edTotal, 2, 1);

    QGroupBox* pay = MoneyLayout::paymentBlock(QStringLiteral("결제방법"), edCash, edCard, edDraft, edDiscount, edMemo);
    QGroupBox* staff = MoneyLayout::staffBlock(edEmpOrg, edEmpName);

    // Hidden widgets take no room in a Qt layout, so this row of keys does not enlarge the window.
    auto* hidden = new QHBoxLayout;
    for (QLineEdit* e : {edCustPK, edEmoPK, edEmpPK, edPK})
        hidden->addWidget(e);

    auto* l = new QVBoxLayout(this);
    l->addLayout(tools);
    l->addLayout(g);
    l->addWidget(pay);
    l->addWidget(staff);
    l->addLayout(hidden);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    l->setSizeConstraint(QLayout::SetFixedSize);
    // Fixed before it is shown, so its frame offers no maximise.
    l->activate();

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // textChanged also fires for setText, but only when the text differs: writing the same key
    // again does not reload the row, while calling ShowCollect does. Connected after all boxes
    // exist, since ShowCollect writes to them.
    onSignal(edPK, &QLineEdit::textChanged, this, [this] { ShowCollect(); });
}

void MoneyView::ShowCollect()
{
    const auto e = MoneyStore::load(frmDM1->main(), edPK->text());
    // An empty key or one without a row leaves the boxes as they were.
    if (!e)
        return;
    // An empty column gives an empty box instead of a zero. The amounts come from e->stored for
    // that reason: an initial balance shows its total and leaves cash, card, draft and discount
    // blank.
    const auto amount = [](const std::optional<Money>& m) { return m ? FormatAmountText(*m) : QString(); };
    dpDate->setMaskedText(e->date);
    edCustCName->setText(e->party.custName);
    edCustPK->setText(e->party.custPk);
    edTotal->setText(amount(e->stored.total));
    edCash->setText(amount(e->stored.cash));
    edCard->setText(amount(e->stored.card));
    edDraft->setText(amount(e->stored.draft));
    edDiscount->setText(amount(e->stored.discount));
    edMemo->setText(e->memo);
    edEmpOrg->setText(e->party.emoName);
    edEmpName->setText(e->party.empName);
    edEmoPK->setText(e->party.emoPk);
    edEmpPK->setText(e->party.empPk);
    // setText leaves the cursor at the end, which would scroll a long text to its tail; this shows
    // its beginning.
    edMemo->setCursorPosition(0);
    edCustCName->setCursorPosition(0);
}

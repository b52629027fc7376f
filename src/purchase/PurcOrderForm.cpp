/*
 * Builds the screen shared by entering and changing a purchase order, and keeps the value m_o in
 * step with it. Header boxes are bound to fields of m_o: takeValues() reads them in and
 * showValues() writes them out. The lines travel separately through PurcOrderGrid, so takeScreen()
 * and showOrder() are the pair that covers both. Handlers take the screen first, then change the
 * value, then show it. Saving works on a copy that replaces m_o only after the store has accepted
 * it.
 */
#include "purchase/PurcOrderForm.h"

#include "documents/PriceProposal.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "documents/PartyPanels.h"
#include "master/CallerRegistry.h"
#include "master/FindCust.h"
#include "purchase/PurcOrderGrid.h"
#include "purchase/PurcOrderStore.h"
#include "documents/PurcStatementStore.h"
#include "shell/CompanyStore.h"
#include "shell/DbErrorMessage.h"
#include "shell/SessionState.h"
#include "ui/Checks.h"
#include "ui/FieldChain.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

MaskEdit* dateBox(const char* name)
{
    auto* d = named(new MaskEdit, name);
    d->setEditMask(MaskEdit::dateMask());
    // Measured in the box's own font, so a ten-character date such as 2024-05-31 fits whatever the
    // font size, with 24 pixels to spare.
    d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 24);
    return d;
}

}

PurcOrderForm::PurcOrderForm(DocMode mode, const QString& formVar, const QString& callerCode, QWidget* parent)
    : LetterForm(mode, TradeSide::Purchase, PurcOrderGrid::layout(), callerCode, parent)
{
    setObjectName(formVar);
    setAttribute(Qt::WA_DeleteOnClose);
    m_o.vatRate = Session::state().vatRate;
    sbIns = addButton("sbIns", QStringLiteral("저장"));

    // ---- To: the supplier and the terms
    auto* letter = new QHBoxLayout;
    auto* to = new QGroupBox(QStringLiteral("수신"));
    auto* g = new QGridLayout(to);
    // The supplier comes from the picker or the quick add only.
    makeAddressee(false);
    edCon1 = Panels::box("edCon1", false, true, 50);
    Panels::labelled(g, 0, 0, QStringLiteral("수신"), edCustCName);
    g->addWidget(sbCallCust, 0, 2);
    g->addWidget(sbCallAdd, 0, 3);
    Panels::labelled(g, 1, 0, QStringLiteral("참조"), edCustCpName);
    g->addWidget(new QLabel(QStringLiteral("님 귀하")), 1, 2, 1, 2);
    Panels::labelled(g, 2, 0, QStringLiteral("연락처"), edCustContact, 3);
    Panels::labelled(g, 3, 0, QStringLiteral("결제조건"), edCon1, 3);
    g->setColumnStretch(1, 1);
    g->addWidget(edCustPK, 4, 0);
    letter->addWidget(to, 1);

    // ---- From: the own company and the person in charge
    letter->addWidget(companyBlock(QStringLiteral("발주자")), 1);
    headerArea()->addLayout(letter);

    auto* dates = new QHBoxLayout;
    dpDate = dateBox("dpDate");
    dpDate2 = dateBox("dpDate2");
    edMemo = Panels::box("edMemo", false, true, 50);
    // The cast on the first entry fixes the pair type for the whole list, so boxes of different
    // classes can stand in it. Only the memo stretches with the window.
    for (auto [label, w] : {std::pair{"발주일", static_cast<QWidget*>(dpDate)}, {"납기일", dpDate2}, {"메모", edMemo}}) {
        dates->addWidget(new QLabel(QString::fromUtf8(label)));
        dates->addWidget(w, w == edMemo ? 1 : 0);
    }
    headerArea()->addLayout(dates);

    // ---- Totals and remarks
    addVatBox(QStringLiteral("부가세를 계산합니다."), &m_o.vatOn);
    edSupply = amountBox("edSupply");
    edTax = amountBox("edTax");
    edTotal = amountBox("edTotal");
    auto* sums = new QGridLayout;
    int c = 0;
    for (auto [label, w] : {std::pair{"공급가액", edSupply}, {"세액", edTax}, {"합계금액", edTotal}}) {
        Panels::labelled(sums, 0, c, QString::fromUtf8(label), w);
        // Each total takes two grid columns, label and box, so the labels stand in columns 0, 2
        // and 4.
        c += 2;
    }
    // Two remarks a row in a grid of their own: laid into the three totals'
    // columns, the second one's label stood alone in an amount's column.
    QLineEdit** remark[] = {&edRemark1, &edRemark2, &edRemark3, &edRemark4};
    auto* remarks = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "edRemark" + QByteArray::number(i + 1);
        *remark[i] = Panels::box(name.constData(), false, true, 100);
        // Row i / 2, column (i % 2) * 2: the third remark (i = 2) goes to row 1, column 0, and the
        // fourth (i = 3) to row 1, column 2. The boxes then stand in columns 1 and 3, which are
        // the ones stretched below.
        Panels::labelled(remarks, i / 2, (i % 2) * 2, QStringLiteral("특기사항 %1.").arg(i + 1), *remark[i]);
        bindText(*remark[i], &m_o.remarks[static_cast<size_t>(i)]);
    }
    remarks->setColumnStretch(1, 1);
    remarks->setColumnStretch(3, 1);
    totalsArea()->addLayout(sums);
    totalsArea()->addLayout(remarks);

    // ---- Bindings
    bindParties(m_o);
    // The bindings point at fields of m_o itself, so a newly loaded or saved order has to be
    // assigned to m_o, not kept in another object.
    for (auto [w, field] : {std::pair{dpDate, &m_o.date}, {dpDate2, &m_o.date2}})
        bindText(w, field);
    bindText(edCon1, &m_o.con1);
    bindText(edMemo, &m_o.memo);
    bindAmount(edSupply, &m_o.supply);
    bindAmount(edTax, &m_o.tax);
    bindAmount(edTotal, &m_o.total);

    // The memo ends this chain with no next field, because eventFilter() sends its Enter and Down
    // to the lines. The line grid thus stands between this chain and the one for the remarks,
    // which leads back to it.
    fieldKeys()->chain({edCustCpName, edCustContact, edCon1, dpDate, dpDate2, edMemo});
    fieldKeys()->setPrev(edCustCpName, edCustCName);
    fieldKeys()->chain({edRemark1, edRemark2, edRemark3, edRemark4});
    fieldKeys()->setNext(edRemark4, sbIns);
    fieldKeys()->setPrev(edRemark1, stList);

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    edMemo->installEventFilter(this);

    CallerRegistry::add(formVar, this);
}

PurcOrderForm::~PurcOrderForm() = default;

// ---------------------------------------------------------------------------
// Orderer

CompanyFields PurcOrderForm::companyFields()
{
    return {.pk = &m_o.hqPk, .ein = &m_o.hqEin, .cname = &m_o.hqCName, .ceo = &m_o.hqCeo};
}

// ---------------------------------------------------------------------------
// Supplier

void PurcOrderForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
{
    // Header text typed so far has to be taken in first, or showValues() below would write the old
    // values over it.
    takeValues();
    m_o.custPk = c.key;
    m_o.custName = c.name;
    m_o.custCpContact = c.phone;
    // The quick add names its representative; a picked supplier leaves the attention empty.
    m_o.custCpName = fields == TargetFields::CustQuickEstimate ? c.ceo : QString();
    showValues();
    // Only the quick add moves the cursor from here. For a picked supplier the callback given in
    // sbCallCustClick() puts it on the attention box.
    if (fields == TargetFields::CustQuickEstimate)
        dpDate->setFocus();
}

void PurcOrderForm::sbCallCustClick()
{
    openFindCust(this, callerCode(), [this] { edCustCpName->setFocus(); });
}

void PurcOrderForm::ProcSum()
{
    // The totals run over the lines, so takeValues() alone would not do: the grid has to be read
    // as well. Only the bound boxes are shown again afterwards; the lines are not written back.
    takeScreen();
    Msg::showAll(OrderRules::ProcSum(m_o).messages);
    showValues();
}

// ---------------------------------------------------------------------------
// Lines

void PurcOrderForm::takeScreen()
{
    takeValues();
    m_o.lines = PurcOrderGrid::lines(*stList);
    // Taken from the session each time, so it also replaces a rate that came with a loaded order.
    m_o.vatRate = Session::state().vatRate;
}

void PurcOrderForm::showOrder()
{
    // An order without lines is shown with one blank line, so that there is a row to type in.
    // m_o.lines itself stays empty until the grid is next read.
    PurcOrderGrid::showLines(*stList, m_o.lines.empty() ? std::vector<PurcLine>{PurcLine{}} : m_o.lines);
    showValues();
}

EnterMove PurcOrderForm::lineEnter(int row, int col, EnterMove planned)
{
    // On the change screen a filled total ends the line rather than splitting it.
    const bool totalEndsLine = mode() == DocMode::Change;
    // With the flag set, PurcOrderGrid turns the move from a filled total or remark into the end
    // of the line, unless the rule keeps the cursor in its cell.
    return withValues([&] { return PurcOrderGrid::enter(m_o, *stList, row, col, planned, totalEndsLine); });
}

void PurcOrderForm::lineEnded(int row)
{
    withValues([&] { PurcOrderGrid::lineEnded(m_o, *stList, row); });
}

void PurcOrderForm::linesChanged()
{
    withValues([&] { PurcOrderGrid::linesChanged(m_o, *stList); });
}

void PurcOrderForm::ShowProdPrice(int row)
{
    // A row without a product key has nothing to look up a price for.
    if (!stList->hasLine(row) || stList->cell(OrderCol::Pk, row).isEmpty())
        return;
    PurcLine line = OrderRules::lineFromCells(stList->rowCells(row));
    PriceProposal::proposePurchasePrice(mainDb(), edCustPK->text(), line);
    // Only this row's cells are rewritten; the order's totals are not worked out again here.
    stList->setRowCells(row, OrderRules::cells(line));
}

void PurcOrderForm::fieldChanged(QWidget* w)
{
    if (w != chVAT)
        return;
    // Brings the new state of the box into m_o, and the current lines with it, before every line
    // is recalculated.
    takeScreen();
    PurcOrderGrid::vatChanged(m_o, *stList);
    showValues();
}

bool PurcOrderForm::eventFilter(QObject* watched, QEvent* e)
{
    // Enter or Down in the memo goes on to the lines.
    if (watched != edMemo || e->type() != QEvent::KeyPress)
        return LetterForm::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Other keys return false and reach the memo as usual; the base class is not asked about key
    // presses in the memo.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Down)
        return false;
    focusLines();
    // True keeps the key from the memo, since the cursor has already moved on to the lines.
    return true;
}

// ---------------------------------------------------------------------------
// Saving

bool PurcOrderForm::saveOrder(bool insert)
{
    // Both steps matter: the store gets what is on the screen now, and it gets a copy, so a
    // refused or failed save leaves m_o as the user entered it.
    takeScreen();
    PurchaseOrder work = m_o;
    const auto r = stored([&] { return PurcOrderStore::save(mainDb(), work, insert); }, PurcOrderStore::saveFailedMessage());
    // No result means the store failed, and the user has been told by then. The outcomes below are
    // answers from a store that did run.
    if (!r)
        return false;
    // Messages are shown whatever the outcome, ahead of the one that says why nothing was stored.
    Msg::showAll(r->messages);
    if (r->outcome == PurcOrderStore::Outcome::NotFound) {
        Msg::show(PurcOrderStore::notFoundMessage());
        return false;
    }
    if (r->outcome == PurcOrderStore::Outcome::Changed) {
        Msg::show(PurcOrderStore::changedMessage());
        return false;
    }
    if (r->outcome == PurcOrderStore::Outcome::Refused) {
        using F = PurcOrderStore::Field;
        const int row = r->refusal->line + 1;
        // The company has no box of its own here: the message alone.
        refuseField(r->refusal->field, r->refusal->message,
                    {{F::Line, [&] { stList->focusCell(OrderCol::Price, row); }},
                     {F::Quantity, [&] { stList->focusCell(OrderCol::Qty, row); }},
                     {F::Supplier, sbCallCust},
                     {F::Date, dpDate},
                     {F::DueDate, dpDate2},
                     {F::Totals, edTotal}});
        return false;
    }
    // From here on the screen works with the order as the store left it, including the key that
    // goes into edPK below.
    m_o = std::move(work);
    {
        // The key of what is stored; writing it loads nothing again.
        const QSignalBlocker b(edPK);
        edPK->setText(m_o.pk);
    }
    showOrder();
    // Comes last, once the boxes and cells hold the stored values.
    markSaved();
    return true;
}

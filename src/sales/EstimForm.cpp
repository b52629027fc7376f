/*
 * Carries what the entry and change screens share: the boxes, their bindings to the estimate m_e,
 * the line grid and the save. Data moves in a fixed rhythm: takeValues brings the boxes into m_e,
 * a rule or grid helper works on it, and showValues writes it back. The lines live in the grid,
 * and takeScreen is the reading that includes them. saveEstimate stores a copy and gives it to m_e
 * only on success, so a refused or failed save leaves what was typed.
 */
#include "sales/EstimForm.h"

#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "documents/PartyPanels.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "master/CallerRegistry.h"
#include "master/FindCust.h"
#include "master/PriceStore.h"
#include "sales/EstimLineGrid.h"
#include "sales/EstimStore.h"
#include "documents/PriceProposal.h"
#include "sales/SaleLineGrid.h"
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

// The estimate's boxes: most are typed into, with a length.
QLineEdit* box(const char* name, int maxLength = 0)
{
    return Panels::box(name, false, true, maxLength);
}

}

EstimForm::EstimForm(DocMode mode, const QString& formVar, const QString& callerCode, QWidget* parent)
    : LetterForm(mode, TradeSide::Sale, SaleGrid::estimateLayout(), callerCode, parent)
{
    setObjectName(formVar);
    setAttribute(Qt::WA_DeleteOnClose);
    // A form has usable terms and a VAT rate even before SetNew or a loaded estimate fills m_e.
    m_e.con1 = Estimate::defaultTerms();
    m_e.con2 = Estimate::defaultValidity();
    m_e.vatRate = Session::state().vatRate;

    // ---- Tool bar (the screens add their own buttons after "저장")
    sbIns = addButton("sbIns", QStringLiteral("저장"));
    sbInsTs = addButton("sbInsTs", QStringLiteral("거래명세서"));
    sbInsTs->setToolTip(QStringLiteral("현재 견적서를 거래명세서로 저장합니다."));

    // ---- Addressee and terms
    auto* parties = new QHBoxLayout;
    auto* to = new QGroupBox(QStringLiteral("수신"));
    auto* g = new QGridLayout(to);
    dpDate = named(new MaskEdit, "dpDate");
    dpDate->setEditMask(MaskEdit::dateMask());
    makeAddressee(true);
    edCon1 = box("edCon1", 50);
    edCon2 = box("edCon2", 50);
    Panels::labelled(g, 0, 0, QStringLiteral("견적일"), dpDate);
    Panels::labelled(g, 1, 0, QStringLiteral("수신"), edCustCName);
    g->addWidget(new QLabel(QStringLiteral("님 귀하")), 1, 2);
    g->addWidget(sbCallCust, 1, 3);
    g->addWidget(sbCallAdd, 1, 4);
    // The terms are sentences: their boxes take the block's whole width.
    Panels::labelled(g, 2, 0, QStringLiteral("참조"), edCustCpName, 4);
    Panels::labelled(g, 3, 0, QStringLiteral("연락처"), edCustContact, 4);
    Panels::labelled(g, 4, 0, QStringLiteral("결제조건"), edCon1, 4);
    Panels::labelled(g, 5, 0, QStringLiteral("유효기간"), edCon2, 4);
    g->setColumnStretch(1, 1);
    // Measured on a full date of ten characters in the box's own font, plus 24 pixels, so a larger
    // font does not cut the day off.
    dpDate->setMinimumWidth(dpDate->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 24);
    g->addWidget(edCustPK, 6, 0);
    parties->addWidget(to, 1);

    // ---- Supplier and manager
    parties->addWidget(companyBlock(Trade::companyCaption(side())), 1);
    headerArea()->addLayout(parties);

    // ---- Grid, totals and remarks
    addVatBox(QStringLiteral("부가세를 계산합니다."), &m_e.vatOn);
    edSupply = amountBox("edSupply");
    edTax = amountBox("edTax");
    edTotal = amountBox("edTotal");
    edDiscount = amountBox("edDiscount", Typing::Typed);
    edMemo = box("edMemo", 50);
    auto* sums = new QGridLayout;
    Panels::labelled(sums, 0, 0, QStringLiteral("공급가액"), edSupply);
    Panels::labelled(sums, 0, 2, QStringLiteral("세액"), edTax);
    Panels::labelled(sums, 0, 4, QStringLiteral("할인"), edDiscount);
    Panels::labelled(sums, 0, 6, QStringLiteral("합계금액"), edTotal);
    // The memo and the remark lines two a row, so that the lines get the height.
    Panels::labelled(sums, 1, 0, QStringLiteral("메모"), edMemo, 3);
    // Each half of a row is four columns wide, a label and a box over three. The memo holds place
    // 0, so remark 1 has place 1 (row 1, column 4), remark 2 row 2, column 0, remark 3 row 2,
    // column 4 and remark 4 row 3, column 0.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "edRemark" + QByteArray::number(i + 1);
        edRemark[i] = box(name.constData(), 100);
        const int at = i + 1;   // after the memo
        Panels::labelled(sums, 1 + at / 2, (at % 2) * 4, QStringLiteral("비고 %1.").arg(i + 1), edRemark[i], 3);
    }
    totalsArea()->addLayout(sums);

    // ---- Bindings
    bindParties(m_e);
    for (auto [b, field] : std::initializer_list<std::pair<QLineEdit*, QString*>>{
             {dpDate, &m_e.date}, {edCon1, &m_e.con1}, {edCon2, &m_e.con2}, {edMemo, &m_e.memo}})
        bindText(b, field);
    for (int i = 0; i < 4; ++i)
        bindText(edRemark[i], &m_e.remarks[static_cast<size_t>(i)]);
    for (auto [b, field] : {std::pair{edSupply, &m_e.supply}, {edTax, &m_e.tax}, {edTotal, &m_e.total}})
        bindAmount(b, field);
    // The discount is the one amount here bound as typed; supply, tax and total are results of the
    // computation.
    bindAmount(edDiscount, &m_e.discount, Typing::Typed);

    // The two chains leave out the grid between them. setPrev adds the ways back that a chain's
    // first field lacks: from the contact to the customer's name, and from the discount into the
    // grid.
    fieldKeys()->chain({edCustCpName, edCustContact, edCon1, edCon2, dpDate});
    fieldKeys()->setPrev(edCustCpName, edCustCName);
    fieldKeys()->chain({edDiscount, edMemo, edRemark[0], edRemark[1], edRemark[2], edRemark[3], sbIns});
    fieldKeys()->setPrev(edDiscount, stList);

    // ---- Events
    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbInsTs, &QPushButton::clicked, this, [this] { sbInsTsClick(); });
    // Tab and Up in the date box are handled in eventFilter.
    dpDate->installEventFilter(this);

    // Done last, when every box exists, and under the same name as the object name above.
    CallerRegistry::add(formVar, this);
}

EstimForm::~EstimForm() = default;

// ---------------------------------------------------------------------------
// Company, department and employee

CompanyFields EstimForm::companyFields()
{
    // Pointers into m_e: what is written through them reaches the boxes with the next showValues.
    return {.pk = &m_e.hqPk, .ein = &m_e.hqEin, .cname = &m_e.hqCName, .ceo = &m_e.hqCeo};
}

void EstimForm::FindOrgInfo()
{
    // Taken first, so that a department just chosen is the one looked up. With no department, or
    // one not found, the name stays as it was.
    takeValues();
    if (m_e.emoPk.isEmpty())
        return;
    Query q(mainDb());
    q.add(QStringLiteral("Select emo_level, emo_cat1_name, emo_cat2_name, emo_cat3_name from emp_org"));
    q.add(QStringLiteral(" where emo_pk=:emo_pk"));
    q.param(QStringLiteral("emo_pk"), m_e.emoPk);
    q.open();
    if (q.eof())
        return;
    const QString level = q.text(QStringLiteral("emo_level")).trimmed();
    // The level picks the column: level "2" reads emo_cat2_name. The test also keeps the built
    // column name to the three that are selected; any other level empties the name.
    if (level == QLatin1String("1") || level == QLatin1String("2") || level == QLatin1String("3"))
        m_e.emoName = q.text(QStringLiteral("emo_cat%1_name").arg(level));
    else
        m_e.emoName.clear();
    showValues();
}

// ---------------------------------------------------------------------------
// Customer

void EstimForm::setCustomer(TargetFields fields, Sheet, const CustomerChoice& c)
{
    // The boxes are read first, or showValues would put older values over what was typed elsewhere
    // on the form.
    takeValues();
    m_e.custPk = c.key;
    m_e.custName = c.name;
    m_e.custCpContact = c.phone;
    // For this target the customer's head becomes the contact, and the estimate keeps its
    // department and employee. Otherwise the contact is left blank for the user and the customer's
    // own department and employee are taken.
    if (fields == TargetFields::CustQuickEstimate) {
        m_e.custCpName = c.ceo;
        showValues();
        dpDate->setFocus();
        return;
    }
    m_e.custCpName.clear();
    m_e.emoPk = c.deptKey;
    m_e.empPk = c.empKey;
    showValues();
}

void EstimForm::ProcSum()
{
    takeScreen();
    Msg::showAll(EstimRules::ProcSum(m_e).messages);
    showValues();
}

void EstimForm::sbCallCustClick()
{
    // A customer chosen: the contact (참조) is what the user writes next.
    openFindCust(this, callerCode(), [this] {
        if (edCustPK->text().isEmpty())
            dpDate->setFocus();
        else
            edCustCpName->setFocus();
    });
}

void EstimForm::sbInsTsClick()
{
    Msg::show(QStringLiteral("본 기능은 곧 업데이트될 예정입니다."));
}

// ---------------------------------------------------------------------------
// Lines

void EstimForm::takeScreen()
{
    // takeValues alone does not collect the lines. Code that computes from m_e.lines or stores
    // them comes through here; the grid helpers below are handed stList itself.
    takeValues();
    m_e.lines = EstimGrid::lines(*stList);
    m_e.vatRate = Session::state().vatRate;
}

void EstimForm::showEstimate()
{
    // An estimate without lines shows one blank row to type into; m_e.lines itself stays empty.
    EstimGrid::showLines(*stList, m_e.lines.empty() ? std::vector<SaleLine>{SaleLine{}} : m_e.lines);
    showValues();
}

// Typed values are taken before the grid helper works on m_e and shown after it. Without the first
// step showValues would undo typing not yet taken; without the second the totals would lag behind
// the lines.
EnterMove EstimForm::lineEnter(int row, int col, EnterMove planned)
{
    takeValues();
    const EnterMove m = EstimGrid::enter(m_e, *stList, row, col, planned);
    showValues();
    return m;
}

void EstimForm::lineEnded(int row)
{
    takeValues();
    EstimGrid::lineEnded(m_e, *stList, row);
    showValues();
}

void EstimForm::linesChanged()
{
    takeValues();
    EstimGrid::linesChanged(m_e, *stList);
    showValues();
}

void EstimForm::ShowProdPrice(int row)
{
    // A row without a product key has nothing to look a price up by.
    if (!stList->hasLine(row) || stList->cell(EstimCol::Pk, row).isEmpty())
        return;
    const QString custPk = edCustPK->text();
    // A typed addressee has no prices of its own: the product's sale price stays.
    if (custPk.isEmpty())
        return;
    SaleLine line = EstimRules::lineFromCells(stList->rowCells(row));
    PriceProposal::ShowProdPrice(mainDb(), custPk, PriceStore::saleOption(mainDb(), custPk, line.pdPk), line,
                                 PriceProposal::Rule::SalePrice);
    // The proposal works on a line built from the row's cells, and only its price goes back.
    // Amounts are not recomputed here.
    stList->setCell(EstimCol::Price, row, EstimRules::cells(line).value(EstimCol::Price));
}

void EstimForm::fieldChanged(QWidget* w)
{
    takeScreen();
    // The VAT switch changes the lines' tax, so every line is computed again. A discount affects
    // the sums alone, so summing is enough. Any other field is just read and shown again.
    if (w == chVAT) {
        EstimGrid::recomputeAll(m_e, *stList);
    } else if (w == edDiscount) {
        Msg::showAll(EstimRules::ProcSum(m_e).messages);
    }
    showValues();
}

bool EstimForm::eventFilter(QObject* watched, QEvent* e)
{
    // Key presses in the date box are settled here and do not reach the base class's filter;
    // everything else does.
    if (watched != dpDate || e->type() != QEvent::KeyPress)
        return LetterForm::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    bool handled = false;
    // Qt does not allow exceptions to pass through its event handling, so the work runs guarded.
    // handled is set after the focus has moved; if that throws, it stays false and the key is
    // processed as usual.
    runGuarded([&] {
        // A digit not typed yet is a blank in the mask, so Tab jumps to the lines only from a
        // complete date. From an incomplete one it keeps its normal effect.
        if (k->key() == Qt::Key_Tab && !dpDate->maskedText().contains(QLatin1Char(' '))) {
            focusLines();
            handled = true;
        } else if (k->key() == Qt::Key_Up) {
            edCon2->setFocus();
            handled = true;
        }
    });
    return handled;
}

// ---------------------------------------------------------------------------
// Saving

bool EstimForm::saveEstimate(bool insert)
{
    takeScreen();
    // save works on this copy and may fill it in, its key for example. Until the save succeeds m_e
    // stays as the user typed it.
    Estimate work = m_e;
    EstimStore::SaveResult r;
    try {
        r = EstimStore::save(mainDb(), work, insert);
    } catch (const DbError& e) {
        // Nothing was stored; the screen keeps what was typed.
        showDbError(EstimStore::saveFailedMessage(), e);
        return false;
    }
    // Shown for every outcome, so the user reads them before a refusal or before the screen
    // closes.
    Msg::showAll(r.messages);
    switch (r.outcome) {
    case EstimStore::Outcome::Refused: {
        using F = EstimStore::Field;
        refuseField(r.refusal->field, r.refusal->message,
                    {// As Enter on the line: the cursor on its price.
                     {F::Line, [&] { stList->focusCell(EstimCol::Price, r.refusal->line + 1); }},
                     {F::Company, edHQCName},
                     {F::Customer, sbCallCust},
                     {F::Date, dpDate}});
        return false;
    }
    // Neither this outcome nor Changed closes the screen: false keeps the callers from closing it,
    // and the typed values remain.
    case EstimStore::Outcome::NotFound:
        Msg::show(EstimStore::notFoundMessage());
        return false;
    case EstimStore::Outcome::Changed:
        Msg::show(EstimStore::changedMessage());
        return false;
    case EstimStore::Outcome::Saved:
        break;
    }
    // From here m_e is the stored estimate, key included, so a later save with insert false
    // addresses the same one.
    m_e = std::move(work);
    {
        // The key of what is stored; writing it loads nothing on the entry screen.
        const QSignalBlocker b(edPK);
        edPK->setText(m_e.pk);
    }
    // Comes before markSaved, so that the rows and boxes written here count as part of the saved
    // state and not as new changes.
    showEstimate();
    // What is shown now is what is stored: closing asks nothing.
    markSaved();
    return true;
}

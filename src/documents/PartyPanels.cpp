/*
 * Builds the widget blocks of a trade document's parties: own company, other party, staff in
 * charge and warehouse. The Panels helpers make single boxes under their object names; the static
 * builders collect them in a struct of pointers, either loose for the screen to lay out or, for
 * the statement blocks, already placed in a group box. Key boxes are made too but stay hidden.
 * Staff and warehouse lists are filled later from the database with the combo's signals blocked,
 * so that filling them does not pass for a user's choice.
 */
#include "documents/PartyPanels.h"

#include "master/EmpStore.h"
#include "shell/CompanyStore.h"
#include "ui/OrgData.h"
#include "ui/OrgNodes.h"
#include "ui/MaskEdit.h"
#include "ui/Named.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Panels {

QLineEdit* box(const char* name, bool readOnly, bool visible, int maxLength)
{
    auto* e = named(new QLineEdit, name);
    // A length of 0 or less leaves the limit QLineEdit has by itself.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    e->setVisible(visible);
    return e;
}

MaskEdit* maskBox(const char* name, const QString& mask)
{
    auto* e = named(new MaskEdit, name);
    e->setEditMask(mask);
    return e;
}

QComboBox* listBox(const char* name)
{
    auto* c = named(new QComboBox, name);
    // Editable with a read-only line: the user can only pick from the list, while code can still
    // show a text that is no item of it, as StaffPanel::showStored() does.
    c->setEditable(true);
    c->lineEdit()->setReadOnly(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The label takes column c and the widget starts at c + 1: from column 0 a span of 3 fills columns
// 1 to 3. The next pair in the row must start after that.
void labelled(QGridLayout* g, int r, int c, const QString& label, QWidget* w, int span)
{
    g->addWidget(new QLabel(label), r, c);
    g->addWidget(w, r, c + 1, 1, span);
}

// A box at least as wide as `sample` in its font, so a number such as a phone
// number is seen whole.
namespace {
// Keeps a box as wide as its sample in the font it has, also once the window's
// font reaches it.
class FitsText : public QObject {
public:
    FitsText(QLineEdit* e, QString sample) : QObject(e), m_box(e), m_sample(std::move(sample))
    {
        e->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override
    {
        // These are the moments when the same sample may need another width in pixels, so the
        // minimum is measured again.
        if (watched == m_box && (ev->type() == QEvent::FontChange || ev->type() == QEvent::Polish))
            fit();
        // The filter only watches; returning false lets the box handle the event itself.
        return false;
    }

private:
    // Text width plus 16 pixels: a sample 98 pixels wide gives a minimum of 114. It is a minimum
    // only, so a layout may still stretch the box.
    void fit() { m_box->setMinimumWidth(m_box->fontMetrics().horizontalAdvance(m_sample) + 16); }
    QLineEdit* m_box;
    QString m_sample;
};
}

void fitsText(QLineEdit* e, const QString& sample)
{
    // No pointer is kept because the box is the filter's parent and deletes it along with itself.
    new FitsText(e, sample);
}

// `grid` is an output: it is pointed at the empty inner grid, which belongs to the returned block,
// and the caller fills it.
QGroupBox* sideBlock(const QString& caption, QGridLayout*& grid)
{
    auto* g = new QGroupBox;
    auto* outer = new QHBoxLayout(g);
    // Tight rows leave the line grid the height of the screen.
    outer->setContentsMargins(6, 3, 6, 3);
    // Splitting on an empty separator gives one part per character, with empty parts at both ends
    // that are skipped. Joined with line breaks, "영업" stands upright beside the grid as two lines.
    auto* side = new QLabel(caption.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n')));
    side->setAlignment(Qt::AlignCenter);
    outer->addWidget(side);
    grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    // The stretch of 1 gives spare width to the grid, and the upright caption keeps its own.
    outer->addLayout(grid, 1);
    return g;
}

}

using namespace Panels;

namespace {
// Shared by the company and party blocks, so both registration numbers are shown in the same form.
const QString kEinMask = QStringLiteral("999-99-99999");
}

void CompanyFields::fill(const Company& c) const
{
    // Pairs of target and source. A document that does not keep some field leaves its target null,
    // and the loop passes over it.
    const std::pair<QString*, const QString*> fields[] = {
        {pk, &c.pk},   {ein, &c.ein}, {ein2, &c.ein2}, {cname, &c.cname}, {ceo, &c.ceo},
        {addr, &c.addr}, {biz, &c.biz}, {bcat, &c.bcat}, {pn, &c.pn},    {fax, &c.fax},
    };
    for (const auto& [to, from] : fields)
        if (to)
            *to = *from;
}

// Makes four boxes without a block or a grid, so the caller has to place them itself.
CompanyPanel CompanyPanel::shortFields()
{
    CompanyPanel p;
    p.edHQPK = box("edHQPK", true, false);
    p.meHQEin = maskBox("meHQEin", kEinMask);
    p.meHQEin->setReadOnly(true);
    p.edHQCName = box("edHQCName", true);
    p.edHQCeo = box("edHQCeo", true);
    return p;
}

CompanyPanel CompanyPanel::statementBlock(QWidget* owner, TradeSide side)
{
    QGridLayout* g = nullptr;
    CompanyPanel p;
    // sideBlock() sets `g`, so it has to run before the first widget is placed.
    p.block = sideBlock(Trade::companyCaption(side), g);
    p.edHQPK = box("edHQPK", true, false);
    p.meHQEin = maskBox("meHQEin", kEinMask);
    p.meHQEin->setReadOnly(true);
    p.edHQEin2 = box("edHQEin2", true);
    p.edHQCName = box("edHQCName", true);
    p.edHQCeo = box("edHQCeo", true);
    p.edHQAddr = box("edHQAddr", true);
    p.edHQBiz = box("edHQBiz", true);
    p.edHQBCat = box("edHQBCat", true);
    p.edHQPn = box("edHQPn", true);
    p.edHQFax = box("edHQFax", true);
    for (QLineEdit* phone : {p.edHQPn, p.edHQFax})
        fitsText(phone, QStringLiteral("0000-0000-0000"));
    labelled(g, 0, 0, QStringLiteral("등록번호"), p.meHQEin);
    labelled(g, 0, 2, QStringLiteral("종사업장번호"), p.edHQEin2);
    labelled(g, 1, 0, QStringLiteral("상호"), p.edHQCName);
    labelled(g, 1, 2, QStringLiteral("성명"), p.edHQCeo);
    // The span of 3 runs the address under both pairs of the rows above, columns 1 to 3.
    labelled(g, 2, 0, QStringLiteral("사업장"), p.edHQAddr, 3);
    labelled(g, 3, 0, QStringLiteral("업태"), p.edHQBiz);
    labelled(g, 3, 2, QStringLiteral("종목"), p.edHQBCat);
    labelled(g, 4, 0, QStringLiteral("전화"), p.edHQPn);
    labelled(g, 4, 2, QStringLiteral("팩스"), p.edHQFax);
    p.sbCallHQ = namedButton(owner, "sbCallHQ", QStringLiteral("..."));
    p.sbCallHQ->setToolTip(Trade::companyCaption(side) + QStringLiteral(" 정보를 갱신합니다."));
    // Starts hidden; a screen that offers this refresh has to show the button itself.
    p.sbCallHQ->setVisible(false);
    g->addWidget(p.sbCallHQ, 0, 4);
    // The key box is hidden and takes no room, but placing it in the grid makes the block its
    // owner, so it is deleted with the block.
    g->addWidget(p.edHQPK, 5, 0);
    return p;
}

PartyPanel PartyPanel::buttons(QWidget* owner, TradeSide side)
{
    PartyPanel p;
    p.sbCallCust = namedButton(owner, "sbCallCust", QStringLiteral("..."));
    p.sbCallCust->setToolTip(Trade::partyPickerHint(side));
    p.sbCallAdd = namedButton(owner, "sbCallAdd", QStringLiteral("추가"));
    return p;
}

PartyPanel PartyPanel::statementBlock(QWidget* owner, TradeSide side)
{
    QGridLayout* g = nullptr;
    PartyPanel p;
    QGroupBox* block = sideBlock(Trade::partyCaption(side), g);
    p.edCustPK = box("edCustPK", true, false);
    p.meCustEin = maskBox("meCustEin", kEinMask);
    p.meCustEin->setMinimumWidth(p.meCustEin->fontMetrics().horizontalAdvance(QStringLiteral("000-00-00000")) + 16);
    p.meCustEin->setReadOnly(true);
    p.edCustEin2 = box("edCustEin2", true);
    p.edCustCName = box("edCustCName", true);
    p.edCustCeo = box("edCustCeo", true);
    p.edCustAddr = box("edCustAddr", true);
    p.edCustBiz = box("edCustBiz", true);
    p.edCustBCat = box("edCustBCat", true);
    p.coCustCpName = listBox("coCustCpName");
    p.edCustCpPn = box("edCustCpPn");
    fitsText(p.edCustCpPn, QStringLiteral("0000-0000-0000"));
    p.edCustCat1 = box("edCustCat1", true, false);
    p.edCustEmail1 = box("edCustEmail1", true, false);
    // The same maker serves screens that lay the buttons out themselves, so names and picker hint
    // agree; the hint of the quick-add button is set here only.
    const PartyPanel b = buttons(owner, side);
    p.sbCallCust = b.sbCallCust;
    p.sbCallAdd = b.sbCallAdd;
    p.sbCallAdd->setToolTip(QStringLiteral("[간편 추가]\r\n거래처 정보를 간단히 추가합니다."));
    // The grid has six columns, used in this row as label, box, two buttons, label, box. That is
    // why the name below spans 3 columns (1 to 3) and the address 5 (1 to 5).
    labelled(g, 0, 0, QStringLiteral("등록번호"), p.meCustEin);
    g->addWidget(p.sbCallCust, 0, 2);
    g->addWidget(p.sbCallAdd, 0, 3);
    labelled(g, 0, 4, QStringLiteral("종사업장"), p.edCustEin2);
    labelled(g, 1, 0, QStringLiteral("상호"), p.edCustCName, 3);
    labelled(g, 1, 4, QStringLiteral("성명"), p.edCustCeo);
    labelled(g, 2, 0, QStringLiteral("사업장"), p.edCustAddr, 5);
    labelled(g, 3, 0, QStringLiteral("업태"), p.edCustBiz, 3);
    labelled(g, 3, 4, QStringLiteral("종목"), p.edCustBCat);
    labelled(g, 4, 0, QStringLiteral("담당자"), p.coCustCpName, 3);
    labelled(g, 4, 4, QStringLiteral("전화"), p.edCustCpPn);
    g->addWidget(p.edCustPK, 5, 0);
    g->addWidget(p.edCustCat1, 5, 1);
    g->addWidget(p.edCustEmail1, 5, 2);
    p.block = block;
    return p;
}

// The flag covers phone and mail alone; the two key boxes are read-only and hidden either way.
// statementBlock() passes false, so there the contacts can be typed over.
StaffPanel StaffPanel::fields(bool contactsReadOnly)
{
    StaffPanel p;
    p.tcEmpOrg = named(new TreeComboBox, "tcEmpOrg");
    p.tcEmpOrg->setToolTip(QStringLiteral("담당부서 선택"));
    p.coEmpList = listBox("coEmpList");
    p.coEmpList->setToolTip(QStringLiteral("관리담당자 선택"));
    p.edEmoPK = box("edEmoPK", true, false);
    p.edEmpPK = box("edEmpPK", true, false);
    p.edEmpPn = box("edEmpPn", contactsReadOnly);
    p.edEmpMail = box("edEmpMail", contactsReadOnly);
    return p;
}

StaffPanel StaffPanel::statementBlock(TradeSide side)
{
    QGridLayout* g = nullptr;
    QGroupBox* block = sideBlock(side == TradeSide::Sale ? QStringLiteral("영업") : QStringLiteral("구매"), g);
    StaffPanel p = fields(false);
    fitsText(p.edEmpPn, QStringLiteral("0000-0000-0000"));
    labelled(g, 0, 0, QStringLiteral("부서"), p.tcEmpOrg);
    labelled(g, 0, 2, QStringLiteral("성명"), p.coEmpList);
    labelled(g, 1, 0, QStringLiteral("전화"), p.edEmpPn);
    labelled(g, 1, 2, QStringLiteral("메일"), p.edEmpMail);
    g->addWidget(p.edEmoPK, 2, 0);
    g->addWidget(p.edEmpPK, 2, 1);
    p.block = block;
    return p;
}

// Const although the widgets change: the struct holds only pointers to them, and these stay the
// same. The tree is cleared before loading, so a repeated call starts from nothing.
void StaffPanel::loadDepartments(const QSqlDatabase& db) const
{
    const QSignalBlocker b(tcEmpOrg);
    OrgNodes::clearTree(tcEmpOrg->tree());
    OrgNodes::loadTree<TEmpOrgData>(tcEmpOrg->tree(), db);
}

void StaffPanel::listMembers(const QSqlDatabase& db, const QString& emoPk) const
{
    const QSignalBlocker b(coEmpList);
    coEmpList->clear();
    // The name is what the user sees; the member's key travels along as the item's data, so two
    // members of the same name stay distinct.
    for (const EmpStore::Member& m : EmpStore::departmentMembers(db, emoPk))
        coEmpList->addItem(m.name, m.empPk);
    // Qt makes the first item added to an empty combo current. Without this reset the first member
    // would look chosen.
    coEmpList->setCurrentIndex(-1);
}

// Shows the names as saved with the document, without looking them up, so a department renamed or
// a member gone since still appears as it was.
void StaffPanel::showStored(const QString& emoName, const QString& empName) const
{
    {
        const QSignalBlocker b(tcEmpOrg);
        // No node stays selected: the department shown is text only and stands for no entry of the
        // tree.
        tcEmpOrg->setSelectedItem(nullptr);
        tcEmpOrg->showText(emoName);
    }
    const QSignalBlocker b(coEmpList);
    coEmpList->clear();
    coEmpList->setCurrentIndex(-1);
    // Works on the empty list because listBox() made the combo editable. The name is no item, so
    // it brings no key as item data.
    coEmpList->setEditText(empName);
}

WarehousePanel WarehousePanel::statementBlock(QWidget* owner, TradeSide side)
{
    QGridLayout* g = nullptr;
    WarehousePanel p;
    p.block = sideBlock(Trade::warehouseCaption(side), g);
    p.dpShipDate = maskBox("dpShipDate", MaskEdit::dateMask());
    // A plain combo, unlike those of listBox(): it can show a loaded warehouse or nothing, but no
    // free text.
    p.coWareHouse = named(new QComboBox, "coWareHouse");
    p.edHQ2PK = box("edHQ2PK", true, false);
    p.edCustZip = box("edCustZip", true);
    p.edCustAddr2 = box("edCustAddr2", true);
    p.sbInfo2 = namedButton(owner, "sbInfo2", QStringLiteral("?"));
    // Five columns: date label, date, button, list label, list. The address row fits them with the
    // postcode box in column 1 and the address over columns 2 to 4.
    labelled(g, 0, 0, Trade::shipDateCaption(side), p.dpShipDate);
    g->addWidget(p.sbInfo2, 0, 2);
    labelled(g, 0, 3, QStringLiteral("창고"), p.coWareHouse);
    g->addWidget(new QLabel(QStringLiteral("배송주소")), 1, 0);
    g->addWidget(p.edCustZip, 1, 1);
    g->addWidget(p.edCustAddr2, 1, 2, 1, 3);
    g->addWidget(p.edHQ2PK, 2, 0);
    return p;
}

// Loading again drops the choice made before, so a document's warehouse has to be selected after
// this call.
void WarehousePanel::load(const QSqlDatabase& db) const
{
    const QSignalBlocker b(coWareHouse);
    coWareHouse->clear();
    for (const Warehouse& w : CompanyStore::warehouses(db))
        coWareHouse->addItem(w.name, w.pk);
    // Undoes the selection Qt makes when the first item arrives, so that no warehouse is taken by
    // default.
    coWareHouse->setCurrentIndex(-1);
}

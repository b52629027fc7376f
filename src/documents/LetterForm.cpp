/*
 * Builds the addressee and company parts of a letter screen and connects them to its data.
 * makeAddressee and companyBlock create the widgets and keep them in members; bindParties then
 * ties these to a LetterParties and connects their signals, so both must have run before it. From
 * then on clicks, choices and Enter in the customer name pass through the short handlers to the
 * lookup, company and staff routines.
 */
#include "documents/LetterForm.h"

#include "ui/MaskEdit.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

void LetterForm::makeAddressee(bool nameTyped)
{
    edCustPK = Panels::box("edCustPK", true, false);
    edCustCName = Panels::box("edCustCName", !nameTyped, true, 60);
    edCustCpName = Panels::box("edCustCpName", false, true, 30);
    edCustContact = Panels::box("edCustContact", false, true, 70);
    const PartyPanel party = PartyPanel::buttons(this, side());
    sbCallCust = party.sbCallCust;
    sbCallAdd = party.sbCallAdd;
}

// The fields come from two ready-made panels and are copied into members for bindParties to use
// later. The returned box has no parent yet, so the caller has to place it in a layout.
QGroupBox* LetterForm::companyBlock(const QString& caption)
{
    auto* block = new QGroupBox(caption);
    auto* g = new QGridLayout(block);
    const CompanyPanel hq = CompanyPanel::shortFields();
    edHQPK = hq.edHQPK;
    meHQEin = hq.meHQEin;
    edHQCName = hq.edHQCName;
    edHQCeo = hq.edHQCeo;
    sbHQ = namedButton(this, "sbHQ", QStringLiteral("..."));
    sbHQ->setToolTip(QStringLiteral("공급자정보를 다시 불러옵니다."));
    const StaffPanel staff = StaffPanel::fields(true);
    tcEmpOrg = staff.tcEmpOrg;
    tcEmpOrg->setToolTip(QStringLiteral("관리담당부서 선택"));
    coEmpList = staff.coEmpList;
    edEmoPK = staff.edEmoPK;
    edEmpPK = staff.edEmpPK;
    edEmpPn = staff.edEmpPn;
    edEmpMail = staff.edEmpMail;
    const std::pair<const char*, QWidget*> rows[] = {{"등록번호", meHQEin}, {"상 호", edHQCName}, {"대 표", edHQCeo},
                                                     {"담당부서", tcEmpOrg}, {"담당", coEmpList},
                                                     {"전화번호", edEmpPn}, {"이메일", edEmpMail}};
    // r ends at 7, one past the last labelled row, so edHQPK, edEmoPK and edEmpPK share the row
    // below the seven fields, while sbHQ sits in the first row.
    int r = 0;
    for (const auto& [label, w] : rows)
        Panels::labelled(g, r++, 0, QString::fromUtf8(label), w);
    g->addWidget(sbHQ, 0, 2);
    g->addWidget(edHQPK, r, 0);
    g->addWidget(edEmoPK, r, 1);
    g->addWidget(edEmpPK, r, 2);
    return block;
}

void LetterForm::bindParties(LetterParties& p)
{
    // The fields of p are handed over by address, so p must stay where it is for as long as the
    // bindings use it.
    for (auto [w, field] : std::initializer_list<std::pair<QLineEdit*, QString*>>{
             {edCustPK, &p.custPk},   {edCustCName, &p.custName}, {edCustCpName, &p.custCpName},
             {edCustContact, &p.custCpContact}, {edHQPK, &p.hqPk}, {meHQEin, &p.hqEin},
             {edHQCName, &p.hqCName}, {edHQCeo, &p.hqCeo},       {edEmoPK, &p.emoPk},
             {edEmpPK, &p.empPk},     {edEmpPn, &p.empPn},       {edEmpMail, &p.empMail}})
        bindText(w, field);
    bindChoice(coEmpList, &p.empName);
    bindStaff({&p.emoPk, &p.emoName, &p.empPk, &p.empName, &p.empPn, &p.empMail});
    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
    onSignal(sbCallAdd, &QPushButton::clicked, this, [this] { sbCallAddClick(); });
    onSignal(sbHQ, &QPushButton::clicked, this, [this] { ShowHQ1Re(); });
    onSignal(tcEmpOrg, &TreeComboBox::selectedItemChanged, this, [this] { SelEmp(); });
    onSignal(tcEmpOrg, &TreeComboBox::chosenAgain, this, [this] { SelEmp(); });
    // activated fires only when the user picks an entry, not when code changes the index, so
    // filling the list does not run the handler.
    onSignal(coEmpList, &QComboBox::activated, this, [this] { coEmpListChange(); });
    edCustCName->installEventFilter(this);
    coEmpList->installEventFilter(this);
}

// Handles key presses of the two watched widgets only; everything else goes on to DocumentScreen.
bool LetterForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || (watched != edCustCName && watched != coEmpList))
        return DocumentScreen::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Swallows printable keys, so typing a letter or a space cannot change the chosen member;
    // arrows, Tab and Enter carry no printable text and pass through.
    if (watched == coEmpList)
        return !k->text().isEmpty() && k->text().at(0).isPrint();
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return false;
    // Enter on an empty name starts the customer lookup; with a name present it moves on to
    // edCustCpName. Either way the key is consumed.
    runGuarded([this] {
        if (edCustCName->text().isEmpty())
            sbCallCustClick();
        else
            edCustCpName->setFocus();
    });
    return true;
}

void LetterForm::ShowEmpOrgList()
{
    loadDepartmentsOpen();
}

bool LetterForm::fillCompany()
{
    return fillCompanyContact(companyFields());
}

void LetterForm::ShowHQ1Re()
{
    reloadCompanyContact(companyFields());
}

void LetterForm::SelEmp()
{
    takeDepartment();
}

void LetterForm::coEmpListChange()
{
    memberChosen();
}

void LetterForm::FindEmpInfo()
{
    fillMemberContact();
}

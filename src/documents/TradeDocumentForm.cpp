#include "documents/TradeDocumentForm.h"

#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "master/CustAddMini.h"
#include "master/EmpStore.h"
#include "master/FindProd.h"
#include "master/ProdAddMini.h"
#include "master/ProductLine.h"
#include "ui/Named.h"
#include "ui/TreeComboBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TradeDocumentForm::TradeDocumentForm(DocMode mode, TradeSide side, const LineGridLayout& lines,
                                     const QString& callerCode, QWidget* parent)
    : DocumentScreen(mode, lines, parent), m_side(side), m_code(callerCode)
{
}

TradeDocumentForm::~TradeDocumentForm()
{
    if (tcEmpOrg)
        OrgNodes::clearTree(tcEmpOrg->tree());
}

void TradeDocumentForm::sbCallAddClick()
{
    openCustAddMini(this, sbCallAdd, m_code);
}

void TradeDocumentForm::setProductLine(int row, Sheet, const ProductChoice& p)
{
    writeProductLine(*stList, row, p, Trade::linePrice(m_side));
}

void TradeDocumentForm::loadDepartments()
{
    const QSignalBlocker b(tcEmpOrg);
    OrgNodes::clearTree(tcEmpOrg->tree());
    OrgNodes::loadTree<TEmpOrgData>(tcEmpOrg->tree(), frmDM1->main());
}

void TradeDocumentForm::listMembers(const QString& emoPk)
{
    const QSignalBlocker b(coEmpList);
    coEmpList->clear();
    for (const EmpStore::Member& m : EmpStore::departmentMembers(frmDM1->main(), emoPk))
        coEmpList->addItem(m.name, m.empPk);
    coEmpList->setCurrentIndex(-1);
}

bool TradeDocumentForm::takeDepartment()
{
    takeValues();
    const QString key = OrgNodes::chosenOrgPK(*tcEmpOrg);
    if (key.isEmpty())
        return false;
    *m_staff.emoPk = key;
    *m_staff.emoName = tcEmpOrg->currentText();
    listMembers(key);
    for (QString* f : {m_staff.empPk, m_staff.empPn, m_staff.empMail, m_staff.empName})
        f->clear();
    showValues();
    return true;
}

bool TradeDocumentForm::takeMember()
{
    takeValues();
    if (m_staff.emoPk->trimmed().isEmpty() && m_staff.empPk->trimmed().isEmpty())
        return false;
    const int i = coEmpList->currentIndex();
    if (i < 0)
        return false;
    *m_staff.empPk = coEmpList->itemData(i).toString();
    *m_staff.empName = coEmpList->itemText(i);
    return true;
}

void TradeDocumentForm::pickProduct(int row)
{
    openFindProd(this, m_code + QString::number(row), [this, row] { ShowProdPrice(row); });
}

void TradeDocumentForm::quickAddProduct(int row)
{
    openProdAddMini(this, sbProdAdd, m_code + QString::number(row),
                    [this, row] { stList->goTo(stList->gridLayout().afterProductColumn, row); });
}

void TradeDocumentForm::closeEvent(QCloseEvent* e)
{
    if (tcEmpOrg)
        OrgNodes::clearTree(tcEmpOrg->tree());
    if (coEmpList)
        coEmpList->clear();
    DocumentScreen::closeEvent(e);
}

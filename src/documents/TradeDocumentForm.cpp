#include "sales/SalesDocumentForm.h"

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
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SalesDocumentForm::SalesDocumentForm(DocMode mode, const LineGridLayout& lines, const QString& callerCode,
                                     QWidget* parent)
    : DocumentScreen(mode, lines, parent), m_code(callerCode)
{
}

SalesDocumentForm::~SalesDocumentForm()
{
    if (tcEmpOrg)
        OrgNodes::clearTree(tcEmpOrg->tree());
}

QComboBox* SalesDocumentForm::listBox(const char* name)
{
    auto* c = named(new QComboBox, name);
    c->setEditable(true);
    c->lineEdit()->setReadOnly(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void SalesDocumentForm::labelled(QGridLayout* g, int r, int c, const QString& label, QWidget* w, int span)
{
    g->addWidget(new QLabel(label), r, c);
    g->addWidget(w, r, c + 1, 1, span);
}

void SalesDocumentForm::sbCallAddClick()
{
    openCustAddMini(this, sbCallAdd, m_code);
}

void SalesDocumentForm::setProductLine(int row, Sheet, const ProductChoice& p)
{
    writeProductLine(*stList, row, p, LinePrice::Sale);
}

void SalesDocumentForm::loadDepartments()
{
    const QSignalBlocker b(tcEmpOrg);
    OrgNodes::clearTree(tcEmpOrg->tree());
    OrgNodes::loadTree<TEmpOrgData>(tcEmpOrg->tree(), frmDM1->main());
}

void SalesDocumentForm::listMembers(const QString& emoPk)
{
    const QSignalBlocker b(coEmpList);
    coEmpList->clear();
    for (const EmpStore::Member& m : EmpStore::departmentMembers(frmDM1->main(), emoPk))
        coEmpList->addItem(m.name, m.empPk);
    coEmpList->setCurrentIndex(-1);
}

bool SalesDocumentForm::takeDepartment()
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

bool SalesDocumentForm::takeMember()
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

void SalesDocumentForm::pickProduct(int row)
{
    openFindProd(this, m_code + QString::number(row), [this, row] { ShowProdPrice(row); });
}

void SalesDocumentForm::quickAddProduct(int row)
{
    openProdAddMini(this, sbProdAdd, m_code + QString::number(row),
                    [this, row] { stList->goTo(stList->gridLayout().afterProductColumn, row); });
}

void SalesDocumentForm::closeEvent(QCloseEvent* e)
{
    OrgNodes::clearTree(tcEmpOrg->tree());
    coEmpList->clear();
    DocumentScreen::closeEvent(e);
}

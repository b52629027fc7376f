/*
 * Carries the product picking and the department and employee handling that trade document screens
 * share. bindStaff must run before the other staff methods, because they write through the
 * pointers it stores into the screen's document value. Those methods mostly follow one cycle:
 * takeValues brings the widgets into the value, the staff fields change, and showValues puts the
 * result back, so edits elsewhere on the screen survive.
 */
#include "documents/TradeDocumentForm.h"

#include "ui/OrgNodes.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "shell/CompanyStore.h"
#include "master/CustAddMini.h"
#include "documents/PartyPanels.h"
#include "master/FindProd.h"
#include "master/ProdAddMini.h"
#include "master/ProductLine.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/TreeComboBox.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>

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

StaffPanel TradeDocumentForm::staff() const
{
    StaffPanel p;
    p.tcEmpOrg = tcEmpOrg;
    p.coEmpList = coEmpList;
    return p;
}

void TradeDocumentForm::bindStaff(const StaffFields& f)
{
    // Only pointers are copied here, so the fields they point to must stay in place for as long as
    // the form uses them.
    m_staff = f;
    // The tree takes no text: the node comes by its key, and the stored name is
    // shown (and so kept) even where the node was renamed or removed since.
    bind(tcEmpOrg,
         [this] {
             // Selecting a node from code would otherwise signal like a user's choice of
             // department.
             const QSignalBlocker b(tcEmpOrg);
             OrgNodes::chooseByOrgPK(*tcEmpOrg, *m_staff.emoPk);
             tcEmpOrg->showText(*m_staff.emoName);
         },
         [this] { *m_staff.emoName = tcEmpOrg->currentText(); });
}

void TradeDocumentForm::loadDepartments()
{
    staff().loadDepartments(frmDM1->main());
}

void TradeDocumentForm::listMembers(const QString& emoPk)
{
    staff().listMembers(frmDM1->main(), emoPk);
}

void TradeDocumentForm::loadDepartmentsOpen()
{
    loadDepartments();
    const QSignalBlocker b(tcEmpOrg);
    tcEmpOrg->tree()->expandAll();
}

bool TradeDocumentForm::fillCompanyContact(const CompanyFields& company)
{
    const auto row = CompanyStore::load(frmDM1->main());
    // Without a company row the contact fields take a default Company's values, so no earlier
    // contact is left in them.
    const Company hq = row.value_or(Company{});
    company.fill(hq);
    *m_staff.empName = hq.cpName;
    *m_staff.empPn = hq.cpPn;
    *m_staff.empMail = hq.cpMail;
    *m_staff.emoName = hq.cpOrg;
    return row.has_value();
}

void TradeDocumentForm::reloadCompanyContact(const CompanyFields& company)
{
    takeValues();
    // Both keys go before showValues: with the old emoPk still there, showing the value would
    // select the former department's node again.
    m_staff.emoPk->clear();
    m_staff.empPk->clear();
    {
        const QSignalBlocker b(tcEmpOrg);
        tcEmpOrg->setSelectedItem(nullptr);
    }
    fillCompanyContact(company);
    showValues();
}

void TradeDocumentForm::memberChosen()
{
    if (!takeMember())
        return;
    // fillMemberContact starts by reading the widgets back, so the new member must be on screen
    // first, or older widget contents could overwrite the fields just taken.
    showValues();
    fillMemberContact();
}

void TradeDocumentForm::fillMemberContact()
{
    takeValues();
    if (m_staff.empPk->isEmpty())
        return;
    Query q(frmDM1->main());
    q.add(QStringLiteral("select emp_pn, emp_hp, emp_mail from emp where emp_pk = :emp_pk"));
    q.param(QStringLiteral("emp_pk"), *m_staff.empPk);
    q.open();
    // An employee without a record keeps the phones and mail already in the value.
    if (q.eof())
        return;
    QStringList phones{q.text(QStringLiteral("emp_pn")), q.text(QStringLiteral("emp_hp"))};
    // Qt treats null and empty strings as equal, so a blank number drops out: an empty emp_pn with
    // emp_hp "010" gives "010", not ",010".
    phones.removeAll(QString());
    *m_staff.empPn = phones.join(QLatin1Char(','));
    *m_staff.empMail = q.text(QStringLiteral("emp_mail"));
    showValues();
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
    // The former employee belongs to the earlier department, so key, name and contact are emptied
    // together before the value is shown.
    for (QString* f : {m_staff.empPk, m_staff.empPn, m_staff.empMail, m_staff.empName})
        f->clear();
    showValues();
    return true;
}

bool TradeDocumentForm::takeMember()
{
    takeValues();
    // With neither key set, as after reloadCompanyContact, an index left in the member list does
    // not count as a choice.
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
    // The target line is part of the caller code: "TRPA" and row 3 give "TRPA3". The callback lets
    // the screen put the party's own price over the product's.
    openFindProd(this, m_code + QString::number(row), [this, row] { ShowProdPrice(row); });
}

bool TradeDocumentForm::productTyped(int row, int col, const QString& text)
{
    // Any column other than the name column is looked up as a product code.
    const bool byName = col == stList->gridLayout().product.name;
    const QString what = byName ? QStringLiteral("상품명이") : QStringLiteral("상품코드가");
    const QString choose = QStringLiteral("\r[엔터]를 입력하거나, [상품]을 클릭하여 상품을 선택하십시오.");
    switch (takeTypedProduct(m_code + QString::number(row), byName, text)) {
    case TypedProduct::Taken:
        ShowProdPrice(row);
        return true;
    case TypedProduct::NotFound:
        Msg::show(what + QStringLiteral(" [") + text + QStringLiteral("]인 상품이 없습니다.") + choose);
        return false;
    case TypedProduct::Several:
        Msg::show(what + QStringLiteral(" [") + text + QStringLiteral("]인 상품이 여러 개입니다.") + choose);
        return false;
    // This case has no message of its own; it leaves the switch for the general refusal below.
    case TypedProduct::NoLine:
        break;
    }
    productTypingRefused(row, col);
    return false;
}

void TradeDocumentForm::quickAddProduct(int row)
{
    openProdAddMini(this, sbProdAdd, m_code + QString::number(row),
                    [this, row] { stList->goTo(stList->columnAfterProductDialog(row), row); });
}

void TradeDocumentForm::showEvent(QShowEvent* e)
{
    DocumentScreen::showEvent(e);
    // Show events come again whenever the window is hidden and reshown; the flag keeps a size the
    // user has chosen since.
    if (!m_fitted) {
        m_fitted = true;
        fitToWorkspace();
    }
}

void TradeDocumentForm::fitToWorkspace()
{
    // Fitting applies just to a form sitting directly in an MDI subwindow, and a maximized one
    // keeps its size.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea() || sub->isMaximized())
        return;
    const QSize area = sub->mdiArea()->viewport()->size();
    if (area.isEmpty())
        return;
    // Wide enough for every grid column beside the frame, the panels' own width at least.
    const QSize frame = sub->size() - size();
    int gridWidth = stList->verticalHeader()->width() + 2 * stList->frameWidth() + 24;
    for (int c = 0; c < stList->model()->columnCount(); ++c)
        if (!stList->isColumnHidden(c))
            gridWidth += stList->columnWidth(c);
    // The work area has the last word: with 1000 available, a size hint of 700 and a grid plus
    // frame of 1116, the width becomes 1000.
    const int width = std::min(area.width(), std::max(sub->sizeHint().width(), gridWidth + frame.width()));
    const int height = std::min(area.height(), 900);
    sub->resize(width, height);
    // std::clamp needs its upper bound not below its lower one; width and height were capped to
    // the area above, so neither difference is negative.
    sub->move(std::clamp(sub->x(), 0, area.width() - width), std::clamp(sub->y(), 0, area.height() - height));
}

void TradeDocumentForm::closeEvent(QCloseEvent* e)
{
    if (tcEmpOrg)
        OrgNodes::clearTree(tcEmpOrg->tree());
    if (coEmpList)
        coEmpList->clear();
    DocumentScreen::closeEvent(e);
}

/*
 * Lists the receivable rows of one department or one employee. The two combo boxes are what the
 * user sees, while the hidden boxes edEmoPK and edEmpPK hold the keys the query uses. Choosing in
 * a combo box only updates the keys; a search starts from the search button, or from
 * showDepartment and showEmployee when the summary screen opens this one. Each of these paths sets
 * m_owner before search(), since the row query picks its key box by it.
 */
#include "reports/ReportCollectOrgList.h"

#include "data/DM1.h"
#include "documents/PartyPanels.h"
#include "report/Report.h"
#include "reports/ReportDefinitions.h"
#include "shell/SessionPc.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/OrgNodes.h"
#include "ui/SafeConnect.h"
#include "ui/TreeComboBox.h"

#include <QPushButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPushButton>

QPointer<TfrmReportCollectOrgList> frmReportCollectOrgList;

namespace {

// Takes the addresses of the owner and of the two box pointers, because the boxes do not exist yet
// when the definition is made. The row query follows them at search time and so sees the current
// owner and keys.
ReportDefinition orgListDefinition(const ReceivableBook::Owner* owner, QLineEdit* const* emo, QLineEdit* const* emp)
{
    ReportDefinition s;
    s.form = QStringLiteral("frmReportCollectOrgList");
    s.caption = QStringLiteral("미수금 집계 - 영업주체별 내역");
    s.periodCode = QStringLiteral("RCL");
    s.searchCaption = QStringLiteral("검색");
    s.templateFile = QStringLiteral("ListCollectOrgList.fr3");
    s.exportTitle = QStringLiteral("미수금집계 - 영업주체별");
    s.stem = QStringLiteral("미수금집계_영업주체별_");
    s.columns = ReportDefinitions::rowColumns(ReportDefinitions::Side::Receivable);
    s.rows = [owner, emo, emp](Query& q, const ListFilter& f) {
        const bool byEmployee = *owner == ReceivableBook::Owner::Employee;
        ReceivableBook::rowsOf(q, ReceivableBook::Side::Receivable, *owner,
                               byEmployee ? (*emp)->text() : (*emo)->text(), f.date1, f.date2);
    };
    s.boxes = ReportDefinitions::boxes(ReportDefinitions::Side::Receivable);
    s.sheetTotalsColumn = 5;
    s.firstDateTabOnly = true;
    return s;
}

// A key counts as set from 11 characters on; an empty box or a text of 10 characters does not.
bool keySet(const QLineEdit* box)
{
    return box->text().size() > 10;
}

}

// Hands over addresses of members that are not yet initialised. The edit boxes are assigned in the
// body below, so no search may run before that.
TfrmReportCollectOrgList::TfrmReportCollectOrgList(QWidget* parent)
    : ReportFrame(orgListDefinition(&m_owner, &edEmoPK, &edEmpPK), parent)
{
    const StaffPanel staff = StaffPanel::fields(true);
    tcEmpOrg = staff.tcEmpOrg;
    coEmpList = staff.coEmpList;
    edEmoPK = staff.edEmoPK;
    edEmpPK = staff.edEmpPK;
    // The member's phone and mail are no part of this screen.
    delete staff.edEmpPn;
    delete staff.edEmpMail;
    tcEmpOrg->setDropDownSize(220, 200);
    tcEmpOrg->setMinimumWidth(tcEmpOrg->fontMetrics().horizontalAdvance(QStringLiteral("영업본부 영업1팀")) + 40);
    coEmpList->setMinimumWidth(coEmpList->fontMetrics().horizontalAdvance(QStringLiteral("홍길동 과장")) + 40);
    edEmoPK->hide();
    edEmpPK->hide();
    QHBoxLayout* row = filters();
    // Counting up from the place after sbSelDate1 keeps the widgets in the order of the list, each
    // label before its box.
    int at = row->indexOf(sbSelDate1) + 1;
    for (QWidget* w : {static_cast<QWidget*>(new QLabel(QStringLiteral("부서"), this)), static_cast<QWidget*>(tcEmpOrg),
                       static_cast<QWidget*>(new QLabel(QStringLiteral("담당"), this)), static_cast<QWidget*>(coEmpList),
                       static_cast<QWidget*>(edEmoPK), static_cast<QWidget*>(edEmpPK)})
        row->insertWidget(at++, w);
    onSignal(tcEmpOrg, &TreeComboBox::selectedItemChanged, this, [this] { tcEmpOrgChange(); });
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so code
    // that selects a member must set edEmpPK itself.
    onSignal(coEmpList, &QComboBox::activated, this, [this] { coEmpListChange(); });
    setSheetHeading([this] {
        return QList<XlsxSheet::Cell>{{0, 0, tcEmpOrg->currentText()}, {0, 1, coEmpList->currentText()},
                                      {0, 3, ReportDefinitions::periodText(*this)}};
    });
    setFillReport([this](Report& r) {
        r.object(QStringLiteral("mePart")).setText(tcEmpOrg->currentText());
        r.object(QStringLiteral("mePerson")).setText(coEmpList->currentText());
    });
}

void TfrmReportCollectOrgList::FormShow()
{
    ReportFrame::FormShow();
    // With the first date blank the period reaches back to the oldest row.
    dpDate1->setMaskedText(QString());
    dpDate2->setMaskedText(Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    ShowEmpOrgList();
    tcEmpOrg->setFocus();
}

void TfrmReportCollectOrgList::ShowEmpOrgList()
{
    // Only the department box is filled in, as loading the tree concerns no other part of the
    // panel.
    StaffPanel staff;
    staff.tcEmpOrg = tcEmpOrg;
    staff.loadDepartments(frmDM1->main());
    tcEmpOrg->tree()->expandAll();
    tcEmpOrg->tree()->scrollToTop();
}

// A new department brings its own members, so the employee key is cleared. The next search then
// covers the whole department until a member is chosen.
void TfrmReportCollectOrgList::tcEmpOrgChange()
{
    const QString key = OrgNodes::chosenOrgPK(*tcEmpOrg);
    StaffPanel staff;
    staff.coEmpList = coEmpList;
    staff.listMembers(frmDM1->main(), key);
    edEmpPK->clear();
    edEmoPK->setText(key);
}

void TfrmReportCollectOrgList::coEmpListChange()
{
    const int i = coEmpList->currentIndex();
    if (i >= 0 && !coEmpList->itemData(i).toString().isEmpty())
        edEmpPK->setText(coEmpList->itemData(i).toString());
    dpDate1->setFocus();
}

void TfrmReportCollectOrgList::ShowCollectOrgEmo()
{
    m_owner = ReceivableBook::Owner::Department;
    search();
}

void TfrmReportCollectOrgList::ShowCollectOrgEmp()
{
    m_owner = ReceivableBook::Owner::Employee;
    search();
}

void TfrmReportCollectOrgList::sbDateClick()
{
    if (!keySet(edEmoPK))
        return;   // no department chosen
    // With both keys set the employee wins, being the narrower choice.
    if (keySet(edEmpPK))
        ShowCollectOrgEmp();
    else
        ShowCollectOrgEmo();
}

// An empty key is allowed and lists the rows without a department. That is why the search is
// started directly and not through sbDateClick, which would stop at an empty key. The employee key
// is cleared so that none stays from an earlier choice.
void TfrmReportCollectOrgList::showDepartment(const QString& key, const QString& name)
{
    StaffPanel staff;
    staff.tcEmpOrg = tcEmpOrg;
    staff.coEmpList = coEmpList;
    staff.showStored(name, QString());
    staff.listMembers(frmDM1->main(), key);
    edEmpPK->clear();
    edEmoPK->setText(key);
    ShowCollectOrgEmo();
}

// Looks the employee up by key, not by name, and adds an entry only if none has that key, so
// showing the same one twice makes no duplicate. The key box is set by hand because selecting by
// code does not run coEmpListChange.
void TfrmReportCollectOrgList::showEmployee(const QString& key, const QString& name)
{
    // The employee is shown by name; the list offers the department's members again
    // once a department is chosen.
    if (coEmpList->findData(key) < 0)
        coEmpList->addItem(name, key);
    coEmpList->setCurrentIndex(coEmpList->findData(key));
    edEmpPK->setText(key);
    ShowCollectOrgEmp();
}

void TfrmReportCollectOrgList::drillDown(int row)
{
    openBookRowOf(row);
}

/*
 * Lists the sales lines behind one sum row. The definition holds pointers to the screen's owner
 * fields, so one definition serves whichever owner is set last. showOwner fills those fields and
 * the dates, then searches.
 */
#include "reports/ReportSaleOrgList.h"

#include "report/Report.h"
#include "ui/MaskEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmReportSaleOrgList> frmReportSaleOrgList;

namespace {
ReportDefinition detail(const bool* employee, const QString* key)
{
    ReportDefinition d = StatusReports::orgDetail();
    // Key and flag are read through the pointers at each query, not when the definition is built.
    // The pointers are taken before the members are initialised, so nothing may read them during
    // base construction.
    d.rows = [employee, key](Query& q, const ListFilter& f) {
        StatusBook::lines(q, ReportSide::Sale, *employee ? StatusBook::By::EmployeeOnly : StatusBook::By::DepartmentOnly,
                          *key, f.date1, f.date2);
    };
    return d;
}
}

TfrmReportSaleOrgList::TfrmReportSaleOrgList(QWidget* parent) : ReportFrame(detail(&m_employee, &m_key), parent)
{
    edEmoName = new QLineEdit(this);
    edEmoName->setObjectName(QStringLiteral("edEmoName"));
    edEmpName = new QLineEdit(this);
    edEmpName->setObjectName(QStringLiteral("edEmpName"));
    QHBoxLayout* row = filters();
    // Counting up from 0 puts both label and box pairs ahead of the frame's own filters.
    int at = 0;
    for (auto [label, box] : {std::pair{QStringLiteral("부서"), edEmoName}, std::pair{QStringLiteral("담당자"), edEmpName}}) {
        box->setReadOnly(true);
        row->insertWidget(at++, new QLabel(label, this));
        row->insertWidget(at++, box);
    }
    // The period is the one the sums were searched with.
    dpDate1->setReadOnly(true);
    dpDate2->setReadOnly(true);
    sbDate->hide();
    if (sbSelDate1)
        sbSelDate1->hide();
    setSheetHeading([this] {
        return QList<XlsxSheet::Cell>{{0, 0, edEmoName->text()}, {0, 1, edEmpName->text()}, {0, 3, periodText()}};
    });
    setFillReport([this](Report& r) {
        r.object(QStringLiteral("memo2")).setText(QStringLiteral("매출현황 - 영업주체별 (상세)"));
        r.object(QStringLiteral("meGr")).setText(edEmoName->text());
        r.object(QStringLiteral("meGood")).setText(edEmpName->text());
    });
}

void TfrmReportSaleOrgList::showOwner(bool employee, const QString& key, const QString& name, const QString& date1,
                                      const QString& date2)
{
    m_employee = employee;
    m_key = key;
    // Only one box is filled, so heading and printout name either a department or an employee.
    edEmoName->setText(employee ? QString() : name);
    edEmpName->setText(employee ? name : QString());
    dpDate1->setMaskedText(date1);
    dpDate2->setMaskedText(date2);
    // Searching comes last, since the query reads the owner and period set above.
    search();
}

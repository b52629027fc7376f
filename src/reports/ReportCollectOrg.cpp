/*
 * Sums receivables per department or per employee and opens the rows behind a sum. The radio
 * buttons are read when the search button is pressed; ShowCollectEmo or ShowCollectEmp then stores
 * the grouping in m_byEmployee and searches. The definition's row query reads that flag through a
 * pointer, and drillDown uses it to choose the owner kind for TfrmReportCollectOrgList.
 */
#include "reports/ReportCollectOrg.h"

#include "shell/ScreenRegistry.h"
#include "reports/ReportCollectOrgList.h"
#include "reports/ReportDefinitions.h"
#include "shell/SessionPc.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"

#include <QPushButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QPushButton>

QPointer<TfrmReportCollectOrg> frmReportCollectOrg;

namespace {

// Shown as the key of the group without an owner. drillDown takes an empty key as nothing chosen,
// so this group needs a key of its own.
const QString kNoOwnerKey = QStringLiteral("00000000000000000");

ReportDefinition orgDefinition(TfrmReportCollectOrg* self, const bool* byEmployee)
{
    ReportDefinition s;
    s.form = QStringLiteral("frmReportCollectOrg");
    s.caption = QStringLiteral("미수금 집계 - 영업주체별 집계");
    s.periodCode = QStringLiteral("RCO");
    s.searchCaption = QStringLiteral("검색");
    s.templateFile = QStringLiteral("ListCollectOrg.fr3");
    s.exportTitle = QStringLiteral("미수금집계 - 영업주체별");
    s.stem = QStringLiteral("미수금집계_영업주체별_");
    s.columns = ReportDefinitions::summaryColumns(ReportDefinitions::Side::Receivable, QStringLiteral("EMO_PK"),
                                            QStringLiteral("영업담당"), QStringLiteral("owner_pk"),
                                            QStringLiteral("owner_name"));
    s.columns[0] = s.columns[0].mapped([](const QVariant& v) {
        const QString k = v.toString();
        return k.isEmpty() ? kNoOwnerKey : k;
    });
    // Only the rows without an owner key come without a name.
    s.columns[1] = s.columns[1].mapped([](const QVariant& v) {
        return v.isNull() ? QStringLiteral("[미지정]") : v.toString();
    });
    // Captures the pointer, not the value: the grouping is looked up at each search, after the
    // definition has long been built.
    s.rows = [byEmployee](Query& q, const ListFilter& f) {
        ReceivableBook::perOwner(q, *byEmployee ? ReceivableBook::Owner::Employee : ReceivableBook::Owner::Department,
                                 f.date1, f.date2);
    };
    s.grouped = true;
    s.boxes = ReportDefinitions::boxes(ReportDefinitions::Side::Receivable, true);
    s.sheetTotalsColumn = 6;
    s.firstDateTabOnly = true;
    Q_UNUSED(self);
    return s;
}

}

// The base is built before m_byEmployee gets its value, so only its address may be passed here,
// and nothing may read through it until the members are initialised.
TfrmReportCollectOrg::TfrmReportCollectOrg(QWidget* parent) : ReportFrame(orgDefinition(this, &m_byEmployee), parent)
{
    raEmo = new QRadioButton(QStringLiteral("부서별 집계"), this);
    raEmo->setObjectName(QStringLiteral("raEmo"));
    raEmp = new QRadioButton(QStringLiteral("담당자별 집계"), this);
    raEmp->setObjectName(QStringLiteral("raEmp"));
    raEmo->setChecked(true);
    QHBoxLayout* row = filters();
    const int at = row->indexOf(sbDate);
    // Both go in at the same place, so the one inserted last stands first: raEmo, raEmp, sbDate.
    row->insertWidget(at, raEmp);
    row->insertWidget(at, raEmo);
    setSheetHeading([this] {
        return QList<XlsxSheet::Cell>{{0, 0, raEmp->isChecked() ? raEmp->text() : raEmo->text()},
                                      {0, 2, ReportDefinitions::periodText(*this)}};
    });
}

void TfrmReportCollectOrg::FormShow()
{
    ReportFrame::FormShow();
    // A blank first date sorts before every date, so the first search covers everything up to
    // today.
    dpDate1->setMaskedText(QString());
    dpDate2->setMaskedText(Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    dpDate1->setFocus();
}

void TfrmReportCollectOrg::ShowCollectEmo()
{
    m_byEmployee = false;
    search();
}

void TfrmReportCollectOrg::ShowCollectEmp()
{
    m_byEmployee = true;
    search();
}

void TfrmReportCollectOrg::sbDateClick()
{
    if (raEmp->isChecked())
        ShowCollectEmp();
    else
        ShowCollectEmo();
}

void TfrmReportCollectOrg::drillDown(int row)
{
    QString key = model(0)->text(row, 0);
    QString name = model(0)->text(row, 1);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    // Turns the shown key back into the empty one that ReceivableBook::rowsOf expects for rows
    // without an owner.
    if (key == kNoOwnerKey) {
        key.clear();
        name.clear();
    }
    const QString form = QStringLiteral("frmReportCollectOrgList");
    auto* list = qobject_cast<TfrmReportCollectOrgList*>(ScreenRegistry::openGranted(form, form));
    if (!list)
        return;
    // The dates must be set before showEmployee or showDepartment, because those search at once.
    list->dpDate1->setMaskedText(dpDate1->maskedText());
    list->dpDate2->setMaskedText(dpDate2->maskedText());
    if (m_byEmployee)
        list->showEmployee(key, name);
    else
        list->showDepartment(key, name);
}

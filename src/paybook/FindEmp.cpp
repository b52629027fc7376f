/*
 * Shows the employees in a modal list and hands the chosen one to the screen that asked.
 * openFindEmp puts the caller code into the hidden edClient before the dialog runs; a click or
 * Enter then goes through stEmpClick, which looks the code up in the route table and calls the
 * target's takeEmployee. Routes must be registered with TfrmFindEmp::route beforehand, or a pick
 * reaches nobody. Grid row n stands for m_rows[n - 1], row 0 being the header.
 */
#include "paybook/FindEmp.h"
#include "core/ShownText.h"
#include "core/AmountText.h"

#include "data/DM1.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/StringGrid.h"
#include "ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPointer<TfrmFindEmp> frmFindEmp;

namespace {
// A static inside the function is built on first use, so a route can be registered during program
// start whatever the order of initialisation.
QHash<QString, std::function<EmpPickTarget*()>>& routes()
{
    static QHash<QString, std::function<EmpPickTarget*()>> r;
    return r;
}
}

// The code is upper-cased here and again at lookup, so case does not matter; a second route for
// the same code replaces the first. The function is asked at each pick, so the screen may open or
// close after registration.
void TfrmFindEmp::route(const QString& code, std::function<EmpPickTarget*()> target)
{
    routes().insert(code.toUpper(), std::move(target));
}

TfrmFindEmp::TfrmFindEmp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFindEmp"));
    setWindowTitle(QStringLiteral("사원 선택"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    sbExit = namedButton(this, "sbExit", QStringLiteral("닫기"));
    edClient = named(new QLineEdit(this), "edClient");
    edClient->hide();
    bar->addStretch(1);
    bar->addWidget(sbExit);
    root->addLayout(bar);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* pv = new QVBoxLayout(page);
    stEmp = named(new StringGrid(page), "stEmp");
    stEmp->setColCount(14);
    stEmp->setHeaders({QStringLiteral("Emp_PK"), QStringLiteral("사번"), QStringLiteral("성명"), QStringLiteral("부양가족"),
                       QStringLiteral("소득세적용율"), QStringLiteral("국민연금 여부"), QStringLiteral("국민연금 납부"),
                       QStringLiteral("건강보험 여부"), QStringLiteral("건강보험 납부"), QStringLiteral("요양보험 여부"),
                       QStringLiteral("요양보험 납부"), QStringLiteral("고용보험 여부"), QStringLiteral("고용보험 납부"),
                       QStringLiteral("기본급")});
    // Only the number and name columns have a width; the others hold data at width 0, among them
    // column 0, the key that stEmpClick tests.
    for (int c = 0; c < 14; ++c)
        stEmp->setColWidth(c, c == 1 ? 130 : c == 2 ? 120 : 0);
    stEmp->setSelectionBehavior(QAbstractItemView::SelectRows);
    stEmp->setSelectionMode(QAbstractItemView::SingleSelection);
    stEmp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stEmp->verticalHeader()->setDefaultSectionSize(20);
    stEmp->setMinimumSize(290, 300);
    stEmp->installEventFilter(this);
    pv->addWidget(stEmp, 1);
    laEmp = named(new QLabel(page), "laEmp");
    laEmp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pv->addWidget(laEmp);
    tabs->addTab(page, QStringLiteral("사원"));
    root->addWidget(tabs, 1);
    // A fixed window: its frame is drawn for this size, not for whatever the layout grows to.
    setFixedSize(sizeHint());

    // Closing this way does not take back an employee already handed over by a click.
    onSignal(sbExit, &QPushButton::clicked, this, [this] { reject(); });
    // Qt counts data rows from 0 and the grid's own calls count the header as row 0, so the first
    // employee arrives as 0 and is passed on as 1.
    onSignal(stEmp, &QTableWidget::cellClicked, this, [this](int row, int) { stEmpClick(row + 1); });
    onSignal(stEmp, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        stEmpClick(row + 1);
        accept();
    });
}

TfrmFindEmp::~TfrmFindEmp()
{
    // The test keeps the destruction of some other instance from clearing the pointer to the open
    // picker.
    if (frmFindEmp == this)
        frmFindEmp = nullptr;
}

void TfrmFindEmp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events can come again, for example after minimising; loading only once keeps the
    // current row.
    if (m_shown)
        return;
    m_shown = true;
    ShowEmp();
    stEmp->setFocus();
}

void TfrmFindEmp::ShowEmp()
{
    m_rows = PaySlipStore::employees(frmDM1->main());
    stEmp->clearData();
    // An empty list still gets one blank row under the header; stEmpClick ignores it because row 1
    // exceeds the size 0.
    if (m_rows.empty()) {
        stEmp->setRowCountWithHeader(2);
        laEmp->clear();
        return;
    }
    stEmp->setRowCountWithHeader(int(m_rows.size()) + 1);
    // Grid and m_rows must stay in the same order, because a click finds its employee by position
    // and not by key.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const auto& e = m_rows[i];
        const QStringList cells{e.pk, e.code, e.name, e.depfam, e.tax, e.npy, e.npp, e.hiy, e.hip, e.lcy, e.lc, e.eiy, e.eip, e.basePay};
        for (int c = 0; c < cells.size(); ++c)
            stEmp->setCell(c, int(i) + 1, cells[c]);
    }
    stEmp->setRow(1);
    laEmp->setText(QStringLiteral("1 / %1").arg(m_rows.size()));
}

void TfrmFindEmp::stEmpClick(int row)
{
    if (row < 1 || row > int(m_rows.size()) || stEmp->cell(0, row).isEmpty())
        return;
    laEmp->setText(QStringLiteral("%1 / %2").arg(FormatCount(row), FormatCount(m_rows.size())));
    const auto it = routes().constFind(edClient->text().trimmed().toUpper());
    if (it == routes().constEnd())
        return;
    // The route may answer nullptr when its screen is not open; the label has moved on, but
    // nothing is delivered.
    if (EmpPickTarget* t = (*it)())
        t->takeEmployee(m_rows[size_t(row - 1)]);
}

bool TfrmFindEmp::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == stEmp && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter picks only when a caller code is set; otherwise the key goes on to the normal
        // handling. row() already counts the header, so it needs no + 1 here.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !edClient->text().isEmpty()) {
            runGuarded([this] {
                stEmpClick(stEmp->row());
                accept();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void openFindEmp(QWidget* owner, const QString& code)
{
    if (frmFindEmp)
        return;
    auto* picker = new TfrmFindEmp(owner);
    // The global is set before the modal loop, so a call made while the picker is open returns at
    // the check above. The delete after the loop clears it again through the destructor.
    frmFindEmp = picker;
    picker->edClient->setText(code);
    execModal(picker);
    delete picker;
}

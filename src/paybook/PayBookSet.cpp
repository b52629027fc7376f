/*
 * Lists the employees with the figures their pay is calculated from, and opens the entry form for
 * the chosen one. The constructor describes a single list page, and the grid, counter and model
 * are fetched from it by index 0 once it has been added. The chosen row's hidden emp_pk is the
 * link to the entry form, which receives it through its edPK box. The grid's minimum width, worked
 * out in the constructor, later decides the window size in FormShow.
 */
#include "paybook/PayBookSet.h"
#include "books/MoneySql.h"
#include "paybook/PayBookEmp.h"

#include "data/Query.h"
#include "data/Topics.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QLineEdit>

QPointer<TfrmPayBookSet> frmPayBookSet;

namespace {
// A stored amount as a number the engine adds ('' and NULL as 0).
QString asNumber(const char* column)
{
    // Works from the inside out: blanks are trimmed, an empty text becomes NULL, NULL becomes '0',
    // and the cast comes last so that it meets no empty text. Without this, one NULL part would
    // make the sum of both base pays NULL. The column goes into the SQL as it stands, so pass
    // fixed names and no input.
    return QStringLiteral("cast(coalesce(nullif(trim(%1), ''), '0') as numeric(18,4))").arg(QLatin1String(column));
}
}

TfrmPayBookSet::TfrmPayBookSet(QWidget* parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("frmPayBookSet"));
    setWindowTitle(QStringLiteral("사원별 급여계산 기초자료"));
    resize(1110, 560);

    sbIns = addButton("sbIns", QStringLiteral("기초자료 입력"));
    sbHint = addButton("sbHint", QStringLiteral("?"));
    addToolStretch();
    sbExit = addExitButton();

    ListPage emps;
    emps.caption = QStringLiteral("사원별 급여계산 기초자료");
    emps.grid = QStringLiteral("stList");
    emps.counter = QStringLiteral("laList");
    emps.queryButton = QStringLiteral("sbDate");
    emps.sortable = true;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The insurance of a pair of columns stands above the amount's heading.
    const int dateWidth = std::max(80, fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
    // The field names are columns of emp, except emp_basetotal, which the query below computes.
    // emp_pk has to stay in the list although hidden, as sbInsClick reads the key from it.
    emps.columns = {
        ListColumn::hidden(QStringLiteral("emp_pk"), QStringLiteral("EMP_PK")),
        ListColumn::text(QStringLiteral("사원번호"), 100, QStringLiteral("emp_code")),
        ListColumn::text(QStringLiteral("성명"), 90, QStringLiteral("emp_name")),
        ListColumn::text(QStringLiteral("입사일"), dateWidth, QStringLiteral("emp_date1")),
        ListColumn::text(QStringLiteral("작성일"), dateWidth, QStringLiteral("emp_pbdate")),
        ListColumn::text(QStringLiteral("부양"), 50, QStringLiteral("emp_depfam")).aligned(right).sortedAsNumber(),
        ListColumn::text(QStringLiteral("적용율(%)"), 80, QStringLiteral("emp_tax")).aligned(right).sortedAsNumber(),
        ListColumn::money(QStringLiteral("기본급여"), 85, QStringLiteral("emp_basetotal")),
        ListColumn::text(QStringLiteral("적용"), 40, QStringLiteral("emp_npy")),
        ListColumn::money(QStringLiteral("국민연금\n소득월액"), 85, QStringLiteral("emp_np")),
        ListColumn::text(QStringLiteral("적용"), 40, QStringLiteral("emp_hiy")),
        ListColumn::money(QStringLiteral("건강보험\n보수월액"), 85, QStringLiteral("emp_hi")),
        ListColumn::text(QStringLiteral("적용"), 40, QStringLiteral("emp_eiy")),
        ListColumn::money(QStringLiteral("고용보험\n보수월액"), 80, QStringLiteral("emp_ei")),
        ListColumn::text(QStringLiteral("적용"), 40, QStringLiteral("emp_lcy")),
        ListColumn::money(QStringLiteral("노인장기요양보험\n요양보험"), 80, QStringLiteral("emp_lc")),
    };
    // Adds taxable and tax-free base pay under the name emp_basetotal, which the base pay column
    // shows. The filter is not used, so the list holds every employee.
    emps.query = [](Query& q, const ListFilter&) {
        q.add(QStringLiteral("Select e.*, ")
              + MoneySql::column(asNumber("e.emp_basepay") + QStringLiteral(" + ") + asNumber("e.emp_basepayfree"),
                                 QStringLiteral("emp_basetotal"))
              + QStringLiteral(" from emp e"));
        q.add(QStringLiteral(" order by emp_code"));
    };
    emps.counterText = ListPage::positionOrBlank;
    // Creates page 0; grid, counterLabel and model may be asked for it from here on.
    addPage(emps);
    refreshOn({Topic::Emp});
    stList = grid(0);
    laList = counterLabel(0);
    // The listed columns, as wide as the font needs, and about ten rows fit without scrolling.
    stList->fitColumnsToFont();
    // Summed after fitColumnsToFont, so that the widths are the final ones. The minimum is capped:
    // columns of 1000 give 1030, columns of 1300 give 1240.
    int columns = 0;
    for (int c = 0; c < model(0)->columnCount(); ++c)
        if (!stList->isColumnHidden(c))
            columns += stList->columnWidth(c);
    // Beyond the screen's width the grid scrolls sideways instead.
    stList->setMinimumSize(std::min(columns + 30, 1240), 330);

    onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
    onSignal(sbHint, &QPushButton::clicked, this, [this] { sbHintClick(); });
}

// Clears the global pointer before the base classes are torn down. The comparison keeps the
// pointer of another instance that may have taken its place.
TfrmPayBookSet::~TfrmPayBookSet()
{
    if (frmPayBookSet == this)
        frmPayBookSet = nullptr;
}

void TfrmPayBookSet::ShowEmp()
{
    run(0);
}

void TfrmPayBookSet::sbInsClick()
{
    // With no row chosen the key stays empty and leads to the same message as a row without one.
    const int row = currentRow(0);
    const QString key = row >= 0 ? model(0)->value(row, QStringLiteral("emp_pk")).toString() : QString();
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 입력할 자료를 선택하십시오."));
        return;
    }
    TfrmPayBookEmp* f = openFromList(frmPayBookEmp, [] { return new TfrmPayBookEmp; });
    // The key has to be in the box before the two calls below, which take no argument of their
    // own.
    f->edPK->setText(key);
    f->ShowEmp();
    f->ShowEmpFam();
}

void TfrmPayBookSet::sbHintClick()
{
    Msg::show(QStringLiteral("사원별 급여계산 기초자료를 보여줍니다.\r\r: 사원정보, 부양가족(본인제외), 소득세 적용율,\r"
                             "  기본급여(과세+비과세), 연금/보험료의 적용여부, 부담금"));
}

void TfrmPayBookSet::FormShow()
{
    // As large as the grid's columns need, and not below the usual size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // The largest need wins. A grid minimum of 1030 asks for 1090, so the usual 1100 holds;
        // the capped 1240 gives 1300.
        const QSize least = sub->minimumSizeHint();
        WindowRegistry::centreChild(this, std::max({least.width(), stList->minimumWidth() + 60, 1100}), std::max(least.height(), 520));
    }
    ListScreen::FormShow();
}

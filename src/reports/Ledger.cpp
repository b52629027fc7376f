/*
 * Shows the sales ledger of one customer for a period: sales lines, collections and the balance
 * that results, to be printed or saved as PDF. The customer and the period come in through
 * setCustomer() and setPeriod(), or the dates are typed. sbDateClick() then runs the queries in a
 * fixed order; they share m_sums, which holds the exact sums, and m_unshown, which gathers the
 * names of totals too large to show. Printing and saving run no query of their own: prepare()
 * copies the texts of the boxes and the rows of the two lists.
 */
#include "reports/Ledger.h"
#include "core/ShownText.h"

#include "core/AmountText.h"
#include "core/ConvertError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "frames/ListScreen.h"
#include "master/CallerRegistry.h"
#include "master/FindCust.h"
#include "master/FindDate.h"
#include "platform/AppPaths.h"
#include "report/Report.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

// A guarded pointer: it turns null by itself when the window is destroyed.
QPointer<TfrmLedger> frmLedger;

namespace {

const QString kForm = QStringLiteral("Ledger");

// The report names link a column to its place in Ledger.fr3 whatever its position in the grid:
// quantity stands before unit and price here but is MeA7, after MeA5 and MeA6. ShowListTrans()
// sums three of these columns by field name, so renaming a field means changing it there too.
QList<ListColumn> transColumns()
{
    return {ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("TS_PK")),
            ListColumn::hidden(QStringLiteral("pd_pk"), QStringLiteral("PD_PK")),
            ListColumn::date(QStringLiteral("거래일"), 80, QStringLiteral("ts_date")).reportAs(QStringLiteral("MeA1")),
            ListColumn::text(QStringLiteral("상품코드"), 80, QStringLiteral("pd_code")).reportAs(QStringLiteral("MeA2")),
            ListColumn::text(QStringLiteral("상품명"), 120, QStringLiteral("pd_name")).reportAs(QStringLiteral("MeA3")),
            ListColumn::text(QStringLiteral("규격"), 50, QStringLiteral("pd_size")).reportAs(QStringLiteral("MeA4")),
            ListColumn::quantity(QStringLiteral("수량"), 50, QStringLiteral("pd_qty")).reportAs(QStringLiteral("MeA7")),
            ListColumn::text(QStringLiteral("단위"), 50, QStringLiteral("pd_unit")).reportAs(QStringLiteral("MeA5")),
            ListColumn::money(QStringLiteral("단가"), 70, QStringLiteral("pd_price")).reportAs(QStringLiteral("MeA6")),
            ListColumn::money(QStringLiteral("공급가액"), 80, QStringLiteral("pd_supply_won")).reportAs(QStringLiteral("MeA8")),
            ListColumn::money(QStringLiteral("세액"), 70, QStringLiteral("pd_tax_won")).reportAs(QStringLiteral("MeA9")),
            ListColumn::money(QStringLiteral("합계"), 80, QStringLiteral("pd_sum_whole")).reportAs(QStringLiteral("MeA10")),
            ListColumn::text(QStringLiteral("비고"), 70, QStringLiteral("ts_etc")).reportAs(QStringLiteral("MeA11")),
            ListColumn::hidden(QStringLiteral("pd_duty"), QStringLiteral("면세여부")),
            ListColumn::hidden(QString())};
}

// ShowListCollect() sums the five money columns by the field names given here, and prepare() hands
// the MeB names to the report.
QList<ListColumn> collectColumns()
{
    return {ListColumn::hidden(QStringLiteral("cb_pk"), QStringLiteral("CB_PK")),
            ListColumn::date(QStringLiteral("날짜"), 80, QStringLiteral("cb_date")).reportAs(QStringLiteral("MeB1")),
            ListColumn::money(QStringLiteral("수금합계"), 100, QStringLiteral("cb_total")).reportAs(QStringLiteral("MeB2")),
            ListColumn::money(QStringLiteral("현금"), 90, QStringLiteral("cb_cash")).reportAs(QStringLiteral("MeB3")),
            ListColumn::money(QStringLiteral("카드"), 90, QStringLiteral("cb_card")).reportAs(QStringLiteral("MeB4")),
            ListColumn::money(QStringLiteral("어음"), 90, QStringLiteral("cb_draft")).reportAs(QStringLiteral("MeB5")),
            ListColumn::money(QStringLiteral("수금할인"), 90, QStringLiteral("cb_discount")).reportAs(QStringLiteral("MeB6")),
            ListColumn::text(QStringLiteral("비고"), 289, QStringLiteral("cb_memo")).reportAs(QStringLiteral("MeB7"))};
}

// Boxes are read-only unless the caller says otherwise, as most of them only display what a search
// or a picker has found. The owner deletes them.
QLineEdit* box(QWidget* owner, const char* name, bool readOnly = true, bool right = false)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    if (right)
        e->setAlignment(Qt::AlignRight);
    return e;
}

// Hands the new model back through the reference; the grid owns it, so it lives as long as the
// grid. A column of width zero or less is hidden but still holds its values, which is how keys
// travel with the rows.
ListGrid* gridFor(QWidget* owner, const char* name, const QList<ListColumn>& columns, ListModel*& model)
{
    auto* g = new ListGrid(owner);
    g->setObjectName(QLatin1String(name));
    model = new ListModel(columns, g);
    g->setModel(model);
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width <= 0)
            g->setColumnHidden(c, true);
        else
            g->setColumnWidth(c, columns[c].width);
    }
    return g;
}

// Gives the text with its mask even when the box is blank. The queries get the dates in this form,
// the printout through printedDate() instead.
QString dateText(const MaskEdit* e)
{
    return e->maskedText();
}

// A date box's text for the printout: empty when nothing was typed.
QString printedDate(const MaskEdit* e)
{
    return e->isBlank() ? QString() : e->maskedText();
}

// The columns of a grid by their report names, the rows as shown.
void addSource(Report& r, const QString& name, const ListModel* m)
{
    QStringList names;
    // Maps the report's column number to the grid's. If the two leading key columns carry no
    // report name, report column 0 reads grid column 2, the date.
    QList<int> columnOf;
    for (int c = 0; c < m->columns().size(); ++c)
        if (!m->columns()[c].reportName.isEmpty()) {
            names << m->columns()[c].reportName;
            columnOf << c;
        }
    // The callback keeps a pointer to the model, not a copy of the rows, so the model must outlive
    // the use of the report. Here the reports are local to a click and the models belong to the
    // form.
    r.setDataSource(name, names, m->rowCount(), [m, columnOf](int row, int k) { return m->text(row, columnOf[k]); });
}

}

// Builds the window from top to bottom: buttons, customer and period, headings, summary, then the
// two lists. No data is read here; FormShow() fills the company's side and sbDateClick() the
// figures.
TfrmLedger::TfrmLedger(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("frmLedger"));
    setWindowTitle(QStringLiteral("거래처원장 - 매출"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnDesktop);
    CallerRegistry::add(QStringLiteral("frmLedger"), this);
    // A report: its boxes hold searches, nothing to save.
    setGuardsInput(false);

    auto* root = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    sbSavePdf = button("sbSavePdf", QStringLiteral("PDF저장"));
    sbSaveXls = button("sbSaveXls", QStringLiteral("엑셀저장"));
    sbPrint = button("sbPrint", QStringLiteral("인쇄"));
    sbExit = button("sbExit", QStringLiteral("종료"));
    // The ledger has no spreadsheet export: the button stays, doing nothing.
    sbSaveXls->setEnabled(false);
    tools->addStretch();
    for (QPushButton* b : {sbSavePdf, sbSaveXls, sbPrint, sbExit})
        tools->addWidget(b);
    root->addLayout(tools);

    // Customer and period.
    auto* choose = new QHBoxLayout;
    edCustCName = box(this, "edCustCName");
    edCustCName->setMinimumWidth(edCustCName->fontMetrics().horizontalAdvance(QStringLiteral("(주)한빛상사 영업본부")));
    // Holds the key of the chosen customer, by which all queries are made. It is hidden but not
    // idle: a change of its text loads the contacts.
    edCustPK = box(this, "edCustPK");
    edCustPK->hide();
    sbCallCust = button("sbCallCust", QStringLiteral("..."));
    sbCallCust->setToolTip(QStringLiteral("거래처를 선택합니다."));
    sbCallCust->setFixedWidth(sbCallCust->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    dpDate1 = MaskEdit::dateBox(this);
    dpDate1->setObjectName(QStringLiteral("dpDate1"));
    dpDate2 = MaskEdit::dateBox(this);
    dpDate2->setObjectName(QStringLiteral("dpDate2"));
    sbSelDate1 = button("sbSelDate1", QStringLiteral("기간"));
    sbSelDate1->setToolTip(QStringLiteral("미리 설정된 기간을 선택합니다."));
    sbDate = button("sbDate", QStringLiteral("조회"));
    choose->addWidget(new QLabel(QStringLiteral("거래처"), this));
    choose->addWidget(edCustCName, 1);
    choose->addWidget(sbCallCust);
    choose->addWidget(edCustPK);
    choose->addSpacing(16);
    choose->addWidget(new QLabel(QStringLiteral("조회기간"), this));
    choose->addWidget(dpDate1);
    choose->addWidget(new QLabel(QStringLiteral("-"), this));
    choose->addWidget(dpDate2);
    choose->addWidget(sbSelDate1);
    choose->addWidget(sbDate);
    root->addLayout(choose);

    // Heading: the company, the date, the customer.
    auto* heading = new QHBoxLayout;
    auto* hq = new QGroupBox(QStringLiteral("공급자"), this);
    auto* hqGrid = new QGridLayout(hq);
    edHQName = box(this, "edHQName");
    edHQPn = box(this, "edHQPn");
    edHQFax = box(this, "edHQFax");
    edHQEmail = box(this, "edHQEmail");
    edDate = box(this, "edDate");
    hqGrid->addWidget(new QLabel(QStringLiteral("상호"), hq), 0, 0);
    hqGrid->addWidget(edHQName, 0, 1, 1, 3);
    hqGrid->addWidget(new QLabel(QStringLiteral("전화"), hq), 1, 0);
    hqGrid->addWidget(edHQPn, 1, 1);
    hqGrid->addWidget(new QLabel(QStringLiteral("팩스"), hq), 1, 2);
    hqGrid->addWidget(edHQFax, 1, 3);
    hqGrid->addWidget(new QLabel(QStringLiteral("이메일"), hq), 2, 0);
    hqGrid->addWidget(edHQEmail, 2, 1);
    hqGrid->addWidget(new QLabel(QStringLiteral("작성일"), hq), 2, 2);
    hqGrid->addWidget(edDate, 2, 3);
    auto* cust = new QGroupBox(QStringLiteral("거래처"), this);
    auto* custGrid = new QGridLayout(cust);
    edCName = box(this, "edCName");
    edPn = box(this, "edPn");
    edEmail = box(this, "edEmail");
    edFax = box(this, "edFax");
    edAddr = box(this, "edAddr");
    coCustCp = new QComboBox(this);
    coCustCp->setObjectName(QStringLiteral("coCustCp"));
    // Editable so that a name missing from the list can be shown by setEditText(), with a
    // read-only line so that the user can only choose.
    coCustCp->setEditable(true);
    coCustCp->lineEdit()->setReadOnly(true);
    custGrid->addWidget(new QLabel(QStringLiteral("상호"), cust), 0, 0);
    custGrid->addWidget(edCName, 0, 1);
    custGrid->addWidget(new QLabel(QStringLiteral("담당자"), cust), 0, 2);
    custGrid->addWidget(coCustCp, 0, 3);
    custGrid->addWidget(new QLabel(QStringLiteral("전화"), cust), 1, 0);
    custGrid->addWidget(edPn, 1, 1);
    custGrid->addWidget(new QLabel(QStringLiteral("팩스"), cust), 1, 2);
    custGrid->addWidget(edFax, 1, 3);
    custGrid->addWidget(new QLabel(QStringLiteral("이메일"), cust), 2, 0);
    custGrid->addWidget(edEmail, 2, 1);
    custGrid->addWidget(new QLabel(QStringLiteral("주소"), cust), 2, 2);
    custGrid->addWidget(edAddr, 2, 3);
    heading->addWidget(hq, 1);
    heading->addWidget(cust, 1);
    root->addLayout(heading);

    // Summary.
    auto* summary = new QGroupBox(QStringLiteral("요약"), this);
    auto* sumRow = new QHBoxLayout(summary);
    edReceivable = box(this, "edReceivable", true, true);
    edTsTotal = box(this, "edTsTotal", true, true);
    // The one summary box that takes typing. What is typed goes to the printout, while the balance
    // is worked out from m_sums; the next search writes the box anew.
    edDiscount = box(this, "edDiscount", false, true);
    edCbTotal = box(this, "edCbTotal", true, true);
    edUncollect = box(this, "edUncollect", true, true);
    for (auto [label, e] : {std::pair{"전잔금", edReceivable}, {"매출합계", edTsTotal}, {"할인", edDiscount},
                            {"수금합계", edCbTotal}, {"미수금합계", edUncollect}}) {
        sumRow->addWidget(new QLabel(QString::fromUtf8(label), summary));
        sumRow->addWidget(e, 1);
    }
    root->addWidget(summary);

    // The two lists with their totals and counts.
    auto list = [&](const QString& title, ListGrid* g, QLabel*& total, const char* totalName, QLabel*& count,
                    const char* countName) {
        auto* caption = new QHBoxLayout;
        caption->addWidget(new QLabel(title, this));
        caption->addStretch();
        total = new QLabel(this);
        total->setObjectName(QLatin1String(totalName));
        count = new QLabel(this);
        count->setObjectName(QLatin1String(countName));
        caption->addWidget(total);
        caption->addSpacing(12);
        caption->addWidget(count);
        root->addLayout(caption);
        root->addWidget(g, 1);
    };
    // The grids and their models must exist before the calls below, which place the grids in the
    // layout and create the labels for totals and counts.
    stListTrans = gridFor(this, "stListTrans", transColumns(), m_trans);
    stListCollect = gridFor(this, "stListCollect", collectColumns(), m_collect);
    list(QStringLiteral("매출내역"), stListTrans, laTransTotal, "laTransTotal", laTrans, "laTrans");
    list(QStringLiteral("수금내역"), stListCollect, laCollectTotal, "laCollectTotal", laCollect, "laCollect");

    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    onSignal(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
    onSignal(sbSavePdf, &QPushButton::clicked, this, [this] { sbSavePdfClick(); });
    onSignal(sbCallCust, &QPushButton::clicked, this, [this] { sbCallCustClick(); });
    onSignal(sbSelDate1, &QPushButton::clicked, this, [this] { sbSelDate1Click(); });
    onSignal(sbDate, &QPushButton::clicked, this, [this] { sbDateClick(); });
    onSignal(edCustPK, &QLineEdit::textChanged, this, [this] { ShowContacts(); });
    // The key handling of these three boxes is in eventFilter(), which leads from the customer
    // through the dates to the search.
    for (QWidget* w : {static_cast<QWidget*>(edCustCName), static_cast<QWidget*>(dpDate1), static_cast<QWidget*>(dpDate2)})
        w->installEventFilter(this);
    resize(1000, 700);
}

// Sets today's date, the company's data and an empty period. Without a company its boxes keep what
// they had. The focus goes to the customer, where Enter opens the picker while the box is empty.
void TfrmLedger::FormShow()
{
    edDate->setText(Session::today().toString(QStringLiteral("yyyy-MM-dd")));
    if (const auto& c = Session::state().company) {
        edHQName->setText(c->cname);
        edHQPn->setText(c->pn);
        edHQFax->setText(c->fax);
        edHQEmail->setText(c->cpMail);
    }
    dpDate1->setMaskedText(QString());
    dpDate2->setMaskedText(QString());
    stListTrans->fitColumnsToFont();
    stListCollect->fitColumnsToFont();
    edCustCName->setFocus();
}

// Takes over the customer chosen in the picker; the first two arguments are not used. The key is
// written last, because that starts ShowContacts(), which falls back on the name put into coCustCp
// just before.
void TfrmLedger::setCustomer(TargetFields, Sheet, const CustomerChoice& c)
{
    edCustCName->setText(c.name);
    edCName->setText(c.name);
    coCustCp->setEditText(c.ceo);
    edPn->setText(c.phone);
    edEmail->setText(c.email);
    edFax->setText(c.fax);
    edAddr->setText(c.address);
    // Writing the key lists its contacts; the same key again lists them anew too.
    const bool same = edCustPK->text() == c.key;
    // QLineEdit reports a change only when the text differs, hence the comparison made before this
    // line and the direct call after it.
    edCustPK->setText(c.key);
    if (same)
        ShowContacts();
}

// Only writes the dates. The search follows from the callback that sbSelDate1Click() passes to the
// picker.
void TfrmLedger::setPeriod(TargetFields, const QString& from, const QString& to)
{
    dpDate1->setMaskedText(from);
    dpDate2->setMaskedText(to);
}

// Lists the customer's contacts and chooses the first. Without any, the name shown before stays,
// which after setCustomer() is the one that came with the choice.
void TfrmLedger::ShowContacts()
{
    // Read before clear(), which empties the edit line along with the list.
    const QString shown = coCustCp->currentText();
    coCustCp->clear();
    const QStringList names = ReceivableBook::contactNames(frmDM1->main(), edCustPK->text());
    coCustCp->addItems(names);
    if (!names.isEmpty())
        coCustCp->setCurrentIndex(0);
    else
        coCustCp->setEditText(shown);
}

void TfrmLedger::sbCallCustClick()
{
    openFindCust(this, QStringLiteral("LET"));
}

void TfrmLedger::sbSelDate1Click()
{
    // Whatever the user did in the picker, the search follows.
    openFindDate(this, sbSelDate1, QStringLiteral("LET"), [this] { sbDateClick(); });
}

// Reads the balance carried into the period. Without a customer no query is made and the sum stays
// as sbDateClick() has reset it.
void TfrmLedger::ShowReceivable()
{
    if (edCustPK->text().isEmpty())
        return;
    // Kept exactly: a 전잔금 past the money type is not shown, the 미수금합계
    // built on it still is when that fits.
    m_sums.carried = ReceivableBook::carriedIn(frmDM1->main(), edCustPK->text(), dateText(dpDate1), dateText(dpDate2));
    edReceivable->setText(shown(m_sums.carried, QStringLiteral("전잔금")));
}

// Formats a sum, or returns an empty text and notes the name when the sum does not fit the money
// type. A name is noted once even if two totals share it. As the calls leave this trace, their
// order is the order of names in the closing message.
QString TfrmLedger::shown(const MoneySum& s, const QString& name)
{
    if (s.fits())
        return FormatAmountText(s.value());
    if (!m_unshown.contains(name))
        m_unshown << name;
    return QString();
}

// Has the sums kept outside the two lists put into m_sums. It must run before ShowListTrans(),
// which may reset the round-off, and before ShowCollectSum(), which only displays the collected
// sum.
void TfrmLedger::ShowTransSum()
{
    ReceivableBook::ledgerBookSums(frmDM1->main(), edCustPK->text(), dateText(dpDate1), dateText(dpDate2), m_sums);
    // Without any discount the box is left empty here, and sbDateClick() later turns that into 0.
    edDiscount->setText(m_sums.discountAny ? shown(m_sums.discount, QStringLiteral("할인")) : QString());
}

// Loads the sales lines and takes their sums from the loaded rows, so the totals always belong to
// the lines in view.
void TfrmLedger::ShowListTrans()
{
    Query q(frmDM1->main());
    ReceivableBook::ledgerLines(q, edCustPK->text(), dateText(dpDate1), dateText(dpDate2));
    q.open();
    m_trans->load(q);
    const int n = m_trans->rowCount();
    if (n == 0) {
        // No lines, no sales: the round-off of no statement counts for nothing.
        m_sums.roundOff = MoneySum();
        edTsTotal->setText(QStringLiteral("0"));
        // Emptied so that no total or count of an earlier search stays on the screen or reaches
        // the printout as MeTotalA.
        laTransTotal->clear();
        laTrans->clear();
        return;
    }
    // The three line sums have to be in m_sums before sales() is asked for the total below.
    m_sums.linesSupply = m_trans->exactSum(QStringLiteral("pd_supply_won"));
    m_sums.linesTax = m_trans->exactSum(QStringLiteral("pd_tax_won"));
    m_sums.lines = m_trans->exactSum(QStringLiteral("pd_sum_whole"));
    laTrans->setText(FormatCount(n) + QStringLiteral(" 건"));
    // One after the other, so that the message names them in this order.
    const QString supply = shown(m_sums.linesSupply, QStringLiteral("공급가액"));
    const QString tax = shown(m_sums.linesTax, QStringLiteral("세액"));
    const QString total = shown(m_sums.lines, QStringLiteral("합계금액"));
    laTransTotal->setText(QStringLiteral("공급가액: ") + supply + QStringLiteral("   세액: ") + tax
                          + QStringLiteral("   합계금액: ") + total + QStringLiteral(" "));
    edTsTotal->setText(shown(m_sums.sales(), QStringLiteral("매출합계")));
}

// Shows the sum ShowTransSum() has fetched, not one added up from the list, so it can run before
// the collections are loaded.
void TfrmLedger::ShowCollectSum()
{
    edCbTotal->setText(shown(m_sums.collected, QStringLiteral("수금합계")));
}

// Loads the collections and writes one caption with five totals. With no rows the count and the
// caption are emptied, so nothing of an earlier customer remains.
void TfrmLedger::ShowListCollect()
{
    Query q(frmDM1->main());
    ReceivableBook::ledgerCollections(q, edCustPK->text(), dateText(dpDate1), dateText(dpDate2));
    q.open();
    m_collect->load(q);
    const int n = m_collect->rowCount();
    if (n == 0) {
        laCollect->clear();
        laCollectTotal->clear();
        return;
    }
    laCollect->setText(FormatCount(n) + QStringLiteral(" 건"));
    // One after the other, so that the message names them in this order.
    QString line;
    // Each entry holds the field, the label in the caption and the name for the message. They
    // differ for the discount only: its message name is longer, to tell it from the discount box
    // of the summary, which is noted under the short one.
    for (auto [field, label, name] : {std::tuple{"cb_total", "수금합계", "수금합계"}, {"cb_cash", "현금", "현금"},
                                      {"cb_card", "카드", "카드"}, {"cb_draft", "어음", "어음"},
                                      {"cb_discount", "할인", "수금할인"}})
        line += (line.isEmpty() ? QString() : QStringLiteral("   ")) + QString::fromUtf8(label) + QStringLiteral(": ")
                + shown(m_collect->exactSum(QLatin1String(field)), QString::fromUtf8(name));
    laCollectTotal->setText(line + QStringLiteral(" "));
}

// The whole search, used by the button, the period picker and the Enter or Tab key in the second
// date. The steps build on each other through m_sums and must keep this order, with the balance
// last, when all its parts are known.
void TfrmLedger::sbDateClick()
{
    // Both are reset first, as a step that finds nothing leaves its part of the sums untouched,
    // and old names would come up again in the message.
    m_sums = {};
    m_unshown.clear();
    ShowReceivable();
    ShowTransSum();
    ShowListTrans();
    ShowCollectSum();
    ShowListCollect();
    // A box without rows reads 0; one past the money type stays empty. The
    // balance is summed exactly from the parts, so it shows whenever it fits.
    const std::pair<QLineEdit*, QString> boxes[] = {{edReceivable, QStringLiteral("전잔금")},
                                                    {edTsTotal, QStringLiteral("매출합계")},
                                                    {edDiscount, QStringLiteral("할인")},
                                                    {edCbTotal, QStringLiteral("수금합계")}};
    // An empty box has two meanings, and m_unshown tells them apart: a missing discount is not
    // named there and becomes 0, while one too large is named and stays empty.
    for (const auto& [box, name] : boxes)
        if (box->text().isEmpty() && !m_unshown.contains(name))
            box->setText(QStringLiteral("0"));
    edUncollect->setText(shown(m_sums.uncollected(), QStringLiteral("미수금합계")));
    // One message after all boxes are filled, naming every total left out, instead of one for
    // each.
    if (!m_unshown.isEmpty())
        Msg::show(unshownTotalsMessage(m_unshown));
}

// Serves printing and saving alike. It takes the texts as they stand in the boxes, so a total too
// large to show is empty on paper too. False means that the template did not load or the report
// could not be prepared.
bool TfrmLedger::prepare(Report& r)
{
    if (!r.load(QStringLiteral("Ledger.fr3")))
        return false;
    auto set = [&r](const char* name, const QString& text) { r.object(QLatin1String(name)).setText(text); };
    set("meCom", QStringLiteral("상호: ") + edHQName->text() + QStringLiteral(" /전화: ") + edHQPn->text()
                     + QStringLiteral(" /팩스: ") + edHQFax->text() + QStringLiteral("  /이메일: ") + edHQEmail->text());
    set("meDate", edDate->text());
    set("meCust1", QStringLiteral("상호: ") + edCName->text() + QStringLiteral(" /담당자: ") + coCustCp->currentText()
                       + QStringLiteral(" /전화: ") + edPn->text());
    set("meCust2", QStringLiteral(" 이메일: ") + edEmail->text() + QStringLiteral(" /팩스: ") + edFax->text()
                       + QStringLiteral(" /주소: ") + edAddr->text());
    set("meDate1", printedDate(dpDate1));
    set("meDate2", printedDate(dpDate2));
    set("MeSum1", edReceivable->text());
    set("MeSum2", edTsTotal->text());
    set("MeSum3", edCbTotal->text());
    set("MeSum4", edDiscount->text());
    set("MeSum5", edUncollect->text());
    set("MeTotalA", laTransTotal->text());
    set("MeTotalB", laCollectTotal->text());
    // The report finds the sales lines under UserSetA with the MeA names and the collections under
    // UserSetB with the MeB names.
    addSource(r, QStringLiteral("UserSetA"), m_trans);
    addSource(r, QStringLiteral("UserSetB"), m_collect);
    return r.prepare();
}

void TfrmLedger::sbPrintClick()
{
    // Rows in the sales list stand for a search that has found something; without them no report
    // is built.
    if (m_trans->rowCount() == 0) {
        Msg::show(QStringLiteral("인쇄할 자료가 없습니다.\r자료 검색을 먼저하신후 인쇄하십시오."));
        return;
    }
    Report r;
    if (!prepare(r))
        return;
    if (r.print(Session::chosenPrinter()))
        Msg::show(QStringLiteral("보고서가 인쇄되었습니다."));
    else
        Msg::show(QStringLiteral("인쇄 오류입니다."));
}

// Returns the path of the written file, or an empty text when the report could not be prepared or
// exported. The log entry, with the customer's key, is written only after the export has
// succeeded.
QString TfrmLedger::sbSavePdfClick()
{
    Report r;
    if (!prepare(r))
        return {};
    const QString path = AppPaths::newSaveFile(QStringLiteral("거래처원장_"), QStringLiteral("pdf"));
    if (!r.exportPdf(path))
        return {};
    ListScreen::offerSavedFile(path, true);
    WriteUserLog(kForm, QStringLiteral("PDF저장"), edCustPK->text());
    return path;
}

// Leads the keyboard through the search: customer, first date, second date, search. A key used
// here returns true and does not reach the box; other keys and events go on to the base class.
bool TfrmLedger::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return ChildForm::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (o == edCustCName && enter) {
        // Enter in an empty box opens the picker; once a customer is there it moves on to the
        // first date.
        if (edCustCName->text().isEmpty())
            sbCallCustClick();
        else
            dpDate1->setFocus();
        return true;
    }
    // Tab is handled like Enter in both date boxes. Shift+Tab arrives as a different key,
    // Key_Backtab, and so still moves back in the usual way.
    if (o == dpDate1 && (enter || key == Qt::Key_Tab)) {
        dpDate2->setFocus();
        return true;
    }
    // Leaving the second date starts the search. A space left in the masked text marks a missing
    // digit: "2026-04-  " opens the period picker, "2026-04-30" searches at once. The first date
    // is not tested here.
    if (o == dpDate2 && (enter || key == Qt::Key_Tab)) {
        // An incomplete date asks for a period instead.
        if (dpDate2->maskedText().contains(QLatin1Char(' ')))
            sbSelDate1Click();
        else
            sbDateClick();
        return true;
    }
    return ChildForm::eventFilter(o, e);
}

/*
 * Shows the invoice totals of one VAT period, sales on page 0 and purchases on page 1, and prints
 * the page in front. A chosen year and term pass through MakeTerm() into three date boxes.
 * search() reads those boxes, loads both pages into m_totals and notes the period, year and term
 * it used. showTotals() then writes the total boxes, finding them by names put together from
 * parts, while the list callbacks read the same totals through found(). Printing takes its figures
 * from the boxes and its lines from m_totals, so a search must have run for the chosen term first.
 */
#include "reports/InvoiceTotalsScreen.h"
#include "core/ShownText.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "report/Report.h"
#include "shell/SessionPc.h"
#include "shell/SessionState.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

using namespace InvoiceTotals;

namespace {

// The field names must match those fillList() hands over. Tax-free lists have no tax column,
// though fillList() supplies a tax value for them too. The purchase flag matters to taxed lists
// only, where it narrows the last column by one.
QList<ListColumn> columns(bool taxed, bool purchase)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    if (!taxed)
        return {ListColumn::hidden(QStringLiteral("cust_pk"), QStringLiteral("ts_pk")),
                ListColumn::text(QStringLiteral("번호"), 50, QStringLiteral("no")),
                ListColumn::text(QStringLiteral("사업자등록번호"), 120, QStringLiteral("ein")),
                ListColumn::text(QStringLiteral("상호(법인명)"), 200, QStringLiteral("name")),
                ListColumn::quantity(QStringLiteral("매수"), 70, QStringLiteral("sheets")).aligned(right),
                ListColumn::money(QStringLiteral("공급가액"), 140, QStringLiteral("supply")),
                ListColumn::text(QStringLiteral("비고"), 110, QStringLiteral("memo"))};
    return {ListColumn::hidden(QStringLiteral("cust_pk"), QStringLiteral("ts_pk")),
            ListColumn::text(QStringLiteral("번호"), 40, QStringLiteral("no")),
            ListColumn::text(QStringLiteral("사업자등록번호"), 120, QStringLiteral("ein")),
            ListColumn::text(QStringLiteral("상호(법인명)"), 200, QStringLiteral("name")),
            ListColumn::quantity(QStringLiteral("매수"), 50, QStringLiteral("sheets")).aligned(right),
            ListColumn::money(QStringLiteral("공급가액"), 110, QStringLiteral("supply")),
            ListColumn::money(QStringLiteral("세액"), 110, QStringLiteral("tax")),
            ListColumn::text(QStringLiteral("비고"), purchase ? 79 : 80, QStringLiteral("memo"))};
}

// Numbers the lines from 1 in the order of the totals' list, the same order and numbering
// printPage() uses. The remarks column is left blank.
void fillList(ListModel& m, const Totals& t)
{
    QList<QVariantList> rows;
    int no = 0;
    for (const ListLine& l : t.list)
        rows << QVariantList{l.custPk, ++no, l.ein, l.name, QString::number(l.sheets), l.supply.toString(), l.tax.toString(), QString()};
    // These names pair by position with the values of each row above, so a new field has to be
    // added at the same place in both.
    m.loadValues({QStringLiteral("cust_pk"), QStringLiteral("no"), QStringLiteral("ein"), QStringLiteral("name"),
                  QStringLiteral("sheets"), QStringLiteral("supply"), QStringLiteral("tax"), QStringLiteral("memo")},
                 rows);
}

// Runs while the base class is still being constructed, before m_totals exists. The callbacks
// therefore only store the pointer here; they may call found() once the constructor has finished.
ReportDefinition declaration(Kind kind, InvoiceTotalsScreen* self)
{
    const bool taxed = kind == Kind::Taxed;
    ReportDefinition d;
    d.form = taxed ? QStringLiteral("frmTaxInvoiceTable") : QStringLiteral("frmTaxFInvoiceTable");
    d.caption = taxed ? QStringLiteral("세금계산서 합계표") : QStringLiteral("계산서 합계표");
    d.dates = false;
    d.sortable = false;
    d.outputs = ListOutput::Print;
    d.grid = QStringLiteral("stList1");
    d.counter = QString();
    d.columns = columns(taxed, false);
    d.fill = [self](ListModel& m, const ListFilter&) { fillList(m, self->found(0)); };

    ListPage purc;
    purc.caption = taxed ? QStringLiteral("매입 세금계산서") : QStringLiteral("매입 계산서");
    purc.name = QStringLiteral("paPurc");
    purc.grid = QStringLiteral("stList2");
    purc.counter = QString();
    purc.columns = columns(taxed, true);
    purc.runOnShow = false;
    purc.fill = [self](ListModel& m, const ListFilter&) { fillList(m, self->found(1)); };
    // The order sets the page index: the definition itself is page 0, this one page 1. grid(),
    // found(), m_totals and showTotals() all count the same way.
    d.morePages = {purc};
    return d;
}

// The measures of a row of boxes: customers, sheets, supply and (taxed) tax.
const char* const kMeasures[] = {"Cust", "Page", "Supply", "Tax"};

QString count(qint64 n)
{
    return FormatAmountText(QString::number(n));
}

// Takes n characters from a zero-based position: of "2026-04-01", (0, 4) gives "2026", (5, 2)
// gives "04" and (8, 2) gives "01". A text that is too short yields a shorter or empty part.
QString datePart(const QString& date, int from, int n)
{
    return date.mid(from, n);
}

// "2026년04월01일 ~ 2026년06월30일"
QString periodWords(const Period& p)
{
    auto words = [](const QString& d) {
        return datePart(d, 0, 4) + QStringLiteral("년") + datePart(d, 5, 2) + QStringLiteral("월") + datePart(d, 8, 2)
            + QStringLiteral("일");
    };
    return words(p.date1) + QStringLiteral(" ~ ") + words(p.date2);
}

}

InvoiceTotalsScreen::InvoiceTotalsScreen(Kind kind, QWidget* parent) : ReportFrame(declaration(kind, this), parent), m_kind(kind)
{
    LaCName = named(new QLabel(this), "LaCName");
    LaEin = named(new QLabel(this), "LaEin");
    LaCeo = named(new QLabel(this), "LaCeo");
    LaAddr = named(new QLabel(this), "LaAddr");
    // These labels are never laid out; they hold the company's data, which ShowHQ1() writes and
    // printPage() reads.
    for (QLabel* l : {LaCName, LaEin, LaCeo, LaAddr})
        l->hide();

    stList1 = grid(0);
    stList2 = grid(1);
    auto* tabs = findChild<QTabWidget*>(QStringLiteral("apList"));
    tabs->setTabText(0, taxed() ? QStringLiteral("매출 세금계산서") : QStringLiteral("매출 계산서"));
    tabs->widget(0)->setObjectName(QStringLiteral("paSale"));
    tabs->setCurrentIndex(0);

    buildPeriodBar();
    buildBoxes(0);
    buildBoxes(1);
}

// Builds the notice and the period bar. The signals are connected last, so that filling the two
// choices here does not yet call MakeTerm().
void InvoiceTotalsScreen::buildPeriodBar()
{
    auto* notice = new QLabel(taxed() ? QStringLiteral("올바른 조회을 위해 '전자세금계산서 매입분'과 '전자세금계산서 외의 발급분'을 꼭 확인하십시오. ")
                                      : QStringLiteral("올바른 조회을 위해 '전자계산서 매입분'과 '전자계산서 외의 발급분'을 꼭 확인하십시오. "),
                              this);
    notice->setObjectName(QStringLiteral("laNotice"));
    notice->setStyleSheet(QStringLiteral("color: #c00000"));

    coYear = named(new QComboBox(this), "coYear");
    const auto [first, last] = InvoiceTotals::invoiceDates(frmDM1->main(), m_kind);
    coYear->addItems(InvoiceTotals::years(first, last, Session::today()));
    coYear->setCurrentText(QString::number(Session::today().year()));
    coTerm = named(new QComboBox(this), "coTerm");
    coTerm->addItems(InvoiceTotals::terms());
    // No term is chosen at the start, so the date boxes stay empty. sbFindClick() and PrintList()
    // take empty dates as the sign that a period is still to be chosen.
    coTerm->setCurrentIndex(-1);
    coTerm->setMinimumContentsLength(12);
    edDate1 = named(new QLineEdit(this), "edDate1");
    edDate2 = named(new QLineEdit(this), "edDate2");
    for (QLineEdit* e : {edDate1, edDate2}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 20);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // The cut-off date is kept in a box that is not shown; MakeTerm() writes it together with the
    // two dates and search() reads it back.
    edEndDate = hiddenBox(this, "edEndDate");

    // The frame's search button, renamed, moves from the sales page to the bar above both pages.
    sbFind = sbDate;
    sbFind->setObjectName(QStringLiteral("sbFind"));
    // The button has to leave its old layout before it joins the bar; removeWidget() does not
    // delete it. No click is connected here, as sbDateClick() is overridden to call sbFindClick().
    filters()->removeWidget(sbFind);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("거래기간"), this));
    bar->addWidget(coYear);
    bar->addWidget(coTerm);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("("), this));
    bar->addWidget(edDate1);
    bar->addWidget(new QLabel(QStringLiteral("-"), this));
    bar->addWidget(edDate2);
    bar->addWidget(new QLabel(QStringLiteral(")"), this));
    bar->addSpacing(8);
    bar->addWidget(sbFind);
    bar->addStretch();
    // The cast relies on the frame's outermost layout being a box layout. The notice goes in at 1
    // first, so that the bar at 2 lands directly below it.
    auto* root = static_cast<QBoxLayout*>(layout());
    root->insertWidget(1, notice);
    root->insertLayout(2, bar);

    for (QComboBox* c : {coYear, coTerm})
        c->installEventFilter(this);
    onSignal(coTerm, &QComboBox::currentIndexChanged, this, [this] { MakeTerm(); });
    // A new year recomputes the dates only after a term has filled them. It does not search: the
    // figures stay those of the last search until the next one.
    onSignal(coYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!edDate1->text().isEmpty())
            MakeTerm();
    });
}

// Lays out seven rows of read-only boxes: section caption in column 0, row caption in column 1,
// the measures from column 2 on. A box is named "ed", section, measure, row and page digit, so
// "edECustC1" is the number of customers with business numbers in the electronic section of the
// sales page. showTotals() and printPage() put together the same names.
void InvoiceTotalsScreen::buildBoxes(int page)
{
    const bool sale = page == 0;
    const QString digit = QString::number(page + 1);
    // Tax is the last entry of kMeasures and of the headings, so tax-free invoices leave it out
    // simply by stopping after three.
    const int measures = taxed() ? 4 : 3;
    // The purchase page of tax-free invoices shows the section totals and the grand total only.
    const bool rowsShown = taxed() || sale;

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    const QStringList heads{QStringLiteral("거래처수"), QStringLiteral("매 수"), QStringLiteral("공급가액"), QStringLiteral("세액")};
    for (int m = 0; m < measures; ++m) {
        auto* h = new QLabel(heads[m], this);
        h->setAlignment(Qt::AlignCenter);
        g->addWidget(h, 0, 2 + m);
    }
    const QString business = sale ? QStringLiteral("사업자등록번호발급분") : QStringLiteral("사업자등록번호발급받은분");
    const QString resident = sale ? QStringLiteral("주민등록번호발급분") : QStringLiteral("주민등록번호발급받은분");
    QString eCaption, oCaption;
    if (taxed()) {
        eCaption = QStringLiteral("전자세금계산서\n(과세기간 종료일 \n다음달 11일까지\n") + (sale ? QStringLiteral("전송분)") : QStringLiteral("발급받은분)"));
        oCaption = sale ? QStringLiteral("위 전자세금계산서\n\n외의 발급분") : QStringLiteral("위 전자세금계산서\n\n외의 발급받은분");
    } else {
        eCaption = QStringLiteral("전자계산서\n(과세기간 종료일 \n") + (sale ? QStringLiteral("다음달 11일까지 전송분)") : QStringLiteral("다음달 11일까지 발급받은분)"));
        oCaption = sale ? QStringLiteral("위 전자계산서 외의 발급분") : QStringLiteral("위 전자계산서 외의 발급받은분");
    }
    const int countWidth = fontMetrics().horizontalAdvance(QStringLiteral("0,000,000")) + 16;
    const int amountWidth = fontMetrics().horizontalAdvance(QStringLiteral("-000,000,000,000,000")) + 16;
    struct Row {
        QString section, row, caption;
    };
    // Rows 0 to 2 are the electronic section, 3 to 5 the others, 6 the grand total, which has no
    // section letter. A "P" in the first place means the others, in the second place resident
    // numbers. The loop below relies on the sections starting at 0 and 3.
    const QList<Row> rows{{QStringLiteral("E"), QStringLiteral("All"), QStringLiteral("합 계")},
                          {QStringLiteral("E"), QStringLiteral("C"), business},
                          {QStringLiteral("E"), QStringLiteral("P"), resident},
                          {QStringLiteral("P"), QStringLiteral("All"), QStringLiteral("합 계")},
                          {QStringLiteral("P"), QStringLiteral("C"), business},
                          {QStringLiteral("P"), QStringLiteral("P"), resident},
                          {QString(), QStringLiteral("All"), QStringLiteral("합 계")}};
    int line = 1;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const bool shown = rowsShown || r.row == QLatin1String("All");
        if (i == 0 || i == 3) {
            auto* s = new QLabel(i == 0 ? eCaption : oCaption, this);
            s->setAlignment(Qt::AlignCenter);
            s->setWordWrap(true);
            s->setFrameShape(QFrame::StyledPanel);
            g->addWidget(s, line, 0, rowsShown ? 3 : 1, 1);
        }
        auto* caption = new QLabel(r.caption, this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setVisible(shown);
        g->addWidget(caption, line, 1);
        for (int m = 0; m < measures; ++m) {
            const QString name = QStringLiteral("ed") + r.section + QLatin1String(kMeasures[m]) + r.row + digit;
            auto* box = new QLineEdit(this);
            box->setObjectName(name);
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->setAlignment(m < 2 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            box->setFixedWidth(m < 2 ? countWidth : amountWidth);
            box->setVisible(shown);
            m_boxes.insert(name, box);
            g->addWidget(box, line, 2 + m);
        }
        if (shown)
            ++line;
    }
    g->setColumnStretch(2 + measures, 1);

    QVBoxLayout* pageBox = pageLayout(page);
    // Looks for the position of the layout that belongs to the grid, so that the boxes go in above
    // it; if it is not found they go to the top. On the sales page laDoubt follows directly below
    // the boxes.
    int at = 0;
    for (int i = 0; i < pageBox->count(); ++i)
        if (pageBox->itemAt(i)->layout() == besideGrid(page))
            at = i;
    pageBox->insertLayout(at, g);
    if (sale) {
        laDoubt = named(new QLabel(this), "laDoubt");
        laDoubt->setStyleSheet(QStringLiteral("color: #c00000"));
        pageBox->insertWidget(at + 1, laDoubt);
    }
}

void InvoiceTotalsScreen::FormShow()
{
    ReportFrame::FormShow();
    ShowHQ1();
    coTerm->setFocus();
}

// Without a company the labels are emptied, and the printout's company fields with them.
void InvoiceTotalsScreen::ShowHQ1()
{
    const auto& c = Session::state().company;
    LaCName->setText(c ? c->cname : QString());
    LaEin->setText(c ? c->ein : QString());
    LaCeo->setText(c ? c->ceo : QString());
    LaAddr->setText(c ? c->addr : QString());
}

// Watches the two choices only. Enter in either one searches. Keys without printable text, such as
// the arrows and Tab, go on to the base class, so the lists can still be used from the keyboard.
bool InvoiceTotalsScreen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == coYear || o == coTerm)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Goes through the button, so Enter does nothing while the button is disabled.
            sbFind->click();
            return true;
        }
        // Both are chosen from their lists only: typed characters are dropped.
        if (!k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return ReportFrame::eventFilter(o, e);
}

QString InvoiceTotalsScreen::termText() const
{
    return coTerm->currentIndex() < 0 ? QString() : coTerm->currentText();
}

// Fills the three date boxes together or leaves them all as they were, so they never mix two
// periods.
void InvoiceTotalsScreen::MakeTerm()
{
    if (coYear->currentText().isEmpty())
        return;
    // The qualification is needed: the member function of the same name hides the free function.
    const std::optional<Period> p = InvoiceTotals::MakeTerm(coYear->currentText(), termText());
    if (!p)
        return;
    edDate1->setText(p->date1);
    edDate2->setText(p->date2);
    edEndDate->setText(p->cutoff);
}

// Does not check the dates; both callers do so before. The totals must be in m_totals before
// run(), because the list callbacks read them from there. The year and term are kept along with
// the period, for the printed heading and for PrintList() to see whether the choice has changed.
void InvoiceTotalsScreen::search()
{
    const Period p{edDate1->text(), edDate2->text(), edEndDate->text()};
    m_totals[0] = InvoiceTotals::load(frmDM1->main(), m_kind, Side::Sale, p);
    m_totals[1] = InvoiceTotals::load(frmDM1->main(), m_kind, Side::Purchase, p);
    m_searched = p;
    m_searchedYear = coYear->currentText();
    m_searchedTerm = termText();
    showTotals(0);
    showTotals(1);
    run(0);
    run(1);
}

// The warning comes after the search, when the figures are already on the screen. PrintList()
// calls search() directly, since it puts the same text into its own question.
void InvoiceTotalsScreen::sbFindClick()
{
    if (edDate1->text().isEmpty() || edDate2->text().isEmpty()) {
        Msg::show(QStringLiteral("거래기간을 선택하십시오."));
        return;
    }
    search();
    const QString doubts = doubtText();
    if (!doubts.isEmpty())
        Msg::warning(doubts);
}

void InvoiceTotalsScreen::showTotals(int page)
{
    const Totals& t = m_totals[page];
    const QString digit = QString::number(page + 1);
    const QList<std::pair<QString, const Measures*>> rows{
        {QStringLiteral("EC"), &t.eC}, {QStringLiteral("EP"), &t.eP}, {QStringLiteral("EAll"), &t.eAll},
        {QStringLiteral("PC"), &t.oC}, {QStringLiteral("PP"), &t.oP}, {QStringLiteral("PAll"), &t.oAll},
        {QStringLiteral("All"), &t.all}};
    // The grand total is tested by its whole name, as splitting "All" after one letter would give
    // "A" and "ll". "EAll" splits into "E" and "All" and leads to "edECustAll1".
    for (const auto& [row, m] : rows) {
        // "EC" -> section "E", row "C"; "All" -> no section.
        const QString section = row == QLatin1String("All") ? QString() : row.left(1);
        const QString r = row == QLatin1String("All") ? row : row.mid(1);
        const QString values[4] = {count(m->customers), count(m->sheets), FormatAmountText(m->supply), FormatAmountText(m->tax)};
        // Tries all four measures for either kind; a tax-free screen has no tax box, box() returns
        // nullptr and the value is passed over.
        for (int i = 0; i < 4; ++i)
            if (QLineEdit* b = box(QStringLiteral("ed") + section + QLatin1String(kMeasures[i]) + r + digit))
                b->setText(values[i]);
    }
    if (page == 0) {
        const bool any = !t.unsent.isEmpty() || !t.unconfirmed.isEmpty();
        laDoubt->setText(any ? QStringLiteral("전송결과 미확인 %1건   미전송 %2건").arg(FormatCount(t.unconfirmed.size()), FormatCount(t.unsent.size()))
                             : QString());
    }
}

// Concerns the sales totals only. An empty result means there is nothing to warn of, and both
// callers test for that.
QString InvoiceTotalsScreen::doubtText() const
{
    const Totals& t = m_totals[0];
    if (t.unsent.isEmpty() && t.unconfirmed.isEmpty())
        return {};
    const QString e = taxed() ? QStringLiteral("전자세금계산서") : QStringLiteral("전자계산서");
    QString s = QStringLiteral("전송결과 미확인 %1건, 미전송 %2건이 있습니다.\r").arg(FormatCount(t.unconfirmed.size()), FormatCount(t.unsent.size()));
    s += QStringLiteral("전송결과 미확인 건은 합계에 들어가지 않고, 미전송 건은 '위 %1 외의 발급분'에 들어갑니다.\r").arg(e);
    const int shown = 15;
    // n counts every doubtful invoice, while only the first 15 are written out, unconfirmed ones
    // before unsent ones. With 12 unconfirmed and 6 unsent, 12 and 3 are listed, n ends at 18 and
    // the closing line reports 3 more.
    int n = 0;
    for (const auto* list : {&t.unconfirmed, &t.unsent})
        for (const Invoice& inv : *list) {
            if (n++ < shown)
                s += QStringLiteral("\r") + inv.date + QStringLiteral("  ") + inv.custName + QStringLiteral("  ")
                    + FormatAmountText(inv.supply + inv.tax) + QStringLiteral("  ")
                    + (list == &t.unsent ? QStringLiteral("미전송") : QStringLiteral("전송결과 미확인"));
        }
    if (n > shown)
        s += QStringLiteral("\r외 %1건").arg(FormatCount(n - shown));
    return s;
}

// Brings the figures in line with the chosen term, asks about doubtful sales invoices, then prints
// the page in front. Year and term are enough to compare, because the dates follow from them.
void InvoiceTotalsScreen::PrintList()
{
    if (edDate1->text().isEmpty()) {
        Msg::show(taxed() ? QStringLiteral("거래기간을 선택해 주십시오.") : QStringLiteral("거래기간을 선택하십시오."));
        return;
    }
    // The printout names the period its figures belong to: a period chosen
    // since the last search (or never searched) is searched first.
    if (!m_searched || m_searchedYear != coYear->currentText() || m_searchedTerm != termText())
        search();
    const int page = currentPage();
    if (page == 0) {
        const QString doubts = doubtText();
        if (!doubts.isEmpty() && !Msg::askYesNo(doubts + QStringLiteral("\r\r그대로 인쇄하시겠습니까?")))
            return;
    }
    if (printPage(page))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

// Fills a first sheet and as many continuation sheets as the list needs in one Report, then prints
// them together. Needs m_searched to be set, which PrintList() sees to. False means that a
// template did not load, a sheet could not be prepared or the printing failed.
bool InvoiceTotalsScreen::printPage(int page)
{
    const Side side = page == 0 ? Side::Sale : Side::Purchase;
    const Paging pg = InvoiceTotals::paging(m_kind, side);
    const Totals& t = m_totals[page];
    QStringList names;
    // One name per cell of the lines built below: number, business number, name, sheets, supply,
    // tax if taxed, and an empty remark. That makes 7 cells, or 6 without tax, and the two must
    // stay equal.
    for (int i = 1; i <= (taxed() ? 7 : 6); ++i)
        names << QStringLiteral("ME%1").arg(i);
    QList<QStringList> lines;
    for (const ListLine& l : t.list) {
        QStringList cells{QString::number(lines.size() + 1), l.ein, l.name, count(l.sheets), FormatAmountText(l.supply)};
        if (taxed())
            cells << FormatAmountText(l.tax);
        cells << QString();
        lines << cells;
    }
    const QString m0 = m_searchedYear + QStringLiteral(" 년 ") + m_searchedTerm + QStringLiteral(" (") + periodWords(*m_searched)
        + QStringLiteral(") ");
    const QString digit = QString::number(page + 1);
    // The figures are taken from the boxes, so the sheet shows them just as the screen does. A box
    // that does not exist prints empty.
    auto boxText = [this, &digit](const QString& section, const char* measure, const QString& row) {
        const QLineEdit* b = box(QStringLiteral("ed") + section + QLatin1String(measure) + row + digit);
        return b ? b->text() : QString();
    };
    // First-sheet memos from M7 on: per row of boxes, its first memo number.
    QList<std::tuple<int, QString, QString>> memoRows;
    // The rows start four memos apart, so with tax they fill M7 to M34. Tax-free sales keep the
    // same starts but write three memos of each four, leaving M10 and so on untouched. Tax-free
    // purchases have three rows, three apart, M7 to M15.
    if (taxed() || side == Side::Sale)
        memoRows = {{7, QString(), QStringLiteral("All")}, {11, QStringLiteral("E"), QStringLiteral("C")},
                    {15, QStringLiteral("E"), QStringLiteral("P")}, {19, QStringLiteral("E"), QStringLiteral("All")},
                    {23, QStringLiteral("P"), QStringLiteral("C")}, {27, QStringLiteral("P"), QStringLiteral("P")},
                    {31, QStringLiteral("P"), QStringLiteral("All")}};
    else
        memoRows = {{7, QString(), QStringLiteral("All")}, {10, QStringLiteral("E"), QStringLiteral("All")},
                    {13, QStringLiteral("P"), QStringLiteral("All")}};

    // An empty list still gives one sheet, so the totals can be printed without any lines.
    const int pages = InvoiceTotals::pageCount(static_cast<int>(lines.size()), pg);
    Report r;
    int from = 0;
    for (int k = 0; k < pages; ++k) {
        const bool first = k == 0;
        const int rows = first ? pg.firstRows : pg.nextRows;
        if (!r.load(first ? pg.first : pg.next))
            return false;
        // A sheet always has its full number of lines; those past the list print empty.
        r.setDataSource(QStringLiteral("UserSet"), names, rows, [lines, from](int row, int col) {
            const int i = from + row;
            return i < lines.size() ? lines[i].value(col) : QString();
        });
        // The heading and the company's business number go on every sheet; the other memos exist
        // for the first sheet only.
        r.object(QStringLiteral("M0")).setText(m0);
        r.object(QStringLiteral("M1")).setText(LaEin->text());
        if (first) {
            r.object(QStringLiteral("M2")).setText(LaCName->text());
            r.object(QStringLiteral("M3")).setText(LaCeo->text());
            r.object(QStringLiteral("M4")).setText(LaAddr->text());
            r.object(QStringLiteral("M5")).setText(periodWords(*m_searched));
            r.object(QStringLiteral("M6")).setText(Session::today().toString(QStringLiteral("yyyy년MM월dd일")));
            for (const auto& [at, section, row] : memoRows)
                for (int m = 0; m < (taxed() ? 4 : 3); ++m)
                    r.object(QStringLiteral("M%1").arg(at + m)).setText(boxText(section, kMeasures[m], row));
        }
        // The flag is false for the first sheet and true for those after it, which join the sheets
        // already prepared in the same Report.
        if (!r.prepare(k > 0))
            return false;
        from += rows;
    }
    return r.print(Session::chosenPrinter());
}

/*
 * Turns each status report into a ReportDefinition value: names, columns, headings and closures
 * that fetch rows through StatusBook. A report function starts from base, which fills what the
 * reports share, then overrides parts of it, so base has to come first. The closures hold copies
 * of the side and key rules and read the filter only when they are called. Several places address
 * columns by position, so the order in lineColumns is a contract for the whole code here. Double
 * clicks on statement rows end in openStatement, which relies on column 0 holding the statement
 * key.
 */
#include "reports/StatusReports.h"

#include "core/AmountText.h"
#include "data/Query.h"
#include "report/Report.h"
#include "shell/SessionState.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"

#include <QLineEdit>

namespace StatusReports {
namespace {

using By = StatusBook::By;

// Any side other than Sale takes the second text. The literals are decoded as UTF-8 because many
// of them are Korean.
QString word(Side side, const char* sale, const char* purchase)
{
    return QString::fromUtf8(side == Side::Sale ? sale : purchase);
}

// The names, outputs, totals and heading every status report shares.
ReportDefinition base(Side side, const QString& form, const QString& caption, const QString& periodCode,
                      const QString& templateFile, const QString& stem)
{
    ReportDefinition d;
    d.side = side;
    d.form = form;
    d.caption = caption;
    d.periodCode = periodCode;
    d.templateFile = templateFile;
    // The export title starts as the caption; orgDetail replaces it afterwards.
    d.exportTitle = caption;
    d.stem = stem;
    d.outputs = ListOutput::Pdf | ListOutput::Excel | ListOutput::Preview | ListOutput::Print;
    d.totalsLabel = QStringLiteral("laTaxDateTotal");
    // totalsLine labels its values by position, so supply, tax and total have to stay in this
    // order.
    d.totals = {QStringLiteral("pd_supply"), QStringLiteral("pd_tax"), QStringLiteral("pd_total")};
    d.totalsText = totalsLine;
    // A cell is row, column and text, both counted from 0, so {0, 2} is C1. The company is looked
    // up when the heading is written, not when the report is declared, and without one A1 is left
    // as an empty text.
    d.sheetCells = [](const ReportFrame& f) {
        const auto* company = Session::state().company ? &*Session::state().company : nullptr;
        return QList<XlsxSheet::Cell>{{0, 0, company ? company->cname : QString()}, {0, 2, f.periodText()}};
    };
    return d;
}

// The heading of the reports with product or department choices: A1, B1 the
// choices, D1 the period; printed as meGr and meGood.
void choicesHeading(ReportDefinition& d, bool products)
{
    // The flag is captured by value because the closures live on in the definition after this
    // function has returned.
    auto first = [products](const ReportFrame& f) { return products ? f.chosenGroupText() : f.chosenDepartmentText(); };
    auto second = [products](const ReportFrame& f) { return products ? f.chosenProductText() : f.chosenEmployeeText(); };
    // Replaces the heading that base set, so this has to run after base or the company heading
    // would win.
    d.sheetCells = [first, second](const ReportFrame& f) {
        return QList<XlsxSheet::Cell>{{0, 0, first(f)}, {0, 1, second(f)}, {0, 3, f.periodText()}};
    };
    d.reportObjects = [first, second](const ReportFrame& f, Report& r) {
        r.object(QStringLiteral("meGr")).setText(first(f));
        r.object(QStringLiteral("meGood")).setText(second(f));
    };
}

// The mode's rows and sums: the statement lines of what `chosen` makes of the filter.
void readLines(ReportMode& m, Side side, std::function<std::pair<By, QString>(const ReportFilter&)> chosen)
{
    // Each closure keeps its own copy of `chosen` and applies it to the filter it is given. Rows
    // and both kinds of sums therefore select the same lines; a rule applied to only one of them
    // would show totals that don't belong to the rows.
    m.rows = [side, chosen](Query& q, const ReportFilter& f) {
        const auto [by, key] = chosen(f);
        StatusBook::lines(q, side, by, key, f.date1, f.date2);
    };
    m.sums = [side, chosen](Query& q, const ReportFilter& f) {
        const auto [by, key] = chosen(f);
        StatusBook::lineSums(q, side, by, key, f.date1, f.date2, StatusBook::Summing::Plain);
    };
    // Same lines as the plain sums, but whole won and rest come back in separate columns. This is
    // the form to ask for when the engine has refused the plain sums with an overflow.
    m.sumsInParts = [side, chosen](Query& q, const ReportFilter& f) {
        const auto [by, key] = chosen(f);
        StatusBook::lineSums(q, side, by, key, f.date1, f.date2, StatusBook::Summing::Apart);
    };
}

// A mode over statement lines. The kind of selection is fixed here and only the key is taken from
// the filter, so a report whose kind depends on the filter calls readLines directly, as byProduct
// and byOrg do.
ReportMode listing(Side side, By by, std::function<QString(const ReportFilter&)> key)
{
    ReportMode m;
    readLines(m, side, [by, key](const ReportFilter& f) { return std::pair{by, key(f)}; });
    m.drillDown = [side](ReportFrame& frame, int row) { openStatement(side, frame, row); };
    return m;
}

// Per product: columns 0, 1 and the employee stay empty, the rest by product.
QList<ListColumn> productColumns(QList<ListColumn> columns)
{
    // The hidden column keeps its place and heading but names no field, since a product row adds
    // up many statements and has no single key. Removing the column instead would shift every
    // later index.
    columns[0] = ListColumn::hidden(QString(), QStringLiteral("TS_PK"));
    columns[1].field.clear();
    columns.last().field.clear();
    return columns;
}

// Builds the per product mode for the 12 or 13 column layout. withCustomer has to match the
// columns of the report it is added to. No drillDown is set, because these rows belong to no one
// statement.
ReportMode productTotals(Side side, By by, bool withCustomer)
{
    ReportMode m;
    m.name = QStringLiteral("chGroup");
    m.caption = QStringLiteral("상품별 합계");
    m.columns = productColumns(lineColumns(withCustomer));
    // With the customer column, 11 is the customer and 12 the employee, which productColumns has
    // already emptied. Without it 11 is the employee itself, so nothing is left to clear.
    if (withCustomer)
        m.columns[11].field.clear();
    // The customer key is passed for either selection; with By::All it plays no part, since every
    // line of the period counts.
    m.rows = [side, by](Query& q, const ReportFilter& f) {
        StatusBook::productSums(q, side, by, f.customerKey, f.date1, f.date2);
    };
    m.grouped = true;
    return m;
}

}

QList<ListColumn> lineColumns(bool withCustomer)
{
    // Positions 0 to 10 are the same in both layouts. productColumns, productTotals, byOrg and
    // openStatement depend on them, so a column inserted here means changing their indexes too.
    QList<ListColumn> c{ListColumn::hidden(QStringLiteral("ts_pk"), QStringLiteral("TS_PK")),
                        ListColumn::date(QStringLiteral("발행일"), 80, QStringLiteral("ts_date")),
                        ListColumn::text(QStringLiteral("상품코드"), 80, QStringLiteral("pd_code")),
                        ListColumn::text(QStringLiteral("상품명"), 90, QStringLiteral("pd_name")),
                        ListColumn::text(QStringLiteral("규격"), 50, QStringLiteral("pd_size")),
                        ListColumn::text(QStringLiteral("단위"), 50, QStringLiteral("pd_unit")),
                        ListColumn::money(QStringLiteral("단가"), 80, QStringLiteral("pd_price")),
                        ListColumn::quantity(QStringLiteral("수량"), 50, QStringLiteral("pd_qty")),
                        ListColumn::money(QStringLiteral("공급가액"), 90, QStringLiteral("pd_supply")),
                        ListColumn::money(QStringLiteral("세액"), 90, QStringLiteral("pd_tax")),
                        ListColumn::money(QStringLiteral("합계"), 100, QStringLiteral("pd_total"))};
    // The customer goes in before the employee, which keeps the employee last in both layouts, as
    // productColumns expects from columns.last().
    if (withCustomer)
        c << ListColumn::text(QStringLiteral("거래처명"), 100, QStringLiteral("cust_name"));
    c << ListColumn::text(QStringLiteral("담당자"), withCustomer ? 68 : 70, QStringLiteral("emp_name"));
    return c;
}

QString totalsLine(const ListPage::Sums& s)
{
    return QStringLiteral("공급가액: ") + ListPage::shown(s.value(0)) + QStringLiteral("   세액: ")
        + ListPage::shown(s.value(1)) + QStringLiteral("   합계금액: ") + ListPage::shown(s.value(2)) + QStringLiteral(" ");
}

void openStatement(Side side, ReportFrame& frame, int row)
{
    // Reads the key from the first page's model. A row with nothing in column 0 gets the message
    // and opens no statement.
    const QString key = frame.model(0)->text(row, 0);
    if (key.isEmpty()) {
        Msg::show(QStringLiteral("먼저 조회할 자료를 선택하십시오."));
        return;
    }
    ReportFrame::openBookRow(side == Side::Sale ? QStringLiteral("TRS") : QStringLiteral("TRP"), key);
}

ReportDefinition byPeriod(Side side)
{
    ReportDefinition d = base(side, word(side, "frmReportSaleDate", "frmReportPurcDate"),
                              word(side, "매출현황 - 기간별", "매입현황 - 기간별"), word(side, "RS1", "RP1"),
                              word(side, "ListSaleDate.fr3", "ListPurcDate.fr3"),
                              word(side, "매출현황_기간별_", "매입현황_기간별_"));
    d.grid = QStringLiteral("stTransDate");
    d.counter = QStringLiteral("laTransDate");
    d.columns = lineColumns();
    // A single mode with an empty key, as By::All selects by period alone.
    d.modes = {listing(side, By::All, [](const ReportFilter&) { return QString(); })};
    return d;
}

ReportDefinition byCustomer(Side side)
{
    ReportDefinition d = base(side, word(side, "frmReportSaleCust", "frmReportPurcCust"),
                              word(side, "매출현황 - 거래처별", "매입현황 - 거래처별"), word(side, "RS2", "RP2"),
                              word(side, "ListSaleCust.fr3", "ListPurcCust.fr3"),
                              word(side, "매출현황_거래처별_", "매입현황_거래처별_"));
    // The customer is already chosen and stands in the heading, so the 12 column layout is used;
    // the per product mode below passes false to match it.
    d.columns = lineColumns(false);
    d.customer = {QStringLiteral("edCustPK"), QStringLiteral("edCustCName")};
    d.customerPicker = word(side, "RESC", "REPC");
    d.customerLabel = word(side, "거래처", "거래처명");
    d.customerEmptiesGrid = true;
    d.sheetCells = [](const ReportFrame& f) {
        return QList<XlsxSheet::Cell>{{0, 0, f.edCustCName->text()}, {0, 2, f.periodText()}};
    };
    d.reportObjects = [](const ReportFrame& f, Report& r) { r.object(QStringLiteral("meCom2")).setText(f.edCustCName->text()); };
    d.modes = {listing(side, By::Customer, [](const ReportFilter& f) { return f.customerKey; })};
    // Only sales get the second mode and the check box that switches to it. Purchases keep the one
    // listing and set positionOnClick instead.
    if (side == Side::Sale) {
        ReportMode perProduct = productTotals(side, By::Customer, false);
        perProduct.hint = QStringLiteral("지정한 기간의 매출을 상품별로 보여줍니다.");
        d.modes << perProduct;
        d.modeCheck = true;
    } else {
        d.positionOnClick = true;
    }
    return d;
}

ReportDefinition byProduct(Side side)
{
    ReportDefinition d = base(side, word(side, "frmReportSaleProd", "frmReportPurcProd"),
                              word(side, "매출현황 - 상품별", "매입현황 - 상품별"), word(side, "RS3", "RP3"),
                              word(side, "ListSaleProd.fr3", "ListPurcProd.fr3"),
                              word(side, "매출현황_상품별_", "매입현황_상품별_"));
    d.columns = lineColumns();
    d.productChooser = true;
    choicesHeading(d, true);
    d.productPicker = word(side, "RESP", "REPP");
    ReportMode list;
    // The search page lists a product only when one was found; the group page
    // a product, else a group, else everything.
    auto chosen = [](const ReportFilter& f) {
        // The order of the tests is the precedence. Product P with group G gives {Product, P};
        // group G alone gives {Group, G}; neither gives {All, empty}. A product search that found
        // nothing gives {Product, empty} and so doesn't fall through to listing everything.
        if (f.productSearch || !f.productKey.isEmpty())
            return std::pair{By::Product, f.productKey};
        if (!f.groupKey.isEmpty())
            return std::pair{By::Group, f.groupKey};
        return std::pair{By::All, QString()};
    };
    readLines(list, side, chosen);
    list.drillDown = [side](ReportFrame& frame, int row) { openStatement(side, frame, row); };
    // By::All makes this mode ignore the chooser, as its hint tells the user.
    ReportMode perProduct = productTotals(side, By::All, true);
    perProduct.hint = word(side, "좌측의 그룹/상품 선택을 무시하고,\r\n지정한 기간의 매출을 상품별로 보여줍니다.",
                           "좌측의 그룹/상품 선택을 무시하고,\r\n지정한 기간의 매입내역을 상품별로 보여줍니다.");
    d.modes = {list, perProduct};
    d.modeCheck = true;
    return d;
}

ReportDefinition byOrg()
{
    const Side side = Side::Sale;
    ReportDefinition d = base(side, QStringLiteral("frmReportSaleOrg"), QStringLiteral("매출현황 - 영업주체별"),
                              QStringLiteral("RS4"), QStringLiteral("ListSaleOrg.fr3"), QStringLiteral("매출현황_영업주체별_"));
    d.columns = lineColumns();
    d.departmentChooser = true;
    choicesHeading(d, false);
    ReportMode list;
    list.name = QStringLiteral("rbList");
    list.caption = QStringLiteral("기본");
    // An employee narrows the choice further than a department, so the employee key wins when both
    // are set.
    auto chosen = [](const ReportFilter& f) {
        return f.employeeKey.isEmpty() ? std::pair{By::Department, f.departmentKey} : std::pair{By::Employee, f.employeeKey};
    };
    readLines(list, side, chosen);
    // Only the department key is tested, so an employee key without a department is refused as
    // well.
    list.refusal = [](const ReportFilter& f) {
        return f.departmentKey.isEmpty() ? QStringLiteral("먼저 조회할 자료를 선택하십시오.") : QString();
    };
    list.drillDown = [side](ReportFrame& frame, int row) { openStatement(side, frame, row); };

    // Makes one summing mode per owner kind. It starts from the full line layout so that quantity
    // and money stay in columns 7 to 10, where the listing has them.
    auto sums = [](const char* name, const char* caption, const char* heading, StatusBook::Owner owner) {
        ReportMode m;
        m.name = QLatin1String(name);
        m.caption = QString::fromUtf8(caption);
        m.clearsDepartment = true;
        m.columns = lineColumns();
        // Column 0 now carries the key of a department or employee, not of a statement, so these
        // modes set no drillDown.
        m.columns[0] = ListColumn::hidden(QStringLiteral("owner_pk"), QStringLiteral("TS_PK"));
        m.columns[1] = ListColumn::text(QString::fromUtf8(heading), 80, QStringLiteral("owner_name"));
        // Product details, unit price, customer and employee have no single value in a sum over
        // many lines, so these columns are shown without a field.
        for (int c : {2, 3, 4, 5, 6, 11, 12})
            m.columns[c].field.clear();
        m.rows = [owner](Query& q, const ReportFilter& f) { StatusBook::ownerSums(q, owner, f.date1, f.date2); };
        m.grouped = true;
        return m;
    };
    d.modes = {list, sums("rbEmo", "부서별 합계", "부서명", StatusBook::Owner::Department),
               sums("rbEmp", "담당자별 합계", "담당자명", StatusBook::Owner::Employee)};
    // The printout heads its first column as the grid does ("부서명", "담당자명").
    d.reportObjects = [objects = d.reportObjects](const ReportFrame& f, Report& r) {
        objects(f, r);
        r.object(QStringLiteral("meHead1")).setText(f.model(0)->headerData(1, Qt::Horizontal).toString());
    };
    return d;
}

ReportDefinition orgDetail()
{
    // Shares the printout template and file stem with byOrg, while the export title and PDF stem
    // are its own. The period code is empty and no modes are declared.
    ReportDefinition d = base(Side::Sale, QStringLiteral("frmReportSaleOrgList"),
                              QStringLiteral("매출현황 - 영업주체별 (상세)"), QString(), QStringLiteral("ListSaleOrg.fr3"),
                              QStringLiteral("매출현황_영업주체별_"));
    d.exportTitle = QStringLiteral("매출현황 - 영업주체별 - 상세");
    d.pdfStem = QStringLiteral("매출현황_영업주체별_상세_");
    d.columns = lineColumns();
    return d;
}

}

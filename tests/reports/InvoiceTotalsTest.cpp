// The VAT period summaries of invoices (세금계산서 합계표, 계산서 합계표): the
// periods and cut-offs, where each invoice counts, how customers are counted,
// the printout's sheets at their boundaries, and the printed totals against an
// independent sum of the stored invoices.
#include "Print.h"
#include "PdfText.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "report/Report.h"
#include "reports/InvoiceTotals.h"
#include "reports/ReportScreens.h"
#include "reports/TaxFInvoiceTable.h"
#include "reports/TaxInvoiceTable.h"
#include "ui/ChildForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace InvoiceTotals;

namespace {

// Twenty-four digits, the length a purchase needs to count as electronic. The rule cases below
// shorten it, put dashes into it or swap its last digits for letters to reach the other outcomes.
const QString kApproval = QStringLiteral("202601114100001234567890");

TEST(InvoiceTotalsRules, MakeTermGivesEachPeriodAndItsCutOff)
{
    // Every value is text: dates stay in yyyy-MM-dd form, so they compare in date order as plain
    // strings.
    struct Case {
        const char *year, *term, *d1, *d2, *cutoff;
    };
    // The cut-off is the 11th of the month after the period's last day. A period ending 2026-12-31
    // therefore has a cut-off in the next year, 2027-01-11. A combined term runs from the first
    // half's start to the second half's end and takes the cut-off of the second.
    const Case cases[] = {
        {"2026", "1기 예정", "2026-01-01", "2026-03-31", "2026-04-11"},
        {"2026", "1기 확정", "2026-04-01", "2026-06-30", "2026-07-11"},
        {"2026", "2기 예정", "2026-07-01", "2026-09-30", "2026-10-11"},
        {"2026", "2기 확정", "2026-10-01", "2026-12-31", "2027-01-11"},
        {"2026", "1기 (예정+확정)", "2026-01-01", "2026-06-30", "2026-07-11"},
        {"2026", "2기 (예정+확정)", "2026-07-01", "2026-12-31", "2027-01-11"},
        {"2024", "1기 예정", "2024-01-01", "2024-03-31", "2024-04-11"},
    };
    for (const Case& c : cases) {
        // The term is Korean and must be decoded as UTF-8; the year and dates are plain ASCII, so
        // Latin-1 is enough for them.
        const auto p = MakeTerm(QLatin1String(c.year), QString::fromUtf8(c.term));
        // Stops the test before the dereference below, since MakeTerm returns an empty optional
        // when it can't build a period.
        ASSERT_TRUE(p) << c.term;
        EXPECT_EQ(*p, (Period{QLatin1String(c.d1), QLatin1String(c.d2), QLatin1String(c.cutoff)})) << c.term;
    }
    // A missing year, a missing term and a term outside the known six each give no period rather
    // than a guessed one.
    EXPECT_FALSE(MakeTerm(QString(), QStringLiteral("1기 예정")));
    EXPECT_FALSE(MakeTerm(QStringLiteral("2026"), QString()));
    EXPECT_FALSE(MakeTerm(QStringLiteral("2026"), QStringLiteral("3기")));
}

TEST(InvoiceTotalsRules, TheYearsRunFromTheDataToToday)
{
    // A day early in January: the current year must be offered even when the newest invoice is
    // from the year before, as in the second case, where data ends in 2026 but the list ends in
    // 2027.
    const QDate today(2027, 1, 5);
    struct Case {
        const char *first, *last, *years;
    };
    // The list starts at the first invoice's year and ends at the later of today's year and the
    // last invoice's. Years far out of range, such as 0202 and 9999, are ignored, and the result
    // is then the same as with no invoices.
    const Case cases[] = {
        {"", "", "2023 2024 2025 2026 2027"},                 // no invoices: five years back
        {"2021-03-02", "2026-12-30", "2021 2022 2023 2024 2025 2026 2027"},
        {"2027-01-02", "2027-01-02", "2027"},
        {"2026-05-01", "2028-01-03", "2026 2027 2028"},       // an invoice dated next year
        {"0202-05-01", "9999-01-01", "2023 2024 2025 2026 2027"},   // mistyped years
    };
    // Joining the years into one string checks their order and the absence of duplicates along
    // with their values.
    for (const Case& c : cases)
        EXPECT_EQ(years(QLatin1String(c.first), QLatin1String(c.last), today).join(QLatin1Char(' ')), QLatin1String(c.years))
            << c.first << " " << c.last;
}

// Builds an invoice for the classification cases. Only the customer kind, approval number, result,
// send date and amount vary; the key, date and customer are fixed because those cases don't turn
// on them.
Invoice invoice(const char* cat, const QString& issueId, const char* result, const char* sent, qint64 supply = 1000)
{
    Invoice i;
    i.key = QStringLiteral("K");
    i.date = QStringLiteral("2026-06-30");
    i.custPk = QStringLiteral("C1");
    i.custEin = QStringLiteral("214-86-11111");
    i.custCat = QLatin1String(cat);
    i.issueId = issueId;
    i.result = QLatin1String(result);
    i.sendDate = QLatin1String(sent);
    i.supply = won(supply);
    // Integer division, so -1000 gives a tax of -100 and 500 gives 50.
    i.tax = won(supply / 10);
    return i;
}

TEST(InvoiceTotalsRules, EachInvoiceCountsInItsSection)
{
    const QString cutoff = QStringLiteral("2026-07-11");
    struct Case {
        const char* what;
        Side side;
        Invoice inv;
        Section section;
        Doubt doubt;
    };
    // A sale with an approval number needs a success code, in either letter case, and a send date.
    // Then the cut-off decides, with the 11th itself still electronic. Without that success it
    // counts nowhere and is unconfirmed; without an approval number, or with a blank one, it
    // counts as other and is unsent. A purchase ignores result and send date: 24 digits once
    // dashes are removed make it electronic, anything else other, and it raises no doubt. The sign
    // of the amount plays no part.
    const Case cases[] = {
        {"sent on the 11th", Side::Sale, invoice("C", kApproval, "SUC001", "2026-07-11"), Section::Electronic, Doubt::None},
        {"sent on the 12th", Side::Sale, invoice("C", kApproval, "SUC001", "2026-07-12"), Section::Other, Doubt::None},
        {"result in lower case", Side::Sale, invoice("P", kApproval, "suc001", "2026-07-01"), Section::Electronic, Doubt::None},
        {"no result yet", Side::Sale, invoice("C", kApproval, "", "2026-07-01"), Section::Nowhere, Doubt::Unconfirmed},
        {"failed", Side::Sale, invoice("C", kApproval, "ERR100", "2026-07-01"), Section::Nowhere, Doubt::Unconfirmed},
        {"success without a send date", Side::Sale, invoice("C", kApproval, "SUC001", ""), Section::Nowhere, Doubt::Unconfirmed},
        {"no approval number", Side::Sale, invoice("C", QString(), "", ""), Section::Other, Doubt::Unsent},
        {"blank approval number", Side::Sale, invoice("P", QStringLiteral("  "), "", ""), Section::Other, Doubt::Unsent},
        {"amended, negative", Side::Sale, invoice("C", kApproval, "SUC001", "2026-07-10", -1000), Section::Electronic, Doubt::None},
        {"amended, positive, late", Side::Sale, invoice("C", kApproval, "SUC001", "2026-08-01", 500), Section::Other, Doubt::None},
        {"another customer kind", Side::Sale, invoice("X", kApproval, "SUC001", "2026-07-01"), Section::Nowhere, Doubt::None},
        {"received with 24 digits", Side::Purchase, invoice("C", kApproval, "", ""), Section::Electronic, Doubt::None},
        {"received with dashes", Side::Purchase, invoice("C", QStringLiteral("20260111-41000012-34567890"), "", ""),
         Section::Electronic, Doubt::None},
        {"23 digits", Side::Purchase, invoice("C", kApproval.left(23), "", ""), Section::Other, Doubt::None},
        {"letters", Side::Purchase, invoice("P", QStringLiteral("2026011141000012345678AB"), "", ""), Section::Other, Doubt::None},
        {"paper purchase", Side::Purchase, invoice("C", QString(), "", ""), Section::Other, Doubt::None},
    };
    // Section and doubt are checked separately because they don't follow from each other: customer
    // kind X counts nowhere yet raises no doubt, while an unsent sale is counted and still
    // doubtful.
    for (const Case& c : cases) {
        EXPECT_EQ(classify(c.inv, c.side, cutoff), c.section) << c.what;
        EXPECT_EQ(doubt(c.inv, c.side), c.doubt) << c.what;
    }
}

// Builds a full invoice for the summary tests. Tax is passed separately rather than derived, so
// rows such as supply 1 with tax 0 are possible. The strings are copied into the invoice, so
// callers may pass pointers to temporaries.
Invoice at(const char* key, const char* date, const char* cat, const char* pk, const char* ein, const char* name,
           const QString& issueId, const char* result, const char* sent, qint64 supply, qint64 tax)
{
    Invoice i;
    i.key = QLatin1String(key);
    i.date = QLatin1String(date);
    i.custCat = QLatin1String(cat);
    i.custPk = QLatin1String(pk);
    i.custEin = QLatin1String(ein);
    // Names are Korean and need UTF-8 decoding; the other text fields hold ASCII.
    i.custName = QString::fromUtf8(name);
    i.issueId = issueId;
    i.result = QLatin1String(result);
    i.sendDate = QLatin1String(sent);
    i.supply = won(supply);
    i.tax = won(tax);
    return i;
}

QList<Invoice> mixedSales()
{
    // Meant for a cut-off of 2026-01-11: A1 is sent on that day and is electronic, A3 a day later
    // and is other. A5 cancels A1's amounts but still adds a sheet. A1 and A2 share one business
    // number under two customer records and two spellings, as do A3 and A3b. A9 failed and A10 has
    // no result, so neither is counted. The rows are not in date order, so the latest invoice
    // can't be taken from position alone.
    return {
        at("A1", "2025-10-02", "C", "C1", "214-86-11111", "가나상사", kApproval, "SUC001", "2026-01-11", 1234567, 123456),
        at("A2", "2025-11-02", "C", "C9", "2148611111", "가나상사(신)", kApproval, "SUC001", "2025-12-20", 500000, 50000),
        at("A5", "2025-12-01", "C", "C1", "214-86-11111", "가나상사", kApproval, "SUC001", "2025-12-02", -1234567, -123456),
        at("A4", "2025-12-03", "C", "C2", "105-81-22222", "다라물산", kApproval, "SUC001", "2025-12-04", 200000, 20000),
        at("A7", "2025-11-05", "P", "P1", "", "홍길동", kApproval, "SUC001", "2025-11-05", 100001, 10000),
        at("A3", "2025-10-20", "C", "C2", "105-81-22222", "다라물산", kApproval, "SUC001", "2026-01-12", 300000, 30000),
        at("A6", "2025-12-24", "C", "CX", "312-01-33333", "삭제된상사", QString(), "", "", 700000, 70000),
        at("A3b", "2025-12-30", "C", "C7", "1058122222", "다라물산(주)", QString(), "", "", 1, 0),
        at("A8", "2025-12-05", "P", "P1", "", "홍길동", QString(), "", "", 50000, 5000),
        at("A8b", "2025-12-06", "P", "P2", "", "김철수", QString(), "", "", 7, 0),
        at("A9", "2025-12-07", "C", "C3", "220-81-44444", "마바상사", kApproval, "ERR123", "2025-12-07", 900000, 90000),
        at("A10", "2025-12-08", "C", "C3", "220-81-44444", "마바상사", kApproval, "", "2025-12-08", 400000, 40000),
    };
}

// Customers once per business number as the invoices carry it (two records,
// two spellings); resident numbers per customer; amendments as signed sheets.
TEST(InvoiceTotalsRules, CustomersAreCountedOncePerBusinessNumber)
{
    const QList<Invoice> sales = mixedSales();
    const Totals t = summarize(sales, Side::Sale, QStringLiteral("2026-01-11"));
    // Four sheets, A1, A2, A5 and A4, from two business numbers. A1 and A5 cancel out, leaving
    // 500000 + 200000 = 700000.
    EXPECT_EQ(t.eC, (Measures{2, 4, won(700000), won(70000)}));
    EXPECT_EQ(t.eP, (Measures{1, 1, won(100001), won(10000)}));
    EXPECT_EQ(t.eAll, (Measures{3, 5, won(800001), won(80000)}));
    // A3, A6 and A3b: 300000 + 700000 + 1 = 1000001. A3 and A3b write the same number with and
    // without dashes, so three sheets come from two customers.
    EXPECT_EQ(t.oC, (Measures{2, 3, won(1000001), won(100000)}));
    // Individuals have no business number here, so P1 and P2 are told apart by their customer
    // record.
    EXPECT_EQ(t.oP, (Measures{2, 2, won(50007), won(5000)}));
    EXPECT_EQ(t.oAll, (Measures{4, 5, won(1050008), won(105000)}));
    // The grand total adds the sections and does not remove customers found in more than one.
    // 105-81-22222 and P1 each appear as electronic and as other, so the count is 3 + 4 = 7
    // although only five customers are involved.
    EXPECT_EQ(t.all, (Measures{7, 10, won(1850009), won(185000)}));
    // The list covers only the business customers of the other section; electronic invoices and
    // individuals add to the totals without a line. The size is asserted first because the checks
    // below index into it.
    ASSERT_EQ(t.list.size(), 2);
    // One line per number, named as on its latest invoice; a deleted customer keeps its line.
    EXPECT_EQ(t.list[0].ein, "105-81-22222");
    // A3b, dated 2025-12-30, is later than A3, so its name wins although it belongs to another
    // customer record and spells the number without dashes.
    EXPECT_EQ(t.list[0].name, "다라물산(주)");
    EXPECT_EQ(t.list[0].sheets, 2);
    EXPECT_EQ(t.list[0].supply, won(300001));
    EXPECT_EQ(t.list[1].ein, "312-01-33333");
    EXPECT_EQ(t.list[1].name, "삭제된상사");
    EXPECT_EQ(t.list[1].tax, won(70000));
    // A9 and A10 are unconfirmed and left out of the totals; A6, A3b, A8 and A8b are unsent but
    // counted.
    EXPECT_EQ(t.unconfirmed.size(), 2);
    EXPECT_EQ(t.unsent.size(), 4);
}

TEST(InvoiceTotalsRules, PagesBreakAtEachTemplatesRows)
{
    struct Case {
        Kind kind;
        Side side;
        int lines, pages;
    };
    // The first page holds fewer rows than each later one, which holds 35. Taxed sales fit 18 on
    // the first, so 53 = 18 + 35 lines still take two pages and 54 take three. Taxed purchases
    // start with 17 and tax-free purchases with 22. No lines at all still give one page, since the
    // totals are printed there.
    const Case cases[] = {
        {Kind::Taxed, Side::Sale, 0, 1},       {Kind::Taxed, Side::Sale, 18, 1},      {Kind::Taxed, Side::Sale, 19, 2},
        {Kind::Taxed, Side::Sale, 53, 2},      {Kind::Taxed, Side::Sale, 54, 3},      {Kind::Taxed, Side::Purchase, 17, 1},
        {Kind::Taxed, Side::Purchase, 18, 2},  {Kind::Taxed, Side::Purchase, 52, 2},  {Kind::Taxed, Side::Purchase, 53, 3},
        {Kind::TaxFree, Side::Sale, 18, 1},    {Kind::TaxFree, Side::Sale, 19, 2},    {Kind::TaxFree, Side::Sale, 54, 3},
        {Kind::TaxFree, Side::Purchase, 22, 1}, {Kind::TaxFree, Side::Purchase, 23, 2}, {Kind::TaxFree, Side::Purchase, 57, 2},
        {Kind::TaxFree, Side::Purchase, 58, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageCount(c.lines, paging(c.kind, c.side)), c.pages) << c.lines;
}

const QStringList kTemplates{"TaxInvoiceOutF.fr3",  "TaxInvoiceOutS.fr3",  "TaxInvoiceInF.fr3",  "TaxInvoiceInS.fr3",
                             "TaxFInvoiceOutF.fr3", "TaxFInvoiceOutS.fr3", "TaxFInvoiceInF.fr3", "TaxFInvoiceInS.fr3"};

// Runs the real screens against the test database. Printing is diverted to a PDF, so a test can
// read back both the page count and the text of the latest printout.
class InvoiceTotalsTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerReportScreens();
        // A fatal failure here keeps the test body from running, so no test prints with a template
        // missing.
        ASSERT_TRUE(copyTemplates(kTemplates));
        // Takes the place of the printer. Each printout overwrites out.pdf and printedPages, so a
        // test must read them before it prints again.
        Report::setPrintHandler([this](const Report& r, const QString&, int) {
            printedPages = r.pageCount();
            return r.exportPdf(file(QStringLiteral("out.pdf")));
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        Report::setPrintHandler({});
        // A test may have opened either screen, both or neither, so each global pointer is checked
        // before its form is closed.
        for (QWidget* w : {static_cast<QWidget*>(frmTaxInvoiceTable), static_cast<QWidget*>(frmTaxFInvoiceTable)})
            if (w)
                static_cast<ChildForm*>(w)->closeDiscarding();
        // Pending deletions run before the base class takes down what the screens were using.
        flushDeletes();
        SignedInTest::TearDown();
    }

    // Stores an invoice directly, without going through a screen. Tables with Free in their name
    // have no tax column, so both the column and its placeholder are left out for them, and the
    // invoice's tax is dropped.
    void add(const QString& table, const Invoice& i)
    {
        const bool taxed = !table.contains(QLatin1String("Free"), Qt::CaseInsensitive);
        exec(QStringLiteral("insert into %1 (ts_pk, ts_date, cust_pk, cust_ein, cust_name, cust_cat1, ts_issueId, ts_result,"
                            " ts_sendDate, ts_supply%2) values (:k, :d, :c, :e, :n, :cat, :i, :r, :s, :sup%3)")
                 .arg(table, taxed ? QStringLiteral(", ts_tax") : QString(), taxed ? QStringLiteral(", :tax") : QString()),
             {{"k", i.key}, {"d", i.date}, {"c", i.custPk}, {"e", i.custEin}, {"n", i.custName}, {"cat", i.custCat},
              {"i", i.issueId}, {"r", i.result}, {"s", i.sendDate}, {"sup", i.supply.toString()}, {"tax", i.tax.toString()}});
    }
    // Opens a screen with a period chosen but no search done. The term is its index in the combo
    // box: 0 and 1 are the two halves of the first term, 3 is 2기 확정. Choosing it fills in the date
    // fields at once.
    InvoiceTotalsScreen* open(const char* form, const char* year, int term)
    {
        auto* f = Harness::openScreen<InvoiceTotalsScreen>(QLatin1String(form));
        EXPECT_TRUE(f);
        f->coYear->setCurrentText(QLatin1String(year));
        f->coTerm->setCurrentIndex(term);
        return f;
    }
    // Adds up one column straight from the table, bypassing the summary code, so that a mistake
    // there can't hide in both sides of a comparison. The dates are inclusive at both ends, no
    // rows give 0 rather than null, and the cast drops decimals so the text can be formatted as an
    // amount.
    QString sum(const QString& table, const QString& column, const Period& p, const QString& more = QString())
    {
        std::vector<std::pair<QString, QVariant>> params{{"d1", p.date1}, {"d2", p.date2}};
        // The cut-off is bound only when the extra condition uses it, so the parameters match the
        // placeholders in the statement.
        if (more.contains(QLatin1String(":cut")))
            params.push_back({"cut", p.cutoff});
        return scalar(QStringLiteral("select cast(coalesce(sum(%1), 0) as bigint) as n from %2 where ts_date >= :d1 and ts_date <= :d2"
                                     " and cust_cat1 in ('C', 'P') %3")
                          .arg(column, table, more),
                      params);
    }

    int printedPages = 0;
};

}

// The totals summed by the database are those of the rule over every invoice
// read: each section, customers once per business number, the list named as
// the latest invoice, the doubtful sales invoices; sales, purchases, tax-free.
TEST_F(InvoiceTotalsTest, TheDatabaseSumsAsTheRuleOverTheInvoices)
{
    const QList<Invoice> sales = mixedSales();
    // Purchases at the edges of the rule: B2 and B3 share a number in two spellings but fall in
    // different sections, since 12345 is not 24 digits; B4 has its kind in lower case, B5 has
    // none, and B6 is dated one day after the period.
    const QList<Invoice> purchases{
        at("B1", "2025-10-05", "C", "S1", "120-81-55555", "공급상사", kApproval, "", "", 2000000, 200000),
        at("B2", "2025-10-06", "C", "S2", "120-81-66666", "종이상회", QStringLiteral("12345"), "", "", 300000, 30000),
        at("B3", "2025-11-06", "C", "S2", "1208166666", "종이상회(주)", kApproval, "", "", 5, 1),
        at("B4", "2025-12-06", "p", "S3", "", "개인", QString(), "", "", 70, 7),
        at("B5", "2025-12-07", "", "S4", "", "분류없음", kApproval, "", "", 9, 0),
        at("B6", "2026-01-01", "C", "S1", "120-81-55555", "공급상사", kApproval, "", "", 11, 1),
    };
    // The same sales go into both tables; the tax-free copy is stored without tax.
    for (const Invoice& i : sales) {
        add(QStringLiteral("taxSale1"), i);
        add(QStringLiteral("taxFreeSale1"), i);
    }
    for (const Invoice& i : purchases)
        add(QStringLiteral("taxPurc1"), i);
    const Period p{QStringLiteral("2025-10-01"), QStringLiteral("2025-12-31"), QStringLiteral("2026-01-11")};
    auto keys = [](const QList<Invoice>& l) {
        QStringList k;
        for (const Invoice& i : l)
            k << i.key;
        return k;
    };
    for (auto [kind, side] : {std::pair{Kind::Taxed, Side::Sale}, std::pair{Kind::TaxFree, Side::Sale},
                              std::pair{Kind::Taxed, Side::Purchase}}) {
        // The expected figures come from reading every invoice and applying the rule in code; load
        // must reach the same figures through the database.
        Totals expected = summarize(readInvoices(frmDM1->main(), kind, side, p), side, p.cutoff);
        const Totals t = load(frmDM1->main(), kind, side, p);
        // Start and end dates given the wrong way round must give the same totals as in the right
        // order.
        const Period reversed{p.date2, p.date1, p.cutoff};
        for (const Totals& got : {t, load(frmDM1->main(), kind, side, reversed)}) {
            const std::pair<const Measures*, const Measures*> pairs[] = {
                {&got.eC, &expected.eC}, {&got.eP, &expected.eP}, {&got.oC, &expected.oC},
                {&got.oP, &expected.oP}, {&got.all, &expected.all}};
            for (const auto& [a, b] : pairs)
                EXPECT_EQ(*a, *b) << int(kind) << int(side) << " " << a->sheets << " " << b->sheets;
            // The loop below indexes both lists with one counter, so unequal sizes must stop the
            // test here.
            ASSERT_EQ(got.list.size(), expected.list.size());
            for (int i = 0; i < got.list.size(); ++i) {
                EXPECT_EQ(got.list[i].ein, expected.list[i].ein);
                EXPECT_EQ(got.list[i].name, expected.list[i].name);
                EXPECT_EQ(got.list[i].custPk, expected.list[i].custPk);
                EXPECT_EQ(got.list[i].sheets, expected.list[i].sheets);
                EXPECT_EQ(got.list[i].supply, expected.list[i].supply);
                EXPECT_EQ(got.list[i].tax, expected.list[i].tax);
            }
            // Compares the keys as ordered lists, so the doubtful invoices must also come in the
            // same order.
            EXPECT_EQ(keys(got.unsent), keys(expected.unsent));
            EXPECT_EQ(keys(got.unconfirmed), keys(expected.unconfirmed));
        }
        // Keeps the comparisons above from passing merely because both sides are empty.
        EXPECT_GT(t.all.sheets, 0);
    }
    // The sales' figures themselves, as the rule's own test has them.
    const Totals t = load(frmDM1->main(), Kind::Taxed, Side::Sale, p);
    EXPECT_EQ(t.eC, (Measures{2, 4, won(700000), won(70000)}));
    EXPECT_EQ(t.oC, (Measures{2, 3, won(1000001), won(100000)}));
    EXPECT_EQ(t.list.value(0).name, "다라물산(주)");
    EXPECT_EQ(t.unsent.size(), 4);
}

// A 2기 확정 of sales and purchases: every box, the list, the warning for unsent
// and unconfirmed invoices, and the printed totals equal to an independent sum.
TEST_F(InvoiceTotalsTest, TheSecondTermsTotalsArePrintedAsTheInvoicesSum)
{
    // A0 is dated the day before the period and must not appear anywhere. A3 was sent one day
    // after the cut-off and moves to the other section, A6 is unsent but counted, and A9 failed
    // and is left out.
    const QList<Invoice> sales{
        at("A1", "2025-10-02", "C", "C1", "214-86-11111", "가나상사", kApproval, "SUC001", "2026-01-11", 1234567, 123456),
        at("A2", "2025-11-02", "C", "C9", "2148611111", "가나상사", kApproval, "SUC001", "2025-12-20", 500000, 50000),
        at("A5", "2025-12-01", "C", "C1", "214-86-11111", "가나상사", kApproval, "SUC001", "2025-12-02", -1234567, -123456),
        at("A3", "2025-10-20", "C", "C2", "105-81-22222", "다라물산", kApproval, "SUC001", "2026-01-12", 300000, 30000),
        at("A6", "2025-12-24", "C", "CX", "312-01-33333", "삭제된상사", QString(), "", "", 700000, 70000),
        at("A7", "2025-11-05", "P", "P1", "", "홍길동", kApproval, "SUC001", "2025-11-05", 100001, 10000),
        at("A9", "2025-12-07", "C", "C3", "220-81-44444", "마바상사", kApproval, "ERR123", "2025-12-07", 900000, 90000),
        at("A0", "2025-09-30", "C", "C1", "214-86-11111", "가나상사", kApproval, "SUC001", "2025-10-01", 5, 0),
    };
    for (const Invoice& i : sales)
        add(QStringLiteral("taxSale1"), i);
    add(QStringLiteral("taxPurc1"), at("B1", "2025-10-05", "C", "S1", "120-81-55555", "공급상사", kApproval, "", "", 2000000, 200000));
    add(QStringLiteral("taxPurc1"), at("B2", "2025-10-06", "C", "S2", "120-81-66666", "종이상회", QStringLiteral("12345"), "", "", 300000, 30000));

    // Index 3 is 2기 확정, whose cut-off falls in January of the following year.
    InvoiceTotalsScreen* f = open("frmTaxInvoiceTable", "2025", 3);
    EXPECT_EQ(f->edDate1->text(), "2025-10-01");
    EXPECT_EQ(f->edEndDate->text(), "2026-01-11");
    EXPECT_TRUE(f->coYear->findText(QStringLiteral("2025")) >= 0);
    messages.clear();
    QTest::mouseClick(f->sbFind, Qt::LeftButton);
    // One search raises one message covering both kinds of doubt. Its amounts include tax: 900000
    // + 90000 = 990,000 for A9.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("전송결과 미확인 1건, 미전송 1건이 있습니다.")));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("2025-12-07  마바상사  990,000  전송결과 미확인")));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("2025-12-24  삭제된상사  770,000  미전송")));
    EXPECT_EQ(f->laDoubt->text(), "전송결과 미확인 1건   미전송 1건");

    // Names ending in 1 belong to the sales page and those ending in 2 to the purchase page; the
    // single search above filled both. The sales grand total is 500,000 + 100,001 + 1,000,000 =
    // 1,600,001, on 4 + 2 = 6 sheets.
    const std::map<QString, QString> boxes{
        {"edECustC1", "1"},          {"edEPageC1", "3"},         {"edESupplyC1", "500,000"}, {"edETaxC1", "50,000"},
        {"edECustP1", "1"},          {"edESupplyP1", "100,001"}, {"edECustAll1", "2"},       {"edEPageAll1", "4"},
        {"edPCustC1", "2"},          {"edPPageC1", "2"},         {"edPSupplyC1", "1,000,000"}, {"edPCustP1", "0"},
        {"edCustAll1", "4"},         {"edPageAll1", "6"},        {"edSupplyAll1", "1,600,001"}, {"edTaxAll1", "160,000"},
        {"edECustC2", "1"},          {"edESupplyC2", "2,000,000"}, {"edPCustC2", "1"},      {"edPTaxAll2", "30,000"},
        {"edSupplyAll2", "2,300,000"}};
    for (const auto& [name, text] : boxes)
        EXPECT_EQ(f->box(name)->text(), text) << name.toStdString();
    // Cells are addressed by column, then row, with the first data row at 1; column 2 is the
    // business number and column 3 the name.
    EXPECT_EQ(f->stList1->cell(2, 1), "105-81-22222");
    EXPECT_EQ(f->stList1->cell(3, 2), "삭제된상사");
    EXPECT_EQ(f->stList2->cell(3, 1), "종이상회");

    // The printed grand totals and electronic totals against plain sums of the table.
    const Period p = *MakeTerm(QStringLiteral("2025"), QStringLiteral("2기 확정"));
    // Restates in SQL which sales are counted: those without an approval number, and those sent
    // successfully. A9 has a number but an error result, so it drops out.
    const QString counted = QStringLiteral(" and (coalesce(ts_issueId, '') = '' or (upper(ts_result) = 'SUC001' and ts_sendDate <> ''))");
    // Narrows this to electronic sales. Dates are stored as yyyy-MM-dd, so the text comparison
    // with the cut-off is a date comparison, and the cut-off day itself is included.
    const QString electronic = QStringLiteral(" and ts_issueId <> '' and upper(ts_result) = 'SUC001' and ts_sendDate <= :cut");
    messages.clear();
    // The answer must be in place before the click, because doubtful invoices make printing ask
    // first.
    messages.answer(Msg::ResultYes);
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    // Exactly the question and the completion notice: the period has not changed since the search,
    // so printing does not search again and repeat the warning.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts[0].endsWith(QStringLiteral("그대로 인쇄하시겠습니까?")));
    EXPECT_EQ(messages.last(), "인쇄가 완료되었습니다.");
    EXPECT_EQ(printedPages, 1);
    const QString text = pdfText(file(QStringLiteral("out.pdf")));
    // Runs of spaces and line breaks become single spaces, so phrases match however the PDF splits
    // them.
    const QString line = text.simplified();
    for (const QString& s : {QStringLiteral("매출처별 세금계산서 합계표(갑)"), QStringLiteral("2025 년 2기 확정 (2025년10월01일 ~ 2025년12월31일)"),
                             QStringLiteral("(주)한빛상사"), QStringLiteral("123-45-67890"), QStringLiteral("삭제된상사")})
        EXPECT_TRUE(line.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    for (const auto& [column, more] : {std::pair{"ts_supply", counted}, {"ts_tax", counted}, {"ts_supply", electronic}, {"ts_tax", electronic}}) {
        const QString amount = FormatAmountText(sum(QStringLiteral("taxSale1"), QLatin1String(column), p, more));
        // The spaces on both sides keep an amount from matching as the tail of a longer one, such
        // as 600,001 inside 1,600,001.
        EXPECT_TRUE(line.contains(QStringLiteral(" ") + amount + QStringLiteral(" "))) << column << " " << amount.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_EQ(FormatAmountText(sum(QStringLiteral("taxSale1"), QStringLiteral("ts_supply"), p, counted)), f->box("edSupplyAll1")->text());
    EXPECT_EQ(FormatAmountText(sum(QStringLiteral("taxSale1"), QStringLiteral("ts_tax"), p, electronic)), f->box("edETaxAll1")->text());

    // The purchase page prints its own summary: no question, its own template.
    f->setCurrentPage(1);
    messages.clear();
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    const QString purchases = pdfText(file(QStringLiteral("out.pdf"))).simplified();
    EXPECT_TRUE(purchases.contains(QStringLiteral("매입처별 세금계산서 합계표(갑)"))) << purchases.toStdString();
    EXPECT_TRUE(purchases.contains(QStringLiteral(" 2,300,000 "))) << purchases.toStdString();
}

// Without a term nothing is searched or printed; a term chosen after a search
// is searched again before printing, so the sheet names the period of its figures.
TEST_F(InvoiceTotalsTest, APrintoutNamesThePeriodOfItsFigures)
{
    add(QStringLiteral("taxFreeSale1"), at("F1", "2026-02-10", "C", "C1", "214-86-11111", "가나상사", kApproval, "SUC001", "2026-02-11", 880000, 0));
    // Opened without the open helper, so that no term is chosen yet.
    auto* f = Harness::openScreen<InvoiceTotalsScreen>(QStringLiteral("frmTaxFInvoiceTable"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "계산서 합계표");
    EXPECT_EQ(f->coTerm->currentIndex(), -1);
    messages.clear();
    QTest::mouseClick(f->sbFind, Qt::LeftButton);
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    // Searching and printing each stop with one message; printing does not go on to a search that
    // would ask a second time.
    EXPECT_EQ(messages.texts, (QStringList{"거래기간을 선택하십시오.", "거래기간을 선택하십시오."}));
    // The tax-free screen has no tax boxes, and looking one up gives null.
    EXPECT_EQ(f->box("edETaxAll1"), nullptr);

    f->coYear->setCurrentText(QStringLiteral("2026"));
    f->coTerm->setCurrentIndex(0);
    QTest::mouseClick(f->sbFind, Qt::LeftButton);
    EXPECT_EQ(f->box("edESupplyAll1")->text(), "880,000");
    // Only the term changes and no search is clicked: the date fields move at once, while the
    // figures on screen are still those of the first quarter.
    f->coTerm->setCurrentIndex(1);
    EXPECT_EQ(f->edDate1->text(), "2026-04-01");
    messages.clear();
    QTest::mouseClick(f->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    // The invoice is dated 2026-02-10, outside April to June, so a zero here proves that printing
    // searched again. The printout must likewise lack the old 880,000.
    EXPECT_EQ(f->box("edESupplyAll1")->text(), "0");
    const QString text = pdfText(file(QStringLiteral("out.pdf"))).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("2026 년 1기 확정 (2026년04월01일 ~ 2026년06월30일)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("880,000"))) << text.toStdString();

    // The taxed screen's own text for printing without a term.
    auto* t = Harness::openScreen<InvoiceTotalsScreen>(QStringLiteral("frmTaxInvoiceTable"));
    ASSERT_TRUE(t);
    messages.clear();
    QTest::mouseClick(t->sbPrint, Qt::LeftButton);
    // The two screens word this prompt differently, so the exact text is checked for each.
    EXPECT_EQ(messages.texts, QStringList{"거래기간을 선택해 주십시오."});
}

// Each template holds its rows: the sheets printed at the boundaries are the
// sheets counted, on every page of both screens.
TEST_F(InvoiceTotalsTest, EveryTemplateHoldsItsRows)
{
    struct Case {
        const char *form, *table;
        int page;
        Kind kind;
        Side side;
    };
    // Each screen has sales on page 0 and purchases on page 1, and each page reads its own table.
    const Case cases[] = {{"frmTaxInvoiceTable", "taxSale1", 0, Kind::Taxed, Side::Sale},
                          {"frmTaxInvoiceTable", "taxPurc1", 1, Kind::Taxed, Side::Purchase},
                          {"frmTaxFInvoiceTable", "taxFreeSale1", 0, Kind::TaxFree, Side::Sale},
                          {"frmTaxFInvoiceTable", "taxFreePurc1", 1, Kind::TaxFree, Side::Purchase}};
    for (const Case& c : cases) {
        const Paging pg = paging(c.kind, c.side);
        // Term index 5 has to cover November 2025, where the rows below are dated.
        InvoiceTotalsScreen* f = open(c.form, "2025", 5);
        f->setCurrentPage(c.page);
        // Counts the rows stored so far in this case's table. Rows stay between the steps, so each
        // step adds only the difference.
        int have = 0;
        // A full first page, one row over, a full second page, one row over. For taxed sales that
        // is 18, 19, 53 and 54 rows on 1, 2, 2 and 3 pages.
        for (const int lines : {pg.firstRows, pg.firstRows + 1, pg.firstRows + pg.nextRows, pg.firstRows + pg.nextRows + 1}) {
            for (; have < lines; ++have)
                add(QLatin1String(c.table),
                    at(QStringLiteral("N%1").arg(have).toLatin1().constData(), "2025-11-15", "C", "CP",
                       QStringLiteral("10%1").arg(have, 8, 10, QLatin1Char('0')).toLatin1().constData(), "상사", QString(), "",
                       "", 1000, 100));
            // Reset so that a print that doesn't happen can't pass with the count of the step
            // before.
            printedPages = 0;
            QTest::mouseClick(f->sbFind, Qt::LeftButton);
            // Checks the grid first, so that a wrong page count below points to the paging and not
            // to the search.
            ASSERT_EQ(f->grid(c.page)->dataRowCount(), lines) << c.table;
            QTest::mouseClick(f->sbPrint, Qt::LeftButton);
            EXPECT_EQ(printedPages, pageCount(lines, pg)) << c.table << " " << lines;
        }
        // The next case may use the same form, so this one is closed and its deletion completed
        // before that form is opened again.
        static_cast<ChildForm*>(f)->closeDiscarding();
        flushDeletes();
    }
}

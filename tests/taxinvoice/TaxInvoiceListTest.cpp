// The sales invoice lists worked through their widgets: listings by period and
// customer with totals, deleting, opening, printing, and the issuance results
// fetched from the service simulation.
#include "PdfText.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "data/Query.h"
#include "report/Report.h"
#include "service/ServiceSimulation.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "taxinvoice/TaxFreeSale.h"
#include "taxinvoice/TaxFreeSaleAdd.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxSale.h"
#include "taxinvoice/TaxSaleAdd.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Each test works on rows it inserts itself: the helpers write customers and invoices straight
// into the tables, open a list screen, type its period, press its buttons, then compare grid text,
// recorded messages and database rows.
class TaxInvoiceListTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, because company.ein and the database used below come
        // from it. The screens have to be registered before open() can look them up by name.
        SignedInTest::SetUp();
        registerTaxInvoiceScreens();
        ASSERT_TRUE(copyTemplates({"ListTaxTSale.fr3", "ListTaxCSale.fr3", "ListTaxTFree.fr3", "ListTaxCFree.fr3"}));
        sim = &ServiceSimulation::install();
        // Requests to the service carry the company number without hyphens, so the tests need this
        // form both to register issued invoices and to compare request strings.
        einDigits = company.ein;
        einDigits.remove(QLatin1Char('-'));
        addCust("C1", "가나상사", "C", "211-22-33333", "박가나");
        addCust("C2", "다라무역", "C", "311-22-44444", "최다라");
        // The only customer of kind "P", with no business number. It belongs in the second
        // customer grid, while C1 and C2 fill the first.
        addCust("P1", "홍길동", "P", "", "홍길동");
    }
    void TearDown() override
    {
        // The print test installs a handler that captures a local path by reference, so it must
        // not outlive that test.
        Report::setPrintHandler({});
        // The form pointers are null for screens a test never opened, hence the check. Screens are
        // closed and pending deletions flushed before the service and the base fixture's resources
        // are taken away.
        for (QWidget* w : std::initializer_list<QWidget*>{frmTaxSale, frmTaxFreeSale, frmTaxSaleEdit, frmTaxSaleAdd,
                                                          frmTaxFreeSaleAdd})
            if (w)
                w->close();
        flushDeletes();
        setService(nullptr);
        SignedInTest::TearDown();
    }
    void addCust(const char* pk, const char* name, const char* kind, const char* ein, const char* ceo)
    {
        // The Korean texts are decoded as UTF-8 explicitly; the other values are plain ASCII.
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values (:pk, :kind, '1', :name, :ein, :ceo, 'T')",
             {{"pk", pk}, {"kind", kind}, {"name", QString::fromUtf8(name)}, {"ein", ein}, {"ceo", QString::fromUtf8(ceo)}});
    }
    // Optional text fields left empty are stored as NULL, not as empty strings, so a test names
    // just the fields that matter to it.
    struct Inv {
        QString pk, date, cust;
        qint64 supply = 0;
        QString issueId, result, amendCode, oriPk, amendOrd, refDocId;
    };
    // Positional shorthand for the overload below. Trailing arguments can be dropped, and a
    // skipped one in the middle is written as {}.
    void add(const QString& table, const QString& pk, const QString& date, const QString& cust, qint64 supply,
             const QString& issueId = {}, const QString& result = {}, const QString& amendCode = {},
             const QString& oriPk = {}, const QString& amendOrd = {}, const QString& refDocId = {})
    {
        add(table, Inv{pk, date, cust, supply, issueId, result, amendCode, oriPk, amendOrd, refDocId});
    }
    // An invoice header with one line, written as a stored invoice looks.
    void add(const QString& table, const Inv& v)
    {
        const bool taxed = table == QLatin1String("taxSale1");
        // Tax is a tenth of the supply amount in integer arithmetic, truncated toward zero: 777
        // gives 77 and a total of 854, and -5000 gives -500. Tax-free invoices have no tax column,
        // and their total equals the supply amount.
        const qint64 tax = taxed ? v.supply / 10 : 0;
        // The customer's name, number and representative are copied from cust by the select, so
        // the customer must exist already; an unknown key would insert no header. Giving oriPk
        // also fills ts_prePk with the same key and sets ts_amendCnt to "01", which makes the row
        // look like a first amendment.
        exec("insert into " + table
                 + " (ts_pk, ts_date, cust_pk, cust_name, cust_ein, cust_ceo, pd_name, ts_supply, "
                 + (taxed ? "ts_tax, " : "")
                 + "ts_total, ts_issueId, ts_result, ts_amendCode, ts_oriPk, ts_prePk, ts_amendCnt, ts_amendOrd, ts_refDocId)"
                 " select :pk, :date, cust_pk, cust_name, cust_ein, cust_ceo, '사무용품', :supply, "
                 + (taxed ? ":tax, " : "")
                 + ":total, :issue, :result, :code, :ori, :pre, :cnt, :ord, :ref from cust where cust_pk = :cust",
             {{"pk", v.pk}, {"date", v.date}, {"supply", v.supply}, {"tax", tax}, {"total", v.supply + tax},
              {"issue", v.issueId.isEmpty() ? QVariant() : v.issueId}, {"result", v.result.isEmpty() ? QVariant() : v.result},
              {"code", v.amendCode.isEmpty() ? QVariant() : v.amendCode}, {"ori", v.oriPk.isEmpty() ? QVariant() : v.oriPk},
              {"pre", v.oriPk.isEmpty() ? QVariant() : v.oriPk}, {"cnt", v.oriPk.isEmpty() ? QVariant() : QVariant("01")},
              {"ord", v.amendOrd.isEmpty() ? QVariant() : v.amendOrd}, {"ref", v.refDocId.isEmpty() ? QVariant() : v.refDocId},
              {"cust", v.cust}});
        // The single line goes into the table paired with the header table, under the same ts_pk,
        // so the deletion test can check that both are removed.
        const QString lines = taxed ? "taxSale2" : "taxFreeSale2";
        exec("insert into " + lines + " (ts_pk, ts_ord, pd_name) values (:pk, '01', '사무용품')", {{"pk", v.pk}});
    }
    template <class T>
    T* open(const char* name)
    {
        // The cast yields null when the screen is of another type or was not opened, which is why
        // tests assert the pointer first. Events are processed before messages are cleared, so
        // later checks see just what the test's own actions caused.
        auto* f = qobject_cast<T*>(ScreenRegistry::open(QString::fromLatin1(name)));
        QApplication::processEvents();
        messages.clear();
        return f;
    }
    // Texts are set through the mask and not as dates, so a test can also enter empty, incomplete
    // or impossible dates.
    static void dates(MaskEdit* a, MaskEdit* b, const QString& from, const QString& to)
    {
        a->setMaskedText(from);
        b->setMaskedText(to);
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void select(ListGrid* g, int row) { g->setCurrentRow(row); }
    // The count comes back as text, as scalar() delivers it, so it is compared with strings such
    // as "0".
    QString count(const QString& table, const QString& where = "1=1")
    {
        return scalar("select count(*) as n from " + table + " where " + where);
    }
    ServiceSimulation* sim = nullptr;
    QString einDigits;
};

}

TEST_F(TaxInvoiceListTest, InvoicesAreListedByPeriodAndCustomerWithTheirTotals)
{
    // Three invoices fall in March and T4 in April, so T4 shows whether the period is applied. T2
    // carries an amendment code and an original key, which makes it the amended one.
    add("taxSale1", "T1", "2024-03-05", "C1", 10000);
    add("taxSale1", "T2", "2024-03-10", "C2", 2500000, {}, {}, "02", "T0");
    add("taxSale1", "T3", "2024-03-20", "C1", 3000);
    add("taxSale1", "T4", "2024-04-02", "C1", 777);
    auto* f = open<TfrmTaxSale>("frmTaxSale");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("매출 세금계산서"));
    // A newly opened list proposes the first day of the current month but stays empty until it is
    // queried; the customer grids are filled at once.
    EXPECT_EQ(f->dpDate1->maskedText(), QDate::currentDate().toString("yyyy-MM-01"));
    EXPECT_EQ(f->stTaxDate->dataRowCount(), 0);
    EXPECT_EQ(f->stCustC->model()->rowCount(), 2);
    EXPECT_EQ(f->stCustP->model()->rowCount(), 1);

    // Typed backwards: the same invoices, the pickers as typed.
    dates(f->dpDate1, f->dpDate2, "2024-03-31", "2024-03-01");
    click(f->sbDate);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(Harness::listColumn(f, TfrmTaxSale::PageDate, "ts_pk"), (QStringList{"T1", "T2", "T3"}));
    EXPECT_EQ(f->dpDate1->maskedText(), QStringLiteral("2024-03-31"));
    EXPECT_EQ(f->laTaxDate->text(), QStringLiteral("3 건"));
    // Supply 10,000 + 2,500,000 + 3,000 = 2,513,000, tax 1,000 + 250,000 + 300 = 251,300, together
    // 2,764,300. T4 is not counted.
    EXPECT_EQ(f->laTaxDateTotal->text(), QStringLiteral("공급가액 2,513,000   세액 251,300   합계금액 2,764,300 "));
    EXPECT_EQ(Harness::listColumn(f, TfrmTaxSale::PageDate, "합계"), (QStringList{"11,000", "2,750,000", "3,300"}));
    // The amended invoice in red, the others as usual.
    const QAbstractItemModel* m = f->stTaxDate->model();
    // Row 1 is T2, as rows follow the invoice date. For ordinary rows the model returns no colour
    // at all, so the view falls back to its own.
    EXPECT_EQ(m->data(m->index(1, 4), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->data(m->index(0, 4), Qt::ForegroundRole).isValid());

    // Only the last day: everything up to it; both empty: every invoice.
    dates(f->dpDate1, f->dpDate2, "", "2024-03-09");
    click(f->sbDate);
    // T2 is dated the 10th, one day past the limit, so T1 alone remains.
    EXPECT_EQ(Harness::listColumn(f, TfrmTaxSale::PageDate, "ts_pk"), QStringList{"T1"});
    dates(f->dpDate1, f->dpDate2, "", "");
    click(f->sbDate);
    EXPECT_EQ(f->laTaxDate->text(), QStringLiteral("4 건"));

    // The customer page: the company the list shows selected is the one taken, then a company clicked.
    f->setCurrentPage(TfrmTaxSale::PageCust);
    dates(f->dpCust1, f->dpCust2, "2024-03-01", "2024-03-31");
    click(f->sbCust);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(f->edCustPk->text().isEmpty());
    // Mouse events of an item view go to its viewport, so the click is aimed at the centre of a
    // cell there. Row 0 is C1. The click alone lists that company's invoices for the typed period;
    // sbCust is not pressed again.
    QTest::mouseClick(f->stCustC->viewport(), Qt::LeftButton, {},
                      f->stCustC->visualRect(f->stCustC->model()->index(0, 1)).center());
    EXPECT_EQ(f->edCustPk->text(), QStringLiteral("C1"));
    EXPECT_EQ(Harness::listColumn(f, TfrmTaxSale::PageCust, "ts_pk"), (QStringList{"T1", "T3"}));
    // T1 and T3 only: 10,000 + 3,000 supply and 1,000 + 300 tax.
    EXPECT_EQ(f->laTaxCustTotal->text(), QStringLiteral("공급가액 13,000   세액 1,300   합계금액 14,300 "));
    dates(f->dpCust1, f->dpCust2, "", "");
    click(f->sbCust);
    // With the period emptied, C1's April invoice T4 joins, but C2's T2 stays out: the customer
    // filter holds without dates.
    EXPECT_EQ(Harness::listColumn(f, TfrmTaxSale::PageCust, "ts_pk"), (QStringList{"T1", "T3", "T4"}));

    // The tax-free list over its own tables, without tax.
    add("taxFreeSale1", "F1", "2024-03-05", "C2", 5000);
    auto* g = open<TfrmTaxFreeSale>("frmTaxFreeSale");
    ASSERT_TRUE(g);
    dates(g->dpDate1, g->dpDate2, "2024-03-01", "2024-03-31");
    click(g->sbDate);
    EXPECT_EQ(Harness::listColumn(g, TfrmTaxFreeSale::PageDate, "ts_pk"), QStringList{"F1"});
    // The tax part is missing from the text altogether, not shown as zero.
    EXPECT_EQ(g->laTaxDateTotal->text(), QStringLiteral("공급가액 5,000   합계금액 5,000 "));
}

TEST_F(TaxInvoiceListTest, DeletingTakesOneInvoiceOrBothSheetsAndRefusesIssuedOnes)
{
    // The rows cover the cases deletion tells apart: T1 is plain, T2 has an issue number, T3 just
    // a document id, and A1 and B1 are the two sheets of one amendment, tied by the same original
    // T2 and reason "01". In date order they take grid rows 0 to 4.
    add("taxSale1", "T1", "2024-03-05", "C1", 10000);
    add("taxSale1", "T2", "2024-03-06", "C1", 20000, "202403064100000012345678");
    add("taxSale1", "T3", "2024-03-07", "C1", 30000, {}, {}, {}, {}, {}, "DOC-1");
    add("taxSale1", "A1", "2024-03-08", "C2", -5000, {}, {}, "01", "T2", "A");
    add("taxSale1", "B1", "2024-03-08", "C2", 5000, {}, {}, "01", "T2", "B");
    auto* f = open<TfrmTaxSale>("frmTaxSale");
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);

    // Issued: refused, nothing asked. Held by a document id alone: refused as
    // a send the service has not answered yet, not as an issued invoice.
    select(f->stTaxDate, 1);
    messages.clear();
    click(f->sbDel);
    EXPECT_EQ(messages.texts, QStringList{"전자세금계산서는 삭제할 수 없습니다."});
    select(f->stTaxDate, 2);
    messages.clear();
    click(f->sbDel);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("국세청 전송 서비스에 보낸 뒤 처리결과를 아직 확인하지 못한 전자세금계산서입니다."))
        << messages.texts[0].toStdString();
    // One invoice: asked, then its header and lines gone.
    select(f->stTaxDate, 0);
    messages.clear();
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    messages.answer(Msg::ResultYes);
    click(f->sbDel);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("사업자번호 : 211-22-33333\r회   사   명 : 가나상사\r작 성 일 자 : 2024-03-05"));
    // The amount in the question includes tax: 10,000 + 1,000.
    EXPECT_TRUE(messages.texts[0].endsWith("합 계 금 액 : 11,000원\r\r삭제하시겠습니까?"));
    EXPECT_EQ(count("taxSale1", "ts_pk = 'T1'"), "0");
    EXPECT_EQ(count("taxSale2", "ts_pk = 'T1'"), "0");
    // The grid has refreshed itself after the deletion without another query. The rows have moved
    // up by one, so B1 is now row 3.
    EXPECT_EQ(Harness::listColumn(f, TfrmTaxSale::PageDate, "ts_pk"), (QStringList{"T2", "T3", "A1", "B1"}));

    // Sheet B of a pair: both sheets listed in one question, both deleted.
    select(f->stTaxDate, 3);
    messages.clear();
    messages.answer(Msg::ResultYes);
    click(f->sbDel);
    ASSERT_EQ(messages.texts.size(), 1);
    // The label occurs once per sheet, so two occurrences mean that both invoices are described in
    // the one question.
    EXPECT_EQ(messages.texts[0].count("사업자번호 : "), 2);
    EXPECT_EQ(count("taxSale1", "ts_pk in ('A1', 'B1')"), "0");
    EXPECT_EQ(count("taxSale2", "ts_pk in ('A1', 'B1')"), "0");

    // A pair with one sheet left is broken: nothing deleted.
    add("taxSale1", "A2", "2024-03-09", "C2", -5000, {}, {}, "01", "T9", "A");
    click(f->sbDate);
    select(f->stTaxDate, 2);
    messages.clear();
    click(f->sbDel);
    // The error is the only message: the check comes before the confirmation, so no answer is
    // queued here.
    EXPECT_EQ(messages.texts, QStringList{"저장된 자료에 오류가 있습니다.\r\r본사로 문의해 주십시오"});
    EXPECT_EQ(count("taxSale1", "ts_pk = 'A2'"), "1");

    // No row chosen on the customer page.
    f->setCurrentPage(TfrmTaxSale::PageCust);
    messages.clear();
    click(f->sbDel);
    EXPECT_EQ(messages.texts, QStringList{"삭제할 자료를 선택해 주십시오."});

    // Tax-free: reason "05" is neither deleted nor answered.
    add("taxFreeSale1", "F5", "2024-03-05", "C2", 5000, {}, {}, "05", "F0", "A");
    auto* g = open<TfrmTaxFreeSale>("frmTaxFreeSale");
    dates(g->dpDate1, g->dpDate2, "2024-03-01", "2024-03-31");
    click(g->sbDate);
    select(g->stTaxDate, 0);
    messages.clear();
    // Both buttons are pressed before the check, so an empty message list covers deleting and
    // editing alike.
    click(g->sbDel);
    click(g->sbEdit);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(count("taxFreeSale1"), "1");
}

// A save lists the new invoice in an open list whose 조회 was never pressed.
TEST_F(TaxInvoiceListTest, ASavedInvoiceJoinsAListNeverQueried)
{
    auto* f = open<TfrmTaxSale>("frmTaxSale");
    ASSERT_EQ(f->stTaxDate->dataRowCount(), 0);
    // The invoice is dated today so that it falls within the period the screen proposes on
    // opening.
    add("taxSale1", "T9", QDate::currentDate().toString("yyyy-MM-dd"), "C1", 10000);
    {
        // The row is already stored; this transaction carries just the announcement that an entry
        // screen would make on saving. The events processed afterwards give the open list its turn
        // to react.
        Transaction tx(dm->main());
        tx.announce(Topic::TaxSale, QStringLiteral("T9"));
        tx.commit();
    }
    QApplication::processEvents();
    EXPECT_EQ(f->stTaxDate->dataRowCount(), 1);
}

TEST_F(TaxInvoiceListTest, TheButtonsOpenTheEntryAndChangeScreens)
{
    add("taxSale1", "T1", "2024-03-05", "C1", 10000);
    add("taxSale1", "T2", "2024-03-06", "C1", 20000, {}, {}, "04", "T0");
    auto* f = open<TfrmTaxSale>("frmTaxSale");
    // Nothing has been queried yet, so no row is selected and the button can only ask for one.
    click(f->sbEdit);
    EXPECT_EQ(messages.texts, QStringList{"수정할 자료를 선택해 주십시오."});
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    select(f->stTaxDate, 1);
    messages.clear();
    click(f->sbEdit);
    // Row 1 is T2 with reason "04", for which the button shows a notice and opens no change
    // screen. The plain invoice T1 in row 0 does open one, loaded with its key.
    EXPECT_EQ(messages.texts, QStringList{"본 기능은 곧 업데이트될 예정입니다."});
    select(f->stTaxDate, 0);
    click(f->sbEdit);
    ASSERT_TRUE(frmTaxSaleEdit);
    EXPECT_EQ(frmTaxSaleEdit->edPK->text(), QStringLiteral("T1"));
    click(f->sbAdd);
    EXPECT_TRUE(frmTaxSaleAdd);
    auto* g = open<TfrmTaxFreeSale>("frmTaxFreeSale");
    click(g->sbAdd);
    EXPECT_TRUE(frmTaxFreeSaleAdd);
}

TEST_F(TaxInvoiceListTest, TheListIsPrintedThroughTheReportEngine)
{
    add("taxSale1", "T1", "2024-03-05", "C1", 10000, "202403054100000012345678", "SUC001");
    add("taxSale1", "T2", "2024-03-06", "C2", 2500);
    auto* f = open<TfrmTaxSale>("frmTaxSale");
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);
    const QString pdf = file("period.pdf");
    // The handler stands in for the printer and writes the report to a PDF whose text can be read
    // back. Its return value tells the screen whether printing succeeded, and the completion
    // message depends on it.
    Report::setPrintHandler([&](const Report& r, const QString&, int) { return r.exportPdf(pdf); });
    messages.clear();
    click(f->sbPrint);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    // Line breaks and runs of spaces in the extracted text are collapsed. The totals label gets
    // the same treatment below, otherwise its double spaces would never match.
    const QString text = pdfText(pdf).simplified();
    // The stored code SUC001 is printed as "성공", and T2's total of 2,750 is 2,500 plus 250 tax.
    for (const QString& s : {QString("매출 세금계산서 목록"), company.cname, QString("2024-03-01"), QString("가나상사"),
                             QString("다라무역"), QString("211-22-33333"), QString("202403054100000012345678"),
                             QString("성공"), QString("2,750"), f->laTaxDateTotal->text().simplified()})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();

    // A printer that refuses: no completion.
    Report::setPrintHandler([](const Report&, const QString&, int) { return false; });
    messages.clear();
    click(f->sbPrint);
    EXPECT_FALSE(messages.texts.contains("인쇄가 완료되었습니다."));

    // The customer page's heading carries the chosen company.
    f->setCurrentPage(TfrmTaxSale::PageCust);
    dates(f->dpCust1, f->dpCust2, "2024-03-01", "2024-03-31");
    // The click both chooses C1 and fills the page's list, which the export then uses. The export
    // writes straight to the given path, so the refusing print handler still installed has no say
    // in it.
    QTest::mouseClick(f->stCustC->viewport(), Qt::LeftButton, {},
                      f->stCustC->visualRect(f->stCustC->model()->index(0, 1)).center());
    const QString cpdf = file("cust.pdf");
    ASSERT_TRUE(f->exportPdf(TfrmTaxSale::PageCust, cpdf));
    const QString ctext = pdfText(cpdf).simplified();
    for (const QString& s : {QString("거래처별 매출 세금계산서 목록"), QString("가나상사"), QString("211-22-33333"), QString("11,000")})
        EXPECT_TRUE(ctext.contains(s)) << s.toStdString() << "\n" << ctext.toStdString();
    EXPECT_FALSE(ctext.contains("다라무역"));
}

TEST_F(TaxInvoiceListTest, TheResultQueryStopsAtItsChecksWithoutCallingTheService)
{
    auto* f = open<TfrmTaxSale>("frmTaxSale");
    // list says whether the grid is filled before the button is pressed, and online sets the
    // session state. d1 and d2 are typed only after the listing.
    struct Case {
        QString d1, d2;
        bool list, online;
        QString message;
    };
    // This invoice already has its final result, so even the last case, which passes the earlier
    // checks, finds nothing left to ask about.
    add("taxSale1", "T1", "2024-03-05", "C1", 10000, "202403054100000012345678", "SUC001");
    // Each case trips one check. "2024-03-3" is incomplete and gets the same message as an empty
    // date, while "2024-13-01" is complete but no real date. From 1 March, 1 April still counts as
    // one month and 2 April is too long.
    const QList<Case> cases = {
        {"2024-03-01", "2024-03-31", false, true, "기간을 정해 자료를 조회하십시오."},
        {"", "2024-03-31", true, true, "조회기간을 지정해주십시오."},
        {"2024-03-01", "2024-03-3", true, true, "조회기간을 지정해주십시오."},
        {"2024-13-01", "2024-03-31", true, true, "지정한 날짜나 기간이 올바르지 않습니다.\r\r시작날짜, 끝날짜를 달력에서 다시 선택해주십시오."},
        {"2024-03-01", "2024-04-02", true, true, "원활한 서비스를 위해 조회기간을 1개월 이하로 지정해주십시오."},
        {"2024-03-01", "2024-04-01", true, false, "전자(세금)계산서 처리결과를 조회할 수 없습니다.\r\r프로그램이 정상적으로 실행되지 않았습니다."},
        {"2024-03-01", "2024-04-01", true, true, "확인할 발행자료가 없습니다."},
    };
    for (const Case& c : cases) {
        Session::edit().online = c.online;
        // The grid is always filled from a valid period first, so a bad date reaches the result
        // query and not the listing.
        dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
        if (c.list)
            click(f->sbDate);
        else
            f->model(TfrmTaxSale::PageDate)->clear();
        dates(f->dpDate1, f->dpDate2, c.d1, c.d2);
        messages.clear();
        // Recorded calls are cleared per case, so the empty request list below speaks for this
        // case alone.
        sim->clearCalls();
        click(f->sbShowResult);
        EXPECT_EQ(messages.texts, QStringList{c.message}) << c.d1.toStdString() << " " << c.d2.toStdString() << " ["
            << f->dpDate1->text().toStdString() << "] " << Harness::listColumn(f, 0, "전송결과").join(",").toStdString();
        EXPECT_TRUE(sim->requests().isEmpty());
    }
}

TEST_F(TaxInvoiceListTest, FetchedResultsAreShownStoredAndListedAgain)
{
    Session::edit().online = true;
    const QString n1 = "202403054100000012345678", n2 = "202403064100000087654321", n3 = "202403074100000011112222";
    // T1 has a number but no result, T2 an earlier "ERR", T3 is already finished, and T4 was never
    // issued.
    add("taxSale1", "T1", "2024-03-05", "C1", 10000, n1);
    add("taxSale1", "T2", "2024-03-06", "C2", 2500, n2, "ERR");
    add("taxSale1", "T3", "2024-03-07", "C2", 2500, n3, "SUC001");
    add("taxSale1", "T4", "2024-03-08", "C2", 100);
    // The service knows n1 and n2 but not n3. The 2099 number belongs to no stored invoice, so it
    // adds to the reported count without touching a row.
    sim->registerIssued(34, einDigits, n1, "2024-03-05", "100", "SUC001");
    sim->registerIssued(34, einDigits, n2, "2024-03-06", "300", "");
    sim->registerIssued(34, einDigits, "209903074100000099999999", "2024-03-07", "100", "SUC001");
    auto* f = open<TfrmTaxSale>("frmTaxSale");
    dates(f->dpDate1, f->dpDate2, "2024-03-01", "2024-03-31");
    click(f->sbDate);

    // A failing service changes nothing.
    sim->failRequest(34);
    messages.clear();
    click(f->sbShowResult);
    EXPECT_EQ(messages.texts, QStringList{"처리결과를 조회할 수 없습니다."});
    sim->clearInjections();
    // The detail request failing after the count: still nothing changed.
    sim->injectNext("CustomF01:34", 1, "3");
    sim->fail("CustomF01");
    messages.clear();
    click(f->sbShowResult);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("처리결과를 조회할 수 없습니다."));
    EXPECT_EQ(scalar("select ts_result as n from taxSale1 where ts_pk = 'T2'"), "ERR");
    sim->clearInjections();

    sim->clearCalls();
    messages.clear();
    click(f->sbShowResult);
    // The same period is asked for twice: first the count, with suffix _1, then the details, with
    // suffix _0.
    EXPECT_EQ(sim->requests(), (QStringList{"34_" + einDigits + "_2024-03-01_2024-03-31_1",
                                            "34_" + einDigits + "_2024-03-01_2024-03-31_0"}));
    EXPECT_EQ(messages.texts,
              (QStringList{"3건의 결과값이 확인되었습니다.\r\r확인된 결과를 목록에 반영합니다.",
                           "처리결과를 화면에 표시했습니다.\r결과를 DB에 반영하려면 [OK]를 클릭하십시오.", "저장 완료"}));
    // coalesce turns NULL into an empty string, so T4 without a result can be compared like the
    // others.
    QStringList stored;
    for (const char* pk : {"T1", "T2", "T3", "T4"})
        stored << scalar("select coalesce(ts_result, '') as n from taxSale1 where ts_pk = :k", {{"k", pk}});
    // T1 takes the code SUC001 that came with status 100. T2 came with status 300 and no code, so
    // the status itself is stored. T3 keeps its result, though the service did not mention it.
    EXPECT_EQ(stored, (QStringList{"SUC001", "300", "SUC001", ""}));
    // The grid shows a success as "성공" and leaves T2's "300" blank, so the stored value and the
    // displayed text differ.
    EXPECT_EQ(Harness::listColumn(f, TfrmTaxSale::PageDate, "전송결과"), (QStringList{"성공", "", "성공", ""}));

    // Tax-free invoices through "35_", stored in taxFreeSale1.
    add("taxFreeSale1", "F1", "2024-03-05", "C1", 5000, n1);
    sim->registerIssued(35, einDigits, n1, "2024-03-05", "100", "SUC001");
    auto* g = open<TfrmTaxFreeSale>("frmTaxFreeSale");
    dates(g->dpDate1, g->dpDate2, "2024-03-01", "2024-03-31");
    click(g->sbDate);
    click(g->sbShowResult);
    EXPECT_EQ(scalar("select ts_result as n from taxFreeSale1 where ts_pk = 'F1'"), "SUC001");
    EXPECT_EQ(Harness::listColumn(g, TfrmTaxFreeSale::PageDate, "전송결과"), QStringList{"성공"});
}

// The parsing and matching rules are static functions, so no fixture, screen or service is needed.
TEST(TaxInvoiceListRules, RepliesAreReadWithinTheirLines)
{
    // Surrounding blanks are tolerated, but text that is not a number gives no value, which keeps
    // it distinct from a count of zero.
    EXPECT_EQ(TaxInvoiceList::parseCount(" 12 "), std::optional<int>(12));
    EXPECT_EQ(TaxInvoiceList::parseCount("x1"), std::nullopt);
    const QString a = "202403054100000012345678", b = "202403064100000087654321";
    // A status of 100 would yield the code after it, cut before the extra text; other statuses are
    // returned themselves, so "_300_ERR001" gives "300". The line without a number is skipped, and
    // a status cut short at the line's end gives "30" without reading into the next line.
    const auto r = TaxInvoiceList::parseResults(a + "_100_SUC001EXTRA-TEXT\r\n" + "short line\r\n" + b + "_30\r\n"
                                                + a + "_300_ERR001");
    EXPECT_EQ(r.value(a), QStringLiteral("300"));   // a later line of the same number wins
    EXPECT_EQ(r.value(b), QStringLiteral("30"));
    EXPECT_EQ(r.size(), 2);
    // Only the first row of a number takes it; "성공" kept when not mentioned.
    const QList<TaxInvoiceList::ResultRow> rows = {{"1", a, ""}, {"2", a, "성공"}, {"3", "", "성공"}, {"4", b, "x"}};
    const QStringList texts = TaxInvoiceList::applyResults(rows, {{a, "SUC001"}});
    EXPECT_EQ(texts, (QStringList{"SUC001", "성공", "성공", ""}));
    // Only row 1 is written back. Row 4 changed as well, from "x" to empty, but a blank is not
    // stored, so a number missing from the reply does not erase the saved result.
    EXPECT_EQ(TaxInvoiceList::resultsToStore(rows, texts), (QList<std::pair<QString, QString>>{{"1", "SUC001"}}));
}

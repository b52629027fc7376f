// The purchase invoice screens worked through their widgets: received tax and
// tax-free invoices keyed in with the real pickers, changed, listed by period
// and by supplier, printed through the report engine and deleted; and the
// rules they keep apart from the sales invoices (price proposal, reasons).
#include "Keys.h"
#include "PdfText.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "report/Report.h"
#include "taxinvoice/TaxFreePurc.h"
#include "taxinvoice/TaxFreePurcAdd.h"
#include "taxinvoice/TaxFreePurcEdit.h"
#include "taxinvoice/TaxPurc.h"
#include "taxinvoice/TaxPurcAdd.h"
#include "taxinvoice/TaxPurcEdit.h"
#include "taxinvoice/TaxPurcScreens.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>
#include <tuple>

using namespace Keys;

namespace {

// Shared ground for the purchase tests: each starts with the same customers, contact, products and
// price log, and works through the helpers below. The expected counts and prices in the tests
// depend on exactly these rows.
class TaxPurcTest : public SignedInTest {
protected:
    // The base set-up comes first, since the inserts below need its database. The screens are
    // registered and the print templates copied before any test opens a screen by name or prints a
    // list.
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerTaxPurcScreens();
        ASSERT_TRUE(copyTemplates({"ListTaxTPurc.fr3", "ListTaxCPurc.fr3", "ListTFreePurc.fr3", "ListCFreePurc.fr3"}));
        // The fourth argument is the trade side: the tests expect sides 2 and 3 in the purchase
        // screens and side 1 left out. So C1 and C2 fill the company grid, P1 the person grid, and
        // S1 appears in neither.
        addCust("C1", "가나상사", "C", "2", "211-22-33333");
        addCust("C2", "다라무역", "C", "3", "311-22-44444");
        addCust("S1", "매출만상사", "C", "1", "411-22-55555");
        addCust("P1", "홍길동", "P", "2", "");
        // C1 is the one customer with a contact. Picking C1 must fill telephone and e-mail from
        // this row, while C2 shows what happens when there is no contact.
        exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_hp, cust_cp_mail, cust_cp_ord)"
             " values ('CP1', 'C1', '이담당', '010-1111-2222', 'lee@gana.kr', '01')");
        // The sales price differs from the purchase price (1,000 against 700), so a proposal taken
        // from the wrong column would show up in the tests.
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_size, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty,"
             " pd_enable) values ('PD1', 'A0001', '볼펜', '0.5mm', '개', '1,000', '700', 0, 'F', 'T')");
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty,"
             " pd_enable) values ('PD2', 'A0002', '공책', '권', '1,500', '900', 0, 'F', 'T')");
        // What the supplier charged for the pen: February, then March.
        log("K1", "2021-02-01", "C1", "PD1", "650");
        log("K2", "2021-03-01", "C1", "PD1", "680");
    }
    // The modal and print handlers are static and would outlive the test, so both are cleared.
    // Open windows are then closed and their pending deletions carried out before the base class
    // takes down what they work on.
    void TearDown() override
    {
        setModalHandler({});
        Report::setPrintHandler({});
        for (QWidget* w : std::initializer_list<QWidget*>{frmTaxPurc, frmTaxFreePurc, frmTaxPurcAdd, frmTaxPurcEdit,
                                                          frmTaxFreePurcAdd, frmTaxFreePurcEdit})
            if (w)
                w->close();
        flushDeletes();
        SignedInTest::TearDown();
    }
    // Every customer gets its own e-mail address, which the invoices are expected not to use: C1
    // shows its contact's address instead, and C2, having no contact, shows an empty field.
    void addCust(const char* pk, const char* name, const char* kind, const char* side, const char* ein)
    {
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_email, cust_enable)"
             " values (:pk, :kind, :side, :name, :ein, :ceo, 'own@mail.kr', 'T')",
             {{"pk", pk}, {"kind", kind}, {"side", side}, {"name", QString::fromUtf8(name)}, {"ein", ein},
              {"ceo", QString::fromUtf8(name)}});
    }
    // One row of the price log. The key `ts` matters beyond identity: between two rows of the same
    // date the larger key decides the proposed price.
    void log(const char* ts, const char* date, const char* cust, const char* pd, const char* price)
    {
        exec("insert into CPI_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price) values (:ts, :d, :c, :p, '', :pr)",
             {{"ts", ts}, {"d", date}, {"c", cust}, {"p", pd}, {"pr", price}});
    }
    // The writing date, then Down: the supplier picker takes `name`.
    void writeHeader(TaxInvoiceForm* f, const QString& date, const QString& name)
    {
        f->dpTaxDate->setFocus();
        f->dpTaxDate->setMaskedText(date);
        // The answer to the picker is arranged before Down is pressed, because that key press is
        // what brings the picker up. The picker's code is appended to `codes` for a later check.
        Harness::pickCustomer(name, QStringLiteral("회사명"), &codes);
        press(Qt::Key_Down);
    }
    void pick(TaxInvoiceForm* f, int row, const QString& code)
    {
        Harness::pickProduct(code, QStringLiteral("상품코드"), &codes);
        // The name column is asked of the form, not written as a number, so the same helper serves
        // the grids with and without a tax column.
        f->stList->focusCell(f->cols().name, row);
        press(Qt::Key_Return);
    }
    // Lines count from 1. In the taxed grid, column 0 is the date, 1 the name, 4 the price, 6 the
    // supply and 7 the tax; the tax-free grid has no tax column, so its supply is column 5.
    static QString cell(TaxInvoiceForm* f, int col, int row) { return f->stList->cell(col, row); }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A screen opened from a list takes the keys, as the window in front.
    static void activate(QWidget* w)
    {
        QApplication::processEvents();
        QApplication::setActiveWindow(w->window());
    }
    static void dates(MaskEdit* a, MaskEdit* b, const QString& from, const QString& to)
    {
        a->setMaskedText(from);
        b->setMaskedText(to);
    }
    static void clickFirst(ListGrid* g)
    {
        // Mouse events of an item view arrive at its viewport, so the click is sent there, at the
        // centre of the first row's cell in column 1.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    }
    // The largest key. The tests use it right after saving a single invoice, so it is that
    // invoice's key.
    QString key(const QString& table) { return scalar("select max(ts_pk) as n from " + table); }
    // The count comes back as text, so adding several counts joins their digits: "0" + "0" + "2"
    // gives "002", which checks each table on its own.
    QString count(const QString& table, const QString& where = "1=1")
    {
        return scalar("select count(*) as n from " + table + " where " + where);
    }
    // What the list prints, read back from the file the engine wrote.
    QString printed(TaxListScreen* list, const QString& name)
    {
        const QString pdf = file(name);
        // The handler takes the place of the printer and reports the export's own result, so a
        // failed export counts as a failed print. It captures the file name by value because it
        // stays installed after this function returns, until the next call or TearDown replaces
        // it.
        Report::setPrintHandler([pdf](const Report& r, const QString&, int) { return r.exportPdf(pdf); });
        messages.clear();
        click(list->sbPrint);
        EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
        // Line breaks and runs of blanks in the extracted text become single blanks, so the
        // searches for titles and names do not depend on how the page breaks its lines.
        return pdfText(pdf).simplified();
    }

    // Codes of the pickers used, in order. The test framework builds a new fixture for each test,
    // so the list starts empty.
    QStringList codes;
};

}

// The reasons of both screens, in the order offered, with the codes stored.
TEST_F(TaxPurcTest, TheAmendmentReasonsAreOfferedInTheirOrderWithTheirCodes)
{
    // Each entry is the text shown, "=", and the code stored; the ordinary invoice has an empty
    // code. The codes do not rise with the position (06 stands third), so a code must come from
    // the item's data and not from its index.
    const QStringList taxed = {"일반세금계산서=", "기재사항 착오정정 등=01", "착오에 의한 이중발급 등=06", "공급가액 변동=02",
                               "계약의 해제=04", "환입=03", "내국신용장 등 사후개설=05"};
    // The tax-free screens offer the first six reasons under the same codes, with only the name of
    // the ordinary invoice changed; the seventh, code 05, is dropped.
    QStringList taxFree = taxed.mid(0, 6);
    taxFree[0] = "일반계산서=";
    for (const auto& [form, expected] : {std::pair{"frmTaxPurcAdd", taxed}, std::pair{"frmTaxPurcEdit", taxed},
                                         std::pair{"frmTaxFreePurcAdd", taxFree},
                                         std::pair{"frmTaxFreePurcEdit", taxFree}}) {
        auto* f = Harness::openScreen<TaxInvoiceForm>(form);
        ASSERT_TRUE(f) << form;
        ASSERT_TRUE(f->coAmendText);
        QStringList items;
        for (int i = 0; i < f->coAmendText->count(); ++i)
            items << f->coAmendText->itemText(i) + "=" + f->coAmendText->itemData(i).toString();
        EXPECT_EQ(items, expected) << form;
        EXPECT_EQ(f->coAmendText->currentIndex(), 0) << form;
        // Closing and flushing destroys the screen before the next one opens, so no form of one
        // round is left over in the next.
        f->close();
        flushDeletes();
    }
}

// The price last paid to the supplier (latest date, then latest statement),
// else the product's purchase price; another supplier's prices never count.
TEST_F(TaxPurcTest, ThePriceProposedIsTheSuppliersLastOrTheProductsPurchasePrice)
{
    // C2 paid 999 for the pen on the same date as C1's 680, and under a larger key. If the lookup
    // ignored the supplier, C1 would be offered 999.
    log("K9", "2021-03-01", "C2", "PD1", "999");
    log("K3", "2021-01-15", "C2", "PD2", "800");
    log("K4", "2021-01-15", "C2", "PD2", "810");
    // An empty `price` means that nothing can be proposed, which is different from a price of
    // zero.
    struct Case {
        const char *cust, *pd;
        std::optional<QString> price;
    };
    const Case cases[] = {
        {"C1", "PD1", QString("680")},   // March over February
        {"C2", "PD2", QString("810")},   // the same date: the larger statement key
        {"C1", "PD2", QString("900")},   // no log: the product's purchase price
        {"", "PD1", QString("700")},     // no supplier chosen yet
        {"C1", "NOPE", std::nullopt},    // no product, no log
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaxSaleStore::purchasePrice(dm->main(), c.cust, c.pd), c.price) << c.cust << " " << c.pd;
}

TEST_F(TaxPurcTest, APurchaseTaxInvoiceIsEnteredChangedListedPrintedAndDeleted)
{
    auto* list = Harness::openScreen<TfrmTaxPurc>("frmTaxPurc");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("매입 세금계산서 자료"));
    EXPECT_EQ(list->apList->tabText(0) + "|" + list->apList->tabText(1), QStringLiteral("매입자료|거래처별 매입자료"));
    // The purchase list has neither of these two buttons, so looking them up by name must give
    // null.
    EXPECT_EQ(list->findChild<QPushButton*>("sbShowResult"), nullptr);
    EXPECT_EQ(list->findChild<QPushButton*>("sbPdf"), nullptr);
    // Purchase and mixed customers only: the sales-only one nowhere.
    EXPECT_EQ(list->stCustC->model()->rowCount(), 2);
    EXPECT_EQ(list->stCustP->model()->rowCount(), 1);

    // ---- Entry
    messages.clear();
    click(list->sbAdd);
    TfrmTaxPurcAdd* f = frmTaxPurcAdd;
    ASSERT_TRUE(f);
    activate(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("매입 세금계산서 입력"));
    // On a purchase the own company stands on the buyer's side, already filled in when the screen
    // opens, and the picked customer is the supplier.
    EXPECT_EQ(f->edHQCName->text(), company.cname);   // the buyer
    EXPECT_EQ(f->sbCallCust->toolTip(), QStringLiteral("공급자를 선택합니다."));
    EXPECT_FALSE(f->edIssueId->isReadOnly());
    writeHeader(f, "2024-03-10", "가나");
    EXPECT_EQ(f->edCustCName->text(), QStringLiteral("가나상사"));
    EXPECT_EQ(f->edCustCpPn->text(), QStringLiteral("010-1111-2222"));
    EXPECT_EQ(f->edCustEmail1->text(), QStringLiteral("lee@gana.kr"));
    // The first line takes its month and day from the writing date without being typed.
    EXPECT_EQ(cell(f, 0, 1), QStringLiteral("03-10"));

    pick(f, 1, "A0001");
    EXPECT_EQ(cell(f, 4, 1), QStringLiteral("680"));   // the supplier's last price
    // The quantity goes in first and Return then passes over the proposed price. Supply is 3 x 680
    // = 2,040 and tax a tenth of it, 204.
    typeEnter("3");
    press(Qt::Key_Return);
    EXPECT_EQ(cell(f, 6, 1) + "|" + cell(f, 7, 1), QStringLiteral("2,040|204"));
    // Return in the last field of the line opens a second one. That line is typed without the
    // product picker, so it is stored with an empty product key and no quantity.
    f->stList->focusCell(8, 1);
    press(Qt::Key_Return);
    ASSERT_EQ(f->stList->lineCount(), 2);
    typeEnter("3-5");
    typeEnter("운임");
    // The supply is typed directly, with no quantity or price behind it. The total then is 2,040 +
    // 204 + 25 + 2 = 2,271.
    f->stList->focusCell(6, 2);
    typeEnter("25");
    EXPECT_EQ(cell(f, 7, 2), QStringLiteral("2"));     // typed: 2.5 to the even won
    EXPECT_EQ(f->edTotal->text(), QStringLiteral("2,271"));

    // The approval number takes 24 characters of any kind; the reason "환입".
    f->edIssueId->setFocus();
    // The text typed has 25 characters; the last one, X, no longer fits and is dropped.
    typeInto(f->edIssueId, "2024-0310-ABCD-5678-9012X");
    EXPECT_EQ(f->edIssueId->text(), QStringLiteral("2024-0310-ABCD-5678-9012"));
    f->coAmendText->setCurrentIndex(f->coAmendText->findText("환입"));
    messages.clear();
    click(f->sbIns);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // The closed screen is destroyed only when its deferred deletion runs, so the pointer can be
    // checked for null only after this.
    flushDeletes();
    EXPECT_TRUE(frmTaxPurcAdd.isNull());
    EXPECT_EQ(codes, (QStringList{"TAPA", "TAPA1"}));

    const QString k = key("taxPurc1");
    ASSERT_EQ(k.size(), 17);
    // The header holds the sums of the lines: supply 2,040 + 25 = 2,065 and tax 204 + 2 = 206. The
    // first line's name stands for the whole invoice, and the reason is kept as its code, 03.
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxPurc1", "ts_pk", k,
                                {"pd_name", "ts_date", "cast(ts_supply as integer)", "cast(ts_tax as integer)",
                                 "cast(ts_total as integer)", "ts_type", "ts_line", "ts_issueId", "ts_typeCode",
                                 "coalesce(ts_amendCode, '')", "cust_pk", "cust_ein", "cust_name", "cust_cp_name",
                                 "cust_email1", "hq_pk", "hq_cName", "coalesce(ts_sendDate, '')"}),
              QStringList{"볼펜|2024-03-10|2065|206|2271|영수|2|2024-0310-ABCD-5678-9012|0101|03|C1|211-22-33333|"
                          "가나상사|이담당|lee@gana.kr|" + company.pk + "|" + company.cname + "|"});
    // The typed "3-5" is stored as 03-05, and -1 marks a quantity that is null in the table, as
    // opposed to zero.
    EXPECT_EQ(Harness::bookRows(dm->main(), "TaxPurc2", "ts_pk", k,
                                {"ts_ord", "pd_date", "pd_pk", "pd_name", "coalesce(cast(pd_qty as integer), -1)",
                                 "pd_price", "cast(pd_supply as integer)", "cast(pd_tax as integer)", "cust_pk", "hq_pk"}),
              (QStringList{"01|03-10|PD1|볼펜|3|680|2040|204|C1|" + company.pk, "02|03-05||운임|-1||25|2|C1|" + company.pk}));
    // A record only: no book or price log row.
    EXPECT_EQ(count("CollectBook") + count("StockBook") + count("CPI_Log"), "002");

    // ---- Listed by period and by supplier
    dates(list->dpDate1, list->dpDate2, "2024-03-31", "2024-03-01");
    click(list->sbDate);
    EXPECT_EQ(Harness::listColumn(list, TfrmTaxPurc::PageDate, "ts_pk"), QStringList{k});
    EXPECT_EQ(Harness::listColumn(list, TfrmTaxPurc::PageDate, "승인번호"), QStringList{"2024-0310-ABCD-5678-9012"});
    EXPECT_EQ(Harness::listColumn(list, TfrmTaxPurc::PageDate, "전송일자"), QStringList{""});
    EXPECT_EQ(Harness::listColumn(list, TfrmTaxPurc::PageDate, "전송결과"), QStringList{""});
    EXPECT_EQ(list->laTaxDate->text(), QStringLiteral("1 건"));
    EXPECT_EQ(list->laTaxDateTotal->text(), QStringLiteral("공급가액 2,065   세액 206   합계금액 2,271 "));
    const QString period = printed(list, "period.pdf");
    for (const QString& s : {QString("매입 세금계산서 목록"), company.cname, QString("2024-03-31"), QString("가나상사"),
                             QString("2024-0310-ABCD-5678-9012"), QString("2,271")})
        EXPECT_TRUE(period.contains(s)) << s.toStdString() << "\n" << period.toStdString();

    list->setCurrentPage(TfrmTaxPurc::PageCust);
    // Both dates are left empty, which must not keep the supplier's invoice off the list.
    dates(list->dpCust1, list->dpCust2, "", "");
    clickFirst(list->stCustC);
    EXPECT_EQ(list->edCustPk->text(), QStringLiteral("C1"));
    EXPECT_EQ(Harness::listColumn(list, TfrmTaxPurc::PageCust, "ts_pk"), QStringList{k});
    EXPECT_EQ(list->laTaxCustTotal->text(), QStringLiteral("공급가액 2,065   세액 206   합계금액 2,271 "));
    const QString cust = printed(list, "cust.pdf");
    for (const QString& s : {QString("거래처별 매입 세금계산서 목록"), QString("가나상사"), QString("211-22-33333")})
        EXPECT_TRUE(cust.contains(s)) << s.toStdString() << "\n" << cust.toStdString();

    // ---- Changed: Enter on the row opens it; the buyer refreshed from the company.
    exec("update hq1 set hq_cname = '새이름상사'");
    list->stTaxCust->setFocus();
    QTest::keyClick(list->stTaxCust, Qt::Key_Return);
    TfrmTaxPurcEdit* e = frmTaxPurcEdit;
    ASSERT_TRUE(e);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("매입 세금계산서 수정"));
    EXPECT_EQ(e->edPK->text(), k);
    EXPECT_EQ(e->edIssueId->text(), QStringLiteral("2024-0310-ABCD-5678-9012"));
    EXPECT_EQ(e->coAmendText->currentText(), QStringLiteral("환입"));
    EXPECT_EQ(e->edHQCName->text(), company.cname);
    EXPECT_EQ(e->stList->lineCount(), 2);
    EXPECT_EQ(e->findChild<QPushButton*>("sbPrint"), nullptr);
    EXPECT_EQ(e->findChild<QPushButton*>("sbSendNTS"), nullptr);
    click(e->sbCallHQ);
    EXPECT_EQ(e->edHQCName->text(), QStringLiteral("새이름상사"));
    // Without the freight line the total is 2,040 + 204 = 2,244 on one line. Reason and approval
    // number are emptied too, to show that a change can clear stored values and not just replace
    // them.
    e->stList->focusCell(1, 2);
    click(e->sbDelLine);
    e->coAmendText->setCurrentIndex(0);
    e->edIssueId->clear();
    e->edMemo->setText("재발행분");
    messages.clear();
    click(e->sbIns);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_TRUE(frmTaxPurcEdit.isNull());
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxPurc1", "ts_pk", k,
                                {"cast(ts_total as integer)", "ts_line", "coalesce(ts_issueId, '')",
                                 "coalesce(ts_amendCode, '')", "ts_memo", "hq_cName"}),
              QStringList{"2244|1|||재발행분|새이름상사"});
    EXPECT_EQ(count("TaxPurc2", "ts_pk = '" + k + "'"), "1");

    // ---- Deleted, whatever it holds
    list->reload(TfrmTaxPurc::PageCust);
    list->stTaxCust->setCurrentRow(0);
    messages.clear();
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    messages.answer(Msg::ResultYes);
    click(list->sbDel);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("사업자번호 : 211-22-33333\r회   사   명 : 가나상사\r작 성 일 자 : 2024-03-10"));
    EXPECT_TRUE(messages.texts[0].endsWith("합 계 금 액 : 2,244원\r\r삭제하시겠습니까?"));
    // Both tables must be empty: deleting the header takes its lines along.
    EXPECT_EQ(count("taxPurc1") + count("TaxPurc2"), "00");
    EXPECT_EQ(list->stTaxCust->dataRowCount(), 0);
    // Nothing listed is not reported as printed.
    messages.clear();
    click(list->sbPrint);
    EXPECT_EQ(messages.texts, QStringList{"인쇄할 자료가 없습니다.\r\r자료를 조회한 후 인쇄해 주십시오."});
}

TEST_F(TaxPurcTest, ATaxFreePurchaseInvoiceIsEnteredChangedListedAndPrinted)
{
    auto* list = Harness::openScreen<TfrmTaxFreePurc>("frmTaxFreePurc");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("매입 계산서 자료"));
    click(list->sbAdd);
    TfrmTaxFreePurcAdd* f = frmTaxFreePurcAdd;
    ASSERT_TRUE(f);
    activate(f);
    // There is no tax column here and no tax field, so the column numbers after the price are one
    // lower than on the taxed screen.
    EXPECT_EQ(f->stList->model()->columnCount(), 8);
    EXPECT_EQ(f->edTax, nullptr);
    writeHeader(f, "2024-02-29", "다라");
    // No contacts: contact, telephone and e-mail stay empty.
    EXPECT_EQ(f->coCustCpName->currentText() + f->edCustCpPn->text() + f->edCustEmail1->text(), QString());
    pick(f, 1, "A0002");
    EXPECT_EQ(cell(f, 4, 1), QStringLiteral("900"));
    // Half a notebook at 5 won: 2.5 goes to the even won.
    typeEnter("0.5");
    // The proposed 900 is cleared first, so that the cell holds just the 5 typed next.
    f->stList->setCell(4, 1, "");
    f->stList->focusCell(4, 1);
    typeEnter("5");
    EXPECT_EQ(cell(f, 5, 1), QStringLiteral("2"));
    f->edIssueId->setFocus();
    // Longer than the 24 characters at which the taxed screen cuts off; the tax-free screen must
    // keep all of it.
    const QString longNumber = "20240229-TF-0000000000000000000001";
    typeInto(f->edIssueId, longNumber);
    EXPECT_EQ(f->edIssueId->text(), longNumber);
    f->coAmendText->setCurrentIndex(f->coAmendText->findText("환입"));
    messages.clear();
    click(f->sbIns);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    flushDeletes();
    EXPECT_EQ(codes, (QStringList{"TFPA", "TFPA1"}));
    const QString k = key("taxFreePurc1");
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxFreePurc1", "ts_pk", k,
                                {"cast(ts_supply as integer)", "cast(ts_total as integer)", "ts_typeCode", "ts_amendCode",
                                 "ts_issueId", "cust_name"}),
              QStringList{"2|2|0301|03|" + longNumber + "|다라무역"});
    // The quantity is multiplied by ten because the cast to integer would turn 0.5 into 0. The
    // first 5 in the expected row is thus half a notebook and the second the price.
    EXPECT_EQ(Harness::bookRows(dm->main(), "taxFreePurc2", "ts_pk", k,
                                {"ts_ord", "pd_date", "pd_pk", "cast(pd_qty * 10 as integer)", "pd_price",
                                 "cast(pd_supply as integer)"}),
              QStringList{"01|02-29|PD2|5|5|2"});

    dates(list->dpDate1, list->dpDate2, "2024-02-01", "");
    click(list->sbDate);
    EXPECT_EQ(list->laTaxDateTotal->text(), QStringLiteral("공급가액 2   합계금액 2 "));
    // Me12 of the period page and Me9 of the supplier's page are answered, empty.
    for (const auto& [page, name, column] : {std::tuple{0, "Me12", 12}, std::tuple{1, "Me9", 9}}) {
        const ListModel* m = list->model(page);
        ASSERT_GT(m->columnCount(), column);
        EXPECT_EQ(m->columns()[column].reportName, QString(name));
        // No supplier was chosen on the second page, so it may have no rows; a value is read only
        // where there is one.
        if (m->rowCount() > 0) {
            EXPECT_EQ(m->text(0, column), QString());
        }
    }
    const QString period = printed(list, "free.pdf");
    for (const QString& s : {QString("매입 계산서 목록"), QString("다라무역"), longNumber})
        EXPECT_TRUE(period.contains(s)) << s.toStdString() << "\n" << period.toStdString();

    // Changed on the change screen: a supply typed on a second line.
    click(list->sbEdit);
    TfrmTaxFreePurcEdit* e = frmTaxFreePurcEdit;
    ASSERT_TRUE(e);
    activate(e);
    EXPECT_EQ(e->coAmendText->currentText(), QStringLiteral("환입"));
    // Column 6 is the last field of the tax-free line, as 8 is of the taxed one, and Return there
    // adds a line.
    e->stList->focusCell(6, 1);
    press(Qt::Key_Return);
    ASSERT_EQ(e->stList->lineCount(), 2);
    typeEnter("2-28");
    typeEnter("운임");
    e->stList->focusCell(5, 2);
    press(Qt::Key_Return);   // an empty supply becomes 0
    EXPECT_EQ(cell(e, 5, 2), QStringLiteral("0"));
    e->stList->focusCell(5, 2);
    typeEnter("1000");
    messages.clear();
    click(e->sbIns);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // The stored total follows the added line: 2 + 1,000 = 1,002.
    EXPECT_EQ(scalar("select cast(ts_total as integer) as n from taxFreePurc1"), "1002");
    EXPECT_EQ(count("taxFreePurc2"), "2");
}

// What the purchase saves refuse, and a change of an invoice deleted meanwhile
// at another PC, which writes no line.
TEST_F(TaxPurcTest, RefusedSavesAndAnInvoiceDeletedMeanwhileWriteNothing)
{
    auto* f = Harness::openScreen<TfrmTaxPurcAdd>("frmTaxPurcAdd");
    ASSERT_TRUE(f);
    f->dpTaxDate->setMaskedText("2024-04-30");
    f->stList->setCell(1, 1, "상품");
    // The line already holds a date that does not exist, yet the first message is about the
    // customer: the customer is checked before the lines, and the focus goes to the button that
    // picks one.
    f->stList->setCell(0, 1, "4-31");
    f->stList->setCell(6, 1, "100");
    f->stList->setCell(7, 1, "10");
    messages.clear();
    click(f->sbIns);
    EXPECT_EQ(messages.texts, QStringList{"거래처를 선택하십시오."});
    EXPECT_TRUE(f->sbCallCust->hasFocus());
    f->edCustPK->setText("C1");
    // 31 April does not exist; 30 March and 1 May do, but lie outside April, the month of the
    // writing date. All three are refused with the same message.
    for (const char* date : {"4-31", "3-30", "5-1"}) {
        f->stList->setCell(0, 1, date);
        messages.clear();
        click(f->sbIns);
        EXPECT_EQ(messages.texts, QStringList{"목록의 날짜를 확인해 주십시오."}) << date;
    }
    f->stList->setCell(0, 1, "4-3");
    // The invoice comes to 100 + 10 = 110, so 50 in cash does not cover it and the save stops. The
    // line date has been rewritten as 04-03 by then, though nothing was stored; with 110 in cash
    // the same invoice is saved.
    f->edCash->setText("50");
    messages.clear();
    click(f->sbIns);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("합계금액과 현금, 수표, 어음, 외상미수금의 합계금액이 동일하지 않습니다."));
    EXPECT_EQ(cell(f, 0, 1), QStringLiteral("04-03"));
    EXPECT_EQ(count("taxPurc1") + count("TaxPurc2"), "00");
    f->edCash->setText("110");
    messages.clear();
    click(f->sbIns);
    ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    const QString k = key("taxPurc1");

    // Loaded on the change screen, then deleted at another PC: saving keeps nothing.
    TaxInvoiceForm* e = openTaxInvoiceEdit(InvoiceKind::Taxed, k, TradeSide::Purchase);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->raTax->isChecked(), true);
    exec("delete from taxPurc1");
    exec("delete from TaxPurc2");
    messages.clear();
    click(e->sbIns);
    EXPECT_EQ(messages.texts, QStringList{TaxSaleStore::notFoundMessage()});
    EXPECT_EQ(count("taxPurc1") + count("TaxPurc2"), "00");
    EXPECT_TRUE(frmTaxPurcEdit);   // the screen and what it shows stay

    // A key that is not stored.
    e->SetNew();
    messages.clear();
    // The key has the 17 digits of a real one but belongs to no invoice, so loading must answer
    // with a message.
    e->ShowData("20240101000000000");
    EXPECT_EQ(messages.texts, QStringList{"해당 자료가 없습니다. 목록을 확인해 주십시오."});
}

// A zero-rate invoice loads with "영세율" checked and no rate-switch message.
TEST_F(TaxPurcTest, AZeroRateInvoiceLoadsWithoutTheRateMessage)
{
    // The invoice is saved through the store, not keyed in, so that any message seen later can
    // come only from loading it.
    TaxInvoice inv;
    inv.side = TradeSide::Purchase;
    inv.rate = TaxRate::Zero;
    inv.date = "2024-03-20";
    inv.custPk = "C1";
    inv.hqPk = company.pk;
    inv.issueId = "A-1";
    InvoiceLine l;
    l.date = "03-20";
    l.name = "수출품";
    l.supply = Money::fromWon(5000);
    l.tax = Money();
    inv.lines = {l};
    ASSERT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
    messages.clear();
    // The key was not set above; saving fills it in, and it is used here to open the invoice.
    TaxInvoiceForm* e = openTaxInvoiceEdit(InvoiceKind::Taxed, inv.pk, TradeSide::Purchase);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->raTax0->isChecked());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // The zero rate is kept in the type code: 0102 here, against 0101 for the ordinary taxed
    // purchase.
    EXPECT_EQ(scalar("select ts_typeCode as n from taxPurc1"), "0102");
    EXPECT_EQ(e->edIssueId->text(), QStringLiteral("A-1"));
}

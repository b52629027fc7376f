// The purchase statement list worked through its widgets: the three tabs with
// their totals, the grouped view, deleting a statement with all its rows, and
// the printout of what is shown.
#include "Keys.h"
#include "Print.h"
#include "ScreenHarness.h"
#include "SignedInFixture.h"

#include "books/StockBook.h"
#include "data/DM1.h"
#include "documents/PurcStatementStore.h"
#include "purchase/PurchaseScreens.h"
#include "purchase/TransPurc.h"
#include "purchase/TransPurcEdit.h"
#include "report/Report.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using namespace Keys;

namespace {

// Runs the purchase list against a real signed-in database: SetUp adds three suppliers, store()
// writes statements through the same save the program uses, and the tests then press the list's
// own buttons and compare grid columns, count labels and message texts. Modal answers, printing
// and the screens' global pointers outlive a single test, so TearDown puts them back. Messages
// pile up until cleared, which is why a check of the whole message list is preceded by a clear.
class TransPurcListTest : public SignedInTest {
protected:
    // The base SetUp comes first because the inserts need its database. The suppliers are chosen
    // to differ: S1 and S2 are in category C and P1 in category P, which the supplier tab lists
    // separately, and P1 has a personal number in cust_ssn but no cust_ein.
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerPurchaseScreens();
        ASSERT_TRUE(copyTemplates({"ListTermTPurc.fr3", "ListTermCPurc.fr3"}));
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('S1', 'C', '2', '가나공업', '211-22-33333', '박가나', 'T')");
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values ('S2', 'C', '3', 'abc Trading', '311-22-33333', '최다라', 'T')");
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ssn, cust_ceo, cust_enable)"
             " values ('P1', 'P', '2', '홍길동', '800101-1000000', '홍길동', 'T')");
        // Drops whatever the setup itself reported, so that a test starts with an empty message
        // list.
        messages.clear();
    }
    // The print handler set in a test captures a local of that test by reference, so it must be
    // gone before the next one runs. Either screen may never have been opened, hence the null
    // check, and the deferred deletions are flushed while the base fixture is still up.
    void TearDown() override
    {
        setModalHandler({});
        Report::setPrintHandler({});
        for (QWidget* w : {static_cast<QWidget*>(frmTransPurcEdit.data()), static_cast<QWidget*>(frmTransPurc.data())})
            if (w)
                w->close();
        flushDeletes();
        SignedInTest::TearDown();
    }
    // Saves a statement of one line and returns the key that the save put into it. With a quantity
    // of 1 the supply equals the price, and the line is taxed at a tenth: a price of 1000 is
    // listed as 1,100.
    QString store(const QString& custPk, const QString& custName, const QString& date, qint64 price,
                  const QString& memo = {})
    {
        PurcStatement s;
        s.date = date;
        s.hqCName = company.cname;
        s.custPk = custPk;
        s.custName = custName;
        // Without a number the entry screen stores its mask's blanks.
        s.custEin = custPk == "S1" ? "211-22-33333" : "   -  -     ";
        s.memo = memo;
        PurcLine l;
        l.pdPk = "PD1";
        l.code = "A0001";
        l.name = "볼펜";
        l.qty = won(1);
        l.price = won(price);
        l.duty = "F";
        s.lines = {l};
        EXPECT_EQ(PurcStatementStore::save(dm->main(), s, stockBookWriter()).outcome,
                  PurcStatementStore::Outcome::Saved);
        return s.pk;
    }
    // Looks the button up by object name as a QAbstractButton, so the chGroup box can be clicked
    // the same way. The events and deletions a click sets off are finished before it returns. A
    // missing button ends only this helper, not the calling test.
    void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        flushDeletes();
    }
    // Fills in the two dates only; on the period and search tabs the caller still has to press the
    // button that reads the list.
    void period(TfrmTransPurc* l, MaskEdit* from, MaskEdit* to, const char* a, const char* b)
    {
        from->setMaskedText(QLatin1String(a));
        to->setMaskedText(QLatin1String(b));
    }
};

}

TEST_F(TransPurcListTest, StatementsAreListedByPeriodSupplierAndSearchWithTotals)
{
    const QString a = store("S1", "가나공업", "2024-03-05", 1000, "급행");
    store("S1", "가나공업", "2024-03-20", 2000);
    store("S2", "abc Trading", "2024-03-10", 500, "ABC 주문");
    store("P1", "홍길동", "2024-04-01", 300);
    auto* l = Harness::openScreen<TfrmTransPurc>("frmTransPurc");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->windowTitle(), "매입거래");
    EXPECT_EQ(l->model(TfrmTransPurc::PageDate)->rowCount(), 0);   // nothing before 조회

    period(l, l->dpDate1, l->dpDate2, "2024-03-01", "2024-03-31");
    click(l, "sbDate");
    // The rows come by date, not in the order they were stored: 03-05, 03-10, 03-20. The statement
    // of 2024-04-01 falls outside the period.
    EXPECT_EQ(Harness::listColumn(l, TfrmTransPurc::PageDate, "합계액"), (QStringList{"1,100", "550", "2,200"}));
    // A supplier without a number shows none, not the mask's dashes.
    EXPECT_EQ(Harness::listColumn(l, TfrmTransPurc::PageDate, "사업자번호"),
              (QStringList{"211-22-33333", "", "211-22-33333"}));
    EXPECT_EQ(l->laTransDate->text(), "3 건");
    // 1000 + 2000 + 500 gives a supply of 3,500, and with the tax of 350 a total of 3,850.
    EXPECT_EQ(l->laTaxDateTotal->text(), "공급가액: 3,500   세액: 350   할인: 0   합계금액: 3,850 ");
    // A reversed period is refused; the same day twice is that day.
    period(l, l->dpDate1, l->dpDate2, "2024-03-31", "2024-03-01");
    messages.clear();
    click(l, "sbDate");
    EXPECT_EQ(messages.texts, QStringList{" 조회기간을 확인해주십시오."});
    period(l, l->dpDate1, l->dpDate2, "2024-03-05", "2024-03-05");
    click(l, "sbDate");
    EXPECT_EQ(l->laTransDate->text(), "1 건");

    // Per supplier: one row each, 수정 and 삭제 off while suppliers are shown.
    period(l, l->dpDate1, l->dpDate2, "2024-03-01", "2024-03-31");
    // Ticking the box reads the list again by itself, with the March dates just set rather than
    // the single day listed before. S1's 1,100 and 2,200 become one row of 3,300.
    click(l, "chGroup");
    EXPECT_TRUE(l->groupedShown());
    EXPECT_EQ(Harness::listColumn(l, TfrmTransPurc::PageDate, "거래처"), (QStringList{"abc Trading", "가나공업"}));
    EXPECT_EQ(Harness::listColumn(l, TfrmTransPurc::PageDate, "합계액"), (QStringList{"550", "3,300"}));
    EXPECT_FALSE(l->sbEdit->isEnabled());
    EXPECT_FALSE(l->sbDel->isEnabled());
    messages.clear();
    // Enter on the grid must not get round the disabled 수정 button: a supplier row has no single
    // statement to open.
    QTest::keyClick(l->stTransDate, Qt::Key_Return);
    EXPECT_FALSE(frmTransPurcEdit);
    // 전체 lists statements, also while the box is ticked.
    click(l, "sbDateAll");
    EXPECT_EQ(l->laTransDate->text(), "4 건");
    EXPECT_TRUE(l->sbEdit->isEnabled());
    // This second click unticks the box and returns from all four statements to the three of the
    // period.
    click(l, "chGroup");
    EXPECT_EQ(l->laTransDate->text(), "3 건");

    // One supplier's statements; its number kept for the printout, a person's none.
    l->setCurrentPage(TfrmTransPurc::PageCust);
    period(l, l->dpCust1, l->dpCust2, "2024-01-01", "2024-12-31");
    EXPECT_EQ(l->stCustC->dataRowCount(), 2);
    // Row 1 is the second supplier, as abc Trading sorts before 가나공업. The click goes to the
    // viewport because that is where an item view receives its mouse events.
    QTest::mouseClick(l->stCustC->viewport(), Qt::LeftButton, {},
                      l->stCustC->visualRect(l->stCustC->model()->index(1, 1)).center());
    EXPECT_EQ(l->edName->text(), "가나공업");
    EXPECT_EQ(l->edEin->text(), "211-22-33333");
    EXPECT_EQ(Harness::listColumn(l, TfrmTransPurc::PageCust, "합계액"), (QStringList{"1,100", "2,200"}));
    EXPECT_EQ(l->laTaxCustTotal->text(), "공급가액: 3,000   세액: 300   할인: 0   합계금액: 3,300 ");
    // The persons' list is on the second inner tab, which has to be in front before its row can be
    // clicked.
    l->apCust->setCurrentIndex(1);
    QTest::mouseClick(l->stCustP->viewport(), Qt::LeftButton, {},
                      l->stCustP->visualRect(l->stCustP->model()->index(0, 1)).center());
    EXPECT_EQ(l->edName->text(), "홍길동");
    EXPECT_EQ(l->edEin->text(), "");
    EXPECT_EQ(l->laTransCust->text(), "1 건");

    // Search: small letters find capitals anywhere in the column; the text is bound.
    l->setCurrentPage(TfrmTransPurc::PageRef);
    period(l, l->dpRef1, l->dpRef2, "2024-01-01", "2024-12-31");
    l->coRef->setCurrentText("비고");
    // Matches the middle of "ABC 주문", the memo of the S2 statement, and no other memo.
    l->edRef->setText("bc");
    click(l, "sbRef");
    EXPECT_EQ(Harness::listColumn(l, TfrmTransPurc::PageRef, "거래처"), QStringList{"abc Trading"});
    l->coRef->setCurrentText("회사명");
    // Taken as plain text this is a name no supplier has, so nothing is found; pasted into the
    // SQL, its quotes would end the literal and change the condition.
    l->edRef->setText("' or ''='");
    click(l, "sbRef");
    EXPECT_EQ(l->laTransR->text(), "0 건");
    // Blanks alone count as no search text, and the refusal names the column chosen in coRef.
    l->edRef->setText("  ");
    messages.clear();
    click(l, "sbRef");
    EXPECT_EQ(messages.texts, QStringList{"검색할 [회사명]의 일부를 입력하십시오."});

    // Printing the period tab: every listed row in grid order, the totals line.
    l->setCurrentPage(TfrmTransPurc::PageDate);
    click(l, "sbDate");
    const QString pdf = Harness::listPdfText(l, TfrmTransPurc::PageDate, folder());
    EXPECT_TRUE(pdf.contains("매입 거래명세서 목록"));
    EXPECT_TRUE(pdf.contains("합계금액: 3,850")) << pdf.toStdString();
    EXPECT_LT(pdf.indexOf("1,100"), pdf.indexOf("2,200"));
    QString printer;
    // Stands in for the printer; returning true reports success, which leads to the completion
    // message checked below.
    Report::setPrintHandler([&](const Report&, const QString& name, int) {
        printer = name;
        return true;
    });
    messages.clear();
    click(l, "sbPrint");
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});

    // 수정 opens the change screen with the statement.
    l->grid(TfrmTransPurc::PageDate)->setCurrentRow(0);
    click(l, "sbEdit");
    ASSERT_TRUE(frmTransPurcEdit);
    EXPECT_EQ(frmTransPurcEdit->edPK->text(), a);
}

TEST_F(TransPurcListTest, DeletingRemovesTheStatementWithAllItsRows)
{
    const QString a = store("S1", "가나공업", "2024-03-05", 1000);
    const QString b = store("S1", "가나공업", "2024-03-06", 2000);
    auto* l = Harness::openScreen<TfrmTransPurc>("frmTransPurc");
    ASSERT_TRUE(l);
    // Nothing listed: nothing to delete, nothing printed.
    messages.clear();
    click(l, "sbDel");
    EXPECT_EQ(messages.texts, QStringList{"먼저 삭제할 자료를 선택하십시오."});
    messages.clear();
    click(l, "sbPrint");
    EXPECT_TRUE(messages.texts.isEmpty());

    period(l, l->dpDate1, l->dpDate2, "2024-03-01", "2024-03-31");
    click(l, "sbDate");
    l->grid(TfrmTransPurc::PageDate)->setCurrentRow(0);
    messages.clear();
    // The No answers only the next question. It leaves both statements stored, while the second
    // click below, with no answer prepared, goes through with the deletion.
    messages.answer(Msg::ResultNo);
    click(l, "sbDel");
    EXPECT_EQ(messages.texts, QStringList{"선택한 거래명세서 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"});
    EXPECT_EQ(scalar("select count(*) as n from TransPurc1"), "2");
    click(l, "sbDel");
    // The stock and payable books hold the statement's key under their own column names. Table and
    // column are put into the text because SQL cannot bind identifiers; the key itself is bound.
    for (auto [table, column] : {std::pair{"TransPurc1", "ts_pk"}, {"TransPurc2", "ts_pk"}, {"CPI_Log", "ts_pk"},
                                 {"StockBook", "sb_pk"}, {"CollectBook", "cb_pk"}})
        EXPECT_EQ(scalar(QString("select count(*) as n from %1 where %2 = :k").arg(table, column), {{"k", a}}), "0")
            << table;
    // The other statement of the same supplier keeps its payable row, so the deletion goes by
    // statement key and not by supplier.
    EXPECT_EQ(scalar("select count(*) as n from CollectBook where cb_pk = :k", {{"k", b}}), "1");
    // The list has reread itself after the deletion; sbDate was not pressed again.
    EXPECT_EQ(l->laTransDate->text(), "1 건");
}

// A printed list shows every amount whole: a cell too narrow for fourteen
// characters ("20,000,000,000") draws them smaller rather than cutting the first.
TEST(TransPurcListTemplates, AmountCellsShrinkRatherThanCut)
{
    for (const char* name : {"ListTermTPurc.fr3", "ListTermCPurc.fr3"}) {
        SCOPED_TRACE(name);
        QFile f(QStringLiteral(QVL_SOURCE_DIR "/templates/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader x(&f);
        bool data = false;
        int amounts = 0;
        while (!x.atEnd()) {
            x.readNext();
            // The flag changes only where a band starts, so it holds for all the text elements up
            // to the next band.
            if (x.isStartElement() && x.name() == u"band")
                data = x.attributes().value("type") == u"data";
            if (data && x.isStartElement() && x.name() == u"text" && x.attributes().value("align") == u"right") {
                ++amounts;
                EXPECT_EQ(x.attributes().value("shrink"), u"true") << x.lineNumber();
            }
        }
        // The count keeps the check from passing on nothing: the reader also stops at malformed
        // XML, and a template without right-aligned data cells would never reach the shrink
        // comparison.
        EXPECT_EQ(amounts, 4);
    }
}

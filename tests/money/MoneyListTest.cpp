// The collection and payment lists and the initial balances, worked through
// their forms: what they list against what the money book holds, what their
// deletes leave, and what their printouts carry.
#include "Keys.h"
#include "PdfText.h"
#include "SaleFixtures.h"
#include "ScreenHarness.h"

#include "books/CollectBook.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "money/Collect.h"
#include "money/CollectEdit.h"
#include "money/CollectInitial.h"
#include "money/InitialBalances.h"
#include "money/MoneyScreens.h"
#include "money/Payment.h"
#include "money/PaymentEdit.h"
#include "report/Report.h"
#include "documents/SaleStatementStore.h"
#include "sales/SalesScreens.h"
#include "documents/StatementStock.h"
#include "shell/ScreenRegistry.h"
#include "shell/QVMain.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Keys;

namespace {

class MoneyListTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        registerMoneyScreens();
        ASSERT_TRUE(copyTemplates({"ListTCollect.fr3", "ListCCollect.fr3", "ListTPayment.fr3", "ListCPayment.fr3"}));
        // Sales customers (a company and a person), a supplier and a customer of both sides.
        customer("C1", "C", "1", "가나문구", "211-22-33333", "김가나");
        customer("P1", "P", "1", "", "", "박개인");
        customer("S1", "C", "2", "다라자재", "311-22-33333", "이다라");
        customer("B1", "C", "3", "mixed Trade", "411-22-33333", "최양쪽");
    }
    void TearDown() override
    {
        setModalHandler({});
        Report::setPrintHandler({});
        for (QWidget* w : std::initializer_list<QWidget*>{frmCollect, frmPayment, frmCollectInitial, frmCollectEdit,
                                                         frmPaymentEdit})
            if (w)
                static_cast<ChildForm*>(w)->closeDiscarding();
        flushDeletes();
        SignedInTest::TearDown();
    }

    void customer(const char* pk, const char* cat1, const char* cat2, const char* name, const char* ein,
                  const char* ceo)
    {
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
             " values (:pk, :c1, :c2, :name, :ein, :ceo, 'T')",
             {{"pk", pk}, {"c1", cat1}, {"c2", cat2}, {"name", name}, {"ein", ein}, {"ceo", ceo}});
    }

    void book(const CollectBook::Row& r)
    {
        Transaction tx(dm->main());
        CollectBook::insert(tx, r);
        tx.commit();
    }
    static CollectBook::Party party(const QString& pk, const QString& name)
    {
        CollectBook::Party p;
        p.custPk = pk;
        p.custName = name;
        p.emoName = QStringLiteral("영업부");
        p.empName = QStringLiteral("김일");
        return p;
    }
    void collection(const QString& key, const QString& date, const QString& cust, qint64 cash, qint64 discount = 0)
    {
        book(CollectBook::collectionRow(key, date, party(cust, "거래처 " + cust), {won(cash), won(0), won(0), won(discount)},
                                        QStringLiteral("메모 ") + key.right(2)));
    }
    void payment(const QString& key, const QString& date, const QString& cust, qint64 cash)
    {
        book(CollectBook::paymentRow(key, date, party(cust, "거래처 " + cust), {won(cash), won(1000), won(0), won(0)},
                                     QString()));
    }

    // The book's own sum of cb_total over the list's kinds, by plain SQL.
    QString bookSum(const QString& origins, const QString& from, const QString& to, const QString& cust = {})
    {
        return scalar("select cast(coalesce(sum(cb_total), 0) as integer) as n from CollectBook where cb_origin in ("
                          + origins + ") and cb_date between :a and :b" + (cust.isEmpty() ? "" : " and cust_pk = :c"),
                      cust.isEmpty() ? std::vector<std::pair<QString, QVariant>>{{"a", from}, {"b", to}}
                                     : std::vector<std::pair<QString, QVariant>>{{"a", from}, {"b", to}, {"c", cust}});
    }
    static QString listSum(ListScreen* l, int page)
    {
        return QString::number(l->model(page)->sum(QStringLiteral("cb_total")).toString().toDouble(), 'f', 0);
    }

    template <class T>
    T* open(const char* name)
    {
        auto* f = Harness::openScreen<T>(QLatin1String(name));
        messages.clear();
        return f;
    }
    static void period(MaskEdit* a, MaskEdit* b, const QString& from, const QString& to)
    {
        a->setMaskedText(from);
        b->setMaskedText(to);
    }
    // The customer grid's row whose name is `name`, clicked.
    static void clickCustomer(ListGrid* g, const QString& name)
    {
        for (int r = 0; r < g->listModel()->rowCount(); ++r)
            if (g->listModel()->value(r, "cust_name").toString() == name) {
                const QModelIndex i = g->model()->index(r, 1);
                g->scrollTo(i);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
                return;
            }
        ADD_FAILURE() << "no customer " << name.toStdString();
    }
    // Every initial balance, "cust:amount:key suffix" by customer.
    QStringList initialRows()
    {
        Query q(dm->main());
        q.add("select cust_pk, cast(cb_total as integer) as t, cb_pk, cb_date, cb_memo, cb_io from CollectBook"
              " where cb_origin = 'CBI' order by cust_pk");
        q.open();
        QStringList rows;
        for (; !q.eof(); q.next())
            rows << q.text("cust_pk") + ":" + q.text("t") + ":" + q.text("cb_pk").right(3) + ":" + q.text("cb_date") + ":"
                        + q.text("cb_memo") + ":" + q.text("cb_io");
        return rows;
    }
    // What one print of the list carried, read back from the engine's PDF.
    QString printed(ListScreen* l)
    {
        QString text;
        Report::setPrintHandler([&](const Report& r, const QString&, int) {
            const QString path = file("printed.pdf");
            EXPECT_TRUE(r.exportPdf(path));
            text = pdfText(path);
            return true;
        });
        messages.clear();
        QTest::mouseClick(l->findChild<QPushButton*>("sbPrint"), Qt::LeftButton);
        Report::setPrintHandler({});
        return text;
    }
};

}

// Balances typed for several customers, saved as one batch, listed again,
// changed and reset; the receivable follows each step.
TEST_F(MoneyListTest, InitialBalancesAreTypedSavedListedChangedAndReset)
{
    // An older batch stays until a save replaces it.
    book(CollectBook::initialBalanceRow("20200101000000001", "2020-01-01", "S1", "다라자재", won(-5)));

    auto* f = open<TfrmCollectInitial>("frmCollectInitial");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("수금정보 초기이월"));
    EXPECT_EQ(f->stList->rowCountWithHeader(), 25);
    // The stored batch's base date is shown.
    EXPECT_EQ(f->dpDate1->maskedText(), QStringLiteral("2020-01-01"));

    // No base date, then no customers listed: refused, nothing deleted.
    f->dpDate1->setMaskedText("    -  -  ");
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"기준일을 입력하십시오."});
    EXPECT_TRUE(f->dpDate1->hasFocus());
    f->dpDate1->setMaskedText("2024-01-01");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("저장할 거래처 목록이 없습니다.")) << messages.texts[0].toStdString();
    EXPECT_EQ(initialRows().size(), 1);

    // Every customer, either side, by name, with what is stored.
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->laList->text(), QStringLiteral("4 건"));
    ASSERT_EQ(f->stList->rowCountWithHeader(), 5);
    QStringList names, amounts;
    for (int r = 1; r <= 4; ++r) {
        names << f->stList->cell(TfrmCollectInitial::ColName, r);
        amounts << f->stList->cell(TfrmCollectInitial::ColAmount, r);
    }
    EXPECT_EQ(names, (QStringList{"", "mixed Trade", "가나문구", "다라자재"}));
    EXPECT_EQ(amounts, (QStringList{"0", "0", "0", "-5"}));
    EXPECT_EQ(f->stList->currentRow(), 0);
    EXPECT_EQ(f->stList->currentColumn(), int(TfrmCollectInitial::ColAmount));

    // Typed as the user types: Enter formats the amount and goes down; names take no typing.
    messages.clear();
    f->stList->setFocus();
    // The cell's editor takes Enter and commits once the events run, as for the user.
    const auto enter = [](const QString& text) {
        typeEnter(text);
        QApplication::processEvents();
    };
    enter("-1000000");           // the person (row 1)
    EXPECT_EQ(f->stList->cell(TfrmCollectInitial::ColAmount, 1), QStringLiteral("-1,000,000"));
    EXPECT_EQ(f->stList->row(), 2);
    press(Qt::Key_Return);       // mixed Trade: 0 as listed, no row
    EXPECT_EQ(f->stList->row(), 3);
    enter("2500.5");             // 가나문구
    EXPECT_EQ(f->stList->cell(TfrmCollectInitial::ColAmount, 3), QStringLiteral("2,500.5"));
    enter("x1");                 // no amount: told, kept as typed, the cursor stays
    EXPECT_EQ(messages.texts, QStringList{"초기이월금액은 숫자로 입력하십시오."});
    EXPECT_EQ(f->stList->cell(TfrmCollectInitial::ColAmount, 4), QStringLiteral("x1"));
    EXPECT_EQ(f->stList->row(), 4);
    f->stList->setCurrentCell(3, TfrmCollectInitial::ColName);
    type("zz");
    EXPECT_EQ(f->stList->cell(TfrmCollectInitial::ColName, 4), QStringLiteral("다라자재"));

    // A text that is no amount: nothing replaced.
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("자료를 저장하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 자료를 다시 저장해 주십시오."));
    EXPECT_EQ(initialRows(), QStringList{"S1:-5:001:2020-01-01:초기이월:2"});

    // Saved after the questions; "No" to either keeps the book as it was. The base
    // date moves from the stored 2020-01-01, so that is asked first.
    f->stList->setCell(TfrmCollectInitial::ColAmount, 4, "700");
    const QString moving = "저장된 초기이월 자료의 기준일은 2020-01-01입니다.\r\r"
                           "모든 거래처의 초기이월 금액을 2024-01-01 기준으로 옮깁니다.\r\r계속하시겠습니까?";
    const QString replacing = "기존의 수금정보 초기이월 자료를 모두 지우고 목록의 금액으로 바꿉니다.\r\r저장하시겠습니까?";
    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{moving});
    EXPECT_TRUE(f->dpDate1->hasFocus());
    messages.clear();
    messages.answer(Msg::ResultYes);
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{moving, replacing}));
    EXPECT_EQ(initialRows().size(), 1);
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QStringLiteral("저장이 완료되었습니다."));
    // Keys end in the grid row; mixed Trade's row 2 got none.
    EXPECT_EQ(initialRows(), (QStringList{"C1:2501:003:2024-01-01:초기이월:2", "P1:-1000000:001:2024-01-01:초기이월:2",
                                          "S1:700:004:2024-01-01:초기이월:2"}));
    EXPECT_EQ(scalar("select cast(cb_total as varchar(30)) as n from CollectBook where cust_pk = 'C1'"),
              QStringLiteral("2500.5000"));
    EXPECT_EQ(CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Receivable, "P1", "2024-01-01"), won(1000000));
    EXPECT_EQ(CollectBook::balanceAsOf(dm->main(), CollectBook::Balance::Receivable, "P1", "2023-12-31"), won(0));

    // Opened again, the saved base date is shown; saved on it, nothing is asked of the date.
    f->close();
    flushDeletes();
    f = open<TfrmCollectInitial>("frmCollectInitial");
    EXPECT_EQ(f->dpDate1->maskedText(), QStringLiteral("2024-01-01"));

    // Listed again, changed and saved: the batch is replaced whole.
    f->stList->setRowCountWithHeader(2);
    QTest::mouseClick(f->sbDate, Qt::LeftButton);
    EXPECT_EQ(f->stList->cell(TfrmCollectInitial::ColAmount, 1), QStringLiteral("-1,000,000"));
    EXPECT_EQ(f->stList->cell(TfrmCollectInitial::ColAmount, 3), QStringLiteral("2,500.5"));
    f->stList->setCell(TfrmCollectInitial::ColAmount, 1, "0");
    f->stList->setCell(TfrmCollectInitial::ColAmount, 2, "-300");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{replacing, "저장이 완료되었습니다."}));
    EXPECT_EQ(initialRows(), (QStringList{"B1:-300:002:2024-01-01:초기이월:2", "C1:2501:003:2024-01-01:초기이월:2",
                                          "S1:700:004:2024-01-01:초기이월:2"}));

    // Reset: asked, every balance gone, the list shows zeros.
    messages.clear();
    QTest::mouseClick(f->sbZero, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"데이터베이스에서 수금정보 초기이월 자료를 모두 삭제하시겠습니까?"});
    EXPECT_TRUE(initialRows().isEmpty());
    EXPECT_EQ(f->stList->cell(TfrmCollectInitial::ColAmount, 2), QStringLiteral("0"));
}

// A batch past row 999 keeps seventeen-digit keys, one per row, in one save.
TEST_F(MoneyListTest, ALargeBatchKeepsItsKeysLengthPastRow999)
{
    QList<InitialBalances::Line> lines;
    for (int i = 1; i <= 1205; ++i)
        lines.push_back({QStringLiteral("K%1").arg(i), QStringLiteral("거래처 %1").arg(i), {}, {},
                         i == 1000 ? QStringLiteral("0") : QString::number(-i)});
    lines.push_back({});   // a row without a customer gets nothing
    const auto r = InitialBalances::save(dm->main(), "2024-01-01", lines, "20240101235959");
    EXPECT_EQ(r.outcome, InitialBalances::Outcome::Saved);
    EXPECT_EQ(r.written, 1204);
    EXPECT_EQ(scalar("select count(*) as n from CollectBook where cb_origin = 'CBI' and char_length(cb_pk) = 17"),
              QStringLiteral("1204"));
    EXPECT_EQ(scalar("select cb_pk as n from CollectBook where cust_pk = 'K1001'"), QStringLiteral("20240102000000001"));
    EXPECT_EQ(scalar("select cb_pk as n from CollectBook where cust_pk = 'K999'"), QStringLiteral("20240101235959999"));
    EXPECT_EQ(scalar("select cast(sum(cb_total) as integer) as n from CollectBook"),
              QString::number(-(1205 * 1206 / 2 - 1000)));
    // Only empty lines: refused, the batch stays.
    EXPECT_EQ(InitialBalances::save(dm->main(), "2024-01-01", QList<InitialBalances::Line>(2), "20240101000000").outcome,
              InitialBalances::Outcome::NoCustomers);
    EXPECT_EQ(scalar("select count(*) as n from CollectBook"), QStringLiteral("1204"));
}

// Collections keyed in the second the batch is stamped with keep their keys:
// the balances take the free keys above theirs, in row order, saved again alike.
TEST_F(MoneyListTest, InitialBalancesTakeTheFreeKeysBesideCollectionsOfTheirSecond)
{
    collection("20240101120000001", "2024-01-01", "C1", 3000);
    collection("20240101120000003", "2024-01-01", "C1", 500);
    QList<InitialBalances::Line> lines;
    for (int i = 1; i <= 4; ++i)
        lines.push_back({QStringLiteral("K%1").arg(i), QStringLiteral("거래처"), {}, {}, QString::number(-1000 * i)});
    const QString expected = "20240101120000001CBC:C1,20240101120000002CBI:K1,20240101120000003CBC:C1,"
                             "20240101120000004CBI:K2,20240101120000005CBI:K3,20240101120000006CBI:K4";
    for (int save = 0; save < 2; ++save) {
        const auto r = InitialBalances::save(dm->main(), "2024-01-01", lines, "20240101120000");
        EXPECT_EQ(r.outcome, InitialBalances::Outcome::Saved);
        EXPECT_EQ(scalar("select list(cb_pk || cb_origin || ':' || cust_pk, ',') as n from"
                         " (select * from CollectBook order by cb_pk)"),
                  expected);
    }
}

// Collections and initial balances by period: order, period rule, columns as
// shown, totals equal to the book; the payment rows stay out.
TEST_F(MoneyListTest, TheCollectionListShowsThePeriodsRowsWithTotalsEqualToTheBook)
{
    collection("20240302090000001", "2024-03-02", "C1", 3000);
    collection("20240301090000002", "2024-03-02", "B1", 1500, 500);
    collection("20240305090000001", "2024-03-05", "C1", 7000);
    collection("20240401090000001", "2024-04-01", "C1", 9000);
    book(CollectBook::initialBalanceRow("20240101000000001", "2024-03-01", "P1", "박개인", won(-40000)));
    payment("20240303090000001", "2024-03-03", "S1", 2000);

    auto* l = open<TfrmCollect>("frmCollect");
    EXPECT_EQ(l->windowTitle(), QStringLiteral("수금관리"));
    EXPECT_EQ(l->apList->currentIndex(), int(TfrmCollect::PageDate));
    EXPECT_TRUE(l->dpDate1->hasFocus());
    EXPECT_EQ(l->dpDate1->maskedText(), QDate::currentDate().toString("yyyy-MM-01"));
    EXPECT_EQ(l->dpCust2->maskedText(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->rowCount(), 0);
    EXPECT_EQ(l->stTransDate->model()->columnCount(), 18);
    EXPECT_EQ(l->stTransCust->model()->columnCount(), 18);

    period(l->dpDate1, l->dpDate2, "2024-03-01", "2024-03-31");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "CB_PK"),
              (QStringList{"20240101000000001", "20240301090000002", "20240302090000001", "20240305090000001"}));
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "거래처"),
              (QStringList{"박개인", "거래처 B1", "거래처 C1", "거래처 C1"}));
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "합계금액"), (QStringList{"-40,000", "1,000", "3,000", "7,000"}));
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "현금"), (QStringList{"", "1,500", "3,000", "7,000"}));
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "할인"), (QStringList{"", "500", "0", "0"}));
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "메모").first(), QStringLiteral("초기이월"));
    EXPECT_EQ(l->laTransDate->text(), QStringLiteral("4 건"));
    EXPECT_EQ(listSum(l, TfrmCollect::PageDate), bookSum("'CBC', 'CBI'", "2024-03-01", "2024-03-31"));
    EXPECT_EQ(listSum(l, TfrmCollect::PageDate), QStringLiteral("-29000"));

    // The same period typed the other way round; one day; an empty start.
    period(l->dpDate1, l->dpDate2, "2024-03-31", "2024-03-01");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->rowCount(), 4);
    EXPECT_TRUE(messages.texts.isEmpty());
    period(l->dpDate1, l->dpDate2, "2024-03-02", "2024-03-02");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "CB_PK"),
              (QStringList{"20240301090000002", "20240302090000001"}));
    period(l->dpDate1, l->dpDate2, "", "2024-03-02");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->rowCount(), 3);

    // Nothing in the period: no row, the count cleared.
    period(l->dpDate1, l->dpDate2, "2023-01-01", "2023-01-31");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->rowCount(), 0);
    EXPECT_EQ(l->laTransDate->text(), QString());
    messages.clear();
    QTest::mouseClick(l->sbEdit, Qt::LeftButton);
    QTest::mouseClick(l->sbDel, Qt::LeftButton);
    QTest::mouseClick(l->sbPrint, Qt::LeftButton);
    EXPECT_EQ(messages.texts, (QStringList{"먼저 수정할 자료를 선택하십시오.", "먼저 삭제할 자료를 선택하십시오.",
                                           "인쇄할 자료가 없습니다."}));
}

// One customer's rows through the chooser: company, person and search; the
// printout of each page carries what the list shows.
TEST_F(MoneyListTest, TheCustomerPageListsTheChosenCustomerAndPrintsIt)
{
    collection("20240302090000001", "2024-03-02", "C1", 3000);
    collection("20240305090000001", "2024-03-05", "C1", 7000, 1000);
    collection("20240303090000001", "2024-03-03", "B1", 1500);
    book(CollectBook::initialBalanceRow("20240101000000001", "2024-03-01", "P1", "박개인", won(-40000)));

    auto* l = open<TfrmCollect>("frmCollect");
    // Sales customers only: the supplier is not offered.
    EXPECT_EQ(l->stCustC->listModel()->rowCount(), 2);
    EXPECT_EQ(l->laCustC->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(l->stCustP->listModel()->rowCount(), 1);
    EXPECT_FALSE(l->coR->isEditable());

    l->apList->setCurrentIndex(TfrmCollect::PageCust);
    period(l->dpCust1, l->dpCust2, "2024-03-01", "2024-03-31");
    // Nobody chosen: nothing listed.
    QTest::mouseClick(l->sbCust, Qt::LeftButton);
    EXPECT_EQ(l->model(TfrmCollect::PageCust)->rowCount(), 0);

    clickCustomer(l->stCustC, "가나문구");
    EXPECT_EQ(l->edCustPK->text(), QStringLiteral("C1"));
    EXPECT_EQ(l->edEin->text(), QStringLiteral("211-22-33333"));
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageCust, "합계금액"), (QStringList{"3,000", "6,000"}));
    EXPECT_EQ(l->laTransCust->text(), QStringLiteral("2 건"));
    EXPECT_EQ(listSum(l, TfrmCollect::PageCust), bookSum("'CBC', 'CBI'", "2024-03-01", "2024-03-31", "C1"));
    EXPECT_TRUE(l->stTransCust->isColumnHidden(TfrmCollect::ColCust));

    const QString customerPrint = printed(l);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    for (const char* s : {"거래처별 수금 목록", "가나문구", "211-22-33333", "2024-03-01", "2024-03-31", "3,000", "6,000", "1,000",
                          "영업부", "김일"})
        EXPECT_TRUE(customerPrint.contains(QString::fromUtf8(s))) << s << "\n" << customerPrint.toStdString();

    // A person after a company: no business number on the paper.
    clickCustomer(l->stCustP, "");
    EXPECT_EQ(l->edCustPK->text(), QStringLiteral("P1"));
    EXPECT_TRUE(l->edEin->text().isEmpty());
    l->dpCust1->setMaskedText("2024-03-01");
    QTest::mouseClick(l->sbCust, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageCust, "합계금액"), QStringList{"-40,000"});
    EXPECT_FALSE(printed(l).contains("211-22-33333"));

    // The search finds names whatever their case; an empty text is refused.
    l->apCust->setCurrentIndex(2);
    messages.clear();
    QTest::mouseClick(l->sbR, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"검색할 [회사명]의 일부를 입력하십시오."});
    l->edR->setText("MIXED");
    QTest::mouseClick(l->sbR, Qt::LeftButton);
    EXPECT_EQ(l->stCustR->listModel()->rowCount(), 1);
    clickCustomer(l->stCustR, "mixed Trade");
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageCust, "합계금액"), QStringList{"1,500"});

    // The period page printed: the company, the period and every row.
    l->apList->setCurrentIndex(TfrmCollect::PageDate);
    period(l->dpDate1, l->dpDate2, "2024-03-01", "2024-03-31");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    const QString periodPrint = printed(l);
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    for (const char* s : {"수금 목록", "2024-03-01", "2024-03-31", "박개인", "-40,000", "거래처 C1", "거래처 B1", "초기이월"})
        EXPECT_TRUE(periodPrint.contains(QString::fromUtf8(s))) << s << "\n" << periodPrint.toStdString();
    EXPECT_TRUE(periodPrint.contains(company.cname)) << periodPrint.toStdString();

    // A printer that is not there: told, and no word of success.
    mainWindow->mePrt->setPlainText(QStringLiteral("없는 프린터"));
    messages.clear();
    QTest::mouseClick(l->sbPrint, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_NE(messages.texts[0], QStringLiteral("인쇄가 완료되었습니다."));
}

// "수정" opens the chosen row; "삭제" deletes it after the question: a collection
// typed into a statement leaves the statement reset, an initial balance goes like any row.
TEST_F(MoneyListTest, TheCollectionListOpensAndDeletesTheChosenRow)
{
    SaleStatement s;
    s.date = "2024-03-04";
    s.hqPk = company.pk;
    s.hqCName = company.cname;
    s.custPk = "C1";
    s.custName = "가나문구";
    s.lines = {saleLine("P1", 10, 1000)};
    s.cash = won(4000);
    s.collectDate = s.date;
    ASSERT_EQ(SaleStatementStore::save(dm->main(), s, stockBookWriter()).outcome, SaleStatementStore::Outcome::Saved);
    collection("20240305090000001", "2024-03-05", "C1", 7000);
    book(CollectBook::initialBalanceRow("20240101000000001", "2024-03-01", "C1", "가나문구", won(-100)));

    auto* l = open<TfrmCollect>("frmCollect");
    period(l->dpDate1, l->dpDate2, "2024-03-01", "2024-03-31");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "입력위치"), (QStringList{"", "거래명세서", ""}));
    const QString linked = l->model(TfrmCollect::PageDate)->text(1, TfrmCollect::ColPk);
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->text(1, TfrmCollect::ColTsPk), s.pk);

    // 수정 on the collection of the collection screens.
    l->stTransDate->setCurrentRow(2);
    QTest::mouseClick(l->sbEdit, Qt::LeftButton);
    ASSERT_FALSE(frmCollectEdit.isNull());
    EXPECT_EQ(frmCollectEdit->edPK->text(), QStringLiteral("20240305090000001"));
    EXPECT_EQ(frmCollectEdit->edCash->text(), QStringLiteral("7,000"));
    EXPECT_TRUE(frmCollectEdit->sbIns->isEnabled());
    EXPECT_FALSE(frmCollectEdit->sbCallCust->isVisibleTo(frmCollectEdit));
    frmCollectEdit->closeDiscarding();
    flushDeletes();

    // The statement's collection: only deleted here, the statement opens from it.
    l->stTransDate->setCurrentRow(1);
    QTest::mouseClick(l->sbEdit, Qt::LeftButton);
    ASSERT_FALSE(frmCollectEdit.isNull());
    EXPECT_EQ(frmCollectEdit->edTSPK->text(), s.pk);
    EXPECT_FALSE(frmCollectEdit->sbIns->isEnabled());
    EXPECT_TRUE(frmCollectEdit->sbCallTRS->isVisibleTo(frmCollectEdit));
    frmCollectEdit->closeDiscarding();
    flushDeletes();

    // Deleted: No keeps it, Yes removes it and resets the statement.
    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(l->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"선택한 수금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"});
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->rowCount(), 3);
    QTest::mouseClick(l->sbDel, Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) as n from CollectBook where cb_pk = :k", {{"k", linked}}), QStringLiteral("0"));
    EXPECT_EQ(scalar("select cast(ts_sum as integer) || '/' || cast(cb_total as integer) || '/' || coalesce(cb_pk, '')"
                     " as n from TransSale1 where ts_pk = :k",
                     {{"k", s.pk}}),
              QStringLiteral("11000/0/"));
    EXPECT_EQ(Harness::listColumn(l, TfrmCollect::PageDate, "CB_PK"),
              (QStringList{"20240101000000001", "20240305090000001"}));

    // The initial balance, listed first.
    l->stTransDate->setCurrentRow(0);
    QTest::mouseClick(l->sbDel, Qt::LeftButton);
    EXPECT_EQ(scalar("select count(*) as n from CollectBook where cb_origin = 'CBI'"), QStringLiteral("0"));
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->rowCount(), 1);

    // A row deleted elsewhere meanwhile: told, the list is left as it is.
    exec("delete from CollectBook where cb_pk = '20240305090000001'");
    l->stTransDate->setCurrentRow(0);
    messages.clear();
    QTest::mouseClick(l->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("삭제할 자료를 발견하지 못했습니다."));
    EXPECT_EQ(l->model(TfrmCollect::PageDate)->rowCount(), 1);
}

// The payment list: payments only, suppliers only, its own templates and
// messages; a delete changes the money book alone.
TEST_F(MoneyListTest, ThePaymentListShowsPaymentsBySupplierAndDeletesThem)
{
    payment("20240302090000001", "2024-03-02", "S1", 2000);
    payment("20240303090000001", "2024-03-03", "B1", 5000);
    collection("20240302090000009", "2024-03-02", "C1", 3000);

    auto* l = open<TfrmPayment>("frmPayment");
    EXPECT_EQ(l->windowTitle(), QStringLiteral("지급금관리"));
    EXPECT_EQ(l->stTransDate->model()->columnCount(), 16);
    period(l->dpDate1, l->dpDate2, "2024-03-01", "2024-03-31");
    QTest::mouseClick(l->sbDate, Qt::LeftButton);
    EXPECT_EQ(Harness::listColumn(l, TfrmPayment::PageDate, "합계금액"), (QStringList{"3,000", "6,000"}));
    EXPECT_EQ(Harness::listColumn(l, TfrmPayment::PageDate, "카드"), (QStringList{"1,000", "1,000"}));
    EXPECT_EQ(listSum(l, TfrmPayment::PageDate), bookSum("'CBP'", "2024-03-01", "2024-03-31"));

    // Suppliers and customers of both sides.
    QStringList offered;
    for (int r = 0; r < l->stCustC->listModel()->rowCount(); ++r)
        offered << l->stCustC->listModel()->value(r, "cust_pk").toString();
    EXPECT_EQ(offered, (QStringList{"B1", "S1"}));
    EXPECT_EQ(l->stCustP->listModel()->rowCount(), 0);

    l->apList->setCurrentIndex(TfrmPayment::PageCust);
    period(l->dpCust1, l->dpCust2, "2024-03-01", "2024-03-31");
    clickCustomer(l->stCustC, "다라자재");
    EXPECT_EQ(Harness::listColumn(l, TfrmPayment::PageCust, "합계금액"), QStringList{"3,000"});
    EXPECT_EQ(listSum(l, TfrmPayment::PageCust), bookSum("'CBP'", "2024-03-01", "2024-03-31", "S1"));
    const QString paper = printed(l);
    for (const char* s : {"거래처별 지급금 목록", "다라자재", "311-22-33333", "3,000"})
        EXPECT_TRUE(paper.contains(QString::fromUtf8(s))) << s << "\n" << paper.toStdString();

    QTest::mouseClick(l->sbEdit, Qt::LeftButton);
    ASSERT_FALSE(frmPaymentEdit.isNull());
    EXPECT_EQ(frmPaymentEdit->edPK->text(), QStringLiteral("20240302090000001"));
    EXPECT_EQ(frmPaymentEdit->edTotal->text(), QStringLiteral("3,000"));
    frmPaymentEdit->closeDiscarding();
    flushDeletes();

    messages.clear();
    QTest::mouseClick(l->sbDel, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"선택한 지급금 정보가 삭제됩니다.\r\r정말로 삭제하시겠습니까?"});
    EXPECT_EQ(l->model(TfrmPayment::PageCust)->rowCount(), 0);
    EXPECT_EQ(scalar("select count(*) as n from CollectBook"), QStringLiteral("2"));
}

// The menu items open the lists once they are registered.
TEST_F(MoneyListTest, TheMenuOpensTheLists)
{
    for (const auto& [item, form] : {std::pair{"N324", "frmCollect"}, std::pair{"N280", "frmPayment"},
                                     std::pair{"N160", "frmCollectInitial"}}) {
        auto* a = mainWindow->findChild<QAction*>(item);
        ASSERT_TRUE(a) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        QWidget* w = ScreenRegistry::window(form);
        ASSERT_TRUE(w) << form;
    }
    EXPECT_FALSE(frmCollect.isNull());
    EXPECT_FALSE(frmPayment.isNull());
    EXPECT_FALSE(frmCollectInitial.isNull());
}

/*
 * Works the two screens that set a price option per customer and product, one for sales and one
 * for purchases, through real clicks, and then reads the stored options back through PriceStore.
 * The path under test is to choose a customer, pick an option in a product row, tick that row and
 * press the save button. Results are checked in the database, in the captured messages and, for
 * sales, in the price a statement line would propose. The fixture's customers and products are
 * chosen so that lists have entries to leave out and special prices have gaps.
 */
#include "Print.h"
#include "SignedInFixture.h"

#include "core/Money.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "master/MasterScreens.h"
#include "master/PriceStore.h"
#include "master/Prod.h"
#include "master/ProdEdit.h"
#include "master/ProdPriceCust.h"
#include "master/ProdPriceCust2.h"
#include "master/ProdStore.h"
#include "documents/PriceProposal.h"
#include "documents/SaleStatement.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "ui/StringGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using Form = ProdPriceCustForm;

class ProdPriceCustTest : public SignedInTest {
protected:
    void SetUp() override
    {
        // The base setup has to run first, since the inserts below need the database it prepares.
        SignedInTest::SetUp();
        registerMasterScreens();
        // kind, side, name, enabled
        customer("K1", "C", "1", "(주)가람상사", "T");
        // The second value decides the list: 1 and 3 appear on the sales screen, 2 does not. K4 is
        // a person and K5 is disabled, so the sales screen shows two companies and one person.
        customer("K2", "C", "3", "(주)나래유통", "T");
        customer("K3", "C", "2", "(주)다온매입처", "T");
        customer("K4", "P", "1", "김민수", "T");
        customer("K5", "C", "1", "(주)라온폐업", "F");
        // The gaps matter: P1 has no second special price, P2 has no third and P3 has none at all,
        // so the same option can be valid for one product and invalid for another.
        product("P1", "A001", "볼펜", "1,000", {"900", "", "800"});
        product("P2", "A002", "노트", "2,500", {"2,300", "2,200"});
        product("P3", "B001", "복사용지", "25,000", {});
        messages.clear();
    }
    void customer(const QString& pk, const QString& kind, const QString& side, const QString& name, const QString& on)
    {
        // All customers share one registration number and one resident number, so a search by
        // number is narrowed only by the screen's own conditions.
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_ssn, cust_enable)"
             " values (:pk, :kind, :side, :name, '123-45-67890', '대표', '800101-1234567', :on)",
             {{"pk", pk}, {"kind", kind}, {"side", side}, {"name", name}, {"on", on}});
    }
    void product(const QString& pk, const QString& code, const QString& name, const QString& prcOut,
                 const QStringList& specials)
    {
        Product p;
        p.pk = pk;
        p.code = code;
        p.name = name;
        p.prcOut = prcOut;
        // Entry i becomes special price i + 1, so {"900", "", "800"} fills the first and third and
        // leaves the second empty. A shorter list leaves the remaining prices as Product
        // initialises them; the list must not be longer than specialPrice.
        for (int i = 0; i < specials.size(); ++i)
            p.specialPrice[i] = specials[i];
        ASSERT_EQ(ProdStore::insert(dm->main(), p), ProdStore::Outcome::Saved);
    }
    template <class T>
    T* open(const char* name)
    {
        // The cast gives null when the named screen is of another class, which the callers can
        // assert on. Pending deletes and events are then worked off so that the layout is settled
        // before a test computes click positions from it.
        auto* f = qobject_cast<T*>(ScreenRegistry::open(QString::fromLatin1(name)));
        flushDeletes();
        QApplication::processEvents();
        return f;
    }
    // A click on a customer row (0-based).
    static void chooseCustomer(ListGrid* g, int row)
    {
        // Item views receive mouse events on their viewport, and visualRect gives viewport
        // coordinates, so the click has to go there and not to the grid itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, Form::CustName)).center());
    }
    // Gives the 1-based row that cell() expects, row 0 being the headings. It returns 0 if the
    // code is not listed, so a caller that subtracts 1 must pass a code that is.
    static int rowOf(StringGrid* g, const QString& code)
    {
        for (int r = 1; r <= g->rowCount(); ++r)
            if (g->cell(Form::ColCode, r) == code)
                return r;
        return 0;
    }
    // item() counts rows from 0 while rowOf counts from 1, hence the subtraction: a product in
    // grid row 2 has its check box in item row 1.
    static void tick(StringGrid* g, const QString& code, bool on = true)
    {
        g->item(rowOf(g, code) - 1, Form::ColSave)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Unlike rowOf, this gives a 0-based row that chooseCustomer takes as it is, and -1 for a name
    // that is not listed.
    static int customerRow(ListGrid* g, const QString& name)
    {
        for (int r = 1; r <= g->dataRowCount(); ++r)
            if (g->cell(Form::CustName, r) == name)
                return r - 1;
        return -1;
    }
    // Picks the option, ticks the row and saves the product page.
    void set(Form* f, StringGrid* g, const QString& code, const QString& caption)
    {
        // Picking an option does not tick the row, and an unticked row is not written, so both
        // steps are needed before the save button is pressed.
        f->pickOption(g, rowOf(g, code), caption);
        tick(g, code);
    }
    // The price a sales line proposes, read as the statement screens read it.
    QString proposed(const QString& cust, const QString& pd, const QString& basic)
    {
        // The basic price goes into the line first, and ShowProdPrice may then replace it
        // according to the option. The result is Money's own text, without thousands separators:
        // "2,500" comes back as "2500". A line left without a price gives an empty text.
        SaleLine line;
        line.pdPk = pd;
        line.price = Money::fromAmountText(basic);
        PriceProposal::ShowProdPrice(dm->main(), cust, PriceStore::saleOption(dm->main(), cust, pd), line);
        return line.price ? line.price->toString() : QString();
    }
};

TEST_F(ProdPriceCustTest, OptionsSavedForSeveralCustomersAreWhatTheStatementProposes)
{
    // The last price K2 paid for P2 in the sales price log.
    exec("insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)"
         " values ('T1', '2024-01-05', 'K2', 'P2', 'A002', '2,100', 'F')");
    auto* f = open<TfrmProdPriceCust>("frmProdPriceCust");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "거래처별 판매단가 옵션 설정");
    EXPECT_EQ(f->stProd->cell(Form::ColSpecial + 2, 0), "대리점가");
    // Companies selling to or both ways, enabled; the purchase-only and the disabled one are not listed.
    EXPECT_EQ(f->stCustC->dataRowCount(), 2);
    // Persons have their own list; K4 is the one entry.
    EXPECT_EQ(f->stCustP->dataRowCount(), 1);
    EXPECT_EQ(f->laCustC->text(), "1 / 2");

    // code is the product code shown in the grid and pd its key; code2 is the option code expected
    // in the table and price the amount the statement should propose.
    struct Case {
        QString cust, code, pd, caption, code2, price;
    };
    // The cases cover the three kinds of option. "03" on P1 gives its third special price, 800;
    // "00" on P2 gives the basic 2500 although it has special prices; "99" on P3 finds no earlier
    // sale and stays at the basic 25000.
    const Case cases[] = {
        {"(주)가람상사", "A001", "P1", "대리점가", "03", "800"},
        {"(주)가람상사", "A002", "P2", "기본단가", "00", "2500"},
        {"(주)가람상사", "B001", "P3", "최종단가", "99", "25000"},
        {"(주)나래유통", "A002", "P2", "소매가", "02", "2200"},
        {"(주)나래유통", "A001", "P1", "도매가", "01", "900"},
    };
    // Each customer gets one save holding all of its ticked rows, so the second pass also shows
    // that changing the customer does not carry over the first one's options.
    for (const QString& cust : {QString("(주)가람상사"), QString("(주)나래유통")}) {
        chooseCustomer(f->stCustC, customerRow(f->stCustC, cust));
        EXPECT_EQ(f->edCustName->text(), cust);
        EXPECT_EQ(f->edCustEin->text(), "123-45-67890");
        EXPECT_EQ(f->laLine->text(), "3건");
        for (const Case& c : cases)
            if (c.cust == cust)
                set(f, f->stProd, c.code, c.caption);
        messages.clear();
        QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{"저장되었습니다."});
        // A successful save takes the ticks away, so a second click would not write the same rows
        // again.
        EXPECT_EQ(f->GetCheckProdCount(), 0);
    }
    for (const Case& c : cases) {
        const QString key = c.cust == "(주)가람상사" ? "K1" : "K2";
        EXPECT_EQ(PriceStore::saleOption(dm->main(), key, c.pd), c.code2) << c.cust.toStdString() << c.code.toStdString();
        const QString basic = scalar("select pd_prc_out as n from prod1 where pd_pk = :p", {{"p", c.pd}});
        EXPECT_EQ(proposed(key, c.pd, basic), c.price) << c.cust.toStdString() << c.code.toStdString();
    }
    // No row: the statement proposes the last price, here the log's.
    EXPECT_FALSE(PriceStore::saleOption(dm->main(), "K2", "P3"));
    // K2 has option "02" stored for P2, so the second special price, 2200, is proposed ahead of
    // the 2,100 in the log.
    EXPECT_EQ(proposed("K2", "P2", "2,500"), "2200");

    // Choosing the customer again shows what was stored.
    chooseCustomer(f->stCustC, customerRow(f->stCustC, "(주)가람상사"));
    EXPECT_EQ(f->stProd->cell(Form::ColOption, rowOf(f->stProd, "A001")), "대리점가");
    EXPECT_EQ(f->stProd->cell(Form::ColOption, rowOf(f->stProd, "A002")), "기본단가");
}

TEST_F(ProdPriceCustTest, RowsWithoutTheirSpecialPriceAreNamedAndTheValidOnesWritten)
{
    auto* f = open<TfrmProdPriceCust>("frmProdPriceCust");
    chooseCustomer(f->stCustC, customerRow(f->stCustC, "(주)가람상사"));
    messages.clear();
    // P3 has no third special price: warned at the pick, named at the save.
    set(f, f->stProd, "B001", "대리점가");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("지정한 단가에 값이 없거나 올바르지 않습니다.")) << messages.last().toStdString();
    set(f, f->stProd, "A001", "도매가");
    messages.clear();
    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("저장되었습니다.\r\r지정한 단가에 값이 없는 다음 상품은 저장하지 않았습니다.\r"))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("[B001] 복사용지 : 대리점가")) << messages.last().toStdString();
    EXPECT_FALSE(messages.last().contains("A001"));
    EXPECT_EQ(PriceStore::saleOption(dm->main(), "K1", "P1"), QString("01"));
    EXPECT_FALSE(PriceStore::saleOption(dm->main(), "K1", "P3"));
    EXPECT_EQ(f->GetCheckProdCount(), 1);   // the skipped row stays ticked for its correction

    // Only invalid rows: nothing is written and they are named.
    messages.clear();
    // Only B001 is still ticked, because the first save cleared A001. That makes this a save with
    // no valid row at all, and the count below stays at the one row written before.
    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.last().startsWith("지정한 단가에 값이 없는 상품이 있어 설정을 저장하지 않았습니다.\r\r[B001] 복사용지"))
        << messages.last().toStdString();
    EXPECT_EQ(scalar("select count(*) as n from ProdPrice"), "1");

    // The basic price needs no special price, so the same row becomes valid. Its tick is still set
    // from the refused saves, which is why it is not ticked again here.
    f->pickOption(f->stProd, rowOf(f->stProd, "B001"), "기본단가");
    messages.clear();
    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"저장되었습니다."});
    EXPECT_EQ(PriceStore::saleOption(dm->main(), "K1", "P3"), QString("00"));
    EXPECT_EQ(f->GetCheckProdCount(), 0);
}

// The option's drop-down button is drawn on every row, and one click opens its list.
TEST_F(ProdPriceCustTest, OneClickOnAnOptionOpensItsList)
{
    auto* f = open<TfrmProdPriceCust>("frmProdPriceCust");
    chooseCustomer(f->stCustC, customerRow(f->stCustC, "(주)가람상사"));
    StringGrid* g = f->stProd;
    const QModelIndex cell = g->model()->index(rowOf(g, "A002") - 1, Form::ColOption);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QApplication::processEvents();
    // The editor opened by the click is reachable as the cell's index widget; a null here means
    // that the click did not start editing.
    auto* c = qobject_cast<QComboBox*>(g->indexWidget(cell));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->view()->isVisible());
    // No option is stored yet, so the editor starts at the last price.
    EXPECT_EQ(c->currentText(), "최종단가");
    // Ten special prices plus the last price and the basic price.
    EXPECT_EQ(c->count(), 12);
    // An open popup holds the mouse and keyboard, so it is closed before the test ends.
    c->hidePopup();
}

TEST_F(ProdPriceCustTest, SearchPagesAndRefusals)
{
    auto* f = open<TfrmProdPriceCust>("frmProdPriceCust");
    // Without a customer every product action is refused.
    for (auto* b : {f->sbUpdate, f->sbProdR}) {
        messages.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{"거래처를 선택해 주십시오."});
    }
    // A resident number finds persons and companies, disabled ones too.
    f->setCurrentPage(Form::PageRef);
    f->coRef->setCurrentIndex(3);
    QTest::keyClicks(f->edRef, "800101");
    QTest::mouseClick(f->sbRef, Qt::LeftButton);
    // K1, K2, K4 and K5; K3 is the purchase-only one.
    EXPECT_EQ(f->stCustR->dataRowCount(), 4);   // all but the purchase-only one
    chooseCustomer(f->stCustR, customerRow(f->stCustR, "김민수"));
    EXPECT_EQ(f->edCustName->text(), "김민수");
    // K4 was stored with a registration number like the others, yet the field stays empty for a
    // person.
    EXPECT_EQ(f->edCustEin->text(), "");

    messages.clear();
    // A customer is chosen now, so the refusal moves on to the next condition: no row is ticked.
    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"설정을 저장하려면, 목록에서 [저장여부] 항목을 선택해 주십시오."});

    f->apListProd->setCurrentIndex(Form::PageListR);
    messages.clear();
    QTest::mouseClick(f->sbProdR, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"검색할 [상품명]의 일부를 입력하십시오."});
    QTest::keyClicks(f->edProdR, "zz");
    QTest::mouseClick(f->sbProdR, Qt::LeftButton);
    // A search without a match leaves one blank row, not zero rows, so the empty key is what tells
    // that nothing was found.
    EXPECT_EQ(f->stProdR->rowCount(), 1);
    EXPECT_EQ(f->stProdR->cell(Form::ColPk, 1), "");
    EXPECT_EQ(f->stProdR->cell(Form::ColSpecial, 0), "도매가");

    // Index 0 searches by product code. "a0" finds A001 and A002 but not B001, which also shows
    // that case is ignored.
    f->coProdR->setCurrentIndex(0);
    f->edProdR->setText("a0");
    QTest::mouseClick(f->sbProdR, Qt::LeftButton);
    EXPECT_EQ(f->stProdR->rowCount(), 2);
    EXPECT_EQ(f->laLineR->text(), "2건");
    // Unticked rows are never written, whatever they show.
    f->pickOption(f->stProdR, 1, "기본단가");
    set(f, f->stProdR, "A002", "기본단가");
    messages.clear();
    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"저장되었습니다."});
    // Two rows were given an option but one was ticked, so one row is stored.
    EXPECT_EQ(scalar("select count(*) as n from ProdPrice"), "1");
    EXPECT_EQ(PriceStore::saleOption(dm->main(), "K4", "P2"), QString("00"));
    // The product page shows the saved option.
    EXPECT_EQ(f->stProd->cell(Form::ColOption, rowOf(f->stProd, "A002")), "기본단가");
    // A product without a stored option shows the last price as its default.
    EXPECT_EQ(f->stProd->cell(Form::ColOption, rowOf(f->stProd, "A001")), "최종단가");
}

TEST_F(ProdPriceCustTest, PurchaseSideKeepsTwoOptionsForSuppliers)
{
    auto* f = open<TfrmProdPriceCust2>("frmProdPriceCust2");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "거래처별 구매단가 옵션 설정");
    // The purchase grid has no columns for the ten special prices, in line with its two options.
    EXPECT_EQ(f->stProd->colCount(), 7);
    EXPECT_EQ(f->optionCaptions(), (QStringList{"최종단가", "기본단가"}));
    // Sellers and both-ways companies; the sales-only ones are not listed.
    EXPECT_EQ(customerRow(f->stCustC, "(주)가람상사"), -1);
    chooseCustomer(f->stCustC, customerRow(f->stCustC, "(주)다온매입처"));
    set(f, f->stProd, "A001", "기본단가");
    set(f, f->stProd, "A002", "최종단가");
    messages.clear();
    QTest::mouseClick(f->sbUpdate, Qt::LeftButton);
    EXPECT_EQ(messages.texts, QStringList{"저장되었습니다."});
    EXPECT_EQ(PriceStore::purchaseOption(dm->main(), "K3", "P1"), QString("00"));
    EXPECT_EQ(PriceStore::purchaseOption(dm->main(), "K3", "P2"), QString("99"));
    // Purchase options are kept apart from the sales ones: both were just read back, yet ProdPrice
    // is still empty.
    EXPECT_EQ(scalar("select count(*) as n from ProdPrice"), "0");
}

TEST_F(ProdPriceCustTest, OpensFromTheProductListAndOpensTheProductChange)
{
    // The menu items of the three screens wait for nothing now.
    for (const char* item : {"N320", "N321", "N9"}) {
        auto* a = mainWindow->findChild<QAction*>(item);
        ASSERT_TRUE(a) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
    }
    auto* list = open<TfrmProd>("frmProd");
    ASSERT_TRUE(list->sbProdPrice->isEnabled());
    QTest::mouseClick(list->sbProdPrice, Qt::LeftButton);
    flushDeletes();
    ASSERT_TRUE(frmProdPriceCust);
    auto* f = frmProdPriceCust.data();
    // The products are looked up after a customer has been chosen, as a user would have to do.
    chooseCustomer(f->stCustC, 0);
    const int row = rowOf(f->stProd, "A002");
    const QPoint at = f->stProd->visualRect(f->stProd->model()->index(row - 1, Form::ColName)).center();
    // The click lands on the name column, away from the option and tick columns that react to a
    // click themselves. The single click selects the row before the double click opens the
    // product.
    QTest::mouseClick(f->stProd->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f->stProd->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(frmProdEdit);
    EXPECT_EQ(frmProdEdit->edClient->text(), "PPC");
    EXPECT_EQ(frmProdEdit->edPK->text(), "P2");
}

}

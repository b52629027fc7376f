// Estimates: the rules on the estimate's column map, and the list, entry and
// change screens worked through their widgets, with what they store and print.
#include "Keys.h"
#include "PdfText.h"
#include "Print.h"
#include "SaleFixtures.h"

#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "master/CallerCodeDialog.h"
#include "master/ProdStore.h"
#include "platform/AppPaths.h"
#include "platform/Shell.h"
#include "report/Report.h"
#include "sales/Estim.h"
#include "sales/EstimAdd.h"
#include "sales/EstimEdit.h"
#include "sales/EstimPrint.h"
#include "sales/EstimStore.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "shell/UserSettingsStore.h"
#include "frames/LineGrid.h"
#include "ui/InputGuard.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QLabel>

using namespace Keys;

namespace {

// Fills in only what a user enters. Supply, tax and total stay unset, so a test that reads them
// must first let ProcPriceAll or a save work them out. The duty "F" marks a taxed line, "T" a
// tax-free one.
SaleLine line(const QString& key, const QString& name, qint64 qty, qint64 price, const QString& duty = "F")
{
    SaleLine l;
    l.pdPk = key;
    l.code = "C-" + key;
    l.name = name;
    l.qty = won(qty);
    l.price = won(price);
    l.duty = duty;
    return l;
}

// ---- The rules, without widgets

TEST(EstimRulesTest, TheStatementsLineRulesWorkThroughTheEstimatesColumns)
{
    Estimate e;
    e.lines = {line("P1", "볼펜", 3, 1230), line("P2", "공책", 2, 777, "T")};
    e.discount = won(100);
    EstimRules::ProcPriceAll(e);
    // 3 × 1,230 = 3,690 and 2 × 777 = 1,554. The second line is tax-free, so the tax is a tenth of
    // 3,690 alone, and the discount comes off the total but not off the supply.
    EXPECT_EQ(e.supply, won(3690 + 1554));
    EXPECT_EQ(e.tax, won(369));
    EXPECT_EQ(e.total, won(3690 + 1554 + 369 - 100));

    // The 14 cells carry supply, tax and sum in columns 8, 9 and 10; the typed
    // total is kept after them.
    const QStringList cells = EstimRules::cells(e.lines[0]);
    // One cell more than the columns: without the extra cell a typed total would be lost each time
    // a line passes through the grid and back.
    ASSERT_EQ(cells.size(), int(EstimCol::Count) + 1);
    EXPECT_EQ(cells[EstimCol::Supply], "3,690");
    EXPECT_EQ(cells[EstimCol::Tax], "369");
    EXPECT_EQ(cells[EstimCol::Sum], "4,059");
    EXPECT_EQ(cells[EstimCol::Duty], "F");
    EXPECT_EQ(EstimRules::lineFromCells(cells).total, e.lines[0].total);

    // A VAT-included total typed into the sum cell splits; the mark goes into column 12.
    e.lines[0].total = won(3000);
    // 3,000 already holds the VAT: 3,000 / 1.1 gives 2,727 for the supply and leaves 273 for the
    // tax. Quantity × price would have given 3,690 and 369, so the figures tell the two ways
    // apart.
    EstimRules::DividePrice(e, 0);
    EXPECT_EQ(EstimRules::cells(e.lines[0])[EstimCol::Vat], "T");
    EXPECT_EQ(e.lines[0].supply, won(2727));
    // A recalculation splits the typed total again, never quantity × price:
    // what is stored is what was shown, also through the grid's cells.
    e.lines[0] = EstimRules::lineFromCells(EstimRules::cells(e.lines[0]));
    EstimRules::ProcPriceAll(e);
    EXPECT_EQ(e.lines[0].supply, won(2727));
    EXPECT_EQ(e.lines[0].tax, won(273));
    EXPECT_EQ(e.lines[0].total, won(3000));

    // A line without quantity stops on the quantity column with the estimate's message.
    e.lines[1].qty.reset();
    // The quantity is empty here, not zero. The rule touches no widget: it hands back the message
    // and the column, and the screen is left to show the one and focus the other.
    const RuleResult r = EstimRules::ProcPrice(e, 1);
    EXPECT_EQ(r.messages, QStringList{"수량을 입력하십시오"});
    EXPECT_EQ(r.focusColumn, int(EstimCol::Qty));
    // Without VAT every line goes without tax.
    e.vatOn = false;
    // The quantity is put back so that the line is priced again. The first line has duty "F" and
    // bore tax until now, so a tax of zero can come only from the switched-off VAT.
    e.lines[1].qty = won(1);
    EstimRules::ProcPriceAll(e);
    EXPECT_EQ(e.tax, won(0));
}

TEST(EstimRulesTest, AmountsInWordsAndLineOrders)
{
    // Digits are read in groups of four. 1,234,500 is 123 and 4500, hence 일백이십삼만 and 사천오백; a group
    // of zeros is left out together with its unit, so 100,000,000 is just 일억. A leading one is
    // spelled out, as in 일십 for 10.
    const std::pair<qint64, const char*> words[] = {
        {0, "영"}, {7, "칠"}, {10, "일십"}, {1234500, "일백이십삼만사천오백"}, {100000000, "일억"},
        {3000020005, "삼십억이만오"}, {-15000, "마이너스 일만오천"},
    };
    for (auto [amount, text] : words)
        EXPECT_EQ(EstimRules::amountInWords(won(amount)), QString::fromUtf8(text)) << amount;
    // Text order is line order, also past the ninety-ninth line.
    EXPECT_EQ(EstimRules::lineOrder(0, 5), "01");
    // The index counts from zero and the second argument is the number of lines, which sets the
    // width. With 100 lines the ninety-ninth must be padded to three digits, because as text "99"
    // would sort after "100".
    EXPECT_EQ(EstimRules::lineOrder(99, 100), "100");
    EXPECT_LT(EstimRules::lineOrder(9, 100), EstimRules::lineOrder(10, 100));
    EXPECT_LT(EstimRules::lineOrder(98, 100), EstimRules::lineOrder(99, 100));
    // A sheet holds 27 lines and a started sheet counts as a whole one: 54 lines fill two, the
    // 55th opens a third. An estimate without lines has no sheet at all.
    for (auto [lines, pages] : {std::pair{0, 0}, {27, 1}, {28, 2}, {54, 2}, {55, 3}})
        EXPECT_EQ(EstimPrint::pageCount(lines), pages) << lines;
}

// ---- The screens

class EstimTest : public PickerTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerEstimScreens();
        ASSERT_TRUE(copyTemplates({"Estim.fr3", "EstimListDate.fr3", "EstimListCust.fr3", "EstimListRef.fr3"}));
        // Records the target and reports success instead of launching anything. The hook keeps a
        // pointer to this fixture, so TearDown has to take it out again.
        Shell::setHook([this](const Shell::Launch& l) {
            opened << l.target;
            return true;
        });
        today = QDate::currentDate().toString("yyyy-MM-dd");
        // P1 and P2 are taxed and P3 is tax-free. The tests rely on these keys and prices, and
        // chooseProduct repeats the same codes, names and tax flags in what it delivers.
        for (auto [key, price, taxFree] : {std::tuple{"P1", "1,000", false}, {"P2", "2,500", false}, {"P3", "700", true}}) {
            Product p;
            p.pk = key;
            p.code = QString("A-") + key;
            p.name = QString("상품 ") + key;
            p.unit = "개";
            p.prcOut = price;
            p.taxFree = taxFree;
            ASSERT_EQ(ProdStore::insert(dm->main(), p), ProdStore::Outcome::Saved);
        }
        // Drops whatever the preparation reported, so that a test compares its own messages only.
        messages.clear();
    }
    void TearDown() override
    {
        // The handlers outlive a single test while their lambdas refer to the fixture or to locals
        // of the test body. They are removed before the screens close, so closing cannot call into
        // a finished test.
        setModalHandler({});
        Shell::setHook({});
        Report::setPrintHandler({});
        // A screen that a save or the test has already closed is null here and is skipped. The
        // casts give the three form types the one pointer type the list needs.
        for (QWidget* w : {static_cast<QWidget*>(frmEstimAdd.data()), static_cast<QWidget*>(frmEstimEdit.data()),
                           static_cast<QWidget*>(frmEstim.data())})
            if (w)
                w->close();
        // Closing may only schedule a form's deletion, so the deletions are carried out here,
        // before the base fixture takes its own parts down.
        flushDeletes();
        SignedInTest::TearDown();
    }

    // Lets a click take its full effect. Called outside an event loop, processEvents leaves
    // deferred deletes waiting, so they are flushed separately; the second pass handles what the
    // deletions posted. Without it a closed form's pointer could still look alive.
    static void settle()
    {
        QApplication::processEvents();
        flushDeletes();
        QApplication::processEvents();
    }

    TfrmEstim* openList()
    {
        // The cast yields null when the registry returns no screen or one of another type, so
        // tests assert the result before relying on it.
        auto* l = qobject_cast<TfrmEstim*>(ScreenRegistry::open("frmEstim"));
        settle();
        return l;
    }
    template <class T>
    T* child(QWidget* w, const char* name)
    {
        // Looks the widget up by its object name. A missing one is reported but the test runs on,
        // because the fatal ASSERT macros cannot be used in a function that returns a value; the
        // caller then gets null.
        T* c = w->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    void click(QWidget* w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

    // Queues the answer for the next picker, so it must be called before the key press or click
    // that opens one. The lambda copies key and price because it runs after this function has
    // returned.
    void chooseProduct(const QString& key, const QString& price)
    {
        nextChoice([=](CallerCodeDialog* d) {
            ProductChoice p;
            p.key = key;
            p.code = "A-" + key;
            p.name = "상품 " + key;
            p.unit = "개";
            p.salePrice = price;
            p.taxFree = key == "P3" ? "T" : "F";
            return d->deliverProduct(p);
        });
    }
    // A line typed with the keyboard: Enter on the empty code cell opens the picker,
    // the quantity, Enter through unit and price, Enter at the end of the line.
    void typeLine(EstimForm* f, int row, const QString& key, const QString& price, const QString& qty)
    {
        chooseProduct(key, price);
        // The row counts from 1. The cell must still be empty, since it is Enter on an empty code
        // cell that opens the picker queued just above.
        f->stList->focusCell(EstimCol::Code, row);
        press(Qt::Key_Return);
        // The stops along the way are checked too: a changed Enter order would otherwise put the
        // following keystrokes into the wrong cells and show up only as odd amounts.
        EXPECT_EQ(f->stList->currentColumn(), int(EstimCol::Qty));
        typeEnter(qty);
        EXPECT_EQ(f->stList->currentColumn(), int(EstimCol::Unit));
        press(Qt::Key_Return);
        press(Qt::Key_Return);   // the price recomputes the line
        EXPECT_EQ(f->stList->currentColumn(), int(EstimCol::Supply));
        // Jumps over the amount cells, because typing there would turn the line into one with a
        // typed total.
        f->stList->focusCell(EstimCol::Remark, row);
        press(Qt::Key_Return);
    }

    // An estimate stored directly, with n lines named L001X, L002X, ...
    QString storeEstimate(const QString& custName, int n, const QString& memo = {}, const QString& date = {})
    {
        // Every estimate gets the customer key C1 whatever name is passed, so the customer tab
        // finds them together while the name searches tell them apart. Line i has quantity i at
        // 1,000: three lines make 6,000, or 6,600 with VAT.
        Estimate e;
        e.date = date.isEmpty() ? today : date;
        e.hqCName = company.cname;
        e.hqEin = company.ein;
        e.custPk = "C1";
        e.custName = custName;
        e.custCpName = "김담당";
        e.empName = "이영업";
        e.memo = memo;
        e.con1 = Estimate::defaultTerms();
        e.con2 = Estimate::defaultValidity();
        for (int i = 1; i <= n; ++i)
            e.lines.push_back(line("P1", QString("L%1X").arg(i, 3, 10, QChar('0')), i, 1000));
        const auto r = EstimStore::save(dm->main(), e, true);
        EXPECT_EQ(r.outcome, EstimStore::Outcome::Saved);
        // Nothing above sets the key; it is read from the estimate after the save, and the tests
        // use it to find the stored record.
        return e.pk;
    }
    // Lists the period tab and selects the estimate with the key.
    void select(TfrmEstim* list, int page, const QString& key)
    {
        // Searches the rows the tab already shows and queries nothing, so the caller must have
        // listed the estimates first. The model's row number is used directly as the grid's.
        for (int r = 0; r < list->model(page)->rowCount(); ++r)
            if (list->model(page)->value(r, "es_pk").toString() == key) {
                list->grid(page)->setCurrentRow(r);
                return;
            }
        // Reported as a failure because the selection stays where it was, and the caller's next
        // click would act on another estimate.
        ADD_FAILURE() << "not listed: " << key.toStdString();
    }
    TfrmEstimAdd* openAdd(TfrmEstim* list)
    {
        click(list, "sbAdd");
        settle();
        // Key presses and hasFocus() depend on the active window, so the new screen is made active
        // by hand. If it did not open, null is returned for the test's own assertion to catch.
        if (frmEstimAdd)
            QApplication::setActiveWindow(frmEstimAdd->window());
        return frmEstimAdd;
    }
    TfrmEstimEdit* openEdit(TfrmEstim* list, const QString& key)
    {
        // Goes the user's way: list the period, select, press the change button. The estimate's
        // date must therefore lie in the period the tab currently holds, which is why estimates
        // opened this way carry today's date.
        list->setCurrentPage(TfrmEstim::DatePage);
        click(list, "sbDate");
        select(list, TfrmEstim::DatePage, key);
        click(list, "sbEdit");
        settle();
        if (frmEstimEdit)
            QApplication::setActiveWindow(frmEstimEdit->window());
        return frmEstimEdit;
    }
    // Written as yyyy-MM-dd, the form in which the date field shows it and storeEstimate hands it
    // to the store.
    QString today;
    // What the program asked the shell to open, in order; filled by the hook from SetUp.
    QStringList opened;
};

}

TEST_F(EstimTest, AnEstimateEnteredWithTheKeyboardIsStoredAndListed)
{
    TfrmEstim* list = openList();
    ASSERT_TRUE(list);
    click(list, "sbDate");
    TfrmEstimAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edCon1->text(), "현금결제");
    EXPECT_EQ(f->edCon2->text(), "견적일로부터 7일");
    EXPECT_EQ(f->edHQCName->text(), company.cname);
    EXPECT_EQ(f->dpDate->maskedText(), today);
    EXPECT_TRUE(f->chVAT->isChecked());
    EXPECT_TRUE(f->edCustCName->hasFocus());

    // A typed addressee, never picked: no customer key, the product's own price.
    f->edCustCName->setFocus();
    type("한빛상사");
    press(Qt::Key_Return);
    EXPECT_TRUE(f->edCustCpName->hasFocus());
    type("박참조");
    typeLine(f, 1, "P1", "1,000", "-3");
    typeLine(f, 2, "P2", "2,500", "4");
    typeLine(f, 3, "P3", "700", "10");
    // The caller code ends in the grid row, so the picker's answer goes back to the line that
    // asked for it.
    EXPECT_EQ(codes, (QStringList{"ESSA1", "ESSA2", "ESSA3"}));
    EXPECT_EQ(f->stList->cell(EstimCol::Qty, 1), "-3");
    // A negative quantity is accepted and carries its sign through: -3 × 1,000 is -3,000, with VAT
    // -3,300.
    EXPECT_EQ(f->stList->cell(EstimCol::Supply, 1), "-3,000");
    EXPECT_EQ(f->stList->cell(EstimCol::Tax, 3), "0");
    f->edDiscount->setFocus();
    typeEnter("500");
    EXPECT_EQ(f->edTotal->text(), "14,200");   // -3,300 + 11,000 + 7,000 (tax-free) - 500
    EXPECT_TRUE(f->edMemo->hasFocus());
    type("급행");

    messages.clear();
    click(f, "sbIns");
    settle();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(frmEstimAdd);   // a save closes the screen
    ASSERT_EQ(scalar("select count(*) as n from Estim1"), "1");
    const QString key = scalar("select es_pk as n from Estim1");
    EXPECT_EQ(key.size(), 17);
    // The addressee was typed, so no customer is looked up by name and the key stays empty.
    EXPECT_EQ(scalar("select cust_pk as n from Estim1"), "");
    // The header repeats the number of lines and the first line's product name.
    EXPECT_EQ(scalar("select cust_cp_name || '/' || es_memo || '/' || es_line || '/' || pd_name as n from Estim1"),
              "박참조/급행/3/상품 P1");
    EXPECT_EQ(Money::fromAmountText(scalar("select es_total as n from Estim1")), won(14200));
    // The inner select sorts the lines before list() joins them, since list() promises no order of
    // its own. Prices are compared in the form they were entered, thousands separator included.
    EXPECT_EQ(scalar("select list(es_ord || ':' || pd_pk || ':' || pd_price || ':' || pd_duty, ' ') as n from "
                     "(select * from Estim2 order by es_ord)"),
              "01:P1:1,000:F 02:P2:2,500:F 03:P3:700:T");
    // Nothing else is written with an estimate.
    for (const char* table : {"TransSale1", "CollectBook", "StockBook", "CPO_Log", "UserLog"})
        EXPECT_EQ(scalar(QString("select count(*) as n from %1").arg(table)), "0") << table;
    // The open list shows it.
    EXPECT_EQ(list->model(TfrmEstim::DatePage)->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(list, "laEstimDate")->text(), "1 건");
}

// A VAT-included total typed into a line is stored as the line showed it after
// Enter, on the entry screen and again by an unchanged save of the change screen.
TEST_F(EstimTest, ATypedVatIncludedTotalIsStoredAsItWasShown)
{
    // The first three totals are split at 1/11: 2,100 gives 1,909 and 191, 11,000 does so even at
    // a price of 0, and 7 rounds to 6 and 1. Without VAT the 1,100 still loses its VAT share,
    // leaving 1,000 with no tax, and not the 2,000 of quantity × price.
    struct Case {
        const char *price, *qty, *typed;
        bool vatOn;
        const char* shown;   // supply/tax/sum
    } cases[] = {
        {"1,000", "2", "2,100", true, "1,909/191/2,100"},
        {"0", "3", "11,000", true, "10,000/1,000/11,000"},
        {"1", "0.0001", "7", true, "6/1/7"},
        {"1,000", "2", "1,100", false, "1,000/0/1,000"},
    };
    TfrmEstim* list = openList();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " x " + c.qty + ", " + c.typed);
        // Emptied for each case, because the queries below name no key and expect a single
        // estimate with a single line.
        exec("delete from Estim2");
        exec("delete from Estim1");
        TfrmEstimAdd* f = openAdd(list);
        ASSERT_TRUE(f);
        f->edCustCName->setFocus();
        type("한빛상사");
        typeLine(f, 1, "P1", c.price, c.qty);
        // The box starts out ticked, so one click takes the VAT off. That happens after the line
        // was priced and before the total is typed, so the split already follows the new setting.
        if (!c.vatOn)
            QTest::mouseClick(f->chVAT, Qt::LeftButton);
        ASSERT_EQ(f->chVAT->isChecked(), c.vatOn);
        f->stList->focusCell(EstimCol::Sum, 1);
        typeEnter(c.typed);
        // Takes the common base of both screens, so the entry and the change screen are read and
        // compared in the same way.
        const auto shown = [](EstimForm* s) {
            return s->stList->cell(EstimCol::Supply, 1) + "/" + s->stList->cell(EstimCol::Tax, 1) + "/"
                + s->stList->cell(EstimCol::Sum, 1);
        };
        EXPECT_EQ(shown(f), c.shown);
        const auto stored = [&] {
            return scalar("select cast(pd_supply as integer) || '/' || cast(pd_tax as integer) || '/' || "
                          "cast(pd_sum as integer) as n from Estim2");
        };
        // The queries cast to integer and return no separators, so "1,909/191/2,100" has to become
        // "1909/191/2100" before comparing.
        const QString expected = QString(c.shown).remove(',');
        messages.clear();
        click(f, "sbIns");
        settle();
        // Fatal on purpose: a screen left open by a refused save would be in the way of the next
        // step. The collected messages say why it was refused.
        ASSERT_FALSE(frmEstimAdd) << messages.texts.join("|").toStdString();
        EXPECT_EQ(stored(), expected);
        // The third part of the shown text is the line's sum. With one line and no discount it
        // must also be the estimate's total.
        const QString total = QString(c.shown).section('/', 2).remove(',');
        EXPECT_EQ(scalar("select cast(es_total as integer) as n from Estim1"), total);

        // Opened on the change screen and saved unchanged: the same figures.
        TfrmEstimEdit* e = openEdit(list, scalar("select es_pk as n from Estim1"));
        ASSERT_TRUE(e);
        EXPECT_EQ(shown(e), c.shown);
        click(e, "sbIns");
        settle();
        ASSERT_FALSE(frmEstimEdit) << messages.texts.join("|").toStdString();
        EXPECT_EQ(stored(), expected);
        EXPECT_EQ(scalar("select cast(es_total as integer) as n from Estim1"), total);
    }
}

// A quantity typed prices its line at once, as on the statements, and a typed
// total the line keeps or refuses leaves the totals its lines add up to: what
// the entry and the change screen show is what 저장 stores.
TEST_F(EstimTest, TheLinesAndTotalsShownAreTheOnesStored)
{
    // Hides the line() helper from the top of the file within this test; here it reads the first
    // grid row.
    const auto line = [](EstimForm* s) {
        return s->stList->cell(EstimCol::Supply, 1) + "|" + s->stList->cell(EstimCol::Tax, 1) + "|"
               + s->stList->cell(EstimCol::Sum, 1);
    };
    const auto totals = [](EstimForm* s) {
        return s->edSupply->text() + "|" + s->edTax->text() + "|" + s->edTotal->text();
    };
    // Header figures first, then those of the line. The join returns one row because the estimate
    // has one line.
    const auto stored = [this] {
        return scalar("select cast(e1.es_supply as integer) || '|' || cast(e1.es_tax as integer) || '|' || "
                      "cast(e1.es_total as integer) || ' ' || cast(e2.pd_supply as integer) || '|' || "
                      "cast(e2.pd_tax as integer) || '|' || cast(e2.pd_sum as integer) as n "
                      "from Estim1 e1 join Estim2 e2 on e2.es_pk = e1.es_pk");
    };
    TfrmEstim* list = openList();
    TfrmEstimAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    f->edCustCName->setFocus();
    type("한빛상사");
    // The product with its proposed price, then only the quantity.
    chooseProduct("P1", "1,000");
    f->stList->focusCell(EstimCol::Code, 1);
    press(Qt::Key_Return);
    // Enter leaves the quantity cell and nothing more is typed, so the amounts checked next cannot
    // come from passing through the price cell.
    typeEnter("2");
    EXPECT_EQ(line(f), "2,000|200|2,200");
    EXPECT_EQ(totals(f), "2,000|200|2,200");
    // Totals the line keeps or sets aside (told, but for its own sum).
    for (const char* typed : {"2200", "2300", "-15011", "100000000000"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        f->stList->focusCell(EstimCol::Sum, 1);
        typeEnter(typed);
        // The line's own sum, 2,200, passes in silence; the other three bring one message each. In
        // all four cases both the line and the totals must read as before.
        EXPECT_EQ(messages.texts.size(), QString(typed) == "2200" ? 0 : 1) << messages.texts.join("|").toStdString();
        EXPECT_EQ(line(f), "2,000|200|2,200");
        EXPECT_EQ(totals(f), "2,000|200|2,200");
    }
    messages.clear();
    click(f, "sbIns");
    settle();
    ASSERT_FALSE(frmEstimAdd) << messages.texts.join("|").toStdString();
    EXPECT_EQ(stored(), "2000|200|2200 2000|200|2200");

    // On the change screen a quantity left by Tab prices the line; a negative one too.
    for (auto [qty, shown, kept] : {std::tuple{"5", "5,000|500|5,500", "5000|500|5500"},
                                    std::tuple{"-2", "-2,000|-200|-2,200", "-2000|-200|-2200"}}) {
        SCOPED_TRACE(qty);
        // Opened afresh for each quantity, so the second round starts from the 5 the first one
        // stored, not from the 2 of the entry screen.
        TfrmEstimEdit* e = openEdit(list, scalar("select es_pk as n from Estim1"));
        ASSERT_TRUE(e);
        e->stList->focusCell(EstimCol::Qty, 1);
        type(qty);
        press(Qt::Key_Tab);
        EXPECT_EQ(line(e), shown);
        EXPECT_EQ(totals(e), shown);
        messages.clear();
        click(e, "sbIns");
        settle();
        ASSERT_FALSE(frmEstimEdit) << messages.texts.join("|").toStdString();
        // With one line and no discount the header and the line hold the same three figures, so
        // the expected text is simply repeated.
        EXPECT_EQ(stored(), QString(kept) + " " + kept);
    }
}

TEST_F(EstimTest, RefusalsStopAtTheirFieldAndTheNoticeButtonOnlyTells)
{
    TfrmEstim* list = openList();
    TfrmEstimAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    click(f, "sbInsTs");
    EXPECT_EQ(messages.texts, QStringList{"본 기능은 곧 업데이트될 예정입니다."});
    messages.clear();
    click(f, "sbIns");
    // Both the addressee and the lines are still missing, and the addressee is asked for first.
    // The single message shows that checking stops at the first refusal.
    EXPECT_EQ(messages.texts, QStringList{"거래처를 선택하십시오."});
    EXPECT_TRUE(f->sbCallCust->hasFocus());
    f->edCustCName->setText("한빛상사");
    // A date with only its year filled in. The typed company name alone has satisfied the previous
    // check, so the save now gets as far as the date.
    f->dpDate->setMaskedText("2024-  -  ");
    messages.clear();
    click(f, "sbIns");
    EXPECT_EQ(messages.texts, QStringList{"견적일을 입력하십시오."});
    EXPECT_TRUE(f->dpDate->hasFocus());
    EXPECT_EQ(scalar("select count(*) as n from Estim1"), "0");
    EXPECT_TRUE(frmEstimAdd);
}

// A screen that follows the stored estimates and fails to: its error is its own,
// the estimate is stored, and "저장" again rewrites it rather than adding another.
TEST_F(EstimTest, AFailedListRefreshIsNoFailedSaveAndASecondSaveStoresNoDuplicate)
{
    TfrmEstim* list = openList();
    TfrmEstimAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    QObject failingList;
    // Stands in for an open list. The callback runs when a save announces the change, so the
    // exception arises after the estimate has been stored.
    ChangeBus::subscribe(&failingList, {Topic::Estim}, [](const QString&, const QString&) {
        throw DbError(-904, "목록을 새로 읽지 못했습니다.");
    });
    f->edCustCName->setText("새상사");
    typeLine(f, 1, "P1", "1,000", "2");
    messages.clear();
    // Called directly and twice in a row: no events run in between, so the second call still meets
    // the form that the first one closed.
    f->sbInsClick();
    f->sbInsClick();   // before the closed screen is gone
    settle();
    EXPECT_EQ(scalar("select count(*) as n from Estim1 where cust_name = '새상사'"), "1");
    // The second save replaces the lines as well; added to the old ones they would count two.
    EXPECT_EQ(scalar("select count(*) as n from Estim2"), "1");
    EXPECT_FALSE(frmEstimAdd);
    // One message for each of the two saves, and both are the subscriber's own text, not a report
    // of a failed save.
    EXPECT_EQ(messages.texts, (QStringList{"목록을 새로 읽지 못했습니다.", "목록을 새로 읽지 못했습니다."}));
}

TEST_F(EstimTest, TheChangeScreenTakesTheProductsFlagsReportsADeletedProductAndRewrites)
{
    Estimate e;
    e.date = today;
    e.hqCName = company.cname;
    e.custName = "한빛상사";
    e.lines = {line("P1", "상품 P1", 2, 1000), line("P2", "상품 P2", 1, 2500)};
    ASSERT_EQ(EstimStore::save(dm->main(), e, true).outcome, EstimStore::Outcome::Saved);
    // Meanwhile P1 became tax-free and P2 was deleted.
    exec("update Prod1 set pd_duty = 'T' where pd_pk = 'P1'");
    exec("delete from Prod1 where pd_pk = 'P2'");

    TfrmEstim* list = openList();
    messages.clear();
    TfrmEstimEdit* f = openEdit(list, e.pk);
    ASSERT_TRUE(f);
    EXPECT_EQ(messages.texts, QStringList{"상품정보에서 삭제된 상품이 있습니다.\r\r상품 P2"});
    EXPECT_EQ(f->edCustCName->text(), "한빛상사");
    // The flag comes from the product record at opening, so the tax on 2,000 falls away: 2,000 +
    // 2,500 + 250 = 4,750, against the 4,950 stored earlier.
    EXPECT_EQ(f->stList->cell(EstimCol::Duty, 1), "T");
    EXPECT_EQ(f->stList->cell(EstimCol::Tax, 1), "0");
    EXPECT_EQ(f->stList->cell(EstimCol::Tax, 2), "250");   // the deleted product keeps its flag
    EXPECT_EQ(f->edTotal->text(), "4,750");
    // What is stored changes only with "수정".
    EXPECT_EQ(Money::fromAmountText(scalar("select es_total as n from Estim1")), won(4950));

    f->stList->focusCell(EstimCol::Qty, 2);
    // 3 × 2,500 is 7,500 with 750 tax. The two Enters that follow pass unit and price, as in
    // typeLine.
    typeEnter("3");
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    f->edMemo->setText("수정함");
    messages.clear();
    click(f, "sbIns");
    settle();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(frmEstimEdit);
    EXPECT_EQ(scalar("select count(*) as n from Estim1"), "1");
    EXPECT_EQ(Money::fromAmountText(scalar("select es_total as n from Estim1")), won(2000 + 7500 + 750));
    EXPECT_EQ(scalar("select es_memo as n from Estim1"), "수정함");
    // The first line is now stored with the flag taken from the product record. The quantity
    // column has fifteen decimals, which the text shows in full.
    EXPECT_EQ(scalar("select list(pd_duty || pd_qty, ',') as n from (select * from Estim2 order by es_ord)"),
              "T2.000000000000000,F3.000000000000000");
}

TEST_F(EstimTest, AnEstimateDeletedMeanwhileIsNotStoredAgain)
{
    const QString key = storeEstimate("한빛상사", 2);
    TfrmEstim* list = openList();
    TfrmEstimEdit* f = openEdit(list, key);
    ASSERT_TRUE(f);
    // Deleted behind the open screen, which still holds the key and all its input.
    EstimStore::remove(dm->main(), key);
    messages.clear();
    click(f, "sbIns");
    EXPECT_EQ(messages.texts, QStringList{"수정할 자료를 발견하지 못했습니다."});
    // The rewrite finds no record and must not fall back to inserting one; lines without a header
    // would be just as wrong.
    EXPECT_EQ(scalar("select count(*) as n from Estim1"), "0");
    EXPECT_EQ(scalar("select count(*) as n from Estim2"), "0");
}

TEST_F(EstimTest, SearchesTakeTheTypedTextLiterally)
{
    // The names hold characters with a meaning of their own in SQL: the quote ends a string, and
    // in LIKE % stands for any text and _ for any one character.
    storeEstimate("O'Neil 상사", 1);
    storeEstimate("100% 상사", 1);
    storeEstimate("A_B 상사", 1);
    // Differs from A_B in the very place of the underscore, so a search for "_" that worked as a
    // wildcard would find it too. Its memo holds the text for the memo search.
    storeEstimate("AxB 상사", 1, "메모 100%");
    TfrmEstim* list = openList();
    list->setCurrentPage(TfrmEstim::RefPage);
    auto* text = child<QLineEdit>(list, "edRef");
    auto* field = child<QComboBox>(list, "coRef");
    const struct {
        int field;
        const char* typed;
        QStringList found;
    } cases[] = {
        {0, "'", {"O'Neil 상사"}},
        {0, "o'n", {"O'Neil 상사"}},
        {0, "%", {"100% 상사"}},
        {0, "_", {"A_B 상사"}},
        {0, "' or '1'='1", {}},
        {3, "100%", {"AxB 상사"}},
        {2, "김담당", {"O'Neil 상사", "100% 상사", "A_B 상사", "AxB 상사"}},
    };
    for (const auto& c : cases) {
        field->setCurrentIndex(c.field);
        text->setText(QString::fromUtf8(c.typed));
        click(list, "sbRef");
        QStringList found;
        for (int r = 0; r < list->model(TfrmEstim::RefPage)->rowCount(); ++r)
            found << list->model(TfrmEstim::RefPage)->value(r, "cust_name").toString();
        // Compares the order as well: the rows must come in the order the estimates were stored.
        EXPECT_EQ(found, c.found) << c.typed;
    }
    messages.clear();
    text->clear();
    click(list, "sbRef");
    // The message names the field chosen in the box, which the last case left at the contact.
    EXPECT_EQ(messages.texts, QStringList{"검색할 [거래처 담당자]의 일부를 입력하십시오."});
}

TEST_F(EstimTest, PeriodsInEitherOrderAllDatesAndTheCustomerTab)
{
    const QString a = storeEstimate("가상사", 1, {}, "2021-11-05");
    const QString b = storeEstimate("나상사", 1, {}, "2021-11-20");
    // A date no screen lets through, as an older copy of the program may have stored it.
    const QString c = storeEstimate("다상사", 1, "날짜오류", "2021-12-31");
    // As text this date sorts after 2021-12-31, so no period used here reaches it, while the list
    // of all dates must still show it.
    exec("update Estim1 set es_date = '2021-13-40' where es_pk = :k", {{"k", c}});
    // The customer tab lists companies from this table. C1 is the key storeEstimate gives every
    // estimate.
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ceo) values ('C1', 'C', '1', '가상사', '김대표')");
    TfrmEstim* list = openList();
    auto keys = [&](int page) {
        QStringList k;
        for (int r = 0; r < list->model(page)->rowCount(); ++r)
            k << list->model(page)->value(r, "es_pk").toString();
        return k;
    };
    auto* from = child<MaskEdit>(list, "dpDate1");
    auto* to = child<MaskEdit>(list, "dpDate2");
    // The period picker writes the pair of its caller code.
    nextChoice([](CallerCodeDialog* d) { return d->deliverPeriod("2021-10-01", "2021-10-31"); });
    // The third period button reports ES3 and must fill the fields of the reference tab, not the
    // date pair used further down.
    click(list, "sbSelDate3");
    EXPECT_EQ(codes, QStringList{"ES3"});
    EXPECT_EQ(child<MaskEdit>(list, "dpRef1")->maskedText(), "2021-10-01");
    EXPECT_EQ(child<MaskEdit>(list, "dpRef2")->maskedText(), "2021-10-31");
    // The second period runs backwards and must find the same two. The third starts and ends on
    // one day, so both ends are included.
    for (auto [f, t, expected] : {std::tuple{"2021-11-01", "2021-11-30", QStringList{a, b}},
                                  {"2021-11-30", "2021-11-01", QStringList{a, b}},
                                  {"2021-11-05", "2021-11-05", QStringList{a}}}) {
        from->setMaskedText(f);
        to->setMaskedText(t);
        click(list, "sbDate");
        EXPECT_EQ(keys(TfrmEstim::DatePage), expected) << f << " " << t;
    }
    click(list, "sbDateAll");
    EXPECT_EQ(keys(TfrmEstim::DatePage), (QStringList{a, b, c}));
    EXPECT_EQ(list->model(TfrmEstim::DatePage)->text(2, 8), "날짜오류");
    // "조회" lists the period again.
    click(list, "sbDate");
    // The date fields still hold the single day of the last round, so only the first estimate is
    // left.
    EXPECT_EQ(keys(TfrmEstim::DatePage), QStringList{a});

    // The customer tab: a click on a listed company lists its estimates.
    list->setCurrentPage(TfrmEstim::CustPage);
    child<MaskEdit>(list, "dpCust1")->setMaskedText("2021-01-01");
    child<MaskEdit>(list, "dpCust2")->setMaskedText("2021-12-31");
    EXPECT_EQ(list->laCustC->text(), "1 / 1");
    // An item view receives its mouse events on the viewport, so the click goes there, at the
    // middle of the company's cell.
    QTest::mouseClick(list->stCustC->viewport(), Qt::LeftButton, {},
                      list->stCustC->visualRect(list->stCustC->model()->index(0, 1)).center());
    EXPECT_EQ(child<QLineEdit>(list, "lbCustName")->text(), "가상사");
    // The second estimate bears another company name and is found by its customer key. The one
    // with the impossible date lies outside the period.
    EXPECT_EQ(keys(TfrmEstim::CustPage), (QStringList{a, b}));   // every estimate of C1 in the period
}

TEST_F(EstimTest, ASixtyLineEstimatePrintsThreeSheetsWithEveryLineOnce)
{
    const QString key = storeEstimate("한빛상사", 60);
    TfrmEstim* list = openList();
    TfrmEstimEdit* f = openEdit(list, key);
    ASSERT_TRUE(f);
    // Unsaved changes do not reach the printout.
    f->edCustCName->setText("저장안됨");
    messages.clear();
    click(f, "sbSavePdf");
    click(f, "sbSavePdf");
    const QStringList pdfs = QDir(AppPaths::saveFolder()).entryList({"견적서_*.pdf"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pdfs.size(), 2);   // two in the same second keep both
    // The earlier questions went unanswered by the test and both files were opened, so the count
    // of two is what the "No" below is measured against.
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(messages.texts.size(), 2);
    // Asked before the viewer opens, as for a statement.
    EXPECT_TRUE(messages.texts[0].endsWith("Save/ 에 PDF파일이 저장되었습니다.\r\r파일을 확인하시겠습니까?"))
        << messages.texts[0].toStdString();
    EXPECT_EQ(messages.requests[0].buttons, Msg::Buttons::YesNo);
    messages.answer(Msg::ResultNo);
    click(f, "sbSavePdf");
    EXPECT_EQ(opened.size(), 2);   // "No" opens nothing

    const QString text = pdfText(file("Save/" + pdfs[0]));
    // The extracted text separates the sheets with form feeds.
    const QStringList sheets = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), 3);
    for (int i = 1; i <= 60; ++i) {
        const QString name = QString("L%1X").arg(i, 3, 10, QChar('0'));
        // The numbers are padded and closed with an X, so no name is part of another and a count
        // of one really means printed once.
        EXPECT_EQ(text.count(name), 1) << name.toStdString();
        EXPECT_TRUE(sheets[(i - 1) / 27].contains(name)) << name.toStdString();
    }
    for (const QString& sheet : sheets) {
        // Spaces are allowed between the letters because the title may be set widely spaced.
        EXPECT_TRUE(sheet.contains(QRegularExpression("견\\s*적\\s*서"))) << sheet.left(300).toStdString();
        for (const char* s : {"한빛상사", "귀하", "일금", "원정", "현금결제", "견적일로부터 7일"})
            EXPECT_TRUE(sheet.contains(QString::fromUtf8(s))) << s;
        EXPECT_TRUE(sheet.contains(company.cname));
    }
    EXPECT_FALSE(text.contains("저장안됨"));
    // 60 lines × 1,000 × their number, with VAT: 1,830,000 + 183,000.
    EXPECT_TRUE(text.contains("2,013,000"));
    // 2,013,000 is read as 201 ten-thousands and 3,000.
    EXPECT_TRUE(text.contains("이백일만삼천")) << text.toStdString();

    // Printing goes to the session's printer without a dialog.
    frmQVMain->mePrt->setPlainText("사무실 프린터\n두번째");
    QString printer;
    int pages = 0;
    // Takes the place of the real printer and notes what it was given. Its return value decides
    // whether the screen reports success or failure.
    Report::setPrintHandler([&](const Report& r, const QString& name, int) {
        printer = name;
        pages = r.pageCount();
        return true;
    });
    messages.clear();
    click(f, "sbPrint");
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    EXPECT_EQ(printer, "사무실 프린터");
    EXPECT_EQ(pages, 3);
    Report::setPrintHandler([](const Report&, const QString&, int) { return false; });
    messages.clear();
    click(f, "sbPrint");
    EXPECT_EQ(messages.texts, QStringList{"인쇄를 완료하지 못했습니다."});
}

TEST_F(EstimTest, DeletingAsksFirstAndRemovesHeaderAndLines)
{
    const QString keep = storeEstimate("남는상사", 2);
    const QString key = storeEstimate("지울상사", 3);
    TfrmEstim* list = openList();
    messages.clear();
    // Nothing has been listed or selected yet, so the button asks for a selection instead of for
    // confirmation.
    click(list, "sbDel");
    EXPECT_EQ(messages.texts, QStringList{"먼저 삭제할 자료를 선택하십시오."});
    click(list, "sbDate");
    select(list, TfrmEstim::DatePage, key);

    messages.clear();
    messages.answer(Msg::ResultNo);
    click(list, "sbDel");
    ASSERT_EQ(messages.texts.size(), 1);
    // The question names the estimate by its first product and its total: 1,000 + 2,000 + 3,000
    // with VAT is 6,600.
    EXPECT_EQ(messages.texts[0], "회   사   명 : 지울상사\r작 성 일 자 : " + today
                                     + "\r상   품   명 : L001X\r합 계 금 액 : 6,600원\r\r삭제하시겠습니까?");
    // Two lines of the one estimate and three of the other: "No" has removed nothing.
    EXPECT_EQ(scalar("select count(*) as n from Estim2"), "5");

    messages.answer(Msg::ResultYes);
    click(list, "sbDel");
    settle();
    EXPECT_EQ(scalar("select count(*) as n from Estim1 where es_pk = :k", {{"k", key}}), "0");
    EXPECT_EQ(scalar("select count(*) as n from Estim2 where es_pk = :k", {{"k", key}}), "0");
    EXPECT_EQ(scalar("select count(*) as n from Estim2 where es_pk = :k", {{"k", keep}}), "2");
    // The list was not queried again, so it has to drop the deleted row by itself.
    EXPECT_EQ(list->model(TfrmEstim::DatePage)->rowCount(), 1);

    // The list prints what it shows.
    Report::setPrintHandler([&](const Report& r, const QString&, int) { return r.exportPdf(file("list.pdf")); });
    messages.clear();
    click(list, "sbPrint");
    EXPECT_EQ(messages.texts, QStringList{"인쇄가 완료되었습니다."});
    const QString text = pdfText(file("list.pdf"));
    // The remaining estimate has lines of 1,000 and 2,000, which makes 3,300 with VAT.
    EXPECT_TRUE(text.contains("견적서 목록") && text.contains("남는상사") && text.contains("3,300"))
        << text.toStdString();
}

// The stamp is judged by the extension of its file name, not by the first dot of the path.
TEST_F(EstimTest, TheStampPathIsKeptForPicturesOnly)
{
    const QString user = Session::state().userPk;
    // The first path has a dot in its folder, and reading from there would give "old\seal.jpg" as
    // the extension. Upper case is accepted and a name without extension is kept, while a .png
    // comes back as an empty path.
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\stamp.old\\seal.jpg", "D:\\stamp.old\\seal.jpg"},
        {"C:\\seal.JPEG", "C:\\seal.JPEG"},
        {"C:\\seal", "C:\\seal"},
        {"C:\\seal.png", ""},
        {"", ""},
    };
    for (auto [stored, kept] : cases) {
        StampPaths s;
        s.es = QString::fromUtf8(stored);
        UserSettingsStore::saveStamp(dm->main(), user, s);
        EXPECT_EQ(EstimStore::stampPath(dm->main(), user), QString::fromUtf8(kept)) << stored;
    }
}

// A picked customer who paid 900 before and has no price option: the estimate
// offers the product's sale price.
TEST_F(EstimTest, APickedCustomerWithoutAPriceOptionGetsTheSalePrice)
{
    Query log(dm->main());
    // A logged price of 900 for this customer and product, different from the sale price, so that
    // the two can be told apart in the price cell.
    log.add("insert into CPO_Log (ts_pk, cp_date, cust_pk, pd_pk, pd_code, cp_price, pd_vat)");
    log.add(" values ('20240302000000001', '2024-03-02', 'C1', 'P1', 'A-P1', '900', '')");
    log.exec();
    TfrmEstimAdd* f = openAdd(openList());
    ASSERT_TRUE(f);
    nextChoice([](CallerCodeDialog* d) {
        CustomerChoice c;
        c.key = "C1";
        c.name = "가나문구";
        return d->deliverCustomer(c);
    });
    click(f, "sbCallCust");
    ASSERT_EQ(f->edCustPK->text(), "C1");
    // The contact (참조) is written next.
    EXPECT_EQ(QApplication::focusWidget(), f->edCustCpName);
    typeLine(f, 1, "P1", "1,000", "2");
    EXPECT_EQ(f->stList->cell(EstimCol::Price, 1), "1,000");
    EXPECT_EQ(f->stList->cell(EstimCol::Supply, 1), "2,000");
}

// The first estimate of a new user: the open list was never queried, and the
// save still shows it there.
TEST_F(EstimTest, ASaveShowsTheEstimateInAListWhoseQueryWasNeverPressed)
{
    TfrmEstim* list = openList();
    ASSERT_TRUE(list);
    // Makes sure the list starts empty; otherwise the single row expected at the end would prove
    // nothing.
    ASSERT_EQ(list->model(TfrmEstim::DatePage)->rowCount(), 0);
    TfrmEstimAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    f->edCustCName->setText("첫상사");
    typeLine(f, 1, "P1", "1,000", "2");
    click(f, "sbIns");
    settle();
    EXPECT_FALSE(frmEstimAdd);
    EXPECT_EQ(list->model(TfrmEstim::DatePage)->rowCount(), 1);
}

namespace {

// Saved, then closed: the screen holds nothing unsaved, whether the save
// closed it (entry, change) or the user closes it after (a save refused
// first, then made). The line is left as the user leaves it: quantity and Enter.
TEST_F(EstimTest, ASavedEstimateClosesWithoutAskingAboutUnsavedInput)
{
    // Must run before the click on the customer button, because it queues the answer for the
    // picker that the click opens.
    const auto pickC1 = [this] {
        nextChoice([](CallerCodeDialog* d) {
            CustomerChoice c;
            c.key = "C1";
            c.name = "가나문구";
            return d->deliverCustomer(c);
        });
    };
    TfrmEstim* list = openList();
    ASSERT_TRUE(list);
    TfrmEstimAdd* f = openAdd(list);
    ASSERT_TRUE(f);
    pickC1();
    click(f, "sbCallCust");
    chooseProduct("P1", "1,000");
    f->stList->focusCell(EstimCol::Code, 1);
    press(Qt::Key_Return);
    // Stops right after the quantity, without walking to the end of the line, so the save happens
    // with the cursor still inside the line.
    typeEnter("7");
    messages.clear();
    click(f, "sbIns");
    settle();
    // Looks for this one question only; other messages would not fail the test. If it appeared,
    // the close after a save would be treating stored input as unsaved.
    EXPECT_FALSE(messages.texts.contains(InputGuard::question())) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(frmEstimAdd);
    const QString key = scalar("select es_pk as n from Estim1");
    ASSERT_FALSE(key.isEmpty());

    TfrmEstimEdit* e = openEdit(list, key);
    ASSERT_TRUE(e);
    e->stList->focusCell(EstimCol::Qty, 1);
    typeEnter("9");
    messages.clear();
    click(e, "sbIns");
    settle();
    EXPECT_FALSE(messages.texts.contains(InputGuard::question())) << messages.texts.join("|").toStdString();
    EXPECT_FALSE(frmEstimEdit);
    // Shows that the change was really written and not dropped in order to close quietly.
    EXPECT_EQ(scalar("select cast(pd_qty as integer) as n from Estim2"), "9");
}

}

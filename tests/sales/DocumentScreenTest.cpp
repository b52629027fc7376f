// The document-entry base as the sales statement screens will use it: a small
// screen declared on the base with the statement's grid, driving the statement
// rules, worked through its widgets.
#include "Keys.h"
#include "Print.h"
#include "TestEnv.h"

#include "master/CallerCodeDialog.h"
#include "master/CallerRegistry.h"
#include "master/ProductLine.h"
#include "sales/SaleLineGrid.h"
#include "ui/Checks.h"
#include "frames/DocumentScreen.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Keys;

namespace {

// The product picker as small as the base allows; the test's modal handler chooses.
class TfrmFindProd : public CallerCodeDialog {
public:
    explicit TfrmFindProd(QWidget* owner)
        : CallerCodeDialog(DialogKind::ProductPicker, owner, "frmFindProd", QStringLiteral("상품 선택"))
    {
    }
};
// A QPointer turns null when the dialog it holds is destroyed, so this file-wide variable cannot
// dangle from one test into the next.
QPointer<TfrmFindProd> frmFindProd;

// A statement screen in a few lines: the base gives the key, the modes, the
// grid and its keys; the screen binds its totals to the statement and hands
// the grid's keys to the statement's rules.
class TfrmSaleDemo : public DocumentScreen, public ProductLineTarget {
public:
    // The bindings made in the constructor hold the addresses of fields in this object, so it has
    // to stay where it is. A loaded document is assigned into it, never put in its place.
    SaleStatement s;
    // Logs of the calls the base makes: keys passed to loadDocument, typed cells as "line:column",
    // and quick adds as "TRSA" plus the line number.
    QStringList loaded, edited, quickAdds;
    // Set only at the end of sbInsClick, so it stays false when one of the checks stops the save.
    bool saved = false;

    QPushButton* sbIns;
    QLineEdit *edHQCName, *edCustCName;
    QPushButton* sbCallCust;
    MaskEdit *dpTransDate, *dpCollectDate;
    QLineEdit *edSupply, *edTax, *edDiscount, *edTotal, *edReceivable, *edSum, *edRound;
    QLineEdit *edCash, *edCard, *edDraft, *edCTotal;
    QCheckBox* chRound;
    QComboBox* coRound;

    // The order matters here: widgets are created first, then bound to the fields of s, then the
    // starting values are written, and showValues at the end carries them into the widgets.
    explicit TfrmSaleDemo(DocMode mode) : DocumentScreen(mode, SaleGrid::layout())
    {
        setObjectName("frmTransSaleAdd");
        sbIns = addButton("sbIns", QStringLiteral("저장"));
        addToolStretch();
        addExitButton();

        auto* head = new QGridLayout;
        edHQCName = named(new QLineEdit, "edHQCName");
        edHQCName->setReadOnly(true);
        edCustCName = named(new QLineEdit, "edCustCName");
        sbCallCust = namedButton(this, "sbCallCust", QStringLiteral("..."));
        dpTransDate = date("dpTransDate");
        head->addWidget(new QLabel(QStringLiteral("상호")), 0, 0);
        head->addWidget(edHQCName, 0, 1);
        head->addWidget(new QLabel(QStringLiteral("공급받는자")), 1, 0);
        head->addWidget(edCustCName, 1, 1);
        head->addWidget(sbCallCust, 1, 2);
        head->addWidget(new QLabel(QStringLiteral("작성일자")), 2, 0);
        head->addWidget(dpTransDate, 2, 1);
        headerArea()->addLayout(head);
        bindText(edHQCName, &s.hqCName);
        bindText(edCustCName, &s.custName);
        bindText(dpTransDate, &s.date);

        addVatBox(QStringLiteral("부가세 계산"), &s.vatOn);

        edSupply = amountBox("edSupply");
        edTax = amountBox("edTax");
        edDiscount = amountBox("edDiscount", Typing::Typed);
        edTotal = amountBox("edTotal");
        edReceivable = amountBox("edReceivable");
        edSum = amountBox("edSum");
        edRound = amountBox("edRound");
        // The rounding box stays hidden and gets no cell in the totals layout, yet it is bound to
        // s.roundOff below, so its text can still be read.
        edRound->setVisible(false);
        edCash = amountBox("edCash", Typing::Typed);
        edCard = amountBox("edCard", Typing::Typed);
        edDraft = amountBox("edDraft", Typing::Typed);
        edCTotal = amountBox("edCTotal");
        chRound = named(new QCheckBox(QStringLiteral("합계에서 ")), "chRound");
        coRound = named(new QComboBox, "coRound");
        coRound->addItems({"1", "10", "100", "1000"});
        dpCollectDate = date("dpCollectDate");
        auto* sums = new QGridLayout;
        // The order of this table is the order on screen, four label and box pairs to a row. An
        // empty label still takes its cell, which keeps the columns aligned.
        const std::pair<const char*, QWidget*> cells[] = {
            {"합계", edSupply}, {"", edTax},       {"할인", edDiscount}, {"합계금액", edTotal},
            {"전잔금", edReceivable}, {"총합계", edSum}, {"현금", edCash},  {"카드", edCard},
            {"어음", edDraft}, {"수금합계", edCTotal}, {"수금일자", dpCollectDate},
        };
        int i = 0;
        for (const auto& [label, w] : cells) {
            // Entry i goes to row i / 4, with its label in column (i % 4) * 2 and its box to the
            // right. For example edSum, entry 5, has its label at row 1, column 2 and its box in
            // column 3.
            sums->addWidget(new QLabel(QString::fromUtf8(label)), i / 4, (i % 4) * 2);
            sums->addWidget(w, i / 4, (i % 4) * 2 + 1);
            ++i;
        }
        // The eleven entries above fill rows 0 to 2, so row 3 is free for the rounding choice. A
        // thirteenth entry would land on the cell used here.
        sums->addWidget(chRound, 3, 0);
        sums->addWidget(coRound, 3, 1);
        totalsArea()->addLayout(sums);
        // Only the first element spells out std::pair; that is what lets the compiler deduce the
        // type of the list, and the other braces convert to it.
        for (auto [box, field] : {std::pair{edSupply, &s.supply}, {edTax, &s.tax}, {edTotal, &s.total},
                                  {edReceivable, &s.receivable}, {edSum, &s.sum}, {edRound, &s.roundOff},
                                  {edCTotal, &s.collected}})
            bindAmount(box, field);
        // These four amounts are entered by hand, so both the box and its binding are marked as
        // typed. The amounts bound in the loop above are results of the rules.
        for (auto [box, field] :
             {std::pair{edDiscount, &s.discount}, {edCash, &s.cash}, {edCard, &s.card}, {edDraft, &s.draft}})
            bindAmount(box, field, Typing::Typed);
        bindCheck(chRound, &s.roundOn);
        bindChoice(coRound, &s.roundUnit);
        bindText(dpCollectDate, &s.collectDate);
        // Enter in the cash box goes on to the card box and from there to the draft box, apart
        // from the grid's own Enter handling.
        fieldKeys()->chain({edCash, edCard, edDraft});

        onSignal(sbIns, &QPushButton::clicked, this, [this] { sbInsClick(); });
        CallerRegistry::add(QStringLiteral("frmTransSaleAdd"), this);
        // Writing to s after binding does not by itself change the widgets; the showValues call
        // below does that.
        s.date = QStringLiteral("2024-03-05");
        s.roundUnit = QStringLiteral("10");
        showValues();
    }

    static MaskEdit* date(const char* name)
    {
        auto* e = named(new MaskEdit, name);
        // The dates that go through this field keep their dashes, as in "2024-03-05", and that is
        // the form in which s.date and s.collectDate store them.
        e->setEditMask(QStringLiteral("!9999-99-99;1;_"));
        return e;
    }

    // ---- The grid's keys, handed to the statement's rules

    EnterMove lineEnter(int row, int col, EnterMove planned) override
    {
        // The base proposes a move and the statement's rules may return another, for instance
        // staying on an empty quantity. The rules can also change the amounts in s, so the boxes
        // are refreshed before the move is handed back.
        const EnterMove m = SaleGrid::enter(s, *stList, row, col, planned);
        showValues();
        return m;
    }
    void lineEnded(int row) override
    {
        SaleGrid::lineEnded(s, *stList, row);
        showValues();
    }
    void linesChanged() override
    {
        // A deleted line has to leave the totals too: the rules bring the statement in line with
        // the grid, and the boxes are then refreshed from it.
        SaleGrid::linesChanged(s, *stList);
        showValues();
    }
    void lineCellEdited(int row, int col) override { edited << QString("%1:%2").arg(row).arg(col); }
    void pickProduct(int row) override
    {
        openCallerDialog(frmFindProd, [this] { return new TfrmFindProd(this); }, "TRSA" + QString::number(row));
    }
    void quickAddProduct(int row) override { quickAdds << "TRSA" + QString::number(row); }
    void setProductLine(int row, Sheet, const ProductChoice& p) override
    {
        // Writes into the grid only, taking the sale price as the line's price. The totals are not
        // touched here.
        writeProductLine(*stList, row, p, LinePrice::Sale);
    }
    void fieldChanged(QWidget* w) override
    {
        // Stays empty on the VAT path, so the message loop below then has nothing to show.
        RuleResult r;
        if (w == chVAT) {
            // The VAT switch changes the tax of every line, so this path needs the grid as well as
            // the statement. The other two work on the statement alone, which means s must already
            // hold the new field value when this method is called.
            SaleGrid::vatChanged(s, *stList);
        } else if (w == edCash || w == edCard || w == edDraft || w == dpCollectDate) {
            // Money received and its date affect the collected sum, so they go through CollectSum;
            // every other field, such as the discount or the rounding unit, goes through ProcSum.
            r = CollectSum(s);
        } else {
            r = ProcSum(s);
        }
        for (const QString& m : r.messages)
            Msg::show(m);
        showValues();
    }
    void loadDocument(const QString& key) override
    {
        loaded << key;
        // The document is built and priced in a local statement first, so s goes from the old
        // document to the finished new one in a single assignment.
        SaleStatement stored;
        stored.pk = key;
        stored.date = QStringLiteral("2024-03-01");
        stored.hqCName = QStringLiteral("큐브상사");
        stored.custName = QStringLiteral("한빛문구");
        SaleLine l;
        l.pdPk = "P9";
        l.code = "B0009";
        l.name = QStringLiteral("공책");
        l.duty = "F";
        l.qty = Money::fromWon(2);
        l.price = Money::fromWon(1000);
        // The single line is 2 at 1,000 won: supply 2,000, tax 200, total 2,200, which is the
        // figure the loading test expects.
        stored.lines = {l};
        ProcPriceAll(stored);
        // Assigning into s keeps the addresses of its fields, so all bindings go on working with
        // the new values.
        s = stored;
        // The lines are not bound as the boxes are, so the grid has to be filled separately.
        SaleGrid::showLines(*stList, s.lines);
        showValues();
    }

    // The checks of a save, in their order.
    void sbInsClick()
    {
        // Pulls the widget texts into s first, so a value set from code, such as edCash->setText
        // in the save test, counts as well. The lines are then read from the grid, and only after
        // that are prices and sums computed, since they depend on both.
        takeValues();
        s.lines = SaleGrid::lines(*stList);
        ProcPriceAll(s);
        CollectSum(s);
        showValues();
        // Returns the first line that has a product but an empty quantity, or 0 when there is
        // none. Lines count from 1, so 0 cannot be mistaken for a line, and a line without a
        // product is passed over.
        const auto emptyLine = [this]() -> int {
            for (int r = 1; r <= stList->lineCount(); ++r)
                if (!stList->cell(SaleCol::Pk, r).isEmpty() && stList->cell(SaleCol::Qty, r).isEmpty())
                    return r;
            return 0;
        };
        // The checks run in this order and the first that fails shows its message, takes the focus
        // and ends the save. A collection date is demanded only when something was collected:
        // 5,000 in cash with no date fails, while nothing collected passes without one. The last
        // check has no single widget to focus, so it looks up the line again and moves the grid's
        // cursor to its quantity.
        if (!passes({
                {[this] { return !s.hqCName.trimmed().isEmpty(); }, edHQCName,
                 QStringLiteral("회사정보가 입력되지 않았습니다.")},
                {[this] { return !s.custName.trimmed().isEmpty(); }, sbCallCust, QStringLiteral("거래처를 선택하십시오.")},
                {[this] { return isCompleteDate(s.date); }, dpTransDate, QStringLiteral("작성일자를 입력하십시오.")},
                {[this] { return s.collected.isZero() || isCompleteDate(s.collectDate); }, dpCollectDate,
                 QStringLiteral("수금일자를 입력하십시오.")},
                Check::at([&] { return emptyLine() == 0; }, [&] { stList->focusCell(SaleCol::Qty, emptyLine()); },
                          QStringLiteral("수량을 확인하십시오.")),
            }))
            return;
        saved = true;
    }
};

// Holds one screen at a time, the messages shown and the caller codes of the pickers opened. A
// test calls open first, because the small helpers below go straight to the screen's grid.
class DocumentScreenTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The modal handler captures the fixture, so it is removed before anything is taken down.
        // The screen goes next, and flushDeletes then clears the deletions still queued.
        setModalHandler({});
        screen.reset();
        flushDeletes();
    }

    TfrmSaleDemo* open(DocMode mode = DocMode::Entry)
    {
        screen = std::make_unique<TfrmSaleDemo>(mode);
        screen->resize(1100, 700);
        screen->show();
        // Qt gives keyboard focus only inside the active window, so without this the hasFocus
        // checks and the key presses sent to the focused widget would not work.
        QApplication::setActiveWindow(screen.get());
        screen->stList->setFocus();
        // Drops whatever was said while the screen was being built, so a test sees only the
        // messages it causes.
        messages.clear();
        return screen.get();
    }
    // The picker chooses this product when it opens.
    void choose(const QString& key, const QString& salePrice, const QString& taxFree = "F")
    {
        // The product is captured by copy because the handler runs later, when the picker opens,
        // and it stays installed until another choose or TearDown replaces it.
        setModalHandler([=, this](QDialog* d) {
            ProductChoice p;
            p.key = key;
            p.groupKey = "G1";
            p.code = "A-" + key;
            p.name = QStringLiteral("볼펜 ") + key;
            p.size = "0.5";
            p.unit = QStringLiteral("자루");
            p.salePrice = salePrice;
            // Fixed for every product, so margins can be worked out by hand: 3 pieces sold at
            // 1,250 give 3,750 - 3 * 800 = 1,350.
            p.purchasePrice = "800";
            p.taxFree = taxFree;
            // The cast is unchecked: while this handler is installed, every modal dialog that
            // reaches it must be a CallerCodeDialog.
            codes << static_cast<CallerCodeDialog*>(d)->callerCode();
            EXPECT_TRUE(static_cast<CallerCodeDialog*>(d)->deliverProduct(p));
            return int(QDialog::Accepted);
        });
    }

    // Column first, then line, the reverse of the order in the screen's lineEnter and
    // lineCellEdited.
    void at(int col, int row) { screen->stList->focusCell(col, row); }
    QString cell(int col, int row) const { return screen->stList->cell(col, row); }
    int col() const { return screen->stList->currentColumn(); }
    int row() const { return screen->stList->currentLine(); }
    // Picks a product on line `r` with Enter on its empty code cell.
    void pickOn(int r, const QString& key, const QString& price)
    {
        // The handler has to be in place before Enter is pressed, since that key opens the picker.
        // Afterwards the cursor stands on the quantity, so a test can type the number straight
        // away.
        choose(key, price);
        at(SaleCol::Code, r);
        press(Qt::Key_Return);
    }

    MessageRecorder messages;
    std::unique_ptr<TfrmSaleDemo> screen;
    QStringList codes;
};

}

TEST_F(DocumentScreenTest, QuantityAndPriceWithEnterComputeTheLineAndTheTotals)
{
    auto* f = open();
    pickOn(1, "P1", "1000");
    EXPECT_EQ(codes, QStringList{"TRSA1"});
    // The picker's columns, the price in display form, and the cursor on the quantity.
    EXPECT_EQ(cell(SaleCol::Pk, 1), QString("P1"));
    EXPECT_EQ(cell(SaleCol::Org, 1), QString("G1"));
    EXPECT_EQ(cell(SaleCol::Name, 1), QString("볼펜 P1"));
    EXPECT_EQ(cell(SaleCol::Price, 1), QString("1,000"));
    EXPECT_EQ(cell(SaleCol::PrcIn, 1), QString("800"));
    EXPECT_EQ(cell(SaleCol::Duty, 1), QString("F"));
    EXPECT_EQ(col(), int(SaleCol::Qty));

    typeEnter("3");
    EXPECT_EQ(col(), int(SaleCol::Unit));
    press(Qt::Key_Return);   // the unit stays as the picker wrote it
    EXPECT_EQ(col(), int(SaleCol::Price));
    type("1250");
    // The focused widget is the cell's editor, not the grid, so its text is read as a property
    // without naming the editor's class.
    EXPECT_EQ(focus()->property("text").toString(), QString("1,250"));   // grouped as typed
    press(Qt::Key_Return);
    EXPECT_EQ(col(), int(SaleCol::Supply));
    // 3 * 1,250 = 3,750 of supply, a tenth of it as tax makes 375, and together they are 4,125.
    EXPECT_EQ(cell(SaleCol::Supply, 1), QString("3,750"));
    EXPECT_EQ(cell(SaleCol::Tax, 1), QString("375"));
    EXPECT_EQ(cell(SaleCol::Total, 1), QString("4,125"));
    EXPECT_EQ(cell(SaleCol::Margin, 1), QString("1,350"));
    EXPECT_EQ(f->edSupply->text(), QString("3,750"));
    EXPECT_EQ(f->edTax->text(), QString("375"));
    EXPECT_EQ(f->edTotal->text(), QString("4,125"));
    EXPECT_EQ(f->edSum->text(), QString("4,125"));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    // The label shows the cursor's line and the number of lines.
    EXPECT_EQ(f->laList->text(), QString("1 / 1"));

    // The rest of the line, a Korean remark, and the next line starts at its code.
    press(Qt::Key_Return);
    EXPECT_EQ(col(), int(SaleCol::Tax));
    press(Qt::Key_Return);
    EXPECT_EQ(col(), int(SaleCol::Remark));
    typeEnter(QStringLiteral("급송"));
    EXPECT_EQ(cell(SaleCol::Remark, 1), QStringLiteral("급송"));
    EXPECT_EQ(f->stList->lineCount(), 2);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(col(), int(SaleCol::Code));
    EXPECT_TRUE(messages.texts.isEmpty());
    // Only what the user typed counts as an edit, not what the rules wrote.
    EXPECT_EQ(f->edited, (QStringList{"1:5", "1:7", "1:16"}));
}

TEST_F(DocumentScreenTest, EnterWalksTheLineAndStopsOnEmptyCellsWithTheirMessages)
{
    open();
    pickOn(1, "P1", "1000");
    typeEnter("2");
    messages.clear();
    struct Case {
        int from;
        bool empty;         // the cell is emptied first
        int to;             // the column the cursor is on afterwards
        const char* message;
    };
    // The first eight rows move on without a message, even from an empty size or unit. The last
    // five empty a cell that must be filled, and the cursor stays there with that cell's message.
    const Case cases[] = {
        {SaleCol::Code, false, SaleCol::Name, nullptr},
        {SaleCol::Name, false, SaleCol::Size, nullptr},
        {SaleCol::Size, true, SaleCol::Qty, nullptr},
        {SaleCol::Unit, true, SaleCol::Price, nullptr},
        {SaleCol::Price, false, SaleCol::Supply, nullptr},
        {SaleCol::Supply, false, SaleCol::Tax, nullptr},
        {SaleCol::Tax, false, SaleCol::Remark, nullptr},           // the total is skipped
        {SaleCol::Total, false, SaleCol::Remark, nullptr},         // never onto the hidden mark
        {SaleCol::Qty, true, SaleCol::Qty, "수량을 확인하십시오."},
        {SaleCol::Price, true, SaleCol::Price, "단가를 확인하십시오."},
        {SaleCol::Supply, true, SaleCol::Supply, "공급가액을 확인하십시오."},
        {SaleCol::Tax, true, SaleCol::Tax, "세액을 확인하십시오."},
        {SaleCol::Total, true, SaleCol::Total, "합계금액을 확인하십시오."},
    };
    for (const Case& c : cases) {
        // The rules may rewrite the line while Enter is handled, so the whole row is saved here
        // and put back afterwards. Each case then starts from the same 2 pieces at 1,000.
        const QStringList kept = screen->stList->rowCells(1);
        if (c.empty)
            screen->stList->setCell(c.from, 1, QString());
        at(c.from, 1);
        press(Qt::Key_Return);
        EXPECT_EQ(col(), c.to) << c.from;
        EXPECT_EQ(row(), 1) << c.from;
        EXPECT_EQ(messages.texts, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.from;
        messages.clear();
        screen->stList->setRowCells(1, kept);
    }
}

TEST_F(DocumentScreenTest, TheEndOfALineChecksItAndMovesToTheNextLine)
{
    auto* f = open();
    // An empty line: both checks speak, the line stays, a new one comes.
    at(SaleCol::Remark, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(messages.texts, (QStringList{"상품코드, 상품명을 확인하십시오.", "수량을 기록하지 않았습니다."}));
    EXPECT_EQ(f->stList->lineCount(), 2);
    EXPECT_EQ(row(), 2);
    // From a line in the middle the cursor goes to the next line; nothing is appended.
    at(SaleCol::Remark, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(f->stList->lineCount(), 2);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(col(), int(SaleCol::Code));
}

TEST_F(DocumentScreenTest, LinesAreDeletedAndAddedAndTheTotalsFollow)
{
    auto* f = open();
    pickOn(1, "P1", "1000");
    typeEnter("1");
    at(SaleCol::Remark, 1);
    press(Qt::Key_Return);   // the end of the line brings the next
    pickOn(2, "P2", "2000");
    typeEnter("1");
    f->stList->appendLine();
    pickOn(3, "P3", "4000");
    typeEnter("1");
    // One piece each at 1,000, 2,000 and 4,000.
    EXPECT_EQ(f->edSupply->text(), QString("7,000"));

    at(SaleCol::Price, 1);
    EXPECT_EQ(f->laList->text(), QString("1 / 3"));
    QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
    EXPECT_EQ(f->stList->lineCount(), 2);
    EXPECT_EQ(f->laList->text(), QString("1 / 2"));   // the count follows where the cursor stays
    EXPECT_EQ(cell(SaleCol::Pk, 1), QString("P2"));
    EXPECT_EQ(cell(SaleCol::Pk, 2), QString("P3"));
    // Without P1, 2,000 + 4,000 remain, and with a tenth of tax the total below is 6,600.
    EXPECT_EQ(f->edSupply->text(), QString("6,000"));
    EXPECT_EQ(f->edTotal->text(), QString("6,600"));

    // A line put before another; the lines below move down.
    ASSERT_TRUE(f->stList->insertLine(1));
    EXPECT_EQ(f->stList->lineCount(), 3);
    EXPECT_EQ(cell(SaleCol::Pk, 2), QString("P2"));
    EXPECT_EQ(row(), 1);

    // F2 anywhere: the last line holds a product, so a line is added for the quick add.
    f->edCustCName->setFocus();
    // The grid now has an empty line, P2 and P3. The key is sent to a header field to show that F2
    // works outside the grid and brings the focus back to it.
    QTest::keyClick(f->edCustCName, Qt::Key_F2);
    EXPECT_EQ(f->stList->lineCount(), 4);
    EXPECT_EQ(f->quickAdds, QStringList{"TRSA4"});
    EXPECT_TRUE(f->stList->hasFocus());
    EXPECT_EQ(row(), 4);
    // The quick add put no product there: the cursor waits on its code, not its quantity.
    EXPECT_EQ(col(), int(SaleCol::Code));

    // Deleting down to the only line empties it, and the totals go to 0.
    for (int i = 0; i < 4; ++i) {
        at(SaleCol::Code, 1);
        QTest::mouseClick(f->sbDelLine, Qt::LeftButton);
    }
    EXPECT_EQ(f->stList->lineCount(), 1);
    EXPECT_EQ(cell(SaleCol::Pk, 1), QString());
    EXPECT_EQ(f->edSupply->text(), QString("0"));
    EXPECT_EQ(f->edTotal->text(), QString("0"));
}

TEST_F(DocumentScreenTest, AVatIncludedTotalSplitsAndTheVatBoxRecomputesEveryLine)
{
    auto* f = open();
    pickOn(1, "P1", "11000");
    typeEnter("1");
    // A click opens the cell for typing; what is typed replaces its text.
    QTest::mouseClick(f->stList->viewport(), Qt::LeftButton, {},
                      f->stList->visualRect(f->stList->model()->index(0, SaleCol::Total)).center());
    ASSERT_NE(focus(), f->stList);
    typeEnter("11000");
    // The line stood at 11,000 plus 1,100 of tax. Typing 11,000 as the total makes that figure
    // include the tax, so it splits into 10,000 and 1,000.
    EXPECT_EQ(cell(SaleCol::Supply, 1), QString("10,000"));
    EXPECT_EQ(cell(SaleCol::Tax, 1), QString("1,000"));
    EXPECT_EQ(cell(SaleCol::Vat, 1), QString("T"));
    EXPECT_EQ(f->edTotal->text(), QString("11,000"));

    QTest::mouseClick(f->chVAT, Qt::LeftButton);
    EXPECT_FALSE(f->s.vatOn);
    EXPECT_EQ(cell(SaleCol::Tax, 1), QString("0"));
    EXPECT_EQ(f->edTax->text(), QString("0"));
    // The supply from the split stays at 10,000; only the tax drops out.
    EXPECT_EQ(f->edTotal->text(), QString("10,000"));
}

TEST_F(DocumentScreenTest, TheProductColumnsTakeNoTypingButTheKeysStillMove)
{
    auto* f = open();
    pickOn(1, "P1", "1000");
    at(SaleCol::Code, 1);
    messages.clear();
    for (Qt::Key k : {Qt::Key_A, Qt::Key_Delete, Qt::Key_Backspace})
        press(k);
    // One message for each of the three refused keys.
    EXPECT_EQ(messages.texts, QStringList(3, DocumentScreen::productTypingMessage()));
    EXPECT_EQ(cell(SaleCol::Code, 1), QString("A-P1"));
    messages.clear();
    press(Qt::Key_Right);
    EXPECT_EQ(col(), int(SaleCol::Name));
    EXPECT_EQ(cell(SaleCol::Code, 1), QString("A-P1"));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_TRUE(f->edited.isEmpty());
}

TEST_F(DocumentScreenTest, AQuantityThatIsNoNumberIsReportedAndTheLineKeepsItsTexts)
{
    open();
    pickOn(1, "P1", "1000");
    typeEnter("-");
    // A lone minus reads as no number: the error handler speaks, nothing is computed.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.requests.front().kind, Msg::Kind::Error);
    EXPECT_EQ(cell(SaleCol::Qty, 1), QString("-"));
    EXPECT_EQ(cell(SaleCol::Supply, 1), QString());
}

TEST_F(DocumentScreenTest, TypedAmountsAreGroupedAndRecomputeTheTotals)
{
    auto* f = open();
    pickOn(1, "P1", "10000");
    typeEnter("3");
    f->edDiscount->setFocus();
    type("1234");
    EXPECT_EQ(f->edDiscount->text(), QString("1,234"));
    type("x");   // no amount character: refused
    EXPECT_EQ(f->edDiscount->text(), QString("1,234"));
    press(Qt::Key_Return);
    EXPECT_EQ(f->s.discount, won(1234));
    // 3 * 10,000 plus 3,000 of tax is 33,000, less 1,234. The discount comes off after tax, so the
    // tax stays at 3,000.
    EXPECT_EQ(f->edTotal->text(), QString("31,766"));

    // Collected the same day: the grand total counts it.
    f->dpCollectDate->setFocus();
    // The same date the constructor gives the statement. It is entered before the cash, so it is
    // already there when the cash is summed.
    f->dpCollectDate->setMaskedText("2024-03-05");
    f->edCash->setFocus();
    type("10000");
    press(Qt::Key_Return);
    EXPECT_TRUE(f->edCard->hasFocus());   // the header's own Enter chain
    EXPECT_EQ(f->edCTotal->text(), QString("10,000"));
    EXPECT_EQ(f->s.cbMemo, QString("1"));
    // 31,766 less the 10,000 collected.
    EXPECT_EQ(f->edSum->text(), QString("21,766"));
}

TEST_F(DocumentScreenTest, TheChecksOfASaveStopAtTheFirstFailingFieldAndFocusIt)
{
    auto* f = open();
    // The quantity is left empty on purpose, so the last check has something to find.
    pickOn(1, "P1", "1000");
    struct Step {
        std::function<void()> fix;   // makes the check before pass
        const char* message;
        QWidget* field;              // nullptr: the grid's quantity cell of line 1
    };
    // The steps build on each other and on one screen. A fix may also prepare the next failure:
    // the third clears the date the constructor had set, and the fourth enters cash so that a
    // collection date becomes necessary.
    const Step steps[] = {
        {[] {}, "회사정보가 입력되지 않았습니다.", f->edHQCName},
        {[f] { f->edHQCName->setText(QStringLiteral("큐브상사")); }, "거래처를 선택하십시오.", f->sbCallCust},
        {[f] { f->edCustCName->setText(QStringLiteral("한빛문구")); f->dpTransDate->setMaskedText(""); },
         "작성일자를 입력하십시오.", f->dpTransDate},
        {[f] {
             f->dpTransDate->setMaskedText("2024-03-05");
             f->edCash->setText("5,000");
         },
         "수금일자를 입력하십시오.", f->dpCollectDate},
        {[f] { f->dpCollectDate->setMaskedText("2024-03-05"); }, "수량을 확인하십시오.", nullptr},
    };
    for (const Step& st : steps) {
        st.fix();
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(st.message)});
        if (st.field) {
            EXPECT_TRUE(st.field->hasFocus()) << st.message;
        } else {
            EXPECT_TRUE(f->stList->hasFocus());
            EXPECT_EQ(row(), 1);
            EXPECT_EQ(col(), int(SaleCol::Qty));
        }
        EXPECT_FALSE(f->saved);
    }
    // The failed check left the cursor on the quantity, so the number goes straight into the
    // missing cell.
    typeEnter("2");
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(f->saved);
}

TEST_F(DocumentScreenTest, AKeyWrittenIntoEdPKLoadsOnceOnTheChangeAndViewScreensOnly)
{
    for (DocMode mode : {DocMode::Entry, DocMode::Change, DocMode::View}) {
        auto* f = open(mode);
        f->edPK->setText("20240301101010123");
        f->edPK->setText("20240301101010123");   // the key it holds: nothing
        // An entry screen ignores the key. The other two list it once, although it was written
        // twice.
        const QStringList expected =
            mode == DocMode::Entry ? QStringList() : QStringList{"20240301101010123"};
        EXPECT_EQ(f->loaded, expected) << int(mode);
        if (mode != DocMode::Entry) {
            EXPECT_EQ(cell(SaleCol::Code, 1), QString("B0009"));
            EXPECT_EQ(f->edCustCName->text(), QStringLiteral("한빛문구"));
            EXPECT_EQ(f->edTotal->text(), QString("2,200"));
        }
    }
}

TEST_F(DocumentScreenTest, TheViewShowsADocumentAndRefusesEveryEdit)
{
    auto* f = open(DocMode::View);
    f->edPK->setText("K1");
    // Taken before any attempt, so the whole grid can be compared cell by cell afterwards.
    const QList<QStringList> shown = f->stList->lines();
    const QString total = f->edTotal->text();

    at(SaleCol::Qty, 1);
    typeEnter("7");
    QTest::mouseClick(f->stList->viewport(), Qt::LeftButton, {},
                      f->stList->visualRect(f->stList->model()->index(0, SaleCol::Price)).center());
    type("9");
    press(Qt::Key_Return);
    // Called directly, because the buttons are hidden on a view screen and could not be clicked.
    // The refusal therefore has to lie in the handlers, not only in the missing buttons.
    f->sbDelLineClick();
    f->sbCallProdClick();
    QTest::keyClick(f->stList, Qt::Key_F2);
    EXPECT_EQ(f->stList->lines(), shown);
    EXPECT_EQ(f->stList->lineCount(), 1);
    EXPECT_TRUE(f->quickAdds.isEmpty());
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_TRUE(f->edited.isEmpty());

    // The line buttons are gone; what could be typed or ticked shows but takes nothing.
    EXPECT_FALSE(f->sbDelLine->isVisible());
    EXPECT_FALSE(f->sbCallProd->isVisible());
    EXPECT_FALSE(f->sbProdAdd->isVisible());
    EXPECT_TRUE(f->edDiscount->isReadOnly());
    EXPECT_TRUE(f->edCustCName->isReadOnly());
    EXPECT_FALSE(f->chVAT->isEnabled());
    EXPECT_FALSE(f->coRound->isEnabled());
    EXPECT_FALSE(f->sbCallCust->isEnabled());
    EXPECT_TRUE(f->findChild<QPushButton*>("sbExit")->isEnabled());
    f->edDiscount->setFocus();
    type("500");
    press(Qt::Key_Return);
    EXPECT_EQ(f->edTotal->text(), total);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
}

TEST_F(DocumentScreenTest, TheEstimateGridWalksItsOwnColumnsOnTheSameBase)
{
    // The grid stands alone here, without a screen or statement rules, so the empty cells from
    // column 4 on do not stop Enter.
    LineGrid g(SaleGrid::estimateLayout());
    g.resize(900, 300);
    g.show();
    QApplication::setActiveWindow(&g);
    g.setFocus();
    for (int c : {0, 1, 2, 3})
        g.setCell(c, 1, "x");
    // Enter moves through the visible columns, past the hidden flags to the remark,
    // and from there to the next line's code.
    QList<int> path;
    g.goTo(2, 1);
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(&g, Qt::Key_Return);
        path << g.currentColumn();
    }
    EXPECT_EQ(path, (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 13, 2}));
    EXPECT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.currentLine(), 2);
    EXPECT_EQ(g.model()->columnCount(), 14);
    for (int c : {0, 1, 11, 12})
        EXPECT_TRUE(g.isColumnHidden(c)) << c;
}

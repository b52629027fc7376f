/*
 * Checks that a choice made in a picker dialog reaches the open screen its caller code leads to,
 * and that a code leading nowhere writes nothing. A fake screen, registered under several screen
 * names, logs each call it receives. A minimal picker delivers the typed text and closes only when
 * the delivery was taken. The fixture opens that picker through openCallerDialog and plays the
 * user from the modal handler, so the screens must be registered and the handler set before the
 * dialog opens. The last two tests build the picker directly, without opening it.
 */
#include "data/DbError.h"
#include "master/CallerCodeDialog.h"
#include "master/CallerRegistry.h"
#include "Print.h"
#include "TestEnv.h"
#include "ui/Named.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A calling screen with a line grid, product boxes and a pair of date boxes.
class FakeScreen : public QWidget,
                   public ProductLineTarget,
                   public ProductTarget,
                   public PeriodTarget,
                   public HasShowProdPrice,
                   public HasShowProdPriceB,
                   public HasShowReceivable {
public:
    // Holds the calls in the order they came. Tests compare the whole list, so a missing, extra or
    // misplaced call fails them.
    QStringList log;
    void setProductLine(int row, Sheet s, const ProductChoice& p) override
    {
        log << QString("line %1 %2 %3").arg(row).arg(s == Sheet::B ? "B" : s == Sheet::A ? "A" : "-", p.key);
    }
    void setProduct(const ProductChoice& p) override { log << "product " + p.key; }
    void setPeriod(TargetFields pair, const QString& from, const QString& to) override
    {
        log << QString("period %1 %2 %3").arg(int(pair)).arg(from, to);
    }
    void ShowProdPrice() override { log << "ShowProdPrice"; }
    void ShowProdPriceB() override { log << "ShowProdPriceB"; }
    void ShowReceivable() override { log << "ShowReceivable"; }
};

// A picker as small as the base allows: the typed text is the choice, and
// "선택" (or Enter on it) hands it on and closes once it was taken.
class TfrmFakePicker : public CallerCodeDialog {
public:
    // Enter in edFind moves to sbOK, and Enter there clicks it. The click delivers first and
    // accepts only if a screen took the choice; otherwise the dialog's result stays Rejected. A
    // period picker sends a fixed start date and uses the typed text as the end.
    TfrmFakePicker(DialogKind dialog, QWidget* owner) : CallerCodeDialog(dialog, owner, "frmFakePicker", "선택")
    {
        edFind = named(new QLineEdit(this), "edFind");
        sbOK = namedButton(this, "sbOK", QStringLiteral("선택"));
        chainFields({edFind}, sbOK);
        connect(sbOK, &QPushButton::clicked, this, [this] {
            ProductChoice p;
            p.key = edFind->text();
            const bool taken = kind() == DialogKind::PeriodPicker ? deliverPeriod("2024-01-01", edFind->text())
                                                                  : deliverProduct(p);
            if (taken)
                accept();
        });
    }
    QLineEdit* edFind;
    QPushButton* sbOK;
};

// A QPointer turns null when its dialog is destroyed, which lets a test see that no picker is left
// behind.
QPointer<TfrmFakePicker> frmFakePicker;

class CallerCodeDialogTest : public ::testing::Test {
protected:
    // One FakeScreen stands behind four names, so they all write to the same log. The object under
    // the fifth name implements none of the target interfaces, so it can be found but cannot take
    // a line.
    void SetUp() override
    {
        CallerRegistry::add("frmTaxSaleAdd", &screen);
        CallerRegistry::add("frmTaxAmendSale2Add", &screen);
        CallerRegistry::add("frmStockList", &screen);
        CallerRegistry::add("frmLedger", &screen);
        CallerRegistry::add("frmTransSaleAdd", &plain);   // open, but without a line grid
    }
    // The handler set by pick refers to local variables of that call, so it must not stay
    // installed for a later dialog.
    void TearDown() override
    {
        setModalHandler({});
        flushDeletes();
    }
    // Opens the picker as a screen's button does, types the choice and presses Enter twice.
    int pick(DialogKind kind, const QString& code, const QString& typed)
    {
        // Stays -1 if the dialog never opens, which differs from both Accepted and Rejected.
        int result = -1;
        setModalHandler([&](QDialog* d) {
            auto* dlg = static_cast<TfrmFakePicker*>(d);
            dlg->edFind->insert(typed);
            QTest::keyClick(dlg->edFind, Qt::Key_Return);
            // The first Enter must only move the focus; a choice already delivered here would make
            // the second Enter deliver it twice.
            EXPECT_EQ(dlg->focusWidget(), dlg->sbOK);
            QTest::keyClick(dlg->sbOK, Qt::Key_Return);
            // The result is read right after the keys: Accepted if the click delivered the choice,
            // or the initial Rejected if it did not.
            return result = dlg->result();
        });
        openCallerDialog(frmFakePicker, [&] { return new TfrmFakePicker(kind, &screen); }, code);
        return result;
    }
    FakeScreen screen;
    QObject plain;
};
}

TEST_F(CallerCodeDialogTest, TheChoiceReachesTheScreenTheCodeNames)
{
    struct Case { DialogKind kind; const char* code; QStringList log; };
    // The digits at the end give the row, with a sheet letter before them where there is one:
    // "TSA2AB12" is row 12 on sheet B, while the 2 inside belongs to the code. "STLI" and "LET"
    // carry no row. The second log entry is the refresh that follows the write; "STLI" expects
    // none, although the screen offers ShowProdPrice.
    const Case cases[] = {
        {DialogKind::ProductPicker, "TASA3", {"line 3 - P1", "ShowProdPrice"}},
        {DialogKind::ProductPicker, "TSA2AB12", {"line 12 B P1", "ShowProdPriceB"}},
        {DialogKind::ProductPicker, "STLI", {"product P1"}},
        {DialogKind::PeriodPicker, "LET", {QString("period %1 2024-01-01 P1").arg(int(TargetFields::PeriodDate)),
                                           "ShowReceivable"}},
    };
    for (const Case& c : cases) {
        // The cases share one screen, so entries of the previous case would spoil the comparison.
        screen.log.clear();
        EXPECT_EQ(pick(c.kind, c.code, "P1"), QDialog::Accepted) << c.code;
        EXPECT_EQ(screen.log, c.log) << c.code;
        EXPECT_FALSE(frmFakePicker);
    }
}

TEST_F(CallerCodeDialogTest, ACodeThatLeadsNowhereWritesNothing)
{
    const char* const codes[] = {
        "ZZZZ1",   // no such code
        "TRPA1",   // a known code whose screen is not open
        "TRSA1",   // open, but it offers no line grid
        "tasa1",   // the product picker compares exactly
    };
    for (const char* code : codes) {
        EXPECT_EQ(pick(DialogKind::ProductPicker, code, "P1"), QDialog::Rejected) << code;
        // The log is not cleared between codes, so it must stay empty through the whole loop.
        EXPECT_TRUE(screen.log.isEmpty()) << code;
    }
}

TEST_F(CallerCodeDialogTest, ALineCodeWithoutARowFailsBeforeWriting)
{
    TfrmFakePicker picker(DialogKind::ProductPicker, &screen);
    // The code is put straight into edClient, where delivery reads it. The "x" stands in the row's
    // place and is no number, so the conversion throws before the screen is called.
    picker.edClient->setText("TASAx");
    ProductChoice p;
    p.key = "P1";
    EXPECT_THROW(picker.deliverProduct(p), ConvertError);
    EXPECT_TRUE(screen.log.isEmpty());
}

TEST(PickerPlacement, CentredOnTheWindowOfTheCallingScreen)
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 50, 800, 600);
    // The picker gets this child as its owner, but the expected position comes from the geometry
    // of the main window around it.
    QWidget* screen = new QWidget(&mainWindow);
    TfrmFakePicker picker(DialogKind::ProductPicker, screen);
    // The size must be settled before centring, because the position depends on it: a picker 400
    // wide would start at 100 + (800 - 400) / 2 = 300.
    picker.fixSize();
    picker.centreOn(screen);
    EXPECT_EQ(picker.pos(), QPoint(100 + (800 - picker.width()) / 2, 50 + (600 - picker.height()) / 2));
}

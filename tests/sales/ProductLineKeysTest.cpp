// How a product comes into a statement's line from the keyboard: the real
// product picker and quick add, a code typed into the line, and where the
// cursor stands when a product dialog closed without one.
#include "Keys.h"
#include "SignedInFixture.h"

#include "data/DM1.h"

#include "master/FindProd.h"
#include "master/ProdAddMini.h"
#include "sales/SaleLineGrid.h"
#include "sales/SalesScreens.h"
#include "sales/TransSaleAdd.h"
#include "shell/ScreenRegistry.h"
#include "ui/Modal.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Keys;

namespace {

class ProductLineKeysTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerSalesScreens();
        addProduct("PD1", "A0001", "볼펜", "1,000");
        addProduct("PD2", "A0002", "공책", "2,500");
        addProduct("PD3", "B0003", "연필", "300");
    }
    void TearDown() override
    {
        setModalHandler({});
        if (frmTransSaleAdd)
            frmTransSaleAdd->closeDiscarding();
        flushDeletes();
        SignedInTest::TearDown();
    }
    void addProduct(const char* pk, const char* code, const QString& name, const char* price)
    {
        exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
             " values (:pk, :code, :name, :out, '0', 0, 'F', 'T')",
             {{"pk", pk}, {"code", code}, {"name", name}, {"out", price}});
    }
    TfrmTransSaleAdd* open()
    {
        auto* f = qobject_cast<TfrmTransSaleAdd*>(ScreenRegistry::open(QStringLiteral("frmTransSaleAdd")));
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        messages.clear();
        return f;
    }
    int col() const { return frmTransSaleAdd->stList->currentColumn(); }
    QString cell(int c, int r) const { return frmTransSaleAdd->stList->cell(c, r); }
};

}

// Escape on the quick add (F2), or 닫기 on the picker, leaves the cursor on
// the empty line's product code: a figure typed next is no quantity of a line
// without a product.
TEST_F(ProductLineKeysTest, AProductDialogClosedWithoutAProductLeavesNoQuantityToType)
{
    auto* f = open();
    setModalHandler([](QDialog* d) {
        QPointer<QWidget> returnTo = QApplication::activeWindow();
        d->show();
        QApplication::processEvents();
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
        const int result = d->result();
        d->hide();
        // The calling screen is the active window again, as when the dialog closes on screen.
        if (returnTo)
            QApplication::setActiveWindow(returnTo);
        return result;
    });
    f->stList->setFocus();
    QTest::keyClick(f->stList, Qt::Key_F2);
    EXPECT_EQ(f->stList->currentLine(), 1);
    EXPECT_EQ(col(), int(SaleCol::Code));
    typeEnter("3");
    EXPECT_EQ(cell(SaleCol::Qty, 1), QString());
    EXPECT_EQ(cell(SaleCol::Pk, 1), QString());

    // Enter on the empty code cell opens the picker; closed, the cursor stays.
    messages.clear();
    f->stList->focusCell(SaleCol::Code, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(col(), int(SaleCol::Code));
    // The product button likewise.
    f->sbCallProdClick();
    EXPECT_EQ(col(), int(SaleCol::Code));
    EXPECT_EQ(cell(SaleCol::Qty, 1), QString());
}

// Down from the picker's search box moves the highlight into the list, and
// Enter takes the row the user sees highlighted.
TEST_F(ProductLineKeysTest, DownFromTheSearchBoxMovesTheHighlightThatEnterTakes)
{
    auto* f = open();
    QString shown;
    setModalHandler([&shown](QDialog* d) {
        auto* p = qobject_cast<TfrmFindProd*>(d);
        if (!p)
            return int(QDialog::Rejected);
        QPointer<QWidget> returnTo = QApplication::activeWindow();
        p->show();
        QApplication::processEvents();
        p->edRef->setFocus();
        QTest::keyClick(p->edRef, Qt::Key_Down);
        EXPECT_EQ(p->focusWidget(), p->stProd);
        shown = p->stProd->cell(PickerStore::PcCode, p->stProd->row());
        QTest::keyClick(p->stProd, Qt::Key_Return);
        const int result = p->result();
        p->hide();
        if (returnTo)
            QApplication::setActiveWindow(returnTo);
        return result;
    });
    f->stList->focusCell(SaleCol::Code, 1);
    press(Qt::Key_Return);
    EXPECT_EQ(shown, QString("A0002"));
    EXPECT_EQ(cell(SaleCol::Pk, 1), QString("PD2"));
    EXPECT_EQ(col(), int(SaleCol::Qty));
}

// A code typed into the empty code cell and Enter takes that product as the
// picker would, whatever the case of its letters; a code no product has is
// said so, and nothing stays in the cell.
TEST_F(ProductLineKeysTest, ACodeTypedIntoAnEmptyLineTakesItsProductOrSaysItIsNotFound)
{
    auto* f = open();
    f->stList->focusCell(SaleCol::Code, 1);
    typeEnter("a0002");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(cell(SaleCol::Pk, 1), QString("PD2"));
    EXPECT_EQ(cell(SaleCol::Code, 1), QString("A0002"));
    EXPECT_EQ(cell(SaleCol::Name, 1), QStringLiteral("공책"));
    EXPECT_EQ(cell(SaleCol::Price, 1), QString("2,500"));
    EXPECT_EQ(col(), int(SaleCol::Qty));
    typeEnter("2");
    EXPECT_EQ(cell(SaleCol::Supply, 1), QString("5,000"));

    f->stList->appendLine();
    f->stList->focusCell(SaleCol::Code, 2);
    typeEnter("Z9");
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("상품코드가 [Z9]인 상품이 없습니다.\r[엔터]를 입력하거나, [상품]을 클릭하여 "
                                         "상품을 선택하십시오.")});
    EXPECT_EQ(cell(SaleCol::Code, 2), QString());
    EXPECT_EQ(cell(SaleCol::Pk, 2), QString());
    EXPECT_EQ(col(), int(SaleCol::Code));

    // By name in the name cell, left with Tab.
    messages.clear();
    f->stList->focusCell(SaleCol::Name, 2);
    type(QStringLiteral("연필"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(cell(SaleCol::Pk, 2), QString("PD3"));

    // A line that holds a product takes no typing in its code.
    messages.clear();
    f->stList->focusCell(SaleCol::Code, 1);
    type("B");
    EXPECT_EQ(cell(SaleCol::Pk, 1), QString("PD2"));
    EXPECT_EQ(messages.texts.size(), 1);
}

// The invoice sheet as a widget a window holds twice: each sheet's widgets
// carry its letter, each keeps its own lines and totals, and an amended sheet
// never reads the company's record.
#include "Keys.h"
#include "SignedInFixture.h"

#include "data/DM1.h"
#include "taxinvoice/InvoiceSheet.h"
#include "ui/MaskEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>

using namespace Keys;

namespace {

class InvoiceSheetTest : public SignedInTest {};

}

TEST_F(InvoiceSheetTest, AWindowHoldsTwoSheetsEachWithItsOwnNamesAndLines)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    InvoiceSheet::Options o;
    o.kind = InvoiceKind::Taxed;
    o.callerCode = QStringLiteral("TSA2A");
    o.suffix = QStringLiteral("A");
    // Sheet A as a cancelling sheet: the amended invoice's parties, products and type.
    o.amended = true;
    o.buyerPicker = o.products = o.typeChoice = false;
    auto* a = new InvoiceSheet(o, &window);
    o.suffix = QStringLiteral("B");
    o.amended = false;
    o.buyerPicker = o.products = o.typeChoice = true;
    auto* b = new InvoiceSheet(o, &window);
    row->addWidget(a);
    row->addWidget(b);
    for (const char* name : {"dpTaxDate", "edIssueId", "stList", "laList", "sbDelLine", "edSupply", "edTax", "edTotal",
                             "edCustEmail1", "coCustEmail2", "coCustCpName", "edHQCName", "edCash", "coType", "raTax0"}) {
        SCOPED_TRACE(name);
        QWidget* inA = window.findChild<QWidget*>(QLatin1String(name) + "A");
        QWidget* inB = window.findChild<QWidget*>(QLatin1String(name) + "B");
        ASSERT_TRUE(inA && inB);
        EXPECT_TRUE(a->isAncestorOf(inA));
        EXPECT_TRUE(b->isAncestorOf(inB));
        EXPECT_FALSE(window.findChild<QWidget*>(QLatin1String(name)));
    }
    window.show();
    QApplication::setActiveWindow(&window);
    a->SetNew();
    b->SetNew();

    // Sheet B's line: 3 × 1.5 gives a supply of 4 (half to even) and a tax of 0 (cut).
    b->stList->focusCell(b->cols().qty, 1);
    typeEnter("3");
    typeEnter("1.5");
    EXPECT_EQ(b->stList->cell(b->cols().supply, 1), QStringLiteral("4"));
    EXPECT_EQ(b->stList->cell(b->cols().tax, 1), QStringLiteral("0"));
    EXPECT_EQ(b->edTotal->text(), QStringLiteral("4"));
    EXPECT_TRUE(a->edTotal->text().isEmpty() || a->edTotal->text() == QStringLiteral("0")) << a->edTotal->text().toStdString();
    EXPECT_TRUE(a->stList->cell(a->cols().qty, 1).isEmpty());

    // The company's record: into the ordinary sheet, never into the amended one.
    EXPECT_TRUE(b->ShowHQ1());
    EXPECT_EQ(b->edHQCName->text(), company.cname);
    EXPECT_TRUE(a->ShowHQ1());
    EXPECT_TRUE(a->edHQCName->text().isEmpty());
    EXPECT_FALSE(a->sbCallHQ->isVisibleTo(a));
    EXPECT_FALSE(a->sbCallCust->isVisibleTo(a));
    EXPECT_FALSE(a->paTypeCode->isEnabled());
    EXPECT_TRUE(b->paTypeCode->isEnabled());
}

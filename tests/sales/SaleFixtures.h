#pragma once
#include "Print.h"
#include "SignedInFixture.h"

#include "master/CallerCodeDialog.h"
#include "report/Report.h"
#include "documents/SaleStatement.h"
#include "ui/Modal.h"

#include <QDialog>
#include <functional>

// A line of product `pk` (code "A-pk", name "상품 pk"), bought in at half its price.
inline SaleLine saleLine(const QString& pk, qint64 qty, qint64 price, const QString& duty = QStringLiteral("F"))
{
    SaleLine l;
    l.pdPk = pk;
    l.code = QStringLiteral("A-") + pk;
    l.name = QStringLiteral("상품 ") + pk;
    l.unit = QStringLiteral("개");
    l.duty = duty;
    l.qty = won(qty);
    l.price = won(price);
    l.purchasePrice = won(price / 2);
    return l;
}

// Line i of a printed statement: "품목ii", i pieces at 1,000 won. Names sort in line order.
inline QString lineName(int i)
{
    return QStringLiteral("품목%1").arg(i, 2, 10, QLatin1Char('0'));
}
inline SaleLine numberedLine(int i)
{
    SaleLine l;
    l.pdPk = QStringLiteral("P%1").arg(i);
    l.code = QStringLiteral("C-%1").arg(i);
    l.name = lineName(i);
    l.unit = QStringLiteral("개");
    l.duty = QStringLiteral("F");
    l.qty = won(i);
    l.price = won(1000);
    return l;
}

// A signed-in test that prints statements, with their templates in the program folder.
class StatementOutputTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        ASSERT_TRUE(copyTemplates({"TransSales.fr3", "TransSalesL.fr3", "TransSalesExp.fr3"}));
    }
    void TearDown() override
    {
        Report::setPrintHandler({});
        SignedInTest::TearDown();
    }
};

// A signed-in test that answers the screens' pickers itself.
class PickerTest : public SignedInTest {
protected:
    // The next picker or quick-add that opens chooses this; its caller code is kept.
    void nextChoice(std::function<bool(CallerCodeDialog*)> choose)
    {
        setModalHandler([this, choose](QDialog* d) {
            auto* c = static_cast<CallerCodeDialog*>(d);
            codes << c->callerCode();
            EXPECT_TRUE(choose(c));
            return int(QDialog::Accepted);
        });
    }

    QStringList codes;
};

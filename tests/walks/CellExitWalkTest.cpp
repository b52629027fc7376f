// Every document grid, every way out of a cell: leaving a cell by Tab or a
// click calculates its line as Enter does and never adds a line; only Enter
// after a line's last column adds one. 저장 then stores what the screen shows.
#include "StoredDocuments.h"

#include "amend/AmendPairForm.h"
#include "amend/AmendSheetForm.h"
#include "amend/AmendScreens.h"
#include "amend/AmendWindows.h"
#include "taxinvoice/AmendOpeners.h"
#include "ui/ChildForm.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

namespace {

enum class Exit { Enter, Tab, ClickCell, ClickWidget };

const char* exitName(Exit e)
{
    switch (e) {
    case Exit::Enter: return "Enter";
    case Exit::Tab: return "Tab";
    case Exit::ClickCell: return "a click on another cell";
    case Exit::ClickWidget: return "a click on another box";
    }
    // Reached only by a value outside the enumeration; the switch covers the four named ones.
    return "";
}

// What is typed into a column, by its heading: one consistent line (3 × 1,200 =
// 3,600 and a tenth of it as tax) whatever the grid. Empty: the cell's own text
// typed again.
QString typedInto(const QString& heading)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("규격"), QStringLiteral("20mm")},   {QStringLiteral("단위"), QStringLiteral("박스")},
        {QStringLiteral("수량"), QStringLiteral("3")},      {QStringLiteral("단가"), QStringLiteral("1200")},
        {QStringLiteral("공급가액"), QStringLiteral("3600")}, {QStringLiteral("세액"), QStringLiteral("360")},
        {QStringLiteral("합계"), QStringLiteral("3960")},   {QStringLiteral("비고"), QStringLiteral("메모")},
        {QStringLiteral("횟수"), QStringLiteral("2")},      {QStringLiteral("금액"), QStringLiteral("150000")},
        {QStringLiteral("상품명"), QStringLiteral("연필 2")}, {QStringLiteral("날짜"), QString()},
    };
    // A heading not listed gives "?", which walkLine reports as a failure. A new editable column
    // thus has to be given its text here. The listed date column gives an empty text instead,
    // which means something else: type the cell's own text again.
    return texts.value(heading, QStringLiteral("?"));
}

// What the grid showed after one cell was left. The steps of two walks over the same line can be
// compared one by one, since both go through the columns from left to right.
struct Step {
    QString column;
    QStringList cells;   // the line's visible cells after the cell was left
    int lines = 0;
};

// Walks through the grids of stored documents as a user would. Helpers store a document of two
// lines, open its change screen, type into each editable cell and leave it in a chosen way; the
// tests compare the states recorded on the way.
class CellExitWalkTest : public StoredDocumentsTest {
protected:
    void SetUp() override
    {
        // The amendment screens and windows are registered in addition to what the base prepares,
        // as the cases below open them too.
        StoredDocumentsTest::SetUp();
        registerAmendScreens();
        registerAmendWindows();
        today = QDate::currentDate();
    }
    void TearDown() override
    {
        // Screens left open by a failed assertion are closed while the base's environment still
        // stands.
        closeAll();
        StoredDocumentsTest::TearDown();
    }

    void closeAll()
    {
        // allWidgets() returns a list of its own, so closing screens doesn't disturb the loop.
        // Hidden forms are passed over.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<ChildForm*>(w); f && f->isVisible())
                f->closeDiscarding();
        flushDeletes();
    }

    // A change screen opened on the document under `key`.
    static QWidget* changeScreen(const QString& name, const QString& key)
    {
        // An unknown screen gives null, which the callers assert on.
        QWidget* f = ScreenRegistry::open(name);
        if (!f)
            return nullptr;
        // The screen gets its pending events before the key, and again after it, so that whatever
        // the key sets off is done before the caller looks at the grid.
        QApplication::processEvents();
        QApplication::setActiveWindow(f->window());
        // The key reaches the screen through its box edPK.
        if (auto* pk = f->findChild<QLineEdit*>(QStringLiteral("edPK")))
            pk->setText(key);
        QApplication::processEvents();
        return f;
    }

    QString estimateOfTwoLines()
    {
        Estimate e = estimate({saleLine("P1", 2, 1000), saleLine("P2", 1, 1000)});
        // A failed save is reported here, but the key is still returned, and the run goes on to
        // open the screen with it.
        EXPECT_EQ(EstimStore::save(dm->main(), e, true).outcome, EstimStore::Outcome::Saved);
        return e.pk;
    }
    QString orderOfTwoLines()
    {
        // The total given matches the lines: 3 × 500 + 1 × 500 = 2,000.
        PurchaseOrder o = purchaseOrder({purcLine("P1", 3, 500), purcLine("P2", 1, 500)}, 2000);
        EXPECT_EQ(PurcOrderStore::save(dm->main(), o, true).outcome, PurcOrderStore::Outcome::Saved);
        return o.pk;
    }
    // An invoice of two lines dated `date`; issued under `issueId` when one is given.
    QString invoiceOfTwoLines(InvoiceKind kind, TradeSide side, const QDate& date, const QString& issueId = {})
    {
        // Decides both whether the lines carry tax and, further down, which table is updated.
        const bool taxed = kind == InvoiceKind::Taxed;
        TaxInvoice inv = invoice(kind, side, date.toString(QStringLiteral("yyyy-MM-dd")));
        inv.hqEin = company.ein;
        for (const char* pk : {"P1", "P2"}) {
            InvoiceLine l;
            // The line keeps month and day only: "2026-03-05" becomes "03-05".
            l.date = inv.date.mid(5);
            l.pdPk = QLatin1String(pk);
            l.name = QStringLiteral("상품 ") + QLatin1String(pk);
            l.qty = won(2);
            l.price = QStringLiteral("1,000");
            // Two at 1,000 make 2,000, and a taxed line adds a tenth of that, 200.
            l.supply = won(2000);
            if (taxed)
                l.tax = won(200);
            inv.lines.push_back(l);
        }
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        // The marks of an issued invoice are written straight into its table once the invoice is
        // saved, since the update needs the row to be there. Both tables named are sale tables, so
        // an issue id goes together with the sale side.
        if (!issueId.isEmpty())
            exec(QStringLiteral("update %1 set ts_issueId = :id, ts_result = 'SUC001', ts_sendDate = :d where ts_pk = :k")
                     .arg(taxed ? "taxSale1" : "taxFreeSale1"),
                 {{"id", issueId}, {"d", inv.date}, {"k", inv.pk}});
        return inv.pk;
    }
    QString slipOfTwoLines(int month)
    {
        // The month is the only part that varies in the slip's key, month and date. Month 3 gives
        // a key ending in 03 and the date 2026-03-25, so slips of different months don't collide.
        PaySlip s = paySlip(QStringLiteral("202603250900000%1").arg(month, 2, 10, QLatin1Char('0')),
                            QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
        s.date = QStringLiteral("2026-%1-25").arg(month, 2, 10, QLatin1Char('0'));
        for (auto [pk, code, name, amount] : {std::tuple{"PIP01", "P01", "기본급", "1,000,000"},
                                              std::tuple{"PIP02", "P05", "상여", "100,000"}}) {
            SlipLine l;
            l.pk = QLatin1String(pk);
            l.code = QLatin1String(code);
            l.name = QString::fromUtf8(name);
            l.amount = QLatin1String(amount);
            l.tax = QStringLiteral("1");
            s.pay.push_back(l);
        }
        // 1,000,000 and 100,000 are the only amounts and nothing is deducted, so the taxable pay,
        // the sum and the final pay are all 1,100,000.
        s.payTax = s.paySum = s.final = won(1100000);
        const auto r = PaySlipStore::insert(dm->main(), s);
        EXPECT_EQ(r.outcome, PaySlipStore::Outcome::Saved);
        // The key comes from the store's result, not from the slip that was passed in.
        return r.key;
    }

    // The line's cells as the grid shows them (the hidden columns aside).
    static QStringList lineCells(QAbstractItemView* v, int row)
    {
        // Lines are counted from 1 in these tests and model rows from 0, hence row - 1 below.
        QStringList cells;
        // Only a table view can hide columns; for another kind of view the pointer is null and
        // every column is read.
        const auto* table = qobject_cast<QTableView*>(v);
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (!table || !table->isColumnHidden(c))
                cells << v->model()->index(row - 1, c).data().toString();
        return cells;
    }

    // A box of the screen that takes a click and the focus, outside every grid.
    static QWidget* otherBox(QWidget* screen, QAbstractItemView* grid)
    {
        QWidget* found = nullptr;
        for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
            // A mask edit is a line edit too, so it has to be ruled out by name; the boxes that
            // are hidden, disabled or read-only can't take the typing focus.
            if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || qobject_cast<MaskEdit*>(e))
                continue;
            // The editor open in a cell is itself a line edit below the grid. Climbing through the
            // parents rules it out; a click on it would not leave the cell at all.
            bool inGrid = false;
            for (QWidget* p = e->parentWidget(); p && !inGrid; p = p->parentWidget())
                inGrid = qobject_cast<QAbstractItemView*>(p) != nullptr;
            if (inGrid)
                continue;
            // The memo box is taken as soon as it is met. Otherwise the first suitable box is kept
            // while the search goes on.
            if (e->objectName() == QLatin1String("edMemo"))
                return e;
            if (!found)
                found = e;
        }
        // A screen whose boxes are all shown only (a pay slip's): its other grid.
        for (QAbstractItemView* v : screen->findChildren<QAbstractItemView*>())
            if (!found && v != grid && v->isVisible() && v->isEnabled() && qobject_cast<QTableView*>(v))
                found = v->viewport();
        // Null when the screen offers nothing to click; the caller reports that.
        return found;
    }

    // Each typed column of line `row` of the grid named `gridName`, left by `exit`.
    std::vector<Step> walkLine(QWidget* screen, const QString& gridName, int row, Exit exit)
    {
        std::vector<Step> steps;
        auto* v = screen->findChild<QAbstractItemView*>(gridName);
        EXPECT_TRUE(v) << gridName.toStdString();
        // EXPECT_TRUE lets the run go on, so a missing grid has to be left here. The caller then
        // stops at the empty list of steps.
        if (!v)
            return steps;
        const auto* table = qobject_cast<QTableView*>(v);
        QAbstractItemModel* m = v->model();
        for (int c = 0; c < m->columnCount(); ++c) {
            if (table && table->isColumnHidden(c))
                continue;
            const QModelIndex cell = m->index(row - 1, c);
            // Columns that are only shown are not walked and give no step.
            if (!(m->flags(cell) & Qt::ItemIsEditable))
                continue;
            // Each cell is entered afresh, so it doesn't matter where the exit from the previous
            // one put the focus.
            v->setFocus();
            v->setCurrentIndex(cell);
            v->edit(cell);
            QApplication::processEvents();
            // The editor exists only after edit(). A cell that is edited by something other than a
            // line edit is passed over.
            auto* editor = qobject_cast<QLineEdit*>(v->indexWidget(cell));
            if (!editor)
                continue;
            const QString heading = m->headerData(c, Qt::Horizontal).toString();
            QString text = typedInto(heading);
            EXPECT_NE(text, "?") << "no text to type under " << heading.toStdString();
            // The date keeps its value: it is typed again, so the cell goes through a real edit
            // without a change to the document.
            if (text.isEmpty())
                text = cell.data().toString();
            editor->setFocus();
            // With all selected, the typing replaces the old text and is not added to it.
            editor->selectAll();
            Keys::typeInto(editor, text);
            switch (exit) {
            case Exit::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
            case Exit::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
            case Exit::ClickCell: {
                // The first visible column of the other line.
                const int other = row == 1 ? 2 : 1;
                int col = 0;
                while (table && table->isColumnHidden(col))
                    ++col;
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(other - 1, col)).center());
                break;
            }
            case Exit::ClickWidget: {
                // Looked up for each cell, while this cell's editor is open; otherBox leaves that
                // editor out.
                QWidget* box = otherBox(screen, v);
                EXPECT_TRUE(box);
                if (box)
                    QTest::mouseClick(box, Qt::LeftButton);
                break;
            }
            }
            // Leaving a cell may set off work through posted events. It has to be finished before
            // the line is read.
            QApplication::processEvents();
            // The number of lines is taken after the exit, so a line added by this very step shows
            // in it.
            steps.push_back({heading, lineCells(v, row), m->rowCount()});
        }
        return steps;
    }

    QDate today;
};

}

TEST_F(CellExitWalkTest, LeavingACellCalculatesItsLineAndOnlyEnterAddsOne)
{
    // The invoices to be amended are dated the first of the current month.
    const QDate first(today.year(), today.month(), 1);
    // Counts the documents made, for issue ids and slip months that don't repeat. The three
    // amendment cases use 1 to 24, as each runs eight times. The pay slip goes on with 25 to 32,
    // and 25 % 12 + 1 = 2 up to 32 % 12 + 1 = 9 gives eight different months.
    int made = 0;
    // Each case stores a document of two lines and opens its grid; `reopen`
    // opens the stored document again on its change screen (none: an entry
    // screen, which closes once saved).
    struct Case {
        const char* name;
        const char* grid;
        std::function<QWidget*()> open;
        std::function<QWidget*()> reopen;
        bool enterAdds;   // Enter after the last line's last column adds a line
    };
    // Shared by the two helpers below: opening writes the key of the document just stored, and
    // reopening reads it. It must therefore outlive the cases.
    QString key;
    const auto change = [&](const char* screen, std::function<QString()> store) {
        // The result stores a new document each time it is called, so no run sees what an earlier
        // one changed. The screen name and the store function are copied because the lambda is
        // used after this call has ended; the key is held by reference so that it can be passed
        // on.
        return [this, &key, screen, store] {
            key = store();
            return changeScreen(QLatin1String(screen), key);
        };
    };
    // Reads the key only when called, and so finds the document that was stored last.
    const auto again = [&](const char* screen) { return [&key, screen] { return changeScreen(QLatin1String(screen), key); }; };
    const auto issued = [&](InvoiceKind kind) {
        ++made;
        const QString id = QStringLiteral("2026030141000000222200%1").arg(made, 2, 10, QLatin1Char('0'));
        return invoiceOfTwoLines(kind, TradeSide::Sale, first, id);
    };
    // Ten trade documents, three amendments and the pay slip. Each is walked on its first and its
    // last line with four exits, which makes 14 × 2 × 4 = 112 runs. Only the pay slip's grid adds
    // no line on Enter.
    const Case cases[] = {
        {"sales statement", "stList", change("frmTransSaleEdit", [this] { return storeSale(false); }),
         again("frmTransSaleEdit"), true},
        {"sales return", "stList", change("frmTransSaleEdit", [this] { return storeSale(true); }),
         again("frmTransSaleEdit"), true},
        {"purchase statement", "stList", change("frmTransPurcEdit", [this] { return storePurc(false); }),
         again("frmTransPurcEdit"), true},
        {"purchase return", "stList", change("frmTransPurcEdit", [this] { return storePurc(true); }),
         again("frmTransPurcEdit"), true},
        {"estimate", "stList", change("frmEstimEdit", [this] { return estimateOfTwoLines(); }), again("frmEstimEdit"), true},
        {"purchase order", "stList", change("frmPurcOrderEdit", [this] { return orderOfTwoLines(); }),
         again("frmPurcOrderEdit"), true},
        {"tax invoice", "stList",
         change("frmTaxSaleEdit", [&] { return invoiceOfTwoLines(InvoiceKind::Taxed, TradeSide::Sale, QDate(2026, 3, 5)); }),
         again("frmTaxSaleEdit"), true},
        {"tax-free invoice", "stList",
         change("frmTaxFreeSaleEdit",
                [&] { return invoiceOfTwoLines(InvoiceKind::TaxFree, TradeSide::Sale, QDate(2026, 3, 5)); }),
         again("frmTaxFreeSaleEdit"), true},
        {"purchase tax invoice", "stList",
         change("frmTaxPurcEdit",
                [&] { return invoiceOfTwoLines(InvoiceKind::Taxed, TradeSide::Purchase, QDate(2026, 3, 5)); }),
         again("frmTaxPurcEdit"), true},
        {"purchase tax-free invoice", "stList",
         change("frmTaxFreePurcEdit",
                [&] { return invoiceOfTwoLines(InvoiceKind::TaxFree, TradeSide::Purchase, QDate(2026, 3, 5)); }),
         again("frmTaxFreePurcEdit"), true},
        {"one-sheet amendment", "stList",
         [&]() -> QWidget* { return openAmendEntry(InvoiceKind::Taxed, issued(InvoiceKind::Taxed), QStringLiteral("02")); },
         {}, true},
        {"tax-free one-sheet amendment", "stList",
         [&]() -> QWidget* {
             return openAmendEntry(InvoiceKind::TaxFree, issued(InvoiceKind::TaxFree), QStringLiteral("02"));
         },
         {}, true},
        {"two-sheet amendment", "stListB",
         [&]() -> QWidget* {
             return openAmendPairEntry(InvoiceKind::Taxed, issued(InvoiceKind::Taxed), QStringLiteral("01"), false);
         },
         {}, true},
        {"pay slip", "stPay", change("frmPayBookEdit", [&] { return slipOfTwoLines(++made % 12 + 1); }),
         again("frmPayBookEdit"), false},
    };
    // A missing screen or grid counts as -1, so the comparison with 2 fails cleanly and no null
    // pointer is used.
    const auto lineCount = [](QWidget* screen, const char* grid) {
        auto* v = screen ? screen->findChild<QAbstractItemView*>(QLatin1String(grid)) : nullptr;
        return v ? v->model()->rowCount() : -1;
    };
    for (const Case& k : cases) {
        for (const bool last : {false, true}) {
            // Holds the walk by Enter as the measure for the other three. It starts empty for each
            // line, since the first and the last line hold different products.
            std::vector<Step> byEnter;
            // Enter has to come first: the others are compared with the steps it leaves in
            // byEnter.
            for (const Exit exit : {Exit::Enter, Exit::Tab, Exit::ClickCell, Exit::ClickWidget}) {
                SCOPED_TRACE(std::string(k.name) + (last ? ", last line, " : ", first line, ") + exitName(exit));
                messages.clear();
                // The pointer turns null if the screen deletes itself while opening. The messages
                // shown meanwhile are then printed as the reason.
                QPointer<QWidget> screen = k.open();
                ASSERT_TRUE(screen) << messages.texts.join(" / ").toStdString();
                QApplication::setActiveWindow(screen->window());
                const int lines = lineCount(screen, k.grid);
                // The click exit needs a second line to go to, so exactly the two stored lines
                // must be there.
                ASSERT_EQ(lines, 2);
                const int row = last ? lines : 1;
                // Whatever was said while opening is dropped before the walk.
                messages.clear();
                const std::vector<Step> steps = walkLine(screen, QLatin1String(k.grid), row, exit);
                ASSERT_FALSE(steps.empty());
                for (size_t i = 0; i < steps.size(); ++i) {
                    const Step& s = steps[i];
                    // The last step belongs to the last editable column, the one after which Enter
                    // may add a line. On the last line of a sales statement 2 lines become 3; on a
                    // pay slip they stay 2.
                    const bool endOfLine = i + 1 == steps.size();
                    // Enter ends the last line where its grid ends a line (on an order's
                    // change screen a filled total already does); nothing else adds one.
                    if (exit != Exit::Enter)
                        EXPECT_EQ(s.lines, lines) << "after " << s.column.toStdString();
                    else if (endOfLine)
                        EXPECT_EQ(s.lines, lines + (last && k.enterAdds ? 1 : 0)) << "after " << s.column.toStdString();
                    else
                        EXPECT_LE(s.lines, lines + (last ? 1 : 0)) << "after " << s.column.toStdString();
                    // The same column must leave the same cells whichever way it was left, so the
                    // comparison is made after each column and not only at the end. The size check
                    // covers a walk by Enter that gave fewer steps.
                    if (exit == Exit::Enter)
                        byEnter.push_back(s);
                    else if (i < byEnter.size()) {
                        EXPECT_EQ(s.cells, byEnter[i].cells) << "after " << s.column.toStdString();
                    }
                }
                // A line Enter added is deleted again, as a user does before saving.
                auto* v = screen->findChild<QAbstractItemView*>(QLatin1String(k.grid));
                if (v->model()->rowCount() > lines) {
                    // The added line is the last one. It is made current because the delete button
                    // is given no row by the test.
                    v->setCurrentIndex(v->model()->index(v->model()->rowCount() - 1, v->currentIndex().column()));
                    // The grid's own button: the one nearest to it.
                    QPushButton* del = nullptr;
                    // -1 means that no button has been found yet.
                    int nearest = -1;
                    for (QPushButton* b : screen->findChildren<QPushButton*>()) {
                        if (!b->objectName().startsWith(QLatin1String("sbDelLine")) || !b->isVisible())
                            continue;
                        // Counts the parents between the button and the first one that also
                        // contains the grid. A button in the grid's own panel gets 0, and one in a
                        // panel beside it 1 or more, so on a screen with two grids the button of
                        // the right one wins.
                        int depth = 0;
                        for (QWidget* p = b->parentWidget(); p && !p->isAncestorOf(v); p = p->parentWidget())
                            ++depth;
                        // With equal depths the first button found is kept.
                        if (nearest < 0 || depth < nearest) {
                            nearest = depth;
                            del = b;
                        }
                    }
                    ASSERT_TRUE(del);
                    QTest::mouseClick(del, Qt::LeftButton);
                }
                // Back to two lines, whether or not Enter had added one; otherwise the comparison
                // after saving would be with another document.
                ASSERT_EQ(v->model()->rowCount(), lines);
                // Taken just before saving, so this is what the stored document has to show again.
                const QStringList shown = lineCells(v, row);
                messages.clear();
                // sbIns saves the document. The messages were cleared just before, so any text
                // found afterwards comes from saving.
                QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("sbIns")), Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
                // The screen is closed before the document is opened again, so the cells compared
                // below are those of a newly opened screen.
                closeAll();
                // Empty for the three amendments, whose check ends with a save without messages.
                if (k.reopen) {
                    QPointer<QWidget> stored = k.reopen();
                    ASSERT_TRUE(stored);
                    auto* w = stored->findChild<QAbstractItemView*>(QLatin1String(k.grid));
                    ASSERT_TRUE(w);
                    EXPECT_EQ(w->model()->rowCount(), lines);
                    // The same line must read the same after storing and loading, which covers the
                    // typed cells as well as the calculated ones.
                    EXPECT_EQ(lineCells(w, row), shown);
                    closeAll();
                }
            }
        }
    }
}

// The product's size is text: read from the left in every entry grid that has one.
TEST_F(CellExitWalkTest, SizeIsLeftAlignedInEveryDocumentGrid)
{
    // Collects the screens where a size cell was really looked at. Without it a screen with a
    // renamed heading or an empty grid would pass unnoticed.
    QStringList seen;
    for (const char* name : {"frmTransSaleAdd", "frmTransSaleEdit", "frmTransSaleReturnAdd", "frmTransPurcAdd",
                             "frmTransPurcEdit", "frmTransPurcReturnAdd", "frmEstimAdd", "frmEstimEdit",
                             "frmPurcOrderAdd", "frmPurcOrderEdit", "frmTaxSaleAdd", "frmTaxFreeSaleAdd",
                             "frmTaxPurcAdd", "frmTaxFreePurcAdd"}) {
        QPointer<QWidget> f = ScreenRegistry::open(QLatin1String(name));
        ASSERT_TRUE(f) << name;
        QApplication::processEvents();
        for (QAbstractItemView* v : f->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* m = v->model();
            for (int c = 0; m && c < m->columnCount(); ++c) {
                // A grid without rows has no cell to ask for its alignment, so it doesn't count as
                // seen.
                if (m->headerData(c, Qt::Horizontal).toString() != QStringLiteral("규격") || m->rowCount() == 0)
                    continue;
                seen << QLatin1String(name);
                const QVariant d = m->index(0, c).data(Qt::TextAlignmentRole);
                // A model may give the alignment as a plain number or as Qt's flag type; both are
                // brought to one type here.
                const auto a = d.typeId() == QMetaType::Int ? Qt::Alignment(d.toInt()) : d.value<Qt::Alignment>();
                // The mask removes the vertical part, so left and vertically centred still counts
                // as left.
                EXPECT_EQ(a & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << name;
            }
        }
        closeAll();
    }
    // A screen with two such grids is noted twice, so repeats go before the count is compared with
    // the 14 names above.
    seen.removeDuplicates();
    EXPECT_EQ(seen.size(), 14) << seen.join(", ").toStdString();
}

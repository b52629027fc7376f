// Every document screen with lines, a few ways of typing into it: what the
// screen shows just before 저장 (its totals and every line's supply, tax and
// total) is what the save stores, a return's figures negated, and what is
// stored adds up.
#include "StoredDocuments.h"

#include "books/MoneySql.h"
#include "core/AmountText.h"
#include "frames/LineGrid.h"
#include "ui/ChildForm.h"

#include <QCheckBox>

namespace {

// The figures of a document: its three totals, then each line's three.
struct Figures {
    // Supply, tax, total, in that order: shown() and stored() fill it so and addsUp() reads it by
    // index. It stays empty when stored() finds no document.
    QStringList totals;
    QList<QStringList> lines;
    // Compares texts, not amounts, so both sides must be formatted alike; stored() therefore runs
    // each value through FormatAmountText.
    bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Figures& f)
{
    QStringList lines;
    for (const QStringList& l : f.lines)
        lines << l.join('/');
    return os << f.totals.join('/').toStdString() << " | " << lines.join(", ").toStdString();
}

// Where a kind of document is stored.
struct Tables {
    // Table and column names, spliced into the SQL of stored(). `key` names the document column in
    // both the head and the line table; the amount columns here belong to the head only.
    const char *head, *lines, *key, *ord, *supply, *tax, *total;
};
const Tables kSaleTables{"TransSale1", "TransSale2", "ts_pk", "ts_ord", "ts_supply", "ts_tax", "ts_total"};
const Tables kPurcTables{"TransPurc1", "TransPurc2", "ts_pk", "ts_ord", "ts_supply", "ts_tax", "ts_total"};
const Tables kEstimTables{"Estim1", "Estim2", "es_pk", "es_ord", "es_supply", "es_tax", "es_total"};
const Tables kOrderTables{"POrder1", "POrder2", "po_pk", "po_ord", "po_supply", "po_tax", "po_total"};

// Index of the visible column with this heading, or -1. A hidden column of the same heading is
// passed over, since the user could neither read it nor type into it.
int columnOf(const LineGrid* g, const QString& heading)
{
    const auto& cols = g->gridLayout().columns;
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].heading == heading && !cols[c].isHidden())
            return c;
    return -1;
}

// What the screen shows.
Figures shown(QWidget* screen)
{
    Figures f;
    for (const char* box : {"edSupply", "edTax", "edTotal"}) {
        auto* e = screen->findChild<QLineEdit*>(QLatin1String(box));
        f.totals << (e ? e->text() : QStringLiteral("<none>"));
    }
    auto* g = screen->findChild<LineGrid*>(QStringLiteral("stList"));
    const int cols[] = {columnOf(g, QStringLiteral("공급가액")), columnOf(g, QStringLiteral("세액")),
                        columnOf(g, QStringLiteral("합계"))};
    // Grid lines count from 1. A line with an empty key column is left out, so a blank entry row
    // is not expected among the stored lines.
    for (int r = 1; r <= g->lineCount(); ++r) {
        if (g->cell(g->gridLayout().keyColumn, r).isEmpty())
            continue;
        QStringList l;
        for (int c : cols)
            l << g->cell(c, r);
        f.lines << l;
    }
    return f;
}

// Typing into a cell of line 1 as the user does: the cell, the keys, then the
// key that leaves it.
void typeInto(QWidget* screen, const QString& heading, const QString& text, Qt::Key leave)
{
    auto* g = screen->findChild<LineGrid*>(QStringLiteral("stList"));
    g->focusCell(columnOf(g, heading), 1);
    Keys::type(text);
    Keys::press(leave);
    // Lets whatever the grid queued on leaving the cell finish, so that the next step or shown()
    // sees settled figures.
    QApplication::processEvents();
}

void clickVat(QWidget* screen)
{
    auto* box = screen->findChild<QCheckBox*>(QStringLiteral("chVAT"));
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // goes on.
    ASSERT_TRUE(box);
    QTest::mouseClick(box, Qt::LeftButton);
    QApplication::processEvents();
}

// Quantity × price of line 1, and a total below it with VAT (it splits) and
// one above (the line sets it aside and says so).
Money grossOfLine1(QWidget* screen)
{
    auto* g = screen->findChild<LineGrid*>(QStringLiteral("stList"));
    return Money::fromAmountText(g->cell(columnOf(g, QStringLiteral("수량")), 1))
               .mulDiv(Money::fromAmountText(g->cell(columnOf(g, QStringLiteral("단가")), 1)).raw(), 10000);
}
QString splitTotal(QWidget* s)
{
    // For 2 × 1000 this is 2000 × 105 / 100 = 2100.
    return FormatAmountText(grossOfLine1(s).mulDiv(105, 100));
}
QString refusedTotal(QWidget* s)
{
    // For 2 × 1000 this is 2000 × 115 / 100 = 2300.
    return FormatAmountText(grossOfLine1(s).mulDiv(115, 100));
}

// Checks each line across (supply + tax = total), then the totals against the sums of the lines.
// Texts are parsed back to Money, so the sums are made on amounts. False when no document was
// found, as the totals are then empty.
bool addsUp(const Figures& f)
{
    if (f.totals.size() != 3)
        return false;
    const auto m = [](const QString& t) { return Money::fromAmountText(t); };
    Money supply, tax;
    for (const QStringList& l : f.lines) {
        if (m(l[0]) + m(l[1]) != m(l[2]))
            return false;
        supply += m(l[0]);
        tax += m(l[1]);
    }
    return m(f.totals[0]) == supply && m(f.totals[1]) == tax && m(f.totals[2]) == supply + tax;
}

class ShownIsStoredWalkTest : public StoredDocumentsTest {
protected:
    // Screens are closed before the base class tears down. This also covers a test left early by a
    // failed ASSERT, which skips the closeAll() at the end of its round.
    void TearDown() override
    {
        closeAll();
        StoredDocumentsTest::TearDown();
    }
    void closeAll()
    {
        // allWidgets() returns a snapshot, in which a widget destroyed during the loop would stay
        // as a dangling pointer; pending deletes are therefore flushed only after the loop.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<ChildForm*>(w); f && f->isVisible())
                f->closeDiscarding();
        flushDeletes();
    }
    // Opens the change screen and puts the key into edPK, the one step here that tells the screen
    // which document to show. Returns null when the screen does not open, which the caller asserts
    // on.
    QWidget* changeScreen(const QString& name, const QString& key)
    {
        QWidget* f = ScreenRegistry::open(name);
        if (!f)
            return nullptr;
        QApplication::processEvents();
        // Qt gives keyboard focus only within the active window, and the key presses in typeInto()
        // name no target widget.
        QApplication::setActiveWindow(f->window());
        f->findChild<QLineEdit*>(QStringLiteral("edPK"))->setText(key);
        QApplication::processEvents();
        return f;
    }

    // What is stored under `key`, negated back for a return.
    Figures stored(const Tables& t, const QString& key, bool negated)
    {
        const auto shownAs = [negated](const QVariant& v) {
            const Money m = MoneySql::read(v);
            return FormatAmountText(negated ? -m : m);
        };
        Figures f;
        Query h(dm->main());
        // Names cannot be bound as parameters, so they are spliced in from the constant Tables;
        // the key is bound as :k.
        h.add(QStringLiteral("select %1, %2, %3 from %4 where %5 = :k")
                  .arg(MoneySql::column(QLatin1String(t.supply), QStringLiteral("s")),
                       MoneySql::column(QLatin1String(t.tax), QStringLiteral("t")),
                       MoneySql::column(QLatin1String(t.total), QStringLiteral("g")), QLatin1String(t.head),
                       QLatin1String(t.key)));
        h.param(QStringLiteral("k"), key);
        h.open();
        // Without a head row the figures stay empty, which fails both the comparison with the
        // screen and addsUp().
        if (h.eof())
            return f;
        f.totals << shownAs(h.value(QStringLiteral("s"))) << shownAs(h.value(QStringLiteral("t")))
                 << shownAs(h.value(QStringLiteral("g")));
        Query l(dm->main());
        // Sorted by the line order column, because Figures compares lines by position. The pd_
        // columns are named alike in all four line tables, so Tables does not carry them.
        l.add(QStringLiteral("select %1, %2, %3 from %4 where %5 = :k order by %6")
                  .arg(MoneySql::column(QStringLiteral("pd_supply"), QStringLiteral("s")),
                       MoneySql::column(QStringLiteral("pd_tax"), QStringLiteral("t")),
                       MoneySql::column(QStringLiteral("pd_sum"), QStringLiteral("g")), QLatin1String(t.lines),
                       QLatin1String(t.key), QLatin1String(t.ord)));
        l.param(QStringLiteral("k"), key);
        for (l.open(); !l.eof(); l.next())
            f.lines << QStringList{shownAs(l.value(QStringLiteral("s"))), shownAs(l.value(QStringLiteral("t"))),
                                   shownAs(l.value(QStringLiteral("g")))};
        return f;
    }

    QString estimateOfTwoLines()
    {
        Estimate e = estimate({saleLine("P1", 2, 1000), saleLine("P2", 1, 1000)});
        EstimRules::ProcPriceAll(e);
        EXPECT_EQ(EstimStore::save(dm->main(), e, true).outcome, EstimStore::Outcome::Saved);
        return e.pk;
    }
    QString orderOfTwoLines()
    {
        PurchaseOrder o = purchaseOrder({purcLine("P1", 3, 500), purcLine("P2", 1, 500)}, 2000);
        EXPECT_EQ(PurcOrderStore::save(dm->main(), o, true).outcome, PurcOrderStore::Outcome::Saved);
        return o.pk;
    }
    // The return's key is not known to the test beforehand, so it is looked up after the save: the
    // highest key ending in "ret", by text order. The % of '%ret' survives arg(), which replaces
    // only a % followed by a digit.
    QString newestReturn(const Tables& t)
    {
        return scalar(QStringLiteral("select max(%1) as n from %2 where %1 like '%ret'")
                          .arg(QLatin1String(t.key), QLatin1String(t.head)));
    }
};

}

// Runs every screen with every typing, and again through the return screen where there is one: 6 ×
// 13 plus 2 × 13, or 104 rounds, each on a document of its own.
TEST_F(ShownIsStoredWalkTest, EveryDocumentScreenStoresTheFiguresItShows)
{
    struct Screen {
        const char* name;
        const char* change;           // the change screen it is opened on
        const Tables* tables;
        // Stores a new document and returns its key. It is called once per round, so no round
        // starts from figures that an earlier one changed.
        std::function<QString()> store;
        const char* returnScreen;     // the return 반품 opens; none: no return
    };
    const Screen screens[] = {
        {"sales statement", "frmTransSaleEdit", &kSaleTables, [this] { return storeSale(false); },
         "frmTransSaleReturnAdd"},
        {"sales return", "frmTransSaleEdit", &kSaleTables, [this] { return storeSale(true); }, nullptr},
        {"purchase statement", "frmTransPurcEdit", &kPurcTables, [this] { return storePurc(false); },
         "frmTransPurcReturnAdd"},
        {"purchase return", "frmTransPurcEdit", &kPurcTables, [this] { return storePurc(true); }, nullptr},
        {"estimate", "frmEstimEdit", &kEstimTables, [this] { return estimateOfTwoLines(); }, nullptr},
        {"purchase order", "frmPurcOrderEdit", &kOrderTables, [this] { return orderOfTwoLines(); }, nullptr},
    };
    struct Typing {
        const char* name;
        std::function<void(QWidget*)> type;
    };
    // Each entry acts on a freshly opened document. "nothing" checks that loading and saving alone
    // keep the figures; Tab and Enter are both tried because they leave a cell in different ways.
    const Typing typings[] = {
        {"nothing", [](QWidget*) {}},
        {"a quantity, Tab", [](QWidget* s) { typeInto(s, QStringLiteral("수량"), QStringLiteral("5"), Qt::Key_Tab); }},
        {"a quantity, Enter",
         [](QWidget* s) { typeInto(s, QStringLiteral("수량"), QStringLiteral("-2"), Qt::Key_Return); }},
        {"a supply, Tab",
         [](QWidget* s) { typeInto(s, QStringLiteral("공급가액"), QStringLiteral("1234"), Qt::Key_Tab); }},
        {"a tax, Tab", [](QWidget* s) { typeInto(s, QStringLiteral("세액"), QStringLiteral("150"), Qt::Key_Tab); }},
        {"a total that splits", [](QWidget* s) { typeInto(s, QStringLiteral("합계"), splitTotal(s), Qt::Key_Return); }},
        {"a total that splits, Tab",
         [](QWidget* s) { typeInto(s, QStringLiteral("합계"), splitTotal(s), Qt::Key_Tab); }},
        {"a total the line sets aside",
         [](QWidget* s) { typeInto(s, QStringLiteral("합계"), refusedTotal(s), Qt::Key_Return); }},
        {"a total, then the VAT box",
         [](QWidget* s) {
             typeInto(s, QStringLiteral("합계"), splitTotal(s), Qt::Key_Return);
             clickVat(s);
         }},
        {"a total set aside, then the VAT box",
         [](QWidget* s) {
             typeInto(s, QStringLiteral("합계"), refusedTotal(s), Qt::Key_Return);
             clickVat(s);
         }},
        {"the VAT box", [](QWidget* s) { clickVat(s); }},
        {"the VAT box twice",
         [](QWidget* s) {
             // The box ends as it began, but the figures have been through two changes and must
             // still match what is saved.
             clickVat(s);
             clickVat(s);
         }},
        {"the VAT box, then a quantity",
         [](QWidget* s) {
             clickVat(s);
             typeInto(s, QStringLiteral("수량"), QStringLiteral("3"), Qt::Key_Return);
         }},
    };
    for (const Screen& k : screens) {
        for (const Typing& t : typings) {
            for (const bool viaReturn : {false, true}) {
                if (viaReturn && !k.returnScreen)
                    continue;
                SCOPED_TRACE(std::string(k.name) + ", " + t.name + (viaReturn ? ", then 반품" : ""));
                const QString key = k.store();
                QPointer<QWidget> screen = changeScreen(QLatin1String(k.change), key);
                ASSERT_TRUE(screen);
                // Drops what opening the screen may have said, so `told` holds only messages from
                // the typing and, with 반품, from opening the return.
                messages.clear();
                t.type(screen);
                QPointer<QWidget> saving = screen;
                if (viaReturn) {
                    // The typed changes are still unsaved here; from now on the return screen is
                    // the one read and saved.
                    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("sbAdd")), Qt::LeftButton);
                    QApplication::processEvents();
                    saving = ScreenRegistry::window(QLatin1String(k.returnScreen));
                    ASSERT_TRUE(saving);
                }
                // Must be read before the save button is clicked, since the save may change or
                // close the screen.
                const Figures before = shown(saving);
                // Copied before the clear. A message while typing is no failure, as a total set
                // aside is announced; it is only printed if the figures differ.
                const QStringList told = messages.texts;
                messages.clear();
                QTest::mouseClick(saving->findChild<QPushButton*>(QStringLiteral("sbIns")), Qt::LeftButton);
                QApplication::processEvents();
                flushDeletes();
                // The list was emptied just before the click, so anything in it comes from the
                // save, which has to go through silently.
                EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" / ").toStdString();
                const QString storedKey = viaReturn ? newestReturn(*k.tables) : key;
                // Negated only for a return made through 반품. A stored return opened on its change
                // screen is compared with its sign as stored.
                const Figures kept = stored(*k.tables, storedKey, viaReturn);
                EXPECT_EQ(kept, before) << "told while typing: " << told.join(" / ").toStdString();
                // One figure, not two: each line's total is its supply and tax, and the
                // totals are the lines' (none of these documents has a discount).
                EXPECT_TRUE(addsUp(kept)) << kept;
                // Closes this round's screens, unsaved input included, so the next round does not
                // find them still open.
                closeAll();
            }
        }
    }
}

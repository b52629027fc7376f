// Amounts of eighteen significant digits, stored in every money column of every
// book and document, through every list of every screen, its printout and its
// spreadsheet: each figure shown is the stored amount or an exact multiple of
// it, never a neighbour a floating-point reading made of it.
#include "EveryScreen.h"
#include "PdfText.h"
#include "SignedInFixture.h"
#include "TestEnv.h"

#include "core/AmountText.h"
#include "core/Money.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "frames/ListScreen.h"
#include "platform/SheetReader.h"
#include "shell/ScreenRegistry.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

namespace {

// Eighteen significant digits; a double holds about sixteen.
const Money kBig = Money::fromRaw(123'456'789'012'345'678LL);   // 12,345,678,901,234.5678
// The grouped text of kBig with all four decimals. List cells and printouts are compared with it
// character by character, so the two constants must change together.
const QString kShown = QStringLiteral("12,345,678,901,234.5678");

// Each planted row carries kBig in its money columns, so one amount can be followed from the
// database through a list page to its printout and spreadsheet. The static helpers hold the
// comparison rules, and the test body does the walking.
class ExactAmountWalkTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerEveryScreen();
        setModalHandler([](QDialog*) { return int(QDialog::Rejected); });
        // An empty template folder stops the test here, since the printout check needs the
        // templates copied into place.
        const QStringList all = QDir(schemaFolder() + "/../templates").entryList({QStringLiteral("*.fr3")});
        ASSERT_FALSE(all.isEmpty());
        ASSERT_TRUE(copyTemplates(all));
    }
    void TearDown() override
    {
        // The handler is taken away before the base class tears down, the reverse of the order in
        // SetUp.
        setModalHandler({});
        SignedInTest::TearDown();
    }

    // One row of the table with every money column holding the amount, every
    // date today, the customer, product and staff keys the lists join on, and
    // the other required columns a short text; `given` overrides.
    void plant(const QString& table, const std::vector<std::pair<QString, QVariant>>& given)
    {
        // The columns are read from the database's own system tables, so a money column added to
        // the schema is planted without a change here. A column counts as required if either it or
        // its domain forbids null.
        Query meta(dm->main());
        meta.add("select trim(rf.rdb$field_name) as name, f.rdb$field_type as t, f.rdb$field_scale as s,"
                 " f.rdb$character_length as len, coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) as nn,"
                 " rf.rdb$identity_type as ident"
                 " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                 " where rf.rdb$relation_name = :t order by rf.rdb$field_position");
        // Firebird keeps unquoted names in upper case, so the table may be passed in any case.
        // Column names are lowered below, so the names in `given` must be lower case to match.
        meta.param("t", table.toUpper());
        meta.open();
        QStringList names, values;
        std::vector<std::pair<QString, QVariant>> params;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        for (; !meta.eof(); meta.next()) {
            const QString n = meta.text("name").toLower();
            // Identity columns are left to the database to number.
            if (!meta.value("ident").isNull())
                continue;
            const int type = meta.value("t").toInt();
            const int len = meta.value("len").toInt();
            QVariant v;
            bool money = false;
            // `given` is looked up first, so it wins even with a null value: a null ts_pk is
            // inserted as null and does not fall through to the rules below.
            const auto it = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == n; });
            if (it != given.end())
                v = it->second;
            else if (type == 16 && meta.value("s").toInt() < 0)
                money = true;
            else if (n.endsWith("_date") && len == 10)
                v = today;
            else if (n == "cust_pk")
                v = "BIGC";
            else if (n == "cust_name")
                v = "큰거래처";
            else if (n == "pd_pk")
                v = "BIGP";
            else if (n == "emo_pk")
                v = "BIGO";
            else if (n == "emp_pk")
                v = "BIGE";
            else if (n == "pd_qty")
                v = 1.0;
            else if (meta.value("nn").toInt() == 1)
                v = len > 0 ? QVariant(QString("1")) : QVariant(1);
            else
                continue;
            // Reached only by columns that got a value; nullable columns no rule covers are left
            // out of the insert. The three lists grow together and so stay in step.
            names << n;
            // The amount is bound as text and cast in the statement, so no double touches it on
            // the way in and the database converts all eighteen digits itself.
            values << (money ? QString("cast(:%1 as varchar(40))").arg(n) : ":" + n);
            params.emplace_back(n, money ? QVariant(kBig.toString()) : v);
        }
        exec("insert into " + table + " (" + names.join(", ") + ") values (" + values.join(", ") + ")", params);
    }

    // The date boxes of a page set to today's whole month and the next.
    static void coverToday(ListScreen* l, int page)
    {
        const ListPage& p = l->page(page);
        const QDate today = QDate::currentDate();
        // A page that does not name both ends of a period keeps its own dates.
        if (p.period.from.isEmpty() || p.period.to.isEmpty())
            return;
        // The 01 in the format is literal text, so the period starts on the first day of last
        // month: on 2026-03-31, addMonths gives 2026-02-28 and the box gets 2026-02-01.
        if (auto* from = l->findChild<MaskEdit*>(p.period.from))
            from->setMaskedText(today.addMonths(-1).toString("yyyy-MM-01"));
        if (auto* to = l->findChild<MaskEdit*>(p.period.to))
            to->setMaskedText(today.addDays(31).toString("yyyy-MM-dd"));
    }

    // A figure made from the amount (a sum, a balance) is an exact multiple of
    // it; small figures (rates, counts) are none of its business.
    static bool multipleOfBig(const QString& text)
    {
        const std::optional<Money> m = Money::tryParse(QString(text).remove(','));
        if (!m)
            return false;
        const int64_t magnitude = m->raw() < 0 ? -m->raw() : m->raw();
        // The limit is 12,345,678,901.2345. Anything smaller in size passes unchecked.
        if (magnitude < kBig.raw() / 1000)
            return true;
        // Some lists show their figures to the won, as their screens say.
        const Money exact = kBig * std::llround(double(m->raw()) / double(kBig.raw()));
        // The double division only picks the whole multiplier; the comparison itself is exact.
        // Three rows added up give a raw 370,370,367,037,037,034, the ratio rounds to 3, and a sum
        // one raw unit off fails. For a single row the won forms are 12,345,678,901,235 rounded
        // and 12,345,678,901,234 truncated.
        return *m == exact || *m == exact.roundToWonHalfEven() || *m == exact.truncToWon();
    }
    static QString squeezed(QString text)
    {
        // A figure broken by spaces or line ends in the extracted text still matches once all
        // whitespace is gone.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    }
};

}

// Faults are gathered in lists during the walk and asserted at the end, so one run names every
// page that fails instead of stopping at the first.
TEST_F(ExactAmountWalkTest, EveryListPrintAndSheetShowsEighteenDigitAmountsExactly)
{
    // The customer and product that plant() refers to by BIGC and BIGP must exist for lists that
    // join on them.
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_enable)"
         " values ('BIGC', 'C', '3', '큰거래처', '211-22-33333', '김큰', 'T')");
    exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_enable) values ('BIGP', 'BIG1', '큰품목', 'T')");
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    const QString key = stamp + "001";
    // The money book: a sale, a purchase, a collection, a payment, an initial balance.
    int n = 0;
    // The rows are numbered 001 to 005 after the stamp. The TRS and TRP rows point at the document
    // key planted below; the other three belong to no document and get a null ts_pk.
    for (const char* origin : {"TRS", "TRP", "CBC", "CBP", "CBI"})
        plant("CollectBook", {{"cb_pk", stamp + QString("00%1").arg(++n)}, {"cb_origin", origin},
                              {"ts_pk", QString(origin).startsWith("TR") ? QVariant(key) : QVariant()}});
    // All documents share one key, so the first and second table of each pair join on it. Only the
    // column prefix differs: po_pk, es_pk or ts_pk.
    for (const char* t : {"TransSale1", "TransSale2", "TransPurc1", "TransPurc2", "taxSale1", "taxSale2", "taxFreeSale1",
                          "taxFreeSale2", "taxPurc1", "TaxPurc2", "taxFreePurc1", "taxFreePurc2", "POrder1", "POrder2",
                          "Estim1", "Estim2"}) {
        const QString table = QString::fromLatin1(t);
        const QString prefix = table.startsWith("POrder") ? "po" : table.startsWith("Estim") ? "es" : "ts";
        plant(table, {{prefix + "_pk", key}});
    }
    // Both stock rows have the same sb_pk and differ in sb_origin.
    for (const char* origin : {"TRS", "TRP"})
        plant("StockBook", {{"sb_pk", key}, {"sb_origin", origin}});

    QStringList shownBig, wrong, unprinted, unsheeted;
    for (const QString& name : ScreenRegistry::names()) {
        QPointer<QWidget> screen = ScreenRegistry::open(name);
        QApplication::processEvents();
        auto* l = qobject_cast<ListScreen*>(screen.data());
        // The cast also gives null when the screen has already gone, so both cases end here.
        if (!l) {
            if (screen)
                screen->close();
            continue;
        }
        for (int page = 0; page < l->pageCount(); ++page) {
            l->setCurrentPage(page);
            coverToday(l, page);
            // The customer is set before run(), along with the page and the period, for pages that
            // choose one or filter by one.
            if (l->page(page).customerChooser || !l->page(page).customer.key.isEmpty())
                l->setCustomer(page, "BIGC", "큰거래처");
            messages.clear();
            ListModel* m = l->model(page);
            const QString where = name + " " + l->page(page).caption;
            try {
                if (!l->run(page))
                    continue;
                // All rows are fetched first, so the loop over rowCount() does not stop at a part
                // of the result.
                m->fetchAll();
            } catch (const DbError& e) {
                wrong << where + ": " + e.message();
                // A query that fails is recorded with its page, and the walk goes on to the next
                // page.
                continue;
            }
            bool big = false;
            for (int c = 0; c < l->page(page).columns.size(); ++c) {
                const ListColumn& col = l->page(page).columns[c];
                if (col.kind != ColumnKind::Money || col.display)
                    continue;
                for (int r = 0; r < m->rowCount(); ++r) {
                    const QString t = m->text(r, c);
                    // Blank, zero and non-numeric cells are passed over; text that does not parse
                    // becomes a zero Money here.
                    if (t.isEmpty() || Money::tryParse(QString(t).remove(',')).value_or(Money()).isZero())
                        continue;
                    // Only the unrounded single amount marks the page. A page showing just sums or
                    // won figures is still checked cell by cell but is not exported.
                    big = big || t == kShown;
                    if (!multipleOfBig(t))
                        wrong << where + " [" + col.heading + "] " + t;
                }
            }
            if (!big)
                continue;
            shownBig << where;
            if (!l->page(page).reportTemplate.isEmpty()) {
                const QString pdf = file(QString("walk%1.pdf").arg(page));
                // Some printouts are to the won, as their "(단위: 원)" says.
                if (l->exportPdf(page, pdf)) {
                    const QString printed = squeezed(pdfText(pdf));
                    // Either the full figure or the one rounded to the won will do, anywhere in
                    // the printout.
                    if (!printed.contains(kShown) && !printed.contains(FormatAmountText(kBig.roundToWonHalfEven())))
                        unprinted << where;
                }
            }
            const QString sheet = file(QString("walk%1.xlsx").arg(page));
            // The sheet is searched only if the export reports success. The cell text is compared
            // without commas, and the search ends at the first match.
            if (l->exportXlsx(page, sheet)) {
                SheetReader::Sheet read;
                bool found = false;
                if (SheetReader::read(sheet, read))
                    for (int r = 0; r < read.rowCount() && !found; ++r)
                        for (int c = 0; c < read.columnCount && !found; ++c)
                            found = QString(read.text(r, c)).remove(',') == kBig.toString();
                // A sheet that cannot be read back leaves `found` false and is reported like one
                // lacking the amount.
                if (!found)
                    unsheeted << where;
            }
        }
        if (screen)
            screen->close();
        // The closed screen is really deleted before the next one opens.
        flushDeletes();
    }
    // The lists of the money book, the documents and the reports over them all showed it
    // (the receivable summaries add the planted rows up: a multiple, checked above).
    for (const char* s : {"frmCollect", "frmPayment", "frmTransSale", "frmTransPurc", "frmTaxSale", "frmTaxFreeSale",
                          "frmTaxPurc", "frmTaxFreePurc", "frmPurcOrder", "frmReportCollectCust", "frmReportPaymentCust",
                          "frmReportSaleDate", "frmReportPurcDate"})
        EXPECT_TRUE(std::any_of(shownBig.begin(), shownBig.end(),
                                [s](const QString& w) { return w.startsWith(QLatin1String(s) + ' '); }))
            << s << " never showed the amount; shown on: " << shownBig.join(", ").toStdString();
    // These are expectations rather than assertions, so list, printout and sheet faults are all
    // reported together.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();
    EXPECT_TRUE(unprinted.isEmpty()) << unprinted.join("\n").toStdString();
    EXPECT_TRUE(unsheeted.isEmpty()) << unsheeted.join("\n").toStdString();
}

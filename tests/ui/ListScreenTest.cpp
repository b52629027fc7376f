/*
 * Tests a list screen built from declared pages: how rows are read, formatted, summed, searched,
 * limited to a period, ticked, exported and refreshed after a save. Each fixture fills a small
 * table first, then builds a screen whose pages carry their own query, and the tests drive it
 * through run(), clicks and announced changes. Grid cells are addressed as cell(column, row) with
 * rows from 1, while the model, the current row and the ticks count from 0. Announced changes
 * reach a screen only once their transaction has committed and flushDeletes() or the event loop
 * has run, so the checks on a refresh come after that.
 */
#include "PdfText.h"
#include "TestEnv.h"

#include "core/AmountText.h"
#include "data/ChangeBus.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "data/ReadBeside.h"
#include "data/Topics.h"
#include "platform/AppPaths.h"
#include "platform/Shell.h"
#include "report/Report.h"
#include "frames/ListScreen.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>
#include <ostream>
#include <zip.h>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QSqlError>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A small list over a table of its own: a text page and a search page.
class TestList : public ListScreen {
public:
    // The first page read `batch` rows at a time, and as shown beyond `held`.
    explicit TestList(int batch = 0, int held = 0)
    {
        setWindowTitle(QStringLiteral("목록 시험"));
        ListPage all;
        // The page built here is a pattern: the later pages are copied from it and replace only
        // what differs. Batch reading is set on the first copy alone, so the search and period
        // pages have none.
        all.caption = QStringLiteral("전체");
        all.columns = {ListColumn::hidden(QStringLiteral("k")),
                       ListColumn::date(QStringLiteral("일자"), 84, QStringLiteral("d")),
                       ListColumn::text(QStringLiteral("이름"), 120, QStringLiteral("name")),
                       ListColumn::money(QStringLiteral("금액"), 90, QStringLiteral("amt")),
                       ListColumn::quantity(QStringLiteral("수량"), 60, QStringLiteral("qty")),
                       ListColumn::text(QStringLiteral("구분"), 50, QStringLiteral("kind")).mapped([](const QVariant& v) {
                           // Whatever is not "C" is shown as 개인, an empty or NULL kind included.
                           return v.toString() == QLatin1String("C") ? QStringLiteral("회사") : QStringLiteral("개인");
                       })};
        // The key is a varchar, so the order is that of texts: "10" comes between "1" and "2".
        all.query = [](Query& q, const ListFilter&) { q.add(QStringLiteral("select * from ListTest order by k")); };
        all.totals = {QStringLiteral("amt")};
        all.totalsLabel = QStringLiteral("laTotal");
        all.sortable = true;
        all.reportTemplate = QStringLiteral("ListTest.fr3");
        ListPage first = all;
        first.batchRows = batch;
        first.heldRows = held;
        // Sorting is handed to the database only when a held limit is given, since a listing
        // beyond that limit is read as shown.
        first.sortInDatabase = held > 0;
        addPage(first);

        ListPage ref = all;
        ref.caption = QStringLiteral("검색");
        ref.grid = QStringLiteral("stRef");
        ref.counter = QStringLiteral("laRef");
        ref.totalsLabel = QStringLiteral("laRefTotal");
        ref.search.fields = {{QStringLiteral("이름"), QStringLiteral("name")}};
        ref.query = [](Query& q, const ListFilter& f) {
            // The pieces are joined without blanks of their own, so searchCondition() has to bring
            // whatever separates it from "where" and "order by". bindSearch() must follow, because
            // the condition refers to a value that is bound, not written into the statement.
            q.add(QStringLiteral("select * from ListTest where") + f.searchCondition() + QStringLiteral("order by k"));
            f.bindSearch(q);
        };
        addPage(ref);

        ListPage period = all;
        period.caption = QStringLiteral("기간");
        period.grid = QStringLiteral("stDate");
        period.counter = QStringLiteral("laDate");
        period.totalsLabel = QStringLiteral("laDateTotal");
        period.period.from = QStringLiteral("dpDate1");
        period.period.to = QStringLiteral("dpDate2");
        period.queryButton = QStringLiteral("sbDate");
        period.query = [](Query& q, const ListFilter& f) {
            // The dates are stored as yyyy-MM-dd texts, whose text order is the order of the days.
            // Both ends belong to the period.
            q.add(QStringLiteral("select * from ListTest where d >= :d1 and d <= :d2 order by k"));
            q.param(QStringLiteral("d1"), f.date1).param(QStringLiteral("d2"), f.date2);
        };
        addPage(period);
        refreshOn({ChangeTopic("ListTest")});
    }
    // Counts finished loads of whichever page, so a test can tell one refresh from two.
    int loads = 0;

protected:
    void loaded(int) override { ++loads; }
};

class ListScreenTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Recreating the table drops what the test before left, so each test starts from the five
        // rows below and may insert or delete freely.
        exec(QStringLiteral("recreate table ListTest (k varchar(10), d varchar(10), name varchar(40), "
                            "amt numeric(18,4), qty numeric(18,4), kind varchar(1))"));
        // The rows are chosen to be told apart: a literal percent sign beside a name without one,
        // an underscore beside "axb", which an unescaped underscore would match too, a negative
        // amount, and a row without amounts. The amounts sum to 1234567.5 - 1000 + 0.25 + 100 =
        // 1233667.75.
        const char* rows[][6] = {{"1", "2024-03-01", "50% 할인", "1234567.5", "3", "C"},
                                 {"2", "2024-03-02", "50 할인", "-1000", "1.5", "P"},
                                 {"3", "2024-03-03", "a_b", "0.25", "12000", "C"},
                                 {"4", "2024-03-04", "axb", "", "", "C"},
                                 {"5", "2024-03-05", "A_B 상사", "100", "1", "P"}};
        for (const auto& r : rows)
            insert(r[0], r[1], r[2], r[3], r[4], r[5]);
        list = std::make_unique<TestList>();
    }
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down, the reverse of the order in
        // SetUp().
        list.reset();
        DatabaseTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it: the failure is
    // recorded and the test runs on.
    void exec(const QString& sql)
    {
        QSqlQuery q(frmDM1->main());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Writes the row and announces nothing, so an open list does not learn of it until the test
    // announces the change itself.
    void insert(const QString& k, const QString& d, const QString& name, const QString& amt, const QString& qty,
                const QString& kind)
    {
        Query q(frmDM1->main(), QStringLiteral("insert into ListTest values (:k, :d, :name, :amt, :qty, :kind)"));
        q.param("k", k).param("d", d).param("name", name);
        // An empty text is bound as NULL, not as an empty string: the columns are numeric, and the
        // tests need a row whose amount is missing and not zero.
        q.param("amt", amt.isEmpty() ? QVariant() : QVariant(amt)).param("qty", qty.isEmpty() ? QVariant() : QVariant(qty));
        q.param("kind", kind).exec();
    }
    // Grid texts of a page's visible columns, row by row.
    QList<QStringList> gridRows(int page) const
    {
        QList<QStringList> out;
        ListGrid* g = list->grid(page);
        // The grid's data rows start at 1, so the last one is dataRowCount() itself.
        for (int r = 1; r <= g->dataRowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (!g->isColumnHidden(c))
                    row << g->cell(c, r);
            out << row;
        }
        return out;
    }
    std::unique_ptr<TestList> list;
};

// Reads one entry of a zip archive, which is what an xlsx file is. The result is empty when the
// archive does not open or has no such entry, so a failed export shows up as a sheet without rows.
QByteArray zipEntry(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray data;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, name, 0, &st) == 0)
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            // The buffer takes the entry's unpacked size before the read, as zip_fread() writes
            // straight into it.
            data.resize(static_cast<qsizetype>(st.size));
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
    zip_close(z);
    return data;
}

// The first sheet's cells row by row: texts as written, numbers as their value.
QList<QList<QVariant>> sheetRows(const QString& xlsx)
{
    QList<QList<QVariant>> rows;
    QXmlStreamReader x(zipEntry(xlsx, "xl/worksheets/sheet1.xml"));
    // Set at each cell and used at the value inside it. A cell without a type attribute is a
    // number, read from its "v" element; for a typed cell "v" is passed over and only a "t"
    // element counts as its text. Empty cells add nothing, so a row's list may be shorter than the
    // sheet is wide.
    bool number = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row"))
            rows.append(QList<QVariant>());
        else if (x.name() == QLatin1String("c"))
            number = x.attributes().value(QLatin1String("t")).isEmpty();
        else if (x.name() == QLatin1String("v") && number)
            rows.last() << x.readElementText().toDouble();
        else if (x.name() == QLatin1String("t"))
            rows.last() << x.readElementText();
    }
    return rows;
}

}

TEST_F(ListScreenTest, ColumnsFormatByKindAndMoneyIsSummedExactly)
{
    // The screen is never shown in this test: run() alone reads the page and fills the grid, the
    // totals and the counter.
    ASSERT_TRUE(list->run(0));
    ListGrid* g = list->grid(0);
    EXPECT_EQ(g->dataRowCount(), 5);
    EXPECT_TRUE(g->isColumnHidden(0));
    EXPECT_EQ(g->cell(0, 1), QString("1"));   // hidden, still readable
    EXPECT_EQ(gridRows(0).value(0), (QStringList{"2024-03-01", "50% 할인", "1,234,567.5", "3", "회사"}));
    EXPECT_EQ(gridRows(0).value(1), (QStringList{"2024-03-02", "50 할인", "-1,000", "1.5", "개인"}));
    EXPECT_EQ(gridRows(0).value(2).value(3), QString("12,000"));
    EXPECT_EQ(gridRows(0).value(3), (QStringList{"2024-03-04", "axb", "", "", "회사"}));   // NULL amounts stay empty
    EXPECT_EQ(list->model(0)->data(list->model(0)->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    // The row with the NULL amount adds nothing to the sum. Comparing Money values, not doubles,
    // keeps the check exact to the last decimal.
    EXPECT_EQ(list->totals(0).value(0), Money::parse(u"1233667.75"));
    EXPECT_EQ(list->totalsLabel(0)->text(), QString("금액: 1,233,667.75"));
    EXPECT_EQ(list->counterLabel(0)->text(), QString("5 건"));
    EXPECT_EQ(g->currentRow(), 0);

    // A heading click sorts amounts as numbers, not as texts.
    g->sortByColumn(3, Qt::DescendingOrder);
    // As plain texts in descending order "100" would come before "1,234,567.5", because a comma
    // sorts below a digit. The expected order therefore holds only if values are compared, with
    // the missing amount last.
    QStringList amounts;
    for (int r = 1; r <= g->dataRowCount(); ++r)
        amounts << g->cell(3, r);
    EXPECT_EQ(amounts, (QStringList{"1,234,567.5", "100", "0.25", "-1,000", ""}));

    // Amounts read exactly as text keep their scale's zeros until shown.
    const ListColumn money = ListColumn::money("금액", 80, "amt");
    // The zeros after the last significant decimal go and the thousands are grouped: "-1500.5000"
    // becomes "-1,500.5". A stored zero shows as "0", unlike a NULL, which shows as nothing.
    for (auto [stored, shown] : {std::pair{"30000.0000", "30,000"}, {"-1500.5000", "-1,500.5"}, {"0.0000", "0"},
                                 {"1200", "1,200"}})
        EXPECT_EQ(ListModel::format(money, QString(stored)), QString(shown)) << stored;
}

TEST_F(ListScreenTest, SearchTextIsBoundWithPercentAndUnderscoreTakenLiterally)
{
    // The pattern is put in upper case, wrapped in percent signs, and each percent sign,
    // underscore and backslash of the typed text gets a backslash before it. Escaping the
    // backslash as well keeps a typed one from acting as the escape for the character after it.
    EXPECT_EQ(ListFilter::containsPattern("a%b_c\\d"), QString("%A\\%B\\_C\\\\D%"));
    QLineEdit* text = list->findChild<QLineEdit*>("edRef");
    ASSERT_TRUE(text);
    struct Case {
        const char* typed;
        QStringList names;
    };
    // Each text would give another result if it were not escaped and bound. With a live percent
    // sign "50%" would also find "50 할인", and with a live underscore "a_b" would also find "axb".
    // The quoted text would change the condition if it were pasted into the statement; bound, it
    // is only a name nobody has.
    const Case cases[] = {
        {"50%", {"50% 할인"}},
        {"a_b", {"a_b", "A_B 상사"}},
        {"할인", {"50% 할인", "50 할인"}},
        {"' or 1=1 --", {}},
    };
    for (const Case& c : cases) {
        text->setText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(list->run(1)) << c.typed;
        QStringList names;
        for (int r = 1; r <= list->grid(1)->dataRowCount(); ++r)
            names << list->grid(1)->cell(2, r);
        EXPECT_EQ(names, c.names) << c.typed;
        EXPECT_EQ(list->counterLabel(1)->text(), QString::number(c.names.size()) + " 건");
    }
    // Blanks alone count as no search text: run() returns false, and the message names the field
    // being searched.
    text->setText("  ");
    EXPECT_FALSE(list->run(1));
    EXPECT_EQ(messages.last(), QString("검색할 [이름]의 일부를 입력하십시오."));
}

TEST_F(ListScreenTest, PeriodIsCheckedAndBound)
{
    auto* from = list->findChild<MaskEdit*>("dpDate1");
    auto* to = list->findChild<MaskEdit*>("dpDate2");
    auto* query = list->findChild<QPushButton*>("sbDate");
    ASSERT_TRUE(from && to && query);
    // The end of the period starts out as today. The test then sets both ends itself, so its row
    // counts do not depend on the day it runs.
    EXPECT_EQ(to->maskedText(), QDate::currentDate().toString("yyyy-MM-dd"));
    from->setMaskedText("2024-03-02");
    to->setMaskedText("2024-03-04");
    QTest::mouseClick(query, Qt::LeftButton);
    // Both limits are included: the rows of the 2nd, 3rd and 4th. Their sum is -1000 + 0.25 =
    // -999.75, the row of the 4th having no amount.
    EXPECT_EQ(list->grid(2)->dataRowCount(), 3);
    EXPECT_EQ(list->totalsLabel(2)->text(), QString("금액: -999.75"));

    // A start after the end is refused and the grid keeps what it showed.
    from->setMaskedText("2024-03-05");
    QTest::mouseClick(query, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString(" 조회기간을 확인해주십시오."));
    EXPECT_EQ(list->grid(2)->dataRowCount(), 3);
    // An empty start lists everything up to the end.
    from->setMaskedText("");
    QTest::mouseClick(query, Qt::LeftButton);
    // Rows 1 to 4 are on or before 2024-03-04. The empty start bound as it is comes before every
    // date text, so the query needs no second form.
    EXPECT_EQ(list->grid(2)->dataRowCount(), 4);
}

TEST_F(ListScreenTest, PrintoutAndSpreadsheetHoldTheGridRows)
{
    ASSERT_TRUE(list->run(0));
    // Sorting by name first makes the grid's order differ from the query's, so an export that read
    // the rows afresh in key order would fail the comparisons below.
    list->grid(0)->sortByColumn(2, Qt::AscendingOrder);
    const QList<QStringList> grid = gridRows(0);
    const QList<QStringList> rows = list->exportRows(0);
    // One row more than the grid: the headings come first. The hidden key column is in neither
    // list.
    ASSERT_EQ(rows.size(), grid.size() + 1);
    EXPECT_EQ(rows.first(), (QStringList{"일자", "이름", "금액", "수량", "구분"}));
    EXPECT_EQ(rows.mid(1), grid);

    // The spreadsheet: the same texts, amounts as numbers.
    const QString xlsx = file("list.xlsx");
    ASSERT_TRUE(list->exportXlsx(0, xlsx));
    const QList<QList<QVariant>> sheet = sheetRows(xlsx);
    ASSERT_EQ(sheet.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QList<QVariant> expected;
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& t = rows[r][c];
            // sheetRows() gives nothing for an empty cell, so the expected row leaves it out too.
            // Row 4 has three entries instead of five.
            if (t.isEmpty())
                continue;
            // Columns 2 and 3, counted without the hidden key, are amount and quantity. Row 0
            // holds their headings, which stay texts.
            if (r > 0 && (c == 2 || c == 3))
                expected << UnformatAmountText(t).toDouble();
            else
                expected << t;
        }
        EXPECT_EQ(sheet[r], expected) << r;
    }

    // The printout: one data row per grid row, in grid order.
    QFile tpl(file("ListTest.fr3"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    // The bars between the fields let the test pick the data lines out of the PDF's text and
    // compare them whole. The template has to be written before exportPdf() is called, under the
    // name the page gives in reportTemplate.
    tpl.write(R"(<report><page><band type="data" source="UserSet" height="20">
      <text left="0" top="0" width="600" height="20">[no]|[name]|[amt]|[kind]</text></band></page></report>)");
    tpl.close();
    const QString pdf = file("list.pdf");
    ASSERT_TRUE(list->exportPdf(0, pdf));
    QStringList printed;
    for (const QString& line : pdfText(pdf).split('\n'))
        if (line.contains('|'))
            printed << line.trimmed();
    QStringList expected;
    // [no] counts the printed rows from 1, so it follows the grid's sorted order and not the key.
    for (int r = 0; r < grid.size(); ++r)
        expected << QString::number(r + 1) + "|" + grid[r][1] + "|" + grid[r][2] + "|" + grid[r][4];
    EXPECT_EQ(printed, expected);
}

TEST(ListPageCounter, PositionTextsDifferOnlyWhenEmpty)
{
    struct Case { int current, count; const char* ofCount; const char* orBlank; };
    // Only 0 of 0 tells the two apart. A list with rows but none chosen reads "0 / 5" in both.
    for (const Case& c : {Case{3, 12, "3 / 12", "3 / 12"}, Case{0, 5, "0 / 5", "0 / 5"}, Case{0, 0, "0 / 0", ""}}) {
        EXPECT_EQ(ListPage::positionOfCount(c.current, c.count), QString(c.ofCount)) << c.count;
        EXPECT_EQ(ListPage::positionOrBlank(c.current, c.count), QString(c.orBlank)) << c.count;
    }
}

// The count and totals of a list longer than its first batch are read beside
// the windows: its first rows are in use meanwhile, and nothing of them is
// shown as the count; then the listing goes on as shown from where the user
// is. Whatever needs the count before it comes (a record saved to be found,
// an export) takes it at once, and never reads a listing shown whole.
TEST_F(ListScreenTest, TheCountComesBesideTheFirstRowsAndDecidesHowTheRestIsRead)
{
    // Batches of two and a held limit of three against five rows: the first batch is not the whole
    // list, and the count, once known, is beyond the limit.
    TestList l(2, 3);
    l.resize(500, 400);
    l.show();
    ListModel* m = l.model(0);
    {
        // While the hold lives, the count read beside the window does not arrive, which freezes
        // the moment between the first rows and the total. It must end before the wait below, or
        // totalsDue() would stay true until the deadline.
        ReadBeside::Hold hold;
        ASSERT_TRUE(l.run(0));
        EXPECT_EQ(m->rowCount(), 2);
        EXPECT_TRUE(l.totalsDue(0));
        EXPECT_EQ(l.totalsLabel(0)->text(), "");
        l.grid(0)->setCurrentRow(1);
        // Twenty rounds of the event loop would be enough for further batches to come, so a row
        // count still at two shows that the list is waiting for the count.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        EXPECT_EQ(m->rowCount(), 2);   // no more until the count says how
    }
    // The deadline turns a count that never comes into a failed check instead of a test that
    // hangs.
    for (QDeadlineTimer until(20000); l.totalsDue(0) && !until.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Five rows are more than the three that may be held, so the model now has a window. Its row
    // count is the full five, the row chosen meanwhile is kept, and the last row can still be read
    // by its index.
    ASSERT_TRUE(m->window());
    EXPECT_EQ(m->rowCount(), 5);
    EXPECT_EQ(l.grid(0)->currentRow(), 1);
    EXPECT_EQ(m->text(4, 0), "5");
    EXPECT_EQ(l.totalsLabel(0)->text(), "금액: 1,233,667.75");

    // A save of a row past the first batch while the count is still read.
    {
        // Held again, so the count cannot arrive by itself. Record "5" lies past the first batch
        // of two, and finding it needs the count, which the refresh must then take at once:
        // totalsDue() is false although the hold is still in force.
        ReadBeside::Hold hold;
        {
            Transaction tx(frmDM1->main());
            tx.announce(ChangeTopic("ListTest"), "5");
            tx.commit();
        }
        flushDeletes();
        EXPECT_FALSE(l.totalsDue(0));
        EXPECT_TRUE(m->window());
        EXPECT_EQ(l.totalsLabel(0)->text(), "금액: 1,233,667.75");
    }
    // An export while it is read.
    {
        ReadBeside::Hold hold;
        l.reload(0);
        EXPECT_TRUE(l.totalsDue(0));
        // The headings and all five rows, though the reload had left the count outstanding. After
        // the export the total is known as well, with no event loop run in between.
        EXPECT_EQ(l.exportRows(0).size(), 6);
        EXPECT_FALSE(l.totalsDue(0));
        EXPECT_EQ(l.totalsLabel(0)->text(), "금액: 1,233,667.75");
    }
    // Held when the count says it may be: the batches go on.
    Query(frmDM1->main(), "delete from ListTest where k in ('4', '5')").exec();
    // Three rows remain, which is not beyond the limit of three, so the batches go on (2, then 1)
    // and no window is made. The wait therefore has two conditions: the count has come and no rows
    // are outstanding.
    ASSERT_TRUE(l.run(0));
    for (QDeadlineTimer until(20000); (l.totalsDue(0) || m->hasMoreRows()) && !until.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(m->window());
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(l.totalsLabel(0)->text(), "금액: 1,233,567.75");
}

TEST_F(ListScreenTest, AnnouncedChangeRerunsTheShownQueryOnce)
{
    ASSERT_TRUE(list->run(0));
    list->grid(0)->setCurrentRow(2);
    insert("6", "2024-03-06", "새 거래처", "5", "1", "C");
    // Inserting without announcing changes nothing on the screen.
    EXPECT_EQ(list->grid(0)->dataRowCount(), 5);
    {
        // The transaction is left without a commit, and what was announced in it goes with it. The
        // new row is in the table already, so a refresh by mistake would show six rows instead of
        // five.
        Transaction tx(frmDM1->main());
        tx.announce(ChangeTopic("ListTest"), "6");
        tx.announce(ChangeTopic("listtest"), "7");
    }   // rolled back: nothing told
    flushDeletes();
    EXPECT_EQ(list->grid(0)->dataRowCount(), 5);
    // Remembered before the commit, as two records announced in one transaction must cost one
    // load, not two.
    const int loads = list->loads;
    {
        Transaction tx(frmDM1->main());
        tx.announce(ChangeTopic("ListTest"), "6");
        tx.announce(ChangeTopic("ListTest"), "7");
        tx.commit();
    }
    flushDeletes();
    EXPECT_EQ(list->loads, loads + 1);
    EXPECT_EQ(list->grid(0)->dataRowCount(), 6);
    EXPECT_EQ(list->totalsLabel(0)->text(), QString("금액: 1,233,672.75"));
    // Record "6" is the last of six rows, index 5 counted from 0. The selection was on index 2
    // before the save.
    EXPECT_EQ(list->grid(0)->currentRow(), 5);   // the record just saved, not the row the user was on
    // This screen refreshes on the ListTest topic alone. Row "7" is inserted without being
    // announced under it, so a refresh caused by the other topic would be seen as a seventh row.
    ChangeBus::publish(ChangeTopic("OtherTable"), "1");
    insert("7", "2024-03-07", "다른 표", "1", "1", "C");
    flushDeletes();
    EXPECT_EQ(list->grid(0)->dataRowCount(), 6);
}

// Two records saved together (the two sheets of a pair), the row the user
// stands on among them: the selection stays on it, whichever was told first.
TEST_F(ListScreenTest, TheUsersRowStaysChosenWhenItIsAmongTheRecordsSaved)
{
    ASSERT_TRUE(list->run(0));
    list->grid(0)->setCurrentRow(2);   // "3"
    {
        // The user's record "3" is announced second on purpose. Choosing the first one announced
        // would move the selection to "5".
        Transaction tx(frmDM1->main());
        tx.announce(ChangeTopic("ListTest"), "5");
        tx.announce(ChangeTopic("ListTest"), "3");
        tx.commit();
    }
    flushDeletes();
    EXPECT_EQ(list->model(0)->text(list->grid(0)->currentRow(), 0), "3");
}

// A record saved on a day before the period shown: the period starts on its
// day and the record is chosen, instead of a list without it. One deleted or
// within the period leaves the period as it is; a blank date shows empty.
TEST_F(ListScreenTest, ARecordSavedOutsideThePeriodWidensItAndIsChosen)
{
    list->setCurrentPage(2);
    list->show();
    auto* from = list->findChild<MaskEdit*>("dpDate1");
    auto* to = list->findChild<MaskEdit*>("dpDate2");
    from->setMaskedText("2024-03-03");
    to->setMaskedText("2024-03-04");
    ASSERT_TRUE(list->run(2));
    ASSERT_EQ(list->grid(2)->dataRowCount(), 2);
    // Commits an announcement for one key, with the row already inserted by the caller or, for a
    // deleted record, not there at all.
    const auto announce = [](const QString& key) {
        Transaction tx(frmDM1->main());
        tx.announce(ChangeTopic("ListTest"), key);
        tx.commit();
    };
    insert("8", "2024-02-20", "지난달", "1", "1", "C");
    announce("8");
    flushDeletes();
    // Only the end that leaves the record out is moved. The period now runs from 2024-02-20 to
    // 2024-03-04 and holds rows 1 to 4 and the new one, five in all.
    EXPECT_EQ(from->maskedText(), "2024-02-20");
    EXPECT_EQ(to->maskedText(), "2024-03-04");
    EXPECT_EQ(list->model(2)->text(list->grid(2)->currentRow(), 0), "8");
    EXPECT_EQ(list->counterLabel(2)->text(), "5 건");

    insert("9", "2024-03-09", "다음", "1", "1", "C");
    announce("9");
    flushDeletes();
    // A later record moves the other end, and the start stays where the first widening put it.
    EXPECT_EQ(to->maskedText(), "2024-03-09");
    EXPECT_EQ(list->model(2)->text(list->grid(2)->currentRow(), 0), "9");

    // Gone (deleted): nothing to widen to.
    announce("77");
    flushDeletes();
    EXPECT_EQ(from->maskedText(), "2024-02-20");
    EXPECT_EQ(to->maskedText(), "2024-03-09");

    // A date box left blank is stored as its mask: separators with spaces between them. The column
    // must show that as empty and not as stray dashes.
    insert("10", "    -  -  ", "날짜 없음", "1", "1", "C");
    ASSERT_TRUE(list->run(0));
    ListModel* m = list->model(0);
    // Keys sort as texts, so "10" is not the last row. The loop looks it up by key and does not
    // rely on a position.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->text(r, 0) == "10") {
            EXPECT_EQ(m->text(r, 1), "");
        }
}

namespace {

// A list of priced items with tick boxes, read in batches of two.
class TickList : public ListScreen {
public:
    // With a batch of 0 the whole listing is there when run() returns; with 2, run() returns after
    // the first two rows and the rest follows.
    explicit TickList(int batch)
    {
        ListPage p;
        p.caption = QStringLiteral("품목");
        p.columns = {ListColumn::hidden(QStringLiteral("k")), ListColumn::tick(30),
                     ListColumn::text(QStringLiteral("이름"), 120, QStringLiteral("name")),
                     ListColumn::money(QStringLiteral("단가"), 90, QStringLiteral("price"))};
        p.query = [](Query& q, const ListFilter&) { q.add(QStringLiteral("select * from TickTest order by k")); };
        // The counter shows the current row and the count, so it changes both when the selection
        // moves and when more rows arrive.
        p.counterText = ListPage::positionOfCount;
        p.totals = {QStringLiteral("price")};
        p.totalsLabel = QStringLiteral("laTotal");
        p.tickAll = QStringLiteral("chAll");
        p.sortable = true;
        p.batchRows = batch;
        // Showing the screen does not read the page, so the load a test checks is the one it asked
        // for itself.
        p.runOnShow = false;
        addPage(p);
    }
};

class TickListTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        QSqlQuery q(frmDM1->main());
        // The price column is a text with separators. Sorting and summing it correctly depends on
        // the column being declared as money, not on the database's type.
        ASSERT_TRUE(q.exec("recreate table TickTest (k varchar(10), name varchar(40), price varchar(20))"));
        // Prices kept as display texts, as products keep theirs.
        const char* rows[][3] = {{"1", "볼펜", "1,200"}, {"2", "공책", "12,500"}, {"3", "지우개", "300"},
                                 {"4", "연필", "-50"},   {"5", "자", "2,000.5"}};
        for (const auto& r : rows) {
            Query ins(frmDM1->main(), "insert into TickTest values (:k, :n, :p)");
            ins.param("k", r[0]).param("n", QString::fromUtf8(r[1])).param("p", r[2]).exec();
        }
    }
    // Takes only the rows the grid has now and reads no more, which lets a test see a listing half
    // read.
    QStringList keys(const ListScreen& l) const
    {
        QStringList out;
        for (int r = 1; r <= l.grid(0)->dataRowCount(); ++r)
            out << l.grid(0)->cell(0, r);
        return out;
    }
    // Turns the ticked row numbers into keys. The numbers change when the list is sorted, the keys
    // do not, so the checks hold in either order. The result follows the order of the rows, not
    // that of the clicks.
    QStringList tickedKeys(ListScreen& l) const
    {
        QStringList out;
        for (int r : l.model(0)->tickedRows())
            out << l.model(0)->text(r, 0);
        return out;
    }
    // Clicks the middle of the tick cell in column 1, with the row counted from 0. The cell must
    // be laid out and in view, so the tests size and show the screen first.
    void clickTick(ListScreen& l, int row)
    {
        ListGrid* g = l.grid(0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 1)).center());
    }
};

}

TEST_F(TickListTest, TicksBelongToTheirRowsAndEveryLoadClearsThem)
{
    TickList l(0);
    l.resize(500, 400);
    l.show();
    ASSERT_TRUE(l.run(0));
    EXPECT_EQ(tickedKeys(l), QStringList());
    EXPECT_EQ(l.model(0)->data(l.model(0)->index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    clickTick(l, 1);
    clickTick(l, 3);
    clickTick(l, 3);   // a second click takes it back
    EXPECT_EQ(tickedKeys(l), QStringList{"2"});
    // A double click on a box is no request to open the row; elsewhere it is.
    int opened = 0;
    QObject::connect(l.grid(0), &ListGrid::opened, [&opened] { ++opened; });
    // The signal is emitted directly, so only the screen's decision is tested: column 1 holds the
    // box, column 2 the name.
    emit l.grid(0)->doubleClicked(l.model(0)->index(4, 1));
    EXPECT_EQ(opened, 0);
    emit l.grid(0)->doubleClicked(l.model(0)->index(4, 2));
    EXPECT_EQ(opened, 1);
    // Typed keys do not tick.
    l.grid(0)->setCurrentRow(2);
    QTest::keyClick(l.grid(0), Qt::Key_Space);
    EXPECT_EQ(tickedKeys(l), QStringList{"2"});

    // Prices with separators sort and sum as amounts; the tick goes with its row.
    l.grid(0)->sortByColumn(3, Qt::DescendingOrder);
    // As amounts: 12,500, 2,000.5, 1,200, 300, -50. The ticked record "2" moves from row 1 to row
    // 0 and keeps its tick.
    EXPECT_EQ(keys(l), (QStringList{"2", "5", "1", "3", "4"}));
    EXPECT_EQ(tickedKeys(l), QStringList{"2"});
    EXPECT_TRUE(l.model(0)->isTicked(0));
    EXPECT_EQ(l.totalsLabel(0)->text(), QString("단가: 15,950.5"));

    auto* all = l.findChild<QCheckBox*>("chAll");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->text(), QString("전체 선택"));
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(tickedKeys(l).size(), 5);
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(tickedKeys(l), QStringList());
    // Everything is ticked once more so that the reload has something to clear. It takes back the
    // ticks of the rows and the check of the box for all, which would otherwise claim rows that
    // are no longer ticked.
    QTest::mouseClick(all, Qt::LeftButton);
    l.reload(0);
    EXPECT_EQ(tickedKeys(l), QStringList());
    EXPECT_FALSE(all->isChecked());
}

TEST_F(TickListTest, BatchesShowTheFirstRowsAtOnceAndTheRestFollows)
{
    TickList l(2);
    l.resize(500, 400);
    l.show();
    ASSERT_TRUE(l.run(0));
    EXPECT_EQ(keys(l), (QStringList{"1", "2"}));
    EXPECT_TRUE(l.model(0)->hasMoreRows());
    // Counts the rows read so far, not those in the table. The full count appears when the last
    // batch is in.
    EXPECT_EQ(l.counterLabel(0)->text(), QString("1 / 2"));
    // "전체 선택" while rows are still coming ticks those too.
    QTest::mouseClick(l.findChild<QCheckBox*>("chAll"), Qt::LeftButton);
    // The remaining batches come through the event loop. The limit of ten rounds ends the loop
    // even if they do not, and the checks below then fail.
    for (int i = 0; i < 10 && l.model(0)->hasMoreRows(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(keys(l), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(l.counterLabel(0)->text(), QString("1 / 5"));
    EXPECT_EQ(l.totalsLabel(0)->text(), QString("단가: 15,950.5"));
    EXPECT_EQ(tickedKeys(l).size(), 5);

    // A reload keeps a row beyond the first batch; actions on every row read the rest first.
    l.grid(0)->setCurrentRow(3);
    l.reload(0);
    EXPECT_EQ(l.grid(0)->currentRow(), 3);
    EXPECT_EQ(l.grid(0)->cell(0, 4), QString("4"));
    ASSERT_TRUE(l.run(0));
    // The headings and five rows, although run() had just returned with the first batch alone.
    EXPECT_EQ(l.exportRows(0).size(), 6);
    ASSERT_TRUE(l.run(0));
    clickTick(l, 0);
    // Only two rows had been read when the box was clicked. Asking for the ticked rows leaves
    // nothing unread, and the one tick stays on its own row.
    EXPECT_EQ(tickedKeys(l), QStringList{"1"});
    EXPECT_FALSE(l.model(0)->hasMoreRows());
    EXPECT_EQ(l.counterLabel(0)->text(), QString("1 / 5"));
}

namespace {

// The parts the document lists repeat, declared: a period page with "기간",
// "전체", a button of its own and the output rule, and a page of one customer's
// rows with the customer chooser.
class ChooserList : public ListScreen {
public:
    ChooserList()
    {
        setWindowTitle(QStringLiteral("선택 시험"));
        addOutputButtons(ListOutput::Pdf | ListOutput::Excel);
        const QList<ListColumn> columns = {ListColumn::hidden(QStringLiteral("k")),
                                           ListColumn::date(QStringLiteral("일자"), 84, QStringLiteral("d")),
                                           ListColumn::text(QStringLiteral("이름"), 120, QStringLiteral("name"))};
        ListPage date;
        date.caption = QStringLiteral("기간");
        date.columns = columns;
        date.period = {QStringLiteral("dpDate1"), QStringLiteral("dpDate2"), true, {QStringLiteral("sbSelDate1"), QStringLiteral("LT1")}};
        date.allButton = QStringLiteral("sbDateAll");
        // The page's own button calls a function held by the page, which only counts its presses
        // here. It captures this, so it must not outlive the screen.
        date.buttons = {{QStringLiteral("sbMark"), QStringLiteral("표시"), QStringLiteral("표시합니다."),
                         ListPage::Button::Push, [this] { ++marks; }}};
        date.queryButton = QStringLiteral("sbDate");
        date.runOnShow = false;
        date.query = [](Query& q, const ListFilter& f) {
            q.add(QStringLiteral("select * from ListTest"));
            // With "all" set the statement has neither the condition nor its parameters, so
            // whatever stands in the date boxes does not matter.
            if (!f.all) {
                q.add(QStringLiteral(" where d >= :d1 and d <= :d2"));
                q.param(QStringLiteral("d1"), f.date1).param(QStringLiteral("d2"), f.date2);
            }
            q.add(QStringLiteral(" order by k"));
        };
        date.reportTemplate = QStringLiteral("ListTest.fr3");
        // The saved files' names begin with these stems, one for the PDF and one for the rest,
        // which is how the export test tells them apart.
        date.output.stem = QStringLiteral("목록시험_");
        date.output.pdfStem = QStringLiteral("목록시험PDF_");
        addPage(date);

        ListPage cust;
        cust.caption = QStringLiteral("거래처별");
        cust.grid = QStringLiteral("stCust");
        cust.counter = QStringLiteral("laCust");
        cust.columns = columns;
        cust.customerChooser = CustomerChooser{};
        cust.customerChooser->kinds = CustomerChooser::sales();
        cust.customerChooser->ein = QStringLiteral("edEin");
        cust.customerChooser->searchNameFromCeo = true;
        cust.queryButton = QStringLiteral("sbCust");
        cust.runOnShow = false;
        // Keeps the key the page was run with, so a test can see which customer reached the query.
        // The rows are matched by name, because ListTest has no customer key: the names of some
        // customers below equal names in its rows.
        cust.query = [this](Query& q, const ListFilter& f) {
            chosenKey = f.customerKey;
            q.add(QStringLiteral("select * from ListTest where name = :name order by k"));
            q.param(QStringLiteral("name"), f.customerName);
        };
        addPage(cust);
    }
    QList<std::pair<int, QString>> picks;
    QString chosenKey;
    int marks = 0;

protected:
    // Records the page and the button's code and leaves the date boxes alone, so the test sees
    // exactly what a press hands to the screen.
    void choosePeriod(int page, QPushButton*, const QString& code) override { picks.append({page, code}); }
};

class ChooserListTest : public ListScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture fills ListTest first, as the customers below share names with its rows:
        // "a_b" is row 3, "axb" row 4 and "A_B 상사" row 5.
        ListScreenTest::SetUp();
        // Sales, purchase-only, both; the last without a name.
        const char* custs[][5] = {{"C1", "C", "1", "a_b", "211-22-33333"},
                                  {"C2", "C", "2", "axb", "311-22-44444"},
                                  {"P1", "P", "3", "A_B 상사", ""},
                                  {"P2", "P", "1", "", ""}};
        for (const auto& c : custs) {
            Query q(frmDM1->main(), "insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo)"
                                    " values (:pk, :c1, :c2, :name, :ein, :ceo)");
            q.param("pk", c[0]).param("c1", c[1]).param("c2", c[2]).param("name", QString::fromUtf8(c[3]));
            // Both persons get the same representative and the companies another, so a search for
            // the persons' one finds exactly two customers.
            q.param("ein", c[4]).param("ceo", QString::fromUtf8(c[0][0] == 'P' ? "홍대표" : "김대표")).exec();
        }
        chooser = std::make_unique<ChooserList>();
        chooser->resize(900, 500);
        chooser->show();   // the customer lists are read when the screen is shown
    }
    // The hook and the modal handler outlive a single test, and the hook set below refers to a
    // local list of that test. They are reset here so that no later call reaches a variable that
    // is gone.
    void TearDown() override
    {
        chooser.reset();
        Shell::setHook({});
        setModalHandler({});
        ListScreenTest::TearDown();
    }
    static void clickRow(ListGrid* g, int row)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 1)).center());
    }
    std::unique_ptr<ChooserList> chooser;
};

}

TEST_F(ChooserListTest, TheChosenCustomerRunsThePageAndTheSearchFindsCustomers)
{
    const CustomerLists* c = chooser->customerLists(1);
    ASSERT_TRUE(c && c->ein);
    EXPECT_EQ(chooser->customerLists(0), nullptr);
    EXPECT_EQ(c->companies->dataRowCount(), 1);   // the purchase-only company is not offered
    EXPECT_EQ(c->companyCount->text(), QString("1 / 1"));
    EXPECT_EQ(c->persons->cell(1, 1), QString("A_B 상사"));
    // P1 is of both kinds and P2 sells only, so both are offered; C2, purchase-only, is missing
    // from the companies.
    EXPECT_EQ(c->persons->dataRowCount(), 2);

    chooser->setCurrentPage(1);
    clickRow(c->companies, 0);
    // One click does it all: the customer's key, name and business number are taken and the page's
    // query runs. Name "a_b" leads to row "3" of ListTest.
    EXPECT_EQ(chooser->chosenKey, QString("C1"));
    EXPECT_EQ(chooser->findChild<QLineEdit*>("edName")->text(), QString("a_b"));
    EXPECT_EQ(c->ein->text(), QString("211-22-33333"));
    EXPECT_EQ(chooser->grid(1)->cell(0, 1), QString("3"));
    // A person empties the business number of the company chosen before.
    c->tabs->setCurrentIndex(1);
    clickRow(c->persons, 0);
    EXPECT_EQ(chooser->chosenKey, QString("P1"));
    // P1 has no business number, and the box must not go on showing that of C1.
    EXPECT_EQ(c->ein->text(), QString());
    EXPECT_EQ(chooser->grid(1)->cell(0, 1), QString("5"));

    // The search: blanks are refused; it finds any kind, in upper case.
    c->tabs->setCurrentIndex(2);
    c->text->setText("  ");
    QTest::mouseClick(c->find, Qt::LeftButton);
    EXPECT_EQ(messages.last(), QString("검색할 [회사명]의 일부를 입력하십시오."));
    // "X" in upper case finds "axb". This is C2, which the company list leaves out, so the search
    // is not limited to the kinds on offer.
    c->text->setText("X");
    QTest::keyClick(c->text, Qt::Key_Return);
    EXPECT_EQ(c->found->cell(0, 1), QString("C2"));
    EXPECT_EQ(c->foundCount->text(), QString("1 / 1"));
    // A customer without a name goes by its representative.
    c->field->setCurrentIndex(2);
    c->text->setText("홍");
    QTest::mouseClick(c->find, Qt::LeftButton);
    ASSERT_EQ(c->found->dataRowCount(), 2);
    // The search may list the two persons in either order, so the test looks up which row holds
    // P2, the one without a name.
    const int row = c->found->cell(0, 1) == "P2" ? 0 : 1;
    c->found->setCurrentRow(row);
    QTest::keyClick(c->found, Qt::Key_Return);
    EXPECT_EQ(chooser->chosenKey, QString("P2"));
    EXPECT_EQ(chooser->findChild<QLineEdit*>("edName")->text(), QString("홍대표"));
    EXPECT_EQ(c->foundCount->text(), QString("%1 / 2").arg(row + 1));
}

// A customer saved on another screen while the list is open joins its lists.
TEST_F(ChooserListTest, ACustomerSavedElsewhereJoinsTheOpenLists)
{
    const CustomerLists* c = chooser->customerLists(1);
    ASSERT_EQ(c->companies->dataRowCount(), 1);
    {
        // The customer is inserted and announced in the same transaction, so by the time the lists
        // are told, the row is there to be read.
        Transaction tx(frmDM1->main());
        Query q(frmDM1->main(), "insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo)"
                                " values ('C9', 'C', '1', 'new', '', '')");
        q.exec();
        tx.announce(Topic::Cust, "C9");
        tx.commit();
    }
    QApplication::processEvents();
    // The new customer is a company of the sales kind, the same as C1, so it belongs in this list.
    // The chosen row stays the first.
    EXPECT_EQ(c->companies->dataRowCount(), 2);
    EXPECT_EQ(c->companyCount->text(), QString("1 / 2"));
}

TEST_F(ChooserListTest, PeriodButtonsAllAndThePagesOwnButton)
{
    QPushButton* pick = chooser->presetsButton(0);
    QPushButton* all = chooser->allButton(0);
    ASSERT_TRUE(pick && all);
    EXPECT_EQ(pick->objectName(), QString("sbSelDate1"));
    EXPECT_EQ(pick->text(), QString("기간"));
    EXPECT_EQ(all->text(), QString("전체"));
    QTest::mouseClick(pick, Qt::LeftButton);
    // The press hands over page 0 and the code declared with the button, once.
    EXPECT_EQ(chooser->picks, (QList<std::pair<int, QString>>{{0, "LT1"}}));

    chooser->findChild<MaskEdit*>("dpDate1")->setMaskedText("2024-03-02");
    chooser->findChild<MaskEdit*>("dpDate2")->setMaskedText("2024-03-03");
    QTest::mouseClick(chooser->findChild<QPushButton*>("sbDate"), Qt::LeftButton);
    EXPECT_EQ(chooser->grid(0)->dataRowCount(), 2);
    // "전체" ignores the period, also one the checks would refuse.
    chooser->findChild<MaskEdit*>("dpDate1")->setMaskedText("2024-03-09");
    messages.clear();
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(chooser->grid(0)->dataRowCount(), 5);
    EXPECT_TRUE(messages.texts.isEmpty());
    // The screen remembers that everything was listed. Going by the date boxes instead, the reload
    // would meet the reversed period.
    chooser->reload(0);   // a reload lists what was listed
    EXPECT_EQ(chooser->grid(0)->dataRowCount(), 5);

    auto* mark = chooser->findChild<QPushButton*>("sbMark");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->toolTip(), QString("표시합니다."));
    QTest::mouseClick(mark, Qt::LeftButton);
    EXPECT_EQ(chooser->marks, 1);
}

TEST_F(ChooserListTest, ExportsGoToTheSaveFolderByStemAndTimeAndAskToOpen)
{
    // Saving must go straight to the save folder. A dialog opened on the way is recorded as a
    // failure and closed with 0, so the test does not wait for a user.
    setModalHandler([](QDialog*) {
        ADD_FAILURE() << "no dialog expected";
        return 0;
    });
    QStringList opened;
    // Takes the place of really opening a file: it notes the target and reports success.
    Shell::setHook([&](const Shell::Launch& l) {
        opened << l.target;
        return true;
    });
    chooser->runAll(0);
    const QString ask = QDir::toNativeSeparators(AppPaths::saveFolder() + "/") + " 에 엑셀파일이 저장되었습니다.\r\r파일을 확인하시겠습니까?";
    // The answers are used in the order given: Yes for the export by button, No for the one called
    // directly.
    messages.answer(Msg::ResultYes);
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(chooser->findChild<QPushButton*>("sbExcel"), Qt::LeftButton);
    const QString second = chooser->saveXlsx(0);
    EXPECT_EQ(messages.texts, (QStringList{ask, ask}));
    const QStringList files = QDir(AppPaths::saveFolder()).entryList({"*.xlsx"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);   // two within one second keep both
    // The stem, fourteen digits of date and time, and "_2" only when a file of that name is there
    // already.
    const QRegularExpression name("^목록시험_\\d{14}(_2)?\\.xlsx$");
    for (const QString& f : files)
        EXPECT_TRUE(name.match(f).hasMatch()) << f.toStdString();
    // In name order the first export comes first either way. Within one second the names differ
    // only after the digits, and "." sorts before "_"; otherwise the earlier time sorts first.
    EXPECT_EQ(opened, QStringList{AppPaths::join(AppPaths::saveFolder(), files.first())});   // Yes opens, No does not
    EXPECT_TRUE(second.endsWith(files.last()));
    // The headings and the five rows listed by runAll().
    EXPECT_EQ(sheetRows(second).size(), 6);

    QFile tpl(file("ListTest.fr3"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write(R"(<report><page><band type="data" source="UserSet" height="20">
      <text left="0" top="0" width="600" height="20">[name]</text></band></page></report>)");
    tpl.close();
    // Drops the two questions seen so far, so the last check sees the PDF's question alone.
    messages.clear();
    messages.answer(Msg::ResultNo);
    const QString pdf = chooser->savePdf(0);
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("목록시험PDF_")) << pdf.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains("A_B 상사"));
    EXPECT_EQ(messages.texts, QStringList{QDir::toNativeSeparators(AppPaths::saveFolder() + "/")
                                          + " 에 PDF파일이 저장되었습니다.\r\r파일을 확인하시겠습니까?"});
}

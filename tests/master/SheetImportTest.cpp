/*
 * Drives the product and customer imports from spreadsheet files, mostly through the real screens:
 * choose a file, load it into the grid, run the check, then save. The fixture replaces the file
 * dialog and wraps the backup, so a test decides which path is chosen and whether the backup
 * succeeds, and reads the outcome from the recorded messages and the database. A save needs a
 * passed check that nothing has changed since, and a backup before the first row. Some tests call
 * SheetImport directly, to pass rows, a fixed time or a progress callback without a screen.
 */
#include "Print.h"
#include "SignedInFixture.h"
#include "FirstReader.h"

#include "data/DM1.h"
#include "master/CustAddExcel.h"
#include "master/MasterScreens.h"
#include "master/Prod.h"
#include "master/ProdAddExcel.h"
#include "master/SheetImport.h"
#include "platform/AnsiFile.h"
#include "platform/SheetReader.h"
#include "shell/Backup.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "frames/ListScreen.h"
#include "ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextBlock>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The folder comes from a build definition and is joined to the slash at compile time, so it must
// be a string literal.
QString fixture(const char* name)
{
    return QStringLiteral(QVL_IMPORT_FIXTURES "/") + QLatin1String(name);
}

// The screens' answers to a passed check and to a save attempted without one. Tests compare the
// whole text, so a change of wording in the screens has to be made here too.
const QString kNoError = QStringLiteral("검사결과 길이에 관한 오류는 없습니다.");
const QString kCheckFirst = QStringLiteral("검사를 마치고, 저장하십시오.");

// Signed-in session with the master screens registered and the outside effects, file dialogs and
// backup, routed through its members.
class SheetImportTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerMasterScreens();
        // The lambda reads chosen and savedAs when a dialog would open, not now, so a test may set
        // them at any time before the click.
        ImportFiles::setChooser([this](QWidget*, const QString& title, const QString&, const QString&, bool save) {
            chooserTitles << title;
            return save ? savedAs : chosen;
        });
        // The attempt is counted even when backupWorks is false. Otherwise the real backup runs,
        // which lets a test look for its zip file.
        TfrmQVMain::BackupAuto = [this] {
            ++backups;
            return backupWorks && Backup::BackupAuto();
        };
        // Drops whatever sign-in and registration reported, so that tests see only their own
        // messages.
        messages.clear();
    }
    // The screens go first, while the session they use still exists. Both hooks hold this
    // fixture's address and have to be emptied before it is destroyed, or a later test would call
    // into a dead object.
    void TearDown() override
    {
        // A screen that was never opened, or that closed itself after a save, is null here.
        for (QWidget* w : std::initializer_list<QWidget*>{frmProdAddExcel, frmProdAddExcelTest, frmCustAddExcel,
                                                          frmCustAddExcelTest, frmProd})
            if (w)
                w->close();
        settle();
        ImportFiles::setChooser({});
        TfrmQVMain::BackupAuto = {};
        SignedInTest::TearDown();
    }
    // Closing and refreshing may be queued rather than done at once. Pending deletes are handled
    // first, then the remaining events, so the next line of a test sees the final state.
    void settle()
    {
        flushDeletes();
        QApplication::processEvents();
    }
    // A click may close its own screen, and settle() then lets it be deleted. After such a click
    // use the global screen pointers, which turn null, and not a form pointer fetched earlier.
    void click(QPushButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // Opens the import from the product list's button.
    TfrmProdAddExcel* openProducts()
    {
        // The list stays open behind the import, which is how a test can see it refreshed after a
        // save.
        auto* list = qobject_cast<TfrmProd*>(ScreenRegistry::open("frmProd"));
        settle();
        click(list->sbAddExcel);
        return frmProdAddExcel.data();
    }
    void load(SheetImportForm* f, const QString& path)
    {
        // Must be set before the click, because the dialog hook is asked for the path during it.
        chosen = path;
        click(f->sbLoad);
    }
    // A CSV file in code page 949 in the program folder.
    QString writeCsv(const QString& name, const QStringList& lines)
    {
        const QString path = folder() + "/" + name;
        QFile file(path);
        // EXPECT and not ASSERT, since ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AnsiFile::encode(lines.join("\r\n") + "\r\n"));
        return path;
    }
    // A column name cannot be bound as a parameter, so it is joined into the text; the code is
    // bound. Codes may repeat, so use this where one row is expected.
    QString prod(const QString& code, const QString& column)
    {
        return scalar("select " + column + " as n from prod1 where pd_code = :c", {{"c", code}});
    }
    int count(const QString& table) { return scalar("select count(*) as n from " + table).toInt(); }
    static QStringList choices(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    // What the file dialog answers when opening and when saving; the value stays in force until it
    // is set again.
    QString chosen, savedAs;
    QStringList chooserTitles;
    int backups = 0;
    bool backupWorks = true;
};

// One spreadsheet file and the places where its format shows in the result. The other expected
// values are shared by the three files.
struct FixtureCase {
    const char* file;
    QString loaded;        // laFile after reading
    QString priceOfP001;   // stored as a typed price shows it
    QString rowOf12345;    // the grid row of the last product, in its key
};

// GoogleTest finds this through the parameter's type, so it has to stay in the same namespace.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* os)
{
    *os << c.file;
}

class ImportFixtureTest : public SheetImportTest, public ::testing::WithParamInterface<FixtureCase> {};

// Takes each file along the whole path a user takes, from the list's button to the refreshed list,
// and then compares the stored columns one by one.
TEST_P(ImportFixtureTest, a_file_made_by_a_spreadsheet_program_imports_from_row_two_through_the_screen)
{
    const FixtureCase& c = GetParam();
    TfrmProdAddExcel* f = openProducts();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QString("상품정보 - 엑셀자료 DB입력"));
    load(f, fixture(c.file));
    EXPECT_EQ(chooserTitles.value(0), QString("엑셀파일 열기"));
    EXPECT_EQ(f->laFile->text(), c.loaded);
    EXPECT_EQ(messages.texts, QStringList());
    // One choice more than the nine product columns.
    EXPECT_EQ(choices(f->coCols[0]).size(), 10);

    click(f->sbTestData);
    EXPECT_EQ(messages.last(), kNoError);
    EXPECT_EQ(f->laTest->text(), QString("검사완료"));
    click(f->sbIns);

    // The save made exactly one backup, and it was a real one: its zip file is in the backup
    // folder.
    EXPECT_EQ(backups, 1);
    EXPECT_FALSE(QDir(Backup::backupFolder()).entryList({"*.zip"}).isEmpty());
    EXPECT_EQ(messages.last(), QString("3건의 자료가 입력되었습니다.\r\r[OK]를 클릭하면, 이 화면이 종료됩니다."));
    // From here on f points to a deleted form and must not be used.
    EXPECT_FALSE(frmProdAddExcel);   // closed after the save
    EXPECT_EQ(count("prod1"), 3);    // the heading row is not taken
    EXPECT_EQ(prod("P001", "pd_prc_out"), c.priceOfP001);
    EXPECT_EQ(prod("P001", "pd_prc_in"), QString("980.25"));
    EXPECT_EQ(prod("P002", "pd_name"), QString("국수, 소면"));
    EXPECT_EQ(prod("P002", "pd_duty"), QString("T"));
    EXPECT_EQ(prod("12345", "pd_name"), QString("쌀 10kg \"특\""));
    EXPECT_EQ(prod("12345", "pd_prc_out"), QString("0.3"));
    EXPECT_EQ(prod("12345", "pd_prc_in"), QString("-42.125"));
    EXPECT_EQ(prod("12345", "pd_stock"), QString("1234567"));
    EXPECT_EQ(prod("12345", "pd_duty"), QString("F"));   // a lower-case t
    EXPECT_EQ(prod("12345", "pd_memo"), QString(" 앞뒤 공백 "));
    EXPECT_EQ(prod("12345", "pd_enable"), QString("T"));
    const QString key = prod("12345", "pd_pk");
    // The key is twelve digits of date and time down to the minute, then the row in five digits.
    // The last product is in row 4 of the workbooks, giving 00004, and in row 5 of the CSV, where
    // the empty line counts.
    EXPECT_EQ(key.size(), 17);
    EXPECT_TRUE(key.endsWith(c.rowOf12345)) << key.toStdString();
    // The open list shows what was imported.
    EXPECT_EQ(frmProd->stProd->dataRowCount(), 3);
}

// The count includes the heading: 4 for three products, and 5 for the CSV with its empty line. The
// generated names replace the dot, as in products_xlsx, because GoogleTest allows only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImportFixtureTest,
    ::testing::Values(FixtureCase{"products.xlsx", "4 건", "1,200.5", "00004"},
                      FixtureCase{"products.xls", "4 건", "1,200.5", "00004"},
                      // A CSV keeps its empty line, and the quoted commas stay in their fields.
                      FixtureCase{"products.csv", "5개의 자료", "1,200.50", "00005"}),
    [](const auto& info) { return QString::fromLatin1(info.param.file).replace('.', '_').toStdString(); });

TEST_F(SheetImportTest, one_bad_row_imports_nothing_and_the_report_names_the_row)
{
    // The main window as on a 1366×768 screen, less a task bar and its title bar.
    mainWindow->resize(1366, 768 - 40 - 30);
    QApplication::processEvents();
    TfrmProdAddExcel* f = openProducts();
    // Row 1 is the heading, so the product without a name is row 3. The empty third column of the
    // other rows is no error.
    load(f, writeCsv("bad.csv", {"코드,이름,규격", "A1,연필,", "A2,,", "A3,지우개,"}));
    // The answer has to be waiting before the click, because the question appears and is answered
    // during it.
    messages.answer(Msg::ResultYes);
    click(f->sbTestData);
    EXPECT_EQ(messages.last(), QString("1건의 오류가 발견되었습니다.\r\r오류내용을 확인하려면 [Yes]를 클릭하십시오.\r"
                                       "오류내용을 저장/인쇄하면 편리하게 확인할 수 있습니다."));
    EXPECT_EQ(f->laTest->text(), QString("오류발견"));
    ASSERT_TRUE(frmProdAddExcelTest);
    EXPECT_EQ(frmProdAddExcelTest->windowTitle(), QString("검사결과"));
    // Each column keeps its place between commas, so the report lines up when opened as a sheet:
    // one comma after the row mark, one for the empty column 1, then the finding for column 2.
    EXPECT_TRUE(frmProdAddExcelTest->mmFile->toPlainText().contains("<오류: 3번째줄>,,2열-상품명:필수자료,,,,,,,,"));
    // The report opens at the size its lines need, in the middle of the work
    // area, not at the size of an empty window where the next one would cascade.
    QApplication::processEvents();
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(frmProdAddExcelTest->parentWidget());
        ASSERT_TRUE(sub);
        const QRect area = sub->mdiArea()->viewport()->rect();
        // Precondition of the size checks below: in a smaller area the report could not have its
        // full size and still be centred.
        ASSERT_GE(area.width(), 600);
        ASSERT_GE(area.height(), 480);
        EXPECT_GE(frmProdAddExcelTest->width(), 561);
        EXPECT_GE(frmProdAddExcelTest->height(), 430);
        // Two pixels allow for rounding when odd and even sizes are halved.
        EXPECT_LE(std::abs(sub->geometry().center().x() - area.center().x()), 2);
        EXPECT_LE(std::abs(sub->geometry().center().y() - area.center().y()), 2);
    }

    // The refusal comes before the backup, so the backup count stays at zero as well.
    click(f->sbIns);
    EXPECT_EQ(messages.last(), kCheckFirst);
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(count("prod1"), 0);

    // The report is saved as a CSV file in code page 949.
    savedAs = folder() + "/report";
    click(frmProdAddExcelTest->sbIns);
    QStringList lines;
    ASSERT_TRUE(AnsiFile::readLines(folder() + "/report.csv", lines));
    EXPECT_EQ(lines.value(0), QString("[항목 설명]"));
    EXPECT_EQ(lines.value(2), QString("2열 : 상품명"));
}

// Calls check and save without a screen. Save must repeat the check itself, and refuse the whole
// sheet even though rows 2 to 4 are good and come before the first bad one.
TEST_F(SheetImportTest, every_row_is_checked_before_the_first_insert)
{
    exec("insert into prod1 (pd_pk, pd_code, pd_name) values ('1', 'OLD', '기존')");
    // Rows are counted from 1 with the heading, so the entry at index 4 is reported as row 5.
    const QList<QStringList> rows = {
        {"코드", "이름", "", "", "판매", "구매", "재고", "면세", "메모"},
        {"A1", "연필", "", "", "1,000", "", "10", "T", ""},
        {"OLD", "중복", "", "", "", "", "", "", ""},                       // stored already: codes may repeat
        {"A1", "다시", "", "", "", "", "", "", ""},                        // earlier in the file: likewise
        {"A4", "가격", "", "", "12x", "1.2.3", "1.5", "", ""},             // numbers
        {"A5", QString(50, QChar(u'가')), "", "", "", "", "", "TF", ""},   // exactly 100 bytes; 2 for 1
        {"A6", QString(51, QChar(u'가')), "", "", "", "", "", "", QString(41, 'm')},
    };
    const SheetImport::CheckResult r =
        SheetImport::check(dm->main(), SheetImport::products(), rows, SheetImport::defaultMapping(SheetImport::products()));
    EXPECT_EQ(r.badRows, (QList<int>{5, 6, 7}));
    // Three in row 5, one in row 6 and two in row 7. The limit for names is in bytes of code page
    // 949, where a Korean syllable takes two: 50 of them make 100 and pass, 51 make 102 and fail.
    EXPECT_EQ(r.errors, 6);
    const QStringList expected = {
        "<오류: 5번째줄>,,,,,5열-판매단가(기본):형식오류,6열-구매단가(기본):형식오류,7열-안전재고량:형식오류,,,",
        "<오류: 6번째줄>,,,,,,,,8열-면세여부:길이초과,,",
        "<오류: 7번째줄>,,2열-상품명:길이초과,,,,,,,9열-메모:길이초과",
    };
    EXPECT_EQ(r.report.mid(r.report.size() - 3), expected);

    const SheetImport::SaveResult s = SheetImport::save(dm->main(), SheetImport::products(), rows,
                                                        SheetImport::defaultMapping(SheetImport::products()));
    EXPECT_FALSE(s.saved);
    // The first bad row is the one named, although three were found.
    EXPECT_EQ(s.failedRow, 5);
    EXPECT_TRUE(s.message.contains("<오류: 5번째줄>")) << s.message.toStdString();
    EXPECT_TRUE(s.message.endsWith("입력된 자료는 없습니다. (0건)"));
    EXPECT_EQ(count("prod1"), 1);
}

// Each row is stored on its own: a row the database refuses is named with its
// row and name, the rows before and after it stay stored, and a code already
// in use is stored again.
TEST_F(SheetImportTest, a_refused_row_is_named_and_the_others_are_stored)
{
    // One case loses a single row and the other loses them all, since the closing line of the
    // message and the fate of the screen depend on whether anything was stored.
    struct Case {
        const char* refused;       // the codes the database refuses
        int stored;
        QStringList named;         // the failed rows as the message names them
        bool closed;
    } cases[] = {
        {"'A2'", 3, {"<오류: 3번째줄> 볼펜"}, true},
        {"'A1', 'A2', 'A3'", 0,
         {"<오류: 2번째줄> 연필", "<오류: 3번째줄> 볼펜", "<오류: 4번째줄> 연필", "<오류: 5번째줄> 지우개"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        exec("delete from prod1");
        exec("insert into prod1 (pd_pk, pd_code, pd_name) values ('1', 'A1', '기존')");
        // Another rule of the database refuses some products.
        // What the test's own delete left, read away before the import.
        FirstReader::of(dm->main(), {"prod1"});
        // Setting the key to null makes the table refuse the row, a failure the check cannot
        // foresee. The codes go into the list already quoted, and the product with key 1 is
        // exempt.
        exec(QString("recreate trigger t_refuse for prod1 before insert as begin"
                     " if (new.pd_code in (%1) and new.pd_pk <> '1') then new.pd_pk = null; end").arg(c.refused));
        TfrmProdAddExcel* f = openProducts();
        load(f, writeCsv("rows.csv", {"코드,이름", "A1,연필", "A2,볼펜", "A1,연필", "A3,지우개"}));
        click(f->sbTestData);
        // The check passes although the trigger is in place, so the refusal can only show during
        // the save.
        EXPECT_EQ(messages.last(), kNoError);
        click(f->sbIns);
        const QString shown = messages.last();
        EXPECT_TRUE(shown.startsWith("자료를 입력하는 중에 오류가 발생했습니다.\r\r목록을 확인하시고 다시 [입력]을 클릭하십시오."
                                     "\r\r입력하지 못한 자료: " + QString::number(c.named.size()) + "건\r"))
            << shown.toStdString();
        for (const QString& name : c.named)
            EXPECT_TRUE(shown.contains(name)) << name.toStdString();
        // Together with the loop above this proves that exactly the expected rows are named and no
        // others.
        EXPECT_EQ(shown.count("<오류: "), c.named.size());
        EXPECT_TRUE(shown.endsWith(c.stored ? QString::number(c.stored) + "건의 자료가 입력되었습니다.\r\r"
                                                   "[OK]를 클릭하면, 이 화면이 종료됩니다."
                                            : QString("입력된 자료는 없습니다. (0건)")))
            << shown.toStdString();
        EXPECT_EQ(count("prod1"), 1 + c.stored);
        // A1 is in the table already and in file rows 2 and 4, so three are found when the inserts
        // work and one when all are refused.
        EXPECT_EQ(scalar("select count(*) as n from prod1 where pd_code = 'A1'").toInt(), c.stored ? 3 : 1);
        // With at least one row stored the screen closes; with none it stays open for another try.
        // Only then may f still be used.
        EXPECT_EQ(!frmProdAddExcel, c.closed);
        if (frmProdAddExcel) {
            EXPECT_FALSE(f->chTest->isChecked());   // a new save needs a new check
        }
        // Rows only added, and a refused one undone by its own statement: the
        // first screen after the import removes no old rows.
        exec("drop trigger t_refuse");
        const FirstReader first = FirstReader::of(dm->main(), {"prod1"});
        // Guards the next line: without reads, zero removed rows would prove nothing.
        EXPECT_GT(first.reads, 0);
        EXPECT_EQ(first.removed, 0);
    }
}

// Tries the three things that decide what is imported: the cells, the choice of columns and the
// starting row. Each change must withdraw the passed check at once, not only when the save is
// clicked.
TEST_F(SheetImportTest, a_change_after_a_passed_check_needs_a_new_check)
{
    TfrmProdAddExcel* f = openProducts();
    load(f, writeCsv("two.csv", {"코드,이름", "A1,연필", "A2,볼펜"}));
    const std::vector<std::function<void()>> changes = {
        [&] { f->stFile->setCell(1, 3, ""); },
        [&] { f->coCols[1]->setCurrentIndex(0); },
        [&] { f->coRow->setCurrentIndex(0); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // Loading the same file again undoes the previous round's change. The assertion on the
        // check box confirms that each round starts from a passed check.
        load(f, f->edFile->text());
        click(f->sbTestData);
        ASSERT_TRUE(f->chTest->isChecked());
        changes[i]();
        EXPECT_FALSE(f->chTest->isChecked()) << i;
        EXPECT_EQ(f->laTest->text(), QString()) << i;
        click(f->sbIns);
        EXPECT_EQ(messages.last(), kCheckFirst) << i;
    }
    EXPECT_EQ(count("prod1"), 0);
}

TEST_F(SheetImportTest, a_failed_backup_stops_the_save)
{
    // The hook now returns false without running the backup. The check has passed, so the backup
    // alone stops the save.
    backupWorks = false;
    TfrmProdAddExcel* f = openProducts();
    load(f, writeCsv("one.csv", {"코드,이름", "A1,연필"}));
    click(f->sbTestData);
    click(f->sbIns);
    EXPECT_EQ(messages.last(), QString("입력전 백업이 실패했습니다.\r잠시 후 다시 진행해주십시오."));
    EXPECT_EQ(count("prod1"), 0);
}

TEST_F(SheetImportTest, files_that_cannot_be_read_are_refused_with_a_message_and_leave_the_grid_empty)
{
    const QString damaged = folder() + "/damaged.xlsx";
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first bytes are those of a zip file, which is what an xlsx is, so neither the name
        // nor the start of the file gives it away.
        file.write(QByteArray("PK\x03\x04 not really a workbook"));
    }
    SheetReader::Sheet sheet;
    QString readerMessage;
    // Asks the reader directly for its message, so the test can require that the screen passes it
    // on unchanged.
    ASSERT_FALSE(SheetReader::read(damaged, sheet, &readerMessage));

    // The dot in the folder name must not be taken for the start of an extension. The file itself
    // is not created, since its name is enough to refuse it.
    QDir(folder()).mkpath("a.b");
    struct Case {
        QString path, message;
    } cases[] = {
        {damaged, readerMessage},
        {writeCsv("plain.csv", {"코드 이름", "A1,연필"}), "CSV파일에 쉼표가 없습니다.\r\r올바른 파일인지 확인해주십시오."},
        {folder() + "/a.b/noext", "파일명에 확장자가 없습니다.\r\r파일명을 확인해주십시오."},
        {writeCsv("list.txt", {"A1,연필"}), "파일을 확인해주십시오.\r\r[xlsx], [xls], [csv]파일이 필요합니다."},
    };
    TfrmProdAddExcel* f = openProducts();
    for (const Case& c : cases) {
        // Fills the grid first, so that an empty cell afterwards shows it was cleared and not
        // merely never filled.
        load(f, writeCsv("good.csv", {"코드,이름", "A1,연필"}));
        load(f, c.path);
        EXPECT_EQ(messages.last(), c.message) << c.path.toStdString();
        // The two files refused by name alone are left out; for them only the message is checked.
        if (!c.path.endsWith("noext") && !c.path.endsWith(".txt")) {
            EXPECT_EQ(f->stFile->cell(0, 1), QString()) << c.path.toStdString();
        }
    }
}

TEST_F(SheetImportTest, numeric_cells_take_the_typed_price_form)
{
    // A plain number gets its thousands separators, while one typed with them keeps its form,
    // including the final zero. Blanks around it are dropped and .5 gains its zero. Letters, a
    // second point, a lone sign and twenty digits are refused.
    struct Case {
        QString cell, shown;
        bool ok;
    } cases[] = {
        {"1200.5", "1,200.5", true}, {"1,200.50", "1,200.50", true}, {" 3300 ", "3,300", true},
        {"-42.125", "-42.125", true}, {".5", "0.5", true},           {"12x", "", false},
        {"1.2.3", "", false},          {"-", "", false},               {"99999999999999999999", "", false},
    };
    for (const Case& c : cases) {
        QString shown;
        EXPECT_EQ(SheetImport::amountForm(c.cell, &shown), c.ok) << c.cell.toStdString();
        if (c.ok) {
            EXPECT_EQ(shown, c.shown) << c.cell.toStdString();
        }
    }
}

TEST_F(SheetImportTest, imports_in_the_same_minute_move_their_keys_up)
{
    const SheetImport::Layout& l = SheetImport::products();
    const QDateTime now(QDate(2024, 5, 6), QTime(7, 8, 30));
    // Row 2 of a sheet imported at 07:08 would get the key ending in 00002, which this product
    // holds. The first import therefore moves up by one to 3 and 4, and the second by three to 5
    // and 6. The seconds of the given time do not enter the key.
    exec("insert into prod1 (pd_pk, pd_code, pd_name) values ('20240506070800002', 'X', 'x')");
    const SheetImport::Mapping m = SheetImport::defaultMapping(l);
    ASSERT_TRUE(SheetImport::save(dm->main(), l, {{"h"}, {"A1", "a"}, {"A2", "b"}}, m, now).saved);
    ASSERT_TRUE(SheetImport::save(dm->main(), l, {{"h"}, {"B1", "a"}, {"B2", "b"}}, m, now).saved);
    const QStringList keys = {prod("A1", "pd_pk"), prod("A2", "pd_pk"), prod("B1", "pd_pk"), prod("B2", "pd_pk")};
    EXPECT_EQ(keys, (QStringList{"20240506070800003", "20240506070800004", "20240506070800005",
                                 "20240506070800006"}));
}

// Progress is told after each row, a refused one too, and each row's own
// transaction has ended by then: what was told is stored.
TEST_F(SheetImportTest, progress_follows_the_rows_each_committed)
{
    const SheetImport::Layout& l = SheetImport::products();
    exec("recreate trigger t_refuse for prod1 before insert as begin if (new.pd_code = 'A2') then new.pd_pk = null; end");
    struct Told {
        int done, total;
        bool open;
        int stored;
    };
    std::vector<Told> told;
    // Five rows go in, but the heading and the blank row are not counted, so the total told is 3.
    const SheetImport::SaveResult r = SheetImport::save(
        dm->main(), l, {{"h"}, {"A1", "a"}, {"A2", "b"}, {"", ""}, {"A3", "c"}}, SheetImport::defaultMapping(l),
        QDateTime::currentDateTime(), [&](int done, int total) {
            // A braced list is evaluated from left to right, so the transaction is asked about
            // before count() runs a query of its own.
            told.push_back({done, total, Transaction::isOpenOn(dm->main()), count("prod1")});
        });
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(told.size(), 3u);
    // A1 is stored, A2 is refused and leaves the number at 1, then A3 brings it to 2.
    const int stored[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(told[i].done, i + 1);
        EXPECT_EQ(told[i].total, 3);
        EXPECT_FALSE(told[i].open);
        EXPECT_EQ(told[i].stored, stored[i]);
    }
}

// Follows a customer file from a row with errors to stored records, and checks how the Korean
// words for the kinds turn into codes.
TEST_F(SheetImportTest, customers_import_with_their_kinds_coded)
{
    ASSERT_TRUE(ScreenRegistry::open("frmCustAddExcel"));
    settle();
    TfrmCustAddExcel* f = frmCustAddExcel.data();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QString("거래처정보 - 엑셀자료 DB입력"));
    // Before a file is loaded there are 16 choices; the loaded file's 16 columns bring them to 17.
    EXPECT_EQ(choices(f->coCols[15]).size(), 16);
    const QString head = "구분,거래,회사명,사업자,종,대표,주민,주소,업태,종목,전화,팩스,배송,우편,메모,메일";
    load(f, writeCsv("cust.csv", {head, "회사,매출,\"(주)가나, 본점\",123-45-67890,,홍길동,,서울,도매,문구,02-1234-5678,,,"
                                        "12345,메모,a@b.kr",
                                  "개인,혼합,다라상회,111-11-11111,0001,김철수,,,,,,,,,,",
                                  "회사 ,판매,마바,,,,,,,,,,,,,"}));
    EXPECT_EQ(choices(f->coCols[0]).size(), 17);   // one beyond the file's columns
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f->coCols[i]->currentText(), QString::number(i + 1));
    // Answering No keeps the report window closed, but the form still holds the report, which is
    // read from there.
    messages.answer(Msg::ResultNo);
    click(f->sbTestData);
    // Row 4 fails on four counts: its first word ends in a blank, the second is not a known kind,
    // and the business number and representative are missing. Ten commas stand for the empty
    // columns 7 to 16.
    EXPECT_EQ(f->report().last(),
              QString("<오류: 4번째줄>,1열-거래처구분:형식오류,2열-거래구분:형식오류,,4열-사업자번호:필수자료,,"
                      "6열-대표자명:필수자료,") + QString(10, ','));
    EXPECT_FALSE(frmCustAddExcelTest);   // answered No

    // Keeps rows 1 to 3, the heading and the two good customers. Changing the grid calls for a new
    // check before the save.
    f->stFile->setRowCount(3);   // the bad row goes
    click(f->sbTestData);
    EXPECT_EQ(messages.last(), kNoError);
    click(f->sbIns);
    EXPECT_EQ(messages.last(), QString("2건의 자료가 입력되었습니다.\r\r[OK]를 클릭하면, 이 화면이 종료됩니다."));
    // C for a company, 1 for sales, and T for enabled, which the import sets without a column in
    // the file.
    EXPECT_EQ(scalar("select cust_cat1 || cust_cat2 || cust_enable as n from cust where cust_name = '(주)가나, 본점'"),
              QString("C1T"));
    // P for a person, 3 for both kinds of trade, then the branch number 0001.
    EXPECT_EQ(scalar("select cust_cat1 || cust_cat2 || cust_ein2 as n from cust where cust_name = '다라상회'"),
              QString("P30001"));
    EXPECT_EQ(scalar("select cust_email as n from cust where cust_name = '(주)가나, 본점'"), QString("a@b.kr"));
}

TEST_F(SheetImportTest, customer_rows_with_a_malformed_or_taken_business_number_are_flagged)
{
    // Row 3 of the file has this number without dashes. It must still be recognised, so numbers
    // are compared by their digits and not as written.
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ein2, cust_ceo) "
         "values ('1', 'C', '1', '기존상사', '123-45-67890', '', '홍길동')");
    ASSERT_TRUE(ScreenRegistry::open("frmCustAddExcel"));
    settle();
    TfrmCustAddExcel* f = frmCustAddExcel.data();
    ASSERT_TRUE(f);
    // Short lines leave the file's later columns without a cell at all.
    load(f, writeCsv("cust.csv", {"구분,거래,회사명,사업자,종,대표,주민,주소,업태,종목,전화,팩스,배송,우편,메모,메일",
                                  "회사,매출,가나,12345,,김가나",          // 2: not ten digits
                                  "회사,매출,다라,1234567890,,이다라",     // 3: stored already
                                  "회사,매출,다라 지점,123-45-67890,0001,이다라",   // 4: another branch
                                  "개인,매입,마바,2223344444,,박마바",     // 5
                                  "회사,혼합,사아,222-33-44444,,최사아",   // 6: the customer of row 5
                                  "회사,매출,자차,123-4567890,,정자차",    // 7: one dash only
                                  "회사,매출,카타, 3334455555,,강카타"}));   // 8: a blank before
    messages.answer(Msg::ResultYes);
    click(f->sbTestData);
    EXPECT_EQ(f->laTest->text(), QString("오류발견"));
    // Columns 5 to 16 are empty, which makes twelve commas after the one that closes column 4.
    const QString rest = QString(12, ',');
    // Row 4 is missing from the errors because number and branch together identify a customer. Row
    // 6 is flagged for an earlier row of the same file, not for a stored one. The blank before the
    // number in row 8 is forgiven.
    EXPECT_EQ(f->report().mid(f->report().size() - 4),
              (QStringList{"<오류: 2번째줄>,,,,4열-사업자번호:형식오류," + rest,
                           "<오류: 3번째줄>,,,,4열-사업자번호:중복거래처," + rest,
                           "<오류: 6번째줄>,,,,4열-사업자번호:중복거래처," + rest,
                           "<오류: 7번째줄>,,,,4열-사업자번호:형식오류," + rest}));
    ASSERT_TRUE(frmCustAddExcelTest);
    EXPECT_TRUE(frmCustAddExcelTest->mmFile->toPlainText().contains("<오류: 3번째줄>,,,,4열-사업자번호:중복거래처,"));
    // The first error line is in sight at once, below the sixteen item lines.
    {
        QPlainTextEdit* text = frmCustAddExcelTest->mmFile;
        // Lets the new window be laid out and scrolled before positions are measured.
        QApplication::processEvents();
        const QTextBlock first = text->document()->find(QStringLiteral("<오류: 2번째줄>")).block();
        // A search without a hit gives an invalid block, whose position would mean nothing.
        ASSERT_TRUE(first.isValid());
        const QRect at = text->cursorRect(QTextCursor(first));
        EXPECT_TRUE(text->viewport()->rect().contains(at)) << at.y() << " of " << text->viewport()->height();
    }

    // Mended in the grid, the rows pass and are stored with the number as the
    // screens write it, and every empty cell as an empty text.
    struct Mend {
        // The grid row equals the row in the report. The last number has no dashes on purpose: it
        // must be stored as 777-88-99999.
        int row;
        const char* ein;
    } mends[] = {{2, "444-55-66666"}, {3, "555-66-77777"}, {6, "666-77-88888"}, {7, "7778899999"}};
    for (const Mend& m : mends)
        f->stFile->setCell(3, m.row, m.ein);
    click(f->sbTestData);
    EXPECT_EQ(messages.last(), kNoError);
    click(f->sbIns);
    EXPECT_EQ(messages.last(), QString("7건의 자료가 입력되었습니다.\r\r[OK]를 클릭하면, 이 화면이 종료됩니다."));
    EXPECT_EQ(scalar("select cust_ein as n from cust where cust_name = '마바'"), QString("222-33-44444"));
    EXPECT_EQ(scalar("select cust_ein as n from cust where cust_name = '자차'"), QString("777-88-99999"));
    EXPECT_EQ(scalar("select cust_ein as n from cust where cust_name = '카타'"), QString("333-44-55555"));
    EXPECT_EQ(scalar("select cust_ein || '/' || cust_ein2 as n from cust where cust_name = '다라 지점'"),
              QString("123-45-67890/0001"));
    // Builds one condition over the columns of the customer layout, so a column added there is
    // checked without a change here. A null in any of them would count the row.
    QStringList nulls;
    for (const SheetImport::Item& it : SheetImport::customers().items)
        nulls << it.column + " is null";
    EXPECT_EQ(scalar("select count(*) as n from cust where cust_pk <> '1' and (" + nulls.join(" or ") + ")").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) as n from cust where cust_email = '' and cust_ssn = ''").toInt(), 7);
}

// Opens the widest form, sixteen columns, in the smallest supported main window and requires each
// listed control to lie wholly inside the work area, both as opened and maximised.
TEST_F(SheetImportTest, the_customer_import_fits_a_1366_by_768_screen_with_every_control_in_reach)
{
    // A 1366 x 768 display less its task bar and the main window's title bar.
    mainWindow->resize(1366, 768 - 40 - 31);
    settle();
    ASSERT_TRUE(ScreenRegistry::open("frmCustAddExcel"));
    settle();
    TfrmCustAddExcel* f = frmCustAddExcel.data();
    ASSERT_TRUE(f);
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub);
    QWidget* area = sub->mdiArea()->viewport();
    QStringList lines{"구분,거래,회사명,사업자,종,대표,주민,주소,업태,종목,전화,팩스,배송,우편,메모,메일"};
    // Forty rows are more than the grid can show. The numbers run from 1000000000 upwards, so no
    // two customers share one.
    for (int i = 0; i < 40; ++i)
        lines << QString("회사,매출,상사%1,%2,,대표,,,,,,,,,,").arg(i).arg(1000000000 + i);
    load(f, writeCsv("many.csv", lines));

    QList<QWidget*> controls{f->sbIns,  f->sbExit, f->sbLoad, f->sbDelFile, f->sbTestData, f->sbInfo,
                             f->laTest, f->laLine, f->chOrder, f->coRow,     f->stFile};
    // Looked up by object name, which gives null when there is no such button; the assertion in
    // the loop catches that before the pointer is used.
    controls << f->findChild<QPushButton*>("sbCat1") << f->findChild<QPushButton*>("sbCat2");
    for (QLineEdit* e : f->previews)
        controls << e;
    for (QComboBox* c : f->coCols)
        controls << c;
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "as opened");
        if (maximised)
            sub->showMaximized();
        settle();
        for (QWidget* w : controls) {
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
            // Position and size in the work area's coordinates. A visible widget can still be cut
            // off, so both checks are needed.
            const QRect at(w->mapTo(area, QPoint(0, 0)), w->size());
            EXPECT_TRUE(area->rect().contains(at)) << w->objectName().toStdString();
        }
        // The preview boxes are wide enough to read a company name.
        EXPECT_GE(f->previews[2]->width(), f->previews[2]->fontMetrics().horizontalAdvance("(주)가나다라마바"));
        // Whole-number division drops a row that is only partly in view, and the height of the
        // first row stands for the others.
        const int rowsShown = f->stFile->viewport()->height() / f->stFile->rowHeight(0);
        EXPECT_GE(rowsShown, maximised ? 10 : 8);
    }
}

}

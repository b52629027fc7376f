/*
 * Drives the spreadsheet reader from file bytes to cell texts, kinds and error messages. Input
 * comes from stored fixtures, from small .xlsx packages built in memory, or from fixture bytes
 * patched at exact offsets. The fixture class writes these into a temporary folder, and read()
 * then fills a Sheet or returns false with a message, of which most checks compare the first line.
 * Number, date and CSV rules are also tested directly through SheetParse, without a file. Refused
 * input has to leave the Sheet without rows, and the limits are passed in so that small files can
 * reach them.
 */
#include "platform/AnsiFile.h"
#include "platform/SheetParse.h"
#include "platform/SheetReader.h"

#include <QFile>
#include <QMap>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace SheetReader;

namespace {

// Korean text is written as UTF-8 literals, so it has to be decoded as UTF-8 before it is compared
// with a QString.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString fixture(const char* name)
{
    // The macro is a string literal that the compiler joins with the slash, so it has to be
    // defined as quoted text without a trailing slash.
    return QStringLiteral(QVL_PLATFORM_FIXTURES "/") + QLatin1String(name);
}

// The first line of a message, the part that says what went wrong.
QString headline(const QString& message)
{
    // Lines of a message are parted by a carriage return; a message without one comes back whole,
    // and an empty message gives an empty headline.
    return message.section(QLatin1Char('\r'), 0, 0);
}

QStringList rowTexts(const Sheet& s, int row)
{
    // The list is as long as the stored row, so comparing it also checks how many cells the row
    // has. A row outside the sheet gives an empty list instead of an index failure.
    QStringList out;
    for (const Cell& c : s.rows.value(row))
        out << c.text;
    return out;
}

// The parts of an .xlsx package; a test changes what it needs and writes it.
struct Package {
    // Keyed by the path inside the archive, without a leading slash. A test can replace, add or
    // remove an entry before write() turns the map into a file.
    QMap<QString, QByteArray> parts;

    // Builds a package with one sheet whose parts refer to each other correctly, so that a test
    // which changes one part fails for that reason alone. The arguments are raw XML placed inside
    // sheetData, sst and styleSheet; nothing is escaped or checked.
    static Package minimal(const QByteArray& sheetData, const QByteArray& strings = {}, const QByteArray& styles = {})
    {
        Package p;
        p.parts["[Content_Types].xml"] = R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
        p.parts["_rels/.rels"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
        p.parts["xl/workbook.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
        // Targets are relative to the folder of the workbook, so worksheets/sheet1.xml means
        // xl/worksheets/sheet1.xml, the key used below.
        p.parts["xl/_rels/workbook.xml.rels"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";
        p.parts["xl/worksheets/sheet1.xml"] = sheet(sheetData);
        p.parts["xl/sharedStrings.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            + strings + "</sst>";
        p.parts["xl/styles.xml"] = R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            + styles + "</styleSheet>";
        return p;
    }

    static QByteArray sheet(const QByteArray& sheetData)
    {
        return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
            + sheetData + "</sheetData></worksheet>";
    }

    // Returns false when the archive can't be opened, filled or closed. Entries are only queued in
    // the loop; libzip reads and compresses them in zip_close, so its result decides whether the
    // file was written.
    bool write(const QString& path, zip_int32_t method = ZIP_CM_DEFLATE) const
    {
        int err = 0;
        // Truncating matters when a test writes to the same path again: entries of the earlier
        // archive would otherwise stay in the new one.
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!z)
            return false;
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            // The last argument 0 leaves the buffer with the map: libzip neither copies nor frees
            // it, so the parts must stay unchanged until zip_close has read them.
            zip_source_t* src = zip_source_buffer(z, it.value().constData(), static_cast<zip_uint64_t>(it.value().size()), 0);
            const zip_int64_t index = zip_file_add(z, it.key().toUtf8().constData(), src, ZIP_FL_OVERWRITE);
            // A source belongs to the archive only once it has been added. After a failed add it
            // has to be freed here, and the archive is dropped without writing.
            if (index < 0) {
                zip_source_free(src);
                zip_discard(z);
                return false;
            }
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), method, 1);
        }
        return zip_close(z) == 0;
    }
};

// Gives each test its own temporary folder, since a new fixture object is made for every test, and
// removes the folder with all files in it afterwards.
class SheetReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString write(const Package& p, const QString& name = QStringLiteral("t.xlsx")) const
    {
        // EXPECT is used because ASSERT returns without a value and so can't stand in a function
        // that returns the path.
        EXPECT_TRUE(p.write(path(name)));
        return path(name);
    }
    QString writeBytes(const QByteArray& bytes, const QString& name) const
    {
        // The file is closed, and its buffer flushed, when f goes out of scope; by the time the
        // caller has the path the bytes are there to be read.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        // An unreadable file gives an empty array, which then shows up as a failed read in the
        // calling test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

// --- Files made by the spreadsheet program --------------------------------

struct FixtureCase {
    const char* file;
    // Where a format differs from the workbook's values: a CSV holds what the
    // cells showed.
    QMap<QPair<int, int>, QString> differs;
    // False turns off the kind checks, since a CSV gives no kinds to compare.
    bool typed;   // cells carry their kinds (not in a CSV)
};

// Joins the temporary folder helpers with a parameter, so the same body runs once for each format.
class FixtureTest : public SheetReaderTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureTest, reads_the_first_sheet_with_its_values_and_its_empty_row)
{
    const FixtureCase& c = GetParam();
    Sheet sheet;
    QString error;
    ASSERT_TRUE(read(fixture(c.file), sheet, &error)) << error.toStdString();

    // Texts of the first sheet by zero-based row and column. The blank fourth row must keep its
    // place with ten empty cells, and blanks around a text and line breaks inside it must survive.
    QList<QStringList> expected = {
        {u("상품코드"), u("상품명"), u("규격"), u("단위"), u("판매단가"), u("구매단가"), u("안전재고"), u("면세"), u("메모"), u("입고일")},
        {"P001", u("사과 주스"), "1.5L", u("병"), "1200.5", "980.25", "1000", "F", u("과일 음료"), "2024-03-05"},
        {"P002", u("국수, 소면"), "500g", u("봉"), "3300", "2800", "20", "T", u("국수, 소면 묶음"), "2024-12-31 14:30:00"},
        {"", "", "", "", "", "", "", "", "", ""},
        {"12345", u("쌀 10kg \"특\""), "", u("포대"), "0.3", "-42.125", "1234567", "t", u(" 앞뒤 공백 "), u("첫째 줄\n둘째 줄")},
    };
    // Overrides single cells by (row, column): for the CSV, {1, 4} turns 1200.5 into the displayed
    // 1,200.50.
    for (auto it = c.differs.begin(); it != c.differs.end(); ++it)
        expected[it.key().first][it.key().second] = it.value();

    EXPECT_EQ(sheet.columnCount, 10);
    // ASSERT stops here on a wrong row count, before the loop compares rows that may not exist.
    ASSERT_EQ(sheet.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(rowTexts(sheet, r), expected[r]) << "row " << r + 1;
    if (c.typed) {
        EXPECT_EQ(sheet.kind(1, 4), CellKind::Number);
        EXPECT_EQ(sheet.kind(1, 9), CellKind::Date);
        EXPECT_EQ(sheet.kind(2, 4), CellKind::Number);   // a formula's result
        // A product code typed as digits is a number in the workbook, although the codes in the
        // rows above it are texts.
        EXPECT_EQ(sheet.kind(4, 0), CellKind::Number);
        EXPECT_EQ(sheet.kind(4, 2), CellKind::Empty);
    }
}

// The dot in the file name becomes an underscore because a test name may hold only letters, digits
// and underscores: products.xlsx runs as products_xlsx.
INSTANTIATE_TEST_SUITE_P(
    Formats, FixtureTest,
    ::testing::Values(FixtureCase{"products.xlsx", {}, true},
                      FixtureCase{"products.csv", {{{1, 4}, "1,200.50"}, {{2, 9}, "2024-12-31 14:30"}}, false},
                      // The spreadsheet program keeps 0 as the stored result of a text
                      // formula in an .xls (the spreadsheet recomputes it on opening).
                      FixtureCase{"products.xls", {{{2, 8}, "0"}}, true}),
    [](const auto& info) { return QString::fromLatin1(info.param.file).replace('.', '_').toStdString(); });

TEST_F(SheetReaderTest, a_workbook_is_read_by_its_content_whatever_its_extension_says)
{
    Sheet fromXlsx, fromXls;
    QString error;
    // The two formats swap extensions, one of them in capitals, so a reader that trusted the name
    // would hand each file to the wrong parser.
    const QString xlsxAsXls = writeBytes(readAll(fixture("products.xlsx")), "renamed.xls");
    const QString xlsAsXlsx = writeBytes(readAll(fixture("products.xls")), "renamed.XLSX");
    ASSERT_TRUE(read(xlsxAsXls, fromXlsx, &error)) << error.toStdString();
    ASSERT_TRUE(read(xlsAsXlsx, fromXls, &error)) << error.toStdString();
    // Row 1 has the same values in both files. Row 2 wouldn't do, as its text formula is stored as
    // 0 in the .xls.
    EXPECT_EQ(rowTexts(fromXlsx, 1), rowTexts(fromXls, 1));
}

// --- Cells of an .xlsx ----------------------------------------------------

TEST_F(SheetReaderTest, the_first_sheet_is_found_through_the_workbook_not_by_its_file_name)
{
    // The workbook is moved to book/main.xml, and the usual xl/worksheets/sheet1.xml stays as a
    // decoy with readable content.
    Package p = Package::minimal("");
    // Sheet order: a chart sheet, then "data.xml", then sheet1.xml.
    p.parts["_rels/.rels"] = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book/main.xml"/></Relationships>)";
    p.parts.remove("xl/workbook.xml");
    p.parts.remove("xl/_rels/workbook.xml.rels");
    p.parts["book/main.xml"] = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="C" sheetId="3" r:id="rId9"/><sheet name="B" sheetId="2" r:id="rId7"/><sheet name="A" sheetId="1" r:id="rId2"/></sheets></workbook>)";
    // The chart sheet comes first in the workbook but isn't a worksheet, and its target isn't in
    // the package. The next one, rId7, leads to /book/sheets/data.xml, counted from the package
    // root, while ../xl/worksheets/sheet1.xml is counted from book/. Neither the order of these
    // relationships nor the lowest sheetId gives the right answer.
    p.parts["book/_rels/main.xml.rels"] = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="../xl/worksheets/sheet1.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="charts/c.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/data.xml"/>
</Relationships>)";
    p.parts["xl/worksheets/sheet1.xml"] = Package::sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>sheet1</t></is></c></row>)");
    p.parts["book/sheets/data.xml"] = Package::sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>first</t></is></c></row>)");
    Sheet sheet;
    QString error;
    ASSERT_TRUE(read(write(p), sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.text(0, 0), "first");
}

TEST_F(SheetReaderTest, cells_arrive_as_the_spreadsheet_holds_their_values)
{
    // A cell's s attribute is a zero-based index into cellXfs, not a format number: s="3" picks
    // the fourth xf, whose numFmtId 165 is h:mm, so 0.75 of a day reads as 18:00:00.
    const QByteArray styles = R"(<numFmts><numFmt numFmtId="164" formatCode="yyyy&quot;년&quot; m&quot;월&quot; d&quot;일&quot;"/>
<numFmt numFmtId="165" formatCode="h:mm"/><numFmt numFmtId="166" formatCode="#,##0 &quot;원&quot;;[Red]\-#,##0"/>
<numFmt numFmtId="167" formatCode="0.00E+00"/></numFmts>
<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="167"/></cellXfs>)";
    const QByteArray strings = R"(<si><t>공유</t></si><si><r><t>굵게</t></r><r><t xml:space="preserve"> 보통</t></r></si>)";
    // Row 1 has one cell for each way a value can be stored. O1 has a style but no value and P1 an
    // empty string, so the used range should end at N1, the 14th column. The cells of row 2 have
    // no reference and are placed by their order.
    const QByteArray data = R"(<row r="1">
<c r="A1" t="inlineStr"><is><r><t>가</t></r><r><t xml:space="preserve"> 나</t></r><rPh sb="0" eb="1"><t>ka</t></rPh></is></c>
<c r="B1" t="b"><v>1</v></c><c r="C1" t="e"><f>NA()</f><v>#N/A</v></c><c r="D1" t="str"><f>X</f><v>a_x000D_b</v></c>
<c r="E1" t="d"><v>2024-02-29T00:00:00</v></c><c r="F1" s="1"><v>45351</v></c><c r="G1" s="2"><v>45351.5</v></c>
<c r="H1" s="3"><v>0.75</v></c><c r="I1" s="4"><v>1234.5</v></c><c r="J1" s="5"><v>1E+20</v></c>
<c r="K1"><v>0.30000000000000004</v></c><c r="L1"><v>1.5E-7</v></c><c r="M1" t="s"><v>0</v></c><c r="N1" t="s"><v>1</v></c>
<c r="O1" s="1"/><c r="P1" t="inlineStr"><is><t></t></is></c></row>
<row r="2"><c><v>1</v></c><c><v>2</v></c></row>)";
    Sheet sheet;
    QString error;
    ASSERT_TRUE(read(write(Package::minimal(data, strings, styles)), sheet, &error)) << error.toStdString();

    // Each entry holds the zero-based row and column, the expected text and the expected kind. A
    // date whose time is midnight loses the time, and a serial below one day shows the time alone.
    const QList<std::tuple<int, int, QString, CellKind>> cells = {
        {0, 0, u("가 나"), CellKind::Text},          // phonetic runs are not text
        {0, 1, "TRUE", CellKind::Boolean},
        {0, 2, "#N/A", CellKind::Error},
        {0, 3, "a\rb", CellKind::Text},
        {0, 4, "2024-02-29", CellKind::Date},
        {0, 5, "2024-02-29", CellKind::Date},       // a built-in date format
        {0, 6, "2024-02-29 12:00:00", CellKind::Date},
        {0, 7, "18:00:00", CellKind::Date},
        {0, 8, "1234.5", CellKind::Number},         // quoted "원" is no day
        {0, 9, "1E20", CellKind::Number},
        {0, 10, "0.3", CellKind::Number},
        {0, 11, "1.5E-7", CellKind::Number},
        {0, 12, u("공유"), CellKind::Text},
        {0, 13, u("굵게 보통"), CellKind::Text},
        {1, 0, "1", CellKind::Number},              // cells without a reference follow each other
        {1, 1, "2", CellKind::Number},
    };
    for (const auto& [r, c, text, kind] : cells) {
        EXPECT_EQ(sheet.text(r, c), text) << r << "," << c;
        EXPECT_EQ(sheet.kind(r, c), kind) << r << "," << c;
    }
    // Formatted cells without a value do not widen the used range.
    EXPECT_EQ(sheet.columnCount, 14);
}

TEST_F(SheetReaderTest, the_used_range_is_counted_from_a1_when_it_starts_further_in)
{
    Sheet sheet;
    QString error;
    // The first value is in B3 and the last in C4, so the sheet should count 4 rows and 3 columns,
    // with B3 found at (2, 1). Rows before the first value are filled with empty cells to the full
    // width.
    ASSERT_TRUE(read(write(Package::minimal(R"(<row r="3"><c r="B3"><v>1</v></c></row><row r="4"><c r="C4"><v>2</v></c></row>)")),
                     sheet, &error));
    EXPECT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.columnCount, 3);
    EXPECT_EQ(sheet.text(2, 1), "1");
    EXPECT_EQ(sheet.text(3, 2), "2");
    EXPECT_EQ(rowTexts(sheet, 0), QStringList({"", "", ""}));
}

TEST(SheetValues, numbers_and_serial_dates)
{
    // Values are rounded to 15 significant digits, which turns 0.1 + 0.2 into 0.3. A whole number
    // of 15 digits is still written out, while 1e15, with 16 digits, changes to exponent form.
    // Negative zero must lose its sign.
    const QList<std::pair<double, QString>> numbers = {
        {0.0, "0"}, {-0.0, "0"}, {1200.5, "1200.5"}, {0.1 + 0.2, "0.3"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E15"}, {-42.125, "-42.125"}, {1.0 / 3, "0.333333333333333"}, {0.0001, "0.0001"},
    };
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(SheetParse::numberText(value), text) << value;

    // Serial 60 is the 29 February 1900 that spreadsheets count but the calendar lacks, so 59 and
    // 61 lie on adjacent days. 45351.999999999 is less than a millisecond before midnight and
    // rounds up to the next day. The flag picks the 1904 date system, where day 0 is 1904-01-01;
    // serials out of range give an empty text.
    const QList<std::tuple<double, bool, QString>> dates = {
        {1, false, "1900-01-01"}, {59, false, "1900-02-28"}, {61, false, "1900-03-01"},
        {45351.999999999, false, "2024-03-01"}, {0.5, false, "12:00:00"}, {0, true, "1904-01-01"},
        {-1, false, ""}, {1e7, false, ""},
    };
    for (const auto& [serial, date1904, text] : dates)
        EXPECT_EQ(SheetParse::serialDateText(serial, date1904), text) << serial;

    // Built-in ids decide without a code; from 164 on the code is examined. Letters in a colour,
    // in quotes or in an exponent don't make a date, though [h] does. Only the first section
    // counts: 0;[Red]yyyy is a number format despite its second section.
    const QList<std::tuple<int, const char*, bool>> formats = {
        {14, "", true}, {22, "", true}, {4, "", false}, {49, "", false},
        {164, "yyyy-mm-dd;@", true}, {164, "[h]:mm", true}, {164, "[Red]0.00", false}, {164, "General", false},
        {164, "0.00E+00", false}, {164, "\"day\"0", false}, {164, "[$-412]AM/PM h:mm", true}, {164, "0;[Red]yyyy", false},
    };
    for (const auto& [id, code, date] : formats)
        EXPECT_EQ(SheetParse::isDateFormat(id, QString::fromUtf8(code)), date) << code;
}

// --- Hostile and damaged files --------------------------------------------

struct HostileCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // A function, so the package is built when its test runs and not while the cases are being
    // registered.
    std::function<Package()> make;
    Limits limits;
    const char* headline;
};

// First lines of the messages shown to the user, compared word for word; a change of wording in
// the reader has to be repeated here.
const char* kDoctype = "허용되지 않는 선언(DOCTYPE)이 들어 있는 파일입니다.";
const char* kUnpacked = "압축을 풀면 너무 커지는 파일입니다.";
const char* kRows = "자료의 행이 너무 많습니다.";
const char* kColumns = "자료의 열이 너무 많습니다.";
const char* kCells = "자료가 너무 많습니다.";
const char* kDamaged = "파일을 읽을 수 없습니다.";

Limits smallParts()
{
    Limits l;
    // One mebibyte, so that a sheet of three already goes over it and the test needs no huge file.
    // The other limits keep their defaults.
    l.maxPartBytes = 1024 * 1024;
    return l;
}

class HostileTest : public SheetReaderTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileTest, is_refused_with_a_message_and_nothing_read)
{
    const HostileCase& c = GetParam();
    Sheet sheet;
    // An old row is put in first, so that the final check proves a refused read empties the sheet
    // and doesn't just leave it untouched.
    sheet.rows = {{Cell{"old", CellKind::Text}}};
    QString error;
    EXPECT_FALSE(read(write(c.make()), sheet, &error, c.limits));
    EXPECT_EQ(headline(error), u(c.headline));
    EXPECT_EQ(sheet.rowCount(), 0);
}

// Each package is sound but for one thing, and the expected headline tells which rule refused it.
// A single cell at row 1000000 or in column XFD, the 16384th, is enough to break the row or column
// limit: positions count, not the number of cells written.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileTest,
    ::testing::Values(
        // A sheet that unpacks to more than a part may hold (the cap made small here).
        HostileCase{"zip_bomb", [] {
            Package p = Package::minimal("");
            // Three mebibytes of blanks shrink to very little in the archive, so only the unpacked
            // size can give the file away.
            p.parts["xl/worksheets/sheet1.xml"] = Package::sheet(QByteArray(3 * 1024 * 1024, ' '));
            return p;
        }, smallParts(), kUnpacked},
        HostileCase{"billion_laughs", [] {
            Package p = Package::minimal("");
            // Each entity repeats the one before it, so the text grows with every level. The
            // expected headline is that of the declaration: the refusal must not depend on how
            // large the text would become.
            p.parts["xl/worksheets/sheet1.xml"] = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">
<!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;"><!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
<!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">]>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&lol4;</t></is></c></row></sheetData></worksheet>)";
            return p;
        }, Limits{}, kDoctype},
        HostileCase{"external_entity", [] {
            Package p = Package::minimal(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
            // A1 refers to string 0, so this part is needed for the cell's value, and the
            // declaration in it has to be noticed there as well as in a sheet.
            p.parts["xl/sharedStrings.xml"] = R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY xxe SYSTEM "file:///etc/passwd">]>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&xxe;</t></si></sst>)";
            return p;
        }, Limits{}, kDoctype},
        HostileCase{"doctype_in_relationships", [] {
            Package p = Package::minimal("");
            // Only the opening root tag matches the search text, so the declaration lands between
            // the XML header and the root element, where XML allows it.
            p.parts["xl/_rels/workbook.xml.rels"].replace("<Relationships", "<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><Relationships");
            return p;
        }, Limits{}, kDoctype},
        HostileCase{"a_million_rows", [] { return Package::minimal(R"(<row r="1000000"><c r="A1000000"><v>1</v></c></row>)"); },
                    Limits{}, kRows},
        HostileCase{"the_last_column", [] { return Package::minimal(R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)"); },
                    Limits{}, kColumns},
        HostileCase{"far_corners", [] {
            // Column ALL is the 1000th (676 + 312 + 12), so two cells span 90,000 rows by 1000
            // columns, or 90 million cells. Rows and columns each stay within their own limit;
            // only their product is refused.
            return Package::minimal(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="90000"><c r="ALL90000"><v>1</v></c></row>)");
        }, Limits{}, kCells},
        HostileCase{"a_string_that_is_not_there", [] { return Package::minimal(R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)"); },
                    Limits{}, kDamaged},
        HostileCase{"no_workbook", [] {
            Package p = Package::minimal("");
            // The package relationships still name xl/workbook.xml, so the reader follows a link
            // to a part that is gone.
            p.parts.remove("xl/workbook.xml");
            return p;
        }, Limits{}, kDamaged},
        HostileCase{"broken_xml", [] { Package p = Package::minimal(""); p.parts["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row>"; return p; },
                    Limits{}, kDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetReaderTest, a_part_that_hides_its_size_is_stopped_at_the_cap_while_read)
{
    Package p = Package::minimal("");
    p.parts["xl/worksheets/sheet1.xml"] = Package::sheet(QByteArray(3 * 1024 * 1024, ' '));
    const QString file = write(p);
    // Declare 100 bytes for every entry, in the local headers and the central directory.
    QByteArray bytes = readAll(file);
    // Offsets from the start of a header: the unpacked size is at 22 and the name at 30 in a local
    // header, at 24 and 46 in a central one.
    struct Header {
        const char* signature;
        int sizeAt, nameAt;
    };
    // The name is compared as well as the signature, so only the worksheet's headers are patched;
    // xl/workbook.xml already differs at the eighth character. The size keeps its four bytes, so
    // nothing else in the archive moves.
    for (const Header& h : {Header{"PK\x03\x04", 22, 30}, Header{"PK\x01\x02", 24, 46}})
        for (qsizetype i = bytes.indexOf(h.signature); i >= 0; i = bytes.indexOf(h.signature, i + 4))
            if (bytes.mid(i + h.nameAt, 8) == "xl/works")
                qToLittleEndian<quint32>(100, bytes.data() + i + h.sizeAt);
    // Written over the same t.xlsx that file points to, so the read below gets the patched bytes.
    writeBytes(bytes, "t.xlsx");
    Sheet sheet;
    QString error;
    // The declared 100 bytes pass a check of the headers, so the refusal has to come from counting
    // what is really unpacked.
    EXPECT_FALSE(read(file, sheet, &error, smallParts()));
    EXPECT_EQ(headline(error), u(kUnpacked));
}

TEST_F(SheetReaderTest, a_real_sheet_of_a_million_rows_is_refused_early)
{
    QByteArray data;
    // Close to the length of one row times a million, so that appending seldom has to move the
    // data.
    data.reserve(48 * 1000000);
    for (int r = 1; r <= 1000000; ++r)
        data += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    Package p = Package::minimal(data);
    Sheet sheet;
    QString error;
    // Unlike the single far cell above, every row is present here. The default limits apply, and
    // the row limit must be the one reported, not the unpacked size.
    EXPECT_FALSE(read(write(p), sheet, &error));
    EXPECT_EQ(headline(error), u(kRows));
}

TEST_F(SheetReaderTest, limits_admit_exactly_their_number)
{
    // Four cells are written, but the used range is 3 rows by 2 columns, so it counts as 6 cells.
    const QByteArray three = R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>1</v></c></row>
<row r="2"><c r="A2"><v>1</v></c></row><row r="3"><c r="A3"><v>1</v></c></row>)";
    const QString file = write(Package::minimal(three));
    struct Case {
        int rows, columns;
        qint64 cells;
        const char* headline;   // empty: read
    };
    // The first case sets each limit to exactly what the sheet needs and is read; each of the
    // others lowers one limit by one and must name that limit.
    for (const Case& c : {Case{3, 2, 6, ""}, Case{2, 2, 6, kRows}, Case{3, 1, 6, kColumns}, Case{3, 2, 5, kCells}}) {
        Limits l;
        l.maxRows = c.rows;
        l.maxColumns = c.columns;
        l.maxCells = c.cells;
        Sheet sheet;
        QString error;
        // An empty headline means the read should succeed, and the next check then also requires
        // that no message was left behind.
        EXPECT_EQ(read(file, sheet, &error, l), *c.headline == 0) << c.rows << c.columns << c.cells;
        EXPECT_EQ(headline(error), u(c.headline));
    }
}

TEST_F(SheetReaderTest, a_damaged_or_foreign_file_is_refused)
{
    QByteArray xls = readAll(fixture("products.xls"));
    // The workbook stream renamed: a compound file without a workbook (so is an encrypted .xlsx).
    QByteArray noWorkbook = xls;
    // The name is stored in UTF-16, two bytes a letter. The length 16 is given because the text
    // contains zero bytes, at which a plain literal would end.
    const QByteArray name = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    // Swapping W for X keeps the length, so the rest of the compound file stays where its tables
    // say it is.
    noWorkbook.replace(noWorkbook.indexOf(name), 2, QByteArray("X\0", 2));
    // The cut .xlsx loses the end of the archive, where a zip keeps its directory. A compound file
    // without a workbook has its own message, which mentions a password, and so has an extension
    // the reader doesn't know.
    const QList<std::tuple<QString, QByteArray, QString>> cases = {
        {"text.xlsx", "just text", u(kDamaged)},
        {"cut.xls", xls.left(1500), u(kDamaged)},
        {"cut.xlsx", readAll(fixture("products.xlsx")).left(3000), u(kDamaged)},
        {"nobook.xls", noWorkbook, u("암호가 설정되었거나 읽을 수 없는 형식의 파일입니다.")},
        {"notes.txt", "a,b", u("파일을 확인해주십시오.")},
    };
    for (const auto& [file, bytes, expected] : cases) {
        Sheet sheet;
        QString error;
        EXPECT_FALSE(read(writeBytes(bytes, file), sheet, &error)) << file.toStdString();
        EXPECT_EQ(headline(error), expected) << file.toStdString();
    }
    Sheet sheet;
    QString error;
    // A file that isn't there is told apart from one that is damaged.
    EXPECT_FALSE(read(path("missing.xlsx"), sheet, &error));
    EXPECT_EQ(headline(error), u("파일을 열 수 없습니다."));
}

TEST_F(SheetReaderTest, formula_results_of_an_xls_come_from_its_records)
{
    QByteArray xls = readAll(fixture("products.xls"));
    // Finds a FORMULA record by its first eight bytes: type 6, body length, zero-based row and
    // column, all little-endian 16-bit. The result lies past the 4-byte header and 6 bytes of row,
    // column and format. The lengths belong to this fixture, so saving it anew may change them.
    auto formula = [&](int len, int row, int column) {
        QByteArray head("\x06\x00", 2);
        for (int v : {len, row, column})
            head += char(v & 0xFF), head += char(v >> 8);
        const qsizetype at = xls.indexOf(head);
        EXPECT_GE(at, 0) << row << "," << column;
        return at + 4 + 6;   // the stored result
    };
    // E3 becomes TRUE, E5 #DIV/0!, and I3 a text given by a STRING record in
    // place of the record that follows it (J3, which is lost).
    const qsizetype e3 = formula(31, 2, 4), e5 = formula(41, 4, 4), i3 = formula(37, 2, 8);
    ASSERT_TRUE(e3 > 0 && e5 > 0 && i3 > 0);
    // FF FF in the last two bytes marks a result that isn't a number, and the first byte gives its
    // type: 1 a boolean with its value in the third byte, 2 an error whose code 7 is #DIV/0!, 0 a
    // text held in the record that follows.
    xls.replace(e3, 8, QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8));
    xls.replace(e5, 8, QByteArray("\x02\x00\x07\x00\x00\x00\xFF\xFF", 8));
    xls.replace(i3, 8, QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8));
    // Back 10 bytes to the start of the I3 record, then over its 4-byte header and 37-byte body to
    // the record after it.
    const qsizetype next = i3 - 10 + 4 + 37;
    // Makes sure a NUMBER record with a 14-byte body stands here, since the next step overwrites
    // exactly its 18 bytes.
    ASSERT_EQ(xls.mid(next, 4), QByteArray("\x03\x02\x0e\x00", 4));
    // The STRING record fills the same 18 bytes: a 4-byte header, then a body of 14 made of the
    // length 11, a flag byte and 11 letters. A different size would shift everything behind it.
    xls.replace(next, 18, QByteArray("\x07\x02\x0e\x00\x0b\x00\x00", 7) + "text result");

    Sheet sheet;
    QString error;
    ASSERT_TRUE(read(writeBytes(xls, "f.xls"), sheet, &error)) << error.toStdString();
    EXPECT_EQ(sheet.text(2, 4), "TRUE");
    EXPECT_EQ(sheet.kind(2, 4), CellKind::Boolean);
    EXPECT_EQ(sheet.text(4, 4), "#DIV/0!");
    EXPECT_EQ(sheet.kind(4, 4), CellKind::Error);
    EXPECT_EQ(sheet.text(2, 8), "text result");
    EXPECT_EQ(sheet.kind(2, 8), CellKind::Text);
    EXPECT_EQ(sheet.text(2, 9), "");
}

TEST_F(SheetReaderTest, an_xls_declaring_huge_sheets_is_refused_before_it_is_loaded)
{
    // Every DIMENSION record claims 65,536 rows of 256 columns; the library
    // would take memory for all of them.
    QByteArray xls = readAll(fixture("products.xls"));
    const QByteArray dimension("\x00\x02\x0e\x00", 4);
    // After the 4-byte header come the first row and the row after the last, four bytes each, then
    // two 2-byte columns, which puts the end row at 8 and the end column at 14. 65,536 by 256
    // claims 16,777,216 cells, and it's the cell limit that must answer.
    for (qsizetype i = xls.indexOf(dimension); i >= 0; i = xls.indexOf(dimension, i + 4)) {
        qToLittleEndian<quint32>(65536, xls.data() + i + 8);
        qToLittleEndian<quint16>(256, xls.data() + i + 14);
    }
    Sheet sheet;
    QString error;
    EXPECT_FALSE(read(writeBytes(xls, "big.xls"), sheet, &error));
    EXPECT_EQ(headline(error), u(kCells));
}

// --- CSV ------------------------------------------------------------------

TEST(CsvText, fields_follow_rfc_4180_and_unquoted_text_reads_as_it_stands)
{
    // Each text is paired with the rows it should give. Rows keep their own length and aren't
    // padded, and CR, LF and CRLF all end a line. A quote still open at the end of the text closes
    // there.
    const QList<std::pair<const char*, QList<QStringList>>> cases = {
        {"a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"\"a,b\",c", {{"a,b", "c"}}},
        {"\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"\"two\r\nlines\",x\ny", {{"two\nlines", "x"}, {"y"}}},
        {"a\"b\", c ,\"\"", {{"a\"b\"", " c ", ""}}},          // a quote inside a field and blanks stay
        {" \"a,b\"", {{" \"a", "b\""}}},                        // a quote after a blank opens nothing
        {"a\n\nb\rc", {{"a"}, {""}, {"b"}, {"c"}}},             // an empty line is an empty row
        {"a,b\n1\n1,2,3", {{"a", "b"}, {"1"}, {"1", "2", "3"}}},
        {"\"open,end", {{"open,end"}}},
        {"\"x\"y,z", {{"xy", "z"}}},
        {"", {}},
    };
    for (const auto& [text, rows] : cases) {
        Sheet sheet;
        ASSERT_EQ(SheetParse::parseCsv(QString::fromUtf8(text), Limits{}, sheet), SheetParse::Fault::None) << text;
        QList<QStringList> got;
        for (int r = 0; r < sheet.rowCount(); ++r)
            got << rowTexts(sheet, r);
        EXPECT_EQ(got, rows) << text;
        // The column count is that of the first row, even when a later one is longer: a,b followed
        // by 1,2,3 counts 2 columns.
        EXPECT_EQ(sheet.columnCount, rows.isEmpty() ? 0 : rows[0].size()) << text;
    }
}

TEST_F(SheetReaderTest, csv_in_code_page_949_or_utf8_with_or_without_a_mark)
{
    const QString text = u("상품코드,상품명,단가\r\nA-1,\"사과, 배\",1200\r\n");
    // The same text in three encodings, which the reader has to tell apart from the bytes alone;
    // the expected row is the same each time.
    for (const QByteArray& bytes : {AnsiFile::encode(text), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), text.toUtf8()}) {
        Sheet sheet;
        QString error;
        ASSERT_TRUE(read(writeBytes(bytes, "list.CSV"), sheet, &error)) << error.toStdString();
        ASSERT_EQ(sheet.rowCount(), 2);
        EXPECT_EQ(rowTexts(sheet, 1), QStringList({"A-1", u("사과, 배"), "1200"}));
        EXPECT_EQ(sheet.kind(1, 1), CellKind::Text);
    }
}

TEST(CsvText, too_many_rows_fields_or_cells_are_refused)
{
    Limits l;
    l.maxRows = 2;
    l.maxColumns = 3;
    l.maxCells = 5;
    // A line break at the end starts no further row, so the first text has two rows and passes.
    // The last one keeps to 2 rows and 3 columns, but its 6 cells exceed the 5 allowed.
    const QList<std::pair<const char*, SheetParse::Fault>> cases = {
        {"a\nb\n", SheetParse::Fault::None},
        {"a\nb\nc", SheetParse::Fault::TooManyRows},
        {"a,b,c,d", SheetParse::Fault::TooManyColumns},
        {"a,b,c\nd,e,f", SheetParse::Fault::TooManyCells},
    };
    for (const auto& [text, fault] : cases) {
        Sheet sheet;
        EXPECT_EQ(SheetParse::parseCsv(QString::fromUtf8(text), l, sheet), fault) << text;
    }
}

TEST(CsvText, an_overlong_cell_is_refused_and_control_characters_are_dropped)
{
    Limits l;
    l.maxCellChars = 5;
    Sheet sheet;
    EXPECT_EQ(SheetParse::parseCsv(QStringLiteral("12345,a"), l, sheet), SheetParse::Fault::None);
    EXPECT_EQ(SheetParse::parseCsv(QStringLiteral("123456,a"), l, sheet), SheetParse::Fault::CellTooLong);
    // An unclosed quote would otherwise take the rest of the file into one cell.
    EXPECT_EQ(SheetParse::parseCsv(QStringLiteral("a,\"open\nb,c\nd,e\n"), l, sheet), SheetParse::Fault::CellTooLong);

    // The length 11 is given so that the zero byte doesn't end the text early. A tab is kept,
    // unlike the other control characters, and a field of nothing but those becomes empty without
    // losing its place.
    ASSERT_EQ(SheetParse::parseCsv(QString::fromUtf8("A\0-1,\x01\x02,x\ty", 11), Limits{}, sheet), SheetParse::Fault::None);
    EXPECT_EQ(rowTexts(sheet, 0), QStringList({"A-1", "", "x\ty"}));
    EXPECT_TRUE(sheet.rows[0][1].text.isEmpty());
}

TEST_F(SheetReaderTest, an_overlong_csv_cell_is_refused_with_a_message)
{
    Sheet sheet;
    QString error;
    // The quote is never closed, so all 40,000 letters fall into one cell, which is more than the
    // default limit allows.
    EXPECT_FALSE(read(writeBytes("a,\"" + QByteArray(40000, 'x'), "open.csv"), sheet, &error));
    EXPECT_TRUE(error.contains(u("한 칸에 든 글자가 너무 많습니다."))) << error.toStdString();
    EXPECT_EQ(sheet.rowCount(), 0);
}

TEST(SheetFormat, by_the_extension_of_the_file_name)
{
    // Only what follows the last dot of the file name counts, in capitals or not; a dot in a
    // folder name, as in /a.xlsx/list, is ignored.
    const QList<std::pair<const char*, Format>> cases = {
        {"/data/list.xlsx", Format::Xlsx}, {"C:/a.b/list.XLS", Format::Xls}, {"list.2024.01.csv", Format::Csv},
        {"/a.xlsx/list", Format::Unknown}, {"list.txt", Format::Unknown}, {"list.", Format::Unknown},
    };
    for (const auto& [p, f] : cases)
        EXPECT_EQ(formatOf(QString::fromUtf8(p)), f) << p;
}

}

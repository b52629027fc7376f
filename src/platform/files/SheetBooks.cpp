/*
 * Reads the first worksheet of an .xlsx or .xls file into a Sheet. readBook checks the size and
 * picks the format by the file's first bytes, not by its extension. For .xlsx, readXlsx walks the
 * zip from part to part, each one streamed through withPart into a SheetParse function. For .xls,
 * readXls scans the raw bytes first and lets the library open the file only when the scan is
 * within the limits. Failures go through fail(), which fills the reason, and the small handle
 * structs close the libraries' handles on every return.
 */
#include "platform/files/SheetBooks.h"
#include "platform/SheetParse.h"
#include "platform/SheetText.h"

#include <QFile>
#include <freexl.h>
#include <zip.h>

using SheetParse::Fault;

namespace SheetReader {

using namespace Text;

namespace {

// --- .xlsx --------------------------------------------------------------

struct Archive {
    // Owned by this struct. The archive is opened read-only, so it is discarded rather than
    // closed: there is nothing to write back.
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

// A missing part is kept apart from a fault, because the caller decides whether it matters: a
// workbook may do without shared strings or styles, but not without its worksheet.
struct PartOutcome {
    Fault fault = Fault::None;
    bool missing = false;
    bool tooLarge = false;
};

// Streams one part through a parser. Its unpacked size is checked as declared
// and again while it is read, since a crafted archive can declare anything.
PartOutcome withPart(zip_t* zip, const QString& name, const Limits& limits,
                     const std::function<Fault(const SheetParse::Pull&)>& parse)
{
    PartOutcome outcome;
    // An empty name counts as missing without a lookup, so a caller can pass the path of an
    // optional part that no relationship named. The lookup ignores case.
    const zip_int64_t index = name.isEmpty() ? -1 : zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        outcome.missing = true;
        return outcome;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        outcome.fault = Fault::Malformed;
        return outcome;
    }
    // The declared size is only used when the archive gives one. A part that declares too much is
    // refused here, before any of it is unpacked.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(limits.maxPartBytes)) {
        outcome.tooLarge = true;
        outcome.fault = Fault::Source;
        return outcome;
    }
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        outcome.fault = Fault::Malformed;
        return outcome;
    }
    qint64 total = 0;
    // The parser draws its input through this function: a positive result is a byte count, 0 is
    // the end and -1 stops it. The count runs over the whole part, so many small reads hit the
    // same limit as one large read.
    const SheetParse::Pull pull = [&](char* buf, qint64 max) -> qint64 {
        const zip_int64_t n = zip_fread(file, buf, static_cast<zip_uint64_t>(max));
        if (n < 0)
            return -1;
        total += n;
        if (total > limits.maxPartBytes) {
            outcome.tooLarge = true;
            return -1;
        }
        return n;
    };
    outcome.fault = parse(pull);
    zip_fclose(file);
    return outcome;
}

bool partFailed(const PartOutcome& o, const Limits& limits, QString* error, Sheet& out)
{
    if (o.tooLarge)
        return !fail(error, unpackedTooLarge(), out);
    if (o.fault != Fault::None)
        return !fail(error, faultMessage(o.fault, limits), out);
    return false;
}

bool readXlsx(const QString& path, Sheet& out, QString* error, const Limits& limits)
{
    // The zip error code separates a file that could not be opened or read from one that was read
    // but is no sound archive.
    int err = 0;
    Archive archive;
    archive.zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!archive.zip)
        return fail(error, err == ZIP_ER_OPEN || err == ZIP_ER_NOENT || err == ZIP_ER_READ ? cannotOpen() : damaged(), out);
    zip_t* zip = archive.zip;

    // The package names its workbook; the workbook names its sheets in order,
    // and its relationships name their parts.
    QList<SheetParse::Relationship> packageRels;
    PartOutcome o = withPart(zip, QStringLiteral("_rels/.rels"), limits,
                             [&](const SheetParse::Pull& p) { return SheetParse::readRelationships(p, packageRels); });
    if (partFailed(o, limits, error, out))
        return false;
    // Stands when the package relationships are missing or name no office document. Otherwise the
    // first matching relationship replaces it.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const auto& rel : packageRels)
        if (rel.type.endsWith(QLatin1String("/officeDocument"))) {
            workbookPart = SheetParse::resolveTarget(QString(), rel.target);
            break;
        }

    SheetParse::Workbook workbook;
    o = withPart(zip, workbookPart, limits, [&](const SheetParse::Pull& p) { return SheetParse::readWorkbook(p, workbook); });
    if (o.missing)
        return fail(error, damaged(), out);
    if (partFailed(o, limits, error, out))
        return false;

    // Required, unlike the package relationships: without them the sheet ids of the workbook
    // cannot be turned into part names.
    QList<SheetParse::Relationship> rels;
    o = withPart(zip, SheetParse::relationshipsPartOf(workbookPart), limits,
                 [&](const SheetParse::Pull& p) { return SheetParse::readRelationships(p, rels); });
    if (o.missing)
        return fail(error, damaged(), out);
    if (partFailed(o, limits, error, out))
        return false;

    // The first sheet that is a worksheet (a chart sheet has no cells).
    QString sheetPart, stringsPart, stylesPart;
    // The outer loop follows the workbook's sheet order and the inner one looks up each id, so the
    // order of the relationships does not matter. With a chart sheet first and a worksheet second,
    // the first id matches no "/worksheet" type and the second one is taken.
    for (const QString& id : workbook.sheetIds) {
        for (const auto& rel : rels)
            if (rel.id == id && rel.type.endsWith(QLatin1String("/worksheet"))) {
                sheetPart = SheetParse::resolveTarget(workbookPart, rel.target);
                break;
            }
        if (!sheetPart.isEmpty())
            break;
    }
    if (sheetPart.isEmpty())
        return fail(error, noSheet(), out);
    for (const auto& rel : rels) {
        if (stringsPart.isEmpty() && rel.type.endsWith(QLatin1String("/sharedStrings")))
            stringsPart = SheetParse::resolveTarget(workbookPart, rel.target);
        else if (stylesPart.isEmpty() && rel.type.endsWith(QLatin1String("/styles")))
            stylesPart = SheetParse::resolveTarget(workbookPart, rel.target);
    }

    // Strings and styles are read before the worksheet, because its parser takes both lists as
    // input. If either part is missing, its list stays empty and reading goes on.
    QStringList strings;
    o = withPart(zip, stringsPart, limits,
                 [&](const SheetParse::Pull& p) { return SheetParse::readSharedStrings(p, strings, limits); });
    if (partFailed(o, limits, error, out))
        return false;
    QList<bool> dateStyles;
    o = withPart(zip, stylesPart, limits, [&](const SheetParse::Pull& p) { return SheetParse::readDateStyles(p, dateStyles); });
    if (partFailed(o, limits, error, out))
        return false;

    // The last part read, and the only one that fills out. The limits go along, so the parser can
    // stop in the middle of a sheet.
    o = withPart(zip, sheetPart, limits, [&](const SheetParse::Pull& p) {
        return SheetParse::readWorksheet(p, strings, dateStyles, workbook.date1904, limits, out);
    });
    if (o.missing)
        return fail(error, noSheet(), out);
    if (partFailed(o, limits, error, out))
        return false;
    return true;
}

// --- .xls ---------------------------------------------------------------

struct XlsHandle {
    // Owned by this struct. It stays null until freexl_open sets it, so an early return closes
    // nothing.
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

// Works in two passes. scanXls reads the raw bytes for the sheet's name, its size and its formula
// cells, then freexl opens the same path again for the values. The limits are tested between the
// two, since the library loads the workbook as a whole.
bool readXls(const QString& path, Sheet& out, QString* error, const Limits& limits)
{
    QByteArray bytes;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, cannotOpen(), out);
        // One byte more than the limit is asked for, so a file over the limit shows itself by the
        // size of the result without being read to its end.
        bytes = f.read(limits.maxFileBytes + 1);
        if (bytes.size() > limits.maxFileBytes)
            return fail(error, fileTooLarge(limits), out);
    }
    SheetParse::XlsScan scan;
    if (const Fault fault = SheetParse::scanXls(bytes, limits, scan); fault != Fault::None)
        return fail(error, faultMessage(fault, limits), out);
    // Lets go of the file's bytes before the library loads its own copy. The scan result is still
    // needed further down.
    bytes = {};
    // A password-protected .xlsx is also stored in this container format, without a workbook
    // stream, so a missing workbook is reported as encryption too.
    if (!scan.workbookFound || scan.encrypted)
        return fail(error, encrypted(), out);
    if (scan.firstSheetName.isEmpty())
        return fail(error, noSheet(), out);
    // The library holds every declared cell of every sheet at once.
    if (scan.declaredCells > 4 * limits.maxCells)
        return fail(error, tooManyCells(limits), out);
    // Rows and columns are tested one by one for a precise message, then as a product. The product
    // is taken in 64 bits: 70,000 rows by 40,000 columns make 2,800,000,000 cells, more than an
    // int holds.
    if (scan.rows > limits.maxRows)
        return fail(error, tooManyRows(limits), out);
    if (scan.columns > limits.maxColumns)
        return fail(error, tooManyColumns(limits), out);
    if (static_cast<qint64>(scan.rows) * scan.columns > limits.maxCells)
        return fail(error, tooManyCells(limits), out);

    XlsHandle xls;
    if (freexl_open(QFile::encodeName(path).constData(), &xls.handle) != FREEXL_OK)
        return fail(error, damaged(), out);
    unsigned int value = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        return fail(error, encrypted(), out);
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(error, noSheet(), out);
    // The scan and the library may number the sheets differently, so the sheet is found again by
    // its name. If no name matches, index stays 0, the library's first sheet.
    unsigned short index = 0;
    for (unsigned short i = 0; i < sheets && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, i, &name) == FREEXL_OK && name
            && QString::fromUtf8(name) == scan.firstSheetName) {
            index = i;
            break;
        }
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.handle, index) != FREEXL_OK
        || freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        return fail(error, damaged(), out);
    // The library's own dimensions are tested as well, because they, not the scan's, set the size
    // of the allocation below.
    if (static_cast<qint64>(rows) * columns > limits.maxCells || rows > static_cast<unsigned int>(limits.maxRows)
        || columns > limits.maxColumns)
        return fail(error, tooManyCells(limits), out);

    out = {};
    // A full grid of empty cells, so that place can write by index. It is cut down to the used
    // range at the end.
    out.rows = QList<QList<Cell>>(static_cast<qsizetype>(rows), QList<Cell>(columns));
    int lastRow = 0, lastColumn = 0;
    // Stores a cell and widens the used range; a cell with empty text does neither. Both marks are
    // counts, not indexes: a value at row 4, column 2 makes lastRow at least 5 and lastColumn at
    // least 3.
    auto place = [&](int r, int c, Cell cell) {
        if (cell.text.isEmpty())
            return;
        out.rows[r][c] = std::move(cell);
        lastRow = std::max(lastRow, r + 1);
        lastColumn = std::max(lastColumn, c + 1);
    };
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(xls.handle, r, c, &v) != FREEXL_OK)
                return fail(error, damaged(), out);
            switch (v.type) {
            case FREEXL_CELL_INT:
                place(r, c, {QString::number(v.value.int_value), CellKind::Number});
                break;
            case FREEXL_CELL_DOUBLE:
                place(r, c, {SheetParse::numberText(v.value.double_value), CellKind::Number});
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                place(r, c, SheetParse::textCell(QString::fromUtf8(v.value.text_value), CellKind::Text));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // The library hands dates and times over as text already, so this text is kept as
                // it is and only marked as a date.
                place(r, c, {QString::fromUtf8(v.value.text_value), CellKind::Date});
                break;
            default:
                break;
            }
        }
    }
    // Formula cells come from the workbook's records: the library reports them empty.
    for (auto& f : scan.formulas)
        if (f.row < static_cast<int>(rows) && f.column < columns && out.rows[f.row][f.column].kind == CellKind::Empty)
            place(f.row, f.column, std::move(f.cell));
    // The used range ends at the last cell that holds a value.
    out.rows.resize(lastRow);
    // Every kept row gets the same width, which columnCount then states. A sheet without values
    // ends with no rows and no columns.
    for (auto& row : out.rows)
        row.resize(lastColumn);
    out.columnCount = lastColumn;
    return true;
}

}

// Opens the file only to test its size and fetch its first bytes. The inner block closes it before
// a reader opens the path again.
bool readBook(const QString& path, Sheet& out, QString* error, const Limits& limits)
{
    QByteArray head;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, cannotOpen(), out);
        if (f.size() > limits.maxFileBytes)
            return fail(error, fileTooLarge(limits), out);
        head = f.read(8);
    }
    // Two bytes are enough to choose the zip reader; whether the archive is sound shows when it is
    // opened.
    if (head.startsWith("PK"))
        return readXlsx(path, out, error, limits);
    // The length is given, so the comparison covers exactly eight bytes. A shorter file gives a
    // shorter head and falls through to the damaged message.
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return readXls(path, out, error, limits);
    return fail(error, damaged(), out);
}


}

#include "FuzzInput.h"
#include "platform/SheetParse.h"

#include <cstdio>

using namespace SheetParse;

// The input holds the shared strings, the styles and the sheet, separated by NUL
// bytes (which XML cannot hold); the workbook and relationship parsers read it whole.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = all.split('\0');
    SheetReader::Limits limits;
    limits.maxRows = 2000;
    limits.maxColumns = 200;
    limits.maxCells = 20000;
    // Parts arrive in chunks of varying size, as they come out of the archive.
    const qint64 chunk = 1 + static_cast<qint64>(size % 509);

    QStringList strings;
    (void)readSharedStrings(pullFrom(parts.value(0), chunk), strings, limits);
    FUZZ_CHECK(strings.size() <= limits.maxCells);
    QList<bool> dates;
    (void)readDateStyles(pullFrom(parts.value(1), chunk), dates);

    SheetReader::Sheet sheet;
    const Fault f = readWorksheet(pullFrom(parts.size() > 2 ? parts[2] : all, chunk), strings, dates, size & 1, limits, sheet);
    if (f == Fault::None) {
        FUZZ_CHECK(sheet.rows.size() <= limits.maxRows);
        FUZZ_CHECK(sheet.columnCount <= limits.maxColumns);
        FUZZ_CHECK(static_cast<qint64>(sheet.rows.size()) * sheet.columnCount <= limits.maxCells);
        for (const auto& row : sheet.rows) {
            FUZZ_CHECK(row.size() == sheet.columnCount);
            for (const auto& cell : row)
                FUZZ_CHECK(cell.text.isEmpty() == (cell.kind == SheetReader::CellKind::Empty));
        }
    } else {
        FUZZ_CHECK(sheet.rows.isEmpty());
    }

    Workbook workbook;
    (void)readWorkbook(pullFrom(all, chunk), workbook);
    QList<Relationship> rels;
    (void)readRelationships(pullFrom(all, chunk), rels);
    for (const Relationship& rel : rels) {
        const QString part = resolveTarget(QStringLiteral("xl/workbook.xml"), rel.target);
        FUZZ_CHECK(!part.split(QLatin1Char('/')).contains(QStringLiteral("..")));
        FUZZ_CHECK(!part.startsWith(QLatin1Char('/')));
    }
    return 0;
}

/*
 * Checks the CSV reader on arbitrary bytes in three ways: the sheet stays within its limits, text
 * without quotes matches a plain split on line ends and commas, and the rows survive being written
 * out quoted and parsed again. Input the parser refuses ends the run early, as there is no sheet
 * to compare.
 */
#include "FuzzInput.h"
#include "platform/SheetParse.h"

#include <QRegularExpression>
#include <cstdio>

using namespace SheetParse;

namespace {
// Reduces a sheet to its cell texts, so that two readings compare with == whatever else their
// cells carry.
QList<QStringList> texts(const SheetReader::Sheet& sheet)
{
    QList<QStringList> out;
    for (const auto& row : sheet.rows) {
        QStringList fields;
        for (const auto& cell : row)
            fields << cell.text;
        out << fields;
    }
    return out;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = decodeCsv(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    SheetReader::Limits limits;
    limits.maxRows = 5000;
    limits.maxColumns = 500;
    limits.maxCells = 50000;
    SheetReader::Sheet sheet;
    if (parseCsv(text, limits, sheet) != Fault::None)
        return 0;
    const QList<QStringList> rows = texts(sheet);
    FUZZ_CHECK(rows.size() <= limits.maxRows);
    FUZZ_CHECK(sheet.columnCount == (rows.isEmpty() ? 0 : rows[0].size()));

    // Without quotes a line is cut at every comma, as it always was; control
    // characters other than tab leave the cells.
    if (!text.contains(QLatin1Char('"'))) {
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        QStringList lines = text.split(lineEnd);
        // A final line end opens no further row: "a\n" splits into "a" and "", and the empty tail
        // is dropped. Empty text leaves no lines.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QList<QStringList> plain;
        for (const QString& line : lines) {
            QStringList fields = line.split(QLatin1Char(','));
            for (QString& f : fields)
                f.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t'); });
            plain << fields;
        }
        FUZZ_CHECK(plain == rows);
    }

    // Written back with every field quoted, the file reads the same.
    QString written;
    for (const QStringList& row : rows) {
        QStringList quoted;
        // Taken by value because replace() edits in place; the text a"b is written as "a""b".
        for (QString field : row)
            quoted << QLatin1Char('"') + field.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        written += quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    SheetReader::Sheet again;
    FUZZ_CHECK(parseCsv(written, limits, again) == Fault::None);
    FUZZ_CHECK(texts(again) == rows);
    return 0;
}

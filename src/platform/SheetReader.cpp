/*
 * Picks a reader by the file's extension and gives bounds-checked access to the cells it returns.
 * Spreadsheets go through the function table that FilesModule hands out, while CSV files are read
 * here: the bytes pass through decodeCsv, then parseCsv, under the caller's limits. A refusal made
 * here leaves the sheet empty, so no partial result reaches the caller.
 */
#include "platform/SheetReader.h"

#include "platform/FilesModule.h"
#include "platform/SheetParse.h"
#include "platform/SheetText.h"

#include <QFile>
#include <QFileInfo>

using SheetParse::Fault;

namespace SheetReader {

using namespace Text;

QString Sheet::text(int row, int column) const
{
    // The column is checked against its own row, not columnCount, because CSV rows may differ in
    // length.
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row][column].text;
}

CellKind Sheet::kind(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return CellKind::Empty;
    return rows[row][column].kind;
}

Format formatOf(const QString& path)
{
    // Only the last path component counts, so a dot in a folder name is ignored: "a.b/list" is
    // Unknown, "list.old.CSV" is Csv.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return Format::Unknown;
    const QString ext = name.mid(dot + 1).toLower();
    if (ext == QLatin1String("xlsx"))
        return Format::Xlsx;
    if (ext == QLatin1String("xls"))
        return Format::Xls;
    if (ext == QLatin1String("csv"))
        return Format::Csv;
    return Format::Unknown;
}

bool read(const QString& path, Sheet& out, QString* error, const Limits& limits)
{
    switch (formatOf(path)) {
    case Format::Xlsx:
    case Format::Xls:
        return readSpreadsheet(path, out, error, limits);
    case Format::Csv:
        return readCsv(path, out, error, limits);
    default:
        return fail(error, unknownType(), out);
    }
}

bool readSpreadsheet(const QString& path, Sheet& out, QString* error, const Limits& limits)
{
    const FilesModule::Functions* files = FilesModule::get(error);
    if (!files) {
        // get was already given error, so only the sheet is left to empty.
        out = {};
        return false;
    }
    return files->readSpreadsheet(path, out, error, limits);
}

bool readCsv(const QString& path, Sheet& out, QString* error, const Limits& limits)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, cannotOpen(), out);
    if (f.size() > limits.maxFileBytes)
        return fail(error, fileTooLarge(limits), out);
    // Asking for one byte over the limit catches a file that grew after the size test, without
    // reading the rest of it.
    const QByteArray bytes = f.read(limits.maxFileBytes + 1);
    if (bytes.size() > limits.maxFileBytes)
        return fail(error, fileTooLarge(limits), out);
    const Fault fault = SheetParse::parseCsv(SheetParse::decodeCsv(bytes), limits, out);
    if (fault != Fault::None)
        return fail(error, faultMessage(fault, limits), out);
    return true;
}

}

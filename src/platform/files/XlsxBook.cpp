/*
 * Writes one worksheet to an .xlsx file with libxlsxwriter in its constant-memory mode. In that
 * mode a row is flushed once a later one begins, so writeBook must go strictly downwards: the
 * frame's upper cells, the heading, the table's rows pulled one by one from the cell reader, then
 * the lower cells. Number cells pass through amount(), which decides between a real number and
 * plain text. The file is complete only after workbook_close succeeds.
 */
#include "platform/files/XlsxBook.h"
#include "platform/PrivateFile.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <xlsxwriter.h>

namespace XlsxSheet {
namespace {
// A worksheet name may hold neither []:*?/\ nor more than 31 characters.
QString sheetNameFor(const QString& name)
{
    // Forbidden characters become spaces, and trimming comes before the cut: "a/b" gives "a b",
    // and "[]" gives nothing, so it becomes "Sheet1".
    QString s = name;
    for (QChar c : QStringLiteral("[]:*?/\\"))
        s.replace(c, QLatin1Char(' '));
    s = s.trimmed().left(31);
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

// "-1,234.50" -> -1234.5 with 2 decimals shown; false for anything else.
bool amount(const QString& text, double* value, int* decimals)
{
    // Commas are dropped wherever they stand, without a check of the grouping.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    *value = t.toDouble(&ok);
    if (!ok || t.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return false;
    // A spreadsheet keeps fifteen significant digits: a longer amount goes as
    // the text shown rather than as a different number.
    int significant = 0;
    // Zeros before the first other digit do not count: "0.0012" has 2 significant digits,
    // "1234.50" has 6.
    bool leading = true;
    for (QChar c : t) {
        if (!c.isDigit())
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++significant;
    }
    if (significant > 15)
        return false;
    const int dot = t.indexOf(QLatin1Char('.'));
    *decimals = dot < 0 ? 0 : static_cast<int>(t.size()) - dot - 1;
    return true;
}
}

bool writeBook(const QString& path, const QString& sheetName, const QList<Column>& columns, int rowCount,
           const CellReader& cell, QString* error, const Frame& frame)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;   // rows go to the file as written
    const QByteArray file = QFile::encodeName(path);
    // prepare must succeed before the library creates the file; both failures end in the same
    // message.
    lxw_workbook* book = PrivateFile::prepare(path) ? workbook_new_opt(file.constData(), &options) : nullptr;
    if (!book) {
        if (error)
            *error = QStringLiteral("파일을 만들 수 없습니다.");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetNameFor(sheetName).toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    QHash<int, lxw_format*> numberFormats;   // decimals -> "#,##0.00"
    auto numberFormat = [&](int decimals) {
        // Shared by cells with the same number of decimals, so the workbook gets at most eleven
        // number formats. The new hash slot starts as null and is filled through the reference;
        // the workbook owns the format. Two decimals give "#,##0.00".
        decimals = qBound(0, decimals, 10);
        lxw_format*& f = numberFormats[decimals];
        if (!f) {
            f = workbook_add_format(book);
            const QByteArray pattern = decimals ? "#,##0." + QByteArray(decimals, '0') : QByteArray("#,##0");
            format_set_num_format(f, pattern.constData());
        }
        return f;
    };

    // Rows go out in order (constant memory): the cells above, the table, the cells below.
    auto writeCells = [&](const QList<Cell>& cells) {
        for (const Cell& k : cells) {
            double value = 0;
            int decimals = 0;
            if (k.number && amount(k.text, &value, &decimals))
                worksheet_write_number(sheet, static_cast<lxw_row_t>(k.row), static_cast<lxw_col_t>(k.column), value,
                                       numberFormat(decimals));
            else if (!k.text.isEmpty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(k.row), static_cast<lxw_col_t>(k.column),
                                       k.text.toUtf8().constData(), nullptr);
        }
    };
    // Sorted copies, since the caller's frame is const and may list its cells in any order, while
    // the rows must go out ascending.
    QList<Cell> before = frame.before, after = frame.after;
    auto byRow = [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; };
    std::sort(before.begin(), before.end(), byRow);
    std::sort(after.begin(), after.end(), byRow);
    writeCells(before);
    // Row r of the table lands at top + r + 1: with the heading in row 3, the first data row is
    // row 4.
    const int top = frame.headingRow;
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].widthPixels > 0)
            worksheet_set_column_pixels(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        static_cast<uint32_t>(columns[c].widthPixels), nullptr);
        worksheet_write_string(sheet, static_cast<lxw_row_t>(top), static_cast<lxw_col_t>(c),
                               columns[c].heading.toUtf8().constData(), bold);
    }
    for (int r = 0; r < rowCount; ++r) {
        const auto row = static_cast<lxw_row_t>(top + r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const QString text = cell(r, c);
            // Empty cells are not written at all.
            if (text.isEmpty())
                continue;
            const auto col = static_cast<lxw_col_t>(c);
            double value = 0;
            int decimals = 0;
            if (columns[c].number && amount(text, &value, &decimals))
                worksheet_write_number(sheet, row, col, value, numberFormat(decimals));
            else
                worksheet_write_string(sheet, row, col, text.toUtf8().constData(), nullptr);
        }
    }
    writeCells(after);
    // This call finishes the file and frees the book with its sheet and formats, even on failure,
    // so none of them may be used afterwards. A failed file is removed, so no partial one stays.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(path);
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

}

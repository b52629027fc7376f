/*
 * Turns a recipient file into MsgRecipient rows and writes such rows back as CSV. SheetReader does
 * the parsing for both file kinds; read() then decides which cell is company, name or phone.
 */
#include "messaging/RecipientFile.h"

#include "master/CsvText.h"
#include "platform/AnsiFile.h"
#include "platform/SheetReader.h"

namespace RecipientFile {

Kind kindOf(const QString& path)
{
    switch (SheetReader::formatOf(path)) {
    case SheetReader::Format::Xlsx:
    case SheetReader::Format::Xls:
        return Kind::Spreadsheet;
    case SheetReader::Format::Csv:
        return Kind::Csv;
    default:
        return Kind::Other;
    }
}

bool read(const QString& path, QVector<MsgRecipient>& rows, QString* error, QString* skipped)
{
    // Cleared before the file is opened, so a failed read leaves no rows from an earlier file.
    rows.clear();
    SheetReader::Sheet sheet;
    const bool csv = kindOf(path) == Kind::Csv;
    // A recipient is one line: a quote running over the line's end was never closed.
    SheetReader::Limits limits;
    limits.quotedLineBreaks = false;
    if (!SheetReader::read(path, sheet, error, limits))
        return false;
    // Reached after a successful read only; on failure the caller's `skipped` keeps its old text.
    if (skipped) {
        skipped->clear();
        if (!sheet.unclosedQuoteLines.isEmpty()) {
            QStringList lines;
            for (int l : sheet.unclosedQuoteLines)
                lines << QString::number(l);
            *skipped = QStringLiteral("따옴표(\")가 닫히지 않은 줄은 불러오지 않았습니다.\r\r")
                + lines.join(QStringLiteral(", ")) + QStringLiteral("번째 줄을 확인해주십시오.");
        }
    }
    for (int r = 0; r < sheet.rowCount(); ++r) {
        MsgRecipient m;
        m.row = r + 1;
        const auto& cells = sheet.rows[r];
        // A spreadsheet row keeps its three columns even when cells are blank; the field count
        // decides for CSV alone.
        if (!csv || cells.size() >= 3) {
            m.company = sheet.text(r, 0);
            m.name = sheet.text(r, 1);
            m.phone = sheet.text(r, 2);
            // Puts back the commas the parser split at: A,B,010,1234 gives the phone "010" and
            // then "010,1234".
            for (qsizetype c = 3; csv && c < cells.size(); ++c)
                m.phone += QLatin1Char(',') + cells[c].text;
        } else if (cells.size() == 2) {
            m.company = sheet.text(r, 0);
            m.phone = sheet.text(r, 1);
        } else {
            m.phone = sheet.text(r, 0);
        }
        rows.push_back(m);
    }
    return true;
}

bool write(const QString& path, const QVector<MsgRecipient>& rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const MsgRecipient& r : rows)
        lines << CsvText::line({r.company, r.name, r.phone});
    return AnsiFile::writeLines(path, lines);
}

}

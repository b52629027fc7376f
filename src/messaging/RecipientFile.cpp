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

bool read(const QString& path, QVector<MsgRecipient>& rows, QString* error)
{
    rows.clear();
    SheetReader::Sheet sheet;
    const bool csv = kindOf(path) == Kind::Csv;
    if (!SheetReader::read(path, sheet, error))
        return false;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        MsgRecipient m;
        m.row = r + 1;
        const auto& cells = sheet.rows[r];
        if (!csv || cells.size() >= 3) {
            m.company = sheet.text(r, 0);
            m.name = sheet.text(r, 1);
            m.phone = sheet.text(r, 2);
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

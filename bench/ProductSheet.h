#pragma once
#include <QFile>
#include <QStringList>
#include <xlsxwriter.h>

// The product rows the sheet benchmarks read: nine columns, Korean text, prices
// and stock as numbers.
inline QStringList productRow(int i)
{
    return {QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("상품 %1호 (특판)").arg(i),
            QStringLiteral("%1kg").arg(i % 50 + 1),
            QStringLiteral("박스"),
            QString::number(1000 + i % 977 + 0.5, 'f', 1),
            QString::number(800 + i % 613),
            QString::number(i % 100),
            i % 7 ? QStringLiteral("F") : QStringLiteral("T"),
            QStringLiteral("메모 %1").arg(i % 31)};
}

// The rows as an .xlsx file, below the headings when there are any.
inline bool writeProductsXlsx(const QString& path, int rows, const QStringList& headings = {})
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(ws, 0, c, headings[c].toUtf8().constData(), nullptr);
    const int first = headings.isEmpty() ? 0 : 1;
    for (int r = 0; r < rows; ++r) {
        const QStringList row = productRow(r);
        for (int c = 0; c < row.size(); ++c) {
            if (c >= 4 && c <= 6)
                worksheet_write_number(ws, first + r, c, row[c].toDouble(), nullptr);
            else
                worksheet_write_string(ws, first + r, c, row[c].toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

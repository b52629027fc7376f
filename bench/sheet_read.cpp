// Reading a 10,000-row product list from .xlsx against the same rows from a CSV
// file (the floor: one pass over plain text), both written here first.
//   sheet_read [rows]
#include "BenchDb.h"
#include "platform/AnsiFile.h"
#include "platform/SheetReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <xlsxwriter.h>

namespace {

QStringList productRow(int i)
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

bool writeXlsx(const QString& path, int rows)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < rows; ++r) {
        const QStringList row = productRow(r);
        for (int c = 0; c < row.size(); ++c) {
            if (c >= 4 && c <= 6)
                worksheet_write_number(ws, r, c, row[c].toDouble(), nullptr);
            else
                worksheet_write_string(ws, r, c, row[c].toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool writeCsv(const QString& path, int rows)
{
    QStringList lines;
    for (int r = 0; r < rows; ++r)
        lines << productRow(r).join(QLatin1Char(','));
    return AnsiFile::writeLines(path, lines);
}

// The best of five runs, in milliseconds.
double best(const std::function<bool()>& run)
{
    return bestMillis(5, [&] {
        if (!run()) {
            fprintf(stderr, "read failed\n");
            exit(1);
        }
    });
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("products.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("products.csv"));
    if (!writeXlsx(xlsx, rows) || !writeCsv(csv, rows)) {
        fprintf(stderr, "cannot write the files\n");
        return 1;
    }
    auto reader = [](const QString& path, int rows) {
        return [path, rows] {
            SheetReader::Sheet sheet;
            QString error;
            return SheetReader::read(path, sheet, &error) && sheet.rowCount() == rows && sheet.text(rows - 1, 8).startsWith(QStringLiteral("메모"));
        };
    };
    const double xlsxMs = best(reader(xlsx, rows));
    const double csvMs = best(reader(csv, rows));
    printf("%d rows x 9 columns\n", rows);
    printf("xlsx: %8.1f ms  (%.0f rows/s)\n", xlsxMs, rows / xlsxMs * 1000);
    printf("csv:  %8.1f ms  (floor)\n", csvMs);
    printf("xlsx / csv: %.2f\n", xlsxMs / csvMs);
    return 0;
}

// Reading a 10,000-row product list from .xlsx against the same rows from a CSV
// file (the floor: one pass over plain text), both written here first.
//   sheet_read [rows]
#include "BenchDb.h"
#include "ProductSheet.h"
#include "platform/AnsiFile.h"
#include "platform/SheetReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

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
    if (!writeProductsXlsx(xlsx, rows) || !writeCsv(csv, rows)) {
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
    BenchDb::printBeside(QStringLiteral("xlsx read (%1 rows/s)").arg(rows / xlsxMs * 1000, 0, 'f', 0), xlsxMs, csvMs,
                         QStringLiteral("the same rows from a CSV file"));
    return 0;
}

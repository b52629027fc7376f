// Pages per second of a 1,000-row list report written to PDF.
//   report_bench [rows]
#include "BenchDb.h"
#include "platform/AppPaths.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The XML declaration has to be the very first text, so it follows the opening parenthesis with no
// line break. The names must agree with main: UserSet is the data source, Me1 to Me6 are the row
// keys, meDate1 and meDate2 are variables, and the empty texts meCom and MeSUM are filled by name.
// A closing parenthesis followed by a double quote inside the template would end the literal
// early.
const char* const kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <page paper="A4" fontSize="9">
    <band type="title" height="60">
      <text name="meTitle" left="0" top="0" width="718" height="32" align="center" fontSize="16" bold="true">매출현황 - 기간별</text>
      <text name="meCom" left="0" top="36" width="300" height="20"></text>
      <text left="418" top="36" width="300" height="20" align="right">[meDate1] ~ [meDate2]</text>
    </band>
    <band type="pageHeader" height="24">
      <text left="0" top="0" width="80" height="24" align="center" valign="center" frame="all" fill="#e8e8e8">발행일</text>
      <text left="80" top="0" width="190" height="24" align="center" valign="center" frame="all" fill="#e8e8e8">거래처</text>
      <text left="270" top="0" width="160" height="24" align="center" valign="center" frame="all" fill="#e8e8e8">상품</text>
      <text left="430" top="0" width="96" height="24" align="center" valign="center" frame="all" fill="#e8e8e8">공급가액</text>
      <text left="526" top="0" width="96" height="24" align="center" valign="center" frame="all" fill="#e8e8e8">세액</text>
      <text left="622" top="0" width="96" height="24" align="center" valign="center" frame="all" fill="#e8e8e8">합계</text>
    </band>
    <band type="data" source="UserSet" height="22">
      <text left="0" top="0" width="80" height="22" align="center" valign="center" frame="all">[Me1]</text>
      <text left="80" top="0" width="190" height="22" valign="center" frame="all">[Me2]</text>
      <text left="270" top="0" width="160" height="22" valign="center" frame="all">[Me3]</text>
      <text left="430" top="0" width="96" height="22" align="right" valign="center" frame="all" format="#,##0">[Me4]</text>
      <text left="526" top="0" width="96" height="22" align="right" valign="center" frame="all" format="#,##0">[Me5]</text>
      <text left="622" top="0" width="96" height="22" align="right" valign="center" frame="all" format="#,##0">[Me6]</text>
    </band>
    <band type="summary" height="30">
      <text name="MeSUM" left="0" top="6" width="718" height="20" align="right" bold="true"></text>
    </band>
    <band type="pageFooter" height="24">
      <text left="0" top="4" width="718" height="20" align="center">[Page] / [TotalPages]</text>
    </band>
  </page>
</report>
)";

// The floor: the same cells drawn straight to a PDF by Qt, as many rows to a
// page as the report laid out, each text in its framed cell.
double plainPdf(const Report::Rows& data, int pages, const QString& file)
{
    QElapsedTimer t;
    t.start();
    QPdfWriter w(file);
    // Page size and resolution are set before the painter starts, so they hold from the first page
    // on.
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(72);
    QPainter p(&w);
    QFont font = p.font();
    font.setPointSize(9);
    p.setFont(font);
    // Rounds up, so the rows fit into the given number of pages: 1000 rows on 30 pages give 1029 /
    // 30 = 34 a page, with 14 on the last. The outer max keeps the result at 1 for empty data,
    // because it is a divisor below.
    const int perPage = std::max(1, static_cast<int>((data.size() + pages - 1) / std::max(1, pages)));
    const int lefts[] = {0, 80, 270, 430, 526, 622};
    const int widths[] = {80, 190, 160, 96, 96, 96};
    const char* const names[] = {"Me1", "Me2", "Me3", "Me4", "Me5", "Me6"};
    for (int i = 0; i < data.size(); ++i) {
        // The painter already starts on a page, so row 0 must not ask for a new one or the file
        // would open with a blank page.
        if (i > 0 && i % perPage == 0)
            w.newPage();
        const int top = 84 + (i % perPage) * 18;
        for (int c = 0; c < 6; ++c) {
            const QRect cell(lefts[c], top, widths[c], 18);
            p.drawRect(cell);
            // Columns 3 to 5 are the amounts and go to the right, as in the template. Their digits
            // are drawn as stored, 10123 and not 10,123, since the floor does no number
            // formatting.
            p.drawText(cell, c >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter,
                       data[i].value(QLatin1String(names[c])));
        }
    }
    // Ending the painter finishes the PDF, so it must come before the clock is read or part of the
    // writing would go unmeasured.
    p.end();
    return t.nsecsElapsed() / 1e6;
}

}

int main(int argc, char** argv)
{
    // Called before the application object exists, because Qt picks its platform plugin while
    // constructing it.
    BenchDb::preferOffscreen();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    QTemporaryDir dir;
    // The folder is set before the path is asked for, so the template lands in the temporary
    // folder, where load later looks it up by the same name.
    AppPaths::setProgramFolder(dir.path());
    QFile f(AppPaths::file("ListSaleDate.fr3"));
    if (!f.open(QIODevice::WriteOnly) || f.write(kTemplate) < 0)
        return 1;
    // Closing flushes the buffered text to disk; the report opens the file by itself and could
    // otherwise read a cut-off template.
    f.close();

    Report::Rows data;
    data.reserve(rows);
    for (int i = 1; i <= rows; ++i) {
        // 10000LL makes the product 64-bit, as an int would overflow from row 214,749 on. Row 1
        // has supply 10123, tax 1012 by truncating division and sum 11135.
        const qint64 supply = 10000LL * i + 123;
        // The day runs from 01 to 28 and is padded to two digits, so it is valid in any month; row
        // 1 gives 2021-11-02 and row 28 gives 2021-11-01.
        data.append({{"Me1", QStringLiteral("2021-11-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                     {"Me2", QStringLiteral("가나다라 상사 %1").arg(i)},
                     {"Me3", QStringLiteral("무선 마우스 M-%1").arg(i % 97)},
                     {"Me4", QString::number(supply)},
                     {"Me5", QString::number(supply / 10)},
                     {"Me6", QString::number(supply + supply / 10)}});
    }

    const int runs = 5;
    // In milliseconds, starting far above a real run so that the first one replaces them. The two
    // minima are kept apart, so the total may join the prepare of one run with the export of
    // another.
    double bestPrepare = 1e9, bestPdf = 1e9;
    int pages = 0;
    qint64 bytes = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // A new report for each run, so parsing the template is paid for every time and no
        // laid-out pages carry over.
        Report r;
        if (!r.load("ListSaleDate.fr3"))
            return 1;
        // Objects are found by their template names, so this follows load; texts, variables and
        // rows are all in place before prepare lays out the pages.
        r.object("meCom").setText(QStringLiteral("(주)큐브이엘"));
        r.object("MeSUM").setText(QStringLiteral("합계금액: 1,234,567,890"));
        r.setVariable("meDate1", "2021-11-01");
        r.setVariable("meDate2", "2021-11-30");
        r.setDataSource("UserSet", data);
        r.prepare();
        const double prepareMs = t.nsecsElapsed() / 1e6;
        // Restarted so that the export is timed without load and prepare.
        t.restart();
        const QString pdf = dir.filePath("list.pdf");
        if (!r.exportPdf(pdf))
            return 1;
        const double pdfMs = t.nsecsElapsed() / 1e6;
        bestPrepare = std::min(bestPrepare, prepareMs);
        bestPdf = std::min(bestPdf, pdfMs);
        pages = r.pageCount();
        bytes = QFileInfo(pdf).size();
    }
    const double total = bestPrepare + bestPdf;
    std::printf("report_bench: %d rows, %d pages, PDF %lld bytes (best of %d runs)\n", rows, pages,
                static_cast<long long>(bytes), runs);
    std::printf("  load+prepare %8.1f ms\n  PDF export   %8.1f ms\n  total        %8.1f ms\n", bestPrepare, bestPdf,
                total);
    // The total is in milliseconds, hence the division: 34 pages in 500 ms make 68 pages per
    // second.
    std::printf("  %.1f pages per second, %.0f rows per second\n", pages / (total / 1000.0), rows / (total / 1000.0));
    // Measured after the report runs because plainPdf needs their page count to spread the rows in
    // the same way.
    double floor = 1e9;
    for (int run = 0; run < runs; ++run)
        floor = std::min(floor, plainPdf(data, pages, dir.filePath("plain.pdf")));
    std::printf("  floor: the same cells drawn straight to a PDF by Qt  %8.1f ms   the report %.2fx (%s)\n", floor,
                total / floor, qPrintable(BenchDb::load()));
    return 0;
}

/*
 * Turns a list page's rows into a printed report, an on-screen preview, a PDF or a spreadsheet.
 * Each route first has the page's remaining rows fetched, then reads cell text from the page's
 * model. Print, preview and PDF share one prepared report, while the spreadsheet is written
 * straight from the columns visible in the grid. Saving by button picks a file name from the
 * page's output rule, writes the file and then offers to open it. The printer name comes from one
 * source shared by all list screens.
 */
#include "frames/ListScreen.h"
#include "frames/ListPageState.h"

#include "ui/ShellRoutines.h"
#include "platform/AppPaths.h"
#include "platform/XlsxSheet.h"
#include "report/Report.h"
#include "ui/Messages.h"
#include "ui/SafeConnect.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>

// ---- Print, preview, PDF and spreadsheet of the grid's rows

namespace {
std::function<QString()>& printerSource()
{
    static std::function<QString()> f;
    return f;
}

// Asked anew for each print or preview, so a changed printer takes effect without setting the
// source again. Empty while no source is set.
QString printerName()
{
    return printerSource() ? printerSource()() : QString();
}
}

void ListScreen::setPrinterSource(std::function<QString()> printer)
{
    printerSource() = std::move(printer);
}

void ListScreen::addOutputButtons(ListOutputs outputs)
{
    if (outputs & ListOutput::Preview)
        onSignal(addButton("sbPreview", QStringLiteral("미리보기")), &QPushButton::clicked, this, [this] { sbPreviewClick(); });
    if (outputs & ListOutput::Print)
        onSignal(addButton("sbPrint", QStringLiteral("인쇄")), &QPushButton::clicked, this, [this] { sbPrintClick(); });
    if (outputs & ListOutput::Pdf)
        onSignal(addButton("sbPdf", QStringLiteral("PDF 저장")), &QPushButton::clicked, this, [this] { sbPdfClick(); });
    if (outputs & ListOutput::Excel)
        onSignal(addButton("sbExcel", QStringLiteral("엑셀 저장")), &QPushButton::clicked, this, [this] { sbExcelClick(); });
}

// The first entry is the headings, so a page without rows still gives one entry. Hidden columns
// are left out of headings and rows alike.
QList<QStringList> ListScreen::exportRows(int page) const
{
    // Rows may still be arriving in batches; without this the result would stop at those read so
    // far. Fetching changes the screen, hence the cast in a const method.
    const_cast<ListScreen*>(this)->fetchAllRows(page);
    const PageState& p = state(page);
    QList<int> shown;
    QStringList headings;
    for (int c = 0; c < p.decl.columns.size(); ++c)
        if (!p.grid->isColumnHidden(c)) {
            shown << c;
            headings << p.decl.columns[c].heading;
        }
    QList<QStringList> out{headings};
    for (int r = 0; r < p.model->rowCount(); ++r) {
        QStringList row;
        for (int c : shown)
            row << p.model->text(r, c);
        out << row;
    }
    return out;
}

// False when the page has no template, when it has no rows and does not ask for an empty one, or
// when loading or preparing fails. Hidden columns are still offered to the report, unlike in the
// spreadsheet.
bool ListScreen::prepareReport(int page, Report& r)
{
    fetchAllRows(page);
    const PageState& p = state(page);
    if (p.decl.reportTemplate.isEmpty() || (p.model->rowCount() == 0 && !p.decl.output.emptyRow))
        return false;
    if (!r.load(p.decl.reportTemplate))
        return false;
    // Every column by its field and its report name, and the row number as "no".
    QStringList names;
    // Runs parallel to names. With column 0 having field "a" and report name "b", and column 1
    // only field "c", names is a, b, c, no and columnOf is 0, 0, 1.
    QList<int> columnOf;
    for (int c = 0; c < p.decl.columns.size(); ++c)
        for (const QString& n : {p.decl.columns[c].field, p.decl.columns[c].reportName})
            if (!n.isEmpty()) {
                names << n;
                columnOf << c;
            }
    // Must stay last: it has no entry in columnOf, and an index past that list's end is what
    // yields the row number, counted from 1.
    names << QStringLiteral("no");
    const ListModel* m = p.model;
    // With no rows and emptyRow set this is 1, and the reader below answers that row with empty
    // text, its "no" included.
    const int rows = std::max(m->rowCount(), p.decl.output.emptyRow ? 1 : 0);
    r.setDataSource(p.decl.reportSource, names, rows, [m, columnOf](int row, int k) {
        if (row >= m->rowCount())
            return QString();
        return k < columnOf.size() ? m->text(row, columnOf[k]) : QString::number(row + 1);
    });
    // Runs after the data source is set and before prepare(), so what the page fills in is there
    // when the pages are made.
    if (p.decl.fillReport)
        p.decl.fillReport(r);
    return r.prepare();
}

bool ListScreen::print(int page)
{
    Report r;
    return prepareReport(page, r) && r.print(printerName());
}

void ListScreen::preview(int page, const QString& printedText)
{
    Report r;
    if (!prepareReport(page, r))
        return;
    // "PDF저장" in the preview writes the pages shown, by the page's output rule.
    const auto savePdf = [this, page, &r] {
        // The name is chosen at each save, not when the preview opens. The report is held by
        // reference, so this may run only while preview() has not returned.
        const QString path = newSaveFile(page, true);
        if (r.exportPdf(path))
            offerSavedFile(path, true);
    };
    const auto printed = [printedText] {
        if (!printedText.isEmpty())
            Msg::show(printedText);
    };
    r.preview(printerName(), savePdf, printed);
}

bool ListScreen::exportPdf(int page, const QString& path)
{
    Report r;
    return prepareReport(page, r) && r.exportPdf(path);
}

// Having no rows is not a failure here, unlike for the report. A failed write is told to the user
// before false is returned.
bool ListScreen::exportXlsx(int page, const QString& path)
{
    fetchAllRows(page);
    const PageState& p = state(page);
    QList<int> shown;
    QList<XlsxSheet::Column> columns;
    for (int c = 0; c < p.decl.columns.size(); ++c) {
        const ListColumn& col = p.decl.columns[c];
        if (p.grid->isColumnHidden(c))
            continue;
        // Maps sheet columns to model columns: with column 1 of three hidden, shown is 0, 2, and
        // sheet column 1 reads model column 2.
        shown << c;
        columns << XlsxSheet::Column{col.heading, p.grid->columnWidth(c),
                                     // Words a mapping shows stay text; its amounts are numbers.
                                     col.kind == ColumnKind::Money || col.kind == ColumnKind::Quantity};
    }
    const ListModel* m = p.model;
    QString error;
    const QString sheet = !p.decl.output.sheetName.isEmpty() ? p.decl.output.sheetName
                          : p.decl.caption.isEmpty()       ? windowTitle()
                                                           : p.decl.caption;
    const int rows = std::max(m->rowCount(), p.decl.output.emptyRow ? 1 : 0);
    const XlsxSheet::Frame frame = p.decl.output.sheet ? p.decl.output.sheet(rows) : XlsxSheet::Frame{};
    if (!XlsxSheet::write(path, sheet, columns, rows,
                          [m, shown](int row, int k) { return row < m->rowCount() ? m->text(row, shown[k]) : QString(); },
                          &error, frame)) {
        Msg::show(QStringLiteral("파일을 저장하지 못했습니다.\r\r") + path + QStringLiteral("\r") + error);
        return false;
    }
    return true;
}

QString ListScreen::newSaveFile(int page, bool pdf) const
{
    const ListPage::Output& rule = state(page).decl.output;
    // A PDF prefers its own stem, then the common one; if that is empty too, the window title with
    // an underscore serves.
    QString stem = pdf && !rule.pdfStem.isEmpty() ? rule.pdfStem : rule.stem;
    if (stem.isEmpty())
        stem = windowTitle() + QLatin1Char('_');
    return AppPaths::newSaveFile(stem, pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx"));
}

// Returns the path written, even if the user declines to open the file, or an empty string when
// the export failed.
QString ListScreen::saveByRule(int page, bool pdf)
{
    const QString path = newSaveFile(page, pdf);
    if (!(pdf ? exportPdf(page, path) : exportXlsx(page, path)))
        return {};
    offerSavedFile(path, pdf);
    return path;
}

void ListScreen::offerSavedFile(const QString& path, bool pdf)
{
    const QString folder = QDir::toNativeSeparators(AppPaths::saveFolder() + QLatin1Char('/'));
    const QString saved = pdf ? QStringLiteral(" 에 PDF파일이 저장되었습니다.") : QStringLiteral(" 에 엑셀파일이 저장되었습니다.");
    // The file is looked for only after a yes, as it may have gone while the question stood open.
    if (Msg::askYesNo(folder + saved + QStringLiteral("\r\r파일을 확인하시겠습니까?"), Msg::Kind::Information)
        && QFileInfo::exists(path))
        RunFile(path, QString(), QString());
}

QString ListScreen::savePdf(int page)
{
    return saveByRule(page, true);
}

QString ListScreen::saveXlsx(int page)
{
    return saveByRule(page, false);
}

void ListScreen::sbPrintClick()
{
    if (print(currentPage()))
        Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
}

void ListScreen::sbPreviewClick()
{
    preview(currentPage());
}

void ListScreen::sbPdfClick()
{
    savePdf(currentPage());
}

void ListScreen::sbExcelClick()
{
    saveXlsx(currentPage());
}

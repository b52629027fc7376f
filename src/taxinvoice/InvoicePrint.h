#pragma once
#include "report/Report.h"
#include "taxinvoice/TaxInvoice.h"

#include <QSqlDatabase>
#include <QString>

struct SessionState;

// Printing a stored sales invoice (세금계산서 "TaxSale.fr3", 계산서 "TaxFree.fr3",
// on pre-printed paper the "L" templates moved by the user's offsets) and its
// PDF, always on the plain template. What prints is the invoice as stored under
// its key, never a screen's unsaved changes.
namespace InvoicePrint {

struct Options {
    InvoiceKind kind = InvoiceKind::Taxed;
    bool prePrinted = false;
    double offsetLeftMm = 0, offsetTopMm = 0;
    QString text;    // the user's print text (UO_TextTa / UO_TextTf), into "Amemo"
    QString stamp;   // a usable stamp picture, or empty
};
// The signed-in user's settings; `usePaper` false for PDFs.
Options optionsFor(const QSqlDatabase& db, const SessionState& session, InvoiceKind kind, bool usePaper);

QString templateName(const Options& o);

// Moves "A", "MemoA", "B", "MemoB", "Subreport" and "Picture" 1..30 and "AMemo"
// by the offsets in millimetres.
void ApplyPos(Report& r, double leftMm, double topMm);

// "frxDB": one row per line, the header's columns repeated on each; amounts
// grouped as whole won.
Report::Rows rows(const TaxInvoice& inv);

enum class Result { Done, NotFound, Failed };
// Loads the template and fills it with the invoice stored under `key`.
Result fill(Report& r, const QSqlDatabase& db, const QString& key, const Options& o);
Result print(const QSqlDatabase& db, const QString& key, const Options& o, const QString& printerName);
Result exportPdf(const QSqlDatabase& db, const QString& key, const Options& o, const QString& path);

// The PDF's name stem: "세금계산서_" or "계산서_".
QString pdfStem(InvoiceKind kind);
}

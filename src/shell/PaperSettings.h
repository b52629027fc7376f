#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A user's paper settings: pre-printed forms ("T") or A4 ("F") per document kind and
// the shifts in millimetres for pre-printed forms. Tax-free invoices print with the
// tax invoices' shifts, so they have no pair of their own here.
struct PaperSettings {
    QString tasUse = QStringLiteral("F"), tasL = QStringLiteral("0"), tasT = QStringLiteral("0");
    QString tfsUse = QStringLiteral("F");
    QString trsUse = QStringLiteral("F"), trsL = QStringLiteral("0"), trsT = QStringLiteral("0");
};

namespace PaperStore {
// The user's UO_PAPER row as stored, or nothing.
std::optional<PaperSettings> load(const QSqlDatabase& db, const QString& userKey);
// Replaces the user's row in one transaction; UO_TFS_L/UO_TFS_T take the tax-invoice shifts.
void save(const QSqlDatabase& db, const QString& userKey, const PaperSettings& p);
// A shift moved by halfSteps × 0.5 mm, in its shortest decimal form ("-1.5", "1", "0.5").
// An empty text counts as 0; a text that is no number throws ConvertError.
QString step(const QString& shift, int halfSteps);
}

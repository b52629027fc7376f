/*
 * Turns the stored rows of a letter into report sheets: prepare() loads the template, settles the
 * stamp and the letter's values, then prepares one block of rows after another as pageCount()
 * divides them.
 */
#include "documents/LetterPrint.h"

#include "data/Query.h"
#include "report/Report.h"
#include "shell/UserSettingsStore.h"
#include "ui/Messages.h"

#include <QFileInfo>

namespace LetterPrint {

bool ready(Result r)
{
    if (r == Result::NoLines)
        Msg::show(QStringLiteral("인쇄할 상품 내역이 없습니다."));
    return r == Result::Prepared;
}

int pageCount(int lines)
{
    // Adding 26 before the division rounds up: 27 lines give 53 / 27 = 1 sheet, 28 give 54 / 27 =
    // 2.
    return lines <= 0 ? 0 : (lines + kLinesPerPage - 1) / kLinesPerPage;
}

QString stampPath(const QSqlDatabase& db, const QString& userKey)
{
    const auto stamp = UserSettingsStore::loadStamp(db, userKey);
    if (!stamp || stamp->es.trimmed().isEmpty())
        return QString();
    if (StampFile::kindOf(stamp->es) == StampFile::Kind::WrongType)
        return QString();
    return stamp->es;
}

bool prepare(Report& r, Query& rows, const QString& templateName, const QString& source, const QString& stamp,
             const std::function<void(Report&)>& fill)
{
    r.clear();
    if (!r.load(templateName))
        return false;
    ReportObject picture = r.object(QStringLiteral("esStamp"));
    // No stamp set prints none, whatever the template holds.
    if (stamp.isEmpty() || !QFileInfo::exists(stamp) || !picture.loadPicture(stamp))
        picture.hide();
    // `fill` is empty by default, and calling an empty std::function throws.
    if (fill)
        fill(r);
    // Without rows the loop does not run and the result is still true: it tells of the template
    // only.
    const int sheets = pageCount(rows.recordCount());
    for (int k = 0; k < sheets; ++k) {
        r.setDataSource(source, rows, k * kLinesPerPage, kLinesPerPage);
        r.prepare(k > 0);
    }
    return true;
}

}

/*
 * Carries out the print and PDF commands for a stored statement: it gathers the user's options,
 * hands the work to StatementPrint, and turns the result into messages and a user-log row. The log
 * row is written only after the output succeeded. Both commands read through the main database
 * connection and the current session, so they need a signed-in user.
 */
#include "documents/StatementOutput.h"

#include "shell/SessionPc.h"
#include "ui/ShellRoutines.h"
#include "data/DM1.h"
#include "platform/AppPaths.h"
#include "shell/SessionState.h"
#include "shell/UserLog.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileInfo>

namespace StatementOutput {

Printed printStatement(const QString& key, const QString& formName, bool keepLaterSheetTotals)
{
    Printed out;
    // The last argument lets the session's pre-printed paper apply; savePdf passes false there.
    StatementPrint::Options o =
        StatementPrint::optionsFor(frmDM1->main(), Session::state(), StatementPrint::Copies::Both, true);
    o.emptyLaterSheetTotals = !keepLaterSheetTotals;
    const auto result = StatementPrint::print(frmDM1->main(), key, o, Session::chosenPrinter());
    if (result == StatementPrint::Result::NotFound)
        Msg::show(StatementPrint::notFoundMessage());
    // Both flags are still false here, so the caller sees neither a print nor a stamp.
    if (result != StatementPrint::Result::Done)
        return out;
    Msg::show(QStringLiteral("인쇄가 완료되었습니다."));
    if (!formName.isEmpty())
        WriteUserLog(formName, QStringLiteral("인쇄"), key);
    out.ok = true;
    out.stamped = !o.stamp.isEmpty();
    return out;
}

bool savePdf(const QString& key, const QString& formName, StatementPrint::Copies copies)
{
    const StatementPrint::Options o = StatementPrint::optionsFor(frmDM1->main(), Session::state(), copies, false);
    const QString path = AppPaths::newSavePdf(QStringLiteral("거래명세서_"));
    const auto result = StatementPrint::exportPdf(frmDM1->main(), key, o, path);
    if (result == StatementPrint::Result::NotFound)
        Msg::show(StatementPrint::notFoundMessage());
    if (result != StatementPrint::Result::Done)
        return false;
    offerToOpen(path);
    // Logged without looking at what offerToOpen returned, since the file is saved either way.
    WriteUserLog(formName,
                 copies == StatementPrint::Copies::Both ? QStringLiteral("PDF저장") : QStringLiteral("PDF저장-Half"),
                 key);
    return true;
}

bool offerToOpen(const QString& path)
{
    const QString folder = QDir::toNativeSeparators(AppPaths::saveFolder() + QLatin1Char('/'));
    // The file is looked for only after a Yes, just before opening, as it may have been moved
    // while the question stood.
    if (!Msg::askYesNo(folder + QStringLiteral(" 에 PDF파일이 저장되었습니다.\r\r파일을 확인하시겠습니까?"),
                       Msg::Kind::Information)
        || !QFileInfo::exists(path))
        return false;
    return RunFile(path, QString(), QString());
}

}

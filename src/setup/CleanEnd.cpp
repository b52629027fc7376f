#include "setup/CleanEnd.h"

#include "books/KeptSumsCheck.h"
#include "books/UncleanEndCheck.h"
#include "data/DamageMark.h"
#include "data/EngineValidation.h"
#include "data/RunMarker.h"

#include <optional>

namespace CleanEnd {

namespace {
RunMarker& marker()
{
    static RunMarker* m = new RunMarker;   // outlives every window; its note stays unless ended
    return *m;
}
std::optional<UncleanEndCheck::Outcome>& pending()
{
    static std::optional<UncleanEndCheck::Outcome> o;
    return o;
}
// Damage to rows that the user did not want to go on with.
std::optional<UncleanEndCheck::Outcome>& refused()
{
    static std::optional<UncleanEndCheck::Outcome> o;
    return o;
}
bool& keepNote()
{
    static bool keep = false;
    return keep;
}
QString& checkedFile()
{
    static QString file;
    return file;
}
// The last run ended cleanly and asked for this check: the words say so.
bool& asked()
{
    static bool a = false;
    return a;
}
}

namespace {
QString damagedPart(const UncleanEndCheck::Outcome& o)
{
    const QString found = EngineValidation::findingsInKorean(o.validation);
    return found.isEmpty() ? QStringLiteral("데이터베이스 엔진이 읽지 못한 자료가 저장된 부분") : found;
}
}

QString checkStep()
{
    return asked() ? QStringLiteral("데이터베이스 점검 (지난번 실행에서 다음 시작 때 하기로 한 점검)")
                   : QStringLiteral("데이터베이스 점검 (지난번 비정상 종료)");
}

Go beforeWrites(const QSqlDatabase& db, const QString& databaseFile, const UserLogContext& who, ForwardReport& report,
                BookGate::Findings& findings)
{
    // A sign-in tried again in the same run (a failed schema step, a refusal
    // below) finds this run's own note: a repair still to do stays to do.
    std::optional<UncleanEndCheck::Outcome> found;
    checkedFile() = databaseFile;
    const RunMarker::LastRun last = marker().begin(databaseFile);
    if (last == RunMarker::LastRun::Unclean || last == RunMarker::LastRun::CheckOwed) {
        pending().reset();
        refused().reset();
        asked() = last == RunMarker::LastRun::CheckOwed;
        report.step(checkStep(), -1);
        found = UncleanEndCheck::inspect(db, findings.wholeFoundNothing());
    } else if (refused()) {
        // Checked again: the user may have restored a backup meanwhile.
        report.step(checkStep(), -1);
        found = UncleanEndCheck::inspect(db, findings.wholeFoundNothing());
    } else {
        return Go::On;
    }
    UncleanEndCheck::Outcome& o = *found;
    o.asked = asked();
    if (!findings.wholeFoundNothing())
        BookGate::addOnline(findings, o.validation, o.sound);
    if (o.unchecked()) {
        qWarning("check after an unclean end: %s", qUtf8Printable(o.validation.failure));
        keepNote() = true;
        report.tell(UncleanEndCheck::message(o), ForwardReport::Tone::Info);
        return Go::On;
    }
    if (o.rowsDamaged()) {
        keepNote() = true;
        DamageMark::remember(databaseFile, damagedPart(o));
        report.tell(UncleanEndCheck::message(o), ForwardReport::Tone::Error);
        if (!report.ask(UncleanEndCheck::keepOnQuestion())) {
            refused() = o;
            return Go::Stop;
        }
        refused().reset();
        UncleanEndCheck::recordKeptOn(db, o, who);
        return Go::On;
    }
    pending() = std::move(o);
    return Go::On;
}

bool repairPending()
{
    return pending().has_value();
}

Go afterSchema(const QSqlDatabase& db, const UserLogContext& who, ForwardReport& report, BookGate::Findings& findings,
               bool sumsBehind)
{
    if (!pending())
        return Go::On;
    UncleanEndCheck::Outcome o = std::move(*pending());
    pending().reset();
    UncleanEndCheck::repair(db, o, who, [&report](const QString& step, double done) { report.step(step, done); });
    // The user is told the reason in Korean; the engine's own words go here.
    if (!o.repairError.isEmpty())
        qWarning("check after an unclean end: %s", qUtf8Printable(o.repairError));
    if (o.trippedOnRows) {
        // The engine stops serving this database in this run once it met such pages.
        keepNote() = true;
        DamageMark::remember(checkedFile(), damagedPart(o));
        report.tell(UncleanEndCheck::message(o), ForwardReport::Tone::Error);
        return Go::Stop;
    }
    if (!o.notMended.isEmpty())
        keepNote() = true;
    if (findings.onlineAsked)
        findings.onlineMended = o.sound;
    // Never "no damage" on a check that was not complete: the note stays so
    // that a start with the file alone checks it whole.
    QString incomplete;
    if (BookGate::answer(findings, BookGate::Purpose::Ready) == BookGate::Answer::Unknown) {
        keepNote() = true;
        incomplete = BookGate::unknownInKorean(findings);
    }
    if (o.sumsOwed && !KeptSumsCheck::owe(checkedFile())) {
        // The run's note stays instead: the next start checks again.
        qWarning("cannot write %s", qUtf8Printable(KeptSumsCheck::notePath(checkedFile())));
        keepNote() = true;
    }
    report.tell(UncleanEndCheck::message(o, sumsBehind, incomplete), ForwardReport::Tone::Info);
    return Go::On;
}

void checkAgainAtNextStart()
{
    keepNote() = true;
}

void bookReplaced()
{
    // Everything this run owed the next start was owed for the file now put
    // aside; the copy in its place goes through its own sequence, which asks
    // again for what it needs.
    keepNote() = false;
    pending().reset();
    refused().reset();
}

void atProgramEnd()
{
    if (keepNote())
        marker().endWithCheckOwed();
    else
        marker().end();
}

}

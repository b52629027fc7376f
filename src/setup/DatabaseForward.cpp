#include "setup/DatabaseForward.h"

#include "books/KeptSumsCheck.h"
#include "books/KeptTotals.h"
#include "books/UncleanEndCheck.h"
#include "data/DbError.h"
#include "data/EngineReason.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "setup/CleanEnd.h"
#include "setup/PageConversion.h"
#include "setup/ProgramSetup.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>

namespace DatabaseForward {

QString schemaStep()
{
    return QStringLiteral("데이터베이스를 새 버전으로 바꾸는 중");
}

QString registerStep()
{
    return QStringLiteral("설치 정보 등록");
}

namespace {
// A step as the user is told it: a numbered step by its number, a step the
// program names in Korean by that name; the script's own name (English) only
// goes to the log.
QString shownStep(const QString& step)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)_"));
    if (const QRegularExpressionMatch m = numbered.match(step); m.hasMatch())
        return m.captured(1);
    for (const QChar c : step)
        if (c.script() == QChar::Script_Hangul)
            return step;
    return {};
}

// Databases made with larger pages are brought to the program's page size, the
// main database with a backup first. False when the main database could not be
// opened again.
bool convertPages(const Target& t, ForwardReport& report, BookGate::Findings& findings)
{
    QSqlDatabase mainDb = t.main;
    PageConversion::BackupRoutine backup;
    if (t.backup)
        backup = [&t, mainDb] { return t.backup(mainDb); };
    PageConversion mainConversion(mainDb, t.mainFile, backup, true);
    const auto progress = [&report](const QString& step, double done) { report.step(step, done); };
    mainConversion.setProgress(progress);
    mainConversion.setFindings(findings);
    const PageConversion::Result main = mainConversion.run();
    // The file in place now is the copy, checked whole and alone.
    if (main.kind == PageConversion::Result::Converted)
        findings = main.checked;
    QString message = main.message();
    bool refDamaged = false;
    if (!t.refFile.isEmpty() && t.ref.isValid()
        && (main.kind == PageConversion::Result::NotNeeded || main.kind == PageConversion::Result::Converted)) {
        PageConversion refConversion(t.ref, t.refFile, {}, false);
        refConversion.setProgress(progress);
        const PageConversion::Result ref = refConversion.run();
        refDamaged = ref.kind == PageConversion::Result::Damaged;
        if (ref.kind == PageConversion::Result::Converted && main.kind == PageConversion::Result::Converted)
            message = main.message(ref.kept);
        else if (ref.kind != PageConversion::Result::NotNeeded)
            message += (message.isEmpty() ? QString() : QStringLiteral("\r\r")) + ref.message();
    }
    // A damaged database is neither converted nor used.
    if (main.kind == PageConversion::Result::Damaged || refDamaged) {
        report.tell(message, ForwardReport::Tone::Error);
        CleanEnd::checkAgainAtNextStart();
        return false;
    }
    if (!message.isEmpty())
        report.tell(message, ForwardReport::Tone::Info);
    return t.main.isOpen() && (!t.ref.isValid() || t.ref.isOpen());
}

// Damage the gate found: told once, the next start checks again.
void tellDamage(const Target& t, const BookGate::Findings& f, ForwardReport& report)
{
    qWarning("kept sums' pages: %s", qUtf8Printable(BookGate::forLog(f)));
    const QString backups = t.programFolder.isEmpty() ? QString() : QDir(t.programFolder).filePath(QStringLiteral("Backup"));
    report.tell(BookGate::damagedInKorean(f, backups), ForwardReport::Tone::Error);
    CleanEnd::checkAgainAtNextStart();
}

// Whether the kept sums may be made anew (or compared and remade) from the
// rows now. On the main PC a run that has not checked the file whole yet
// checks it here, with its own connection let go meanwhile: the full check
// reads what the online one never does and runs only on a file no one has
// open. Another PC holds no file to check: Unknown.
BookGate::Answer answerNow(const Target& t, BookGate::Findings& findings, BookGate::Purpose purpose,
                           ForwardReport& report)
{
    if (!t.mainPc || t.mainFile.isEmpty())
        return BookGate::Answer::Unknown;
    if (!findings.wholeAsked) {
        report.step(KeptSumsCheck::pageCheckStep(), -1);
        QSqlDatabase db = t.main;
        db.close();
        findings = BookGate::checkWhole(db, t.mainFile);
        findings.file = t.mainFile;
        if (!db.open())
            throwDbError(db.lastError());
    }
    if (BookGate::needsOnline(findings)) {
        report.step(KeptSumsCheck::pageCheckStep(), -1);
        const KeptSumsCheck::PageCheck c = KeptSumsCheck::checkPages(t.main, t.mainFile);
        BookGate::addOnline(findings, c.report, false);
    }
    return BookGate::answer(findings, purpose);
}

// The kinds are marked owed in the database (every PC reads their figures
// from the rows from this commit on) and, on the main PC, in the note that
// makes its next start check the file whole and compare.
void oweKinds(const Target& t)
{
    Transaction tx(t.main);
    KeptTotals::oweAll(tx);
    tx.commit();
    if (t.mainPc && !t.mainFile.isEmpty() && !KeptSumsCheck::owe(t.mainFile))
        CleanEnd::checkAgainAtNextStart();
}

// The same words as after an unclean end: the comparison runs behind the
// window (sumsLater) or next, in this run.
QString comparedInKorean(bool later)
{
    if (later)
        return QStringLiteral("재고와 잔액 등의 집계는 프로그램을 사용하는 동안 저장된 자료와 비교하여, 다른 것만 다시 계산합니다.")
            + QStringLiteral("\r") + QStringLiteral("비교하는 동안에도 자료는 바로 저장됩니다.");
    return QStringLiteral("이어서 재고와 잔액 등의 집계를 저장된 자료와 비교하여, 다른 것만 다시 계산합니다.");
}

void remakeKeptSums(const QSqlDatabase& db, ForwardReport& report)
{
    report.step(KeptTotals::stepName(), -1);
    Transaction tx(db);
    KeptTotals::rebuild(tx);
    tx.commit();
    KeptTotals::cleanUp(db, KeptTotals::rewrittenTables());
}

}

Result run(const Target& t, ForwardReport& report, QStringList* applied, BookGate::Findings* found)
{
    BookGate::Findings findings = t.findings;
    if (findings.file.isEmpty())
        findings.file = t.mainFile;
    const auto handBack = qScopeGuard([&] {
        if (found)
            *found = findings;
    });
    // After an unclean end the database is checked before anything is written into it.
    const bool checking = t.mainPc && t.check && !t.mainFile.isEmpty();
    if (checking && CleanEnd::beforeWrites(t.main, t.mainFile, t.who, report, findings) == CleanEnd::Go::Stop)
        return Result::Stopped;

    // A database made by an earlier version is brought to this one, step by step;
    // a step that fails leaves it as it was and nobody works on it until it is fixed.
    report.step(schemaStep(), -1);
    Schema::Outcome upgraded = Schema::bringForward(t.main, Schema::mainFiles(t.schemaDir));
    // Steps may change the books, and a live file that changed may be a kept
    // sum's trigger or fold mended: no kept sum of the old rule may stay trusted.
    // Owing every kind is as safe as remaking them and does not hold the start:
    // readers take the figures from the rows until the comparison has remade
    // every part whose kept rows differ from the rows by the current rule. A
    // restore's remake (remakeSums) stays whole: its rows are the truth.
    const bool stepped = !upgraded.applied.isEmpty() || !upgraded.live.isEmpty();
    if (applied)
        *applied = upgraded.applied;
    QString sumsError;
    if ((stepped || t.remakeSums) && !(checking && CleanEnd::repairPending())) {
        try {
            switch (answerNow(t, findings, BookGate::Purpose::Remake, report)) {
            case BookGate::Answer::Damaged:
                tellDamage(t, findings, report);
                return Result::Stopped;
            case BookGate::Answer::Sound:
                if (!t.remakeSums) {
                    oweKinds(t);
                    if (t.mainPc)
                        report.tell(comparedInKorean(t.sumsLater), ForwardReport::Tone::Info);
                    break;
                }
                remakeKeptSums(t.main, report);
                if (t.mainPc)
                    KeptSumsCheck::settle(t.mainFile);
                break;
            case BookGate::Answer::Unknown:
                report.step(KeptTotals::stepName(), -1);
                oweKinds(t);
                // Another PC says nothing: the main PC's start tells it.
                if (t.mainPc)
                    report.tell(BookGate::unknownInKorean(findings), ForwardReport::Tone::Info);
                break;
            }
        } catch (const DbError& e) {
            // Pages the engine cannot read are damage, whatever it called them.
            if (UncleanEndCheck::unreadable(e) || errorMeansDamage(e)) {
                qWarning("kept sums: %s", qUtf8Printable(e.message()));
                BookGate::Findings met = findings;
                met.onlineAsked = true;
                met.online = EngineValidation::Report{};
                met.online.errors << EngineValidation::Finding{{}, {}, e.message()};
                if (t.mainPc)
                    met.file = t.mainFile;
                // Asked so that the damage met is remembered like any the checks find.
                BookGate::answer(met, BookGate::Purpose::Remake);
                tellDamage(t, met, report);
                return Result::Stopped;
            }
            sumsError = e.message();
        }
    }
    if (upgraded.ok && t.ref.isValid()) {
        report.step(schemaStep(), -1);
        upgraded = Schema::bringForward(t.ref, Schema::refFiles(t.schemaDir));
    }
    if (!upgraded.ok || !sumsError.isEmpty()) {
        if (upgraded.ok) {
            upgraded.failedStep = KeptTotals::stepName();
            upgraded.error = sumsError;
        }
        // The user is told the reason in Korean; the engine's own words go to the log.
        qWarning("schema step %s: %s", qUtf8Printable(upgraded.failedStep), qUtf8Printable(upgraded.error));
        // Pages the engine cannot read are damage, as every path tells it.
        if (engineSaysDamaged(upgraded.error)) {
            const QString backups = t.programFolder.isEmpty() ? QString() : QDir(t.programFolder).filePath(QStringLiteral("Backup"));
            report.tell(BookGate::damageMet(t.mainPc ? t.mainFile : QString(), upgraded.error, backups), ForwardReport::Tone::Error);
            CleanEnd::checkAgainAtNextStart();
            return Result::Stopped;
        }
        const QString shown = shownStep(upgraded.failedStep);
        const QString reason = engineReasonInKorean(upgraded.error);
        // A step the engine refuses leaves the database as it was before it;
        // where nothing else names a way out, the user is given one.
        const bool refused = sumsError.isEmpty() && reason == engineReasonInKorean(QString());
        report.tell(QStringLiteral("데이터베이스를 새 버전으로 바꾸지 못했습니다.")
                        + (shown.isEmpty() ? QString() : QStringLiteral("\r") + QStringLiteral("단계: ") + shown)
                        + QStringLiteral("\r\r") + reason
                        + (refused ? QStringLiteral("\r데이터는 이 단계 전의 상태 그대로입니다. 다시 실행해도 같으면, "
                                                    "이 데이터베이스를 만든 이전 버전의 프로그램으로 Backup 폴더의 "
                                                    "가장 최근 백업파일을 복원한 뒤 이 버전을 다시 실행하십시오.")
                                   : QString()),
                    ForwardReport::Tone::Error);
        return Result::Stopped;
    }

    if (checking && CleanEnd::afterSchema(t.main, t.who, report, findings, t.sumsLater) == CleanEnd::Go::Stop)
        return Result::Stopped;

    if (t.mainPc && t.convert && !t.mainFile.isEmpty() && !convertPages(t, report, findings))
        return Result::Stopped;

    // The kept sums owed a comparison with the rows (after an unclean end or a
    // conversion, also one a run cut short still owes): here, or by the caller
    // while the program is used.
    // A database that holds kinds owed (an archive taken while they were, a
    // note lost) owes the comparison too.
    if (t.mainPc && !t.mainFile.isEmpty() && !KeptSumsCheck::owed(t.mainFile) && KeptTotals::anyOwed(t.main))
        KeptSumsCheck::owe(t.mainFile);
    if (t.mainPc && !t.mainFile.isEmpty() && KeptSumsCheck::owed(t.mainFile)
        && answerNow(t, findings, BookGate::Purpose::Compare, report) == BookGate::Answer::Damaged) {
        tellDamage(t, findings, report);
        return Result::Stopped;
    }
    if (t.mainPc && !t.sumsLater && KeptSumsCheck::owed(t.mainFile)) {
        report.step(KeptSumsCheck::stepName(), 0);
        const KeptSumsCheck::Result r = KeptSumsCheck::run(
            t.main.connectionName(), t.mainFile, t.who, nullptr, false,
            [&report](double done) { report.step(KeptSumsCheck::stepName(), done); }, &findings);
        if (!KeptSumsCheck::message(r).isEmpty())
            report.tell(KeptSumsCheck::message(r), r.kind == KeptSumsCheck::Result::Kind::Unreadable
                                                        ? ForwardReport::Tone::Error
                                                        : ForwardReport::Tone::Info);
        if (r.kind == KeptSumsCheck::Result::Kind::Unreadable) {
            CleanEnd::checkAgainAtNextStart();
            return Result::Stopped;
        }
    }

    // A folder an earlier version prepared is registered with the service as a new one is.
    if (t.mainPc && !t.programFolder.isEmpty()) {
        report.step(registerStep(), -1);
        QString why;
        if (!ProgramSetup::registerInstallation(t.programFolder, nullptr, &why))
            report.tell(QStringLiteral("이 PC의 설치 정보를 등록하지 못했습니다.\r\r") + why, ForwardReport::Tone::Info);
    }
    return Result::Ready;
}

}

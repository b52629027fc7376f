#include "setup/PageConversion.h"

#include "setup/EngineServices.h"
#include "setup/FileMove.h"
#include "data/Presence.h"
#include "data/DatabaseHeader.h"
#include "data/StepNote.h"

#include "books/KeptSumsCheck.h"
#include "data/DbError.h"
#include "data/EngineValidation.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/EngineCache.h"
#include "platform/PrivateFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

#include <exception>
#include <memory>

namespace {

// A step that failed, with the reason for the user.
struct StepError {
    QString reason;
    QString engine = {};   // the engine's text, for the log only
    bool original = false; // met reading the database itself, not the copy
};

// A connection of its own to another file, with the program's settings.
class Attached {
public:
    Attached(const QSqlDatabase& like, const QString& file) : m_name(newName())
    {
        QSqlDatabase::cloneDatabase(like, m_name);
        open(file);
    }
    // On another thread than like's: like named by its connection name.
    Attached(const QString& likeName, const QString& file) : m_name(newName())
    {
        QSqlDatabase::cloneDatabase(likeName, m_name);
        open(file);
    }
    ~Attached()
    {
        {
            QSqlDatabase c = QSqlDatabase::database(m_name, false);
            if (c.isOpen())
                c.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    static QString newName() { return QStringLiteral("qvl-pages-") + QUuid::createUuid().toString(QUuid::Id128); }
    void open(const QString& file)
    {
        QSqlDatabase c = QSqlDatabase::database(m_name, false);
        c.setDatabaseName(file);
        if (!c.open()) {
            const QString engine = c.lastError().text();
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);   // no destructor after a throw here
            throw StepError{QStringLiteral("데이터베이스 파일을 열 수 없습니다.\r") + QDir::toNativeSeparators(file)
                                + QStringLiteral("\r") + engineReasonInKorean(engine),
                            engine};
        }
    }
    QString m_name;
};

QString quotedName(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList texts(const QSqlDatabase& db, const QString& sql, const QString& bound = QString())
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throwDbError(q.lastError());
    if (!bound.isNull())
        q.bindValue(0, bound);
    if (!q.exec())
        throwDbError(q.lastError());
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("\x01") : q.value(i).toString().trimmed());
        out << cells.join(QLatin1Char('\x1f'));
    }
    return out;
}

// Every table's name with its number of rows.
QMap<QString, qint64> rowCounts(const QSqlDatabase& db)
{
    QMap<QString, qint64> out;
    const QStringList tables = texts(db, QStringLiteral("select trim(rdb$relation_name) from rdb$relations"
                                                        " where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"
                                                        " and coalesce(rdb$relation_type, 0) = 0"));
    for (const QString& table : tables) {
        // The name comes from the database's own catalogue.
        const QStringList n = texts(db, QStringLiteral("select count(*) from ") + quotedName(table));
        out.insert(table, n.value(0).toLongLong());
    }
    return out;
}

}

QString PageConversion::stepName(Step step)
{
    switch (step) {
    case PageConversion::Step::Backup:
        return QStringLiteral("백업");
    case PageConversion::Step::Copy:
        return QStringLiteral("새 형식으로 복사");
    case PageConversion::Step::Check:
        return QStringLiteral("복사본 검사");
    case PageConversion::Step::Swap:
        return QStringLiteral("파일 교체");
    }
    return {};
}

namespace {

void logEngine(const QString& engine)
{
    if (!engine.isEmpty())
        qWarning("page conversion: %s", qUtf8Printable(engine));
}

void injected(PageConversion::Step step)
{
    if (PageConversion::failAt && PageConversion::failAt(step))
        throw StepError{QStringLiteral("시험용으로 실패시킨 단계입니다.")};
}

}

QString PageConversion::Result::message(const QString& refKept) const
{
    switch (kind) {
    case NotNeeded:
        return {};
    case OthersConnected:
        return QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸어야 하지만 다른 PC가 접속해 있어 바꾸지 못했습니다.\r"
                              "지금은 이전 형식 그대로 사용합니다.\r\r"
                              "모든 PC에서 프로그램을 종료한 뒤 이 PC에서 프로그램을 다시 시작하면 바뀝니다.");
    case Converted: {
        QString m = QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸었습니다.\r"
                                   "프로그램이 비정상적으로 끝날 때 데이터가 손상될 위험을 줄이기 위한 변경입니다.\r"
                                   "모든 표의 자료 수를 확인했습니다. 재고와 잔액 등의 집계는 저장된 자료와 비교하여 다른 것만 다시 계산합니다.\r\r");
        if (!archive.isEmpty())
            m += QStringLiteral("백업파일: ") + QDir::toNativeSeparators(archive) + QStringLiteral("\r");
        m += QStringLiteral("이전 데이터베이스 파일: ") + QDir::toNativeSeparators(kept);
        if (!refKept.isEmpty())
            m += QStringLiteral("\r이전 기준정보 파일: ") + QDir::toNativeSeparators(refKept);
        m += QStringLiteral("\r\r이전 형식(8KB 페이지)의 파일은 프로그램이 정상적으로 작동하는 것을 확인한 뒤 지워도 됩니다.");
        return m;
    }
    case Damaged:
        if (!told.isEmpty())
            return QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸지 않았습니다.\r\r") + told;
        return QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸기 전에 점검하여 손상된 부분을 발견했습니다.\r")
               + damage + QStringLiteral("\r\r")
               + QStringLiteral("손상된 데이터베이스는 바꾸지 않았고, 이대로 사용하지 않습니다.\r")
               + QStringLiteral("마지막 백업 파일로 데이터를 복원하시기 바랍니다.");
    case Failed:
        return QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸지 못했습니다.\r"
                              "기존 데이터베이스를 그대로 사용합니다.\r\r")
               + QStringLiteral("단계: ") + PageConversion::stepName(failedStep) + QStringLiteral("\r") + reason;
    }
    return {};
}

namespace {
// The file's rows copied through the engine's backup and restore into a new file
// of the program's page size.
void copyAtSize(EngineServices& services, const QString& from, const QString& backupFile, const QString& to,
                int pageSize = Schema::kPageSize)
{
    // The backup and the copy hold the whole book: the engine makes them the
    // owner's alone (the copy gets the database's mode before it is used).
    const PrivateFile::MadePrivate made;
    services.backup(from, backupFile);
    services.restore(backupFile, to, pageSize, EngineCache::pages() * Schema::kPageSize / pageSize);
    QFile::remove(backupFile);
}

// Checked before the swap, so a copy that lost rows never takes the database's place.
// The copy's rows are counted on a thread of its own while the old file's are
// counted here.
void compareCounts(const QSqlDatabase& like, const QString& from, const QString& to, int pageSize = Schema::kPageSize)
{
    {
        Attached newDb(like, to);
        Query q(newDb.db(), QStringLiteral("select mon$page_size as n from mon$database"));
        q.open();
        if (q.value(QStringLiteral("n")).toInt() != pageSize)
            throw StepError{QStringLiteral("복사본의 페이지 크기가 %1바이트입니다.").arg(q.text(QStringLiteral("n")))};
    }
    QMap<QString, qint64> after;
    std::exception_ptr failed;
    std::unique_ptr<QThread> counting(QThread::create([&after, &failed, likeName = like.connectionName(), to] {
        try {
            Attached newDb(likeName, to);
            after = rowCounts(newDb.db());
        } catch (...) {
            failed = std::current_exception();
        }
    }));
    counting->start();
    QMap<QString, qint64> before;
    try {
        try {
            Attached oldDb(like, from);
            before = rowCounts(oldDb.db());
        } catch (StepError& e) {
            e.original = true;
            throw;
        } catch (const DbError& e) {
            throw StepError{engineReasonInKorean(e.message()), e.message(), true};
        }
    } catch (...) {
        counting->wait();
        throw;
    }
    counting->wait();
    if (failed)
        std::rethrow_exception(failed);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key(), -1) != it.value())
            throw StepError{QStringLiteral("복사본의 %1 표의 자료 수가 다릅니다. (%2 / %3)")
                                .arg(it.key())
                                .arg(it.value())
                                .arg(after.value(it.key(), 0))};
    if (after.size() != before.size())
        throw StepError{QStringLiteral("복사본의 표 수가 다릅니다. (%1 / %2)").arg(before.size()).arg(after.size())};
}

// The copy is validated whole before it takes the database's place: the
// engine's backup reads past what it cannot see, and counts that agree say
// only that both files hold the same rows.
BookGate::Findings validateCopy(const QSqlDatabase& like, const QString& copy)
{
    // The copy is this run's alone, so the whole check can walk it, pages the
    // online check never reads included; the online walk is spent only where
    // that found something, to name what holds it for the message.
    const BookGate::Findings f = BookGate::checkCopy(like, copy);
    switch (BookGate::answer(f, BookGate::Purpose::SwapIn)) {
    case BookGate::Answer::Sound:
        break;
    case BookGate::Answer::Unknown:
        throw StepError{QStringLiteral("복사본을 점검하지 못했습니다.\r") + BookGate::unknownInKorean(f).section(QLatin1Char('\r'), 1, 1),
                        BookGate::forLog(f)};
    case BookGate::Answer::Damaged:
        throw StepError{QStringLiteral("복사본에서 손상된 부분이 발견되었습니다.\r")
                            + QStringLiteral("손상된 곳: ") + BookGate::damagedWhere(f),
                        BookGate::forLog(f)};
    }
    return f;
}

QString besideName(const QString& file, const QString& tag, const char* suffix)
{
    const QFileInfo fi(file);
    return fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral("_4KB_") + tag + QLatin1String(suffix));
}
}

QString PageConversion::copyAtPageSize(const QSqlDatabase& like, const QString& file, QString* error, int pageSize)
{
    if (pageSize <= 0)
        pageSize = Schema::kPageSize;
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString copyFile = besideName(file, tag, ".tmp"), backupFile = besideName(file, tag, ".fbk");
    try {
        EngineServices services(like);
        copyAtSize(services, file, backupFile, copyFile, pageSize);
        compareCounts(like, file, copyFile, pageSize);
        validateCopy(like, copyFile);
        return copyFile;
    } catch (const StepError& e) {
        *error = e.reason;
        logEngine(e.engine);
    } catch (const EngineServices::Error& e) {
        *error = engineReasonInKorean(e.text);
        logEngine(e.text);
    } catch (const DbError& e) {
        *error = engineReasonInKorean(e.message());
        logEngine(e.message());
    }
    QFile::remove(backupFile);
    QFile::remove(copyFile);
    return {};
}

PageConversion::PageConversion(QSqlDatabase db, QString file, BackupRoutine backup, bool keptSums)
    : m_db(std::move(db)), m_file(std::move(file)), m_backup(std::move(backup)), m_keptSums(keptSums)
{
}

int PageConversion::pageSize()
{
    Query q(m_db, QStringLiteral("select mon$page_size as n from mon$database"));
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

std::optional<int> PageConversion::otherAttachments()
{
    return Presence::others(m_db);
}

PageConversion::Result PageConversion::damagedBook(const QString& engine) const
{
    Result r;
    r.kind = Result::Damaged;
    r.engineText = engine;
    BookGate::Findings met;
    met.onlineAsked = true;
    met.online.errors << EngineValidation::Finding{{}, {}, engine};
    r.damage = BookGate::damagedWhere(met);
    if (m_keptSums)
        r.told = BookGate::damageMet(m_file, engine);
    return r;
}

PageConversion::Result PageConversion::fail(Step step, const QString& reason)
{
    Result r;
    r.kind = Result::Failed;
    r.failedStep = step;
    r.reason = reason;
    return r;
}

QString PageConversion::keptName() const
{
    const QFileInfo fi(m_file);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));   // a file name, not today
    QString name;
    for (int i = 0; name.isEmpty() || QFileInfo::exists(name); ++i)
        name = fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral("_8KB_") + stamp
                                         + (i ? QStringLiteral("_%1").arg(i) : QString()) + QLatin1Char('.') + fi.suffix());
    return name;
}

PageConversion::Result PageConversion::run()
{
    Result done;
    BookGate::Findings checked;
    // The file's own header says its page size without asking the engine: a
    // connection that broke meanwhile (a server gone) never makes a file of the
    // program's page size look like one to convert.
    const DatabaseHeader header = DatabaseHeader::of(m_file);
    if (header.read && header.pageSize == Schema::kPageSize)
        return done;
    try {
        if (!header.read && pageSize() == Schema::kPageSize)
            return done;
        const std::optional<int> others = otherAttachments();
        if (!others)
            return fail(Step::Backup, Presence::partialViewMessage());
        if (*others > 0) {
            done.kind = Result::OthersConnected;
            return done;
        }
    } catch (const DbError& e) {
        logEngine(e.message());
        if (engineSaysDamaged(e.message()))
            return damagedBook(e.message());
        done = fail(Step::Backup, engineReasonInKorean(e.message()));
        done.engineText = e.message();
        return done;
    }

    // What this step changes is noted beside the file before it changes it: a
    // start after a kill undoes it (StepRecovery).
    StepNote note(m_file);
    if (!note.held())
        return fail(Step::Backup, QStringLiteral("다른 프로그램이 데이터베이스를 백업하거나 변환하고 있습니다. 잠시 후 다시 실행하십시오."));

    const auto tell = [this](Step at) {
        if (m_progress)
            m_progress(QStringLiteral("저장 형식 변환: ") + stepName(at), -1);
    };
    Step step = Step::Backup;
    QString archive;
    const auto failed = [&](const QString& reason, const QString& engine) {
        logEngine(engine);
        Result r = fail(step, reason);
        r.engineText = engine;
        return r;
    };
    try {
        tell(step);
        // Damage is not copied into a new file that passes as sound: the
        // engine's backup reads only what the damaged pages still show.
        // Spared where the full check of this sequence has just found nothing.
        const EngineValidation::Report before = m_findings.wholeFoundNothing()
            ? EngineValidation::Report{}
            : EngineValidation::validate(m_db);
        if (!before.ran())
            throw StepError{QStringLiteral("데이터베이스를 점검하지 못했습니다.\r") + before.reasonInKorean(), before.failure};
        if (!before.errors.isEmpty()) {
            logEngine(EngineValidation::findingsForLog(before));
            Result r;
            r.kind = Result::Damaged;
            r.damage = EngineValidation::findingsInKorean(before);
            // The book's own file: the gate remembers damage to its rows and
            // gives the one wording every later start gives.
            if (m_keptSums) {
                BookGate::Findings f = m_findings;
                f.file = m_file;
                BookGate::addOnline(f, before, false);
                if (BookGate::answer(f, BookGate::Purpose::Compare) == BookGate::Answer::Damaged)
                    r.told = BookGate::damagedInKorean(f);
            }
            return r;
        }
        injected(step);
        if (m_backup)
            archive = m_backup();
    } catch (const StepError& e) {
        return failed(e.reason, e.engine);
    } catch (const DbError& e) {
        // Read from the book itself, on its own connection.
        if (engineSaysDamaged(e.message())) {
            logEngine(e.message());
            return damagedBook(e.message());
        }
        return failed(engineReasonInKorean(e.message()), e.message());
    } catch (const std::exception& e) {
        return fail(step, QString::fromUtf8(e.what()));
    }

    // From here on nobody else comes in: the database is shut to every connection
    // but the database account's one, and the program's own is closed.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString copyFile = besideName(m_file, tag, ".tmp"), backupFile = besideName(m_file, tag, ".fbk");
    const QString databaseName = m_db.databaseName();
    EngineServices services(m_db);
    note.set(QStringLiteral("conversion.file"), m_file);
    note.set(QStringLiteral("conversion.database"), databaseName);
    note.set(QStringLiteral("conversion.copy"), copyFile);
    note.set(QStringLiteral("conversion.fbk"), backupFile);
    m_db.close();
    bool shut = false;
    QString kept;
    bool moved = false, placed = false;
    bool readingOriginal = false;   // the engine's words below are of the database itself
    const bool owedBefore = KeptSumsCheck::owed(m_file);
    bool owedHere = false;
    try {
        step = Step::Copy;
        tell(step);
        readingOriginal = true;
        services.shut(databaseName);
        readingOriginal = false;
        shut = true;
        injected(step);
        {
            // The engine's backup reads the database itself: what it meets
            // there is the book's; the restore only writes the copy.
            const PrivateFile::MadePrivate made;
            readingOriginal = true;
            services.backup(databaseName, backupFile);
            readingOriginal = false;
            services.restore(backupFile, copyFile, Schema::kPageSize, EngineCache::pages());
            QFile::remove(backupFile);
        }

        step = Step::Check;
        tell(step);
        injected(step);
        // The rows counted in both files; the copy's kept sums are the old
        // file's, row for row, and are compared with its rows while the
        // program is used (owed before the swap below).
        compareCounts(m_db, databaseName, copyFile);
        checked = validateCopy(m_db, copyFile);
        {
            Attached newDb(m_db, copyFile);
            QString why;
            if (!Schema::settleHeader(newDb.db(), &why))
                throw StepError{why};
        }
        if (!PrivateFile::restrict(copyFile))
            throw StepError{QStringLiteral("복사본의 권한을 설정할 수 없습니다.")};

        // Owed by the file at this path before the swap: a kill after it leaves
        // either file owing a comparison, which is only spent time.
        if (m_keptSums && !owedBefore) {
            if (!KeptSumsCheck::owe(m_file))
                throw StepError{QStringLiteral("데이터베이스 폴더에 파일을 쓸 수 없습니다.\r")
                                + QDir::toNativeSeparators(KeptSumsCheck::notePath(m_file))};
            owedHere = true;
        }

        step = Step::Swap;
        tell(step);
        kept = keptName();
        note.set(QStringLiteral("conversion.kept"), kept);
        if (!FileMove::replace(m_file, kept))
            throw StepError{QStringLiteral("기존 파일의 이름을 바꿀 수 없습니다.\r") + QDir::toNativeSeparators(m_file)};
        moved = true;
        injected(step);
        if (!FileMove::replace(copyFile, m_file))
            throw StepError{QStringLiteral("복사본을 제자리에 둘 수 없습니다.\r") + QDir::toNativeSeparators(m_file)};
        placed = true;
        if (!m_db.open()) {
            const QString engine = m_db.lastError().text();
            throw StepError{QStringLiteral("새 데이터베이스에 접속할 수 없습니다.\r") + engineReasonInKorean(engine), engine};
        }
    } catch (const StepError& e) {
        done = failed(e.reason, e.engine);
        readingOriginal = e.original;
    } catch (const EngineServices::Error& e) {
        done = failed(engineReasonInKorean(e.text), e.text);
    } catch (const DbError& e) {
        done = failed(engineReasonInKorean(e.message()), e.message());
    } catch (const std::exception& e) {
        done = fail(step, QString::fromUtf8(e.what()));
    }
    done.archive = archive;
    // Damage the engine met reading the database itself (not the copy) is the
    // book's: remembered, and the database is not used.
    bool originalDamaged = done.kind == Result::Failed && readingOriginal && engineSaysDamaged(done.engineText);
    // The engine refused to copy rows its validation passed: pages it cannot
    // read as rows (a kept row zeroed reads as a row of nothing, and its copy
    // breaks a key). The old file's kept sums are compared with its rows
    // before it is used.
    const bool copyRefused = done.kind == Result::Failed && (step == Step::Copy || step == Step::Check)
        && !done.engineText.isEmpty()
        && (engineSaysDamaged(done.engineText)
            || engineReasonInKorean(done.engineText) == engineReasonInKorean(QString()));

    const bool ok = done.kind != Result::Failed;
    bool undone = true;
    if (!ok) {
        if (placed)
            FileMove::replace(m_file, copyFile);
        if (moved && !FileMove::replace(kept, m_file)) {
            undone = false;
            done.reason += QStringLiteral("\r\r기존 파일은 ") + QDir::toNativeSeparators(kept) + QStringLiteral("에 있습니다.");
        }
        QFile::remove(copyFile);
        QFile::remove(backupFile);
        // The old file back in place owes nothing it did not owe before.
        if (owedHere && undone && !copyRefused)
            KeptSumsCheck::settle(m_file);
        else if (copyRefused && m_keptSums && !owedBefore)
            KeptSumsCheck::owe(m_file);
    }
    // The old file, in place or kept, is open to every connection again.
    if (shut) {
        try {
            services.open(ok ? kept : databaseName);
        } catch (const EngineServices::Error& e) {
            logEngine(e.text);
            undone = false;
            if (!ok)
                done.reason += QStringLiteral("\r") + engineReasonInKorean(e.text);
            // The book back in place, opened again: what the engine met is its own.
            if (!ok && !originalDamaged && engineSaysDamaged(e.text)) {
                originalDamaged = true;
                done.engineText = e.text;
            }
        }
    }
    // What could not be undone here stays noted for the next start.
    if (undone)
        for (const char* key : {"conversion.file", "conversion.database", "conversion.copy", "conversion.fbk", "conversion.kept"})
            note.clear(QLatin1String(key));
    if (!ok && !m_db.isOpen())
        m_db.open();
    if (originalDamaged) {
        const QString made = done.archive;
        done = damagedBook(done.engineText);
        done.archive = made;
    }
    if (ok) {
        done.kind = Result::Converted;
        done.kept = kept;
        // The file in place was validated whole as the copy.
        done.checked = checked;
        done.checked.file = m_file;
    }
    return done;
}

#include "setup/StepRecovery.h"

#include "data/BookGate.h"

#include "setup/BackupEngine.h"
#include "setup/EngineServices.h"
#include "setup/FileMove.h"
#include "data/Presence.h"
#include "data/DatabaseHeader.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/StepNote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

namespace StepRecovery {

namespace {

bool exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The copies a conversion makes beside the file ("QVLData_4KB_<tag>.tmp/.fbk").
QStringList conversionCopies(const QString& file)
{
    const QFileInfo fi(file);
    QStringList out;
    for (const QString& name : fi.absoluteDir().entryList({fi.completeBaseName() + QStringLiteral("_4KB_*.tmp"),
                                                           fi.completeBaseName() + QStringLiteral("_4KB_*.fbk")},
                                                          QDir::Files))
        out << fi.absoluteDir().filePath(name);
    return out;
}

// The engine's name of another file beside the database (a kept old file).
QString engineName(const QSqlDatabase& like, const QString& databaseFile, const QString& file)
{
    const QString name = like.databaseName();
    if (name.isEmpty() || QFileInfo(name).absoluteFilePath() == QFileInfo(databaseFile).absoluteFilePath())
        return file;
    // A server's path to the same folder: the folder part kept, the name replaced.
    const int cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.left(cut + 1) + QFileInfo(file).fileName();
}

// A connection of the recovery's own, closed when it goes.
class Connection {
public:
    explicit Connection(const QSqlDatabase& like)
        : m_name(QStringLiteral("qvl-step-recovery-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(like, m_name);
        if (!c.open())
            m_error = c.lastError().text();
    }
    ~Connection()
    {
        close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString error() const { return m_error; }
    void close()
    {
        QSqlDatabase c = QSqlDatabase::database(m_name, false);
        if (c.isOpen())
            c.close();
    }

private:
    QString m_name, m_error;
};

int scalar(const QSqlDatabase& db, const QString& sql)
{
    Query q(db, sql);
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

class Recovery {
public:
    Recovery(const QSqlDatabase& like, const QString& file, bool theBook, StepNote& note, Outcome& out)
        : m_like(like), m_file(file), m_book(theBook), m_note(note), m_out(out)
    {
    }

    void conversion(bool legacy)
    {
        const QString kept = m_note.value(QLatin1String(Key::kConversionKept));
        QStringList copies = conversionCopies(m_file);
        for (const char* key : {Key::kConversionCopy, Key::kConversionFbk}) {
            const QString f = m_note.value(QLatin1String(key));
            if (!f.isEmpty() && !copies.contains(f))
                copies << f;
        }
        bool ok = true;
        if (!exists(m_file) && exists(kept)) {
            // Stopped between the two renames of the swap: the old file goes back.
            if (!FileMove::replace(kept, m_file)) {
                fail(QStringLiteral("데이터베이스 파일을 제자리에 되돌리지 못했습니다.\r") + shown(kept) + QStringLiteral(" → ")
                     + shown(m_file));
                return;
            }
        }
        const QString copy = m_note.value(QLatin1String(Key::kConversionCopy));
        const bool swapped = exists(m_file) && exists(kept) && !exists(copy);
        const QString shutFile = swapped ? kept : m_file;
        if (DatabaseHeader::of(shutFile).shutdown != DatabaseHeader::Shutdown::None) {
            try {
                EngineServices(m_like).open(engineName(m_like, m_file, shutFile));
            } catch (const EngineServices::Error& e) {
                m_out.engine << e.text;
                // The old file kept beside the new one is no longer the book.
                fail(QStringLiteral("정비 중 닫힌 데이터베이스를 다시 열지 못했습니다.\r") + reason(e.text, shutFile == m_file));
                ok = false;
            }
        }
        for (const QString& f : copies)
            if (exists(f) && !QFile::remove(f))
                ok = false;
        if (swapped) {
            m_out.done << QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸는 도중 프로그램이 끝났으나, 새 파일은 이미 "
                                         "제자리에 있었습니다.\r이전 데이터베이스 파일: ")
                    + shown(kept)
                    + QStringLiteral("\r이전 형식(8KB 페이지)의 파일은 프로그램이 정상적으로 작동하는 것을 확인한 뒤 지워도 됩니다.");
        } else {
            m_out.done << QStringLiteral("데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸는 도중 프로그램이 끝나, 데이터베이스를 바꾸기 전 "
                                         "상태로 되돌리고 남은 복사본을 지웠습니다.");
        }
        Q_UNUSED(legacy);
        if (ok)
            for (const char* key : {Key::kConversionFile, Key::kConversionDatabase, Key::kConversionCopy, Key::kConversionFbk,
                                    Key::kConversionKept})
                m_note.clear(QLatin1String(key));
    }

    // The usual way out of the backup state is the statement that ends it; a
    // kill inside the statement that began or ended it can leave a state that
    // statement refuses ("not in the physical backup mode" while frozen): BEGIN
    // puts its row back first. Where that does not take, the engine's own
    // recovery of a merge cut short ends it, and where even that does not
    // take, the state is cleared (embedded engine only).
    void backupState()
    {
        const QString part = m_note.value(QLatin1String(Key::kBackupPart));
        bool ok = true;
        bool ended = false;
        const auto engineFailed = [&](const QString& engine) {
            m_out.engine << engine;
            fail(QStringLiteral("데이터베이스의 백업 상태를 풀지 못했습니다.\r") + reason(engine, true));
            ok = false;
        };
        for (int pass = 0; ok && pass < 4; ++pass) {
            Connection c(m_like);
            if (!c.db().isOpen()) {
                engineFailed(c.error());
                break;
            }
            try {
                const int state = scalar(c.db(), QStringLiteral("select mon$backup_state as n from mon$database"));
                const int rows = scalar(c.db(), QStringLiteral("select count(*) as n from rdb$files"));
                if (state == 0 && rows == 0)
                    break;
                if (pass == 0 || rows > 0) {
                    // The usual way out (the row put back first where it is missing).
                    QString why;
                    if (BackupEngine::endBackupState(c.db(), &why)) {
                        ended = true;
                        continue;
                    }
                    if (!why.isEmpty())
                        m_out.engine << why;
                }
                if (pass == 3) {
                    // Still frozen without its row: the statement that froze it never
                    // committed, so the changes kept aside are its own and nobody
                    // else's (no other program can open a file the embedded engine
                    // has open). Its state is cleared and they are let go; through a
                    // server other PCs may have written meanwhile, and nothing is let go.
                    if (!m_like.hostName().isEmpty() || state != 1 || rows != 0) {
                        engineFailed(QStringLiteral("backup state %1, %2 rows").arg(state).arg(rows));
                        break;
                    }
                    c.close();
                    QThread::msleep(300);
                    qWarning("step recovery %s: backup state cleared, %s let go", qUtf8Printable(m_file),
                             qUtf8Printable(m_file + QStringLiteral(".delta")));
                    if (!DatabaseHeader::clearBackupState(m_file)) {
                        fail(QStringLiteral("데이터베이스 파일에 쓸 수 없어 백업 상태를 풀지 못했습니다."));
                        ok = false;
                        break;
                    }
                    QFile::remove(m_file + QStringLiteral(".delta"));
                    Connection again(m_like);
                    if (!again.db().isOpen()
                        || scalar(again.db(), QStringLiteral("select mon$backup_state as n from mon$database")) != 0)
                        engineFailed(again.error().isEmpty() ? QStringLiteral("backup state after clearing") : again.error());
                    else
                        ended = true;
                    break;
                }
                // Frozen without the row the statement needs: the engine's own
                // recovery of a merge cut short ends it, on a file no one has open.
                if (Presence::others(c.db()).value_or(1) > 0) {
                    fail(QStringLiteral("데이터베이스가 백업 상태로 남아 있으나 다른 PC가 접속해 있어 풀지 못했습니다.\r"
                                        "모든 PC에서 프로그램을 종료한 뒤 이 PC에서 프로그램을 다시 시작하십시오."));
                    ok = false;
                    break;
                }
                c.close();
                // The engine lets the file go a moment after the last connection closes.
                QThread::msleep(300);
                if (DatabaseHeader::of(m_file).backup == DatabaseHeader::Backup::Stalled
                    && !DatabaseHeader::markMergeCutShort(m_file)) {
                    fail(QStringLiteral("데이터베이스 파일에 쓸 수 없어 백업 상태를 풀지 못했습니다."));
                    ok = false;
                    break;
                }
                ended = true;
            } catch (const DbError& e) {
                engineFailed(e.message());
            }
        }
        if (ended)
            m_out.done << QStringLiteral("백업 도중 프로그램이 끝나 데이터베이스가 백업 상태로 남아 있었습니다. 백업 상태를 풀었습니다.");
        // The zip library writes the archive into a file of its own beside it
        // (the name and a suffix) and renames it only when it is complete.
        QStringList unfinished;
        if (!part.isEmpty()) {
            const QFileInfo fi(part);
            for (const QString& name : fi.absoluteDir().entryList({fi.fileName(), fi.fileName() + QStringLiteral(".*")}, QDir::Files))
                unfinished << fi.absoluteDir().filePath(name);
        }
        // Named as they were on the disk, the library's suffix included.
        QStringList removed;
        for (const QString& file : unfinished) {
            if (QFile::remove(file))
                removed << shown(file);
            else
                ok = false;
        }
        if (!removed.isEmpty())
            m_out.done << QStringLiteral("끝나지 않은 백업파일을 지웠습니다.\r") + removed.join(QStringLiteral("\r"));
        if (ok) {
            m_note.clear(QLatin1String(Key::kBackupFrozen));
            m_note.clear(QLatin1String(Key::kBackupPart));
        }
    }

    void restore()
    {
        const QString aside = m_note.value(QLatin1String(Key::kRestoreAside));
        const QString prepared = m_note.value(QLatin1String(Key::kRestorePrepared));
        bool ok = true;
        if (!exists(m_file) && exists(aside)) {
            if (FileMove::replace(aside, m_file))
                m_out.done << QStringLiteral("데이터 복원 도중 프로그램이 끝나, 복원하기 전의 데이터베이스를 제자리에 되돌렸습니다.");
            else {
                fail(QStringLiteral("데이터베이스 파일을 제자리에 되돌리지 못했습니다.\r") + shown(aside) + QStringLiteral(" → ")
                     + shown(m_file));
                return;
            }
        } else if (exists(m_file) && exists(aside)) {
            // The restored file was in place already: the old one goes, as the restore's own end does.
            if (QFile::remove(aside))
                m_out.done << QStringLiteral("데이터 복원 도중 프로그램이 끝났으나, 복원한 데이터베이스는 이미 제자리에 있었습니다.");
            else
                ok = false;
        }
        if (!prepared.isEmpty()) {
            // The archive's entry and the copies made of it carry its name at their start.
            const QFileInfo fi(prepared);
            bool removed = false;
            for (const QString& name : fi.absoluteDir().entryList({fi.completeBaseName() + QLatin1Char('*')}, QDir::Files)) {
                removed = true;
                ok = QFile::remove(fi.absoluteDir().filePath(name)) && ok;
            }
            if (removed && m_out.done.isEmpty())
                m_out.done << QStringLiteral("데이터 복원 도중 프로그램이 끝나, 복원하려던 임시 파일을 지웠습니다. 현재 데이터는 바뀌지 않았습니다.");
        }
        if (ok) {
            m_note.clear(QLatin1String(Key::kRestoreAside));
            m_note.clear(QLatin1String(Key::kRestorePrepared));
        }
    }

private:
    // Damage the engine met in the book's own file is remembered and told as
    // every later start tells it; anything else in the engine's reason.
    QString reason(const QString& engine, bool ofThisFile) const
    {
        if (m_book && ofThisFile && engineSaysDamaged(engine))
            return BookGate::damageMet(m_file, engine);
        return engineReasonInKorean(engine);
    }

    void fail(const QString& why)
    {
        m_out.failure += (m_out.failure.isEmpty() ? QString() : QStringLiteral("\r")) + why;
    }

    QSqlDatabase m_like;
    QString m_file;
    bool m_book;
    StepNote& m_note;
    Outcome& m_out;
};

}

QString Outcome::message() const
{
    if (!found())
        return {};
    QString m = QStringLiteral("프로그램이 지난번에 데이터베이스 정비 작업 도중 끝났습니다.\r\r") + done.join(QStringLiteral("\r\r"));
    if (!failure.isEmpty())
        m += (done.isEmpty() ? QString() : QStringLiteral("\r\r")) + failure;
    return m;
}

Outcome recover(const QSqlDatabase& like, const QString& databaseFile, bool theBook)
{
    Outcome out;
    const QString file = QFileInfo(databaseFile).absoluteFilePath();
    const bool noted = QFileInfo::exists(StepNote::notePath(file));
    const DatabaseHeader header = DatabaseHeader::of(file);
    // An earlier version noted nothing: its own copies beside a database shut
    // down, or a backup state, say what it left.
    const bool legacyConversion =
        !noted && header.shutdown != DatabaseHeader::Shutdown::None && !conversionCopies(file).isEmpty();
    const bool legacyBackup = !noted && header.backup != DatabaseHeader::Backup::Normal;
    if (!noted && !legacyConversion && !legacyBackup)
        return out;

    StepNote note(file);
    if (!note.held()) {
        out.busy = true;
        return out;
    }
    Recovery r(like, file, theBook, note, out);
    const auto has = [&note](const char* key) { return !note.value(QLatin1String(key)).isEmpty(); };
    // A step takes its lines away one write at a time: a kill between two
    // leaves any of them without the others.
    const bool conversionNoted = has(Key::kConversionFile) || has(Key::kConversionDatabase) || has(Key::kConversionCopy)
        || has(Key::kConversionFbk) || has(Key::kConversionKept);
    if (legacyConversion || conversionNoted)
        r.conversion(legacyConversion);
    if (out.failure.isEmpty() && (has(Key::kRestoreAside) || has(Key::kRestorePrepared)))
        r.restore();
    if (out.failure.isEmpty() && (legacyBackup || has(Key::kBackupFrozen) || has(Key::kBackupPart)
                                  || DatabaseHeader::of(file).backup != DatabaseHeader::Backup::Normal))
        r.backupState();
    for (const QString& e : out.engine)
        qWarning("step recovery %s: %s", qUtf8Printable(file), qUtf8Printable(e));
    return out;
}

}

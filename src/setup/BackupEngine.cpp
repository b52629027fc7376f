#include "setup/BackupEngine.h"

#include "data/DamageMark.h"
#include "data/DamageNotice.h"

#include "data/Presence.h"
#include "data/DatabaseHeader.h"
#include "data/DbError.h"
#include "data/EngineProbe.h"
#include "data/EngineReason.h"
#include "data/EngineValidation.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/StepNote.h"
#include "platform/AppPaths.h"
#include "platform/FilesModule.h"
#include "platform/PrivateFile.h"
#include "setup/FileMove.h"
#include "setup/PageConversion.h"
#include "setup/StepRecovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const char* const kNotLocal =
    "이 PC에는 데이터베이스 파일이 없습니다.\r백업과 복원은 데이터베이스가 있는 서버 PC에서 실행하십시오.";
const char* const kDamaged = "백업파일이 손상되었거나 zip 파일이 아닙니다.";
const char* const kEntries = "백업파일에는 QVLData.FDB 한 개만 들어 있어야 합니다.";
const char* const kDamagedDatabase = "백업파일의 데이터베이스가 손상되어 있어 복원하지 않았습니다.";
const char* const kNotDatabase = "백업파일의 QVLData.FDB가 이 프로그램의 데이터베이스가 아닙니다.";
const char* const kBusy = "다른 프로그램이 데이터베이스를 백업하거나 변환하고 있습니다.\r잠시 후 다시 실행하십시오.";
const char* const kZipping = "데이터베이스를 압축하는 중";
const char* const kChecking = "만든 백업파일을 다시 읽어 확인하는 중";
const char* const kUnpacking = "백업파일의 데이터베이스를 꺼내는 중";
const char* const kAttached =
    "다른 PC나 프로그램이 데이터베이스에 접속해 있습니다.\r모든 PC에서 프로그램을 종료한 뒤 다시 복원하십시오.";

// The library's own words go to the log; the user reads the reason in Korean.
QString diskReason(const QString& why)
{
    qWarning("backup: %s", qUtf8Printable(why));
    const QString t = why.toLower();
    if (t.contains(QLatin1String("no space")) || t.contains(QLatin1String("quota")))
        return QStringLiteral("디스크의 저장공간이 부족합니다. 저장공간을 확보한 뒤 다시 실행하십시오.");
    if (t.contains(QLatin1String("permission")) || t.contains(QLatin1String("read-only")))
        return QStringLiteral("백업 위치에 파일을 쓸 권한이 없습니다.");
    return QStringLiteral("백업 위치의 디스크를 확인하십시오.");
}

// The database file read under the backup lock carries the lock in its header (the
// engine would look for the delta file); the archive gets the header cleared as
// Firebird's own nbackup fix-up does. The flags word at offset 42 as the archive
// holds it.
quint16 archivedFlags(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("데이터베이스 파일을 읽을 수 없습니다.\r") + QDir::toNativeSeparators(path));
    const QByteArray head = f.read(64);
    const auto u16 = [&head](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    if (head.size() < 64 || head.at(0) != 1)
        throw BackupError(QStringLiteral("데이터베이스 파일의 머리글을 읽을 수 없습니다."));
    const quint16 ods = u16(18);
    const int major = ods & 0x7FFF;
    if (!(ods & 0x8000) || (major != 12 && major != 13))
        throw BackupError(QStringLiteral("알 수 없는 데이터베이스 형식입니다."));
    constexpr quint16 kBackupMask = 0x0C00, kStalled = 0x0400;
    const quint16 flags = u16(42);
    if ((flags & kBackupMask) != 0 && (flags & kBackupMask) != kStalled)
        throw BackupError(QStringLiteral("데이터베이스가 백업 상태를 정리하는 중입니다. 잠시 후 다시 실행하십시오."));
    return flags & ~kBackupMask;
}

// Holds Firebird's backup lock: from BEGIN BACKUP the main file no longer changes
// (changes go to the delta file); END BACKUP merges them back.
class Freeze {
public:
    // file: the book's file, where damage the engine meets is remembered.
    Freeze(const QSqlDatabase& db, const QString& file, const QString& folder) : m_db(db), m_file(file), m_folder(folder)
    {
        // The engine's delta file beside the database holds every page written
        // meanwhile: the owner's alone from its first byte (an engine of this
        // process makes it under this process's umask).
        m_private = std::make_unique<PrivateFile::MadePrivate>();
        try {
            run(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
        } catch (const DbError& e) {
            qWarning("backup: %s", qUtf8Printable(e.message()));
            throw BackupError(QStringLiteral("데이터베이스를 백업 상태로 바꿀 수 없습니다.\r") + reason(e.message()));
        }
        m_on = true;
    }
    void end()
    {
        if (!m_on)
            return;
        m_on = false;
        QString why;
        if (!BackupEngine::endBackupState(m_db, &why)) {
            qWarning("backup: %s", qUtf8Printable(why));
            throw BackupError(QStringLiteral("데이터베이스의 백업 상태를 풀 수 없습니다.\r") + reason(why));
        }
    }
    ~Freeze()
    {
        if (m_on) {
            QString why;
            if (!BackupEngine::endBackupState(m_db, &why))
                qWarning("backup: %s", qUtf8Printable(why));
        }
    }

private:
    // Damage met in the book is remembered: no later backup copies it, and
    // every start refuses with the same words.
    QString reason(const QString& engine) const
    {
        return engineSaysDamaged(engine) ? BookGate::damageMet(m_file, engine, m_folder) : engineReasonInKorean(engine);
    }

    std::unique_ptr<PrivateFile::MadePrivate> m_private;
    // A statement that changes no rows (the driver cannot count them).
    void run(const QString& sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            throwDbError(q.lastError());
    }
    QSqlDatabase m_db;
    QString m_file, m_folder;
    bool m_on = false;
};

// The database file as the archive reads it: straight from the frozen file,
// with the header's flags word replaced.
class FrozenFile final : public FilesModule::Source {
public:
    // flags: none keeps the header's own (a file copied as it stands).
    FrozenFile(const QString& path, qint64 size, std::optional<quint16> flags, const BackupEngine::Progress& progress)
        : m_file(path), m_size(size), m_patch(flags.has_value()), m_progress(progress)
    {
        qToLittleEndian<quint16>(flags.value_or(0), m_flags);
    }
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_size; }
    bool rewind() override
    {
        m_pos = 0;
        return m_file.seek(0);
    }
    qint64 read(char* out, qint64 max) override
    {
        const qint64 want = std::min<qint64>(max, m_size - m_pos);
        if (want <= 0)
            return 0;
        const qint64 n = m_file.read(out, want);
        if (n < 0)
            return -1;
        for (int i = 0; m_patch && i < 2; ++i)
            if (m_pos <= 42 + i && 42 + i < m_pos + n)
                out[42 + i - m_pos] = m_flags[i];
        m_pos += n;
        if (m_progress && m_size > 0)
            m_progress(QString::fromUtf8(kZipping), static_cast<double>(m_pos) / static_cast<double>(m_size));
        return n;
    }

private:
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    bool m_patch = true;
    char m_flags[2];
    const BackupEngine::Progress& m_progress;
};

// Counts what is read out of an archive, for the progress, and passes it on
// to `to` (none: the check, which only reads).
class CountingSink final : public QIODevice {
public:
    CountingSink(qint64 size, const char* step, const BackupEngine::Progress& progress, QIODevice* to = nullptr)
        : m_size(size), m_step(QString::fromUtf8(step)), m_progress(progress), m_to(to)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        if (m_to && m_to->write(data, n) != n)
            return -1;
        m_done += n;
        if (m_progress && m_size > 0)
            m_progress(m_step, static_cast<double>(m_done) / static_cast<double>(m_size));
        return n;
    }

private:
    qint64 m_size = 0;
    qint64 m_done = 0;
    QString m_step;
    const BackupEngine::Progress& m_progress;
    QIODevice* m_to;
};

const FilesModule::Functions& files()
{
    QString why;
    const FilesModule::Functions* f = FilesModule::get(&why);
    if (!f)
        throw BackupError(why);
    return *f;
}

// Compresses the frozen database file straight into the archive, with no copy
// first: a backup someone waits on at closing time. The fastest deflate level
// costs a little size for a third of the time.
void zipFrozen(const QString& archive, const QString& source, qint64 size, std::optional<quint16> flags,
               const BackupEngine::Progress& progress)
{
    const FilesModule::Functions& zip = files();
    FrozenFile f(source, size, flags, progress);
    if (!f.open())
        throw BackupError(QStringLiteral("데이터베이스 파일을 읽을 수 없습니다.\r") + QDir::toNativeSeparators(source));
    QString why;
    // The zip library writes into a file of its own beside the archive first.
    const PrivateFile::MadePrivate made;
    if (!zip.writeOne(archive, Backup::kEntryName, f, &why))
        throw BackupError(QStringLiteral("압축 파일을 만들 수 없습니다.\r") + diskReason(why));
    // The archive holds the whole database, resident numbers included.
    if (!PrivateFile::ownerOnly(archive)) {
        QFile::remove(archive);
        throw BackupError(QStringLiteral("압축 파일의 권한을 설정할 수 없습니다.\r") + QDir::toNativeSeparators(archive));
    }
}

// Reads the one entry back in full: its CRC is checked at the end.
void verifyArchive(const QString& archive, qint64 expectedSize, const BackupEngine::Progress& progress)
{
    const QString bad = QStringLiteral("만든 백업파일을 다시 읽어 확인할 수 없습니다.");
    const std::unique_ptr<FilesModule::Archive> za(files().open(archive));
    if (!za)
        throw BackupError(bad);
    QByteArray name;
    qint64 size = -1;
    const bool ok = za->entryCount() == 1 && za->firstEntry(false, &name, &size) && name == Backup::kEntryName
        && size == expectedSize && [&] {
               CountingSink read(expectedSize, kChecking, progress);
               return za->readFirst(expectedSize, &read, nullptr);
           }();
    if (!ok)
        throw BackupError(bad);
}

// Gives a finished archive its final name without replacing any file.
QString publish(const QString& part, const QString& folder, const QString& stem)
{
    for (int i = 1; i < 1000; ++i) {
        const QString name = AppPaths::join(folder, stem + (i > 1 ? QStringLiteral("_%1").arg(i) : QString())
                                                        + QStringLiteral(".zip"));
        if (QFileInfo::exists(name))
            continue;
        if (QFile::rename(part, name))
            return name;
        if (!QFileInfo::exists(name))
            break;
    }
    throw BackupError(QStringLiteral("백업파일의 이름을 정할 수 없습니다."));
}

bool validEntryName(const QByteArray& name)
{
    return name.compare(Backup::kEntryName, Qt::CaseInsensitive) == 0 && !name.contains('/') && !name.contains('\\')
        && !name.contains("..");
}

}

bool BackupEngine::endBackupState(const QSqlDatabase& db, QString* why)
{
    // Each read is a statement of its own (outside a transaction, in one of its
    // own): the engine's monitoring tables hold still for a transaction once read.
    const auto read = [&db](const QString& sql) {
        Query q(db, sql);
        q.open();
        return q.value(QStringLiteral("n")).toInt();
    };
    const auto exec = [&db, why](const QString& sql) {
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        *why = q.lastError().text();
        return false;
    };
    try {
        for (int round = 0;; ++round) {
            const int state = read(QStringLiteral("select mon$backup_state as n from mon$database"));
            // The statement's row (the flag of a backup under way).
            const bool row = read(QStringLiteral("select count(*) as n from rdb$files where bin_and(rdb$file_flags, 64) <> 0")) > 0;
            if (state == 0 && !row)
                return true;
            if (round == 5) {
                if (why->isEmpty())
                    *why = QStringLiteral("backup state %1").arg(state);
                break;
            }
            if (round > 0) {
                qWarning("backup: the backup state did not end (state %d), again", state);
                QThread::msleep(50 * round);
            }
            // Without its row END is refused; BEGIN puts the row back and leaves
            // a state that is on (and its delta) as it is.
            if (!row && !exec(QStringLiteral("ALTER DATABASE BEGIN BACKUP")))
                continue;
            exec(QStringLiteral("ALTER DATABASE END BACKUP"));
        }
    } catch (const DbError& e) {
        *why = e.message();
    }
    return false;
}

BackupEngine::BackupEngine(QSqlDatabase db, QString databaseFile) : m_db(std::move(db)), m_file(std::move(databaseFile))
{
}

QString BackupEngine::writeArchive(const QString& folder, const QString& stem)
{
    if (DamageMark::remembered(m_file))
        throw BackupError(DamageNotice::message(m_file, folder));
    return writeArchiveAs(folder, stem, true);
}

QString BackupEngine::writeDamagedArchive(const QString& folder, const QString& stem)
{
    // Without a connection nobody has the file open (refuseOthers): it does
    // not change while it is read, and no engine is let near its damage.
    return writeArchiveAs(folder, stem + DamageNotice::damagedStemSuffix(), m_db.isOpen());
}

QString BackupEngine::writeArchiveAs(const QString& folder, const QString& stem, bool frozen)
{
    if (frozen && !m_db.isOpen())
        throw BackupError(QStringLiteral("데이터베이스에 접속되어 있지 않습니다."));
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile())
        throw BackupError(QString::fromUtf8(kNotLocal));

    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
        throw BackupError(QStringLiteral("백업 위치에 파일을 쓸 수 없습니다.\r") + QDir::toNativeSeparators(folder));
    const QString part = AppPaths::join(
        folder, stem + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".part"));
    // The backup state and the unfinished archive are noted first: a start
    // after a kill ends the one and removes the other (StepRecovery).
    StepNote note(m_file);
    if (!note.held())
        throw BackupError(QString::fromUtf8(kBusy));
    const QString partKey = QLatin1String(StepRecovery::Key::kBackupPart), frozenKey = QLatin1String(StepRecovery::Key::kBackupFrozen);
    note.set(partKey, part);
    try {
        // The file does not change while frozen: it is compressed as it stands,
        // and the freeze lasts as long as the compression.
        qint64 size = 0;
        if (frozen) {
            note.set(frozenKey, QStringLiteral("1"));
            Freeze freeze(m_db, m_file, folder);
            if (whileFrozen)
                whileFrozen();
            size = QFileInfo(m_file).size();
            zipFrozen(part, m_file, size, archivedFlags(m_file), m_progress);
            freeze.end();
            note.clear(frozenKey);
        } else {
            size = QFileInfo(m_file).size();
            zipFrozen(part, m_file, size, std::nullopt, m_progress);
        }
        verifyArchive(part, size, m_progress);
        const QString published = publish(part, folder, stem);
        note.clear(partKey);
        return published;
    } catch (...) {
        QFile::remove(part);
        note.clear(partKey);
        if (DatabaseHeader::of(m_file).backup == DatabaseHeader::Backup::Normal)
            note.clear(frozenKey);
        throw;
    }
}

QString BackupEngine::extractForRestore(const QString& archive, const Admit& admit)
{
    if (m_file.isEmpty())
        throw BackupError(QString::fromUtf8(kNotLocal));
    const std::unique_ptr<FilesModule::Archive> za(files().open(archive));
    if (!za)
        throw BackupError(QString::fromUtf8(kDamaged));
    if (za->entryCount() != 1)
        throw BackupError(QString::fromUtf8(kEntries));
    QByteArray entryName;
    qint64 entrySize = -1;
    if (!za->firstEntry(true, &entryName, &entrySize))
        throw BackupError(QString::fromUtf8(kDamaged));
    if (!validEntryName(entryName))
        throw BackupError(QString::fromUtf8(kEntries));

    // Beside the database, so that putting it in place is a rename on one drive.
    // Named in the note before its first byte exists: a start after a kill at
    // any moment from here on removes it.
    StepNote note(m_file);
    if (!note.held())
        throw BackupError(QString::fromUtf8(kBusy));
    const QString preparedKey = QLatin1String(StepRecovery::Key::kRestorePrepared);
    QFile out(AppPaths::join(QFileInfo(m_file).absolutePath(),
                             QStringLiteral("QVLData_restore_") + QUuid::createUuid().toString(QUuid::Id128).left(12)
                                 + QStringLiteral(".tmp")));
    note.set(preparedKey, out.fileName());
    struct Forget {
        StepNote& note;
        QFile& file;
        QString key;
        bool keep = false;
        ~Forget()
        {
            if (keep)
                return;
            file.close();
            file.remove();
            note.clear(key);
        }
    } forget{note, out, preparedKey};
    if (!out.open(QIODevice::ReadWrite | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw BackupError(QStringLiteral("데이터 폴더에 파일을 쓸 수 없습니다."));
    bool writeFailed = false;
    CountingSink unpacked(entrySize, kUnpacking, m_progress, &out);
    const bool ok = za->readFirst(entrySize, &unpacked, &writeFailed);
    if (writeFailed)
        throw BackupError(QStringLiteral("데이터 폴더에 파일을 쓸 수 없습니다. 저장공간을 확인하십시오."));
    if (!ok)
        throw BackupError(QString::fromUtf8(kDamaged));
    if (!out.flush())
        throw BackupError(QStringLiteral("데이터 폴더에 파일을 쓸 수 없습니다. 저장공간을 확인하십시오."));
    out.close();

    // Read from the file before the engine attaches to it: a page inventory
    // it cannot trust makes any attachment grow the file without end.
    if (const QString damage = DatabaseHeader::inventoryDamage(out.fileName()); !damage.isEmpty()) {
        qWarning("restore: the archive's database is damaged: %s", qUtf8Printable(damage));
        EngineValidation::Report found;
        found.errors << EngineValidation::Finding{{}, {}, damage};
        throw BackupError(QString::fromUtf8(kDamagedDatabase) + QStringLiteral("\r")
                          + EngineValidation::wholeFindingsInKorean(found)
                          + QStringLiteral("\r\r손상되지 않은 다른 백업파일로 복원하십시오."));
    }
    const QString connection = QStringLiteral("qvl-restore-check-") + QUuid::createUuid().toString(QUuid::Id128);
    bool opens = false;
    QString refused;   // the engine's words where it could not read the file
    QString notAdmitted;
    int pageSize = 0;
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(m_db, connection);
        c.setDatabaseName(out.fileName());
        if (c.open()) {
            try {
                Query q(c, QStringLiteral("select count(*) as n from UserData"));
                q.open();
                opens = true;
                Query p(c, QStringLiteral("select mon$page_size as n from mon$database"));
                p.open();
                pageSize = p.value(QStringLiteral("n")).toInt();
                if (admit)
                    notAdmitted = admit(c);
            } catch (const DbError& e) {
                if (opens)
                    notAdmitted = engineReasonInKorean(e.message());
                else
                    refused = e.message();
            }
            c.close();
        } else {
            refused = c.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!notAdmitted.isEmpty())
        throw BackupError(notAdmitted);
    // A file of this engine it cannot read (a transaction inventory of the
    // wrong type) is a damaged database, not another program's.
    if (!opens && engineSaysDamaged(refused) && DatabaseHeader::of(out.fileName()).read) {
        qWarning("restore: the archive's database is damaged: %s", qUtf8Printable(refused));
        EngineValidation::Report found;
        found.errors << EngineValidation::Finding{{}, {}, refused};
        throw BackupError(QString::fromUtf8(kDamagedDatabase) + QStringLiteral("\r")
                          + EngineValidation::wholeFindingsInKorean(found)
                          + QStringLiteral("\r\r손상되지 않은 다른 백업파일로 복원하십시오."));
    }
    // A database of this engine whose first page was lost is damaged, not another program's.
    if (!opens && DatabaseHeader::headerLost(out.fileName())) {
        qWarning("restore: the archive's database lost its header page: %s", qUtf8Printable(refused));
        throw BackupError(QString::fromUtf8(kDamagedDatabase) + QStringLiteral("\r")
                          + QStringLiteral("데이터베이스 파일의 관리 정보(첫 페이지)")
                          + QStringLiteral("\r\r손상되지 않은 다른 백업파일로 복원하십시오."));
    }
    if (!opens)
        throw BackupError(QString::fromUtf8(kNotDatabase));
    // Validated whole before anything else: a damaged archive is refused and
    // the data in use stays as it is. No one else knows the file yet, so the
    // engine's full check runs (the inventories, the generators, the system
    // tables, every table's pages); only where it found anything does the
    // online one walk the file again, to name the tables and indexes.
    m_checked = BookGate::checkCopy(m_db, out.fileName());
    switch (BookGate::answer(m_checked, BookGate::Purpose::SwapIn)) {
    case BookGate::Answer::Sound:
        break;
    case BookGate::Answer::Unknown:
        qWarning("restore: the archive's database not validated: %s", qUtf8Printable(BookGate::forLog(m_checked)));
        throw BackupError(QStringLiteral("백업파일의 데이터베이스를 점검하지 못해 복원하지 않았습니다.\r")
                          + BookGate::unknownInKorean(m_checked).section(QLatin1Char('\r'), 1, 1));
    case BookGate::Answer::Damaged:
        qWarning("restore: the archive's database is damaged: %s", qUtf8Printable(BookGate::forLog(m_checked)));
        throw BackupError(QString::fromUtf8(kDamagedDatabase) + QStringLiteral("\r")
                          + BookGate::damagedWhere(m_checked)
                          + QStringLiteral("\r\r손상되지 않은 다른 백업파일로 복원하십시오."));
    }
    if (pageSize == Schema::kPageSize) {
        forget.keep = true;
        return out.fileName();
    }
    // An archive of an earlier version holds a database of larger pages: what is put
    // in place is its copy at the program's page size.
    QString why;
    const QString copy = PageConversion::copyAtPageSize(m_db, out.fileName(), &why);
    if (copy.isEmpty())
        throw BackupError(QStringLiteral("백업파일의 데이터베이스를 새 저장 형식(4KB 페이지)으로 바꾸지 못했습니다.\r") + why);
    // The copy's name starts with the entry's: the note's line covers both.
    forget.keep = true;
    out.remove();
    return copy;
}

int BackupEngine::otherAttachments()
{
    const std::optional<int> n = Presence::others(m_db);
    if (!n)
        throw BackupError(Presence::partialViewMessage());
    return *n;
}

void BackupEngine::refuseOthers()
{
    if (m_db.isOpen()) {
        if (otherAttachments() > 0)
            throw BackupError(QString::fromUtf8(kAttached));
        return;
    }
    // No connection to ask: whoever has the file open (an engine of another
    // program, a server serving another PC) holds the system's lock on it.
    if (!EngineProbe::fileHoldersKnown())
        throw BackupError(QStringLiteral("데이터베이스에 접속할 수 없어 이 PC에서 데이터베이스 파일을 열어 둔 프로그램이 있는지 "
                                         "확인하지 못했습니다. 그래서 복원하지 않았습니다.\r"
                                         "모든 PC에서 프로그램을 종료하고 서버 PC를 다시 시작한 뒤 다시 복원하십시오."));
    QStringList who;
    for (const EngineProbe::Holder& h : EngineProbe::fileHolders(m_file))
        who << QStringLiteral("%1 (프로세스 번호 %2)").arg(h.name.isEmpty() ? QStringLiteral("이름 모름") : h.name).arg(h.pid);
    if (!who.isEmpty())
        throw BackupError(QString::fromUtf8(kAttached) + QStringLiteral("\r\r데이터베이스 파일을 열어 둔 프로그램: ")
                          + who.join(QStringLiteral(", ")));
}

void BackupEngine::discardPrepared(const QString& prepared)
{
    QFile::remove(prepared);
    StepNote note(m_file);
    note.clear(QLatin1String(StepRecovery::Key::kRestorePrepared));
}

void BackupEngine::replaceDatabase(const QString& prepared)
{
    struct Cleanup {
        BackupEngine* engine;
        QString path;
        ~Cleanup() { if (!path.isEmpty()) engine->discardPrepared(path); }
    } cleanup{this, prepared};
    if (m_file.isEmpty() || !QFileInfo(prepared).isFile())
        throw BackupError(QString::fromUtf8(kNotLocal));
    try {
        refuseOthers();
    } catch (const DbError& e) {
        throw BackupError(e.message());
    }

    const QString failed = QStringLiteral("데이터베이스 파일을 바꿀 수 없습니다.");
    QString aside;
    for (int i = 0; aside.isEmpty() || QFileInfo::exists(aside); ++i)
        aside = m_file + QStringLiteral(".before-restore") + (i ? QString::number(i) : QString());

    // The restored file is the database as the set-up makes it: owner and group
    // read and write (a temporary file is made for its owner only).
    if (!PrivateFile::restrict(prepared))
        throw BackupError(failed);

    // A kill between the two renames leaves no database in place: the note
    // says where the old one went (StepRecovery).
    StepNote note(m_file);
    if (!note.held())
        throw BackupError(QString::fromUtf8(kBusy));
    const QString asideKey = QLatin1String(StepRecovery::Key::kRestoreAside);
    note.set(asideKey, aside);
    struct ForgetAside {
        StepNote& note;
        QString key, file;
        ~ForgetAside()
        {
            if (QFileInfo::exists(file))
                note.clear(key);
        }
    } forgetAside{note, asideKey, m_file};
    // A book the engine could not attach is not attached again when it is back.
    const bool wasOpen = m_db.isOpen();
    const auto openOld = [&] {
        if (wasOpen)
            m_db.open();
    };
    m_db.close();
    if (!FileMove::replace(m_file, aside)) {
        openOld();
        throw BackupError(failed);
    }
    if (!FileMove::replace(prepared, m_file)) {
        FileMove::replace(aside, m_file);
        openOld();
        throw BackupError(failed);
    }
    if (!m_db.open()) {
        const QString why = m_db.lastError().text();
        FileMove::replace(m_file, prepared);
        FileMove::replace(aside, m_file);
        openOld();
        throw BackupError(failed + QStringLiteral("\r") + why);
    }
    QFile::remove(aside);
}

namespace Backup {

QString backupFolder()
{
    return AppPaths::file(QStringLiteral("Backup"));
}

void ensureBackupFolder()
{
    ensureBackupFolder(backupFolder());
}

void ensureBackupFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir() || PrivateFile::makeFolder(folder))
        return;
    throw BackupError(QDir::toNativeSeparators(folder) + QStringLiteral(" 폴더를 자동으로 만들 수 없습니다.") + QStringLiteral("\r\r")
                      + QStringLiteral("프로그램 경로 아래 Backup폴더를 만들고 다시 실행하십시오."));
}

QString archiveStem()
{
    return QStringLiteral("QVLData_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));   // a file name, not today
}

QString restoreStem()
{
    return QStringLiteral("QVLData_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHH"))   // a file name, not today
        + QStringLiteral("_Restore");
}

}

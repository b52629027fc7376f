#include "KillChild.h"
#include "TestEnv.h"

#include "data/DatabaseHeader.h"
#include "data/EngineValidation.h"
#include "data/OrphanPages.h"
#include "data/Schema.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

using OrphanPagesTest = ProgramFolderTest;

namespace {

// A database made from the tables of `ddl`, its script written beside it.
void createBook(const QString& script, const QString& db, const QByteArray& ddl)
{
    {
        QFile s(script);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(ddl);
    }
    QString error;
    ASSERT_TRUE(Schema::createDatabase(db, {script}, &error)) << error.toStdString();
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAt(const QString& file, qint64 at, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The rows of Book the engine reads, through its pointer pages, from a copy
// of the file: the engine of this process keeps what it read of a file it had
// open, and would not read the file's inventory again.
QString countRows(const QString& db, const QString& copy)
{
    QString n;
    QFile::remove(copy);
    if (!QFile::copy(db, copy))
        return QStringLiteral("cannot copy");
    {
        QSqlDatabase c = addDatabaseFile(QStringLiteral("orphan-pages-count"), copy);
        if (!c.open())
            return c.lastError().text();
        QSqlQuery q(c);
        n = q.exec("select count(*) from Book") && q.next() ? q.value(0).toString() : q.lastError().text();
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("orphan-pages-count"));
    return n;
}

// The pages of a type, in file order; of a table for pointer pages.
QList<int> pagesOf(const QByteArray& bytes, int size, int type, int relation = -1)
{
    QList<int> out;
    for (int n = 0; (n + 1) * qsizetype(size) <= bytes.size(); ++n) {
        const char* p = bytes.constData() + qsizetype(n) * size;
        if (p[0] == type && (relation < 0 || qFromLittleEndian<quint16>(p + 26) == relation))
            out << n;
    }
    return out;
}
}

// A pointer page that lost slots hides its data pages: the reader finds them
// in the file and tells the rows a committed transaction wrote on them from
// rows of one the transaction inventory calls dead, as the engine does.
TEST_F(OrphanPagesTest, FindsDataPagesAPointerPageLostAndWhoseRowsCommitted)
{
    const QString db = file("Data/book.fdb");
    ASSERT_NO_FATAL_FAILURE(createBook(file("book.sql"), db, "CREATE TABLE Book (k VARCHAR(20), memo VARCHAR(300));\n"
                                                     "CREATE TABLE Big (memo VARCHAR(8000));\n"));
    int relation = 0;
    quint32 writer = 0;
    {
        QSqlDatabase c = addDatabaseFile(QStringLiteral("orphan-pages"), db);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        ASSERT_TRUE(c.transaction());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("execute block as declare i int = 0; begin while (i < 2000) do begin"
                           " insert into Book (k, memo) values ('B' || :i, lpad('', 200, 'x')); i = i + 1; end end"))
            << q.lastError().text().toStdString();
        // Rows longer than a page: their tails lie on pages no pointer page names.
        ASSERT_TRUE(q.exec("execute block as declare i int = 0; declare m varchar(8000); begin"
                           " while (i < 3) do begin m = ''; while (char_length(m) < 5400) do"
                           " m = m || uuid_to_char(gen_uuid()); insert into Big (memo) values (:m); i = i + 1; end end"))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("select current_transaction, (select rdb$relation_id from rdb$relations"
                           " where rdb$relation_name = 'BOOK') from rdb$database") && q.next());
        writer = q.value(0).toUInt();
        relation = q.value(1).toInt();
        q.finish();
        ASSERT_TRUE(c.commit());
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("orphan-pages"));

    const QByteArray pristine = bytesOf(db);
    const int pageSize = qFromLittleEndian<quint16>(pristine.constData() + 16);
    bool tails = false;
    for (int n : pagesOf(pristine, pageSize, 5))
        tails = tails || (pristine.at(qsizetype(n) * pageSize + 1) & 1);
    EXPECT_TRUE(tails) << "no page holds the tail of a long row";
    const OrphanPages::Found sound = OrphanPages::read(db);
    ASSERT_TRUE(sound.read) << sound.failure.toStdString();
    EXPECT_TRUE(sound.statesKnown);
    EXPECT_TRUE(sound.pages.isEmpty()) << sound.describe().toStdString();

    // Slots 10 to 39 of the table's first pointer page zeroed, its marks kept.
    const QByteArray before = bytesOf(db);
    const int size = qFromLittleEndian<quint16>(before.constData() + 16);
    const QList<int> pointers = pagesOf(before, size, 4, relation);
    ASSERT_FALSE(pointers.isEmpty());
    const qint64 slotsAt = qint64(pointers.first()) * size + 32;
    QSet<quint32> hidden;
    for (int s = 10; s < 40; ++s)
        if (const quint32 page = qFromLittleEndian<quint32>(before.constData() + slotsAt + 4 * s))
            hidden.insert(page);
    ASSERT_EQ(hidden.size(), 30) << "the table holds fewer data pages than the test zeroes";
    writeAt(db, slotsAt + 4 * 10, QByteArray(4 * 30, '\0'));

    const OrphanPages::Found lost = OrphanPages::read(db);
    ASSERT_TRUE(lost.read) << lost.failure.toStdString();
    QSet<quint32> found;
    int rows = 0;
    for (const OrphanPages::Page& p : lost.pages) {
        found.insert(p.number);
        rows += p.rows;
        EXPECT_EQ(p.relation, relation);
        EXPECT_EQ(p.committedRows, p.rows) << p.number;
    }
    EXPECT_EQ(found, hidden);
    // The rows the engine still reads and those on the hidden pages are all.
    EXPECT_GT(rows, 0);
    EXPECT_EQ(countRows(db, file("Data/lost.fdb")), QString::number(2000 - rows));

    // The writer's transaction called dead in the inventory, and the header's
    // oldest interesting transaction set back to it (as a killed writer
    // leaves them): the same pages, none of their rows committed.
    const QList<int> tips = pagesOf(before, size, 3);
    ASSERT_EQ(tips.size(), 1);
    const qint64 state = qint64(tips.first()) * size + 20 + writer / 4;
    const int shift = int(writer % 4) * 2;
    writeAt(db, state, QByteArray(1, char((uchar(before.at(state)) & ~(3 << shift)) | (2 << shift))));
    char oldest[4];
    qToLittleEndian<quint32>(writer, oldest);
    writeAt(db, 28, QByteArray(oldest, 4));
    const OrphanPages::Found dying = OrphanPages::read(db);
    ASSERT_TRUE(dying.read) << dying.failure.toStdString();
    EXPECT_EQ(dying.pages.size(), hidden.size());
    rows = 0;
    for (const OrphanPages::Page& p : dying.pages) {
        rows += p.rows;
        EXPECT_EQ(p.committedRows, 0) << p.number;
    }
    EXPECT_GT(rows, 0);
    // The engine reads the inventory as the reader does: none of the
    // writer's rows on the pages still linked is there for it.
    EXPECT_EQ(countRows(db, file("Data/dead.fdb")), QString("0"));
}

// What is not a database of the engine's pages is not read.
TEST_F(OrphanPagesTest, AFileOfOtherBytesIsNotRead)
{
    const QString other = file("other.fdb");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    const OrphanPages::Found found = OrphanPages::read(other);
    EXPECT_FALSE(found.read);
    EXPECT_TRUE(found.pages.isEmpty());
    EXPECT_FALSE(OrphanPages::read(file("none.fdb")).read);
}

// The full check counts a pointer page's marks that differ from its data
// pages' both ways together, and the pages whose slots a pointer page lost
// as pages no table holds. Marks out of step never stop the start by their
// number, however many and whichever way (a slot still leads to its page and
// every row on it; kills leave them by the dozen); a data page out of reach
// does exactly when it holds rows a committed transaction wrote: one a
// pointer page lost, or one marked as holding back versions only, which every
// scan of the table passes over. The reader counts the slots as the engine does.
TEST_F(OrphanPagesTest, DamageIsCommittedRowsOutOfReachNeverACountOfMarks)
{
    const QString db = file("Data/marks.fdb");
    ASSERT_NO_FATAL_FAILURE(createBook(file("marks.sql"), db, "CREATE TABLE Book (k INTEGER, memo VARCHAR(300));\n"));
    int relation = 0;
    quint32 writer = 0;
    {
        QSqlDatabase c = addDatabaseFile(QStringLiteral("orphan-marks"), db);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        ASSERT_TRUE(c.transaction());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("execute block as declare i int = 0; begin while (i < 4000) do begin"
                           " insert into Book (k, memo) values (:i, lpad('', 200, 'x')); i = i + 1; end end"))
            << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("select current_transaction, (select rdb$relation_id from rdb$relations"
                           " where rdb$relation_name = 'BOOK') from rdb$database") && q.next());
        writer = q.value(0).toUInt();
        relation = q.value(1).toInt();
        q.finish();
        ASSERT_TRUE(c.commit());
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("orphan-marks"));
    // The engine of this process keeps the file it wrote open a while and
    // writes to it still: the full check, which needs a file to itself, and
    // the rest read a copy.
    const QString sound = file("Data/marks-sound.fdb");
    ASSERT_TRUE(QFile::copy(db, sound));
    const QSqlDatabase like = addDatabaseFile(QStringLiteral("orphan-marks-like"), sound);
    const EngineValidation::Report soundCheck = EngineValidation::validateWhole(like, sound);
    ASSERT_TRUE(soundCheck.ran()) << soundCheck.failure.toStdString();
    EXPECT_TRUE(soundCheck.nothingFound) << soundCheck.lines.join('\n').toStdString();

    const QByteArray pristine = bytesOf(sound);
    const int size = qFromLittleEndian<quint16>(pristine.constData() + 16);
    const QList<int> pointers = pagesOf(pristine, size, 4, relation);
    ASSERT_EQ(pointers.size(), 1);
    const qint64 pointerAt = qint64(pointers.first()) * size;
    // Room for a page's number and a byte of marks per slot, in whole extents
    // of 8 slots; the marks after the last.
    const int perPointer = (size - 32) * 8 / 40 & ~7, count = qFromLittleEndian<quint16>(pristine.constData() + pointerAt + 24);
    const auto markAt = [&](int slot) { return pointerAt + 32 + 4 * perPointer + slot; };
    const auto slotAt = [&](int slot) { return pointerAt + 32 + 4 * slot; };
    // The slots whose data page is full (flag 0x02), its pointer page saying so (mark 0x01).
    QList<int> full;
    QList<qint64> flagsAt;
    for (int s = 0; s < count; ++s) {
        const quint32 page = qFromLittleEndian<quint32>(pristine.constData() + slotAt(s));
        flagsAt << qint64(page) * size + 1;
        const bool pageFull = page && (pristine.at(flagsAt.last()) & 0x02);
        EXPECT_EQ(pageFull, bool(pristine.at(markAt(s)) & 0x01)) << "slot " << s;
        if (pageFull)
            full << s;
    }
    ASSERT_GE(full.size(), 22);
    const OrphanPages::Found soundPages = OrphanPages::read(sound);
    ASSERT_TRUE(soundPages.read) << soundPages.failure.toStdString();
    EXPECT_TRUE(soundPages.pointerMarks.isEmpty());
    // The writer called dead in the transaction inventory, and the header's
    // oldest interesting transaction set back to it, as a killed writer leaves them.
    const QList<int> tips = pagesOf(pristine, size, 3);
    ASSERT_EQ(tips.size(), 1);
    const qint64 stateAt = qint64(tips.first()) * size + 20 + writer / 4;
    const int shift = int(writer % 4) * 2;
    char oldest[4];
    qToLittleEndian<quint32>(writer, oldest);

    const auto pointerWarnings = [](const EngineValidation::Report& r) {
        const auto m = QRegularExpression("Number of pointer page warnings\\s*:\\s*(\\d+)").match(r.lines.join('\n'));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    struct Case {
        const char* name;
        int pages;
        bool stale;        // the data pages' full flag cleared (room made since), else the pointer page's mark
        bool slotLost;     // the slot of one more full page zeroed: no table holds that page
        bool writerDead;   // the rows' transaction never committed
        bool damage;
        bool secondary = false;   // one more full page's slot marked as leading to back versions only
    };
    const Case cases[] = {
        {"full marks of every page given room since", int(full.size()), true, false, false, false},
        {"pages full, their marks lacking on nine slots", 9, false, false, false, false},
        {"pages full, their marks lacking on twenty slots", 20, false, false, false, false},
        {"marks lacking on twenty slots over a dead writer's pages, one page lost", 20, false, true, true, false},
        {"marks lacking on twenty slots, one page of committed rows lost", 20, false, true, false, true},
        {"marks kept, one page of committed rows lost", 0, false, true, false, true},
        {"a page of committed rows marked as holding back versions only", 0, false, false, false, true, true},
        {"a dead writer's page marked as holding back versions only", 0, false, false, true, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = file(QStringLiteral("Data/marks-%1.fdb").arg(++n));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(sound, copy));
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        for (int s : full.mid(0, c.pages)) {
            const qint64 at = c.stale ? flagsAt.at(s) : markAt(s);
            writeAt(copy, at, QByteArray(1, char(bytesOf(copy).at(at) & ~(c.stale ? char(0x02) : char(0x01)))));
        }
        quint32 lost = 0;
        if (c.slotLost) {
            const int s = full.at(c.pages);
            lost = qFromLittleEndian<quint32>(pristine.constData() + slotAt(s));
            writeAt(copy, slotAt(s), QByteArray(4, '\0'));
            writeAt(copy, markAt(s), QByteArray(1, '\0'));
        }
        quint32 hidden = 0;
        if (c.secondary) {
            const int s = full.at(c.pages + 1);
            hidden = qFromLittleEndian<quint32>(pristine.constData() + slotAt(s));
            writeAt(copy, markAt(s), QByteArray(1, char(pristine.at(markAt(s)) | 0x08)));
        }
        if (c.writerDead) {
            writeAt(copy, stateAt, QByteArray(1, char((uchar(pristine.at(stateAt)) & ~(3 << shift)) | (2 << shift))));
            writeAt(copy, 28, QByteArray(oldest, 4));
        }
        const OrphanPages::Found found = OrphanPages::read(copy);
        ASSERT_TRUE(found.read) << found.failure.toStdString();
        ASSERT_EQ(found.hidden.size(), c.secondary && !c.writerDead ? 1 : 0);
        if (!found.hidden.isEmpty()) {
            EXPECT_EQ(found.hidden.first().number, hidden);
            EXPECT_GT(found.hidden.first().committedRows, 0);
            // The engine's scan passes the page over: its rows are out of reach.
            EXPECT_EQ(countRows(copy, file("Data/hidden.fdb")), QString::number(4000 - found.hidden.first().rows));
        }
        if (c.pages > 0) {
            ASSERT_EQ(found.pointerMarks.size(), 1);
            EXPECT_EQ(found.pointerMarks.first().number, quint32(pointers.first()));
            EXPECT_EQ(found.pointerMarks.first().stale, c.stale ? c.pages : 0);
            EXPECT_EQ(found.pointerMarks.first().lacking, c.stale ? 0 : c.pages);
        }
        ASSERT_EQ(found.pages.size(), c.slotLost ? 1 : 0);
        if (c.slotLost) {
            EXPECT_EQ(found.pages.first().number, lost);
            EXPECT_GT(found.pages.first().rows, 0);
            EXPECT_EQ(found.pages.first().committedRows, c.writerDead ? 0 : found.pages.first().rows);
        }

        const EngineValidation::Report r = EngineValidation::validateWhole(like, copy);
        ASSERT_TRUE(r.ran()) << r.failure.toStdString();
        // The engine counts the same slots the reader does.
        if (!c.slotLost) {
            EXPECT_EQ(pointerWarnings(r), c.pages + (c.secondary ? 1 : 0)) << r.lines.join('\n').toStdString();
        }
        EXPECT_EQ(!r.clean(), c.damage) << r.lines.join('\n').toStdString();
        if (c.damage) {
            EXPECT_TRUE(r.whole);
            EXPECT_TRUE(EngineValidation::findingsForLog(r).contains(
                c.secondary ? QStringLiteral("data page %1 ").arg(hidden) : QStringLiteral("orphaned data page %1").arg(lost)))
                << EngineValidation::findingsForLog(r).toStdString();
            EXPECT_TRUE(EngineValidation::damageInKorean(r).contains(QStringLiteral("자료가 저장된 부분")));
        } else if (!c.slotLost && !c.secondary) {
            // Nothing the online check would find either: the start reads the file once.
            EXPECT_TRUE(r.nothingFound) << r.lines.join('\n').toStdString();
        }
        // The check only reads: the marks stay as they were made.
        if (c.pages > 0) {
            EXPECT_EQ(OrphanPages::read(copy).pointerMarks.first().stale, found.pointerMarks.first().stale);
        }
    }
}

// Below the header's oldest active transaction none is running: one whose
// bits read as active there lost its commit. Whether that lost anything, the
// rows tell: the bits of one that only read matter to no row, a writer's lost
// bits are damage.
TEST_F(OrphanPagesTest, ATransactionInventoryIsTornWhereAnEndedTransactionThatWroteReadsAsActive)
{
    const QString db = file("Data/book.fdb");
    ASSERT_NO_FATAL_FAILURE(createBook(file("book.sql"), db, "CREATE TABLE Book (k VARCHAR(20), memo VARCHAR(300));\n"));
    // A reader, three saves, and the work that goes on after them.
    quint32 reader = 0;
    QList<quint32> writers;
    {
        QSqlDatabase c = addDatabaseFile(QStringLiteral("torn-inventory"), db);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(c.transaction());
            QSqlQuery q(c);
            if (i >= 1 && i <= 3) {
                ASSERT_TRUE(q.exec(QStringLiteral("insert into Book (k, memo) values ('B%1', 'saved')").arg(i)));
            }
            ASSERT_TRUE(q.exec("select current_transaction, (select count(*) from Book) from rdb$database") && q.next());
            if (i == 0)
                reader = q.value(0).toUInt();
            else if (i <= 3)
                writers << q.value(0).toUInt();
            q.finish();
            ASSERT_TRUE(c.commit());
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("torn-inventory"));

    const QByteArray bytes = bytesOf(db);
    const int size = qFromLittleEndian<quint16>(bytes.constData() + 16);
    const quint32 oldestActive = qFromLittleEndian<quint32>(bytes.constData() + 32);
    ASSERT_GT(oldestActive, writers.last());
    const QList<int> inventory = pagesOf(bytes, size, 3);
    ASSERT_EQ(inventory.size(), 1);
    const qint64 states = qint64(inventory.first()) * size + 20;
    const auto lose = [&](quint32 t) {
        QByteArray bits = bytesOf(db).mid(states + t / 4, 1);
        bits[0] = char(uchar(bits.at(0)) & ~(3 << (2 * (t % 4))));
        writeAt(db, states + t / 4, bits);
    };
    for (const quint32 t : {0u, reader}) {
        if (t)
            lose(t);
        const QString damage = DatabaseHeader::transactionDamage(db);
        EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
    }
    lose(writers.at(1));
    const QString damage = DatabaseHeader::transactionDamage(db);
    EXPECT_TRUE(damage.contains(QStringLiteral("transaction inventory: 1 transactions from %1 to %1").arg(writers.at(1))))
        << damage.toStdString();
    // In the backup state the newer pages, the inventory's among them, lie in
    // the file kept aside: the file alone is not judged until they are merged.
    ASSERT_TRUE(DatabaseHeader::markMergeCutShort(db));
    const QString kept = DatabaseHeader::transactionDamage(db);
    EXPECT_TRUE(kept.isEmpty()) << kept.toStdString();
}

// A program killed inside a save leaves its transaction's bits reading as
// active, and they stay so until a reader meets its rows: the next program's
// transactions pass it, the header's oldest active with them. Its rows never
// committed, and nothing is lost by them, however many kills left such.
// Above the oldest interesting transaction (the killed one holds it there),
// only a version written over a transaction's own tells that it committed.
TEST_F(OrphanPagesTest, AKilledSavesBitsAreNoTornInventoryOnceLaterWorkPassedIt)
{
    const QString db = file("Data/book.fdb");
    ASSERT_NO_FATAL_FAILURE(createBook(file("book.sql"), db, "CREATE TABLE Book (k VARCHAR(20), memo VARCHAR(300));\n"
                                                     "CREATE TABLE StockBook (sb_pk VARCHAR(20), sb_origin VARCHAR(3), sb_io CHAR(1), sb_date VARCHAR(10),"
                                                     " pd_pk VARCHAR(20), pd_qty NUMERIC(18,4), sb_memo VARCHAR(300));\n"));
    quint32 saved = 0, changed = 0;
    {
        const QSqlDatabase account = addDatabaseFile(QStringLiteral("killed-account"), db);
        QProcess writer;
        writer.start(QStringLiteral(KILLED_WRITER_CHILD), {db, account.userName(), account.password(), "written"});
        ASSERT_TRUE(writer.waitForStarted(30000));
        QByteArray said;
        while (!said.contains("inside\n") && writer.state() == QProcess::Running && writer.waitForReadyRead(60000))
            said += writer.readAllStandardOutput();
        ASSERT_TRUE(said.contains("inside\n")) << writer.readAllStandardError().toStdString();
        EXPECT_TRUE(KillChild::outsideEngineLocks(writer));
        writer.waitForFinished(30000);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killed-account"));
    // The next program's saves: a row changed by one, then by another, while
    // a reader that began before them keeps the versions changed.
    {
        QSqlDatabase longer = addDatabaseFile(QStringLiteral("after-kill-reader"), db);
        QSqlDatabase c = addDatabaseFile(QStringLiteral("after-kill"), db);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        ASSERT_TRUE(QSqlQuery(c).exec("insert into Book (k, memo) values ('B1', 'first')"));
        ASSERT_TRUE(longer.open());
        ASSERT_TRUE(longer.transaction());
        QSqlQuery held(longer);
        ASSERT_TRUE(held.exec("select count(*) from Book") && held.next());
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(c.transaction());
            QSqlQuery q(c);
            if (i == 1) {
                ASSERT_TRUE(q.exec("update Book set memo = 'saved' where k = 'B1'"));
            } else if (i == 2) {
                ASSERT_TRUE(q.exec("update Book set memo = 'changed' where k = 'B1'"));
            }
            ASSERT_TRUE(q.exec("select current_transaction from rdb$database") && q.next());
            if (i == 1)
                saved = q.value(0).toUInt();
            else if (i == 2)
                changed = q.value(0).toUInt();
            q.finish();
            ASSERT_TRUE(c.commit());
        }
        c.close();
        held.finish();
        ASSERT_TRUE(longer.commit());
        longer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after-kill-reader"));
    QSqlDatabase::removeDatabase(QStringLiteral("after-kill"));

    const QByteArray bytes = bytesOf(db);
    const int size = qFromLittleEndian<quint16>(bytes.constData() + 16);
    const quint32 oldestInteresting = qFromLittleEndian<quint32>(bytes.constData() + 28);
    const quint32 oldestActive = qFromLittleEndian<quint32>(bytes.constData() + 32);
    const QList<int> inventory = pagesOf(bytes, size, 3);
    ASSERT_EQ(inventory.size(), 1);
    const qint64 states = qint64(inventory.first()) * size + 20;
    const auto state = [&](quint32 t) { return (uchar(bytesOf(db).at(states + t / 4)) >> (2 * (t % 4))) & 3; };
    const auto setState = [&](quint32 t, int to) {
        QByteArray bits = bytesOf(db).mid(states + t / 4, 1);
        bits[0] = char((uchar(bits.at(0)) & ~(3 << (2 * (t % 4)))) | (to << (2 * (t % 4))));
        writeAt(db, states + t / 4, bits);
    };
    // The killed save holds the oldest interesting transaction, and the
    // header's oldest active is past it.
    quint32 killed = 0;
    for (quint32 t = 1; t < saved; ++t)
        if (state(t) != 3)
            killed = t;
    ASSERT_GT(killed, 0u);
    ASSERT_TRUE(bytes.contains("killed")) << "the killed save's row is on the disk";
    ASSERT_LE(oldestInteresting, killed);
    ASSERT_GT(oldestActive, killed);
    ASSERT_GT(changed, saved);
    // This engine's next attachment marked it rolled back: kills at other
    // moments leave its bits reading as active (300 kills of the program's
    // saves left a hundred such), which is what is set here.
    setState(killed, 0);
    QString damage = DatabaseHeader::transactionDamage(db);
    EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
    // The engine takes it as rolled back: its row is not read.
    {
        const QString copy = file("Data/copy.fdb");
        ASSERT_TRUE(QFile::copy(db, copy));
        QSqlDatabase c = addDatabaseFile(QStringLiteral("after-kill-read"), copy);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec("select count(*) from StockBook where sb_pk = 'KILLED'") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("after-kill-read"));

    // A save after it whose bits were lost, and whose row another save changed.
    setState(saved, 0);
    damage = DatabaseHeader::transactionDamage(db);
    EXPECT_TRUE(damage.contains(QStringLiteral("transaction inventory: 1 transactions from %1 to %1").arg(saved)))
        << damage.toStdString();
}

// From the header's oldest active transaction on, a transaction reading as
// active may have been running when the program ended, and the engine's first
// attachment marks it rolled back. One whose version another transaction
// wrote over had committed: its lost bits are damage; the newest writer's
// alone look as a killed one's do.
TEST_F(OrphanPagesTest, ATornSaveTheHeaderCountsAsPossiblyRunningIsToldByTheVersionOverIt)
{
    const QString db = file("Data/book.fdb");
    ASSERT_NO_FATAL_FAILURE(createBook(file("book.sql"), db, "CREATE TABLE Book (k VARCHAR(20), memo VARCHAR(300));\n"));
    QList<quint32> saves;
    {
        QSqlDatabase longer = addDatabaseFile(QStringLiteral("torn-long"), db);
        QSqlDatabase c = addDatabaseFile(QStringLiteral("torn-saves"), db);
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        ASSERT_TRUE(QSqlQuery(c).exec("insert into Book (k, memo) values ('hot', 'first')"));
        // A reader that stays while the saves are made holds the oldest active.
        ASSERT_TRUE(longer.open());
        ASSERT_TRUE(longer.transaction());
        QSqlQuery held(longer);
        ASSERT_TRUE(held.exec("select count(*) from Book") && held.next());
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(c.transaction());
            QSqlQuery q(c);
            ASSERT_TRUE(q.exec(QStringLiteral("update Book set memo = 'save %1' where k = 'hot'").arg(i)));
            ASSERT_TRUE(q.exec("select current_transaction from rdb$database") && q.next());
            saves << q.value(0).toUInt();
            q.finish();
            ASSERT_TRUE(c.commit());
        }
        held.finish();
        ASSERT_TRUE(longer.commit());
        longer.close();
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("torn-long"));
    QSqlDatabase::removeDatabase(QStringLiteral("torn-saves"));

    const QByteArray bytes = bytesOf(db);
    const int size = qFromLittleEndian<quint16>(bytes.constData() + 16);
    ASSERT_LE(qFromLittleEndian<quint32>(bytes.constData() + 32), saves.first());
    const QList<int> inventory = pagesOf(bytes, size, 3);
    ASSERT_EQ(inventory.size(), 1);
    const qint64 states = qint64(inventory.first()) * size + 20;
    const auto lose = [&](quint32 t) {
        QByteArray bits = bytesOf(db).mid(states + t / 4, 1);
        bits[0] = char(uchar(bits.at(0)) & ~(3 << (2 * (t % 4))));
        writeAt(db, states + t / 4, bits);
    };
    lose(saves.last());
    QString damage = DatabaseHeader::transactionDamage(db);
    EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
    lose(saves.at(1));
    damage = DatabaseHeader::transactionDamage(db);
    EXPECT_TRUE(damage.contains(QStringLiteral("transaction inventory: 1 transactions from %1 to %1").arg(saves.at(1))))
        << damage.toStdString();
}

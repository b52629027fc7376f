#include "data/BookGate.h"
#include "data/DamageMark.h"
#include "data/DamageNotice.h"
#include "data/DatabaseNote.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

// Damage found stays known beside the file, in the words the user was told,
// with the time of its first finding, until it is cleared; the note is the
// owner's alone.
TEST(DamageMarkTest, DamageIsRememberedWithItsFirstFindingUntilCleared)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QVLData.fdb");
    QFile(db).open(QIODevice::WriteOnly);
    EXPECT_FALSE(DamageMark::remembered(db));
    EXPECT_FALSE(DamageMark::foundAt(db).isValid());

    const QString what = QStringLiteral("매출거래(TRANSSALE1)의 자료가 저장된 부분\r\n색인 \\ 그 밖");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    DamageMark::remember(db, what);
    QString told;
    ASSERT_TRUE(DamageMark::remembered(db, &told));
    EXPECT_EQ(told, what);
    const QDateTime found = DamageMark::foundAt(db);
    EXPECT_GE(found, before);
    EXPECT_LE(found, QDateTime::currentDateTime());

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(DatabaseNote::path(DatabaseNote::Kind::Damage, db)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Found again later: the first finding and its words stay.
    DatabaseNote::write(DatabaseNote::Kind::Damage, db,
                        {{QStringLiteral("found"), QStringLiteral("2026-01-02T03:04:05")},
                         {QStringLiteral("what"), QStringLiteral("처음 찾은 곳")}});
    DamageMark::remember(db, QStringLiteral("나중에 찾은 곳"));
    ASSERT_TRUE(DamageMark::remembered(db, &told));
    EXPECT_EQ(told, QStringLiteral("처음 찾은 곳"));
    EXPECT_EQ(DamageMark::foundAt(db), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));

    DamageMark::clear(db);
    EXPECT_FALSE(DamageMark::remembered(db));
    EXPECT_FALSE(QFile::exists(DatabaseNote::path(DatabaseNote::Kind::Damage, db)));
}

// The gate notes damage of the book it answers Damaged for, in the one
// wording every later start gives, and forgets it only on a whole check of
// this run that answers Sound; a copy checked before it is put in place is
// never noted.
TEST(DamageMarkTest, TheGateNotesDamageAndOnlyAWholeCheckFoundSoundForgetsIt)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QVLData.fdb");
    QFile(db).open(QIODevice::WriteOnly);
    BookGate::Findings damaged;
    damaged.file = db;
    damaged.wholeAsked = true;
    damaged.whole.whole = true;
    damaged.whole.errors << EngineValidation::Finding{{}, {}, QStringLiteral("Number of record level errors : 3")};

    EXPECT_EQ(BookGate::answer(damaged, BookGate::Purpose::SwapIn), BookGate::Answer::Damaged);
    EXPECT_FALSE(DamageMark::remembered(db));

    EXPECT_EQ(BookGate::answer(damaged, BookGate::Purpose::Ready), BookGate::Answer::Damaged);
    ASSERT_TRUE(DamageMark::remembered(db));
    EXPECT_EQ(BookGate::damagedInKorean(damaged, dir.filePath("Backup")), DamageNotice::message(db, dir.filePath("Backup")));

    // Not checked whole in this run: Unknown, and the damage stands.
    BookGate::Findings unchecked;
    unchecked.file = db;
    EXPECT_EQ(BookGate::answer(unchecked, BookGate::Purpose::Ready), BookGate::Answer::Unknown);
    BookGate::Findings refused = unchecked;
    refused.wholeAsked = true;
    refused.whole.failure = QStringLiteral("validation answered without its counts");
    EXPECT_EQ(BookGate::answer(refused, BookGate::Purpose::Compare), BookGate::Answer::Unknown);
    EXPECT_TRUE(DamageMark::remembered(db));

    BookGate::Findings sound = unchecked;
    sound.wholeAsked = true;
    sound.whole.nothingFound = true;
    EXPECT_EQ(BookGate::answer(sound, BookGate::Purpose::Ready), BookGate::Answer::Sound);
    EXPECT_FALSE(DamageMark::remembered(db));
}

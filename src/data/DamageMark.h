#pragma once
#include <QDateTime>
#include <QString>

// Damage found in a database file is remembered beside it
// ("QVLData.fdb.damage", DatabaseNote::Kind::Damage) until the data is
// restored or a later check of the whole file finds it sound: a start after
// the one that found it refuses again instead of working on the damage, and
// no backup of the damaged file is made to stand for the newest archive.
// The note is written before remember() returns (a kill right after keeps it)
// and is the owner's alone.
namespace DamageMark {

// whatInKorean: what holds the damaged pages, as the user was told it. The
// first finding's time stays: the archives made before it are the ones to go
// back to.
void remember(const QString& dbFile, const QString& whatInKorean);
// Whether damage is remembered for the file; what: as remember() was told it.
bool remembered(const QString& dbFile, QString* what = nullptr);
// When the damage was first found (invalid when none is remembered).
QDateTime foundAt(const QString& dbFile);
// After a restore that succeeded, or a whole check that found the file sound.
void clear(const QString& dbFile);

}

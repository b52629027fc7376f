#pragma once
#include <QDateTime>
#include <QString>

// What the user is told of damage remembered beside the database
// (data/DamageMark.h): one wording for every start, backup and screen that
// meets it, naming what holds the damaged pages, the newest archive made
// before the damage was found and the way to put it back.
namespace DamageNotice {

struct Archive {
    QString path;      // empty when the folder holds none made before
    QDateTime made;
};

// The newest archive of the folder made before `before` (by the time its name
// carries, else the file's); an archive of damaged data is never one.
Archive newestBefore(const QString& backupFolder, const QDateTime& before);

// The stem's ending that marks an archive of data known to be damaged (the
// current data put aside before a restore): kept, never offered as a backup.
QString damagedStemSuffix();

// The message for a database file whose damage is remembered; backupFolder:
// the program's "Backup" folder. Empty when no damage is remembered.
QString message(const QString& dbFile, const QString& backupFolder);

// The same for damage met where this PC cannot note it (the file is on the
// server PC): what holds the damaged pages and the way back.
QString messageElsewhere(const QString& whatInKorean);

}

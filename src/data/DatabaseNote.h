#pragma once
#include <QMap>
#include <QString>

// The notes the program keeps beside a database file, each of what a step is
// about to change or still owes, read and written here alone:
//   Run   "QVLData.fdb.run"   the program works on the file (data/RunMarker.h)
//   Step  "QVLData.fdb.step"  what a maintenance step undoes after a kill (data/StepNote.h)
//   Sums  "QVLData.fdb.sums"  the kept sums owe a comparison with the rows
//   Damage "QVLData.fdb.damage" damage found in the file (data/DamageMark.h)
// A note names the files beside the database and is the owner's alone (0600),
// whatever the umask. Its lines are "key=value"; a note without lines is gone.
namespace DatabaseNote {

enum class Kind { Run, Step, Sums, Damage };

QString path(Kind kind, const QString& databaseFile);
bool exists(Kind kind, const QString& databaseFile);
QMap<QString, QString> read(Kind kind, const QString& databaseFile);
// On the disk before it returns (the step after it may be killed); no lines
// removes the note. False when it could not be written.
bool write(Kind kind, const QString& databaseFile, const QMap<QString, QString>& lines);
// False when a note is left that could not be removed.
bool remove(Kind kind, const QString& databaseFile);

}

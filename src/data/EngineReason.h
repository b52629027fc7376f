#pragma once
#include <QString>

// An engine's refusal said in Korean for the user (the engine's text goes to
// the log only): no room on the disk, a read or write the disk refused, the
// database in use, an index the copy could not build.
QString engineReasonInKorean(const QString& engineText);

// The engine refused an attachment because the database is shut down (by a
// maintenance step, or by hand).
bool engineSaysShutDown(const QString& engineText);
// Whether the engine says the database file itself is damaged (a page of the
// wrong type, a header it cannot read, its consistency check failed).
bool engineSaysDamaged(const QString& engineText);
// Whether the engine says another process holds the file with an engine of
// its own (its lock on the file was refused). The user is told which program,
// where this system can say.
bool engineSaysFileHeld(const QString& engineText);
// What the user is told of such damage (Korean).
QString damagedFileInKorean();

class DbError;
// Whether a statement failed on pages the engine cannot read (its consistency
// check, a corrupt file): damage, never a lost connection, whatever SQL code
// came with it.
bool errorMeansDamage(const DbError& e);

#pragma once
#include <QByteArray>
#include <QString>

// Files that hold the company's data or its passwords are for the program's
// user alone (the database files and their backups for the user and group, as
// the engine needs); the system's default would let every account read them.
namespace PrivateFile {
// Read and write for owner and group, nothing for others: the mode of the
// databases and their backups. False when the file is missing or its mode
// cannot be changed.
bool restrict(const QString& path);

// The owner's alone: a file read and write (0600), a folder also entered (0700).
bool ownerOnly(const QString& path);
// Creates the folder with its parents; the folder itself is the owner's alone.
bool makeFolder(const QString& folder);
// The databases' folder: the owner's and its group's (the database engine may
// run as another account of the group), nothing for others (0770). Made with
// its parents when missing.
bool groupOnly(const QString& folder);
bool makeGroupFolder(const QString& folder);
// An empty file, the owner's alone, for a writer that then opens it by name:
// the writers truncate a file they overwrite and keep its mode.
bool prepare(const QString& path);
// For a file a settings writer keeps (it keeps the mode of the file it replaces):
// its folder made and the owner's alone, the file made empty when missing, and
// the owner's alone either way.
bool keep(const QString& path);
// Replaces the file with bytes, the owner's alone before the first byte is written.
bool write(const QString& path, const QByteArray& bytes);

// For the whole run: every file and folder this process makes, the engine's
// own (a backup state's .delta, made by the engine's threads at any moment)
// included, is kept from other accounts from its first byte. The engine gives
// its files the group's rights only after it made them; the system's default
// mask would let every account read them until then. Called first by every
// program that opens the databases.
void keepFromOthersFromNowOn();

// While one lives, files this process makes (also those a library or the
// embedded database engine makes by its own name) are the owner's alone, whatever
// the umask: a writer that makes a file of its own beside the one named (a zip
// library's unfinished archive, an engine's backup) gives it no other mode.
class MadePrivate {
public:
    MadePrivate();
    ~MadePrivate();
    MadePrivate(const MadePrivate&) = delete;
    MadePrivate& operator=(const MadePrivate&) = delete;
};
}

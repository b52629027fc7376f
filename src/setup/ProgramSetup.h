#pragma once
#include <QString>
#include <QStringList>

// Prepares a program folder for its first start: "qvl.ini" with the defaults, Data
// with new main and reference databases (never over existing ones) holding the
// pre-registered accounts and the service account, "SvrDat.fdb" naming this PC
// with a new installation number, Save, Backup, and the local service simulation
// that knows the installation. Everything it needs is checked before the first
// file is made; when a later step fails, what it made is removed again.
namespace ProgramSetup {
// The initial password of the pre-registered accounts when none is given;
// README.md documents it.
QString defaultInitialPassword();
// What qvl-setup tells about the first sign-in of a folder it made: the user
// account, its password when it is the default one (a password the installer
// chose is never printed), where to change it and the installation guide
// installed in the folder.
QString firstSignIn(const QString& programFolder, bool defaultPassword);
// The service account a new installation is registered with (README.md documents
// it): the company entered on the installation is its member.
QString serviceAccountId();
QString serviceAccountPassword();
// The schema installed with the program: "schema" beside the running executable.
QString installedSchemaDir();
// Tests point the program at another schema folder; an empty one puts it back.
void setInstalledSchemaDir(const QString& dir);
// The scripts of `shipped` (relative to the schema folder, "baseline/02_master.sql")
// that schemaDir lacks; the schema folder missing altogether lacks none (the
// set-up reports that itself).
QStringList missingScripts(const QString& schemaDir, const QStringList& shipped);
// A new installation number "9999-9999-9999".
QString newInstallationNumber();
// The folder's installation: a number in SvrDat.fdb (made when missing) and its
// registration with the local service simulation (made when the simulation has
// no state yet), as a new folder gets them. A folder an earlier version prepared
// gets them at its first sign-in. False with the reason when a file could not be written.
bool registerInstallation(const QString& programFolder, QString* number, QString* error);
bool prepare(const QString& programFolder, const QString& schemaDir, const QString& initialPassword,
             QString* report);
// Adds the administrator "admin" (class 1) and the user account "client1" (class 0)
// holding every right offered in MenuList, and the service account.
void addInitialAccounts(const QString& mainDbPath, const QString& refDbPath, const QString& password);
}

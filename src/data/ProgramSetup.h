#pragma once
#include <QString>

// Prepares a program folder: Data with new main and reference databases (never
// over existing ones), the pre-registered accounts, "SvrDat.fdb" naming this PC,
// Save and Backup.
namespace ProgramSetup {
// The initial password of the pre-registered accounts when none is given;
// README.md documents it.
QString defaultInitialPassword();
bool prepare(const QString& programFolder, const QString& schemaDir, const QString& initialPassword,
             QString* report);
// Adds the administrator "admin" (class 1) and the user account "client1" (class 0)
// holding every right offered in MenuList. main and ref are open connections.
void addInitialAccounts(const QString& mainDbPath, const QString& refDbPath, const QString& password);
}

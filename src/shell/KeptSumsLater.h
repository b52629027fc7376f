#pragma once
#include "books/KeptSumsCheck.h"
#include "books/UserLogBook.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class QStatusBar;

// The kept sums' comparison a database owes (books/KeptSumsCheck.h), run while
// the user works: on a thread and connections of its own, below the windows'
// thread. Saves never wait for it (books/TotalsFolder.h); the folds do.
// The status bar says it runs; what it found is told when it ends. Stopped
// whenever the program lets go of its connections (sign-out, backup, restore,
// exit): the note stays, and the next start compares again.
namespace KeptSumsLater {

// Starts it when file owes one; like is the program's connection to file.
// findings: what the start's maintenance found of the file (the gate decides
// from them whether anything is compared).
void startIfOwed(const QSqlDatabase& like, const QString& file, const UserLogContext& who, QStatusBar* status,
                 const std::optional<BookGate::Findings>& findings = std::nullopt);
bool running();
// Cancels it and waits for its thread.
void stop();
// Returns when it has ended, the windows answering meanwhile (tests, benches).
void waitForEnd();
// What the last one found.
KeptSumsCheck::Result lastResult();

}

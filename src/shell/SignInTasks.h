#pragma once
#include <QSqlDatabase>
#include <functional>

// Work a subsystem does once a sign-in has brought the database forward, before
// the user's first screen (the subsystems above the shell register theirs).
namespace SignInTasks {
using Task = std::function<void(const QSqlDatabase& db)>;
void add(Task task);
// Each task in the order added; one that throws is told through the main error
// handler and the others still run.
void run(const QSqlDatabase& db);
}

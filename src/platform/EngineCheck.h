#pragma once
#include <QString>
#include <functional>

// Stands in for the Windows service query: the database engine counts as running
// when the embedded engine can be loaded or a server answers on this PC.
namespace EngineCheck {
constexpr int StateRunning = 4;
// The state of a named engine service on a machine (empty = this PC); 0 when unknown.
int serviceState(const QString& machine, const QString& serviceName);
// Tests replace the answer; an empty function restores the real check.
void setOverride(std::function<int(const QString&, const QString&)> fn);
}

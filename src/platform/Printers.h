#pragma once
#include <QStringList>
#include <functional>

// The printers installed on this computer.
namespace Printers {
// Their names in the system's order.
QStringList installed();

// Tests replace the system's list; an empty source restores it.
using Source = std::function<QStringList()>;
void setSource(Source source);
}

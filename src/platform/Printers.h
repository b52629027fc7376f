#pragma once
#include <QStringList>
#include <functional>

// The printers installed on this computer.
namespace Printers {
// Their names in the system's order.
QStringList installed();
// The system's default printer by name; empty when there is none.
QString defaultPrinter();

// Tests replace the system's list; an empty source restores it.
using Source = std::function<QStringList()>;
void setSource(Source source);
// Tests replace the system's default printer; an empty source restores it.
using DefaultSource = std::function<QString()>;
void setDefaultSource(DefaultSource source);
}

/*
 * Holds one replaceable printer callback and asks it afresh on every call, so no answer is cached
 * here.
 */
#include "shell/SessionPc.h"

namespace Session {
namespace {
std::function<QString()>& printerSource()
{
    static std::function<QString()> f;
    return f;
}
}

void setPrinterSource(std::function<QString()> source)
{
    printerSource() = std::move(source);
}

QString chosenPrinter()
{
    return printerSource() ? printerSource()() : QString();
}

}

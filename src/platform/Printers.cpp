/*
 * Answers printer questions from Qt's list unless a replacement function is set. The two
 * replacements are independent, so a test that sets the list still sees the system's default
 * printer until it sets that too.
 */
#include "platform/Printers.h"

#include <QPrinterInfo>

namespace Printers {
namespace {
Source& source()
{
    static Source s;
    return s;
}

DefaultSource& defaultSource()
{
    static DefaultSource s;
    return s;
}
}

QStringList installed()
{
    if (source())
        return source()();
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter()
{
    if (defaultSource())
        return defaultSource()();
    return QPrinterInfo::defaultPrinterName();
}

void setSource(Source s)
{
    source() = std::move(s);
}

void setDefaultSource(DefaultSource s)
{
    defaultSource() = std::move(s);
}
}

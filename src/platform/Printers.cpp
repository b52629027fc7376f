#include "platform/Printers.h"

#include <QPrinterInfo>

namespace Printers {
namespace {
Source& source()
{
    static Source s;
    return s;
}
}

QStringList installed()
{
    if (source())
        return source()();
    return QPrinterInfo::availablePrinterNames();
}

void setSource(Source s)
{
    source() = std::move(s);
}
}

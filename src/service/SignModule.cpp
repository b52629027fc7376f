/*
 * Looks up the signing module's function table by name and version.
 */
#include "service/SignModule.h"
#include "platform/Module.h"

namespace SignModule {

const Functions* get(QString* error)
{
    return static_cast<const Functions*>(Module::table(kName, kVersion, error));
}

}

/*
 * Fetches the module's table by name and version; the cast relies on kVersion matching the layout
 * of Functions.
 */
#include "platform/FilesModule.h"
#include "platform/Module.h"

namespace FilesModule {

const Functions* get(QString* error)
{
    return static_cast<const Functions*>(Module::table(kName, kVersion, error));
}

}

/*
 * Fetches the network module's table; passing no error string sends a failure to the notice.
 */
#include "platform/NetModule.h"
#include "platform/Module.h"

namespace NetModule {

const Functions* get()
{
    return static_cast<const Functions*>(Module::table(kName, kVersion));
}

}

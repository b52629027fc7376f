// The network module linked into the process (tests and benchmarks): its entry
// is known before anything asks for it.
#include "platform/Module.h"
#include "platform/NetModule.h"

extern "C" const void* qvl_net_entry(int version);

namespace {
const bool linked = (Module::link(NetModule::kName, &qvl_net_entry), true);
}

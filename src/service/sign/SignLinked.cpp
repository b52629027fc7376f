// The signing module linked into the process (tests and benchmarks): its entry
// is known before anything asks for it.
#include "platform/Module.h"
#include "service/SignModule.h"

extern "C" const void* qvl_sign_entry(int version);

namespace {
const bool linked = (Module::link(SignModule::kName, &qvl_sign_entry), true);
}

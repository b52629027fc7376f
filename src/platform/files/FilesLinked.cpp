// The files module linked into the process (tests and benchmarks): its entry
// is known before anything asks for it.
#include "platform/FilesModule.h"
#include "platform/Module.h"

extern "C" const void* qvl_files_entry(int version);

namespace {
const bool linked = (Module::link(FilesModule::kName, &qvl_files_entry), true);
}

#include "platform/ProcessMemory.h"

#include <cstddef> // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessMemory {

void keepFreedForReuse()
{
#if defined(__GLIBC__)
    // Fixing one of these stops the allocator's own adjustment of both: large
    // blocks (a list's row table) come from the heap too, and up to 64 MB freed
    // at its top stays there.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}

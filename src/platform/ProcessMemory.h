#pragma once

// What a large search frees is kept for the next one. Left to itself the system
// allocator hands a freed list of 20,000 rows back to the system at once, and
// the next search then faults every page of it in again.
namespace ProcessMemory {
// First thing in main; the benchmarks call it as the program does.
void keepFreedForReuse();
}

#pragma once

// The page cache, in pages of Schema::kPageSize, that the embedded engine gives each of the
// program's databases: kept in the database's header (Schema::settleHeader),
// which is where the embedded engine takes it from.
namespace EngineCache {
int pages();
// Benches compare sizes with it.
void setPages(int pages);
}

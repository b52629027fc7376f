#pragma once
#include <QString>
#include <algorithm>
#include <vector>

class TfrmDM1;

// A benchmark's own program folder: the databases made by the set-up from the
// source tree's schema, opened directly (no server). Failures are printed.
namespace BenchDb {
bool prepare(const QString& folder);
bool connect(TfrmDM1& dm, const QString& folder, bool withRef = false);
// Bulk fills run with a larger page cache and asynchronous writes.
void tuneForFilling(const QString& dbFile);
}

template <class T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

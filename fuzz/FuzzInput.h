#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The fuzzer's bytes as a typed text. Invariant breaks abort, so libFuzzer reports them.
inline QString fuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

#define FUZZ_CHECK(cond) \
    do { if (!(cond)) { fprintf(stderr, "check failed: %s\n", #cond); abort(); } } while (0)

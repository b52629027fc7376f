#pragma once
#include "books/KeptTotals.h"

// A kind of kept sum registered for one test and taken back at its end, so the
// other tests of the same program see only the books' own kinds.
class ScopedKeptKind {
public:
    explicit ScopedKeptKind(KeptTotals::Kind kind) : kind_(KeptTotals::add(std::move(kind))) {}
    ~ScopedKeptKind() { KeptTotals::removeLast(kind_); }
    ScopedKeptKind(const ScopedKeptKind&) = delete;
    ScopedKeptKind& operator=(const ScopedKeptKind&) = delete;

    const KeptTotals::Kind& kind() const { return kind_; }

private:
    const KeptTotals::Kind& kind_;
};

#pragma once
#include <QSqlDatabase>

#include <atomic>
#include <mutex>
#include <vector>

// Connections whose running statements another thread may cancel: work on
// connections of its own that the program must be able to stop at once (a
// sign-out, a restore, the exit) without waiting for a long read to end.
class CancelSet {
public:
    // The connection's statements are cancelled by a later cancel(); false when
    // cancel() came first (the caller stops then).
    bool enter(const QSqlDatabase& db);
    // Before the connection closes.
    void leave(const QSqlDatabase& db);
    // The entered connections' statements fail with the engine's cancel; any
    // thread.
    void cancel();
    bool cancelled() const { return m_cancelled; }

private:
    std::mutex m_lock;
    std::atomic<bool> m_cancelled{false};
    std::vector<unsigned> m_handles;
};

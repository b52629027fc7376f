/*
 * Keeps the engine handles of working connections so that another thread can cancel what they run.
 * One lock orders entering, leaving and cancelling, and once cancelled the set stays so and turns
 * newcomers away.
 */
#include "data/CancelSet.h"

#include <QSqlDriver>
#include <QVariant>

#include <algorithm>
#include <ibase.h>

namespace {
isc_db_handle handleOf(const QSqlDatabase& db)
{
    // The size test keeps a driver's handle of another type from being read as this one.
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    return v.isValid() && v.metaType().sizeOf() == sizeof(isc_db_handle) ? *static_cast<const isc_db_handle*>(v.constData())
                                                                         : 0;
}
}

bool CancelSet::enter(const QSqlDatabase& db)
{
    std::lock_guard held(m_lock);
    if (m_cancelled)
        return false;
    // The connection must be open by now: a handle of 0 is not listed, and cancel() would not
    // reach it.
    if (const isc_db_handle h = handleOf(db))
        m_handles.push_back(h);
    return true;
}

void CancelSet::leave(const QSqlDatabase& db)
{
    std::lock_guard held(m_lock);
    const isc_db_handle h = handleOf(db);
    const auto it = std::find(m_handles.begin(), m_handles.end(), h);
    if (it != m_handles.end())
        m_handles.erase(it);
}

void CancelSet::cancel()
{
    std::lock_guard held(m_lock);
    m_cancelled = true;
    // Under the lock: a connection leaves before it closes, so every handle
    // here is still attached.
    for (isc_db_handle h : m_handles) {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &h, fb_cancel_raise);
    }
}

#pragma once
#include <QString>
#include <ibase.h>

// The engine's own text for a failed call, for the log (never shown alone).
QString engineStatusText(const ISC_STATUS* status);

#pragma once
#include <QString>

// Helpers of the session set-up (the loaders themselves are TfrmQVMain's).
namespace Session {
// Compares dotted versions part by part as numbers ("2021.10.1" > "2021.9.5");
// a missing part counts as 0, a part that is not a number compares as text.
// -1, 0 or 1.
int compareVersions(const QString& a, const QString& b);
// The notice pop-up opens by itself at sign-in up to this day.
}

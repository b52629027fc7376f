#pragma once
#include <QLatin1String>

// The pay book's tables as announced after a commit (see data/Topics.h).
namespace PayTopic {
inline constexpr QLatin1String PayBookItem("PayBookItem");
inline constexpr QLatin1String PayRate("PayRate");
inline constexpr QLatin1String PayBook1("PayBook1");   // a slip saved or deleted
}

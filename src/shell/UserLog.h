#pragma once
#include <QString>

// Writes a user-log row for the signed-in session (the state fields of the main window).
void WriteUserLog(const QString& form, const QString& event, const QString& obj);

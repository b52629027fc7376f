#pragma once
#include <QIcon>

// The program's own icon (a white "Q" on a blue tile), shown by the main window,
// every child window and the message boxes.
namespace ProgramIcon {
QIcon icon();
}

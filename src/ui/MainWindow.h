#pragma once

class QWidget;

// The program's main window: the one that holds the child windows. None
// before it exists (screens tested on their own). Pickers centre on it and
// keep inside it.
QWidget* mainWindow();

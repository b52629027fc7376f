#pragma once

// Connects the main window to the screens of this folder that it opens by itself
// (the company window when no company is loaded, ...). Called once at start-up.
void installShellHooks();

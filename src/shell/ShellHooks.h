#pragma once

// Registers the screens of this folder with the main menu and connects the main
// window to those it opens by itself (the company window when no company is
// loaded, ...). Every subsystem library has one such function; start-up and the
// test fixtures call them.
void registerShellScreens();

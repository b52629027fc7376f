#pragma once

// Registers the pay book's screens with the screen registry (the main menu opens them).
void registerPaybookScreens();

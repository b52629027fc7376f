#pragma once

// Registers the sales screens with the main menu.
void registerSalesScreens();

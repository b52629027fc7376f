#pragma once

// Registers the screens of this folder (groups, products, customers, employees)
// with the main menu. Called at start-up and by the test fixtures.
void registerMasterScreens();

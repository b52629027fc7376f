#pragma once

// Registers the amendment screens with the screen registry (the menu's
// choice of reason, the entry and change screens by their form variables)
// and with the invoice screens (amend and change buttons).
void registerAmendScreens();

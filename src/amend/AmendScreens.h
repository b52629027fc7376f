#pragma once

// Registers the amendment screens with the screen registry (the menu's
// choice of reason) and with the invoice screens (amend and change buttons).
void registerAmendScreens();

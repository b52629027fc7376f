#pragma once

// Registers the purchase invoice screens with the screen registry.
void registerTaxPurcScreens();

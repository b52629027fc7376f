#pragma once

// Registers the purchase screens under their form variable names.
void registerPurchaseScreens();

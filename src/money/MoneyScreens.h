#pragma once

// Registers the collection and payment screens with the screen registry.
void registerMoneyScreens();

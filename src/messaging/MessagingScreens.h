#pragma once

// Registers the text-message screens with the screen registry.
void registerMessagingScreens();

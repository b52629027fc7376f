#pragma once

// Registers the sales invoice screens with the screen registry.
void registerTaxInvoiceScreens();

#pragma once

// Registers the customer ledger and the receivable and payable reports with the screen registry.
void registerReportScreens();

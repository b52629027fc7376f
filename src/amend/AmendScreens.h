#pragma once
#include <QString>

class QWidget;

// Registers the amendment screens with the screen registry (the menu's
// choice of reason, the entry and change screens by their form variables)
// and with the invoice screens (amend and change buttons).
void registerAmendScreens();

// An amendment screen by its form variable ("frmTaxAmendSale1Add"): the open
// window, or nullptr; brought to the front or created. Registers the
// amendment screens first where nothing did.
QWidget* amendWindow(const QString& name);
QWidget* openAmendScreen(const QString& name);

#pragma once
#include <QString>

class QWidget;

// Opening a stored sales statement from another screen (the statement list, the
// collection screens): the screen is brought to the front or created, and the
// key written into its edPK loads the statement. Writing the key it already shows
// loads nothing, so unsaved typing stays. nullptr when the screen is not built.
QWidget* openTransSaleEdit(const QString& key);
QWidget* openTransSaleView(const QString& key);

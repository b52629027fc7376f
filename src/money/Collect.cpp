/*
 * Sets up the shared money list screen for collection rows.
 */
#include "money/Collect.h"

QPointer<TfrmCollect> frmCollect;

TfrmCollect::TfrmCollect(QWidget* parent) : MoneyListScreen(MoneyStore::Kind::Collection, parent) {}

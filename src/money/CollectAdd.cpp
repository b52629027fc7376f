/*
 * Fixes the shared money form to entering a new collection.
 */
#include "money/CollectAdd.h"

QPointer<TfrmCollectAdd> frmCollectAdd;

TfrmCollectAdd::TfrmCollectAdd(QWidget* parent) : MoneyForm(MoneyStore::Kind::Collection, Mode::Entry, "frmCollectAdd", parent) {}

/*
 * Fixes the shared money form to changing a stored collection.
 */
#include "money/CollectEdit.h"

QPointer<TfrmCollectEdit> frmCollectEdit;

TfrmCollectEdit::TfrmCollectEdit(QWidget* parent) : MoneyForm(MoneyStore::Kind::Collection, Mode::Change, "frmCollectEdit", parent) {}

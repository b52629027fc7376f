/*
 * Sets the money form to payments in change mode, adding nothing else.
 */
#include "money/PaymentEdit.h"

QPointer<TfrmPaymentEdit> frmPaymentEdit;

TfrmPaymentEdit::TfrmPaymentEdit(QWidget* parent) : MoneyForm(MoneyStore::Kind::Payment, Mode::Change, "frmPaymentEdit", parent) {}

/*
 * Sets the money form to payments in entry mode, adding nothing else.
 */
#include "money/PaymentAdd.h"

QPointer<TfrmPaymentAdd> frmPaymentAdd;

TfrmPaymentAdd::TfrmPaymentAdd(QWidget* parent) : MoneyForm(MoneyStore::Kind::Payment, Mode::Entry, "frmPaymentAdd", parent) {}

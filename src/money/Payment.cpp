/*
 * Sets the list screen to payments; the base class does the rest.
 */
#include "money/Payment.h"

QPointer<TfrmPayment> frmPayment;

TfrmPayment::TfrmPayment(QWidget* parent) : MoneyListScreen(MoneyStore::Kind::Payment, parent) {}

/*
 * Gives the read-only view its payment caption and form name only.
 */
#include "money/PaymentView.h"

QPointer<TfrmPaymentView> frmPaymentView;

TfrmPaymentView::TfrmPaymentView(QWidget* parent) : MoneyView(QStringLiteral("지급금 조회"), "frmPaymentView", parent) {}

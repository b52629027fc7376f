/*
 * Gives the shared read-only money view its title and name.
 */
#include "money/CollectView.h"

QPointer<TfrmCollectView> frmCollectView;

TfrmCollectView::TfrmCollectView(QWidget* parent) : MoneyView(QStringLiteral("수금 조회"), "frmCollectView", parent) {}

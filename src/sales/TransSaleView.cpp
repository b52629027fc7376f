#include "sales/TransSaleView.h"

#include "data/DM1.h"
#include "documents/SaleStatementStore.h"
#include "documents/StatementOutput.h"
#include "ui/SafeConnect.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmTransSaleView> frmTransSaleView;

TfrmTransSaleView::TfrmTransSaleView(QWidget* parent)
    : SaleStatementForm(DocMode::View, QString(), QStringLiteral("frmTransSaleView"), parent)
{
    setObjectName(QStringLiteral("frmTransSaleView"));
    setWindowTitle(QStringLiteral("매출거래 조회"));
    for (QPushButton* b : {sbIns, sbDel, sbSavePdf, sbInsTs, sbAdd})
        b->setVisible(false);
    edRound->setVisible(false);
    // The dates are shown as texts here.
    dpTransDate->setObjectName(QStringLiteral("edTransDate"));
    dpCollectDate->setObjectName(QStringLiteral("edCollectDate"));
    dpShipDate->setObjectName(QStringLiteral("edShipDate"));
    // The stored warehouse name shows whether or not the list still holds it.
    coWareHouse->setEditable(true);
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
    // The view prints what is stored, its first-sheet totals on every sheet, and logs nothing.
    onSignal(sbPrint, &QPushButton::clicked, this,
             [this] { StatementOutput::printStatement(edPK->text(), QString(), true); });
}

void TfrmTransSaleView::loadDocument(const QString& key)
{
    ShowTransSale(key);
}

void TfrmTransSaleView::ShowTransSale(const QString& key)
{
    if (auto loaded = SaleStatementStore::load(frmDM1->main(), key))
        adoptStored(std::move(*loaded));
    else
        Msg::show(QStringLiteral("DB에서 매출거래명세서를 찾을 수 없습니다."));
    showStatement();
    if (m_s.sum.isZero())
        ProcSum();
}

void TfrmTransSaleView::ProcSum()
{
    // Amounts are exact decimals here: a fractional one adds up as stored.
    m_s.sum = m_s.receivable + m_s.total;
    showValues();
}

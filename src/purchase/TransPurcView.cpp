/*
 * Shows one stored purchase statement with the save, delete and return buttons hidden. A key
 * passed to loadDocument goes to ShowTransPurc, which loads the record, adopts it and displays it.
 * Nothing here writes to the store.
 */
#include "purchase/TransPurcView.h"

#include "data/DM1.h"
#include "ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPointer<TfrmTransPurcView> frmTransPurcView;

TfrmTransPurcView::TfrmTransPurcView(QWidget* parent)
    : PurcStatementForm(DocMode::View, QString(), QStringLiteral("frmTransPurcView"), parent)
{
    setObjectName(QStringLiteral("frmTransPurcView"));
    setWindowTitle(QStringLiteral("매입거래 조회"));
    for (QWidget* w : std::initializer_list<QWidget*>{sbIns, sbDel, sbAdd, edSum, chVAT})
        w->setVisible(false);
    // The caption is found by its text, so this literal must match the label exactly or the label
    // stays visible.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("총합계"))
            l->setVisible(false);
    // The dates are shown as texts here.
    dpTransDate->setObjectName(QStringLiteral("edTransDate"));
    dpShipDate->setObjectName(QStringLiteral("edShipDate"));
    // An editable combo box can show a text that is not among its items.
    coWareHouse->setEditable(true);
    connect(sbExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmTransPurcView::loadDocument(const QString& key)
{
    ShowTransPurc(key);
}

void TfrmTransPurcView::ShowTransPurc(const QString& key)
{
    // A statement deleted meanwhile leaves the view as it was.
    if (auto loaded = PurcStatementStore::load(frmDM1->main(), key)) {
        adoptStored(std::move(*loaded));
        showStatement();
    }
}

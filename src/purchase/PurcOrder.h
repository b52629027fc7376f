#pragma once
#include "documents/LetterListScreen.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// "발주서": the stored purchase orders by period, by supplier and by a search
// condition; the door to the order entry and change screens; deletes orders
// and prints the list shown.
class TfrmPurcOrder : public LetterListScreen {
    Q_OBJECT
public:
    explicit TfrmPurcOrder(QWidget* parent = nullptr);

    ListGrid *stOrderDate, *stOrderCust, *stOrderR;
    QLabel *laOrderDate, *laOrderCust, *laOrderR;

    void FormShow() override;
    void sbAddClick() override;

protected:
    void openChange(const QString& key) override;
    void removeChosen(const QString& key) override;
};

extern QPointer<TfrmPurcOrder> frmPurcOrder;

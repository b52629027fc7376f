#pragma once
#include "master/CustForm.h"

#include <QPointer>

// Changes a customer and its contact persons; opened from the customer list,
// which hands it the key to show.
class TfrmCustEdit : public CustForm {
    Q_OBJECT
public:
    explicit TfrmCustEdit(QWidget* parent = nullptr);

    // The customer as stored now, with its group, department, employee and
    // contacts, replacing whatever the screen shows. False when there is no
    // such customer (the screen is left as it was).
    bool ShowCust(const QString& pk);
    void sbUpdateClick();

protected:
    void stCustCpEnter() override;
};

extern QPointer<TfrmCustEdit> frmCustEdit;

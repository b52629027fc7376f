#pragma once
#include "master/ProdForm.h"

#include <QPointer>

// Enters one product; the list shows it after the save.
class TfrmProdAdd : public ProdForm {
    Q_OBJECT
public:
    explicit TfrmProdAdd(QWidget* parent = nullptr);
    ~TfrmProdAdd() override;

    QPushButton*& sbIns = sbSave;

    void FormShow() override;
    void ReadyInsert();
    void sbInsClick();
    // Checks and stores the product; true once it is stored (the screen then closes).
    bool InsertProd();
};

extern QPointer<TfrmProdAdd> frmProdAdd;

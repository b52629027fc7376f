#pragma once
#include "master/ProdForm.h"
#include "master/ProdRules.h"

#include <QPointer>

// Changes one product. Who opened it is told by the tag in edClient: "" the
// product list, "PP" the price table, "PPC" the per-customer sale price options,
// "PPC2" the per-customer purchase price options; the tag decides what may be
// changed and where the focus starts. Every opener's save is seen by the open
// lists through the change it announces.
class TfrmProdEdit : public ProdForm {
    Q_OBJECT
public:
    explicit TfrmProdEdit(QWidget* parent = nullptr);
    ~TfrmProdEdit() override;

    QPushButton*& sbUpdate = sbSave;
    QLineEdit* edClient;

    void FormShow() override;
    // Loads the product of edPK for the tag in edClient; false (and said so) when
    // the product no longer exists, the fields then stay as they were.
    bool ShowProdInfo();
    // Fields as the tag in edClient and the user's "frmProd" right allow; also
    // lifts what an earlier opener disabled.
    void SetEditOption();
    // Shows a product as the list displays it; the tag becomes the list's.
    void fillFromList(const Product& shown);

    void sbUpdateClick();
    // Checks and stores the product; true once stored (the screen then closes).
    bool UpdateProd();

private:
    void ensureLists();
    bool m_listsLoaded = false;
};

extern QPointer<TfrmProdEdit> frmProdEdit;

// The change screen for a price screen ("PP", "PPC", "PPC2") or the list (""):
// brought to the front or created, then filled from the database. nullptr, after
// telling the user, when the product no longer exists.
TfrmProdEdit* openProdEditFor(const QString& tag, const QString& pk);

#pragma once
#include "purchase/PurcOrderForm.h"

#include <QPointer>

class Report;

// "발주서 수정": a stored purchase order, loaded by writing its key into edPK,
// changed and written back; printed and saved as PDF from what is stored.
class TfrmPurcOrderEdit : public PurcOrderForm {
    Q_OBJECT
public:
    explicit TfrmPurcOrderEdit(QWidget* parent = nullptr);

    QPushButton *sbPrint, *sbSavePdf;

    void FormShow() override;
    // Reads the order stored under `key` into the emptied screen.
    void ShowPOrder(const QString& key);
    void sbInsClick() override;
    void PrintPurcOrder();
    // Writes the stored order as a PDF into the Save folder; the file, or empty.
    QString SavePdf();

protected:
    void loadDocument(const QString& key) override;

private:
    // The stored order's sheets with the signed-in user's stamp; false when
    // there is nothing to print (the user has been told) or no template.
    bool prepareStored(Report& r) const;
};

extern QPointer<TfrmPurcOrderEdit> frmPurcOrderEdit;

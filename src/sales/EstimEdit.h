#pragma once
#include "sales/EstimForm.h"

#include <QPointer>

// "견적서 수정": a stored estimate, loaded by writing its key into edPK, changed
// and written back; printed and saved as PDF from what is stored.
class TfrmEstimEdit : public EstimForm {
    Q_OBJECT
public:
    explicit TfrmEstimEdit(QWidget* parent = nullptr);

    QPushButton *sbPrint, *sbSavePdf;

    void FormShow() override;
    // Reads the estimate stored under `key` into the screen.
    void ShowEstim(const QString& key);
    void TestProd();
    void sbInsClick() override;
    void PrintEstim();
    // Writes the stored estimate as a PDF into the save folder; the file, or empty.
    QString SavePdf();

protected:
    void loadDocument(const QString& key) override;
};

extern QPointer<TfrmEstimEdit> frmEstimEdit;

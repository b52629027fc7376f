#pragma once
#include "master/SheetImportForm.h"

#include <QPointer>

// The check report of the prod import.
class TfrmProdAddExcelTest : public SheetImportReport {
    Q_OBJECT
public:
    explicit TfrmProdAddExcelTest(QWidget* parent = nullptr);
    ~TfrmProdAddExcelTest() override;
};

// Imports products from a spreadsheet or CSV file into prod1.
class TfrmProdAddExcel : public SheetImportForm {
    Q_OBJECT
public:
    explicit TfrmProdAddExcel(QWidget* parent = nullptr);
    ~TfrmProdAddExcel() override;

protected:
    SheetImportReport* showReport() override;
};

extern QPointer<TfrmProdAddExcel> frmProdAddExcel;
extern QPointer<TfrmProdAddExcelTest> frmProdAddExcelTest;

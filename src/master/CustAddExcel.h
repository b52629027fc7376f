#pragma once
#include "master/SheetImportForm.h"

#include <QPointer>

// The check report of the cust import.
class TfrmCustAddExcelTest : public SheetImportReport {
    Q_OBJECT
public:
    explicit TfrmCustAddExcelTest(QWidget* parent = nullptr);
    ~TfrmCustAddExcelTest() override;
};

// Imports customers from a spreadsheet or CSV file into cust.
class TfrmCustAddExcel : public SheetImportForm {
    Q_OBJECT
public:
    explicit TfrmCustAddExcel(QWidget* parent = nullptr);
    ~TfrmCustAddExcel() override;

protected:
    SheetImportReport* showReport() override;
};

extern QPointer<TfrmCustAddExcel> frmCustAddExcel;
extern QPointer<TfrmCustAddExcelTest> frmCustAddExcelTest;

/*
 * Sets up the customer import window and its check report on the shared spreadsheet import
 * classes, with customers as the target.
 */
#include "master/CustAddExcel.h"

#include "ui/WindowRegistry.h"

QPointer<TfrmCustAddExcel> frmCustAddExcel;
QPointer<TfrmCustAddExcelTest> frmCustAddExcelTest;

TfrmCustAddExcelTest::TfrmCustAddExcelTest(QWidget* parent) : SheetImportReport(parent)
{
    setObjectName(QStringLiteral("frmCustAddExcelTest"));
}

TfrmCustAddExcelTest::~TfrmCustAddExcelTest()
{
    // Cleared before the base class destructors run, and only if the pointer still names this
    // window, so another instance's entry is kept.
    if (frmCustAddExcelTest == this)
        frmCustAddExcelTest = nullptr;
}

TfrmCustAddExcel::TfrmCustAddExcel(QWidget* parent) : SheetImportForm(SheetImport::Target::Customers, parent)
{
    setObjectName(QStringLiteral("frmCustAddExcel"));
    setWindowTitle(QStringLiteral("거래처정보 - 엑셀자료 DB입력"));
}

TfrmCustAddExcel::~TfrmCustAddExcel()
{
    if (frmCustAddExcel == this)
        frmCustAddExcel = nullptr;
}

SheetImportReport* TfrmCustAddExcel::showReport()
{
    return WindowRegistry::showChild(frmCustAddExcelTest, [] { return new TfrmCustAddExcelTest; });
}

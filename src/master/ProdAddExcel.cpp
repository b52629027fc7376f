/*
 * Binds the general sheet import to products: the form names its target to SheetImportForm and
 * supplies its own report window through showReport, leaving the rest to the base classes.
 */
#include "master/ProdAddExcel.h"

#include "ui/WindowRegistry.h"

QPointer<TfrmProdAddExcel> frmProdAddExcel;
QPointer<TfrmProdAddExcelTest> frmProdAddExcelTest;

TfrmProdAddExcelTest::TfrmProdAddExcelTest(QWidget* parent) : SheetImportReport(parent)
{
    setObjectName(QStringLiteral("frmProdAddExcelTest"));
}

TfrmProdAddExcelTest::~TfrmProdAddExcelTest()
{
    // Cleared only by the window it names, so another instance stays reachable.
    if (frmProdAddExcelTest == this)
        frmProdAddExcelTest = nullptr;
}

TfrmProdAddExcel::TfrmProdAddExcel(QWidget* parent) : SheetImportForm(SheetImport::Target::Products, parent)
{
    setObjectName(QStringLiteral("frmProdAddExcel"));
    setWindowTitle(QStringLiteral("상품정보 - 엑셀자료 DB입력"));
}

TfrmProdAddExcel::~TfrmProdAddExcel()
{
    if (frmProdAddExcel == this)
        frmProdAddExcel = nullptr;
}

SheetImportReport* TfrmProdAddExcel::showReport()
{
    return WindowRegistry::showChild(frmProdAddExcelTest, [] { return new TfrmProdAddExcelTest; });
}

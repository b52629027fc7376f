#pragma once
#include "master/PeriodListScreen.h"
#include "taxinvoice/TaxInvoice.h"

#include <initializer_list>

class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The sales invoice lists ("매출 세금계산서", "매출 계산서"): invoices of a
// period and of one customer, with their totals; opens the entry and change
// screens, deletes an invoice (both sheets of a two-sheet amendment), prints
// the listing and fetches the issuance results from the service. On the
// purchase side ("매입 세금계산서 자료", "매입 계산서 자료") the invoices
// suppliers sent: listed, opened, deleted one by one and printed, with no
// issuance state and no result query.
class TaxListScreen : public PeriodListScreen {
    Q_OBJECT
public:
    TaxListScreen(InvoiceKind kind, QWidget* parent = nullptr, TradeSide side = TradeSide::Sale);

    enum Page { PageDate, PageCust };

    QTabWidget* apList;
    MaskEdit *dpDate1, *dpDate2, *dpCust1, *dpCust2;
    ListGrid *stTaxDate, *stTaxCust;
    QLabel *laTaxDate, *laTaxDateTotal, *laTaxCust, *laTaxCustTotal;
    QPushButton *sbDate, *sbShowResult, *sbSelDate1, *sbSelDate2, *sbCust;
    QTabWidget* apCust;
    ListGrid *stCustC, *stCustP, *stCustR;
    QLabel *laCustC, *laCustP, *laCustR;
    QComboBox* coR;
    QLineEdit *edR, *edCustPk, *edName, *edEin;
    QPushButton *sbR, *sbAdd, *sbEdit, *sbDel, *sbPrint, *sbExit;

    InvoiceKind kind() const { return m_kind; }
    TradeSide side() const { return m_side; }
    // Columns of the period grid the result query reads and writes.
    int issueIdColumn() const;
    int resultColumn() const;

    void sbAddClick();
    void sbEditClick();
    void sbDelClick();
    void sbCustClick();
    void sbShowResultClick();
    void ShowResult();

protected:
    // A grid's own widths, from column 1 on (the purchase lists').
    static void setWidths(ListGrid* grid, std::initializer_list<int> widths);
    void FormShow() override;
    void refresh() override;
    void openRow(int page, int row) override;
    void sbPrintClick() override;

private:
    void editRow(int page, int row);
    void fillReport(int page, Report& r);

    InvoiceKind m_kind;
    TradeSide m_side;
};

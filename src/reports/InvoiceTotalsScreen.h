#pragma once
#include "reportframe/ReportFrame.h"
#include "reports/InvoiceTotals.h"

#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;

// The statutory invoice totals of a VAT period, sales page and purchase page:
// the screen of 세금계산서 합계표 and 계산서 합계표, which differ only in their
// invoice tables, the tax measure and their texts. Both pages are filled by one
// search; 인쇄 prints the page in front as a first sheet and continuation sheets.
class InvoiceTotalsScreen : public ReportFrame {
    Q_OBJECT
public:
    InvoiceTotalsScreen(InvoiceTotals::Kind kind, QWidget* parent = nullptr);

    QLabel *LaCName, *LaEin, *LaCeo, *LaAddr;
    QComboBox *coYear, *coTerm;
    QLineEdit *edDate1, *edDate2, *edEndDate;
    QPushButton* sbFind;
    ListGrid *stList1, *stList2;
    QLabel* laDoubt;            // the sales page's unsent and unconfirmed invoices

    InvoiceTotals::Kind kind() const { return m_kind; }
    // A total box by its name ("edECustC1"); nullptr when the screen has none.
    QLineEdit* box(const QString& name) const { return m_boxes.value(name); }
    // What the last search found on a page (0 sales, 1 purchases).
    const InvoiceTotals::Totals& found(int page) const { return m_totals[page]; }

    void MakeTerm();
    void sbFindClick();
    void PrintList() override;

protected:
    void FormShow() override;
    void sbDateClick() override { sbFindClick(); }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    InvoiceTotals::Kind m_kind;
    QHash<QString, QLineEdit*> m_boxes;
    InvoiceTotals::Totals m_totals[2];
    std::optional<InvoiceTotals::Period> m_searched;
    QString m_searchedYear, m_searchedTerm;

    bool taxed() const { return m_kind == InvoiceTotals::Kind::Taxed; }
    void ShowHQ1();
    void buildPeriodBar();
    void buildBoxes(int page);
    void search();
    void showTotals(int page);
    QString doubtText() const;
    bool printPage(int page);
    QString termText() const;
};

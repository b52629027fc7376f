#pragma once
#include "documents/StatementListScreen.h"

#include <QPointer>

class QPushButton;

// "매입거래": the stored purchase statements (returns among them) by period
// (or summed per supplier), by supplier and by a search; opens the entry and
// change screens, deletes a statement with every row it wrote, and prints the
// list shown.
class TfrmTransPurc : public StatementListScreen {
    Q_OBJECT
public:
    explicit TfrmTransPurc(QWidget* parent = nullptr);

    // Columns of stTransDate and stTransR; stTransCust has no supplier columns.
    enum Col { ColPk, ColDate, ColCust, ColEin, ColProd, ColSupply, ColTax, ColDiscount, ColTotal, ColShipDate,
               ColWarehouse };

    QPushButton *sbAdd, *sbEdit, *sbDel, *sbPrint, *sbPreview, *sbExit;

    void sbAddClick();
    void sbEditClick();
    void sbDelClick();


protected:
    void FormShow() override;
    void openRow(int page, int row) override;
    void loaded(int page) override;
    void sbPrintClick() override;

private:
    // The statement key of the selected row; empty when none, or a supplier's row.
    QString statementKey(int page, int row) const;
    // 수정 and 삭제 are off while the rows are suppliers, not statements.
    void enableRowButtons();
    void fillReport(int page, Report& r);
};

extern QPointer<TfrmTransPurc> frmTransPurc;

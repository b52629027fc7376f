#pragma once
#include "documents/TradeStatementForm.h"
#include "documents/PurcStatement.h"
#include "documents/PurcStatementStore.h"

#include <functional>

class MaskEdit;
class QLabel;

// The purchase statement's screen: its panels, line grid and totals, and the
// field behaviour the entry, change, return and view screens share. A screen on
// it is the form with its mode and caller code ("TRPA", "TRPE", "TRPR") under
// which the pickers and quick-add dialogs write into it, found by its form
// variable name.
class PurcStatementForm : public TradeStatementForm,
                          public HasReadyCustCp,
                          public HasShowReceivable,
                          public HasProcSum {
    Q_OBJECT
public:
    PurcStatementForm(DocMode mode, const QString& callerCode, const QString& formVar, QWidget* parent = nullptr);
    ~PurcStatementForm() override;

    const PurcStatement& statement() const { return m_s; }

    void ReadyCustCp() override;
    void ShowReceivable() override;
    void ProcSum() override;

    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;

protected:
    // Leaving the statement date, and Tab or Enter in it.
    virtual void transDateLeft();
    virtual void transDateKey();

    void takeScreen();
    void showStatement();
    // The stored statement `s` becomes the screen's, its VAT box from its lines;
    // without stored lines the grid keeps its line and the user is told.
    void adoptStored(PurcStatement s);
    // Takes the screen into a copy and hands it to `store`; a database error is
    // shown and gives nothing (nothing stored, the screen keeps what was typed).
    // On success the screen holds what was stored.
    bool storeStatement(const std::function<PurcStatementStore::SaveResult(PurcStatement&)>& store);

    EnterMove lineEnter(int row, int col, EnterMove planned) override;
    void lineEnded(int row) override;
    void linesChanged() override;
    void fieldChanged(QWidget* w) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void ShowProdPrice(int row) override;

    PurcStatement m_s;

private:
    void coWareHouseChange() override;
    // The department and employee names (and the employee's phone and mail)
    // of the keys the statement holds.
    void namesOfStaffKeys();
};

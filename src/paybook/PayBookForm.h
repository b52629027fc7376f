#pragma once
#include "paybook/FindEmp.h"
#include "paybook/PaySlip.h"
#include "ui/AmountBox.h"
#include "ui/ChildForm.h"

class MaskEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class StringGrid;

// Two small arrows that step a box (the year and month arrows of the slip).
class ArrowPair : public QWidget {
    Q_OBJECT
public:
    explicit ArrowPair(QWidget* parent = nullptr);
    QToolButton *up, *down;
signals:
    void stepped(int direction);   // +1 up, -1 down
};

// The twin pay slip screens: the same boxes, grids and rules; the entry
// screen inserts a new slip, the change screen rewrites a stored one.
class PayBookForm : public ChildForm, public EmpPickTarget {
    Q_OBJECT
public:
    enum class Mode { Entry, Change };
    PayBookForm(Mode mode, QWidget* parent);

    QPushButton *sbExit, *sbIns, *sbPrint = nullptr, *sbCallEmp, *sbHint, *sbCallPast = nullptr, *sbHint2 = nullptr;
    QLineEdit *edPayYear, *edPayMonth;
    ArrowPair *sbYear, *sbMonth;   // sbMonth is "btnMonth" on the entry screen
    MaskEdit* dpPayDate;
    QLineEdit *edEmpCode, *edEmpName, *edOrg, *edPos, *edEmpFam, *edTax, *edEmoPK, *edEmpPK;
    StringGrid *stPay, *stCut;
    AmountBox *edPayTax, *edPayFree, *edPaySum, *edCutSum, *edFinal;
    QLineEdit* edPK;

    Mode mode() const { return m_mode; }

    void ShowItem();
    void sbCallEmpClick();
    void takeEmployee(const PaySlipStore::EmpPick& e) override;
    // Completes a choice: posting, dependants count, totals, focus on the pay grid.
    void SelEmpPK();
    void ShowEmpLog();
    // The totals step; false (after its message) when the tax could not be worked out.
    bool ShowSum(bool quiet = false);
    void sbInsClick();
    void stepMonth(int direction);
    void stepYear(int direction);

    // The slip as the screen holds it, and the reverse.
    PaySlip slip() const;
    void showSlip(const PaySlip& s, bool header, bool lines);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void gridEnter(StringGrid* grid);
    // The rule of a cell of `grid`: by Enter, or for a changed cell left otherwise (no move).
    void cellRule(StringGrid* grid, int row, int col, bool byEnter);
    void setGridWidth(StringGrid* grid);
    virtual QString dependantsHint() const = 0;
    // Stores the slip: a new one on the entry screen, the shown one rewritten on the change screen.
    virtual PaySlipStore::Result save(const PaySlip& s) = 0;
    void showLines(StringGrid* grid, const std::vector<SlipLine>& lines);
    std::vector<SlipLine> linesOf(const StringGrid* grid) const;
    void dropEmptyRows(StringGrid* grid);
    bool isPay(const StringGrid* grid) const { return grid == stPay; }
    int countCol(const StringGrid* grid) const { return isPay(grid) ? 8 : 7; }

private:
    Mode m_mode;
};

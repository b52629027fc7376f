#pragma once
#include "paybook/PaySlipStore.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;

// A screen that takes the employee chosen in the picker.
class EmpPickTarget {
public:
    virtual ~EmpPickTarget() = default;
    virtual void takeEmployee(const PaySlipStore::EmpPick& e) = 0;
};

// "사원 선택": every employee by name; a click writes the row's employee into
// the screen of the caller code ("PBA" entry, "PBE" change), so the last row
// clicked before closing is the one chosen.
class TfrmFindEmp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFindEmp(QWidget* parent = nullptr);
    ~TfrmFindEmp() override;

    QPushButton* sbExit;
    QLineEdit* edClient;
    StringGrid* stEmp;
    QLabel* laEmp;

    void ShowEmp();
    void stEmpClick(int row);

    // Where a caller code writes: the screen open under it, or nullptr.
    static void route(const QString& code, std::function<EmpPickTarget*()> target);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<PaySlipStore::EmpPick> m_rows;
    bool m_shown = false;
};

extern QPointer<TfrmFindEmp> frmFindEmp;

// Opens the picker modally for the caller code; nothing when one is open.
void openFindEmp(QWidget* owner, const QString& code);

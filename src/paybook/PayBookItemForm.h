#pragma once
#include "paybook/PayBookItemStore.h"
#include "ui/ChildForm.h"

#include <functional>

class FieldChain;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The fields, help texts and keys the item entry and change screens share.
class PayBookItemForm : public ChildForm {
    Q_OBJECT
public:
    QPushButton *sbIns, *sbExit;
    QRadioButton *raAdd, *raCut;
    QLineEdit *edPK, *edCode, *edName, *edFormula;
    QCheckBox *chCount, *chTax, *chUse, *chBasic;

    // The item as the boxes hold it.
    PayBookItem item() const;
    void showItem(const PayBookItem& i);

protected:
    PayBookItemForm(const QString& caption, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Runs a store's save: refusals at their field, database errors in Korean.
    // True when saved (the screen then counts as saved).
    bool save(const std::function<PayBookItemStore::Outcome()>& store);
    // Enter or Down in the formula box of a deduction: the taxable box unticked.
    bool m_deductionLeavesTax = false;
    FieldChain* m_keys = nullptr;
};

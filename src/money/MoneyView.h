#pragma once
#include "money/MoneyStore.h"
#include "ui/ChildForm.h"

class MaskEdit;
class QLineEdit;
class QPushButton;

// A stored collection or payment shown read-only, loaded by writing its key
// into edPK. Either view shows whatever row has the key.
class MoneyView : public ChildForm {
    Q_OBJECT
public:
    QPushButton* sbExit;
    MaskEdit* dpDate;
    QLineEdit *edCustCName, *edCustPK, *edTotal, *edCash, *edCard, *edDraft, *edDiscount, *edMemo;
    QLineEdit *edEmpOrg, *edEmpName, *edEmoPK, *edEmpPK, *edPK;

    void ShowCollect();

protected:
    MoneyView(const QString& caption, const char* formName, QWidget* parent = nullptr);
};

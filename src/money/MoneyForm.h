#pragma once
#include "master/CallerTargets.h"
#include "money/MoneyStore.h"
#include "ui/AmountBox.h"
#include "ui/ChildForm.h"

class FieldChain;
class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TreeComboBox;

// The collection and payment entry and change screens: one form, told its kind
// (collection or payment) and whether it enters a new row or changes a stored
// one. The rows are written by MoneyStore.
class MoneyForm : public ChildForm, public CustomerTarget, public HasShowReceivable {
    Q_OBJECT
public:
    enum class Mode { Entry, Change };

    QPushButton *sbInfo = nullptr, *sbIns, *sbDel = nullptr, *sbCallTRS = nullptr, *sbExit;
    MaskEdit* dpDate;
    QLineEdit *edCustCName, *edCustPK;
    QPushButton* sbCallCust;
    QLabel* laReceivable;
    AmountBox *edReceivable, *edCash, *edCard, *edDraft, *edDiscount, *edTotal;
    QLineEdit* edMemo;
    TreeComboBox* tcEmpOrg;
    QComboBox* coEmpList;
    QLineEdit *edEmoPK, *edEmpPK, *edPK, *edTSPK = nullptr;
    // Shown for a stored row this screen may not rewrite (an initial balance).
    QLabel* laNote;

    MoneyStore::Kind kind() const { return m_kind; }
    Mode mode() const { return m_mode; }

    void ShowReceivable() override;
    // The total from the four parts; empty parts become "0".
    void ProcSum();
    void ShowEmpOrgList();
    void ShowCollect();
    void tcEmpOrgChange();
    void coEmpListChange();
    void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) override;

    void sbInsClick();
    void sbDelClick();
    void sbCallCustClick();
    void sbCallTRSClick();
    void sbInfoClick();

    static QString saveErrorMessage();

    ~MoneyForm() override;

protected:
    MoneyForm(MoneyStore::Kind kind, Mode mode, const char* formName, QWidget* parent = nullptr);
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void edPKChange();
    // A collection typed into a statement that was saved again: the row its
    // header now names.
    void statementChanged(const QString& tsPk);
    MoneyStore::Entry entry() const;
    bool checksPass();
    void setChangeable(bool on, bool deletable);
    QString callerCode() const;

    MoneyStore::Kind m_kind;
    // The stored row as loaded: a change or removal must still find it.
    QByteArray m_storedVersion;
    QString m_storedMemo;   // as loaded: a missing memo left empty is written back missing
    Mode m_mode;
    FieldChain* m_keys = nullptr;
};

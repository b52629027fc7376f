#pragma once
#include "master/EmpStore.h"
#include "ui/ChildForm.h"

class FieldChain;
class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TreeComboBox;

// The fields, lists, keys and warnings that the employee entry and change
// screens share. A screen copies them into an Employee and its Posting and
// hands both to EmpStore.
class EmpForm : public ChildForm {
    Q_OBJECT
public:
    QPushButton *sbIns, *sbExit;
    QLineEdit *edPK, *edEmpCode, *edEmpName;
    MaskEdit* dpDate1;
    QRadioButton *raLoc, *raFor;
    QLabel* laSsn;
    MaskEdit* meSsn;
    QWidget* paFor;
    QComboBox *coCountry, *coStay;
    QLineEdit *edCC, *edPassport, *edSC;
    QLineEdit *edPn, *edHp, *edMail, *edAn1, *edAn2, *edAn3, *edZip, *edAddr, *edMemo;
    MaskEdit* dpDateA;
    QLabel* laEmpLog;   // "소속/직급"
    TreeComboBox* tcOrgList;
    QLineEdit* edPos;
    MaskEdit* meDate2;

    // The department tree, an empty record and the two lists.
    void FormShow() override;
    void ShowOrgList();
    void TreeClear();
    void ReadyInsert();
    void ReadyCountryCode();
    void ReadyStayStatus();
    void raLocClick();
    void raForClick();

    // The fields as the store takes them.
    Employee employee() const;
    Posting posting() const;
    // Shows the employee's kind: radio button, number label and number.
    void showKind(const QString& kind, const QString& regNo);
    // Picks the list item "code : name" of a stored code (none when no item has it).
    static void chooseCode(QComboBox* list, const QString& code);

    virtual void sbInsClick() = 0;

protected:
    EmpForm(const QString& caption, bool digitsOnlyCode, QWidget* parent);
    // The first failing check shown with its focus; false then.
    bool fieldsPass();
    static QString saveError();
    // The registration number box was left.
    virtual void meSsnExit() {}
    virtual void laEmpLogClick() {}
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void kindChanged();
    void dpDateAExit();
    void meDate2Exit();

    FieldChain* m_keys = nullptr;
};

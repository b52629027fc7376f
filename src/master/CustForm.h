#pragma once
#include "master/CustCp.h"
#include "master/CustStore.h"
#include "ui/ChildForm.h"

#include <optional>
#include <vector>

class FieldChain;
class MaskEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StringGrid;
class TreeComboBox;

// The fields, trees, employee list and contacts grid that the customer entry
// and change screens share. A screen copies them into a Customer with its
// contacts and hands both to CustStore.
class CustForm : public ChildForm, public CustContactTarget {
    Q_OBJECT
public:
    QPushButton *sbSave, *sbExit;
    QLineEdit* edPK;
    QComboBox *coCat1, *coCat2;
    QLabel* laCName;
    QLineEdit* edCName;
    MaskEdit* meEin;
    QLineEdit *edEin2, *edCeo;
    MaskEdit* meSsn;
    QLineEdit *edAddr, *edBiz, *edBCat, *edPn, *edFax, *edAddr2, *edZip, *edEmail, *edMemo;
    QCheckBox* chEnable;
    TreeComboBox* tcEmpOrg;
    QComboBox* coEmpList;
    TreeComboBox* tcOrgList;
    // Contacts: the grid, its counter and buttons.
    StringGrid* stCustCp;
    QLabel* laCustCp;
    QPushButton *sbAddCustCp, *sbEditCustCp, *sbDelLine;

    // Loads both trees and clears every field.
    void FormShow() override;
    void ShowEmpOrgList();
    void ShowOrgList();
    void TreeClear();
    void ReadyInsert();
    void coCat1Change();
    void SetCompany();
    void SetPerson();
    // The employees of the chosen department; none chosen.
    void tcEmpOrgChange();

    // The group of that key chosen (none when no node has it).
    void SearchData(const QString& orgPk);
    // The department and employee of those keys chosen. Both stay the
    // customer's as given until the user chooses another department or
    // employee, also when the employee now works in another department or
    // the department is no longer in the tree.
    void SearchEmpData(const QString& deptPk, const QString& empPk);
    // The customer's contacts as stored.
    void ShowCustCpList(const QString& custPk);

    // The fields as the store takes them.
    Customer customer() const;
    QString departmentKey() const;
    QString employeeKey() const;

    // The contacts grid, row by row (empty rows included), and back (at least
    // one row, empty when there is no contact).
    std::vector<CustContact> contactRows() const;
    void setContactRows(const std::vector<CustContact>& rows);
    void addContact(const CustContact& c) override;
    void setContact(int row, const CustContact& c) override;

    void sbAddCustCpClick();
    void sbEditCustCpClick();
    void stCustCpDblClick();
    void sbDelLineClick();
    void stCustCpClick();
    // Sorts the contacts by a column; the same column again turns the order.
    void sortContacts(int column);

    static QString saveError();

protected:
    // entry: the entry screen's key filters and limits; letter: the caller code
    // of the contact dialogs.
    CustForm(const QString& caption, bool entry, QChar letter, QWidget* parent);

    // The checks, questions and contact clean-up every save starts with; false
    // when one stopped the save (its message shown, the focus put back).
    bool readyToSave(Customer& c, std::vector<CustContact>& contacts, const QString& contactsQuestion);
    // The customer's fields (not the trees, employee or contacts) into the boxes.
    void showFields(const Customer& c);
    // The contacts grid receives the focus.
    virtual void stCustCpEnter() {}
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fillEmployees(const QString& deptPk);
    void showCounter();
    void setPersonChain(bool person);

    FieldChain* m_keys = nullptr;
    QChar m_letter;
    bool m_loading = false;
    // The customer's stored department and employee while the user keeps them.
    std::optional<QString> m_keptDept, m_keptEmp;
    int m_sortColumn = -1;
    bool m_sortDown = false;
};

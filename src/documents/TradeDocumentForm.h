#pragma once
#include "master/CallerTargets.h"
#include "frames/DocumentScreen.h"

class QComboBox;
class QGridLayout;
class TreeComboBox;

// What the sales document screens (statements, estimates) share on the
// document base: the caller code the pickers and quick-add dialogs write
// under, the product line pickers, the department tree with its member list,
// and the customer quick add. Each screen makes the widgets in its own panels
// and keeps its own value and rules.
class SalesDocumentForm : public DocumentScreen, public CustomerTarget, public ProductLineTarget {
    Q_OBJECT
public:
    SalesDocumentForm(DocMode mode, const LineGridLayout& lines, const QString& callerCode, QWidget* parent = nullptr);
    ~SalesDocumentForm() override;

    // Made by the screen's constructor.
    TreeComboBox* tcEmpOrg = nullptr;
    QComboBox* coEmpList = nullptr;
    QPushButton* sbCallAdd = nullptr;

    const QString& callerCode() const { return m_code; }

    void sbCallAddClick();
    void setProductLine(int row, Sheet sheet, const ProductChoice& p) override;

protected:
    // Panel parts both screens build with.
    // A list that shows a chosen or written text but takes no typing.
    static QComboBox* listBox(const char* name);
    // `label` in column c of row r, `w` beside it over `span` columns.
    static void labelled(QGridLayout* g, int r, int c, const QString& label, QWidget* w, int span = 1);

    // The value's department and employee fields, bound like the widgets.
    struct StaffFields {
        QString *emoPk, *emoName, *empPk, *empName, *empPn, *empMail;
    };
    void bindStaff(const StaffFields& f) { m_staff = f; }
    // The department chosen in the tree: its members listed, no one chosen
    // yet. False when the tree has no department chosen.
    bool takeDepartment();
    // The member chosen in the list; false when there is none to take.
    bool takeMember();

    // The customer's price for the line the product picker filled.
    virtual void ShowProdPrice(int row) = 0;
    // The department tree afresh, nothing chosen.
    void loadDepartments();
    // The members of department `emoPk` in coEmpList, none chosen.
    void listMembers(const QString& emoPk);

    void pickProduct(int row) override;
    void quickAddProduct(int row) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString m_code;
    StaffFields m_staff{};
};

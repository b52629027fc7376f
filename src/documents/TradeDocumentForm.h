#pragma once
#include "documents/TradeSide.h"
#include "frames/DocumentScreen.h"
#include "master/CallerTargets.h"

struct CompanyFields;
class QComboBox;
class TreeComboBox;

// What the trade document screens (statements, estimates, orders; sale or
// purchase) share on the document base: the side, the caller code the pickers
// and quick-add dialogs write under, the product line pickers, the department
// tree with its member list, and the party quick add. Each screen builds its
// panels (documents/PartyPanels.h) and keeps its own value and rules.
//
//   class TfrmTransPurcAdd : public TradeDocumentForm, ... {
//       TfrmTransPurcAdd() : TradeDocumentForm(DocMode::Entry, TradeSide::Purchase, layout, "TRPA") { ... }
//   };
class TradeDocumentForm : public DocumentScreen, public CustomerTarget, public ProductLineTarget {
    Q_OBJECT
public:
    TradeDocumentForm(DocMode mode, TradeSide side, const LineGridLayout& lines, const QString& callerCode,
                      QWidget* parent = nullptr);
    ~TradeDocumentForm() override;

    // Made by the screen's constructor.
    TreeComboBox* tcEmpOrg = nullptr;
    QComboBox* coEmpList = nullptr;
    QPushButton* sbCallAdd = nullptr;

    TradeSide side() const { return m_side; }
    const QString& callerCode() const { return m_code; }

    void sbCallAddClick();
    // The picked product into line `row`, at the side's price.
    void setProductLine(int row, Sheet sheet, const ProductChoice& p) override;

protected:
    // The value's department and employee fields, bound like the widgets; the
    // department tree shows its node by key with the name the value holds.
    struct StaffFields {
        QString *emoPk, *emoName, *empPk, *empName, *empPn, *empMail;
    };
    void bindStaff(const StaffFields& f);
    // The department chosen in the tree: its members listed, no one chosen
    // yet. False when the tree has no department chosen.
    bool takeDepartment();
    // The member chosen in the list; false when there is none to take.
    bool takeMember();

    // After the product picker filled line `row`: the party's own price for
    // it, where the screen has one. The product's price stays otherwise.
    virtual void ShowProdPrice(int row) {}
    // The department tree afresh, nothing chosen.
    void loadDepartments();
    // The same, every node open (the letters: estimates and orders).
    void loadDepartmentsOpen();
    // The company row into the value's snapshot fields, its contact person in
    // charge until one is chosen (department by name, no keys); false without a row.
    bool fillCompanyContact(const CompanyFields& company);
    // "sbHQ": the company again, no department or member chosen.
    void reloadCompanyContact(const CompanyFields& company);
    // The member chosen in the list, then their phones and mail.
    void memberChosen();
    // The chosen member's phones ("phone,mobile") and mail from their record.
    void fillMemberContact();
    // The members of department `emoPk` in coEmpList, none chosen.
    void listMembers(const QString& emoPk);

    void pickProduct(int row) override;
    bool productTyped(int row, int col, const QString& text) override;
    void quickAddProduct(int row) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct StaffPanel staff() const;
    // The first showing: as tall as the main window's work area allows and as
    // wide as the panels need, so the line grid shows its lines and columns.
    void fitToWorkspace();

    TradeSide m_side;
    QString m_code;
    StaffFields m_staff{};
    bool m_fitted = false;
};

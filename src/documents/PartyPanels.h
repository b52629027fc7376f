#pragma once
#include "documents/TradeSide.h"

#include <QString>

struct Company;
class MaskEdit;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSqlDatabase;
class QWidget;
class TreeComboBox;

// The party blocks of the trade documents: the own company, the other party
// (customer or supplier), the responsible staff and the warehouse. Each block
// makes its widgets under the component names the screens and their pickers
// use; the screen binds them to its value and adds the block to its header.
// Buttons are made on `owner`, so they keep their place in its tab order.
namespace Panels {

// A text box; read-only and hidden as asked.
QLineEdit* box(const char* name, bool readOnly = false, bool visible = true, int maxLength = 0);
MaskEdit* maskBox(const char* name, const QString& mask);
// A list that shows a chosen or written text but takes no typing.
QComboBox* listBox(const char* name);
// `label` in column c of row r, `w` beside it over `span` columns.
void labelled(QGridLayout* g, int r, int c, const QString& label, QWidget* w, int span = 1);
// A block with its caption written down its left side, one syllable a line.
QGroupBox* sideBlock(const QString& caption, QGridLayout*& grid);

}

// Where a document value keeps its snapshot of the own company; a null field
// is one the document does not keep.
struct CompanyFields {
    QString *pk = nullptr, *ein = nullptr, *ein2 = nullptr, *cname = nullptr, *ceo = nullptr, *addr = nullptr,
            *biz = nullptr, *bcat = nullptr, *pn = nullptr, *fax = nullptr;
    void fill(const Company& c) const;
};

// The own company, read-only: supplier on a sale, receiver on a purchase.
struct CompanyPanel {
    QLineEdit* edHQPK = nullptr;
    MaskEdit* meHQEin = nullptr;
    QLineEdit *edHQEin2 = nullptr, *edHQCName = nullptr, *edHQCeo = nullptr, *edHQAddr = nullptr, *edHQBiz = nullptr,
              *edHQBCat = nullptr, *edHQPn = nullptr, *edHQFax = nullptr;
    QPushButton* sbCallHQ = nullptr;   // refreshes the block from the company's record; hidden
    QGroupBox* block = nullptr;

    // The statement's block: number, branch, name, head, address, business, phone and fax.
    static CompanyPanel statementBlock(QWidget* owner, TradeSide side);
    // Key, number, name and head alone, for a screen that lays them out itself.
    static CompanyPanel shortFields();

    // Hands the widgets to a form's members of the same names.
    template <class Form>
    void exposeTo(Form& f) const
    {
        f.edHQPK = edHQPK;
        f.meHQEin = meHQEin;
        f.edHQEin2 = edHQEin2;
        f.edHQCName = edHQCName;
        f.edHQCeo = edHQCeo;
        f.edHQAddr = edHQAddr;
        f.edHQBiz = edHQBiz;
        f.edHQBCat = edHQBCat;
        f.edHQPn = edHQPn;
        f.edHQFax = edHQFax;
        f.sbCallHQ = sbCallHQ;
    }
};

// The other party: the customer on a sale, the supplier on a purchase.
struct PartyPanel {
    QLineEdit* edCustPK = nullptr;
    MaskEdit* meCustEin = nullptr;
    QLineEdit *edCustEin2 = nullptr, *edCustCName = nullptr, *edCustCeo = nullptr, *edCustAddr = nullptr,
              *edCustBiz = nullptr, *edCustBCat = nullptr;
    QComboBox* coCustCpName = nullptr;
    QLineEdit *edCustCpPn = nullptr, *edCustCat1 = nullptr, *edCustEmail1 = nullptr;
    QPushButton *sbCallCust = nullptr, *sbCallAdd = nullptr;
    QGroupBox* block = nullptr;

    static PartyPanel statementBlock(QWidget* owner, TradeSide side);
    // The picker and quick-add buttons alone.
    static PartyPanel buttons(QWidget* owner, TradeSide side);

    template <class Form>
    void exposeTo(Form& f) const
    {
        f.edCustPK = edCustPK;
        f.meCustEin = meCustEin;
        f.edCustEin2 = edCustEin2;
        f.edCustCName = edCustCName;
        f.edCustCeo = edCustCeo;
        f.edCustAddr = edCustAddr;
        f.edCustBiz = edCustBiz;
        f.edCustBCat = edCustBCat;
        f.coCustCpName = coCustCpName;
        f.edCustCpPn = edCustCpPn;
        f.edCustCat1 = edCustCat1;
        f.edCustEmail1 = edCustEmail1;
        f.sbCallCust = sbCallCust;
        f.sbCallAdd = sbCallAdd;
    }
};

// The responsible department (a tree) and member (a list), with the member's
// phone and mail. The form base lists and takes them (TradeDocumentForm).
struct StaffPanel {
    TreeComboBox* tcEmpOrg = nullptr;
    QComboBox* coEmpList = nullptr;
    QLineEdit *edEmoPK = nullptr, *edEmpPK = nullptr, *edEmpPn = nullptr, *edEmpMail = nullptr;
    QGroupBox* block = nullptr;

    // The widgets alone; phone and mail typed into or read-only.
    static StaffPanel fields(bool contactsReadOnly);
    // The statement's block: department and name, phone and mail.
    static StaffPanel statementBlock(TradeSide side);

    // The department tree afresh, nothing chosen.
    void loadDepartments(const QSqlDatabase& db) const;
    // The members of department `emoPk` in coEmpList, none chosen.
    void listMembers(const QSqlDatabase& db, const QString& emoPk) const;
    // A stored department and member shown by name only: nothing chosen in the
    // tree and the member list left empty until the user chooses a department.
    void showStored(const QString& emoName, const QString& empName) const;

    template <class Form>
    void exposeTo(Form& f) const
    {
        f.tcEmpOrg = tcEmpOrg;
        f.coEmpList = coEmpList;
        f.edEmpPn = edEmpPn;
        f.edEmpMail = edEmpMail;
        f.edEmoPK = edEmoPK;
        f.edEmpPK = edEmpPK;
    }
};

// The warehouse the goods leave or enter, its date and the delivery address.
struct WarehousePanel {
    MaskEdit* dpShipDate = nullptr;
    QComboBox* coWareHouse = nullptr;
    QLineEdit *edHQ2PK = nullptr, *edCustZip = nullptr, *edCustAddr2 = nullptr;
    QPushButton* sbInfo2 = nullptr;
    QGroupBox* block = nullptr;

    static WarehousePanel statementBlock(QWidget* owner, TradeSide side);
    // The company's warehouses into the list, none chosen.
    void load(const QSqlDatabase& db) const;

    template <class Form>
    void exposeTo(Form& f) const
    {
        f.dpShipDate = dpShipDate;
        f.coWareHouse = coWareHouse;
        f.edHQ2PK = edHQ2PK;
        f.edCustZip = edCustZip;
        f.edCustAddr2 = edCustAddr2;
        f.sbInfo2 = sbInfo2;
    }
};

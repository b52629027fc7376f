#pragma once
#include <QString>

// What a calling screen offers the pickers and quick-add dialogs. A screen
// implements the targets and follow-up methods its caller codes need (see
// CallerCode.h); the dialogs find it through the caller registry and never
// know its class.

// Which sheet of a two-sheet amended invoice a choice goes to.
enum class Sheet { None, A, B };

// Which of the calling screen's field sets a dialog writes.
enum class TargetFields {
    // Customer picker.
    CustStatement,     // sales statements: key, number, sub-number, name, ceo, address, business, item,
                       // contact name emptied, contact phone, zip, delivery address, kind letter, e-mail,
                       // department (empty empties tcEmpOrg), employee (empty empties coEmpList)
    CustSalesReturn,   // as CustStatement without the kind letter and the e-mail
    CustPurchase,      // purchase statements: key, number, sub-number, name, ceo, address, business,
                       // item, contact name emptied, contact phone, department, employee (as they are)
    CustInvoice,       // sales invoices: key, number, sub-number, name, ceo, kind, address, business,
                       // item, e-mail (the sheet-B fields when the sheet is B)
    CustPurchaseInvoice, // as CustInvoice without the e-mail
    CustEstimate,      // estimates: key, name, contact name emptied, contact := phone, department, employee
    CustOrder,         // purchase orders: key, name, contact name emptied, contact := phone
    CustKeyName,       // reports, collections, payments: key and name
    CustLedger,        // the ledger, in this order: name twice, ceo as contact, phone, e-mail, fax,
                       // address, and the key last (writing it reloads the ledger's contacts)
    // Customer quick-add (the new customer; the screen then focuses its date box).
    CustQuickStatement, // key, number, name, ceo, address; focus dpTransDate
    CustQuickEstimate,  // key, name, contact name := ceo, contact := phone; focus dpDate
    // Product picker and product quick-add.
    ProdLine,          // the screen's line grid (row, and sheet on two-sheet amendments)
    ProdFilter,        // a report's or the stock list's product boxes
    // Period picker: the pair of date boxes.
    PeriodDate,        // dpDate1, dpDate2
    PeriodCust,        // dpCust1, dpCust2
    PeriodRef,         // dpRef1, dpRef2
    PeriodProd,        // dpProd1, dpProd2
    // Employee picker of the pay book.
    Employee,
    // Statement-to-invoice and PDF windows: they write nothing, they call the statement.
    Statement,
};

// A customer as the pickers and the quick-add hand it on.
struct CustomerChoice {
    QString key, name, regNo, ceo, ein2, kind, address, business, item;
    QString phone, fax, address2, zip, email, deptKey, empKey;
};

// A product as the product picker and the product quick-add hand it on;
// prices as amount texts, taxFree "T" or "F".
struct ProductChoice {
    QString key, groupKey, code, name, size, unit, salePrice, purchasePrice, taxFree;
};

// An employee as the pay book's picker hands it on; premiums are the amount
// texts for the deduction lines "C01" to "C04" ("0" when not insured).
struct EmployeeChoice {
    QString key, code, name, taxRate, basePay;
    QString premiums[4];
};

class CustomerTarget {
public:
    virtual ~CustomerTarget() = default;
    virtual void setCustomer(TargetFields fields, Sheet sheet, const CustomerChoice& c) = 0;
};

// A line grid; row counted from 1 below the title row.
class ProductLineTarget {
public:
    virtual ~ProductLineTarget() = default;
    virtual void setProductLine(int row, Sheet sheet, const ProductChoice& p) = 0;
};

// A screen that filters by one product (reports, stock list).
class ProductTarget {
public:
    virtual ~ProductTarget() = default;
    virtual void setProduct(const ProductChoice& p) = 0;
};

// One pair of date boxes; from may be empty.
class PeriodTarget {
public:
    virtual ~PeriodTarget() = default;
    virtual void setPeriod(TargetFields pair, const QString& from, const QString& to) = 0;
};

class EmployeeTarget {
public:
    virtual ~EmployeeTarget() = default;
    virtual void setEmployee(const EmployeeChoice& e) = 0;
};

// The sales statement screens, as the conversion and PDF windows call them.
class SaleStatementTarget {
public:
    virtual ~SaleStatementTarget() = default;
    virtual void SaveTS() = 0;
    virtual void SaveTFS() = 0;
    virtual void SavePdf() = 0;
    virtual void SavePdfHalf() = 0;
};

// The follow-up methods a dialog calls after writing, one interface each, so a
// screen declares exactly the ones it has.
enum class FollowUp {
    ShowReceivable, ReadyCustCp, ShowHQCP, ShowCustCp, ShowCustCpB, ShowProdPrice,
    ShowProdPriceA, ShowProdPriceB, FindOrgInfo, FindEmpInfo, ProcSum, SelEmpPK,
};

#define QVL_FOLLOW_UP(name)                  \
    class Has##name {                        \
    public:                                  \
        virtual ~Has##name() = default;      \
        virtual void name() = 0;             \
    };
QVL_FOLLOW_UP(ShowReceivable)
QVL_FOLLOW_UP(ReadyCustCp)
QVL_FOLLOW_UP(ShowHQCP)
QVL_FOLLOW_UP(ShowCustCp)
QVL_FOLLOW_UP(ShowCustCpB)
QVL_FOLLOW_UP(ShowProdPrice)
QVL_FOLLOW_UP(ShowProdPriceA)
QVL_FOLLOW_UP(ShowProdPriceB)
QVL_FOLLOW_UP(FindOrgInfo)
QVL_FOLLOW_UP(FindEmpInfo)
QVL_FOLLOW_UP(ProcSum)
QVL_FOLLOW_UP(SelEmpPK)
#undef QVL_FOLLOW_UP

const char* followUpName(FollowUp f);

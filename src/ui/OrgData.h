#pragma once
#include <QMetaType>
#include <QString>

// The rows that tree and list items carry, so that a screen gets from the item
// the user chose back to its row without reading the table again.

// One node of a three-level group tree, with its ancestors' ids, codes and names.
// On a node of level L, CatLId equals OrgPK and the fields below L are empty.
struct TOrgNodeFields {
    QString OrgPK, Level;
    QString Cat1Id, Cat1Code, Cat1Name;
    QString Cat2Id, Cat2Code, Cat2Name;
    QString Cat3Id, Cat3Code, Cat3Name;
    bool operator==(const TOrgNodeFields&) const = default;
};

// A row of prod_org (product groups).
struct TProdOrgData : TOrgNodeFields {};
// A row of cust_org (customer groups).
struct TCustOrgData : TOrgNodeFields {};
// A row of emp_org (departments).
struct TEmpOrgData : TOrgNodeFields {};

// A contact person of a customer (cust_cp); CpName is the list item's text.
struct TCustCpData {
    QString CpOrg, CpName, CpPn, CpHp, CpMail;
    bool operator==(const TCustCpData&) const = default;
};

Q_DECLARE_METATYPE(TProdOrgData)
Q_DECLARE_METATYPE(TCustOrgData)
Q_DECLARE_METATYPE(TEmpOrgData)
Q_DECLARE_METATYPE(TCustCpData)

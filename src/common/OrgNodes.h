#pragma once
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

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

// Filling and emptying the trees and contact lists that carry these nodes. Each
// item owns a copy of its node, so emptying a tree or list frees them all.
// The screens' own methods (LoadOrgTree, ShowOrgList, TreeClear, ShowCustCp,
// SetCustCp, ClearCpNameList, ...) call these.
namespace OrgNodes {

// The rows of the node type's group table in tree order: under each level-1
// name its level-1 row, then level-2 rows by name, then level-3 rows.
template <class T> std::vector<T> readRows(const QSqlDatabase& db);
// Empties the tree and adds every row under its parent (found by key): level 1
// as roots, level 2 under the node whose OrgPK is Cat1Id, level 3 under Cat2Id.
// Rows whose parent is missing or whose level is not 1, 2 or 3 are left out.
// Then expands the whole tree and scrolls to the top.
template <class T> void fillTree(QTreeWidget* tree, const std::vector<T>& rows);
template <class T> void loadTree(QTreeWidget* tree, const QSqlDatabase& db)
{
    fillTree<T>(tree, readRows<T>(db));
}
// Removes every item and the node it carries.
void clearTree(QTreeWidget* tree);

// The node an item carries, if it carries one of that type.
template <class T> std::optional<T> nodeOf(const QTreeWidgetItem* item);
template <class T> void setNode(QTreeWidgetItem* item, const T& node);
// OrgPK of the node an item carries (any of the three kinds); empty without item or node.
QString chosenOrgPK(const QTreeWidgetItem* item);
// The code and name of a node's own level; both empty for any other level.
void codeName(const TOrgNodeFields& node, QString& code, QString& name);

// The customer's contact persons by cust_cp_ord.
std::vector<TCustCpData> readContacts(const QSqlDatabase& db, const QString& custPk);
// Removes every item and its contact, and selects none.
void clearContacts(QComboBox* list);
// Empties the list and the e-mail list, then adds one item per contact and each
// non-empty e-mail to the e-mail list. Selects none and emits no change.
void fillContacts(QComboBox* list, QComboBox* mails, const std::vector<TCustCpData>& contacts);
// Fills from the database, selects the first contact (none without contacts)
// and runs the screen's item-change step once.
void showContacts(QComboBox* list, QComboBox* mails, const QSqlDatabase& db, const QString& custPk,
                  const std::function<void()>& itemChange);
// Fills from the database, selects the last contact named storedName (none when
// no contact has that name), runs the item-change step and then shows
// storedName as the list's text (the list is an editable combo box).
void setStoredContact(QComboBox* list, QComboBox* mails, const QSqlDatabase& db, const QString& custPk,
                      const QString& storedName, const std::function<void()>& itemChange);
// The contact an item carries.
std::optional<TCustCpData> contactOf(const QComboBox* list, int index);

}

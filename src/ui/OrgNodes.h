#pragma once
#include "ui/OrgData.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TreeComboBox;

// Filling and emptying the trees and contact lists that carry these nodes. Each
// item owns a copy of its node, so emptying a tree or list frees them all.
// The screens' own methods (LoadOrgTree, ShowOrgList, TreeClear, ShowCustCp,
// SetCustCp, ClearCpNameList, ...) call these.
namespace OrgNodes {

// A group table: its name, the statement that reads it in tree order, and its
// eleven columns in the order of the node's fields (key, level, then id, code
// and name of levels 1, 2 and 3). Every name here is the program's own, so
// statements may be put together from them.
struct OrgTable {
    const char* table;
    const char* select;
    const char* columns[11];
    QString name() const { return QLatin1String(table); }
    QString column(int field) const { return QLatin1String(columns[field]); }
    QString keyColumn() const { return column(0); }
    // The id, code and name columns of level 1, 2 or 3.
    QString idColumn(int level) const { return column(3 * level - 1); }
    QString codeColumn(int level) const { return column(3 * level); }
    QString nameColumn(int level) const { return column(3 * level + 1); }
};
template <class T> const OrgTable& tableOf();
template <> const OrgTable& tableOf<TProdOrgData>();
template <> const OrgTable& tableOf<TCustOrgData>();
template <> const OrgTable& tableOf<TEmpOrgData>();

// The node's eleven fields in column order.
std::array<QString*, 11> fieldsOf(TOrgNodeFields& node);
std::array<const QString*, 11> fieldsOf(const TOrgNodeFields& node);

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
// The node an item carries, whichever of the three kinds it is.
std::optional<TOrgNodeFields> anyNodeOf(const QTreeWidgetItem* item);
// OrgPK of the node an item carries (any of the three kinds); empty without item or node.
QString chosenOrgPK(const QTreeWidgetItem* item);
// The first item in display order whose node's OrgPK is key; nullptr when none.
QTreeWidgetItem* findByOrgPK(const QTreeWidget* tree, const QString& key);

// A tree box (a tree combo box such as tcOrgList) is filled with loadTree on
// box->tree() and emptied with clearTree(box->tree()).
// OrgPK of the box's chosen node: empty when none is chosen.
QString chosenOrgPK(const TreeComboBox& box);
// Chooses the first node whose OrgPK is key and shows its name; an empty key or
// one no node has leaves nothing chosen, an empty text and the tree at the top.
void chooseByOrgPK(TreeComboBox& box, const QString& key);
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

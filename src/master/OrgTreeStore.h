#pragma once
#include "data/Topics.h"
#include "ui/OrgNodes.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// The members whose group column points into a tree: emptied when their group
// is deleted.
struct OrgMembers {
    const char* table;     // "prod1"
    ChangeTopic topic;     // Topic::Prod
    const char* column;    // "pdo_org_pk"
    // False while the member table is not yet part of the schema: then the
    // group column is not touched.
    bool inSchema;
};

// What tells the three group trees apart: table, members, node type, the
// screens' names and texts. The screens and the store are written once over it.
struct OrgTreeKind {
    const OrgNodes::OrgTable* table;
    ChangeTopic topic;          // the tree's table, announced after each change
    OrgMembers members;

    const char* formName;       // "frmProdOrg"
    const char* addName;        // "frmProdOrgAdd"
    const char* editName;       // "frmProdOrgEdit"
    const char* caption;        // tree screen
    const char* addCaption;
    const char* editCaption;
    const char* codeLabel;
    const char* nameLabel;
    const char* emptyMessage;   // an empty code or name in a dialog
    int codeMax, nameMax;       // the dialogs' limits in code-page-949 bytes: the columns' sizes

    // The node type the tree's items carry.
    void (*setNode)(QTreeWidgetItem* item, const TOrgNodeFields& node);
    void (*loadTree)(QTreeWidget* tree, const QSqlDatabase& db);
};

namespace OrgTrees {
const OrgTreeKind& product();      // prod_org, TProdOrgData
const OrgTreeKind& customer();     // cust_org, TCustOrgData
const OrgTreeKind& department();   // emp_org, TEmpOrgData
}

// Writing a group tree. Each change is one transaction on the given connection,
// with every value bound, and is announced as (tree table, node key) after the
// commit. Database errors throw DbError.
namespace OrgTreeStore {

enum class Outcome {
    Saved,
    TooDeep,   // a child of a level-3 node
    Gone,      // the node (or the parent) is no longer in the table
};

// The row a new node gets under parent (without parent a level-1 node), with
// the given key; nullopt below level 3.
std::optional<TOrgNodeFields> newNode(const TOrgNodeFields* parent, const QString& key, const QString& code,
                                      const QString& name);

// Adds a node under parent (none: a level-1 node) with a free time key. On
// Saved, added holds the row as stored.
Outcome add(const QSqlDatabase& db, const OrgTreeKind& kind, const TOrgNodeFields* parent, const QString& code,
            const QString& name, TOrgNodeFields* added = nullptr);

// Gives the node a new code and name: on its own row and on every copy in the
// rows below it, found by the id of the node's level.
Outcome rename(const QSqlDatabase& db, const OrgTreeKind& kind, const TOrgNodeFields& node, const QString& code,
               const QString& name);

// Deletes the node and every row below it, and empties the group column of the
// members of each deleted node (their rows stay). Returns the rows deleted.
int remove(const QSqlDatabase& db, const OrgTreeKind& kind, const TOrgNodeFields& node);

// The node's copy of one level's code and name (level 1 to 3).
void setLevelCodeName(TOrgNodeFields& node, int level, const QString& code, const QString& name);

}

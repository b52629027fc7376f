/*
 * Reads three group tables of the same shape into typed rows, builds trees from them, and fills
 * contact lists for one customer. tableOf names a type's query and columns, readRows copies them
 * into the fields, and fillTree hangs the rows under their parents. The row travels inside the
 * item's data, so the lookups answer from the tree without another query. Contact lists work
 * alike, with the row kept on the combo item.
 */
#include "ui/OrgNodes.h"
#include "data/Query.h"
#include "ui/TreeComboBox.h"

#include <QComboBox>
#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace OrgNodes {
namespace {
constexpr int kNodeRole = Qt::UserRole;

// The value a variant holds when it holds a T (the pointer lives as long as the variant).
template <class T> const T* valueIf(const QVariant& v)
{
    // The types must match exactly, with no conversion, so a customer group never passes for a
    // product group.
    return v.metaType() == QMetaType::fromType<T>() ? static_cast<const T*>(v.constData()) : nullptr;
}

// A variant remembers the exact derived type, so asking it for TOrgNodeFields would miss; the
// three types are tried in turn.
const TOrgNodeFields* nodeFields(const QVariant& v)
{
    if (auto* p = valueIf<TProdOrgData>(v)) return p;
    if (auto* c = valueIf<TCustOrgData>(v)) return c;
    if (auto* e = valueIf<TEmpOrgData>(v)) return e;
    return nullptr;
}
}

template <> const OrgTable& tableOf<TProdOrgData>()
{
    // Columns stand in the order of fieldsOf, since readRows pairs them by index. Within a
    // first-level name the sort puts level 1 before 2 and 3, which fillTree needs: a parent must
    // exist before its children.
    static const OrgTable t{
        "prod_org",
        "select * from prod_org order by pdo_cat1_name, pdo_level, pdo_cat2_name, pdo_cat3_name ",
        {"pdo_org_pk", "pdo_level", "pdo_cat1_id", "pdo_cat1_code", "pdo_cat1_name", "pdo_cat2_id",
         "pdo_cat2_code", "pdo_cat2_name", "pdo_cat3_id", "pdo_cat3_code", "pdo_cat3_name"}};
    return t;
}
template <> const OrgTable& tableOf<TCustOrgData>()
{
    static const OrgTable t{
        "cust_org",
        "select * from cust_org order by cso_cat1_name, cso_level, cso_cat2_name, cso_cat3_name ",
        {"cust_org_pk", "cso_level", "cso_cat1_id", "cso_cat1_code", "cso_cat1_name", "cso_cat2_id",
         "cso_cat2_code", "cso_cat2_name", "cso_cat3_id", "cso_cat3_code", "cso_cat3_name"}};
    return t;
}
template <> const OrgTable& tableOf<TEmpOrgData>()
{
    static const OrgTable t{
        "emp_org",
        "select * from emp_org order by emo_cat1_name, emo_level, emo_cat2_name, emo_cat3_name ",
        {"emo_pk", "emo_level", "emo_cat1_id", "emo_cat1_code", "emo_cat1_name", "emo_cat2_id",
         "emo_cat2_code", "emo_cat2_name", "emo_cat3_id", "emo_cat3_code", "emo_cat3_name"}};
    return t;
}

// Slot i belongs to column i of an OrgTable, so both overloads and the three column lists must
// change together.
std::array<QString*, 11> fieldsOf(TOrgNodeFields& n)
{
    return {&n.OrgPK, &n.Level, &n.Cat1Id, &n.Cat1Code, &n.Cat1Name, &n.Cat2Id,
            &n.Cat2Code, &n.Cat2Name, &n.Cat3Id, &n.Cat3Code, &n.Cat3Name};
}

std::array<const QString*, 11> fieldsOf(const TOrgNodeFields& n)
{
    return {&n.OrgPK, &n.Level, &n.Cat1Id, &n.Cat1Code, &n.Cat1Name, &n.Cat2Id,
            &n.Cat2Code, &n.Cat2Name, &n.Cat3Id, &n.Cat3Code, &n.Cat3Name};
}

template <class T> std::vector<T> readRows(const QSqlDatabase& db)
{
    const OrgTable& t = tableOf<T>();
    Query q(db);
    q.add(QLatin1String(t.select));
    q.open();
    std::vector<T> rows;
    rows.reserve(q.recordCount());
    for (; !q.eof(); q.next()) {
        T r;
        const auto fields = fieldsOf(r);
        for (int i = 0; i < 11; ++i)
            *fields[i] = q.text(t.column(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

template <class T> void fillTree(QTreeWidget* tree, const std::vector<T>& rows)
{
    clearTree(tree);
    // Items by OrgPK, for finding parents: a level 3 row whose Cat2Id is "7" goes under the item
    // stored as "7".
    QHash<QString, QTreeWidgetItem*> byKey;
    byKey.reserve(static_cast<qsizetype>(rows.size()));
    for (const T& row : rows) {
        QTreeWidgetItem* item = nullptr;
        if (row.Level == QLatin1String("1")) {
            item = new QTreeWidgetItem(tree, QStringList{row.Cat1Name});
        } else if (row.Level == QLatin1String("2") || row.Level == QLatin1String("3")) {
            const bool second = row.Level == QLatin1String("2");
            QTreeWidgetItem* parent = byKey.value(second ? row.Cat1Id : row.Cat2Id);
            // A row whose parent has not been placed is left out, and its children then find no
            // parent either.
            if (!parent)
                continue;
            item = new QTreeWidgetItem(parent, QStringList{second ? row.Cat2Name : row.Cat3Name});
        } else {
            continue;
        }
        setNode(item, row);
        // Keys are unique; should two rows share one, the first keeps the children.
        if (!byKey.contains(row.OrgPK))
            byKey.insert(row.OrgPK, item);
    }
    tree->expandAll();
    tree->scrollToTop();
}

void clearTree(QTreeWidget* tree)
{
    tree->clear();
}

// Gives a copy of the row, or nothing for a null item, an item without a row, or a row of another
// type.
template <class T> std::optional<T> nodeOf(const QTreeWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    const QVariant v = item->data(0, kNodeRole);
    if (const T* p = valueIf<T>(v))
        return *p;
    return std::nullopt;
}

template <class T> void setNode(QTreeWidgetItem* item, const T& node)
{
    item->setData(0, kNodeRole, QVariant::fromValue(node));
}

std::optional<TOrgNodeFields> anyNodeOf(const QTreeWidgetItem* item)
{
    if (!item)
        return std::nullopt;
    const QVariant v = item->data(0, kNodeRole);
    if (const TOrgNodeFields* f = nodeFields(v))
        return *f;
    return std::nullopt;
}

QString chosenOrgPK(const QTreeWidgetItem* item)
{
    const auto node = anyNodeOf(item);
    return node ? node->OrgPK : QString();
}

QTreeWidgetItem* findByOrgPK(const QTreeWidget* tree, const QString& key)
{
    // Items without a node give an empty key from chosenOrgPK, so searching for one would pick
    // such an item.
    if (key.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if (chosenOrgPK(*it) == key)
            return *it;
    return nullptr;
}

QString chosenOrgPK(const TreeComboBox& box)
{
    return chosenOrgPK(box.selectedItem());
}

void chooseByOrgPK(TreeComboBox& box, const QString& key)
{
    box.setSelectedItem(findByOrgPK(box.tree(), key));
}

// The row also carries its ancestors' names, so Level picks its own pair: at level "2", Cat2Code
// and Cat2Name. Any other level clears both, leaving no earlier values behind.
void codeName(const TOrgNodeFields& node, QString& code, QString& name)
{
    if (node.Level == QLatin1String("1")) {
        code = node.Cat1Code; name = node.Cat1Name;
    } else if (node.Level == QLatin1String("2")) {
        code = node.Cat2Code; name = node.Cat2Name;
    } else if (node.Level == QLatin1String("3")) {
        code = node.Cat3Code; name = node.Cat3Name;
    } else {
        code.clear(); name.clear();
    }
}

std::vector<TCustCpData> readContacts(const QSqlDatabase& db, const QString& custPk)
{
    Query q(db);
    q.add(QStringLiteral("select * from cust_cp where cust_pk=:cust_pk order by cust_cp_ord "));
    q.param(QStringLiteral("cust_pk"), custPk);
    q.open();
    std::vector<TCustCpData> out;
    out.reserve(q.recordCount());
    // The values follow the member order of TCustCpData; they are matched by position alone.
    for (; !q.eof(); q.next())
        out.push_back({q.text(QStringLiteral("cust_cp_org")), q.text(QStringLiteral("cust_cp_name")),
                       q.text(QStringLiteral("cust_cp_pn")), q.text(QStringLiteral("cust_cp_hp")),
                       q.text(QStringLiteral("cust_cp_mail"))});
    return out;
}

void clearContacts(QComboBox* list)
{
    list->clear();
    list->setCurrentIndex(-1);
}

void fillContacts(QComboBox* list, QComboBox* mails, const std::vector<TCustCpData>& contacts)
{
    // Refilling would otherwise fire the list's change signals while its contents are half built.
    const QSignalBlocker blockList(list);
    clearContacts(list);
    if (mails) {
        const QSignalBlocker blockMails(mails);
        mails->clear();
        if (mails->isEditable())
            mails->clearEditText();
    }
    for (const TCustCpData& c : contacts) {
        list->addItem(c.CpName, QVariant::fromValue(c));
        if (mails && !c.CpMail.isEmpty())
            mails->addItem(c.CpMail);
    }
    // Adding to an empty combo box makes the first item current, so that choice is taken back and
    // left to the caller.
    list->setCurrentIndex(-1);
    if (list->isEditable())
        list->clearEditText();
    if (mails)
        mails->setCurrentIndex(-1);
}

void showContacts(QComboBox* list, QComboBox* mails, const QSqlDatabase& db, const QString& custPk,
                  const std::function<void()>& itemChange)
{
    fillContacts(list, mails, readContacts(db, custPk));
    {
        const QSignalBlocker block(list);
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    // The blocked signals told nobody of the new index, so the change is reported once by hand,
    // also when the list is empty.
    if (itemChange)
        itemChange();
}

void setStoredContact(QComboBox* list, QComboBox* mails, const QSqlDatabase& db, const QString& custPk,
                      const QString& storedName, const std::function<void()>& itemChange)
{
    fillContacts(list, mails, readContacts(db, custPk));
    int chosen = -1;
    // The loop runs to the end, so of two contacts with the same name the later is chosen; no
    // match leaves -1.
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i) == storedName)
            chosen = i;
    {
        const QSignalBlocker block(list);
        list->setCurrentIndex(chosen);
    }
    if (itemChange)
        itemChange();
    // Done last, so the stored name stands even when no contact bears it or itemChange altered the
    // text.
    if (list->isEditable()) {
        const QSignalBlocker block(list);
        list->setEditText(storedName);
    }
}

std::optional<TCustCpData> contactOf(const QComboBox* list, int index)
{
    if (!list || index < 0 || index >= list->count())
        return std::nullopt;
    const QVariant v = list->itemData(index);
    if (const auto* c = valueIf<TCustCpData>(v))
        return *c;
    return std::nullopt;
}

// The template bodies are in this file, so they are built here for the three types. A further type
// needs its own line below, a tableOf and a branch in nodeFields.
#define QVL_ORG_INSTANTIATE(T)                                                        \
    template std::vector<T> readRows<T>(const QSqlDatabase&);                         \
    template void fillTree<T>(QTreeWidget*, const std::vector<T>&);                  \
    template std::optional<T> nodeOf<T>(const QTreeWidgetItem*);                     \
    template void setNode<T>(QTreeWidgetItem*, const T&);
QVL_ORG_INSTANTIATE(TProdOrgData)
QVL_ORG_INSTANTIATE(TCustOrgData)
QVL_ORG_INSTANTIATE(TEmpOrgData)
#undef QVL_ORG_INSTANTIATE

}

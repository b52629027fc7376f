/*
 * Stores three-level group trees in flat tables where a row repeats the id, code and name of its
 * ancestors beside its own, so a whole subtree is matched by comparing one id column, without
 * recursion. The kind passed in supplies the table, the topics and the member column, which lets
 * the same add, rename and remove serve all three trees. Adding copies the parent's levels into
 * the new row; renaming and removing pick the id column from the node's level. Announcements are
 * made on the transaction before its commit, and a path that finds nothing to write returns
 * without either.
 */
#include "master/OrgTreeStore.h"

#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/Query.h"

#include <QTreeWidget>

namespace OrgTrees {
namespace {
// Copies the shared fields into a fresh T and leaves T's own additions, if it has some, at their
// defaults. The item then carries a T, although the caller knows only the common base; the kind
// keeps this as a plain function pointer.
template <class T> void setNodeAs(QTreeWidgetItem* item, const TOrgNodeFields& node)
{
    T typed;
    static_cast<TOrgNodeFields&>(typed) = node;
    OrgNodes::setNode(item, typed);
}

template <class T> void loadTreeOf(QTreeWidget* tree, const QSqlDatabase& db)
{
    OrgNodes::loadTree<T>(tree, db);
}
}

const OrgTreeKind& product()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The values follow the field order of OrgTreeKind: a field added there needs its value at the
    // same place in all three kinds.
    static const OrgTreeKind k{
        &OrgNodes::tableOf<TProdOrgData>(), Topic::ProdOrg, {"prod1", Topic::Prod, "pdo_org_pk", true},
        "frmProdOrg", "frmProdOrgAdd", "frmProdOrgEdit",
        "상품그룹 설정", "그룹정보추가", "그룹정보수정", "그룹코드", "그룹명",
        "그룹코드와 그룹명을 입력해 주십시오.", 30, 50,
        &setNodeAs<TProdOrgData>, &loadTreeOf<TProdOrgData>};
    return k;
}

const OrgTreeKind& customer()
{
    static const OrgTreeKind k{
        &OrgNodes::tableOf<TCustOrgData>(), Topic::CustOrg, {"cust", Topic::Cust, "cust_org_pk", true},
        "frmCustOrg", "frmCustOrgAdd", "frmCustOrgEdit",
        "거래처그룹 설정", "그룹정보추가", "그룹정보수정", "그룹코드", "그룹명",
        "그룹코드와 그룹명을 입력해 주십시오.", 30, 50,
        &setNodeAs<TCustOrgData>, &loadTreeOf<TCustOrgData>};
    return k;
}

const OrgTreeKind& department()
{
    // Only the postings leave a deleted department; a customer's managing
    // department and the copies on documents keep theirs.
    static const OrgTreeKind k{
        &OrgNodes::tableOf<TEmpOrgData>(), Topic::EmpOrg, {"emp_log", Topic::EmpLog, "emo_pk", true},
        "frmEmpOrg", "frmEmpOrgAdd", "frmEmpOrgEdit",
        "소속설정", "소속추가", "소속수정", "소속코드", "소속명",
        "소속코드와 소속명을 입력해 주십시오.", 30, 50,
        &setNodeAs<TEmpOrgData>, &loadTreeOf<TEmpOrgData>};
    return k;
}
}

namespace OrgTreeStore {
namespace {
// Reads the level text as 1 to 3, and gives 0 for everything else: "2" gives 2, while "4" or "abc"
// gives 0. Callers stop at 0, before a column is chosen by level.
int levelOf(const TOrgNodeFields& node)
{
    bool ok = false;
    const int level = node.Level.toInt(&ok);
    return ok && level >= 1 && level <= 3 ? level : 0;
}
}

// Only the new node's own level takes the key, code and name; the levels above are copied from the
// parent. Under a level-1 parent with id A, key K gives level 2 with Cat1Id A and Cat2Id K, and
// the Cat3 fields stay as constructed. The node's key thus stands twice, as OrgPK and as the id of
// its level, which rename and remove rely on.
std::optional<TOrgNodeFields> newNode(const TOrgNodeFields* parent, const QString& key, const QString& code,
                                      const QString& name)
{
    TOrgNodeFields n;
    n.OrgPK = key;
    if (!parent) {
        n.Level = QStringLiteral("1");
        n.Cat1Id = key;
        n.Cat1Code = code;
        n.Cat1Name = name;
        return n;
    }
    const int level = parent->Level.toInt() + 1;
    if (level > 3)
        return std::nullopt;
    n.Level = QString::number(level);
    n.Cat1Id = parent->Cat1Id;
    n.Cat1Code = parent->Cat1Code;
    n.Cat1Name = parent->Cat1Name;
    if (level == 3) {
        n.Cat2Id = parent->Cat2Id;
        n.Cat2Code = parent->Cat2Code;
        n.Cat2Name = parent->Cat2Name;
        n.Cat3Id = key;
        n.Cat3Code = code;
        n.Cat3Name = name;
    } else {
        n.Cat2Id = key;
        n.Cat2Code = code;
        n.Cat2Name = name;
    }
    return n;
}

namespace {
Outcome addOnce(const QSqlDatabase& db, const OrgTreeKind& kind, const TOrgNodeFields* parent, const QString& code,
            const QString& name, TOrgNodeFields* added)
{
    const OrgNodes::OrgTable& t = *kind.table;
    // A trial run with an empty key, just for the depth check, before a transaction is opened. The
    // depth depends on the parent alone, so the later call that dereferences the result cannot
    // come back empty.
    if (parent && !newNode(parent, QString(), code, name))
        return Outcome::TooDeep;
    Transaction tx(db);
    if (parent) {
        // A parent deleted meanwhile on another PC would leave a row no tree shows.
        Query q(db);
        q.add(QStringLiteral("select count(*) as n from %1 where %2=:key").arg(t.name(), t.keyColumn()));
        q.param(QStringLiteral("key"), parent->OrgPK);
        q.open();
        if (q.value(QStringLiteral("n")).toInt() == 0)
            return Outcome::Gone;
    }
    const QString key = Keys::freeTimeKey(db, t.table, t.columns[0]);
    const TOrgNodeFields node = *newNode(parent, key, code, name);

    QStringList columns, params;
    // Two columns for key and level plus three for each of the three levels make 11. Column i and
    // field i must mean the same thing, since the values are bound by this index.
    for (int i = 0; i < 11; ++i) {
        columns << t.column(i);
        params << QLatin1Char(':') + t.column(i);
    }
    Query ins(db);
    ins.add(QStringLiteral("insert into %1 (%2)").arg(t.name(), columns.join(QStringLiteral(", "))));
    ins.add(QStringLiteral(" values (%1)").arg(params.join(QStringLiteral(", "))));
    const auto fields = OrgNodes::fieldsOf(node);
    for (int i = 0; i < 11; ++i)
        ins.textParam(t.column(i), *fields[i]);
    ins.exec();
    tx.announce(kind.topic, key);
    tx.commit();
    if (added)
        *added = node;
    return Outcome::Saved;
}
}

// The node's clock key may be taken by another PC at the same moment.
Outcome add(const QSqlDatabase& db, const OrgTreeKind& kind, const TOrgNodeFields* parent, const QString& code,
            const QString& name, TOrgNodeFields* added)
{
    // The whole attempt is handed over, so a repeated run checks the parent again and draws a new
    // key in a new transaction.
    return KeyRetry::run({kind.table->columns[0]}, [&] { return addOnce(db, kind, parent, code, name, added); });
}

Outcome rename(const QSqlDatabase& db, const OrgTreeKind& kind, const TOrgNodeFields& node, const QString& code,
               const QString& name)
{
    const OrgNodes::OrgTable& t = *kind.table;
    const int level = levelOf(node);
    if (level == 0)
        return Outcome::Gone;
    Transaction tx(db);
    // Every row below the node carries the node's key as its level's id, so one
    // statement renames the node and all copies of its code and name.
    Query q(db);
    q.add(QStringLiteral("update %1 set ").arg(t.name()));
    q.add(QStringLiteral(" %1=:catCode, %2=:catName ").arg(t.codeColumn(level), t.nameColumn(level)));
    q.add(QStringLiteral(" where %1=:catId ").arg(t.idColumn(level)));
    q.param(QStringLiteral("catId"), node.OrgPK);
    q.textParam(QStringLiteral("catCode"), code);
    q.textParam(QStringLiteral("catName"), name);
    // No row carries this id any more, so nothing is announced or committed.
    if (q.exec() == 0)
        return Outcome::Gone;
    tx.announce(kind.topic, node.OrgPK);
    tx.commit();
    return Outcome::Saved;
}

// For a level-2 node the delete takes its own row and the level-3 rows holding its key as their
// second id; the level-1 parent does not match and stays. The member groups are emptied in the
// same transaction, and this has to come before the delete, because the keys are read from the
// rows about to go.
int remove(const QSqlDatabase& db, const OrgTreeKind& kind, const TOrgNodeFields& node)
{
    const OrgNodes::OrgTable& t = *kind.table;
    const int level = levelOf(node);
    if (level == 0)
        return 0;
    const QString idColumn = t.idColumn(level);
    Transaction tx(db);
    if (kind.members.inSchema) {
        // The rows as stored now, so that nodes added meanwhile on another PC
        // release their members too.
        Query keys(db);
        keys.add(QStringLiteral("select %1 as k from %2 where %3=:id").arg(t.keyColumn(), t.name(), idColumn));
        keys.param(QStringLiteral("id"), node.OrgPK);
        keys.open();
        const QString column = QLatin1String(kind.members.column);
        Query detach(db);
        detach.add(QStringLiteral("update %1 set %2='' where %2=:%2 ").arg(QLatin1String(kind.members.table), column));
        // One statement serves all the keys: only the bound value changes from one group to the
        // next.
        for (; !keys.eof(); keys.next()) {
            detach.param(column, keys.text(QStringLiteral("k")));
            detach.exec();
        }
        tx.announce(kind.members.topic);
    }
    Query del(db);
    del.add(QStringLiteral("delete from %1 where ").arg(t.name()));
    del.add(QStringLiteral(" %1=:%1 ").arg(idColumn));
    del.param(idColumn, node.OrgPK);
    const int deleted = del.exec();
    tx.announce(kind.topic, node.OrgPK);
    tx.commit();
    return deleted;
}

// Changes the node in memory only. Ids are left alone, and a level outside 1 to 3 changes nothing.
void setLevelCodeName(TOrgNodeFields& node, int level, const QString& code, const QString& name)
{
    switch (level) {
    case 1: node.Cat1Code = code; node.Cat1Name = name; break;
    case 2: node.Cat2Code = code; node.Cat2Name = name; break;
    case 3: node.Cat3Code = code; node.Cat3Name = name; break;
    default: break;
    }
}

}

/*
 * Reads and writes the sign-in accounts in UserData and the rights granted to them in UserMenu.
 * add and change follow one path: check the required fields, hash the password, open a
 * transaction, test the id, write the account row, replace its rights through grant, announce and
 * commit. The expected refusals come back as an Outcome, while other database errors are thrown as
 * DbError. The commit is the last step, so a refusal or an exception before it leaves the work
 * uncommitted.
 */
#include "shell/UserAccountStore.h"
#include "data/Topics.h"

#include "data/DbError.h"
#include "data/KeyRetry.h"
#include "data/Keys.h"
#include "data/PasswordHash.h"
#include "data/Query.h"

namespace UserAccountStore {
namespace {

// The unique index catches what the check cannot see: an id another PC added
// in a transaction still open when this one looked.
bool isDuplicateId(const DbError& e)
{
    // The text must equal the index's name in the database; if the two differ, a duplicate id
    // surfaces as a general database error and not as DuplicateId.
    return e.violates(QStringLiteral("UX_USERDATA_UPPER_ID"));
}
// The names are compared as exact text with ml_name from MenuList when the grid is ticked, so
// spelling and case must agree with that table.
const char* const kDefault[] = {
    "frmHQ", "frmEmp", "frmProd", "frmCust", "frmPurcOrder", "frmTransPurc", "frmTaxPurc", "frmTaxFreePurc",
    "frmProdPriceCust2", "frmPriceRecordIn", "frmEstim", "frmTransSale", "frmTaxSale", "frmTaxFreeSale",
    "frmProdPrice", "frmProdPriceCust", "frmPriceRecordOut", "frmInventory", "frmStockList", "frmPayment",
    "frmReportPayment", "frmReportPaymentCust", "frmCollect", "frmReportCollect", "frmReportCollectCust",
    "frmReportCollectOrg", "frmReportCollectOrgList", "frmReportPurcDate", "frmReportPurcCust",
    "frmReportPurcProd", "frmReportSaleDate", "frmReportSaleCust", "frmReportSaleProd", "frmReportSaleOrg",
    "frmLedger", "frmTaxInvoiceTable", "frmTaxFInvoiceTable", "frmSendMsgAdd", "frmSendMsg", "frmUserOption",
    "frmUserPageOption", "frmFindPrinter", "frmQVInfo"};
const char* const kMore[] = {
    "frmSelectIssue", "frmSelectIssueFree", "frmStockAdjustInitial", "frmStockAdjust", "frmCollectInitial",
    "frmReportProfit", "frmPayBookItem", "frmPayBookSet", "frmPayBook", "frmPayBookReport"};

QString hashed(const QString& password)
{
    const QString h = PasswordHash::make(password);
    // An empty result means hashing failed. It must not be passed on: change reads an empty hash
    // as "keep the old password" and would report success without setting the new one. As a
    // DbError it reaches the form's normal error message.
    if (h.isEmpty())
        throw DbError(0, QStringLiteral("password hash failed"));
    return h;
}

// Replaces the account's whole set of rights: the old rows are deleted and the given names
// inserted. Call it inside the caller's open transaction, or a failure between the two steps could
// leave the account with only part of its rights.
void grant(const QSqlDatabase& db, const QString& pk, const QString& id, const QStringList& names)
{
    Query del(db);
    del.add(QStringLiteral("Delete from UserMenu"));
    del.add(QStringLiteral(" Where ud_pk=:ud_pk "));
    del.param(QStringLiteral("ud_pk"), pk);
    del.exec();
    Query ins(db);
    ins.add(QStringLiteral("Insert Into UserMenu "));
    ins.add(QStringLiteral("(UD_PK, UD_ID, ML_NAME) "));
    ins.add(QStringLiteral("Values(:UD_PK, :UD_ID, :ML_NAME) "));
    QStringList done;
    for (const QString& n : names) {
        // Blank and repeated names are skipped, so "frmHQ", "", "frmHQ" inserts a single row.
        if (n.isEmpty() || done.contains(n))
            continue;
        done << n;
        // The same query object serves each name; its parameters are set anew before each run.
        ins.param(QStringLiteral("UD_PK"), pk).param(QStringLiteral("UD_ID"), id).param(QStringLiteral("ML_NAME"), n);
        ins.exec();
    }
}

Outcome missing(const AccountInput& in, bool passwordRequired)
{
    if (in.id.trimmed().isEmpty())
        return Outcome::MissingId;
    if (passwordRequired && in.newPassword.isEmpty())
        return Outcome::MissingPassword;
    // Saved here only means that nothing is missing; the callers go on when they see it and return
    // anything else at once.
    return Outcome::Saved;
}
}

const QStringList& defaultRights()
{
    static const QStringList l = [] {
        QStringList r;
        for (const char* n : kDefault)
            r << QLatin1String(n);
        return r;
    }();
    return l;
}

const QStringList& allRights()
{
    static const QStringList l = [] {
        // This starts as a copy of the default list, so a name added to kDefault belongs to both
        // presets and must not be repeated in kMore.
        QStringList r = defaultRights();
        for (const char* n : kMore)
            r << QLatin1String(n);
        return r;
    }();
    return l;
}

QString composeEmail(const QString& local, const QString& chosenDomain, const QString& typedDomain)
{
    // The address stays empty when there is no domain, even if a local part was typed. A typed
    // domain of blanks alone counts as none, but otherwise its spaces are kept as typed.
    QString mail;
    if (!chosenDomain.isEmpty())
        mail = local + QLatin1Char('@') + chosenDomain;
    else if (!typedDomain.trimmed().isEmpty())
        mail = local + QLatin1Char('@') + typedDomain;
    if (mail.trimmed() == QLatin1String("@"))
        mail.clear();
    return mail;
}

QString classText(const QString& cls)
{
    // Any code other than "1", an empty one included, is shown as an ordinary user.
    return cls == QLatin1String("1") ? QStringLiteral("관리자") : QStringLiteral("사용자");
}

int count(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("select count(*) as n from UserData"));
    q.open();
    return q.value(QStringLiteral("n")).toInt();
}

bool idTaken(const QSqlDatabase& db, const QString& id, const QString& exceptPk)
{
    // One "Admin" beside "admin" would share the administrator's every right.
    Query q(db);
    q.add(QStringLiteral("select ud_pk from UserData "));
    q.add(QStringLiteral(" where upper(ud_id)=upper(:ud_id) "));
    q.param(QStringLiteral("ud_id"), id.trimmed());
    q.open();
    // An account may keep its own id: change passes its key as exceptPk, and that row is passed
    // over. add passes no key, so an existing account with the id counts as a clash.
    for (; !q.eof(); q.next())
        if (q.text(QStringLiteral("ud_pk")) != exceptPk)
            return true;
    return false;
}

QStringList rights(const QSqlDatabase& db, const QString& pk)
{
    Query q(db);
    q.add(QStringLiteral("select * from UserMenu"));
    q.add(QStringLiteral(" where ud_pk=:ud_pk"));
    q.param(QStringLiteral("ud_pk"), pk);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.text(QStringLiteral("ml_name"));
    // An account without granted rights gives an empty list, which is not an error.
    return out;
}

QList<MenuRight> offeredRights(const QSqlDatabase& refDb)
{
    Query q(refDb);
    q.add(QStringLiteral("select * from MenuList"));
    q.add(QStringLiteral(" where ml_use=:ml_use"));
    q.add(QStringLiteral(" order by ml_order"));
    // Only entries whose ml_use is "1" are offered; the others never reach the grid.
    q.param(QStringLiteral("ml_use"), QStringLiteral("1"));
    q.open();
    QList<MenuRight> out;
    for (; !q.eof(); q.next())
        out << MenuRight{q.text(QStringLiteral("ml_name")), q.text(QStringLiteral("ml_info"))};
    return out;
}

namespace {
Outcome addOnce(const QSqlDatabase& db, AccountInput& in)
{
    if (const Outcome o = missing(in, true); o != Outcome::Saved)
        return o;
    const QString id = in.id.trimmed();
    // The costly hashing is done before the transaction opens, so it does not prolong it, and a
    // hashing failure leaves nothing to undo.
    const QString hash = hashed(in.newPassword);
    Transaction tx(db);
    // Tested inside the transaction that inserts, so two screens cannot both pass.
    if (count(db) >= kMaxAccounts)
        return Outcome::TooManyAccounts;
    if (idTaken(db, id))
        return Outcome::DuplicateId;
    // This overwrites whatever key the caller passed. It is made inside the attempt, so a repeated
    // attempt looks for a key again and does not insert the one that clashed. The caller sees the
    // result through the reference.
    in.pk = Keys::freeTimeKey(db, "UserData", "ud_pk");
    Query ins(db);
    ins.add(QStringLiteral("Insert Into UserData "));
    ins.add(QStringLiteral(" (UD_PK, UD_ID, UD_PW, UD_HP, UD_EMAIL, UD_MEMO, UD_CLASS) "));
    ins.add(QStringLiteral("Values(:UD_PK, :UD_ID, :UD_PW, :UD_HP, :UD_EMAIL,  :UD_MEMO, :UD_CLASS) "));
    ins.param(QStringLiteral("UD_PK"), in.pk)
        .param(QStringLiteral("UD_ID"), id)
        .param(QStringLiteral("UD_PW"), hash)
        .param(QStringLiteral("UD_HP"), in.hp)
        .param(QStringLiteral("UD_EMAIL"), in.email)
        .param(QStringLiteral("UD_MEMO"), in.memo)
        .param(QStringLiteral("UD_CLASS"), in.cls);
    try {
        ins.exec();
    } catch (const DbError& e) {
        // Only a clash on the id becomes an outcome. Other errors must be thrown on, because a
        // clash on UD_PK has to reach KeyRetry in add.
        if (isDuplicateId(e))
            return Outcome::DuplicateId;
        throw;
    }
    grant(db, in.pk, id, in.rights);
    tx.announce(Topic::UserData, in.pk);
    tx.commit();
    return Outcome::Saved;
}
}

// The account's clock key may be taken by another PC at the same moment; its
// id is the user's and is refused as a duplicate instead.
Outcome add(const QSqlDatabase& db, AccountInput& in)
{
    // The whole attempt is the unit that is repeated, so the account limit and the id are tested
    // again in the new transaction.
    return KeyRetry::run({"UD_PK"}, [&] { return addOnce(db, in); });
}

Outcome change(const QSqlDatabase& db, const AccountInput& in)
{
    if (const Outcome o = missing(in, false); o != Outcome::Saved)
        return o;
    const QString id = in.id.trimmed();
    // An empty hash from here on means the password was not typed and the stored one stays.
    const QString hash = in.newPassword.isEmpty() ? QString() : hashed(in.newPassword);
    Transaction tx(db);
    if (idTaken(db, id, in.pk))
        return Outcome::DuplicateId;
    Query up(db);
    up.add(QStringLiteral("update UserData set "));
    up.add(QStringLiteral(" ud_id=:ud_id, ud_hp=:ud_hp, ud_email=:ud_email, "));
    up.add(QStringLiteral(" ud_memo=:ud_memo, ud_class=:ud_class "));
    // This clause and the ud_pw parameter below depend on the same condition and must change
    // together, or the statement and its parameters no longer match.
    if (!hash.isEmpty())
        up.add(QStringLiteral(" , ud_pw=:ud_pw "));
    up.add(QStringLiteral(" where ud_pk=:ud_pk "));
    up.param(QStringLiteral("ud_id"), id)
        .param(QStringLiteral("ud_hp"), in.hp)
        .param(QStringLiteral("ud_email"), in.email)
        .param(QStringLiteral("ud_memo"), in.memo)
        .param(QStringLiteral("ud_class"), in.cls)
        .param(QStringLiteral("ud_pk"), in.pk);
    if (!hash.isEmpty())
        up.param(QStringLiteral("ud_pw"), hash);
    int changed = 0;
    try {
        changed = up.exec();
    } catch (const DbError& e) {
        if (isDuplicateId(e))
            return Outcome::DuplicateId;
        throw;
    }
    // No row had this key, for instance because the account was deleted meanwhile. Returning
    // before grant avoids inserting rights for an account that does not exist.
    if (changed == 0)
        return Outcome::NotFound;
    grant(db, in.pk, id, in.rights);
    tx.announce(Topic::UserData, in.pk);
    tx.commit();
    return Outcome::Saved;
}

Outcome remove(const QSqlDatabase& db, const QString& pk)
{
    // The class is read in the same transaction that deletes, so the test and the deletion belong
    // together.
    Transaction tx(db);
    Query q(db);
    q.add(QStringLiteral("select ud_class from UserData where ud_pk=:ud_pk"));
    q.param(QStringLiteral("ud_pk"), pk);
    q.open();
    if (q.isEmpty())
        return Outcome::NotFound;
    // The stored class decides, not anything the caller says, so a screen cannot delete an
    // administrator by passing its key.
    if (q.text(QStringLiteral("ud_class")) == QLatin1String("1"))
        return Outcome::AdminAccount;
    Query del(db);
    del.add(QStringLiteral("delete from UserData "));
    del.add(QStringLiteral(" where ud_pk=:ud_pk "));
    del.param(QStringLiteral("ud_pk"), pk);
    del.exec();
    tx.announce(Topic::UserData, pk);
    tx.commit();
    return Outcome::Saved;
}

}

/*
 * Loads and saves the settings rows, classifies stamp files by extension and tries out connections
 * to another PC's databases. Each load returns nothing when no row matches, so a caller can tell
 * settings that were not saved from blank ones. Each save runs its delete and insert under one
 * Transaction and commits as its last step. Column names and Y/N codings in a load and its save
 * have to be changed together. The file check and the server test share no state with the settings
 * rows.
 */
#include "shell/UserSettingsStore.h"

#include "ui/ShellRoutines.h"
#include "data/DM1.h"
#include "data/DbSettings.h"
#include "data/Query.h"

#include <QFileInfo>
#include <QUuid>

namespace {
// Empties whole tables, so it fits only uo_server and uo_site, whose rows carry no user key.
void deleteAll(const QSqlDatabase& db, const QString& sql)
{
    Query del(db, sql);
    del.exec();
}

// Expects a delete without a where clause, because the user condition is appended here. The
// leading blank of that condition keeps it apart from the table name.
void deleteUserRows(const QSqlDatabase& db, const QString& sql, const QString& userKey)
{
    Query del(db);
    del.add(sql);
    del.add(QStringLiteral(" Where UD_PK = :UD_PK "));
    del.param(QStringLiteral("UD_PK"), userKey);
    del.exec();
}
}

namespace UserSettingsStore {

std::optional<ServerSetting> loadServer(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("select * from uo_server"));
    q.open();
    // An empty table is no error: the caller gets no value instead of a setting with blank fields.
    if (q.isEmpty())
        return std::nullopt;
    return ServerSetting{q.text(QStringLiteral("uo_ip")), q.text(QStringLiteral("uo_path"))};
}

void saveServer(const QSqlDatabase& db, const ServerSetting& s)
{
    // Opened before the delete so that removing the old row and writing the new one are committed
    // together.
    Transaction tx(db);
    deleteAll(db, QStringLiteral("delete from uo_server"));
    Query ins(db);
    ins.add(QStringLiteral("insert into uo_server (uo_ip, uo_path)"));
    ins.add(QStringLiteral(" values (:uo_ip, :uo_path)"));
    ins.param(QStringLiteral("uo_ip"), s.ip).param(QStringLiteral("uo_path"), s.path);
    ins.exec();
    tx.commit();
}

std::optional<SiteAccount> loadSite(const QSqlDatabase& db)
{
    Query q(db, QStringLiteral("select * from uo_site"));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return SiteAccount{q.text(QStringLiteral("uo_id")), q.text(QStringLiteral("uo_pw"))};
}

void saveSite(const QSqlDatabase& db, const SiteAccount& a)
{
    Transaction tx(db);
    deleteAll(db, QStringLiteral("delete from uo_site"));
    Query ins(db);
    ins.add(QStringLiteral("insert into uo_site (uo_id, uo_pw)"));
    ins.add(QStringLiteral(" values (:uo_id, :uo_pw)"));
    ins.param(QStringLiteral("uo_id"), a.id).param(QStringLiteral("uo_pw"), a.pw);
    ins.exec();
    tx.commit();
}

std::optional<StampPaths> loadStamp(const QSqlDatabase& db, const QString& userKey)
{
    Query q(db);
    q.add(QStringLiteral("select * from uo_stamp"));
    q.add(QStringLiteral(" Where UD_PK = :UD_PK "));
    q.param(QStringLiteral("UD_PK"), userKey);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return StampPaths{q.text(QStringLiteral("UO_StampEs")), q.text(QStringLiteral("UO_StampTs")),
                      q.text(QStringLiteral("UO_StampTa"))};
}

void saveStamp(const QSqlDatabase& db, const QString& userKey, const StampPaths& s)
{
    Transaction tx(db);
    // Limited to this user's rows; the stamps of other users in the same table stay.
    deleteUserRows(db, QStringLiteral("delete from uo_stamp"), userKey);
    Query ins(db);
    ins.add(QStringLiteral("insert into uo_stamp (UD_PK, UO_StampEs, UO_StampTs, UO_StampTa)"));
    ins.add(QStringLiteral(" values (:UD_PK, :UO_StampEs, :UO_StampTs, :UO_StampTa)"));
    ins.param(QStringLiteral("UD_PK"), userKey)
        .param(QStringLiteral("UO_StampEs"), s.es)
        .param(QStringLiteral("UO_StampTs"), s.ts)
        .param(QStringLiteral("UO_StampTa"), s.ta);
    ins.exec();
    tx.commit();
}

// With shared set, userKey is ignored and the row is found by its mark "S", which saveTexts writes
// on the main PC.
std::optional<PrintTexts> loadTexts(const QSqlDatabase& db, const QString& userKey, bool shared)
{
    Query q(db);
    q.add(QStringLiteral("Select * From UO_TEXT"));
    if (shared) {
        q.add(QStringLiteral(" Where UO_TextGlobal = :UO_TextGlobal "));
        q.param(QStringLiteral("UO_TextGlobal"), QStringLiteral("S"));
    } else {
        q.add(QStringLiteral(" Where UD_PK = :UD_PK "));
        q.param(QStringLiteral("UD_PK"), userKey);
    }
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    PrintTexts t;
    // Arrays count from 0 and columns from 1: i = 0 reads UO_TextEs1 and UO_TextPo1, i = 3 reads
    // UO_TextEs4 and UO_TextPo4.
    for (int i = 0; i < 4; ++i) {
        t.es[i] = q.text(QStringLiteral("UO_TextEs%1").arg(i + 1));
        t.po[i] = q.text(QStringLiteral("UO_TextPo%1").arg(i + 1));
    }
    t.ts1 = q.text(QStringLiteral("UO_TextTs1"));
    t.ts2 = q.text(QStringLiteral("UO_TextTs2"));
    t.ta = q.text(QStringLiteral("UO_TextTa"));
    t.tf = q.text(QStringLiteral("UO_TextTf"));
    // The two flags are coded in opposite directions. A blank or unknown value leaves both false,
    // which means no balance is printed but prices are.
    t.printBalance = q.text(QStringLiteral("UO_PRT_REC")) == QLatin1String("Y");
    t.noPrices = q.text(QStringLiteral("UO_PRT_PRC")) == QLatin1String("N");
    return t;
}

void saveTexts(const QSqlDatabase& db, const QString& userKey, const PrintTexts& t, bool onMainPc)
{
    Transaction tx(db);
    deleteUserRows(db, QStringLiteral("Delete From UO_TEXT"), userKey);
    Query ins(db);
    ins.add(QStringLiteral("Insert into uo_text (UO_TextEs1, UO_TextEs2, UO_TextEs3, UO_TextEs4,"));
    ins.add(QStringLiteral("  UO_TextPo1, UO_TextPo2, UO_TextPo3, UO_TextPo4, UO_TextTs1, UO_TextTs2,"));
    ins.add(QStringLiteral("  UO_TextTa, UO_TextTf, UD_PK, UO_PRT_REC, UO_PRT_PRC, UO_TextGlobal)"));
    ins.add(QStringLiteral(" values (:UO_TextEs1, :UO_TextEs2, :UO_TextEs3, :UO_TextEs4,"));
    ins.add(QStringLiteral("  :UO_TextPo1, :UO_TextPo2, :UO_TextPo3, :UO_TextPo4, :UO_TextTs1, :UO_TextTs2,"));
    ins.add(QStringLiteral("  :UO_TextTa, :UO_TextTf, :UD_PK, :UO_PRT_REC, :UO_PRT_PRC, :UO_TextGlobal)"));
    // The names built here must match the placeholders in the statement above, which are numbered
    // 1 to 4 as in loadTexts.
    for (int i = 0; i < 4; ++i) {
        ins.param(QStringLiteral("UO_TextEs%1").arg(i + 1), t.es[i]);
        ins.param(QStringLiteral("UO_TextPo%1").arg(i + 1), t.po[i]);
    }
    // noPrices is written inverted, true as "N" and false as "Y", while printBalance true is "Y";
    // loadTexts decodes them the same way.
    ins.param(QStringLiteral("UO_TextTs1"), t.ts1)
        .param(QStringLiteral("UO_TextTs2"), t.ts2)
        .param(QStringLiteral("UO_TextTa"), t.ta)
        .param(QStringLiteral("UO_TextTf"), t.tf)
        .param(QStringLiteral("UD_PK"), userKey)
        .param(QStringLiteral("UO_PRT_REC"), t.printBalance ? QStringLiteral("Y") : QStringLiteral("N"))
        .param(QStringLiteral("UO_PRT_PRC"), t.noPrices ? QStringLiteral("N") : QStringLiteral("Y"))
        .param(QStringLiteral("UO_TextGlobal"), onMainPc ? QStringLiteral("S") : QString(QLatin1String("")));
    ins.exec();
    tx.commit();
}

}

namespace StampFile {

// Judges by the name alone and does not open the file, so a missing file named "stamp.jpg" still
// counts as a picture. "stamp.v2.JPG" is a picture, while "stamp." has an empty extension and is
// the wrong type.
Kind kindOf(const QString& path)
{
    // The folder is cut off first, so the dot in "C:/a.b/stamp" is not mistaken for the start of
    // an extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return Kind::NoExtension;
    const QString ext = name.mid(dot + 1).toUpper();
    if (ext == QLatin1String("BMP") || ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        return Kind::Picture;
    return Kind::WrongType;
}

}

namespace ServerProbe {

namespace {
// Tries one database file and reports only whether it opened. The connection name gets a fresh
// UUID because addDatabase replaces an existing connection of the same name.
bool canOpen(const DbTarget& target, const QString& file)
{
    const QString name = QStringLiteral("qvl-server-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The inner block ends the life of db before removeDatabase runs; Qt requires that no
        // QSqlDatabase object still uses a connection being removed. That is why ok is declared
        // outside.
        const DbSettings s = DbSettings::load();
        const bool embedded = TfrmDM1::useEmbedded(target.host);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        // An embedded target gets no host and Qt's unset port value -1, so the file is opened by
        // its path alone; other targets go to their host on port 3050.
        db.setHostName(embedded ? QString() : target.host);
        db.setPort(embedded ? -1 : 3050);
        db.setDatabaseName(file);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ok = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
}

Result test(const QString& address, const QString& folder)
{
    if (!address.isEmpty() && address.at(0).isDigit() && !IsLanAddress(address))
        return Result::NotLan;
    QString f = folder;
    // Adds a missing separator in the folder's own style: "/data/db" becomes "/data/db/". A folder
    // with a backslash in it, or with no separator at all, gets a backslash.
    if (!f.endsWith(QLatin1Char('\\')) && !f.endsWith(QLatin1Char('/')))
        f += f.contains(QLatin1Char('/')) && !f.contains(QLatin1Char('\\')) ? QLatin1Char('/') : QLatin1Char('\\');
    const DbTarget target{address, f};
    // The main database is tried first; if it fails, the second one is not tried.
    if (!canOpen(target, TfrmDM1::mainPath(target)))
        return Result::NoDatabase;
    if (!canOpen(target, TfrmDM1::refPath(target)))
        return Result::NoDatabase;
    return Result::Ok;
}

}

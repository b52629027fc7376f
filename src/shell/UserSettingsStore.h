#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The user settings kept in the main database. Every save replaces the rows it owns
// (delete, then insert) in one transaction.

// uo_server: where the main PC's database is, as its user hands it to the other PCs.
struct ServerSetting {
    QString ip, path;
};

// uo_site: the company's account for the maker's service, the password as typed.
struct SiteAccount {
    QString id, pw;
};

// uo_stamp: the stamp pictures of one user.
struct StampPaths {
    QString es, ts, ta;   // estimates/orders, sales statements, tax and tax-free invoices
};

// UO_TEXT: the texts printed on documents.
struct PrintTexts {
    QString es[4], po[4];
    QString ts1, ts2, ta, tf;
    bool printBalance = false;   // UO_PRT_REC "Y"
    bool noPrices = false;       // UO_PRT_PRC "N"
};

namespace UserSettingsStore {
std::optional<ServerSetting> loadServer(const QSqlDatabase& db);
void saveServer(const QSqlDatabase& db, const ServerSetting& s);

std::optional<SiteAccount> loadSite(const QSqlDatabase& db);
void saveSite(const QSqlDatabase& db, const SiteAccount& a);

std::optional<StampPaths> loadStamp(const QSqlDatabase& db, const QString& userKey);
void saveStamp(const QSqlDatabase& db, const QString& userKey, const StampPaths& s);

// The user's row, or with `shared` the first row saved on the main PC.
std::optional<PrintTexts> loadTexts(const QSqlDatabase& db, const QString& userKey, bool shared);
// Replaces the user's row; a row saved on the main PC is marked as the shared one.
void saveTexts(const QSqlDatabase& db, const QString& userKey, const PrintTexts& t, bool onMainPc);
}

// Which picture files may be chosen as a stamp.
namespace StampFile {
enum class Kind { Picture, NoExtension, WrongType };
// The extension is what follows the last '.' of the file name: "bmp", "jpg" and
// "jpeg" in any case are pictures; a name without '.' has no extension.
Kind kindOf(const QString& path);
}

// The user settings' server test: can this PC open the main PC's databases?
namespace ServerProbe {
enum class Result { Ok, NotLan, NoDatabase };
// An address that starts with a digit must be a LAN address; a computer name is
// taken as it is. Both databases are opened on connections of their own, which
// are closed and removed again: the session's connections stay as they are.
Result test(const QString& address, const QString& folder);
}

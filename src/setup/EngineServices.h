#pragma once
#include "data/EngineReason.h"
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The engine's service manager where a connection's database lives: the
// embedded engine's own, or the server's the connection goes to, with the
// connection's account. Each call runs one request to its end; a refusal
// throws Error with the engine's text.
class EngineServices {
public:
    struct Error {
        QString text;   // the engine's, for the log
    };

    explicit EngineServices(const QSqlDatabase& like);

    // The engine's backup of a database into a file, cleaning up nothing in it.
    void backup(const QString& database, const QString& backupFile);
    void restore(const QString& backupFile, const QString& database, int pageSize, int buffers);
    // Single-user maintenance: the database account's one connection alone.
    // Refused, rather than forced, when someone is connected.
    void shut(const QString& database);
    // Open to every connection again.
    void open(const QString& database);

    // Tests: called as a restore's service ends, before the file is looked at.
    static inline std::function<void(const QString& database)> restoreEnded;

private:
    void run(const QByteArray& request);
    QByteArray m_target, m_user, m_password;
};



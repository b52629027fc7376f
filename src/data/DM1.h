#pragma once
#include "data/Query.h"

#include <QObject>
#include <QSqlDatabase>

// Where the databases are: the server address and the server program folder.
struct DbTarget {
    QString host;
    QString folder;   // the server program folder; "Data\QVLData.fdb" is joined onto it
};

// The data module: the main and the reference connection and the shared queries.
class TfrmDM1 : public QObject {
    Q_OBJECT
public:
    explicit TfrmDM1(QObject* parent = nullptr);
    ~TfrmDM1() override;

    // The connections by their names; the main one carries every transaction.
    QSqlDatabase ZConnection1() const;
    QSqlDatabase ZConnection2() const;
    QSqlDatabase main() const { return ZConnection1(); }
    QSqlDatabase ref() const { return ZConnection2(); }

    // Sets both connections' parameters for a target (as every connect does).
    void configure(const DbTarget& target);
    // Connects one connection; false with the driver's text in lastError().
    bool connectMain();
    bool connectRef();
    void disconnectAll();
    bool mainConnected() const;
    bool refConnected() const;
    QString lastError() const { return m_lastError; }

    // The database file paths the connections use for a target.
    static QString mainPath(const DbTarget& t);
    static QString refPath(const DbTarget& t);
    // True when the target's files are opened through the embedded engine.
    static bool useEmbedded(const QString& host);
    // Tests and the set-up tool open files directly, whatever listens on this PC.
    static void setForceEmbedded(bool on);

    // The shared queries, bound to their connections.
    Query ZQuery1, ZQuery2, Query1, Query2, ZQuery3, ZQueryUD, ZQueryLog;

private:
    bool open(const QString& name);
    QString m_lastError;
    DbTarget m_target;
};

extern TfrmDM1* frmDM1;

// The main connection, as the screens and their stores reach it.
inline QSqlDatabase mainDb()
{
    return frmDM1->main();
}

// Connection names.
inline constexpr const char* kMainConnection = "ZConnection1";
inline constexpr const char* kRefConnection = "ZConnection2";

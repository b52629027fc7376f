#pragma once
#include "data/DM1.h"

#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A Firebird server of the tests' own on 127.0.0.1:3050: its own configuration,
// security database (the database account from qvl.ini's defaults) and lock folder,
// so that it needs nothing set up on the machine beyond the installed packages.
class FirebirdServer {
public:
    FirebirdServer() = default;
    ~FirebirdServer();
    // False with a reason when the server cannot start here (port taken, no binary).
    // The server's account takes the program's password unless another is given.
    bool start(QString* reason, const QString& password = QString());
    void stop();
    bool running() const;
    // The server ended and started again with the same files and accounts:
    // every connection ends. False when it does not listen again.
    bool restart();

private:
    // Tests run in parallel processes; the port is theirs one at a time.
    std::unique_ptr<QLockFile> m_portLock;
    std::unique_ptr<QTemporaryDir> m_root;
    QProcess m_process;
};

// While it lives, this process's own connections go through the server too, as
// another PC's would (the tests otherwise keep every connection embedded).
class ThroughServer {
public:
    ThroughServer() { TfrmDM1::setForceEmbedded(false); }
    ~ThroughServer() { TfrmDM1::setForceEmbedded(true); }
    ThroughServer(const ThroughServer&) = delete;
    ThroughServer& operator=(const ThroughServer&) = delete;
};

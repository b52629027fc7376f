#pragma once
#include <QString>
#include <QStringList>

// "SvrDat.fdb" beside the program: server address, server program folder as typed,
// installation number; code page 949 lines ended by CR LF.
namespace ServerFile {
QString path();
bool exists();
// The file's lines (empty when missing); a shorter file reads its missing lines as empty.
QStringList read();
bool write(const QString& host, const QString& folder, const QString& serialNo);
}

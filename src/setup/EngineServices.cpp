/*
 * Drives the Firebird services manager to back up, restore, shut and open database files. Each
 * public operation packs a request buffer byte by byte and hands it to run, which attaches, starts
 * the request and reads its output until the service has no more to say, so the calls block until
 * then. Failures of the service calls are thrown as Error with the engine's status text. Restore
 * alone does more afterwards: it waits for the new file to leave its shut state and falls back on
 * open.
 */
#include "setup/EngineServices.h"
#include "data/DatabaseHeader.h"
#include "data/EngineStatus.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <QRegularExpression>

#include <ibase.h>

namespace {

// The length goes in two bytes, low byte first, ahead of the UTF-8 bytes: 300 bytes give 0x2C
// 0x01. It counts bytes, not characters, and can express at most 65535.
void text(QByteArray& spb, char tag, const QString& value)
{
    const QByteArray v = value.toUtf8();
    spb.append(tag);
    spb.append(char(v.size() & 0xff));
    spb.append(char((v.size() >> 8) & 0xff));
    spb.append(v);
}

// Four bytes, low byte first and with no length before them: 8192 becomes 00 20 00 00.
void number(QByteArray& spb, char tag, int value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

}

EngineServices::EngineServices(const QSqlDatabase& db) : m_user(db.userName().toUtf8()), m_password(db.password().toUtf8())
{
    // Host "pc1" with port 3051 gives "pc1/3051:service_mgr"; a port of -1 means none was set and
    // is left out. Without a host the bare service name attaches locally.
    if (!db.hostName().isEmpty()) {
        m_target = db.hostName().toLocal8Bit();
        if (db.port() != -1)
            m_target += '/' + QByteArray::number(db.port());
        m_target += ':';
    }
    m_target += "service_mgr";
}

void EngineServices::backup(const QString& database, const QString& backupFile)
{
    QByteArray spb(1, char(isc_action_svc_backup));
    text(spb, isc_spb_dbname, database);
    text(spb, isc_spb_bkp_file, backupFile);
    number(spb, isc_spb_options, isc_spb_bkp_no_garbage_collect);
    spb.append(char(isc_spb_verbose));
    run(spb);
}

void EngineServices::restore(const QString& backupFile, const QString& database, int pageSize, int buffers)
{
    QByteArray spb(1, char(isc_action_svc_restore));
    text(spb, isc_spb_bkp_file, backupFile);
    text(spb, isc_spb_dbname, database);
    number(spb, isc_spb_res_page_size, pageSize);
    number(spb, isc_spb_res_buffers, buffers);
    // Create, not replace: the engine refuses the restore when the database file already exists.
    number(spb, isc_spb_options, isc_spb_res_create);
    spb.append(char(isc_spb_verbose));
    run(spb);
    if (restoreEnded)
        restoreEnded(database);
    // The engine keeps the new file shut to everyone else while it restores and
    // opens it as its very last act, which may reach the file a moment after the
    // service has said it ended (seen under load): the file is waited for, and
    // opened here when it stays shut. No one else knows the file yet.
    if (!QFileInfo(database).isFile())
        return;
    const auto shut = [&database] { return DatabaseHeader::of(database).shutdown != DatabaseHeader::Shutdown::None; };
    QElapsedTimer waited;
    waited.start();
    while (shut() && waited.elapsed() < 5000)
        QThread::msleep(50);
    if (shut()) {
        qWarning("restore: %s was left shut down; opened", qUtf8Printable(database));
        open(database);
    } else if (waited.elapsed() >= 50) {
        // Reaching 50 ms normally means at least one sleep, so a file that was open at the first
        // look is not logged.
        qWarning("restore: %s opened %lld ms after the service ended", qUtf8Printable(database), waited.elapsed());
    }
}

void EngineServices::shut(const QString& database)
{
    QByteArray spb(1, char(isc_action_svc_properties));
    text(spb, isc_spb_dbname, database);
    spb.append(char(isc_spb_prp_shutdown_mode));
    spb.append(char(isc_spb_prp_sm_single));
    // Zero seconds of grace: the request fails at once if others are still attached.
    number(spb, isc_spb_prp_attachments_shutdown, 0);
    run(spb);
}

void EngineServices::open(const QString& database)
{
    QByteArray spb(1, char(isc_action_svc_properties));
    text(spb, isc_spb_dbname, database);
    spb.append(char(isc_spb_prp_online_mode));
    spb.append(char(isc_spb_prp_sm_normal));
    run(spb);
}

// Starts the request and reads its output to the end: the service's own
// failure comes back with the last read.
void EngineServices::run(const QByteArray& request)
{
    QByteArray attach;
    attach.append(char(isc_spb_version));
    attach.append(char(isc_spb_current_version));
    for (const auto& [tag, value] : {std::pair{char(isc_spb_user_name), m_user}, std::pair{char(isc_spb_password), m_password}}) {
        attach.append(tag);
        // Lengths in the attach buffer take one byte, unlike those text writes, so user name and
        // password are each limited to 255 bytes.
        attach.append(char(value.size()));
        attach.append(value);
    }
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, 0, m_target.constData(), &handle, static_cast<unsigned short>(attach.size()),
                           attach.constData()))
        throw Error{engineStatusText(status)};
    // Declared only after the attach succeeded, so the handle is released on every way out,
    // including the throws below.
    struct Detach {
        isc_svc_handle* h;
        ~Detach()
        {
            ISC_STATUS_ARRAY s{};
            isc_service_detach(s, h);
        }
    } detach{&handle};
    if (isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(request.size()), request.constData()))
        throw Error{engineStatusText(status)};
    const char items[] = {isc_info_svc_line};
    char buf[4096];
    for (;;) {
        if (isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof items, items, sizeof buf, buf))
            throw Error{engineStatusText(status)};
        if (buf[0] != isc_info_svc_line)
            break;
        // A reply is the item tag, a two-byte length and the line itself; length zero marks the
        // end of the output.
        if (isc_vax_integer(buf + 1, 2) == 0)
            break;
    }
}


#include "setup/EngineServices.h"
#include "data/DatabaseHeader.h"
#include "data/EngineStatus.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <QRegularExpression>

#include <ibase.h>

namespace {

void text(QByteArray& spb, char tag, const QString& value)
{
    const QByteArray v = value.toUtf8();
    spb.append(tag);
    spb.append(char(v.size() & 0xff));
    spb.append(char((v.size() >> 8) & 0xff));
    spb.append(v);
}

void number(QByteArray& spb, char tag, int value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

}

EngineServices::EngineServices(const QSqlDatabase& db) : m_user(db.userName().toUtf8()), m_password(db.password().toUtf8())
{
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
        qWarning("restore: %s opened %lld ms after the service ended", qUtf8Printable(database), waited.elapsed());
    }
}

void EngineServices::shut(const QString& database)
{
    QByteArray spb(1, char(isc_action_svc_properties));
    text(spb, isc_spb_dbname, database);
    spb.append(char(isc_spb_prp_shutdown_mode));
    spb.append(char(isc_spb_prp_sm_single));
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
        attach.append(char(value.size()));
        attach.append(value);
    }
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = 0;
    if (isc_service_attach(status, 0, m_target.constData(), &handle, static_cast<unsigned short>(attach.size()),
                           attach.constData()))
        throw Error{engineStatusText(status)};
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
        if (isc_vax_integer(buf + 1, 2) == 0)
            break;
    }
}

bool engineSaysShutDown(const QString& engineText)
{
    // "database <file> shutdown" (not "database shutdown unsuccessful", the
    // refusal to shut one that is in use).
    static const QRegularExpression shut(QStringLiteral("\\bdatabase\\s+\\S.*\\s+shutdown\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return shut.match(engineText).hasMatch();
}

QString engineReasonInKorean(const QString& engineText)
{
    const QString t = engineText.toLower();
    const auto has = [&t](const char* s) { return t.contains(QLatin1String(s)); };
    if (has("no space left") || has("disk space exhausted") || has("disk full") || has("not enough space")
        || has("could not expand") || has("quota"))
        return QStringLiteral("디스크의 저장공간이 부족합니다. 저장공간을 확보한 뒤 다시 실행하십시오.");
    if (has("physical backup"))
        return QStringLiteral("데이터베이스가 이전 백업 도중의 상태로 남아 있습니다. 프로그램을 다시 시작하면 정리됩니다.");
    if (has("cannot deactivate index") || has("preserve data integrity"))
        return QStringLiteral("복사본의 색인을 만들지 못했습니다. 디스크의 저장공간을 확인한 뒤 다시 실행하십시오.");
    if (has("i/o error") || has("error while trying to") || has("input/output"))
        return QStringLiteral("디스크에 파일을 읽거나 쓰지 못했습니다. 디스크와 저장공간을 확인하십시오.");
    // The connection itself went (a server stopped, the network cut): nothing
    // was refused, the database was out of reach.
    if (has("error reading data from the connection") || has("error writing data to the connection")
        || has("connection lost") || has("connection shutdown") || has("connection is not open")
        || has("unable to complete network request") || has("connection rejected"))
        return QStringLiteral("데이터베이스 서버와의 연결이 끊어졌습니다. 네트워크와 서버 PC를 확인한 뒤 프로그램을 다시 시작하십시오.");
    if (engineSaysShutDown(engineText))
        return QStringLiteral("데이터베이스가 정비 작업 때문에 닫혀 있습니다. 데이터베이스 파일이 있는 PC에서 프로그램을 시작하면 다시 열립니다.");
    if (has("lock time-out") || has("lock conflict") || has("object in use") || has("is in use") || has("shutdown")
        || has("deadlock") || has("locked") || has("single-user"))
        return QStringLiteral("다른 PC나 프로그램이 데이터베이스를 사용하고 있습니다. 모든 PC에서 프로그램을 종료한 뒤 다시 실행하십시오.");
    if (has("permission denied") || has("access denied") || has("read-only") || has("read only"))
        return QStringLiteral("파일에 쓸 권한이 없습니다. 데이터 폴더의 권한을 확인하십시오.");
    return QStringLiteral("데이터베이스 엔진이 작업을 거절했습니다.");
}

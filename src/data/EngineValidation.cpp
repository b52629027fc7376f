#include "data/EngineValidation.h"
#include "data/EngineStatus.h"
#include "data/EngineProbe.h"
#include "data/EngineReason.h"
#include "data/OrphanPages.h"
#include "platform/HostInfo.h"

#include "data/DbError.h"
#include "data/Query.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace EngineValidation {

namespace {

qint64 g_deadlineMs = -1;

void addItem(QByteArray& spb, char tag, const QByteArray& value)
{
    spb.append(tag);
    spb.append(char(value.size()));
    spb.append(value);
}

void addLongItem(QByteArray& spb, char tag, const QByteArray& value)
{
    spb.append(tag);
    spb.append(char(value.size() & 0xff));
    spb.append(char((value.size() >> 8) & 0xff));
    spb.append(value);
}

// Reads the service's output, one line per query, until it says no more or
// the deadline passes. Each query waits at most a second for a line, so a
// validation that hangs (waiting on a lock) is seen as it happens.
QString readLines(isc_svc_handle* svc, QStringList& lines, qint64 deadlineMs)
{
    ISC_STATUS_ARRAY status{};
    const char send[] = {isc_info_svc_timeout, 4, 0, 1, 0, 0, 0};
    const char items[] = {isc_info_svc_line};
    QByteArray buffer(16 * 1024, '\0');
    QElapsedTimer running;
    running.start();
    for (;;) {
        if (running.elapsed() > deadlineMs)
            return QStringLiteral("validation did not finish in %1 s").arg(deadlineMs / 1000);
        if (isc_service_query(status, svc, nullptr, sizeof send, send, sizeof items, items, (unsigned short)(buffer.size() - 1),
                              buffer.data()))
            return engineStatusText(status);
        const char* p = buffer.constData();
        if (*p != isc_info_svc_line)
            return QStringLiteral("unexpected service reply");
        ++p;
        const int length = isc_vax_integer(p, 2);
        p += 2;
        const char after = p[length];
        if (length == 0) {
            if (after == isc_info_svc_timeout || after == isc_info_data_not_ready)
                continue;   // nothing yet: the service still works
            return {};
        }
        lines << QString::fromUtf8(p, length);
    }
}

// Whether a reader sees the row with this record number: its key is the
// table's number and the record number plus one, each four bytes, low first.
bool rowVisible(const QSqlDatabase& db, const QString& table, quint32 record)
{
    Query rel(db, QStringLiteral("select rdb$relation_id as id from rdb$relations where rdb$relation_name = :t"));
    rel.param(QStringLiteral("t"), table);
    rel.open();
    if (rel.eof())
        return true;
    const quint32 parts[2] = {quint32(rel.value(QStringLiteral("id")).toUInt()), record + 1};
    Query q(db);
    q.add(QStringLiteral("select count(*) as n from %1 where rdb$db_key = cast(")
              .arg(QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"')));
    for (int i = 0; i < 8; ++i) {
        q.add(QStringLiteral("%1ascii_char(:b%2)").arg(i ? QStringLiteral("|| ") : QString()).arg(i));
        q.param(QStringLiteral("b%1").arg(i), int((parts[i / 4] >> (8 * (i % 4))) & 0xff));
    }
    q.add(QStringLiteral("as char(8) character set octets)"));
    q.open();
    return q.value(QStringLiteral("n")).toInt() > 0;
}

// Moves the missing entries of rows nobody sees from errors to leftovers.
void setLeftoversApart(const QSqlDatabase& db, Report& r)
{
    static const QRegularExpression missing(QStringLiteral("missing entries for record (\\d+)"));
    QList<Finding> errors;
    for (const Finding& f : r.errors) {
        const auto m = missing.match(f.text);
        bool leftover = false;
        if (m.hasMatch() && !f.table.isEmpty()) {
            try {
                Transaction reading(db);
                leftover = !rowVisible(db, f.table, m.captured(1).toUInt());
            } catch (const DbError&) {
                leftover = false;   // not known: counted as damage
            }
        }
        (leftover ? r.leftovers : errors) << f;
    }
    r.errors = errors;
}

// The engine's warnings that tell damage. A blob whose pages do not lead back
// to it lost them. A pointer page's marks of its data pages (full, swept, ...)
// that differ from the pages' own are never damage, however many: the slot
// still leads to the page and every row on it, and kills leave them by the
// dozen. What a torn pointer page loses is its slots, and the data pages they
// named then lie in the file with no table holding them: damage exactly when
// a committed transaction's rows are on them, read from the file (OrphanPages).
// The index warnings (a node its parent misses, a sibling pointer behind) are
// what a killed page split leaves, which the engine walks around.

bool blobWarning(const QString& line)
{
    return line.startsWith(QLatin1String("Warning: Blob "));
}

// Whether the line warns that a pointer page's marks of a data page differ
// from the page's own state, either way.
bool pointerMarksOutOfStep(const QString& line)
{
    static const QRegularExpression marks(QStringLiteral(
        "^Warning: Pointer page \\d+ .*bits \\{0x[0-9A-Fa-f]+.* are not consistent with data page .*state \\{0x[0-9A-Fa-f]+"));
    return marks.match(line).hasMatch();
}

// The online validation walks the tables only. The generators' page is read
// here through the engine, which checks its type: a page torn there would
// hand out keys again.
void readGenerators(const QSqlDatabase& db, Report& r)
{
    try {
        Transaction reading(db);
        Query names(db, QStringLiteral("select trim(rdb$generator_name) as n from rdb$generators"
                                       " where coalesce(rdb$system_flag, 0) = 0"));
        QStringList all;
        for (names.open(); !names.eof(); names.next())
            all << names.text(QStringLiteral("n"));
        for (const QString& name : all) {
            // A name from the catalogue, never typed by a user; not a parameter.
            Query q(db, QStringLiteral("select gen_id(%1, 0) as v from rdb$database")
                            .arg(QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
                                 + QLatin1Char('"')));
            q.open();
        }
    } catch (const DbError& e) {
        if (e.status() == FirebirdStatus::BugCheck || e.status() == FirebirdStatus::DatabaseCorrupt
            || e.status() == FirebirdStatus::IoError || engineSaysDamaged(e.message()))
            r.errors << Finding{{}, {}, e.message()};
    }
}

const QRegularExpression& timePrefix()
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}\\.\\d+\\s+"));
    return re;
}

}

QString Report::reasonInKorean() const
{
    if (failure.isEmpty())
        return {};
    QString why;
    if (failure.contains(QLatin1String("did not finish")))
        why = QStringLiteral("점검이 정해진 시간 안에 끝나지 않았습니다. 다른 프로그램이나 PC가 데이터베이스를 잡고 있을 수 있습니다.");
    else if (failure.contains(QLatin1String("lock failed")))
        why = QStringLiteral("다른 PC나 프로그램이 잠근 표가 있어 데이터베이스 전체를 점검하지 못했습니다.");
    else
        why = QStringLiteral("데이터베이스 엔진이 점검을 거절했습니다.");
    return why + QStringLiteral("\r프로그램을 다음에 시작할 때 다시 점검합니다.");
}

QStringList Report::damagedIndexes() const
{
    QStringList out;
    for (const Finding& f : errors)
        if (!f.index.isEmpty() && !out.contains(f.index))
            out << f.index;
    return out;
}

bool Report::rowsDamaged() const
{
    for (const Finding& f : errors)
        if (f.index.isEmpty())
            return true;
    return false;
}

Report parse(const QStringList& engineLines)
{
    static const QRegularExpression table(QStringLiteral("^Relation \\d+ \\((.*)\\)$"));
    static const QRegularExpression index(QStringLiteral("^Index (\\d+) \\((.*)\\)$"));
    static const QRegularExpression corrupt(QStringLiteral("^(?:Error|Warning): Index (\\d+) "));
    Report r;
    for (const QString& raw : engineLines) {
        QString line = raw.trimmed();
        line.remove(timePrefix());
        if (!line.isEmpty())
            r.lines << line;
    }
    // An index is named where its walk starts; an error that names it by
    // number may come before that, while the table's rows are read.
    QHash<QString, QHash<QString, QString>> indexNames;
    QString current;
    for (const QString& line : r.lines) {
        if (const auto m = table.match(line); m.hasMatch())
            current = m.captured(1);
        else if (const auto m = index.match(line); m.hasMatch())
            indexNames[current].insert(m.captured(1), m.captured(2));
    }
    // A table another connection held locked past the wait is passed over:
    // the database was not checked whole.
    if (const auto skipped = std::find_if(r.lines.cbegin(), r.lines.cend(),
                                          [](const QString& l) { return l.contains(QLatin1String("lock failed")); });
        skipped != r.lines.cend())
        r.failure = *skipped;
    current.clear();
    QString walking;   // the index being walked, empty while the rows are read
    for (const QString& line : r.lines) {
        if (const auto m = table.match(line); m.hasMatch()) {
            current = m.captured(1);
            walking.clear();
        } else if (const auto m = index.match(line); m.hasMatch()) {
            walking = m.captured(2);
        } else if (line.startsWith(QLatin1String("Relation ")) || line.startsWith(QLatin1String("Validation "))) {
            walking.clear();
        } else if (pointerMarksOutOfStep(line)) {
            if (!r.marksOutOfStep.contains(current))
                r.marksOutOfStep << current;
        } else if (line.startsWith(QLatin1String("Error:")) || blobWarning(line)) {
            Finding f{current, walking, line};
            if (const auto m = corrupt.match(line); m.hasMatch())
                f.index = indexNames.value(current).value(m.captured(1));
            r.errors << f;
        }
    }
    return r;
}

namespace {
// The whole validation's bound: a minute, and a minute more per gigabyte of a
// file on this PC (the engine walks about 200 MB a second here).
qint64 deadlineMs(const QSqlDatabase& db)
{
    if (g_deadlineMs >= 0)
        return g_deadlineMs;
    const QFileInfo fi(db.databaseName());
    const qint64 gb = db.hostName().isEmpty() && fi.isFile() ? fi.size() >> 30 : 4;
    return 60000 + 60000 * gb;
}
}

Report validateFile(const QSqlDatabase& like, const QString& file)
{
    const QString name = QStringLiteral("qvl-validate-") + QUuid::createUuid().toString(QUuid::Id128);
    Report r;
    {
        // Open when it opens: what only an open connection tells (the rows no
        // one sees, the generators' page) is told too.
        QSqlDatabase c = QSqlDatabase::cloneDatabase(like, name);
        c.setDatabaseName(file);
        c.open();
        r = validate(c);
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

void setDeadlineForTests(qint64 ms)
{
    g_deadlineMs = ms;
}

namespace {
// What the engine's side of a run hands back: its lines, or why it failed.
struct EngineRun {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QString failure;
    QStringList lines;
};

void runOnEngine(const std::shared_ptr<EngineRun>& run, const QByteArray& service, const QByteArray& spb,
                 const QByteArray& request, qint64 deadline)
{
    QString failure;
    QStringList lines;
    ISC_STATUS_ARRAY status{};
    isc_svc_handle svc = 0;
    if (isc_service_attach(status, 0, service.constData(), &svc, short(spb.size()), spb.constData())) {
        failure = engineStatusText(status);
    } else {
        if (isc_service_start(status, &svc, nullptr, short(request.size()), request.constData()))
            failure = engineStatusText(status);
        else
            failure = readLines(&svc, lines, deadline);
        // Returns at once even while the service still walks the database.
        ISC_STATUS_ARRAY detach{};
        isc_service_detach(detach, &svc);
    }
    const std::lock_guard<std::mutex> lock(run->mutex);
    run->failure = failure;
    run->lines = lines;
    run->finished = true;
    run->done.notify_all();
}
}

QString tableInKorean(const QString& table)
{
    // The user reads what the table holds; its name goes to the log.
    static const QHash<QString, QString> titles{
        {"ATTACHMENT", "첨부 파일"}, {"CPI_LOG", "매입 단가 기록"}, {"CPO_LOG", "매출 단가 기록"},
        {"COLLECTBOOK", "거래처 잔액 자료"}, {"COLLECTTOTAL", "거래처 잔액 합계"}, {"COUNTRYCODE", "국가 코드"},
        {"EMP_STAYSTATUS", "체류 자격"}, {"ESTIM1", "견적서"}, {"ESTIM2", "견적서 품목"},
        {"KEPTSUMSOWED", "점검할 집계 목록"}, {"KEPTREBUILDKEY", "집계 다시 계산 기록"},
        {"SCHEMASTEP", "데이터베이스 버전 기록"}, {"SCHEMALIVE", "데이터베이스 버전 기록"}, {"LINEMONTHDELTA", "상품별 월 매출·매입 합계"},
        {"LINEMONTHTOTAL", "상품별 월 매출·매입 합계"}, {"MENULIST", "메뉴 목록"}, {"NTS_TAX", "간이세액표"},
        {"NTSTAXEDITION", "간이세액표"}, {"PORDER1", "발주서"}, {"PORDER2", "발주서 품목"},
        {"PAYBOOK1", "급여대장"}, {"PAYBOOK2", "급여대장 항목"}, {"PAYBOOKITEM", "급여 항목"},
        {"PAYRATE", "보험료율"}, {"PRODPRICE", "상품 단가"}, {"PRODPRICE2", "상품 단가"},
        {"PRODPRICENAME", "단가 이름"}, {"SALEORGTOTAL", "부서별·담당자별 매출 합계"}, {"SENDMSG1", "보낸 문자"},
        {"SENDMSG2", "보낸 문자"}, {"SENDMSGDAY", "문자 발송 건수"}, {"SETLOCK", "저장 순서"},
        {"STOCKBATCH", "재고조정"}, {"STOCKBOOK", "재고 자료"}, {"STOCKMONTHDELTA", "재고 합계"},
        {"STOCKMONTHTOTAL", "재고 합계"}, {"STOCKTOTAL", "재고 합계"}, {"STOCKTOTALWH", "재고 합계"},
        {"TAXPURC1", "매입 세금계산서"}, {"TAXPURC2", "매입 세금계산서 품목"}, {"TRANS2TAX", "계산서 전환 기록"},
        {"TRANSPURC1", "매입 전표"}, {"TRANSPURC2", "매입 전표 품목"}, {"TRANSSALE1", "거래명세서"},
        {"TRANSSALE2", "거래명세서 품목"}, {"UO_PAPER", "전산용지 설정"}, {"UO_TEXT", "인쇄 문구 설정"},
        {"UO_SERVER", "서버 설정"}, {"UO_SITE", "사이트 계정"}, {"UO_STAMP", "도장 설정"},
        {"USERDATA", "사용자 계정"}, {"USERLOG", "사용 기록"}, {"USERMENU", "사용 권한"}, {"CUST", "거래처"},
        {"CUST_CP", "거래처 담당자"}, {"CUST_ORG", "거래처 분류"}, {"EMP", "사원"}, {"EMP_FAM", "사원 가족"},
        {"EMP_LOG", "사원 기록"}, {"EMP_ORG", "부서"}, {"HQ1", "회사정보"}, {"HQ2", "창고"}, {"PROD1", "상품"},
        {"PROD_ORG", "상품 분류"}, {"PROD_UNIT", "상품 단위"}, {"TAXFREEPURC1", "매입 계산서"},
        {"TAXFREEPURC2", "매입 계산서 품목"}, {"TAXFREESALE1", "매출 계산서"}, {"TAXFREESALE2", "매출 계산서 품목"},
        {"TAXSALE1", "매출 세금계산서"}, {"TAXSALE2", "매출 세금계산서 품목"},
    };
    const QString name = table.trimmed().toUpper();
    if (const auto it = titles.constFind(name); it != titles.cend())
        return it.value();
    if (name.startsWith(QLatin1String("RDB$")) || name.startsWith(QLatin1String("MON$"))
        || name.startsWith(QLatin1String("SEC$")))
        return QStringLiteral("데이터베이스 구조 정보");
    return QStringLiteral("그 밖의 표");
}

QString findingsInKorean(const Report& r)
{
    QStringList rows, indexes, outside;
    for (const Finding& f : r.errors) {
        const QString title = tableInKorean(f.table);
        if (f.table.isEmpty()) {
            // Outside any table's walk: what the engine's words say the page held.
            Report one;
            one.errors << f;
            for (const QString& what : wholeFindingsInKorean(one).split(QStringLiteral(", ")))
                if (!outside.contains(what))
                    outside << what;
        } else if (f.index.isEmpty()) {
            if (!rows.contains(title))
                rows << title;
        } else if (!indexes.contains(title)) {
            indexes << title;
        }
    }
    QStringList parts;
    if (!rows.isEmpty())
        parts << QStringLiteral("자료가 저장된 부분: ") + rows.join(QStringLiteral(", "));
    if (!indexes.isEmpty())
        parts << QStringLiteral("자료를 찾는 색인: ") + indexes.join(QStringLiteral(", "));
    if (!outside.isEmpty())
        parts << outside.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("\r"));
}

namespace {
// A page's type as the engine numbers it, as the user calls what it holds.
QString pageTypeInKorean(int type)
{
    switch (type) {
    case 1: return QStringLiteral("데이터베이스 파일의 관리 정보");
    case 2: return QStringLiteral("빈 페이지 목록");
    case 3: return QStringLiteral("트랜잭션 기록");
    case 4: case 5: return QStringLiteral("자료가 저장된 부분");
    case 6: case 7: return QStringLiteral("자료를 찾는 색인");
    case 8: return QStringLiteral("긴 자료(메모 등)");
    case 9: return QStringLiteral("일련번호");
    default: return QStringLiteral("데이터베이스 파일의 관리 정보");
    }
}
}

QString wholeFindingsInKorean(const Report& r)
{
    static const QRegularExpression table(QStringLiteral("table \\d+ \\(([^)]+)\\)"));
    static const QRegularExpression expected(QStringLiteral("wrong type \\(expected (\\d+)"));
    static const QRegularExpression catalogue(QStringLiteral("rdb\\$[a-z_]+"));
    // Data pages a torn pointer page lost, by their table's name where the
    // catalogue still gave it.
    static const QRegularExpression lost(QStringLiteral("data page \\d+ of table \\d+ \\(([^)]+)\\)"));
    QStringList out, hidden;
    const auto add = [&out](const QString& what) {
        if (!out.contains(what))
            out << what;
    };
    for (const Finding& f : r.errors) {
        const QString t = f.text.toLower();
        for (auto it = lost.globalMatch(f.text); it.hasNext();)
            if (const QString title = tableInKorean(it.next().captured(1)); !hidden.contains(title))
                hidden << title;
        if (const auto m = table.match(f.text); m.hasMatch() && !lost.match(f.text).hasMatch())
            add(tableInKorean(m.captured(1)));
        if (catalogue.match(t).hasMatch())
            add(tableInKorean(QStringLiteral("RDB$")));
        if (const auto m = expected.match(t); m.hasMatch())
            add(pageTypeInKorean(m.captured(1).toInt()));
        if (t.contains(QLatin1String("page inventory")))
            add(QStringLiteral("빈 페이지 목록"));
        if (t.contains(QLatin1String("transaction inventory")))
            add(QStringLiteral("트랜잭션 기록"));
        if (t.contains(QLatin1String("generator")))
            add(QStringLiteral("일련번호"));
        if (t.contains(QLatin1String("expected blob")) || t.contains(QLatin1String("blob page errors")))
            add(QStringLiteral("긴 자료(메모 등)"));
        if (t.contains(QLatin1String("index")))
            add(QStringLiteral("자료를 찾는 색인"));
        if (t.contains(QLatin1String("record level")) || t.contains(QLatin1String("expected data"))
            || t.contains(QLatin1String("pointer")) || t.contains(QLatin1String("orphaned data page")))
            add(QStringLiteral("자료가 저장된 부분"));
    }
    if (!hidden.isEmpty()) {
        const QString rows = QStringLiteral("자료가 저장된 부분");
        const QString named = rows + QStringLiteral(": ") + hidden.join(QStringLiteral(", "));
        if (const qsizetype at = out.indexOf(rows); at >= 0)
            out[at] = named;
        else
            out << named;
    }
    return out.isEmpty() ? QStringLiteral("데이터베이스 파일의 관리 정보") : out.join(QStringLiteral(", "));
}

QString findingsForLog(const Report& r)
{
    QStringList out;
    for (const Finding& f : r.errors)
        out << f.table + QLatin1Char(' ') + f.text;
    return out.join(QStringLiteral("; "));
}

namespace {
QByteArray serviceOf(const QSqlDatabase& db)
{
    const QString host = db.hostName();
    return host.isEmpty() ? QByteArrayLiteral("service_mgr") : (host + QStringLiteral(":service_mgr")).toUtf8();
}

QByteArray accountOf(const QSqlDatabase& db)
{
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    addItem(spb, isc_spb_user_name, db.userName().toUtf8());
    addItem(spb, isc_spb_password, db.password().toUtf8());
    return spb;
}

// The engine's run on a thread of its own, bounded: the failure, or the lines.
bool runBounded(const QSqlDatabase& db, const QByteArray& request, qint64 deadline, Report& r, QStringList& lines)
{
    auto run = std::make_shared<EngineRun>();
    std::thread(runOnEngine, run, serviceOf(db), accountOf(db), request, deadline).detach();
    std::unique_lock<std::mutex> lock(run->mutex);
    if (!run->done.wait_for(lock, std::chrono::milliseconds(deadline + 2000), [&run] { return run->finished; })) {
        r.failure = QStringLiteral("validation did not finish in %1 s").arg(deadline / 1000);
        EngineProbe::setEngineStuck();
        return false;
    }
    r.failure = run->failure;
    lines = run->lines;
    return r.failure.isEmpty();
}

// Whether `matters` takes any count at the full validation's end, given its
// lower-cased name and its number.
template <class Matters>
bool anyCount(const QString& text, Matters matters)
{
    static const QRegularExpression count(QStringLiteral("Number of ([^:\\n]*?)\\s*:\\s*(\\d+)"));
    for (auto it = count.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (matters(m.captured(1).toLower(), m.captured(2).toInt()))
            return true;
    }
    return false;
}

// Whether the full validation counts pointer page warnings: marks of data
// pages out of step, and slots a torn pointer page may have lost with them.
bool countsPointerWarnings(const QString& text)
{
    return anyCount(text, [](const QString& what, int n) {
        return what.contains(QLatin1String("warning")) && what.contains(QLatin1String("pointer")) && n > 0;
    });
}

// What the full validation's end says: the engine counts what it found
// ("Number of record level errors : 24") and keeps the details in its log.
// Errors in index pages are left to the online check, which names the index
// to rebuild from the rows. The warnings are what kills leave (pages a killed
// writer took and no table holds yet, marks out of step), whatever their count:
// rows they hide are read from the file (orphanedRows).
bool countsDamage(const QString& text)
{
    return anyCount(text, [](const QString& what, int n) {
        if (what.contains(QLatin1String("warning")))
            return false;
        return !what.contains(QLatin1String("index")) && n > 0;
    });
}

// Whether the full validation's end counts anything the online check would
// find too: any error (an index's as well), a blob warning. Its other
// warnings the online check passes over as well.
bool countsAnything(const QString& text)
{
    return anyCount(text, [](const QString& what, int n) {
        if (!what.contains(QLatin1String("warning")))
            return n > 0;
        return what.contains(QLatin1String("blob")) && n > 0;
    });
}

// Whether the full validation counts pages that nothing it walked holds:
// its "Page N is an orphan" warnings, named in its own log only, are counted
// as database page warnings.
bool countsOrphanPages(const QString& text)
{
    return anyCount(text, [](const QString& what, int n) {
        return what == QLatin1String("database page warnings") && n > 0;
    });
}

// The file's pages give a table's number; the user is told what it holds,
// by its name from the file's own catalogue where it still opens.
QString withTableNames(const QSqlDatabase& like, const QString& file, const QString& text)
{
    static const QRegularExpression number(QStringLiteral("of table (\\d+)\\b"));
    QSet<int> wanted;
    for (auto it = number.globalMatch(text); it.hasNext();)
        wanted.insert(it.next().captured(1).toInt());
    if (wanted.isEmpty())
        return text;
    QHash<int, QString> names;
    const QString connection = QStringLiteral("qvl-tables-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(like, connection);
        c.setDatabaseName(file);
        if (c.open()) {
            try {
                Transaction reading(c);
                Query q(c, QStringLiteral("select rdb$relation_id as id, trim(rdb$relation_name) as n from rdb$relations"));
                for (q.open(); !q.eof(); q.next())
                    if (const int id = q.value(QStringLiteral("id")).toInt(); wanted.contains(id))
                        names.insert(id, q.text(QStringLiteral("n")));
            } catch (const DbError& e) {
                qWarning("names of the tables of %s: %s", qUtf8Printable(file), qUtf8Printable(e.message()));
            }
            c.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    QString out = text;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.replace(QRegularExpression(QStringLiteral("of table %1\\b").arg(it.key())),
                    QStringLiteral("of table %1 (%2)").arg(it.key()).arg(it.value()));
    return out;
}

// The file's pages, read here once when a count asks what the engine's log
// names only. A file reached through a server on another PC is not read
// here: the engine's counts then decide as they stand.
class FilePages {
public:
    FilePages(const QSqlDatabase& like, const QString& file) : like_(like), file_(file) {}
    const QSqlDatabase& like() const { return like_; }
    // Null when the file is not read here.
    const OrphanPages::Found* get()
    {
        if (!asked_) {
            asked_ = true;
            if (like_.hostName().isEmpty() || HostInfo::isThisPc(like_.hostName())) {
                found_ = OrphanPages::read(file_);
                if (!found_.read)
                    qWarning("pages of %s not read: %s", qUtf8Printable(file_), qUtf8Printable(found_.failure));
            }
        }
        return found_.read ? &found_ : nullptr;
    }

private:
    const QSqlDatabase& like_;
    const QString& file_;
    bool asked_ = false;
    OrphanPages::Found found_;
};

// The data pages the full validation found no table holding, read from the
// file: rows a committed transaction wrote on such a page are rows a pointer
// page lost (a killed writer's pages hold only its own rows, which never
// committed). Empty when none, or when the file cannot be read here (its
// orphan pages then stay counted as what a killed writer leaves).
QString orphanedRows(FilePages& pages, const QString& file)
{
    const OrphanPages::Found* found = pages.get();
    if (!found)
        return {};
    int rows = 0;
    for (const OrphanPages::Page& p : found->pages)
        rows += p.rows;
    qInfo("orphan data pages of %s: %lld, %d rows on them, %d of committed transactions", qUtf8Printable(file),
          static_cast<long long>(found->pages.size()), rows, found->committedRows());
    return withTableNames(pages.like(), file, found->describe());
}

// The pointer pages' marks out of step, for the log only: they decide nothing.
void logPointerMarks(FilePages& pages, const QString& file)
{
    const OrphanPages::Found* found = pages.get();
    if (!found)
        return;
    int lacking = 0, stale = 0;
    for (const OrphanPages::PointerMarks& m : found->pointerMarks) {
        lacking += m.lacking;
        stale += m.stale;
    }
    qInfo("pointer page marks of %s out of step: %d lacking, %d stale", qUtf8Printable(file), lacking, stale);
}

}

namespace {
bool g_dropCounts = false;

bool endedUnderway(const QString& status)
{
    const QString t = status.toLower();
    for (const char* words : {"connection shutdown", "connection lost", "error reading data from the connection",
                              "error writing data to the connection", "operation was cancelled", "firebird shutdown",
                              "engine is shutdown", "unable to complete network request"})
        if (t.contains(QLatin1String(words)))
            return true;
    return false;
}

// What the validating attachment handed back: the engine's status when the
// attachment failed or warned, and its counts read from the attachment itself.
struct Verified {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QString status;
    bool statusIsError = false;
    bool counted = false;
    QStringList counts;   // "Number of <what> : n" for each count above zero
    bool halfMadeTable = false;
};

// Whether pages are listed under the next table number while no table has
// it: what a table's making killed inside its commit leaves. Asked of the
// validating attachment itself, which is there already: another would write
// to a file found damaged.
bool listsHalfMadeTable(isc_db_handle* handle)
{
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
    if (isc_start_transaction(status, &tr, 1, handle, short(sizeof tpb), tpb))
        return false;
    static const char sql[] = "select count(*) from rdb$database d where exists (select 1 from rdb$pages p"
                              " where p.rdb$relation_id = d.rdb$relation_id) and not exists (select 1 from rdb$relations r"
                              " where r.rdb$relation_id = d.rdb$relation_id)";
    ISC_INT64 n = 0;
    short nullFlag = 0;
    XSQLDA out{};
    out.version = SQLDA_VERSION1;
    out.sqln = 1;
    out.sqld = 1;
    out.sqlvar[0].sqltype = SQL_INT64 + 1;
    out.sqlvar[0].sqllen = sizeof n;
    out.sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&n);
    out.sqlvar[0].sqlind = &nullFlag;
    const bool asked = !isc_dsql_exec_immed2(status, handle, &tr, 0, sql, 3, nullptr, &out);
    ISC_STATUS_ARRAY end{};
    isc_rollback_transaction(end, &tr);
    return asked && n > 0;
}

// The counts the engine keeps for the attachment that validated, by the
// names its own tool prints them with.
struct CountItem {
    char item;
    const char* what;
};
constexpr CountItem kCounts[] = {
    {char(isc_info_page_errors), "database page errors"},
    {char(isc_info_record_errors), "record level errors"},
    {char(isc_info_bpage_errors), "blob page errors"},
    {char(isc_info_dpage_errors), "data page errors"},
    {char(isc_info_ipage_errors), "index page errors"},
    {char(isc_info_ppage_errors), "pointer page errors"},
    {char(isc_info_tpage_errors), "transaction inventory page errors"},
    {char(fb_info_page_warns), "database page warnings"},
    {char(fb_info_record_warns), "record level warnings"},
    {char(fb_info_bpage_warns), "blob page warnings"},
    {char(fb_info_dpage_warns), "data page warnings"},
    {char(fb_info_ipage_warns), "index page warnings"},
    {char(fb_info_ppage_warns), "pointer page warnings"},
    {char(fb_info_tpage_warns), "transaction inventory page warnings"},
    {char(fb_info_pip_errors), "page inventory errors"},
    {char(fb_info_pip_warns), "page inventory warnings"},
};

// Reads every count or none: an answer that lacks one is not an answer.
bool readCounts(const char* buffer, int size, QStringList& counts)
{
    QSet<char> seen;
    const char* p = buffer;
    const char* const end = buffer + size;
    while (p < end && *p != char(isc_info_end)) {
        const char item = *p++;
        if (item == char(isc_info_truncated) || item == char(isc_info_error) || end - p < 2)
            return false;
        const int length = isc_vax_integer(p, 2);
        p += 2;
        if (end - p < length)
            return false;
        const auto it = std::find_if(std::begin(kCounts), std::end(kCounts), [item](const CountItem& c) { return c.item == item; });
        if (it == std::end(kCounts))
            return false;
        const long n = isc_vax_integer(p, short(length));
        p += length;
        seen.insert(item);
        if (n != 0)
            counts << QStringLiteral("Number of %1 : %2").arg(QLatin1String(it->what)).arg(n);
    }
    return p < end && seen.size() == int(std::size(kCounts));
}

// The engine's full validation as its own tool runs it: an attachment that
// validates the file as it opens it, read only, whose counts are then asked
// of that attachment as numbers. Through the service manager the same counts
// come back only as lines of text written after that attachment has gone,
// behind a service that may set its status first: the lines after the first
// ("Summary of validation errors") were at times never read.
void verifyOnEngine(const std::shared_ptr<Verified>& run, const QByteArray& database, const QByteArray& user,
                    const QByteArray& password)
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    addItem(dpb, isc_dpb_user_name, user);
    addItem(dpb, isc_dpb_password, password);
    dpb.append(char(isc_dpb_verify));
    dpb.append(char(1));
    dpb.append(char(isc_dpb_pages | isc_dpb_records | isc_dpb_no_update));
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    isc_attach_database(status, 0, database.constData(), &handle, short(dpb.size()), dpb.constData());
    QString said;
    const bool error = status[1] != 0;
    if (error || (status[2] == isc_arg_warning && status[3]))
        said = engineStatusText(status);
    bool counted = false;
    QStringList counts;
    bool halfMade = false;
    if (handle) {
        char items[std::size(kCounts) + 1];
        for (size_t i = 0; i < std::size(kCounts); ++i)
            items[i] = kCounts[i].item;
        items[std::size(kCounts)] = char(isc_info_end);
        char buffer[512] = {};
        ISC_STATUS_ARRAY info{};
        if (!isc_database_info(info, &handle, short(sizeof items), items, short(sizeof buffer), buffer))
            counted = readCounts(buffer, int(sizeof buffer), counts);
        // Only where the check counted damage and the file shows the last
        // table half written: a transaction, even one that only reads, is
        // written into the file.
        halfMade = counted && countsDamage(counts.join(QLatin1Char('\n'))) && QFileInfo(QString::fromUtf8(database)).isFile()
            && OrphanPages::read(QString::fromUtf8(database)).lastTableHalfWritten && listsHalfMadeTable(&handle);
        ISC_STATUS_ARRAY detach{};
        isc_detach_database(detach, &handle);
    }
    const std::lock_guard<std::mutex> lock(run->mutex);
    run->status = said;
    run->statusIsError = error;
    run->counted = counted && !g_dropCounts;
    run->counts = counts;
    run->halfMadeTable = halfMade;
    run->finished = true;
    run->done.notify_all();
}

QByteArray databaseOf(const QSqlDatabase& like, const QString& file)
{
    const QString host = like.hostName();
    return (host.isEmpty() ? file : host + QLatin1Char(':') + file).toUtf8();
}

}

Report validateWhole(const QSqlDatabase& like, const QString& file)
{
    Report r;
    const QFileInfo fi(file);
    const qint64 deadline = g_deadlineMs >= 0 ? g_deadlineMs : 60000 + 60000 * (fi.size() >> 30);
    auto run = std::make_shared<Verified>();
    std::thread(verifyOnEngine, run, databaseOf(like, file), like.userName().toUtf8(), like.password().toUtf8()).detach();
    std::unique_lock<std::mutex> lock(run->mutex);
    if (!run->done.wait_for(lock, std::chrono::milliseconds(deadline + 2000), [&run] { return run->finished; })) {
        r.failure = QStringLiteral("validation did not finish in %1 s").arg(deadline / 1000);
        EngineProbe::setEngineStuck();
        return r;
    }
    const QString status = run->status;
    const bool counted = run->counted;
    const QStringList counts = run->counts;
    r.halfMadeTable = run->halfMadeTable;
    const bool statusIsError = run->statusIsError;
    lock.unlock();
    if (counted && counts.isEmpty() && status.isEmpty()) {
        r.nothingFound = true;
        return r;
    }
    const QString said = (counts + (status.isEmpty() ? QStringList{} : QStringList{status})).join(QLatin1Char('\n'));
    const QString lower = said.toLower();
    // An index page of the wrong type stops the run; the online check that
    // follows names its index, which is rebuilt from the rows.
    if (lower.contains(QLatin1String("expected index b-tree"))) {
        r.lines << said;
        return r;
    }
    // A page the engine cannot even read as its type, or counted damage.
    FilePages pages(like, file);
    // Pointer-page marks out of step are what kills leave, at any count: the
    // rows they may hide are read from the file.
    const bool pointerWarnings = counted && countsPointerWarnings(said);
    if (pointerWarnings)
        logPointerMarks(pages, file);
    if ((counted && countsDamage(said)) || engineSaysDamaged(said)) {
        r.whole = true;
        r.errors << Finding{{}, {}, said};
        r.lines << said;
        return r;
    }
    // Refused (another attachment, another PC), or an answer without its
    // counts: what the file holds is not known.
    if (!counted) {
        r.failure = statusIsError && !status.isEmpty() ? status : QStringLiteral("validation answered without its counts");
        // Its attachment ended from outside under way (the engine shut down,
        // the connection lost, a cancel): it found nothing either way.
        if (statusIsError && endedUnderway(status))
            r.failure = QStringLiteral("validation cut off: ") + status;
        return r;
    }
    if (const QString lost = countsOrphanPages(said) || pointerWarnings ? orphanedRows(pages, file) : QString();
        !lost.isEmpty()) {
        r.whole = true;
        r.errors << Finding{{}, {}, said + QLatin1Char('\n') + lost};
        r.lines << said << lost;
        return r;
    }
    // It ran to its end and counted only what the online check sees or what
    // kills leave.
    r.lines << said;
    r.nothingFound = !countsAnything(said);
    return r;
}

void dropWholeCountsForTests(bool drop)
{
    g_dropCounts = drop;
}

Report validateFileWholeFirst(const QSqlDatabase& like, const QString& file)
{
    // Where the full run finds nothing at all, the online one would walk the
    // same pages for nothing. Otherwise the online one names what it finds,
    // and the full run's count decides where the online one finds nothing.
    const Report whole = validateWhole(like, file);
    if (whole.ran() && whole.nothingFound)
        return whole;
    const Report online = validateFile(like, file);
    if (online.ran() && !online.clean())
        return online;
    if (!whole.ran() || whole.clean())
        return online;
    return whole;
}

QString damageInKorean(const Report& r)
{
    return r.whole ? wholeFindingsInKorean(r) : findingsInKorean(r);
}

namespace {
// Where the online check saw a pointer page's marks out of step, the rows
// that may be out of reach with them: data pages of those tables that no
// pointer page names (slots a torn pointer page lost) or that a mark keeps
// every scan from (secondary records only), holding rows a committed
// transaction wrote, read from the file where it is on this PC. The engine writes a transaction's pages at its commit,
// so the rows that count are on the disk.
void lostRowsOfTables(const QSqlDatabase& db, Report& r)
{
    if (!db.hostName().isEmpty() && !HostInfo::isThisPc(db.hostName()))
        return;
    const OrphanPages::Found found = OrphanPages::read(db.databaseName());
    if (!found.read) {
        qWarning("pages of %s not read: %s", qUtf8Printable(db.databaseName()), qUtf8Printable(found.failure));
        return;
    }
    static const QRegularExpression relation(QStringLiteral("^Relation (\\d+) \\((.*)\\)$"));
    QHash<int, QString> names;
    for (const QString& line : std::as_const(r.lines))
        if (const auto m = relation.match(line); m.hasMatch())
            names.insert(m.captured(1).toInt(), m.captured(2));
    QMap<QString, QPair<int, int>> lost;   // per table: pages, committed rows
    for (const OrphanPages::Page& p : found.pages + found.hidden) {
        const QString table = names.value(p.relation);
        if (p.committedRows == 0 || !r.marksOutOfStep.contains(table))
            continue;
        lost[table].first += 1;
        lost[table].second += p.committedRows;
    }
    for (auto it = lost.cbegin(); it != lost.cend(); ++it)
        r.errors << Finding{it.key(), {},
                            QStringLiteral("%1 data pages no scan of the table reaches hold %2 committed rows")
                                .arg(it.value().first)
                                .arg(it.value().second)};
}
}

Report validate(const QSqlDatabase& db, const QStringList& tables)
{
    Report r;
    QByteArray request;
    request.append(char(isc_action_svc_validate));
    addLongItem(request, isc_spb_dbname, db.databaseName().toUtf8());
    // A table another connection holds locked is waited for this long, then
    // passed over with a line that says so (counted as not checked below).
    if (!tables.isEmpty()) {
        // The engine matches the names as SIMILAR TO does; a name holds
        // letters, digits, '_' and '$' only, and an '_' that matches one more
        // table costs a table's walk, nothing else.
        QStringList names;
        for (const QString& t : tables)
            names << t.toUpper();
        addLongItem(request, isc_spb_val_tab_incl,
                    (QLatin1Char('(') + names.join(QLatin1Char('|')) + QLatin1Char(')')).toUtf8());
    }
    request.append(char(isc_spb_val_lock_timeout));
    for (int i = 0; i < 4; ++i)
        request.append(char((kTableLockWaitSeconds >> (8 * i)) & 0xff));

    // The engine's side runs on a thread of its own: the bound holds for the
    // service's own attachment too, which may wait on what a killed process left
    // in the lock folder. A run past the bound is left to end by itself.
    QStringList lines;
    if (!runBounded(db, request, deadlineMs(db), r, lines))
        return r;
    Report parsed = parse(lines);
    // A run cut short (the database in exclusive use, a table locked too long)
    // says so in its lines and never reaches its end.
    if (!parsed.failure.isEmpty())
        return parsed;
    if (!parsed.lines.contains(QStringLiteral("Validation finished"))) {
        parsed.failure = parsed.lines.isEmpty() ? QStringLiteral("no output") : parsed.lines.last();
    } else {
        if (!parsed.marksOutOfStep.isEmpty())
            lostRowsOfTables(db, parsed);
        if (db.isOpen() && !Transaction::isOpenOn(db)) {
            setLeftoversApart(db, parsed);
            readGenerators(db, parsed);
        }
    }
    return parsed;
}

}

#include "BenchDb.h"
// The real program's resident memory while it signs in, on a database holding
// N statements, next to its floor: a bare process with the same libraries that
// opens the same two connections and shows a window. Both are started as
// processes on the X display of DISPLAY (under a window manager); the sign-in's
// password is typed with xdotool; the resident size is read every 10 ms from
// the start until 4 s after the password is sent (or the window is shown).
// Then "전체" of the statement list over the same N statements, in a process of
// its own that signs in as the program does (the password check), opens the
// list's screen and clicks "전체": its peak beside the peak of the sign-in alone.
//   memory_bench [N]      (200,000 statements by default)
#include "data/DM1.h"
#include "data/Query.h"
#include "data/ServerFile.h"
#include "platform/AnsiFile.h"
#include "sales/TransSale.h"
#include "setup/ProgramSetup.h"
#include "shell/UserAuth.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Sample {
    double rss = 0, peak = 0;   // MB
};

Sample sample(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    Sample s;
    if (!f.open(QIODevice::ReadOnly))
        return s;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            s.rss = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        else if (line.startsWith("VmHWM:"))
            s.peak = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return s;
}

bool xdotool(const QStringList& args, int timeoutMs = 20000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Figures {
    double shown = 0;   // resident when the first window is up
    double peak = 0;    // highest resident size
    double after = 0;   // resident at the end
};

// Starts program, waits for its window titled `title`, runs `then` (the
// sign-in's typing), and samples until 4 s after that.
Figures watch(const QString& program, const QStringList& args, const QString& title,
              const std::function<void()>& then)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    Figures f;
    if (!p.waitForStarted())
        return f;
    // By the process: a window title's Korean would not survive the arguments' encoding. A
    // first start on a busy machine reads every library from the disk: a minute at most.
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                  QString::number(p.processId())},
                 60000)) {
        std::fprintf(stderr, "%s: no window \"%s\"\n", qPrintable(program), qPrintable(title));
        p.kill();
        p.waitForFinished();
        return f;
    }
    f.shown = sample(p.processId()).rss;
    then();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 4000) {
        const Sample s = sample(p.processId());
        f.peak = std::max(f.peak, s.peak);
        f.after = s.rss;
        QThread::msleep(10);
    }
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
    }
    return f;
}

// N statements of five lines, as the fill of the speed figures makes them.
void fill(const QSqlDatabase& db, int statements)
{
    Transaction tx(db);
    QSqlQuery q(db);
    const QString sql = QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < %1) do begin"
        " insert into TransSale1 (ts_pk, ts_date, hq_pk, hq_ein, hq_cname, hq_ceo, hq_addr, cust_pk, cust_ein,"
        " cust_name, cust_ceo, cust_addr, pd_name, ts_supply, ts_tax, ts_discount, ts_total, ts_memo, ts_line, hq2_pk,"
        " hq2_name, ts_shipdate, emo_pk, emo_name, emp_pk, emp_name, cb_total, ts_advance, ts_round1, ts_roundoff)"
        " values ('1' || lpad(:i, 16, '0'), cast(dateadd(mod(:i / 4, 1800) day to date '2020-01-01') as varchar(10)),"
        " '1', '123-45-67890', '(주)한빛상사', '김한빛', '서울특별시 중구 세종대로 110', 'C' || lpad(mod(:i, 5000), 5, '0'),"
        " '123-45-' || lpad(mod(:i, 5000), 5, '0'), '거래처 ' || mod(:i, 5000), '대표', '부산광역시 중구 중앙대로 1',"
        " '복사용지 A4 ' || mod(:i, 300), mod(:i, 997) * 1000, mod(:i, 997) * 100, 0, mod(:i, 997) * 1100,"
        " iif(mod(:i, 13) = 0, '월말 결제', ''), 5, 'W1', '본사 창고', '    -  -  ', 'E1', '영업부', 'P1', '김영업', 0,"
        " '0', '0', 0); i = i + 1; end end").arg(statements);
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    tx.commit();
}

}

// The child: the sign-in's password check, then the list's "전체" until every
// row, the count and the totals are in; the peaks printed.
int listAll(const QString& folder, double floorAfter)
{
    Msg::setUnattended(true);
    TfrmDM1 dm;
    if (!BenchDb::prepare(folder) || !BenchDb::useProgramSettings(dm, folder))
        return 1;
    const QSqlDatabase db = dm.main();
    if (UserAuth::verify(db, QStringLiteral("client1"), ProgramSetup::defaultInitialPassword(), QStringLiteral("0")).isEmpty())
        return 1;
    const double signedIn = sample(QCoreApplication::applicationPid()).peak;
    auto* list = new TfrmTransSale;
    list->resize(1080, 640);
    list->show();
    QApplication::processEvents();
    const double shown = sample(QCoreApplication::applicationPid()).rss;
    QElapsedTimer t;
    t.start();
    list->sbDateAll->click();
    readToEnd(list, TfrmTransSale::PageDate);
    QApplication::processEvents();
    const double took = t.nsecsElapsed() / 1e6;
    // Every row looked at, as a user scrolling to the end would.
    ListModel* m = list->model(TfrmTransSale::PageDate);
    int read = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        read += !m->text(r, 1).isEmpty();
    const Sample after = sample(QCoreApplication::applicationPid());
    std::printf("  %-34s %8.1f %8.1f %8.1f   %.2fx (\"전체\": %d statements, %d read, %.0f ms; sign-in peak %.1f; %s)\n",
                "program's list: \"전체\"", shown, after.peak, after.rss, floorAfter > 0 ? after.rss / floorAfter : 0.0,
                m->rowCount(), read, took, signedIn, qPrintable(BenchDb::load()));
    std::printf("  %-34s %s\n", "  totals", qPrintable(list->totalsLabel(TfrmTransSale::PageDate)->text()));
    delete list;
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--list") {
        QApplication app(argc, argv);
        return listAll(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atof(argv[3]) : 0.0);
    }
    QCoreApplication app(argc, argv);
    const int statements = argc > 1 ? std::max(0, atoi(argv[1])) : 200000;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "memory_bench: no X display (DISPLAY) with a window manager\n");
        return 1;
    }
    QTemporaryDir folder;
    {
        auto dm = std::make_unique<TfrmDM1>();
        if (!BenchDb::open(*dm, folder.path()))
            return 1;
        fill(dm->main(), statements);
    }
    ServerFile::write(QStringLiteral("localhost"), folder.path(), QStringLiteral("1234-5678-9012"));
    // The ID remembered, as on a PC that signed in before: the password box has the focus.
    AnsiFile::writeLines(folder.filePath(QStringLiteral("id.dat")), {QStringLiteral("client1")});
    // The program whole, as installed: its module libraries and its engine probe beside it.
    QString why;
    const QString exe = BenchDb::installProgram(QStringLiteral(QVL_PROGRAM), QStringLiteral(QVL_ATTACH_PROBE), folder.path(), &why);
    if (exe.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }

    std::printf("memory_bench: the program signing in, %d statements in the book, resident MB\n", statements);
    std::printf("  floor: a bare process with the program's libraries, the same two connections opened\n"
                "  (embedded engine, the program's own database settings) and one window shown\n");
    std::printf("  %-34s %8s %8s %8s   %s\n", "", "shown", "peak", "after", "after / floor's after");
    for (int run = 0; run < 3; ++run) {
        // The sign-in is drawn in the main window's frame: its window is awaited, and the
        // password typed where the focus is (the password box, the ID being remembered).
        const Figures program = watch(exe, {}, QStringLiteral("쿼비아"), [] {
            QThread::msleep(1000);
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("qvl1234")});
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        });
        const Figures floor = watch(QStringLiteral(QVL_BARE_CONNECT), {folder.path()}, QStringLiteral("bare"), [] {});
        if (program.after <= 0 || floor.after <= 0) {
            std::printf("  %-34s not measured: no window shown (%s)\n", "program: sign-in", qPrintable(BenchDb::load()));
            continue;
        }
        std::printf("  %-34s %8.1f %8.1f %8.1f   %.2fx\n", "program: sign-in", program.shown, program.peak, program.after,
                    program.after / floor.after);
        std::printf("  %-34s %8.1f %8.1f %8.1f   (%s)\n", "floor: bare connection", floor.shown, floor.peak,
                    floor.after, qPrintable(BenchDb::load()));
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--list"), folder.path(), QString::number(floor.after)});
        child.waitForFinished(-1);
        std::fflush(stdout);
    }
    return 0;
}

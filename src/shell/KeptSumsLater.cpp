#include "shell/KeptSumsLater.h"

#include "books/TotalsFolder.h"
#include "data/DamageMark.h"
#include "data/DM1.h"
#include "data/DbError.h"
#include "shell/QVMain.h"
#include "shell/Rights.h"
#include "shell/SessionState.h"
#include "data/CancelSet.h"
#include "data/DisconnectHook.h"
#include "setup/CleanEnd.h"
#include "platform/ThreadPriority.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QThread>

#include <memory>

namespace KeptSumsLater {

namespace {

struct Run {
    std::unique_ptr<QThread> thread;
    std::unique_ptr<CancelSet> cancel;
    KeptSumsCheck::Result result;
    QString file;
    QPointer<QLabel> label;
    bool quiet = false;   // stopped: nothing to tell
};

Run& current()
{
    static Run r;
    return r;
}

KeptSumsCheck::Result& last()
{
    static KeptSumsCheck::Result r;
    return r;
}

// Runs on the windows' thread once the comparison's thread has ended.
void ended()
{
    Run& r = current();
    if (!r.thread)
        return;
    r.thread->wait();
    r.thread.reset();
    r.cancel.reset();
    delete r.label.data();
    last() = r.result;
    if (r.quiet)
        return;
    if (r.result.kind == KeptSumsCheck::Result::Kind::Unreadable) {
        // The database cannot be read where its rows are: nothing more is
        // written into it. The program is left as a sign-in that met the same
        // damage leaves it, at the sign-in window, connected to nothing; the
        // account signed in may still restore the last backup from the menu.
        CleanEnd::checkAgainAtNextStart();
        DamageMark::remember(r.file, QStringLiteral("집계와 비교하며 데이터베이스 엔진이 읽지 못한 자료가 저장된 부분"));
        Msg::error(KeptSumsCheck::message(r.result) + QStringLiteral("\r\r")
                   + QStringLiteral("손상된 데이터베이스에 더 저장되지 않도록 로그인을 끝냈습니다."));
        TfrmQVMain::endSignInOverDamage();
        return;
    }
    const QString text = KeptSumsCheck::message(r.result);
    if (!text.isEmpty())
        Msg::show(text);
}

}

void startIfOwed(const QSqlDatabase& like, const QString& file, const UserLogContext& who, QStatusBar* status,
                 const std::optional<BookGate::Findings>& findings)
{
    if (running() || !KeptSumsCheck::owed(file))
        return;
    Run& r = current();
    r = Run{};
    r.file = file;
    r.cancel = std::make_unique<CancelSet>();
    DisconnectHook::set("kept sums", [] { stop(); });
    // Saves and folds go on meanwhile; until the sums are found right (or
    // made so) a refusal of a save's room check is confirmed from the rows.
    TotalsFolder::distrust(like);
    if (status) {
        r.label = new QLabel(KeptSumsCheck::stepName() + QStringLiteral(" 중…"), status);
        r.label->setObjectName(QStringLiteral("laSumsCheck"));
        status->addPermanentWidget(r.label);
    }
    // The label says how far the comparison has come; it is set on the windows' thread.
    const auto shown = [label = QPointer<QLabel>(r.label)](double done) {
        const QString text = KeptSumsCheck::stepName() + QStringLiteral(" 중… %1%").arg(static_cast<int>(done * 100));
        QMetaObject::invokeMethod(qApp, [label, text] { if (label) label->setText(text); }, Qt::QueuedConnection);
    };
    r.thread.reset(QThread::create([likeName = like.connectionName(), file, who, cancel = r.cancel.get(), shown, findings] {
        ThreadPriority::lower();
        current().result = KeptSumsCheck::run(likeName, file, who, cancel, true, shown, findings ? &*findings : nullptr);
    }));
    QObject::connect(r.thread.get(), &QThread::finished, qApp, [] { ended(); }, Qt::QueuedConnection);
    r.thread->start();
}

bool running()
{
    return current().thread != nullptr;
}

void stop()
{
    Run& r = current();
    if (!r.thread)
        return;
    r.quiet = true;
    r.cancel->cancel();
    ended();
}

void waitForEnd()
{
    while (running()) {
        QEventLoop loop;
        QObject::connect(current().thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        if (current().thread->isFinished())
            ended();
        else
            loop.exec();
        // The queued end may come after this loop's quit: handle it here.
        if (running() && current().thread->isFinished())
            ended();
    }
}

KeptSumsCheck::Result lastResult()
{
    return last();
}

}

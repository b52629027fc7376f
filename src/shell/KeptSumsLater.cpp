#include "shell/KeptSumsLater.h"

#include "books/TotalsFolder.h"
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
    if (r.result.kind == KeptSumsCheck::Result::Kind::Unreadable)
        CleanEnd::checkAgainAtNextStart();
    const QString text = KeptSumsCheck::message(r.result);
    if (!text.isEmpty())
        Msg::show(text);
}

}

void startIfOwed(const QSqlDatabase& like, const QString& file, const UserLogContext& who, QStatusBar* status)
{
    if (running() || !KeptSumsCheck::owed(file))
        return;
    Run& r = current();
    r = Run{};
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
    r.thread.reset(QThread::create([likeName = like.connectionName(), file, who, cancel = r.cancel.get()] {
        ThreadPriority::lower();
        current().result = KeptSumsCheck::run(likeName, file, who, cancel, true);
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

#include "shell/ForwardProgress.h"

#include "shell/MessageReport.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

TfrmForwardProgress::TfrmForwardProgress(QWidget* anchor)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_anchor(anchor)
{
    setObjectName(QStringLiteral("frmForwardProgress"));
    setWindowTitle(Msg::programTitle());
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    lbTitle = new QLabel(QStringLiteral("데이터베이스를 준비하고 있습니다.\n"
                                              "끝날 때까지 프로그램을 끄지 마십시오."),
                               this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setWordWrap(true);
    lbStep = new QLabel(this);
    lbStep->setObjectName(QStringLiteral("lbStep"));
    lbStep->setWordWrap(true);
    pbStep = new QProgressBar(this);
    pbStep->setObjectName(QStringLiteral("pbStep"));
    pbStep->setTextVisible(false);
    pbStep->setRange(0, 0);
    layout->addWidget(lbTitle);
    layout->addWidget(lbStep);
    layout->addWidget(pbStep);
    setFixedWidth(420);
}

void TfrmForwardProgress::showStep(const QString& name, double done)
{
    lbStep->setText(name);
    if (done < 0) {
        pbStep->setRange(0, 0);
    } else {
        pbStep->setRange(0, 1000);
        pbStep->setValue(static_cast<int>(std::min(1.0, done) * 1000));
    }
    if (m_revealed)
        reveal();
}

void TfrmForwardProgress::reveal()
{
    m_revealed = true;
    // Shown over a message already waiting, this modal window would take the
    // input that message needs: it waits until the message is answered.
    if (m_messages > 0)
        return;
    if (!isVisible() && !lbStep->text().isEmpty()) {
        adjustSize();
        if (m_anchor)
            move(m_anchor->window()->geometry().center() - rect().center());
        show();
    }
}

void TfrmForwardProgress::setTitle(const QString& title)
{
    lbTitle->setText(title);
}

void TfrmForwardProgress::finish()
{
    m_mayClose = true;
    close();
}

QString TfrmForwardProgress::stepText() const
{
    return lbStep->text();
}

void TfrmForwardProgress::answer(const std::function<void()>& message)
{
    ++m_messages;
    try {
        message();
    } catch (...) {
        --m_messages;
        throw;
    }
    --m_messages;
    if (m_revealed)
        reveal();
}

bool TfrmForwardProgress::busy() const
{
    return pbStep->maximum() == 0;
}

void TfrmForwardProgress::closeEvent(QCloseEvent* e)
{
    // The work cannot be stopped midway: the window goes when it ends.
    if (m_mayClose)
        e->accept();
    else
        e->ignore();
}

void TfrmForwardProgress::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(e);
}

namespace {

// What the work says, carried to the window's thread: steps without waiting,
// messages and the question waiting for the user.
class WindowReport : public ForwardReport {
public:
    explicit WindowReport(TfrmForwardProgress* window) : m_window(window) {}
    void step(const QString& name, double done) override
    {
        QMetaObject::invokeMethod(m_window, [w = m_window, name, done] { w->showStep(name, done); }, Qt::QueuedConnection);
    }
    void tell(const QString& text, Tone tone) override
    {
        onWindowThread([&] { m_window->answer([&] { MessageReport().tell(text, tone); }); });
    }
    bool ask(const QString& question) override
    {
        bool yes = false;
        onWindowThread([&] { m_window->answer([&] { yes = MessageReport().ask(question); }); });
        return yes;
    }

private:
    template <class F>
    void onWindowThread(F f)
    {
        if (QThread::currentThread() == m_window->thread())
            f();
        else
            QMetaObject::invokeMethod(m_window, f, Qt::BlockingQueuedConnection);
    }
    TfrmForwardProgress* m_window;
};

// The work's own connection, made on its thread from one of the caller's by name.
class ThreadConnection {
public:
    explicit ThreadConnection(const QString& like)
    {
        if (like.isEmpty())
            return;
        m_name = QStringLiteral("qvl-forward-") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase c = QSqlDatabase::cloneDatabase(like, m_name);
        c.open();   // one that cannot open fails in the first step, as the caller's would
    }
    ~ThreadConnection()
    {
        if (m_name.isEmpty())
            return;
        {
            QSqlDatabase c = QSqlDatabase::database(m_name, false);
            if (c.isOpen())
                c.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return m_name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// Input into one window (and what it holds) swallowed while the hold lasts.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* held) : m_held(held)
    {
        if (m_held)
            qApp->installEventFilter(this);
    }
    ~InputHold() override
    {
        if (m_held)
            qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            if (o->isWidgetType() && static_cast<QWidget*>(o)->window() == m_held)
                return true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_held;
};
}

struct ForwardProgressRun {
    static void allowClose(TfrmForwardProgress& w) { w.m_mayClose = true; }
};

namespace ForwardProgress {

namespace {
int& showAfter()
{
    static int ms = 400;
    return ms;
}
}

void setShowAfter(int ms)
{
    showAfter() = ms;
}

Maintenance::Result run(const Maintenance::Target& target, QWidget* parent)
{
    QSqlDatabase main = target.main, ref = target.ref;
    const QString mainName = main.isValid() ? main.connectionName() : QString();
    const QString refName = ref.isValid() ? ref.connectionName() : QString();
    // On the main PC the work's connections are the only ones this program holds
    // meanwhile: the check's repair and the conversion meet no other attachment
    // of its own. Elsewhere the caller's stay open for what its windows do.
    const bool mainWasOpen = target.mainPc && main.isOpen(), refWasOpen = target.mainPc && ref.isOpen();
    if (mainWasOpen)
        main.close();
    if (refWasOpen)
        ref.close();

    TfrmForwardProgress window(parent);
    WindowReport report(&window);
    Maintenance::Target work = target;
    work.main = QSqlDatabase();
    work.ref = QSqlDatabase();
    Maintenance::Result result;
    std::exception_ptr thrown;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            ThreadConnection m(mainName), r(refName);
            Maintenance::Target t = work;
            t.main = m.db();
            t.ref = r.db();
            result = Maintenance::forward(t, report);
        } catch (...) {
            thrown = std::current_exception();
        }
    }));
    // Nothing typed or clicked meanwhile into the window that asked for the work:
    // it would start it again. (Disabled, it would disable a message box it parents.)
    InputHold hold(parent ? parent->window() : nullptr);
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(showAfter(), &window, [&window] { window.reveal(); });
    thread->start();
    loop.exec();
    thread->wait();
    ForwardProgressRun::allowClose(window);
    window.close();

    if (mainWasOpen)
        main.open();
    if (refWasOpen)
        ref.open();
    if (thrown)
        std::rethrow_exception(thrown);
    return result;
}

}

#include "shell/ForwardProgress.h"

#include "shell/MessageReport.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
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
    // A moment to show that comes after the work ended shows nothing.
    if (m_mayClose)
        return;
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

void TfrmForwardProgress::answer(const std::function<void()>& message, bool alone)
{
    // A failure is read alone: the window goes before it and comes back after
    // only when the work goes on. Other messages are read at their step.
    if (alone && isVisible())
        hide();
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

namespace {
int& paintingDepth()
{
    static int n = 0;
    return n;
}

int& showAfter()
{
    static int ms = 400;
    return ms;
}
}

void ForwardProgress::setShowAfter(int ms)
{
    showAfter() = ms;
}

ForwardProgress::ForwardProgress(QWidget* parent) : m_parent(parent), m_window(new TfrmForwardProgress(parent))
{
}

ForwardProgress::~ForwardProgress() = default;

void ForwardProgress::setTitle(const QString& title)
{
    m_window->setTitle(title);
}

template <class F>
void ForwardProgress::onWindowThread(F f)
{
    if (QThread::currentThread() == m_window->thread())
        f();
    else
        QMetaObject::invokeMethod(m_window.get(), f, Qt::BlockingQueuedConnection);
}

void ForwardProgress::step(const QString& name, double done)
{
    QMetaObject::invokeMethod(m_window.get(), [w = m_window.get(), name, done] { w->showStep(name, done); },
                              Qt::QueuedConnection);
}

void ForwardProgress::tell(const QString& text, Tone tone)
{
    onWindowThread([&] { m_window->answer([&] { MessageReport().tell(text, tone); }, tone == Tone::Error); });
}

bool ForwardProgress::ask(const QString& question)
{
    bool yes = false;
    onWindowThread([&] { m_window->answer([&] { yes = MessageReport().ask(question); }); });
    return yes;
}

void ForwardProgress::behindBegins()
{
    // Nothing typed or clicked meanwhile into the window that asked for the work:
    // it would start it again. (Disabled, it would disable a message box it parents.)
    m_hold = std::make_unique<InputHold>(m_parent ? m_parent->window() : nullptr);
    QTimer::singleShot(showAfter(), m_window.get(), [w = m_window.get()] { w->reveal(); });
}

void ForwardProgress::behindEnds()
{
    m_window->finish();
    m_hold.reset();
}

void ForwardProgress::working(const QString& name, double done)
{
    if (QThread::currentThread() != m_window->thread()) {
        step(name, done);
        return;
    }
    // Only painting and timers meanwhile, never the user's input: the work
    // holds this thread, and nothing may start beside it.
    if (!m_workingClock.isValid())
        m_workingClock.start();
    const qint64 now = m_workingClock.elapsed();
    // Each step as it begins, and then a few times a second.
    if (name == m_workingStep && now - m_painted < 100)
        return;
    m_painted = now;
    m_workingStep = name;
    m_window->showStep(name, done);
    if (now >= showAfter())
        m_window->reveal();
    ++paintingDepth();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --paintingDepth();
}

bool ForwardProgress::paintingWork()
{
    return paintingDepth() > 0;
}

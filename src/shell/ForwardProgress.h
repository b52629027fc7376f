#pragma once
#include "setup/Maintenance.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

// The window that names the step bringing the database forward is at, with a
// bar: filled as far as the step knows it is, moving while it does not. It has
// no way to stop the work: a step cut short is put right only at the next start.
class TfrmForwardProgress : public QWidget {
    Q_OBJECT
public:
    // A window of its own, centred on anchor's window.
    explicit TfrmForwardProgress(QWidget* anchor = nullptr);
    // The step named; the window shows once reveal() was called too.
    void showStep(const QString& name, double done);
    void reveal();
    // The line above the step, when the window waits for something else than
    // the database being prepared.
    void setTitle(const QString& title);
    // The work ended: the window goes.
    void finish();
    // A message or question shown while the work waits for it; alone (a
    // failure): the window out of sight meanwhile.
    void answer(const std::function<void()>& message, bool alone = false);
    QString stepText() const;
    // True while the bar moves without a known end.
    bool busy() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* lbTitle;
    QLabel* lbStep;
    QProgressBar* pbStep;
    bool m_mayClose = false;
    bool m_revealed = false;
    int m_messages = 0;
    QPointer<QWidget> m_anchor;
};

// What the maintenance says (setup/Maintenance.h), shown: messages and the
// question through the message functions on this thread, the work after the
// admission run behind (ForwardReport::behind) with the window naming its step.
// The window shows only when the work lasts longer than a moment (tests: 0, at
// the first step); parent's window takes no input meanwhile.
class ForwardProgress : public ForwardReport {
public:
    explicit ForwardProgress(QWidget* parent);
    ~ForwardProgress() override;
    void step(const QString& name, double done) override;
    void tell(const QString& text, Tone tone) override;
    bool ask(const QString& question) override;
    bool behind() const override { return true; }
    void behindBegins() override;
    void behindEnds() override;
    void working(const QString& name, double done) override;
    // True while working() lets the windows paint: a close or an end of the
    // program asked meanwhile waits.
    static bool paintingWork();

    // The line above the step (TfrmForwardProgress::setTitle).
    void setTitle(const QString& title);
    static void setShowAfter(int ms);

private:
    template <class F>
    void onWindowThread(F f);
    QPointer<QWidget> m_parent;
    std::unique_ptr<TfrmForwardProgress> m_window;
    std::unique_ptr<QObject> m_hold;
    qint64 m_painted = -1000;
    QElapsedTimer m_workingClock;
    QString m_workingStep;
};

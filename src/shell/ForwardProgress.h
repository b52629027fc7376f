#pragma once
#include "setup/Maintenance.h"

#include <QPointer>
#include <QWidget>
#include <functional>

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
    // A message or question shown while the work waits for it.
    void answer(const std::function<void()>& message);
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
    friend struct ForwardProgressRun;
};

namespace ForwardProgress {

// Brings the target forward as Maintenance::forward does, on a thread of its
// own, while this thread keeps its windows answering and shows the progress
// window. The work attaches through connections of its own on its thread, made
// from the target's by name; on the main PC the target's are closed for the
// work's time and opened again afterwards when they were open. Messages and the
// question are shown on this thread; the work waits for the answer. An
// exception the work throws is thrown again here.
// The window shows only when the work lasts longer than a moment (tests: 0, at
// the first step); parent's window takes no input meanwhile.
Maintenance::Result run(const Maintenance::Target& target, QWidget* parent);
void setShowAfter(int ms);

}

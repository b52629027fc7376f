#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QWidget;

// Enter and Down move to the next field, Up to the previous one, along a chain the
// screen declares. A guard can hold the focus in a field (an incomplete number).
// Enter on a button presses it, wherever it stands (in a chain or not), and a
// field reached by these keys shows the focus as Tab would.
class FieldChain : public QObject {
    Q_OBJECT
public:
    explicit FieldChain(QObject* parent = nullptr);
    // Makes Enter press a focused push or tool button in every window (done by
    // the first chain and by every screen; once is enough).
    static void installButtonKeys();
    // Moves the focus as a key does, the focus frame shown.
    static void focusByKey(QWidget* w);
    // Links the widgets in order: each one's next is the following one.
    void chain(const QVector<QWidget*>& widgets);
    void setNext(QWidget* from, QWidget* to);
    void setPrev(QWidget* from, QWidget* to);   // nullptr: Up does nothing there
    // A period's two dates: Enter goes from the first to the second and on to its
    // button, Up from the second back to the first.
    void chainPeriod(QWidget* first, QWidget* second, QWidget* button);
    void setLeaveGuard(QWidget* w, std::function<bool()> mayLeave);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Links {
        QPointer<QWidget> next, prev;
        bool prevSet = false;
        std::function<bool()> mayLeave;
    };
    Links& links(QWidget* w);
    QHash<QObject*, Links> m_links;
};

#pragma once
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QWidget;

// Enter and Down move to the next field, Up to the previous one, along a chain the
// screen declares. A guard can hold the focus in a field (an incomplete number).
class FieldChain : public QObject {
    Q_OBJECT
public:
    explicit FieldChain(QObject* parent = nullptr);
    // Links the widgets in order: each one's next is the following one.
    void chain(const QVector<QWidget*>& widgets);
    void setNext(QWidget* from, QWidget* to);
    void setPrev(QWidget* from, QWidget* to);   // nullptr: Up does nothing there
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

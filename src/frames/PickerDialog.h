#pragma once
#include "ui/CallerDialog.h"

#include <QDialog>
#include <QVector>
#include <utility>

class InputGuard;
class QAbstractButton;
class QLineEdit;

// The base of the pickers and quick-add dialogs. A calling screen opens one
// with openCallerDialog and writes who calls into the hidden edClient; the
// dialog hands its choice to the screen that the caller code leads to, through
// an interface that screen implements, and never knows the screen's class.
class PickerDialog : public QDialog {
    Q_OBJECT
public:
    // name: the form variable, also the objectName ("frmFindCust").
    PickerDialog(QWidget* owner, const char* name, const QString& caption);

    QLineEdit* edClient;   // the caller code, never shown
    QString callerCode() const;

    // Enter and Down move along the fields to the action button, Up moves back,
    // Up in the first field goes to the action button; Enter on the action
    // button presses it, since the chain leads the user there to finish.
    void chainFields(const QVector<QWidget*>& fields, QAbstractButton* action);
    // Fixes the size the layout asks for (the dialogs are not resizable).
    void fixSize();
    // Centres the dialog on the window that holds w (the pickers open centred
    // on the main window).
    void centreOn(const QWidget* w);

    // A dialog into which a record is typed (a quick-add that Escape must not
    // close, a change dialog): Escape closes nothing, and closing it with typed
    // input asks first. Pickers, which hold only a search, close on Escape.
    void setGuardsInput(bool on) { m_guardsInput = on; }
    bool guardsInput() const { return m_guardsInput; }
    void reject() override;
    // Closes as reject() does, without asking (the user already chose to close).
    void rejectDiscarding();
    // A dialog of a fixed size shows no maximise box.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QAbstractButton* m_action = nullptr;
    bool m_guardsInput = false;
    InputGuard* m_guard = nullptr;
};

// Where a choice goes. A flavour of the base turns a caller code into a route,
// a value that offers
//     QObject* receiver() const;   // the screen the code leads to; nullptr: none
//     void finish() const;         // that screen's follow-ups once it is written to
// deliverTo hands the choice to the receiver as T, then finishes. It writes
// nothing and returns false when the code leads to no open screen or the
// screen does not offer T.
template <class T, class Route, class Write>
bool deliverTo(const Route& route, Write&& write)
{
    T* target = dynamic_cast<T*>(route.receiver());
    if (!target)
        return false;
    std::forward<Write>(write)(*target);
    route.finish();
    return true;
}

// A dialog whose route is found from its caller code at the moment it
// delivers (a picker delivers on every selection).
template <class Route>
class RoutedDialog : public PickerDialog {
public:
    using PickerDialog::PickerDialog;
    virtual Route route() const = 0;

    // write(T&, const Route&) puts the choice into the screen.
    template <class T, class Write>
    bool deliver(Write&& write) const
    {
        const Route r = route();
        return deliverTo<T>(r, [&](T& target) { write(target, r); });
    }
};

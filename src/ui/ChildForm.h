#pragma once
#include <QWidget>

class InputGuard;

// A screen that loads itself when it is first shown (FormShow). Texts it loaded
// into its boxes show their beginning. Escape closes the screen as its 종료 does;
// a screen that holds what the user typed and did not save asks before it closes
// (lists, which hold only search texts, say they guard nothing).
class ChildForm : public QWidget {
    Q_OBJECT
public:
    explicit ChildForm(QWidget* parent = nullptr);
    virtual void FormShow() {}
    // The open screen was asked for again (its menu item, a list's 입력).
    virtual void askedAgain() {}

    void setGuardsInput(bool on) { m_guardsInput = on; }
    bool guardsInput() const { return m_guardsInput; }
    // Null until the screen was first shown, and for screens that guard nothing.
    InputGuard* inputGuard() const { return m_guard; }
    bool hasUnsavedInput() const;
    // What the screen shows now counts as saved (a save that announces no change).
    void markSaved();
    // Closes without asking, whatever was typed (the database under it was replaced).
    void closeDiscarding();

protected:
    void showEvent(QShowEvent* e) override;
    // The question comes before any screen's own closing work (clearing its trees).
    bool event(QEvent* e) override;

private:
    bool m_shown = false;
    bool m_guardsInput = true;
    InputGuard* m_guard = nullptr;
};

// Escape that reaches `window` (no open cell editor, list or menu took it first)
// closes it as its 종료 does, so the window's own question about unsaved input
// comes first. Every screen window gets it; calling it again changes nothing.
void closeOnEscape(QWidget* window);

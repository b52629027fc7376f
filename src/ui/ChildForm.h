#pragma once
#include <QWidget>

// A screen that loads itself when it is first shown (FormShow) and closes on Esc.
// Texts it loaded into its boxes show their beginning.
class ChildForm : public QWidget {
    Q_OBJECT
public:
    explicit ChildForm(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void FormShow() {}

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_shown = false;
};

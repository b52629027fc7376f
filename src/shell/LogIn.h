#pragma once
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The sign-in window: where the server is, the user's id and password.
class TfrmLogIn : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogIn(QWidget* parent = nullptr);
    ~TfrmLogIn() override;

    QLineEdit* edUserID;
    QLineEdit* edUserPW;
    QPushButton* sbCancel;
    QPushButton* sbOk;
    QCheckBox* chUser;
    QLineEdit* edSip;
    QLineEdit* edSPath;
    QToolButton* sbInfo;
    QLineEdit* edSN;
    QLabel* laCP;
    QLabel* laHint;

    int failures() const { return m_failures; }

    void FormShow();
    void sbOkClick();
    void sbCancelClick();
    void chUserClick();
    void sbInfoClick();
    // Rewrites "SvrDat.fdb" and the main window's server fields.
    void InsertUO_Server();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateCapsHint();
    // Closes the main window, which ends the program.
    void endProgram();
    // A password refused: counted, told, and after the fifth the program ends.
    void passwordRefused();
    int m_failures = 0;
    bool m_mayClose = false;
};

extern QPointer<TfrmLogIn> frmLogIn;

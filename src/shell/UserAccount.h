#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The account list: accounts of the program with add, change and delete.
class TfrmUserAccount : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUserAccount(QWidget* parent = nullptr);
    ~TfrmUserAccount() override;

    QPushButton *sbAdd, *sbEdit, *sbDel, *sbExit;
    QTableWidget* stList;
    QLabel* laList;
    QLineEdit *edPk, *edId, *edPw, *edClass, *edHP, *edEmail, *edMemo;

    void ShowUser();
    void stListClick(int row);
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void clearDetail();
};

extern QPointer<TfrmUserAccount> frmUserAccount;
// Brings the list to the front or opens it (the main menu's handler).
TfrmUserAccount* showUserAccount();

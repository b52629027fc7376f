#pragma once
#include "frames/ListScreen.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The account list: accounts of the program with add, change and delete.
class TfrmUserAccount : public ListScreen {
    Q_OBJECT
public:
    explicit TfrmUserAccount(QWidget* parent = nullptr);
    ~TfrmUserAccount() override;

    QPushButton *sbAdd, *sbEdit, *sbDel, *sbExit;
    ListGrid* stList;
    QLabel* laList;
    QLineEdit *edPk, *edId, *edPw, *edClass, *edHP, *edEmail, *edMemo;

    void ShowUser();
    void stListClick(int row);
    void sbAddClick();
    void sbEditClick();
    void sbDelClick();

    // A save elsewhere lists the accounts again as after a save here.
    void refresh() override { ShowUser(); }

protected:
    void rowChosen(int, int row) override { stListClick(row); }
    void closeEvent(QCloseEvent* e) override;

private:
    void clearDetail();
};

extern QPointer<TfrmUserAccount> frmUserAccount;
// Brings the list to the front or opens it (the main menu's handler).
TfrmUserAccount* showUserAccount();

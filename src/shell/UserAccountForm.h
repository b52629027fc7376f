#pragma once
#include "shell/UserAccountStore.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The fields, rights grid and keys that the account add and change screens share.
class UserAccountForm : public QWidget {
    Q_OBJECT
public:
    QPushButton *sbUpdate, *sbExit, *sbAll;
    QCheckBox* chDefault;
    QRadioButton *raAdmin, *raClient;
    QLineEdit *edId, *edPw, *edHP, *edEmail, *edEmail2, *edMemo, *edPK;
    QComboBox* chEmail;
    QTableWidget* stList;
    QLabel* laList;

    // The rights offered, all unticked.
    void ShowMenuList();
    void chDefaultClick();
    void sbAllClick();
    void chEmailChange(int index);

    // The rights grid's tick boxes by row; the right name is column 0.
    int rightCount() const;
    QString rightName(int row) const;
    bool isTicked(int row) const;
    void setTicked(int row, bool on);
    QStringList tickedRights() const;
    static QString directEntry() { return QStringLiteral("(직접 입력)"); }

protected:
    UserAccountForm(const QString& caption, const QString& saveCaption, const QString& uncheckQuestion,
                    QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* e) override;
    QString composedEmail() const;
    // The account as typed: key, id, new password, contact, class and ticked rights.
    UserAccountStore::AccountInput accountInput() const;
    // Runs an add or change; true when saved, else its message is shown.
    bool save(const std::function<UserAccountStore::Outcome()>& store);
    // The first empty required field: its message shown and its focus set.
    bool requiredFilled(bool passwordRequired);
    static const char* saveError();

private:
    void tickOnly(const QStringList& names);
    QString m_uncheckQuestion;
};

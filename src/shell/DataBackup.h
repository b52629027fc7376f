#pragma once
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// Backup of the main database into the Backup folder and a second folder, and
// restore from a chosen archive.
class TfrmDataBackup : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDataBackup(QWidget* parent = nullptr);
    ~TfrmDataBackup() override;

    QPushButton* sbExit;
    QTabWidget* pages;
    QLineEdit *edBackup1, *edBackup2, *edRestore;
    QToolButton *sbSetPath, *sbFind;
    QPushButton *sbBackup, *sbRestore;

    void FormShow();
    void sbSetPathClick();
    void sbBackupClick();
    void sbFindClick();
    void sbRestoreClick();
};

extern QPointer<TfrmDataBackup> frmDataBackup;
// Brings the screen to the front or opens it (the main menu's handler).
TfrmDataBackup* showDataBackup();

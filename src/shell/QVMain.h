#pragma once
#include "shell/CompanyStore.h"
#include "shell/SessionState.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <exception>
#include <functional>

class DbError;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QWidget;
class QAction;

// The main window: the frame of every screen, the hidden state fields of the
// signed-in session, the main menu and the status bar.
class TfrmQVMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmQVMain(QWidget* parent = nullptr);
    ~TfrmQVMain() override;

    // Start-up: engine check, date format, Save folder, Run_Step1, handlers.
    void FormShow();
    void Run_Step1();
    // The engine service's state (4 = running), 0 when it cannot be asked.
    int ServiceGetStatus(const QString& machine, const QString& service);
    bool ServiceRunning(const QString& machine, const QString& service);
    // Every exception that no screen handled.
    void ControlException(std::exception_ptr e);
    // A statement met pages the engine cannot read: told as damage and remembered.
    void DamageMet(const DbError& err);
    // False when a menu command must be dropped (signed in without a company).
    bool MenuCommandAllowed();
    // The reconnect after a lost connection.
    void ShowDB_Client();
    // The session set-up after sign-in and after a restore, and its loaders.
    void PrepareMySetting();
    void ShowSite();
    void LoadDLL();
    // "Y" when the user chose to fetch a newer version, else "N".
    QString ShowUpdate();
    void ShowPostTN();
    void ShowToday();
    void ShowPrt();
    void ShowUO_SW();
    void ShowBackup2();
    void ShowUO_Paper();
    void ShowPost();
    // Writes the session state into the hidden state fields.
    void mirrorSession();
    // Nobody signed in any more: every window closed, connected to nothing,
    // the sign-in shown; mayRestore lets the account that was signed in
    // restore a backup from the menu meanwhile. Works without a main window.
    // Asked inside a nested loop (a message box's), it is done once control
    // is back in the main loop.
    static void backToSignIn(bool mayRestore);
    // Damage met while signed in: no more is written into the book; the
    // account signed in may still restore the last backup from the menu.
    static void endSignInOverDamage();
    // The company as just saved: into the session, the state fields and the
    // caption; the first company of a session runs the whole set-up.
    void applyCompany(const Company& c);
    // Shows the window for a session already set in Session::state(), without the
    // start-up and the sign-in (screens tested on their own).
    void showSignedIn();
    // Opens the maker's home page for the update and ends the program.
    void EndForUpdate();
    // The system asks the program to end (a logout): it ends as on a normal exit,
    // the exit backup included, with nobody to answer; typed input that was not
    // saved is given up, since nothing can be saved half.
    void EndOnRequest();

    // The main menu; an item whose screen is not registered yet is disabled.
    void BuildMainMenu();
    void UpdateMenuItems();
    // The menu item `muUpdate`.
    void muUpdateClick();

    // The exit backup on the main PC; set by the backup screens' unit.
    // Returns true when the backup succeeded.
    static inline std::function<bool()> BackupAuto;
    // True while a backup paints its progress on this thread (Backup::ShownProgress).
    static inline std::function<bool()> BackupUnderWay;
    // Free space of the current drive in bytes; tests replace it.
    static inline std::function<qint64()> FreeDiskBytes;
    // Screens of later units that the frame opens: the company window, the user
    // settings window and the session set-up after sign-in.
    static inline std::function<void()> ShowCompanyWindow;
    static inline std::function<void()> ShowUserOption;
    // When set, replaces the session set-up (tests of the sign-in alone).
    static inline std::function<void()> SessionSetup;
    // The printer this PC chose (first line of mePrt); empty without a main window.
    static QString chosenPrinter();

    QMdiArea* mdiArea() const { return m_mdi; }
    // The caption of the program; while the window in front fills the work
    // area, its own caption follows in brackets.
    void setCaption(const QString& caption);
    // The caption while nobody is signed in: no company greeted.
    static QString signedOutCaption() { return QStringLiteral("쿼비아 : (상호)"); }
    // Adds a menu command whose handler runs only when the message hook lets it.
    QAction* addMenuCommand(QMenu* menu, const QString& objectName, const QString& caption,
                            std::function<void()> handler);

    // --- state fields (on the hidden panel paHQ) ---
    QWidget* paHQ = nullptr;
    QLineEdit *edPK, *edCName, *edEin, *edEinD, *edEin2, *edRate, *edPn, *edFax;
    QLineEdit *edCpOrg, *edCpName, *edCpPn, *edCpMail;
    QCheckBox* chPostSMS;
    QLineEdit *edUserID, *edUserPK, *edLogOn, *edIP, *edPIP, *edHost, *edSPath, *edSN;
    QPlainTextEdit* meNetwork;
    QCheckBox* chServer;
    QLineEdit *edVer, *edLogInId, *edLogInPW, *edMBCode;
    QCheckBox *chOnLine, *chActive;
    QLineEdit *edToday, *edPostTN, *edToolkit;
    QPlainTextEdit* mePrt;
    QComboBox* coPrt;
    QLineEdit *edFindCust, *edFindProd, *edUseText;
    QCheckBox* chRound;
    QComboBox* coRound;
    QLineEdit* edBackup2;
    QLineEdit *edTrsUse, *edTrsL, *edTrsT, *edTasUse, *edTasL, *edTasT, *edTfsUse, *edTfsL, *edTfsT;

    QMenuBar* MainMenu1 = nullptr;
    QAction* muTest = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* laDate = nullptr;   // the status bar's date panel

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The caption again after the window area or a window in it changed; after
    // the window area's own change of it, which names the window it maximised
    // first, not the one in front now.
    void captionLater();
    void showCaption();
    QString m_caption;
    bool m_captionPosted = false;
    bool m_showingCaption = false;
    void FormClose();
    // From here on, exceptions no screen handled come to ControlException.
    void takeErrors();
    // False when a screen stayed open (its user kept what was typed).
    bool closeChildrenLastToFirst();
    bool m_screenStayed = false;
    QMdiArea* m_mdi = nullptr;
    bool m_shown = false;
};

extern QPointer<TfrmQVMain> frmQVMain;

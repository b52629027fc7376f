#pragma once
#include <QPointer>
#include "ui/ChildForm.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The user settings: the main PC's address, the service account, stamp pictures,
// printed texts and this PC's program defaults ("SW.ini"), one page each.
class TfrmUserOption : public ChildForm {
    Q_OBJECT
public:
    explicit TfrmUserOption(QWidget* parent = nullptr);
    ~TfrmUserOption() override;

    QPushButton *sbIns, *sbExit;
    QTabWidget* apList;
    QWidget *paServer, *paSite, *paStamp, *paText, *paSW;

    // "접속 정보"
    QLineEdit *edSip, *edSPath;
    QPushButton* sbTestSrv;
    QCheckBox* chTestSrv;   // hidden: "서버 접속 확인"
    // "서비스 접속"
    QLineEdit *edLoginID, *edLoginPW;
    QPushButton* sbTestSvc;
    QCheckBox* chLogin;     // hidden: "로그인 확인"
    // "인쇄옵션: 도장"
    QLineEdit *edStampEs, *edStampTs, *edStampTa;
    QPushButton *sbFindEs, *sbFindTs, *sbFindTa;
    QLabel* imStamp;
    // "인쇄옵션: 문구"
    QLineEdit *edTextEs[4], *edTextPo[4];
    QLineEdit *edTextTs1, *edTextTs2, *edTextTa, *edTextTf;
    QCheckBox *chPrtRec, *chPrtPrc;
    QPushButton* sbMove;
    // "설정"
    QRadioButton *raCustC, *raCustP, *raGlobal, *raLocal;
    QCheckBox* chRound;
    QComboBox *coRound, *coRefProd;

    void FormShow() override;
    void ShowUO_Server();
    void ShowUO_Site();
    void ShowUO_Stamp();
    void ShowUO_Text();
    void ShowUO_SW();
    void InsertUO_Server();
    void InsertUO_Site();
    void InsertUO_Stamp();
    void InsertUO_Text();
    void InsertUO_SW();
    void sbInsClick();
    void sbTestSrvClick();
    void sbTestSvcClick();
    void sbFindEsClick();
    void sbFindTsClick();
    void sbFindTaClick();
    void edStampEsClick();
    void edStampTsClick();
    void edStampTaClick();
    void sbMoveClick();

    // The picture-file dialog (parent, start folder, filter → chosen file or empty);
    // tests replace it.
    using PictureChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
    static void setPictureChooser(PictureChooser chooser);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void findStamp(QLineEdit* box);
    void preview(const QString& file);
};

extern QPointer<TfrmUserOption> frmUserOption;
// Brings the user settings to the front or opens them.
TfrmUserOption* showUserOption();

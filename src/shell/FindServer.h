#pragma once
#include <QDialog>
#include <QPointer>

class MaskEdit;
class QLineEdit;
class QPushButton;

// Asks the maker's service for the server that belongs to an installation number.
class TfrmFindServer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFindServer(QWidget* owner = nullptr);
    ~TfrmFindServer() override;

    MaskEdit* edSN;
    QLineEdit* edSip;
    QLineEdit* edSPath;
    QPushButton* sbShowSrv;
    QPushButton* sbOK;
    QPushButton* sbExit;

    void FormShow();
    void sbShowSrvClick();
    void sbOKClick();

protected:
    void showEvent(QShowEvent* e) override;
};

extern QPointer<TfrmFindServer> frmFindServer;

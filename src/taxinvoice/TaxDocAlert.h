#pragma once
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

// "알림" for an invoice already sent and confirmed.
class TfrmTaxDocAlert : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTaxDocAlert(QWidget* parent = nullptr);
    QPushButton* sbExit;
    QLineEdit *edClient, *edPK, *edPKB, *edCustEmail1, *edCustEmail2, *edCustCpPn;
};

// "알림" for an invoice sent whose result has not come back.
class TfrmTaxDocAlert2 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTaxDocAlert2(QWidget* parent = nullptr);
    QPushButton* sbExit;
};

extern QPointer<TfrmTaxDocAlert> frmTaxDocAlert;
extern QPointer<TfrmTaxDocAlert2> frmTaxDocAlert2;

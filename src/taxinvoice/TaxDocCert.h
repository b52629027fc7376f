#pragma once
#include <QDialog>

class QLineEdit;
class QTableWidget;

// "인증서 선택": the signing certificates of this PC (subject, issuer, valid
// until) and the certificate password. Shown through execModal.
class TfrmCertChoose : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCertChoose(QWidget* parent = nullptr);
    QTableWidget* stList;
    QLineEdit* edPassword;
};

// Makes the certificate toolkit ask through TfrmCertChoose (once per process).
void installCertificateDialog();

#pragma once
#include "taxinvoice/IssueRequest.h"
#include "taxinvoice/Issuance.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CertToolkit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "국세청 전송": issues one stored sales invoice electronically. The opener hands
// it a request (kind, keys, the receiver's addresses and names; the hidden
// fields show it) and the user presses "전송": the checks and the certificate
// here, then the send itself by the issuance unit (taxinvoice/Issuance), whose
// outcome this window words; the opener is shown the row as stored, then the
// text-message and e-mail notices go.
class TfrmTaxDoc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTaxDoc(QWidget* parent = nullptr);
    ~TfrmTaxDoc() override;

    QLabel* laTitle;
    QLineEdit *edClient, *edPK, *edPKB, *edCustEmail1, *edCustEmail2, *edIssueid, *edCustCpPn, *edHQCName,
        *edCustCName, *edCustCpName, *edUserR, *edUserDN;
    QPlainTextEdit* Memo1;
    QPushButton *sbSendNTS, *sbExit, *sbMail;

    void sbSendNTSClick();
    void sbMailClick();

    // The send to make; the hidden fields show it.
    void setRequest(const IssueRequest& r);
    const IssueRequest& request() const { return m_request; }

    // The certificate chosen for this press of "전송".
    QString SendDN;

    // The accepted certificate policies, each followed by "|".
    static QString policyText();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    enum class Sheet { Failed, Registered, Issued };
    Sheet sendSheet(bool taxFree, const QString& key, bool amended, bool kindDefault, const QString& writeKind);
    void SendTaxSale();
    void SendTaxSaleAmend1();
    void SendTaxSaleAmend2A();
    void SendTaxSaleAmend2B();
    void SendTaxFreeSale();
    void SendTaxFreeSaleAmend1();
    void SendTaxFreeSaleAmend2A();
    void SendTaxFreeSaleAmend2B();
    void sendOne(bool taxFree, bool amended, const QString& writeKind);
    bool sendTwo(bool taxFree);
    void sendSheetB(bool taxFree);
    void mailSheetA(bool taxFree);
    void PostSMS();
    QString InitSign();
    bool SignXml(const QString& path);
    void wipeSecrets();

    std::unique_ptr<CertToolkit> AxCrossCert1;
    IssueRequest m_request;
    // The sheet this press issued last.
    Issuance::Outcome m_issued;
    // How sheet A of a pair went.
    Sheet m_sheetA = Sheet::Failed;
};

extern QPointer<TfrmTaxDoc> frmTaxDoc;

// Brings the issuance window to the front (or opens it) for the request.
TfrmTaxDoc* openIssuance(const IssueRequest& r);

// The settings of the certificate authority's status and directory servers
// ("Service\cert.ini" in the program folder).
struct CertServers {
    QString status, directory;
    static CertServers read();
};

/*
 * Prepares all that a send needs before a test body runs: a simulated service with a fixed date, a
 * certificate on disk, a toolkit that has chosen it, and a request naming the company and the
 * signer. The order in SetUp matters, because ChooseCertificate depends on the store root, the
 * certificate, the dialog handler and the initialised toolkit. signer() works with the kit and dn
 * left by SetUp, and its closure holds this, so it must not outlive the test.
 */
#pragma once
#include "SignedInFixture.h"
#include "TestCertificate.h"
#include "platform/AnsiFile.h"
#include "platform/PrivateFile.h"
#include "service/CertToolkit.h"
#include "service/ServiceSimulation.h"
#include "taxinvoice/Issuance.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxDocCert.h"
#include "ui/Modal.h"

#include <QFile>
#include <QTableWidget>

// A signed-in book beside the service simulation, with a test certificate
// that the certificate dialog chooses, and the send signing in place as the
// issuance window does.
class SendingTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        sim = &ServiceSimulation::install();
        sim->setServiceDate("20240405");
        CertToolkit::setStoreRoot(file("NPKI"));
        ASSERT_TRUE(TestCertificate::makeCertificate(file("ca"), file("NPKI"), "1234567890", "HanbitSign"));
        setModalHandler([](QDialog* d) {
            auto* c = qobject_cast<TfrmCertChoose*>(d);
            // Any other dialog is answered Rejected, so only the certificate choice can go
            // through.
            if (!c)
                return int(QDialog::Rejected);
            c->stList->selectRow(0);
            c->edPassword->setText(TestCertificate::kPassword);
            return int(QDialog::Accepted);
        });
        installCertificateDialog();
        const CertServers servers = CertServers::read();
        ASSERT_EQ(kit.InitToolkit(servers.status, 4502, servers.directory, 389, servers.directory, 389,
                                  QStringLiteral("CN=ROOT-RSA-CRL,OU=ROOTCA,O=KISA,C=KR"), QStringLiteral("no"),
                                  TfrmTaxDoc::policyText()),
                  0);
        dn = kit.ChooseCertificate();
        ASSERT_FALSE(dn.isEmpty());
        request.company = TaxDocData::Company{"hanbit", "M001", "회계팀", "김민수", "010-1111-2222", "kim@hanbit.kr"};
        request.companyEin = "1234567890";
        request.userR = kit.GetCertR(dn, 0);
    }
    void TearDown() override
    {
        // The handler and the store root are set outside this object, so they are cleared here or
        // the next test would inherit them.
        setModalHandler({});
        CertToolkit::setStoreRoot({});
        SignedInTest::TearDown();
    }

    // The document signed in place, as the issuance window signs it.
    Issuance::Sign signer()
    {
        return [this](const QString& path) {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                return false;
            // Existing CRLF pairs are collapsed first, otherwise they would become CR CR LF:
            // "a\r\nb\n" ends as "a\r\nb\r\n".
            QString text = AnsiFile::decode(in.readAll()).replace("\r\n", "\n").replace("\n", "\r\n");
            if (!text.endsWith("\r\n"))
                text += "\r\n";
            const QString signedText = kit.SignText(dn, 0, text, 0);
            // An empty signature stops before the write, leaving the file as it was and reporting
            // failure.
            return !signedText.isEmpty() && PrivateFile::write(path, AnsiFile::encode(signedText));
        };
    }

    ServiceSimulation* sim = nullptr;
    CertToolkit kit;
    QString dn;
    // SetUp leaves the kind and key of the invoice for the test to fill in before sending.
    Issuance::Request request;
};

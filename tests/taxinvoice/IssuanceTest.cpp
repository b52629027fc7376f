// The send of an invoice as a unit below the windows, driven without a window:
// its states, its guard met at every step by what another PC or the line does
// meanwhile, and what it leaves of the database's transactions.
#include "SignedInFixture.h"
#include "TestCertificate.h"

#include "core/AmountText.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AnsiFile.h"
#include "platform/PrivateFile.h"
#include "service/CertToolkit.h"
#include "service/ServiceSimulation.h"
#include "shell/SessionState.h"
#include "taxinvoice/IssueState.h"
#include "taxinvoice/Issuance.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxDocCert.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/Modal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

class IssuanceTest : public SignedInTest {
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
        other = addDatabaseFile("otherPc", dm->main().databaseName());
        ASSERT_TRUE(other.open());
    }
    void TearDown() override
    {
        other.close();
        other = {};
        QSqlDatabase::removeDatabase("otherPc");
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
            QString text = AnsiFile::decode(in.readAll()).replace("\r\n", "\n").replace("\n", "\r\n");
            if (!text.endsWith("\r\n"))
                text += "\r\n";
            const QString signedText = kit.SignText(dn, 0, text, 0);
            return !signedText.isEmpty() && PrivateFile::write(path, AnsiFile::encode(signedText));
        };
    }

    Issuance::Outcome send(const QString& key)
    {
        request.key = key;
        return Issuance::send(dm->main(), *sim, request, signer());
    }

    // An invoice of one line at `supply` and a tenth of it as tax.
    QString stored(const QString& key, qint64 supply = 2500)
    {
        TaxInvoice inv;
        inv.pk = key;
        inv.date = "2024-04-01";
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.hqEin = company.ein;
        inv.custPk = "C1";
        inv.custName = "가나상사";
        inv.custEin = "211-22-33333";
        inv.custCat1 = "C";
        inv.custCpPn = "010-2222-3333";
        InvoiceLine l;
        l.date = "04-01";
        l.name = "연필";
        l.qty = Money::fromWon(1);
        l.price = FormatAmountText(Money::fromWon(supply));
        l.supply = Money::fromWon(supply);
        l.tax = Money::fromWon(supply / 10);
        inv.lines.push_back(l);
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        return key;
    }

    // The other PC's change: the line raised to 3,500 / 350.
    TaxSaleStore::Outcome raise(const QString& key)
    {
        std::optional<TaxInvoice> inv = TaxSaleStore::load(other, InvoiceKind::Taxed, key);
        if (!inv)
            return TaxSaleStore::Outcome::NotFound;
        inv->lines[0].supply = Money::fromWon(3500);
        inv->lines[0].tax = Money::fromWon(350);
        inv->lines[0].price = "3,500";
        inv->supply = Money::fromWon(3500);
        inv->tax = Money::fromWon(350);
        inv->total = Money::fromWon(3850);
        return TaxSaleStore::update(other, *inv).outcome;
    }

    // The time the row's mark held for has passed.
    void runOut(const QString& key)
    {
        Transaction tx(other);
        Query q(other, "update taxSale1 set ts_issueUntil = dateadd(-1 second to current_timestamp) where ts_pk = :k");
        q.param("k", key);
        q.exec();
        tx.commit();
    }

    QString col(const QString& key, const QString& column)
    {
        return scalar(QStringLiteral("select %1 as n from taxSale1 where ts_pk = :k").arg(column), {{"k", key}});
    }

    // The supplies of the documents the service accepted for `key`.
    QStringList accepted(const QString& key)
    {
        QStringList out;
        for (const ServiceSimulation::EtaxDoc& d : sim->etaxDocs()) {
            if (d.stage != 2 || !d.payload.contains("_n5=" + key + "_"))
                continue;
            QFile f(d.xmlPath);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out << QRegularExpression("<ChargeTotalAmount>([0-9-]+)</ChargeTotalAmount>").match(QString::fromLatin1(f.readAll())).captured(1);
        }
        return out;
    }

    // What the service holds of `key` is what is stored: issued once with the stored supply, or nothing.
    void expectIssuedAsStored(const QString& key)
    {
        const QString issueId = col(key, "ts_issueId");
        const QStringList held = accepted(key);
        if (issueId.isEmpty()) {
            EXPECT_TRUE(held.isEmpty()) << "the service holds an invoice the program does not";
        } else {
            EXPECT_EQ(held, QStringList{scalar("select cast(ts_supply as integer) as n from taxSale1 where ts_pk = :k", {{"k", key}})});
        }
    }

    ServiceSimulation* sim = nullptr;
    CertToolkit kit;
    QString dn;
    Issuance::Request request;
    QSqlDatabase other;
};

}

// The states in order: marked, registered, submitted, written back; the row
// comes back as stored, unmarked; a second send finds it issued and sends
// nothing. A PC left open after sends keeps no transaction open: the oldest
// active transaction moves past the sends.
TEST_F(IssuanceTest, ASendRunsItsStatesToTheApprovalNumberAndKeepsNoTransactionOpen)
{
    const QString key = stored("20240401101010001");
    sim->clearCalls();
    const Issuance::Outcome o = send(key);
    ASSERT_EQ(o.kind, Issuance::Outcome::Issued) << Issuance::words(o).join("|").toStdString();
    EXPECT_EQ(o.state, Issuance::State::WrittenBack);
    EXPECT_EQ(sim->callNames().filter(QRegularExpression("^(ShowTASId|ShowTASCode|SubmitTASXml)$")),
              (QStringList{"ShowTASId", "ShowTASCode", "SubmitTASXml"}));
    ASSERT_TRUE(o.stored);
    EXPECT_EQ(o.stored->issueId, o.issueId);
    EXPECT_EQ(o.stored->sendDate, o.sendDate);
    EXPECT_TRUE(col(key, "ts_issuing").isEmpty());
    expectIssuedAsStored(key);
    sim->clearCalls();
    EXPECT_EQ(send(key).kind, Issuance::Outcome::IssuedBefore);
    EXPECT_FALSE(sim->callNames().contains("SubmitTASXml"));

    send(stored("20240401101010002"));
    const QString after = scalar("select mon$next_transaction as n from mon$database");
    for (int i = 0; i < 3; ++i)
        exec("update taxSale1 set ts_memo = ts_memo where ts_pk = :k", {{"k", key}});
    EXPECT_GT(scalar("select mon$oldest_active as n from mon$database").toLongLong(), after.toLongLong());
}

// While a call to the service is on the line, the send's mark runs out and
// another PC settles the row and changes it (or the line drops the sender's
// connection): the send stops before it goes further, the service holds
// nothing that is not stored, and the row is settled once and sent again.
TEST_F(IssuanceTest, ASendWhoseGuardIsGoneStopsAndTheServiceHoldsWhatIsStored)
{
    struct Case {
        const char* call;
        bool callRunsOut;       // the call itself outlived its deadline (else it returned in time)
        Issuance::Outcome::Kind kind;
    };
    const Case cases[] = {
        {"ShowTASId", false, Issuance::Outcome::GuardLost},
        {"ShowTASId", true, Issuance::Outcome::Busy},
        {"ShowTASCode", false, Issuance::Outcome::GuardLost},
        {"ShowTASCode", true, Issuance::Outcome::Busy},
        {"SubmitTASXml", true, Issuance::Outcome::SubmitFailed},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.callRunsOut ? " outliving its deadline" : " in time"));
        const QString key = stored(QStringLiteral("2024040110102%1").arg(n++, 4, 10, QLatin1Char('0')));
        TaxSaleStore::Outcome changed = TaxSaleStore::Outcome::NotFound;
        IssueState::Settled settled;
        sim->duringNext(c.call, [&] {
            runOut(key);
            // Time passes: a deadline the send gave the call has passed too.
            if (c.callRunsOut && !sim->deadline().isForever())
                sim->setDeadline(QDeadlineTimer(0));
            settled = IssueState::settle(other, *sim);
            changed = raise(key);
        });
        const Issuance::Outcome o = send(key);
        EXPECT_EQ(o.kind, c.kind) << Issuance::words(o).join("|").toStdString();
        EXPECT_EQ(settled.cleared, 1);
        EXPECT_EQ(changed, TaxSaleStore::Outcome::Saved);
        EXPECT_TRUE(col(key, "ts_issueId").isEmpty());
        EXPECT_TRUE(col(key, "ts_issuing").isEmpty());
        expectIssuedAsStored(key);
        // The window shows what is stored: the other PC's amounts.
        ASSERT_TRUE(o.stored);
        EXPECT_EQ(o.stored->supply, Money::fromWon(3500));
        // Sent again, the stored amounts are issued, once.
        EXPECT_EQ(send(key).kind, Issuance::Outcome::Issued);
        expectIssuedAsStored(key);
    }
}

// The sender's connection drops while the service takes the signed document:
// the approval number cannot be stored, the send says so and stops; the row
// stays held while its mark holds, and once it ran out a start stores the
// approval number the service gave, once.
TEST_F(IssuanceTest, AConnectionDroppedMidSendIsSettledOnceTheMarkRunsOut)
{
    const QString key = stored("20240401101010003");
    QSqlDatabase db = dm->main();
    sim->duringNext("SubmitTASXml", [&] { db.close(); });
    const Issuance::Outcome o = send(key);
    ASSERT_TRUE(db.open());
    EXPECT_EQ(o.kind, Issuance::Outcome::GuardLost);
    EXPECT_EQ(o.state, Issuance::State::Submitted);
    EXPECT_TRUE(Issuance::words(o).value(0).contains("승인번호를 저장하지 않고 멈췄습니다")) << Issuance::words(o).join("|").toStdString();
    EXPECT_FALSE(col(key, "ts_issuing").isEmpty());
    // This PC's next send while that mark holds is told it waits for this
    // PC's own earlier send, and from when it can be sent; nothing is sent.
    sim->clearCalls();
    const Issuance::Outcome again = send(key);
    EXPECT_EQ(again.kind, Issuance::Outcome::OwnSendLeft);
    EXPECT_GT(again.secondsLeft, 0);
    EXPECT_LE(again.secondsLeft, 120);
    const QString told = Issuance::words(again).join("|");
    EXPECT_TRUE(told.contains("이 PC에서 조금 전에 한")) << told.toStdString();
    EXPECT_TRUE(told.contains(again.retryAt.toString("HH:mm:ss"))) << told.toStdString();
    EXPECT_FALSE(told.contains("다른 PC")) << told.toStdString();
    EXPECT_TRUE(sim->callNames().isEmpty());
    EXPECT_EQ(IssueState::settle(dm->main(), *sim).issued, 0);
    EXPECT_EQ(raise(key), TaxSaleStore::Outcome::Refused);   // being sent: its mark holds
    runOut(key);
    EXPECT_EQ(IssueState::settle(dm->main(), *sim).issued, 1);
    EXPECT_EQ(col(key, "ts_issueId").size(), 24);
    expectIssuedAsStored(key);
}

// Two PCs starting together settle a mark left behind: each tells only the
// rows its own update wrote, so the send is told once.
TEST_F(IssuanceTest, AMarkSettledByTwoStartsAtOnceIsToldOnce)
{
    const QString key = stored("20240401101010004");
    sim->duringNext("SubmitTASXml", [&] { dm->main().close(); });
    send(key);
    QSqlDatabase db = dm->main();
    ASSERT_TRUE(db.open());
    runOut(key);
    IssueState::Settled there;
    sim->duringNext("ShowDocState", [&] { there = IssueState::settle(other, *sim); });
    const IssueState::Settled here = IssueState::settle(dm->main(), *sim);
    EXPECT_EQ(here.issued + there.issued, 1);
    EXPECT_EQ(here.cleared + there.cleared + here.left + there.left, 0);
    expectIssuedAsStored(key);
}

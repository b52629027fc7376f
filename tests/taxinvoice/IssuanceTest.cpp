// The send of an invoice as a unit below the windows, driven without a window:
// its states, its guard met at every step by what another PC or the line does
// meanwhile, and what it leaves of the database's transactions.
#include "SendingFixture.h"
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
#include "taxinvoice/TaxInvoiceList.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/Modal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>

#include <rapidcheck/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

class IssuanceTest : public SendingTest {
protected:
    void SetUp() override
    {
        SendingTest::SetUp();
        if (HasFatalFailure())
            return;
        other = addDatabaseFile("otherPc", dm->main().databaseName());
        ASSERT_TRUE(other.open());
    }
    void TearDown() override
    {
        other.close();
        other = {};
        QSqlDatabase::removeDatabase("otherPc");
        SendingTest::TearDown();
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

    // The server's clock moved by `seconds` (forward when positive): every
    // moment a mark holds until, as that clock reads it, moves the other way.
    void stepClock(int seconds)
    {
        Transaction tx(other);
        Query q(other, "update taxSale1 set ts_issueUntil = dateadd(:s second to ts_issueUntil) where ts_issueUntil is not null");
        q.param("s", -seconds);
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
        // The settle withdrew the document id: the service takes no values for it.
        {"ShowTASCode", false, Issuance::Outcome::Busy},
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

// The signed document reaches the service but its answer does not reach the
// sender (the call gives up at its deadline). The failure is reported, which
// withdraws the document id unless the service took it: only that answer
// frees the row. Where the report is lost too, the row keeps its document id
// whatever the time: no change, no deletion (told it is not issued), and the
// next send resumes that id, storing the late acceptance or finishing it,
// never a second document.
TEST_F(IssuanceTest, ASubmissionThatMayStillLandKeepsTheRowTheServicesUntilItAnswers)
{
    int n = 0;
    for (const bool reportLost : {false, true})
        for (const bool lands : {false, true}) {
            SCOPED_TRACE(std::string(reportLost ? "the report lost" : "the report taken") + (lands ? ", landing late" : ""));
            const QString key = stored(QStringLiteral("2024040110103%1").arg(n++, 4, 10, QLatin1Char('0')));
            sim->submitLateNext("SubmitTASXml");
            sim->duringNext("SubmitTASXml", [&] { sim->setDeadline(QDeadlineTimer(0)); });
            if (reportLost)
                sim->fail("CustomF01:26", -100);
            const Issuance::Outcome o = send(key);
            sim->clearInjections();
            EXPECT_EQ(o.kind, Issuance::Outcome::SubmitFailed);
            EXPECT_TRUE(col(key, "ts_issuing").isEmpty());
            if (!reportLost) {
                // Withdrawn: the row is the user's again and the late document is never taken.
                EXPECT_FALSE(o.docKept);
                EXPECT_TRUE(col(key, "ts_refDocId").isEmpty());
                EXPECT_EQ(raise(key), TaxSaleStore::Outcome::Saved);
                EXPECT_EQ(sim->landLate(), 0);
                EXPECT_EQ(send(key).kind, Issuance::Outcome::Issued);
                EXPECT_EQ(accepted(key), QStringList{"3500"});
                continue;
            }
            const QString docId = col(key, "ts_refDocId");
            ASSERT_FALSE(docId.isEmpty());
            EXPECT_TRUE(o.docKept);
            EXPECT_TRUE(Issuance::words(o).join("|").contains(docId)) << Issuance::words(o).join("|").toStdString();
            // Another PC's change and deletion are refused, long after any mark ran out.
            EXPECT_NE(raise(key), TaxSaleStore::Outcome::Saved);
            QString why;
            EXPECT_EQ(TaxInvoiceList::remove(other, InvoiceKind::Taxed, {key}, TradeSide::Sale, &why),
                      TaxInvoiceList::Removal::Issued);
            const TaxInvoiceList::DeletePlan plan = TaxInvoiceList::planDelete(other, InvoiceKind::Taxed, key);
            EXPECT_EQ(plan.kind, TaxInvoiceList::DeletePlan::AtService);
            EXPECT_FALSE(plan.message(InvoiceKind::Taxed).contains("전자세금계산서는 삭제할 수 없습니다.")) << plan.message(InvoiceKind::Taxed).toStdString();
            if (lands) {
                EXPECT_EQ(sim->landLate(), 1);
            }
            // Sent again: the same document id, the stored amounts, once.
            sim->clearCalls();
            const Issuance::Outcome again = send(key);
            EXPECT_EQ(again.kind, Issuance::Outcome::Issued) << Issuance::words(again).join("|").toStdString();
            EXPECT_EQ(again.docId, docId);
            EXPECT_FALSE(sim->callNames().contains("ShowTASId"));
            EXPECT_EQ(sim->landLate(), 0);
            EXPECT_EQ(accepted(key), QStringList{"2500"});
            expectIssuedAsStored(key);
        }
}

// While the signed document is on its line the server's clock is put forward
// (the mark runs out early) and another PC settles the row and changes it;
// the service takes the document before or after that PC asked. Whichever
// comes first, the service's answer decides: issued with the amounts signed,
// or withdrawn and the change issued later, one document either way.
TEST_F(IssuanceTest, AClockPutForwardDuringTheSubmissionLeavesOneDocumentAsStored)
{
    int n = 0;
    for (const int step : {150, 600})
        for (const bool landsFirst : {false, true}) {
            SCOPED_TRACE(std::to_string(step) + (landsFirst ? " s, taken before the other PC asks" : " s, taken after"));
            const QString key = stored(QStringLiteral("2024040110104%1").arg(n++, 4, 10, QLatin1Char('0')));
            IssueState::Settled settled;
            TaxSaleStore::Outcome changed = TaxSaleStore::Outcome::NotFound;
            sim->submitLateNext("SubmitTASXml");
            sim->duringNext("SubmitTASXml", [&] { sim->setDeadline(QDeadlineTimer(0)); });
            sim->duringNext("SubmitTASXml:line", [&] {
                stepClock(step);
                if (landsFirst)
                    sim->landLate();
                settled = IssueState::settle(other, *sim);
                changed = raise(key);
                sim->landLate();
            });
            send(key);
            EXPECT_EQ(settled.issued, landsFirst ? 1 : 0);
            EXPECT_EQ(settled.cleared, landsFirst ? 0 : 1);
            EXPECT_EQ(changed, landsFirst ? TaxSaleStore::Outcome::Issued : TaxSaleStore::Outcome::Saved);
            EXPECT_TRUE(col(key, "ts_issuing").isEmpty());
            expectIssuedAsStored(key);
            if (!landsFirst) {
                EXPECT_TRUE(accepted(key).isEmpty());
                EXPECT_EQ(send(key).kind, Issuance::Outcome::Issued);
            }
            EXPECT_EQ(accepted(key), QStringList{landsFirst ? "2500" : "3500"});
            expectIssuedAsStored(key);
        }
}

// The server's clock set back ten minutes after a send was cut off: its mark
// holds no longer than one lease as that clock now reads, so the row is not
// held for the time the clock was moved.
TEST_F(IssuanceTest, AClockSetBackDoesNotStretchAMark)
{
    const QString key = stored("20240401101010005");
    QSqlDatabase db = dm->main();
    sim->duringNext("SubmitTASXml", [&] { db.close(); });
    send(key);
    ASSERT_TRUE(db.open());
    ASSERT_FALSE(IssueState::sending(other, InvoiceKind::Taxed, {key}).isEmpty());
    stepClock(-600);
    EXPECT_TRUE(IssueState::sending(other, InvoiceKind::Taxed, {key}).isEmpty());
    EXPECT_EQ(IssueState::settle(other, *sim).issued, 1);
    expectIssuedAsStored(key);
}

// This PC's own send cut off, told as its own after a restart (the mark
// written by an earlier run), with the time from which it can be sent again:
// on 전송, 저장, 삭제 and at the sign-in. Another PC's is told with that PC's
// name. A row held only by its document id is refused deletion as not issued.
TEST_F(IssuanceTest, ThisPcsOwnCutOffSendIsToldAsItsOwnAfterARestart)
{
    const QString key = stored("20240401101010007");
    {
        // An earlier run of the program on this PC marked the row and ended there.
        Transaction tx(other);
        ASSERT_TRUE(IssueState::mark(tx, InvoiceKind::Taxed, key, IssueState::newMark()));
        tx.commit();
    }
    const QRegularExpression time("[0-9]{2}:[0-9]{2}:[0-9]{2} 이후");
    sim->clearCalls();
    const Issuance::Outcome o = send(key);
    EXPECT_EQ(o.kind, Issuance::Outcome::OwnSendLeft);
    const QString told = Issuance::words(o).join("|");
    EXPECT_TRUE(told.contains("이 PC에서") && told.contains(o.retryAt.toString("HH:mm:ss"))) << told.toStdString();
    EXPECT_TRUE(sim->callNames().isEmpty());
    QString why;
    EXPECT_EQ(TaxInvoiceList::remove(dm->main(), InvoiceKind::Taxed, {key}, TradeSide::Sale, &why), TaxInvoiceList::Removal::Later);
    EXPECT_TRUE(why.startsWith("이 PC에서") && why.contains(time) && !why.contains("다른 PC")) << why.toStdString();
    std::optional<TaxInvoice> inv = TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key);
    ASSERT_TRUE(inv);
    inv->memo = "고침";
    const TaxSaleStore::SaveResult saved = TaxSaleStore::update(dm->main(), *inv);
    ASSERT_TRUE(saved.refusal);
    EXPECT_TRUE(saved.refusal->message.startsWith("이 PC에서") && saved.refusal->message.contains(time))
        << saved.refusal->message.toStdString();
    const QString signIn = IssueState::settledMessage(IssueState::settle(dm->main(), *sim));
    EXPECT_TRUE(signIn.startsWith("이 PC에서") && signIn.contains(time)) << signIn.toStdString();

    // Another PC's mark names that PC.
    const QString theirs = stored("20240401101010008");
    {
        Transaction tx(other);
        ASSERT_TRUE(IssueState::mark(tx, InvoiceKind::Taxed, theirs, IssueState::newMark(), "경리PC"));
        tx.commit();
    }
    EXPECT_EQ(send(theirs).kind, Issuance::Outcome::Sending);
    EXPECT_TRUE(IssueState::sendingWords(dm->main(), InvoiceKind::Taxed, {theirs}).contains("경리PC"));

    // Cut off after its document id, nothing accepted, the service not answering:
    // once the mark ran out, deletion is refused as a send not yet answered, not as an issued invoice.
    const QString cut = stored("20240401101010009");
    sim->inject("ShowDocState", -1);
    sim->duringNext("ShowTASCode", [&] { dm->main().close(); });
    send(cut);
    QSqlDatabase db = dm->main();
    ASSERT_TRUE(db.open());
    runOut(cut);
    const IssueState::Settled left = IssueState::settle(dm->main(), *sim);
    EXPECT_EQ(left.left, 1);
    const QString leftTold = IssueState::settledMessage(left);
    EXPECT_TRUE(leftTold.contains("- 이 PC에서") && leftTold.contains("확인하지 못했습니다")) << leftTold.toStdString();
    sim->clearInjections();
    const TaxInvoiceList::DeletePlan plan = TaxInvoiceList::planDelete(dm->main(), InvoiceKind::Taxed, cut);
    EXPECT_EQ(plan.kind, TaxInvoiceList::DeletePlan::AtService);
    EXPECT_FALSE(plan.message(InvoiceKind::Taxed).contains("전자세금계산서는 삭제할 수 없습니다."));
    // Now the service answers: registered and nothing submitted, withdrawn on the report, the row freed.
    const IssueState::Settled freed = IssueState::settle(dm->main(), *sim);
    EXPECT_EQ(freed.cleared, 1);
    EXPECT_TRUE(col(cut, "ts_refDocId").isEmpty());
    EXPECT_EQ(TaxInvoiceList::planDelete(dm->main(), InvoiceKind::Taxed, cut).kind, TaxInvoiceList::DeletePlan::Delete);
}

// Random sequences over a few invoices: sends that go through, whose answer is
// lost on the line (the failure report taken or lost too), or whose PC is cut
// off once the service took the document; documents landing late; the
// server's clock put forward, set back or nudged; another PC settling,
// changing and deleting. A plain model says whose each row is and what every
// step comes to; after every step the rows are as it says, and the service
// never holds a document the rows do not: at most one per invoice, and only
// with the amounts stored.
namespace {
enum IssueAct { Send, SendLost, SendLostReport, SendCut, Land, ClockForward, ClockBack, ClockNudge, Settle, Change, Delete, IssueActs };
struct IssueOp {
    int act = Send;
    int row = 0;
};
}

namespace rc {
template <>
struct Arbitrary<IssueOp> {
    static Gen<IssueOp> arbitrary()
    {
        return gen::build<IssueOp>(gen::set(&IssueOp::act, gen::inRange(0, int(IssueActs))),
                                   gen::set(&IssueOp::row, gen::inRange(0, 3)));
    }
};
}

TEST_F(IssuanceTest, NoSequenceOfSendsLateAnswersAndClockStepsIssuesWhatIsNotStored)
{
    // The model's row.
    struct MRow {
        QString key;
        bool gone = false, issued = false;
        bool doc = false;           // a document id on the row
        bool holding = false;       // this PC's mark, still holding
        bool marked = false;        // a mark on the row, holding or run out
        bool accepted = false;      // the service took a document for its id, not yet stored
        bool onLine = false;        // a document for its id on its line, not withdrawn
        qint64 supply = 2500;
        int nudged = 0;             // seconds the clock was nudged since its mark was written
    };
    int made = 0;
    std::map<std::string, int> tally;
    const auto run = [&](const std::vector<IssueOp>& ops) {
        std::vector<MRow> rows(3);
        for (MRow& r : rows) {
            r.key = stored(QStringLiteral("2024040211%1").arg(made++, 7, 10, QLatin1Char('0')));
        }
        const auto check = [&](const MRow& m, const char* after) {
            const QString issueId = col(m.key, "ts_issueId");
            const bool gone = scalar("select count(*) as n from taxSale1 where ts_pk = :k", {{"k", m.key}}) == "0";
            if (gone != m.gone || issueId.isEmpty() == m.issued || col(m.key, "ts_refDocId").isEmpty() == m.doc
                || (!gone && col(m.key, "cast(ts_supply as integer)") != QString::number(m.supply)))
                RC_FAIL(std::string("after ") + after + ", " + m.key.toStdString() + " is not as the model says: issued "
                        + issueId.toStdString() + ", doc " + col(m.key, "ts_refDocId").toStdString() + ", supply "
                        + col(m.key, "cast(ts_supply as integer)").toStdString());
            const QStringList held = accepted(m.key);
            if (held.size() > 1)
                RC_FAIL("the service holds two documents for " + m.key.toStdString());
            if (m.issued && held != QStringList{QString::number(m.supply)})
                RC_FAIL("issued " + m.key.toStdString() + " is not the service's document");
            if (!m.issued && !m.doc && !m.marked) {
                if (!held.isEmpty())
                    RC_FAIL("the service holds a document for the free row " + m.key.toStdString());
                for (const ServiceSimulation::EtaxDoc& d : sim->etaxDocs())
                    if (d.payload.contains("_n5=" + m.key + "_") && d.stage == 1 && !d.onLine.isEmpty())
                        RC_FAIL("a document for the free row " + m.key.toStdString() + " may still land");
            }
        };
        const char* names[] = {"send", "send lost", "send lost, report taken", "send cut", "land", "clock +600",
                               "clock -600", "clock +10", "settle", "change", "delete"};
        for (const IssueOp& op : ops) {
            MRow& m = rows[size_t(op.row)];
            const bool free = !m.gone && !m.issued && !m.holding;
            Issuance::Outcome::Kind want = Issuance::Outcome::NotFound;
            Issuance::Outcome::Kind got = Issuance::Outcome::NotFound;
            switch (op.act) {
            case Send:
            case SendLost:
            case SendLostReport:
            case SendCut: {
                QSqlDatabase db = dm->main();
                if (op.act == SendLost || op.act == SendLostReport) {
                    sim->submitLateNext("SubmitTASXml");
                    sim->duringNext("SubmitTASXml", [&] { sim->setDeadline(QDeadlineTimer(0)); });
                    if (op.act == SendLost)
                        sim->fail("CustomF01:26", -100);
                } else if (op.act == SendCut) {
                    sim->duringNext("SubmitTASXml", [&] { db.close(); });
                }
                const Issuance::Outcome o = send(m.key);
                sim->clearInjections();
                if (!db.isOpen())
                    db.open();
                got = o.kind;
                if (m.gone)
                    want = Issuance::Outcome::NotFound;
                else if (m.issued)
                    want = Issuance::Outcome::IssuedBefore;
                else if (m.holding)
                    want = Issuance::Outcome::OwnSendLeft;
                else if ((m.doc && m.accepted) || op.act == Send) {
                    want = Issuance::Outcome::Issued;
                    m = MRow{m.key, false, true, true, false, false, false, false, m.supply};
                } else if (op.act == SendCut) {
                    want = Issuance::Outcome::GuardLost;
                    m.doc = m.holding = m.marked = m.accepted = true;
                    m.onLine = false;
                    m.nudged = 0;
                } else if (op.act == SendLost) {
                    want = Issuance::Outcome::SubmitFailed;
                    m.doc = m.onLine = true;
                    m.marked = false;
                } else {
                    want = Issuance::Outcome::SubmitFailed;
                    m.doc = m.onLine = m.marked = false;
                }
                break;
            }
            case Land:
                sim->landLate();
                for (MRow& r : rows)
                    if (r.onLine) {
                        r.onLine = false;
                        r.accepted = true;
                    }
                break;
            case ClockForward:
            case ClockBack:
                stepClock(op.act == ClockForward ? 600 : -600);
                for (MRow& r : rows)
                    r.holding = false;
                break;
            case ClockNudge:
                // A few seconds, well inside a mark's time: it still holds.
                if (std::all_of(rows.begin(), rows.end(), [](const MRow& r) { return r.nudged < 40; })) {
                    stepClock(10);
                    for (MRow& r : rows)
                        r.nudged += 10;
                }
                break;
            case Settle:
                IssueState::settle(other, *sim);
                for (MRow& r : rows) {
                    if (r.gone || r.issued || r.holding || !(r.doc || r.marked))
                        continue;
                    if (r.accepted)
                        r.issued = true;
                    else
                        r.doc = r.onLine = false;
                    r.marked = r.accepted = false;
                }
                break;
            case Change:
            case Delete: {
                const bool takes = free && !m.doc;
                bool done = false;
                if (op.act == Change) {
                    done = raise(m.key) == TaxSaleStore::Outcome::Saved;
                } else {
                    done = TaxInvoiceList::remove(other, InvoiceKind::Taxed, {m.key}, TradeSide::Sale)
                           == TaxInvoiceList::Removal::Removed;
                }
                if (done != takes)
                    RC_FAIL(std::string(names[op.act]) + " of " + m.key.toStdString() + (done ? " was stored" : " was refused"));
                if (done && op.act == Change)
                    m.supply = 3500;
                if (done && op.act == Delete)
                    m.gone = true;
                break;
            }
            }
            ++tally[names[op.act] + std::string(got == want ? "" : " (outcome differs)")];
            if (op.act <= SendCut && got != want)
                RC_FAIL(std::string(names[op.act]) + " of " + m.key.toStdString() + " came to " + std::to_string(int(got))
                        + ", the model says " + std::to_string(int(want)));
            for (const MRow& r : rows)
                check(r, names[op.act]);
        }
        // Whatever is on a line lands, every mark runs out, a start settles the rest.
        sim->landLate();
        stepClock(600);
        IssueState::settle(other, *sim);
        for (MRow& r : rows) {
            if (!r.gone && !r.issued && (r.doc || r.marked)) {
                r.issued = r.accepted || r.onLine;
                r.doc = r.issued;
            }
            r.marked = r.holding = r.accepted = r.onLine = false;
            check(r, "the end");
        }
    };
    if (!std::getenv("RC_PARAMS"))
        setenv("RC_PARAMS", "seed=122 max_size=18 max_success=40", 1);
    rc::detail::checkGTest([&](const std::vector<IssueOp>& ops) { run(ops); });
    if (std::getenv("QVL_RANDOM_STATS"))
        for (const auto& [what, n] : tally)
            std::printf("%6d  %s\n", n, what.c_str());
}

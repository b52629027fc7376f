// Electronic issuance through the real screens against the service simulation: a
// test certificate authority, a signing certificate carrying the company's VID
// and a SEED-encrypted key; the signed document checked by xmlsec1 on its own.
#include "ScreenHarness.h"
#include "TestCertificate.h"
#include "ScreenFit.h"
#include "SignedInFixture.h"

#include "amend/AmendPairForm.h"
#include "taxinvoice/InvoiceChain.h"
#include "amend/Amendment.h"
#include "amend/AmendSheetForm.h"
#include "amend/AmendWindows.h"
#include "amend/TaxAmendSale2Edit.h"
#include "core/AmountText.h"
#include "core/Cp949.h"
#include "core/DateRoutines.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "platform/AppPaths.h"
#include "service/CertToolkit.h"
#include "service/ServiceSimulation.h"
#include "shell/QVMain.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxDocAlert.h"
#include "taxinvoice/TaxDocButtons.h"
#include "taxinvoice/TaxDocCert.h"
#include "taxinvoice/TaxDocData.h"
#include "taxinvoice/IssueState.h"
#include "taxinvoice/TaxInvoiceList.h"
#include "shell/SignInTasks.h"
#include "taxinvoice/TaxFreeSaleEdit.h"
#include "taxinvoice/TaxInvoiceScreens.h"
#include "taxinvoice/TaxListScreen.h"
#include "taxinvoice/TaxSaleEdit.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/MaskEdit.h"
#include "ui/Modal.h"
#include "ui/ProgramFont.h"

#include <QRegularExpression>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace {

using TestCertificate::kPassword;
using TestCertificate::makeCertificate;

class TaxDocTest : public SignedInTest {
protected:
    void SetUp() override
    {
        SignedInTest::SetUp();
        registerTaxInvoiceScreens();
        sim = &ServiceSimulation::install();
        sim->setServiceDate("20240405");
        CertToolkit::setStoreRoot(file("NPKI"));
        ASSERT_TRUE(makeCertificate(file("ca"), file("NPKI"), "1234567890", "HanbitSign"));
        exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_email, cust_enable)"
             " values ('C1', 'C', '1', '가나상사', '211-22-33333', '박가나', 'office@gana.kr', 'T')");
        exec("insert into cust_cp (cust_cp_pk, cust_pk, cust_cp_name, cust_cp_hp, cust_cp_mail, cust_cp_ord)"
             " values ('CP1', 'C1', '이담당', '010-2222-3333', 'lee@gana.kr', '01')");
        // The issuance reads the company and the service settings from the session.
        SessionState& st = Session::edit();
        st.siteId = "hanbit";
        st.sitePw = "pw";
        st.online = true;
        st.memberCode = "M001";
        st.company->ein = "123-45-67890";
        st.company->cpOrg = "회계팀";
        st.company->cpName = "김민수";
        st.company->cpPn = "010-1111-2222";
        st.company->cpMail = "kim@hanbit.kr";
        st.company->sms = true;
        st.senderNumber = "0212345678";
        st.serviceDate = "20240405";
        answerCertificate(kPassword);
    }
    void TearDown() override
    {
        setModalHandler({});
        if (frmTaxAmendSale2Edit)
            frmTaxAmendSale2Edit->closeDiscarding();
        for (QWidget* w : std::initializer_list<QWidget*>{frmTaxSaleEdit, frmTaxFreeSaleEdit, frmTaxDoc,
                                                          frmTaxDocAlert, frmTaxDocAlert2})
            if (w)
                w->close();
        flushDeletes();
        CertToolkit::setStoreRoot({});
        SignedInTest::TearDown();
    }
    // The service fails sheet B's registration right after sheet A was issued.
    void failSheetBAfterA()
    {
        Msg::setHandler([this](const Msg::Request& r) {
            messages.texts << r.text;
            if (r.text.contains("첫번째 장 전송완료"))
                sim->injectNext("ShowTASId", -1);
            return r.buttons == Msg::Buttons::Ok ? Msg::ResultOk : Msg::ResultYes;
        });
    }
    // The certificate dialog: the first certificate with `password`; Cancel after `tries` answers.
    void answerCertificate(const QString& password, int tries = 1000)
    {
        auto count = std::make_shared<int>(0);
        setModalHandler([password, tries, count](QDialog* d) {
            auto* c = qobject_cast<TfrmCertChoose*>(d);
            if (!c || ++*count > tries)
                return int(QDialog::Rejected);
            c->stList->selectRow(0);
            c->edPassword->setText(password);
            return int(QDialog::Accepted);
        });
    }
    QString stored(InvoiceKind kind, const QString& key, qint64 supply1 = 1234567, const QString& date = "2024-03-20")
    {
        TaxInvoice inv;
        inv.kind = kind;
        inv.pk = key;
        inv.date = date;
        inv.memo = QStringLiteral("3월_납품 & 운임");
        inv.custPk = QStringLiteral("C1");
        inv.custName = QStringLiteral("가나상사");
        inv.custEin = QStringLiteral("211-22-33333");
        inv.custCat1 = QStringLiteral("C");
        inv.custCpName = QStringLiteral("이담당");
        inv.custCpPn = QStringLiteral("010-2222-3333");
        inv.custEmail1 = QStringLiteral("stored@gana.kr");
        inv.hqPk = company.pk;
        inv.hqCName = company.cname;
        inv.hqEin = company.ein;
        inv.hqCeo = company.ceo;
        for (const auto& [name, supply] : {std::pair{"복사용지 <A4>", supply1}, std::pair{"운임", qint64(5000)}}) {
            InvoiceLine l;
            l.date = date.mid(5);
            l.name = QString::fromUtf8(name);
            l.qty = Money::fromWon(1);
            l.price = FormatAmountText(Money::fromWon(supply));
            l.supply = Money::fromWon(supply);
            if (kind == InvoiceKind::Taxed)
                l.tax = Money::fromWon(supply / 10);
            inv.lines.push_back(l);
        }
        EXPECT_EQ(TaxSaleStore::save(dm->main(), inv).outcome, TaxSaleStore::Outcome::Saved);
        return inv.pk;
    }
    // A taxed invoice stored, issued from its change screen (closed again)
    // and its result come back a success: what an amendment is made of.
    QString issuedOriginal(const QString& wanted)
    {
        const QString key = stored(InvoiceKind::Taxed, wanted);
        issue(InvoiceKind::Taxed, key);
        if (frmTaxSaleEdit)
            frmTaxSaleEdit->close();
        flushDeletes();
        exec("update taxSale1 set ts_result = 'SUC001' where ts_pk = :k", {{"k", key}});
        return key;
    }
    // A correction pair stored and sent from its change screen: sheet A
    // issued, the service refusing sheet B's 비고 (item 44).
    Amendment::Pair sheetBRefused(const QString& original)
    {
        const QString key = issuedOriginal(original);
        Amendment::Pair p = Amendment::startPair(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), "01", true);
        p.b.memo = QStringLiteral("저장된 비고");
        EXPECT_EQ(Amendment::savePair(dm->main(), p.a, p.b).result.outcome, TaxSaleStore::Outcome::Saved);
        AmendPairForm* f = openAmendPairChange(InvoiceKind::Taxed, p.a.pk);
        if (!f) {
            ADD_FAILURE() << "the pair screen did not open";
            return p;
        }
        f->sbSendNTS->click();
        if (frmTaxDoc) {
            Msg::setHandler([this](const Msg::Request& r) {
                messages.texts << r.text;
                if (r.text.contains("첫번째 장 전송완료"))
                    sim->inject("SubmitTASItem:44", -1);
                return r.buttons == Msg::Buttons::Ok ? Msg::ResultOk : Msg::ResultYes;
            });
            frmTaxDoc->sbSendNTS->click();
            flushDeletes();
        } else {
            ADD_FAILURE() << "the issuance window did not open";
        }
        f->closeDiscarding();
        flushDeletes();
        return p;
    }
    // The change screen's "전자세금계산서", then "전송" in the issuance window.
    void issue(InvoiceKind kind, const QString& key)
    {
        TaxInvoiceForm* f = openTaxInvoiceEdit(kind, key);
        ASSERT_TRUE(f);
        f->sbSendNTS->click();
        ASSERT_TRUE(frmTaxDoc);
        frmTaxDoc->sbSendNTS->click();
        flushDeletes();
    }
    QString col(InvoiceKind kind, const QString& key, const QString& column)
    {
        return scalar(QStringLiteral("select %1 as n from %2 where ts_pk = :k")
                          .arg(column, kind == InvoiceKind::Taxed ? "taxSale1" : "taxFreeSale1"),
                      {{"k", key}});
    }
    int registrations() const
    {
        int n = 0;
        for (const ServiceCall& c : sim->calls())
            n += (c.name == "ShowTASId" || c.name == "ShowTFSId") && c.result > 0;
        return n;
    }
    bool xmlsecVerifies(const QString& path)
    {
        QProcess p;
        p.start("xmlsec1", {"--verify", "--trusted-der", file("ca/ca.der"), path});
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }

    ServiceSimulation* sim = nullptr;
};

TEST_F(TaxDocTest, TaxAndTaxFreeInvoicesAreIssuedEndToEnd)
{
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        SCOPED_TRACE(kind == InvoiceKind::Taxed ? "taxed" : "tax-free");
        const bool taxed = kind == InvoiceKind::Taxed;
        const QString key = stored(kind, taxed ? "20240320101010001" : "20240320101010002");
        messages.clear();
        sim->clearCalls();
        issue(kind, key);
        EXPECT_EQ(messages.texts, (QStringList{"전자(세금)계산서 전송완료", "stored@gana.kr (으)로 메일이 전송되었습니다."}));
        const QString issueId = col(kind, key, "ts_issueId");
        EXPECT_EQ(issueId.size(), 24);
        EXPECT_TRUE(issueId.startsWith("20240405"));
        EXPECT_FALSE(col(kind, key, "ts_refDocId").isEmpty());
        EXPECT_EQ(col(kind, key, "ts_refdocstate"), "0");
        EXPECT_EQ(col(kind, key, "ts_sendDate"), "2024-04-05");
        // The opener shows what was stored.
        TaxInvoiceForm* f = taxed ? static_cast<TaxInvoiceForm*>(frmTaxSaleEdit) : frmTaxFreeSaleEdit;
        ASSERT_TRUE(f);
        EXPECT_EQ(f->edIssueId->text(), issueId);
        EXPECT_EQ(f->edSendDate->text(), "2024-04-05");
        // The signed file: the program's own check, then xmlsec1's.
        const QString xml = AppPaths::file(taxed ? "xdata.qv" : "fdata.qv");
        ASSERT_TRUE(QFile::exists(xml));
        EXPECT_TRUE(xmlsecVerifies(xml));
        // The signed invoice and what the service keeps of it are the user's alone.
        QStringList written{xml, AppPaths::file("Service\\etax.ini"), AppPaths::file("Service\\state.ini")};
        for (const auto& d : sim->etaxDocs())
            if (d.issueId == issueId)
                written << d.xmlPath;
        ASSERT_EQ(written.size(), 4);
        for (const QString& path : written)
            EXPECT_EQ(QFile::permissions(path) & QFile::Permissions(0x7777),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
                << path.toStdString();
        for (const char* folder : {"Service", "Service\\etax"})
            EXPECT_EQ(QFile::permissions(AppPaths::file(folder)) & QFile::Permissions(0x7777),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                          | QFile::ExeUser);
        QFile in(xml);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QString text = Cp949::decode(in.readAll());
        EXPECT_TRUE(text.startsWith("<?xml"));
        EXPECT_TRUE(text.contains("<NameText>복사용지 &lt;A4&gt;</NameText>"));
        EXPECT_TRUE(text.contains("<DescriptionText>3월_납품 &amp; 운임</DescriptionText>"));
        EXPECT_TRUE(text.contains("<ChargeTotalAmount>1239567</ChargeTotalAmount>"));
        EXPECT_EQ(text.contains("TaxTotalAmount"), taxed);
        EXPECT_EQ(text.count("<TaxInvoiceTradeLineItem>"), 2);
        EXPECT_TRUE(text.contains("<PurposeCode>01</PurposeCode>"));   // "영수"
        EXPECT_TRUE(text.contains("\r\n"));
        // One text message to the contact's phone.
        const QStringList sms = sim->sentMessages();
        ASSERT_FALSE(sms.isEmpty());
        EXPECT_TRUE(sms.last().contains("01022223333"));
        EXPECT_TRUE(sms.last().contains(taxed ? "세금계산서를 발행했습니다." : ">에서 계산서를 발행했습니다."));
        EXPECT_EQ(registrations(), 1);
        f->close();
        flushDeletes();
    }
    EXPECT_EQ(sim->sentMessages().size(), 2);
}

// The certificate dialog opens with its first certificate chosen and the
// password box taking what the user types first.
TEST_F(TaxDocTest, TheCertificatePasswordTakesWhatIsTypedFirst)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010003");
    setModalHandler([](QDialog* d) {
        auto* c = qobject_cast<TfrmCertChoose*>(d);
        if (!c || !c->focusWidget())
            return int(QDialog::Rejected);
        QTest::keyClicks(c->focusWidget(), kPassword);
        return int(QDialog::Accepted);
    });
    issue(InvoiceKind::Taxed, key);
    EXPECT_EQ(col(InvoiceKind::Taxed, key, "ts_issueId").size(), 24) << messages.texts.join(" | ").toStdString();
}

// An invoice typed on its entry screen for a customer without contacts
// carries the customer's phone, as a converted statement does, and is sent.
TEST_F(TaxDocTest, AnInvoiceTypedForACustomerWithoutContactsCarriesItsPhoneAndIsSent)
{
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_pn, cust_email, cust_enable)"
         " values ('C2', 'C', '1', '다라상사', '311-22-33333', '최다라', '02-555-6666', 'office@dara.kr', 'T')");
    exec("insert into prod1 (pd_pk, pd_code, pd_name, pd_unit, pd_prc_out, pd_prc_in, pd_stock, pd_duty, pd_enable)"
         " values ('PD1', 'A0001', '볼펜', '개', '1,000', '700', 0, 'F', 'T')");
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        const bool taxed = kind == InvoiceKind::Taxed;
        SCOPED_TRACE(taxed ? "taxed" : "tax-free");
        auto* f = Harness::openScreen<TaxInvoiceForm>(taxed ? "frmTaxSaleAdd" : "frmTaxFreeSaleAdd");
        ASSERT_TRUE(f);
        f->dpTaxDate->setFocus();
        f->dpTaxDate->setMaskedText("2024-04-05");
        Harness::pickCustomer(QStringLiteral("다라"), QStringLiteral("회사명"));
        Keys::press(Qt::Key_Down);
        EXPECT_EQ(f->edCustCName->text(), QStringLiteral("다라상사"));
        EXPECT_EQ(f->coCustCpName->count(), 0);
        EXPECT_EQ(f->edCustCpPn->text(), QStringLiteral("02-555-6666"));
        Harness::pickProduct(QStringLiteral("A0001"), QStringLiteral("상품코드"));
        f->stList->focusCell(f->cols().name, 1);
        Keys::press(Qt::Key_Return);
        Keys::typeEnter("2");
        Keys::press(Qt::Key_Return);
        messages.clear();
        QTest::mouseClick(f->sbIns, Qt::LeftButton);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
        flushDeletes();
        const QString key = scalar(QStringLiteral("select max(ts_pk) as n from %1").arg(taxed ? "taxSale1" : "taxFreeSale1"));
        ASSERT_FALSE(key.isEmpty());
        EXPECT_EQ(col(kind, key, "cust_cp_pn"), "02-555-6666");
        answerCertificate(kPassword);
        messages.clear();
        issue(kind, key);
        EXPECT_EQ(col(kind, key, "ts_issueId").size(), 24) << messages.texts.join("|").toStdString();
        EXPECT_FALSE(messages.texts.join("|").contains("전화번호가 공란"));
        if (QWidget* w = taxed ? static_cast<QWidget*>(frmTaxSaleEdit) : frmTaxFreeSaleEdit)
            w->close();
        flushDeletes();
    }
}

// Every step after the certificate can fail; the next "전송" finishes without a second registration.
// A send that stops before the service holds the signed document lets the row
// go whole: no mark, no document id. It may be changed, and the next send
// registers it afresh and issues it.
TEST_F(TaxDocTest, EachFailedStepLetsTheRowGoAndTheNextSendStartsClean)
{
    struct Case {
        const char* target;
        qint16 result;
        QStringList firstMessages;
    };
    const QString failed = "전자(세금)계산서 전송이 실패했습니다.\r\r문제가 지속되면, 고객지원으로 문의해주십시오.";
    const Case cases[] = {
        {"ShowTASId", -100, {"전송오류\r: 잠시후 다시 전송해주십시오.", failed}},
        {"ShowTASCode", 0, {"전송오류\r: 잠시후 다시 전송해주십시오.", failed}},
        {"MakeTASXml", -1, {"Xml파일을 저장하지 못했습니다."}},
        {"SubmitTASXml", -1, {"XML전송 실패\r\r전자세금계산서 원문XML 파일을 서버로 전송하는데 실패했습니다."}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QString key = QStringLiteral("2024032010101010%1").arg(n++);
        stored(InvoiceKind::Taxed, key);
        sim->clearCalls();
        sim->injectNext(c.target, c.result);
        messages.clear();
        issue(InvoiceKind::Taxed, key);
        EXPECT_EQ(messages.texts, c.firstMessages);
        EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_issueId").isEmpty());
        EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_refDocId").isEmpty());
        EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_issuing").isEmpty());
        std::optional<TaxInvoice> inv = TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key);
        ASSERT_TRUE(inv);
        inv->memo = QStringLiteral("고침");
        EXPECT_EQ(TaxSaleStore::update(dm->main(), *inv).outcome, TaxSaleStore::Outcome::Saved);

        messages.clear();
        issue(InvoiceKind::Taxed, key);
        EXPECT_EQ(messages.texts.value(0), "전자(세금)계산서 전송완료");
        EXPECT_EQ(col(InvoiceKind::Taxed, key, "ts_issueId").size(), 24);
        EXPECT_EQ(registrations(), QString(c.target) == "ShowTASId" ? 1 : 2);
    }
    // One accepted service document per invoice.
    int accepted = 0;
    for (const auto& d : sim->etaxDocs())
        accepted += d.stage == 2;
    EXPECT_EQ(accepted, 4);
}

// The service refusing any part of the document stops the send before the document is
// made; nothing is issued, the row may be corrected, and the next "전송" issues it as stored.
TEST_F(TaxDocTest, ARefusedItemStopsTheSendAndTheNextSendStartsOver)
{
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        SCOPED_TRACE(kind == InvoiceKind::Taxed ? "taxed" : "tax-free");
        const bool taxed = kind == InvoiceKind::Taxed;
        const QString key = stored(kind, taxed ? "20240320101010021" : "20240320101010022", 4567890);
        // Refusing the always-sent issue date shows which items the invoice submits.
        QStringList targets{"SubmitTASItem:88"};
        const auto refuse = [&](const QString& target) {
            SCOPED_TRACE(qPrintable(target));
            sim->clearCalls();
            sim->injectNext(target, -1);
            messages.clear();
            issue(kind, key);
            sim->clearInjections();
            ASSERT_EQ(messages.texts.size(), 1);
            const QString what = target.startsWith("SubmitTASItem:")
                ? QStringLiteral("(%1번 항목)").arg(target.mid(14))
                : target == "SubmitCode" ? QStringLiteral("문서번호와 승인번호") : QStringLiteral("담당자 정보");
            EXPECT_TRUE(messages.texts[0].contains(what)) << qPrintable(messages.texts[0]);
            EXPECT_TRUE(col(kind, key, "ts_issueId").isEmpty());
            EXPECT_FALSE(sim->callNames().contains(taxed ? "MakeTASXml" : "MakeTFSXml"));
            EXPECT_FALSE(sim->callNames().contains(taxed ? "SubmitTASXml" : "SubmitTFSXml"));
        };
        refuse(targets[0]);
        for (const ServiceCall& c : sim->calls())
            if (c.name == "SubmitTASItem" && !c.args.startsWith("88,"))
                targets << "SubmitTASItem:" + c.args.section(',', 0, 0);
        EXPECT_TRUE(targets.contains("SubmitTASItem:27"));
        EXPECT_EQ(targets.contains("SubmitTASItem:43"), taxed);
        for (const QString& t : targets.mid(1) + QStringList{"SubmitTASCpInfo", "SubmitCode"})
            refuse(t);

        sim->injectNext("SubmitTASItem:27", -1);
        messages.clear();
        issue(kind, key);
        EXPECT_EQ(messages.texts, QStringList{"전자(세금)계산서의 공급가액 (27번 항목)을(를) 서비스에서 받지 않아 전송을 "
                                              "중단했습니다.\r\r내용을 확인한 뒤 다시 <전송>을 클릭해주십시오."});
        EXPECT_TRUE(col(kind, key, "ts_refDocId").isEmpty());

        // The content the message asks to check is corrected, then issued as stored.
        std::optional<TaxInvoice> inv = TaxSaleStore::load(dm->main(), kind, key);
        ASSERT_TRUE(inv);
        inv->lines[0].supply = Money::fromWon(4600000);
        inv->lines[0].price = QStringLiteral("4,600,000");
        if (taxed)
            inv->lines[0].tax = Money::fromWon(460000);
        inv->supply = Money::fromWon(4605000);
        inv->tax = taxed ? Money::fromWon(460500) : Money();
        inv->total = inv->supply + inv->tax;
        EXPECT_EQ(TaxSaleStore::update(dm->main(), *inv).outcome, TaxSaleStore::Outcome::Saved);
        sim->clearCalls();
        messages.clear();
        issue(kind, key);
        EXPECT_EQ(messages.texts.value(0), "전자(세금)계산서 전송완료");
        EXPECT_EQ(col(kind, key, "ts_issueId").size(), 24);
        EXPECT_EQ(registrations(), 1);   // afresh: the refused send's document id was let go
        QFile in(AppPaths::file(taxed ? "xdata.qv" : "fdata.qv"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(Cp949::decode(in.readAll()).contains("<ChargeTotalAmount>4605000</ChargeTotalAmount>"));
        if (QWidget* f = taxed ? static_cast<QWidget*>(frmTaxSaleEdit) : frmTaxFreeSaleEdit)
            f->close();
        flushDeletes();
    }
}

// Accepted by the service but the reply lost: the next send writes back what the service holds.
// Another PC is sending the invoice (its send marked the row): the change
// screen's 저장, the list's 삭제 and a send from here are refused, also once
// that PC's connection is gone, since its send may still reach the service;
// once its mark has run out, the next sign-in settles the row and it is sent
// from here.
TEST_F(TaxDocTest, ARowAnotherPcIsSendingTakesNoWriteUntilItsSendEnds)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010009");
    {
        QSqlDatabase other = addDatabaseFile("otherPc", dm->main().databaseName());
        ASSERT_TRUE(other.open());
        Transaction tx(other);
        ASSERT_TRUE(IssueState::mark(tx, InvoiceKind::Taxed, key, IssueState::newMark(), "PC2"));
        tx.commit();
        // Refused in words that name the other PC and the time its send may be taken over.
        const auto toldOtherPc = [](const QStringList& texts) {
            return texts.size() == 1 && texts[0].startsWith(IssueState::sendingMessage() + "\r(PC 이름: PC2, ")
                   && texts[0].contains(QRegularExpression("[0-9]{2}:[0-9]{2}:[0-9]{2} 이후"));
        };

        TaxInvoiceForm* f = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
        ASSERT_TRUE(f);
        f->edMemo->setText(QStringLiteral("바꿈"));
        messages.clear();
        f->sbIns->click();
        EXPECT_TRUE(toldOtherPc(messages.texts)) << messages.texts.join("|").toStdString();
        EXPECT_TRUE(!messages.texts.isEmpty()
                    && messages.texts[0].endsWith("\r\r입력한 내용은 화면에 그대로 있습니다. 전송이 끝나면 [저장]을 다시 눌러 저장해 주십시오."))
            << messages.texts.join("|").toStdString();
        EXPECT_EQ(col(InvoiceKind::Taxed, key, "ts_memo"), QStringLiteral("3월_납품 & 운임"));
        f->closeDiscarding();
        flushDeletes();

        QString why;
        EXPECT_EQ(TaxInvoiceList::remove(dm->main(), InvoiceKind::Taxed, {key}, TradeSide::Sale, &why),
                  TaxInvoiceList::Removal::Later);
        EXPECT_TRUE(toldOtherPc({why})) << why.toStdString();

        messages.clear();
        sim->clearCalls();
        issue(InvoiceKind::Taxed, key);
        EXPECT_TRUE(toldOtherPc(messages.texts)) << messages.texts.join("|").toStdString();
        EXPECT_EQ(registrations(), 0);
        other.close();
    }
    QSqlDatabase::removeDatabase("otherPc");
    messages.clear();
    SignInTasks::run(dm->main());
    EXPECT_FALSE(col(InvoiceKind::Taxed, key, "ts_issuing").isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    QString why;
    EXPECT_EQ(TaxInvoiceList::remove(dm->main(), InvoiceKind::Taxed, {key}, TradeSide::Sale, &why),
              TaxInvoiceList::Removal::Later);
    // The time its mark held has passed.
    exec("update taxSale1 set ts_issueUntil = dateadd(-1 second to current_timestamp) where ts_pk = :k", {{"k", key}});
    SignInTasks::run(dm->main());
    EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_issuing").isEmpty());
    // The user is told what became of the send left unfinished.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(QRegularExpression("^지난번에 끝나지 않은 전자\\(세금\\)계산서 전송 1건의 결과를 국세청 전송 서비스에서 확인했습니다.\r"
                                   "- 다른 PC\\(PC2\\)에서 [0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}에 한 전송: "
                                   "접수되지 않았습니다. 목록에서 다시 전송하십시오.$")
                    .match(messages.texts[0])
                    .hasMatch())
        << messages.texts[0].toStdString();
    messages.clear();
    issue(InvoiceKind::Taxed, key);
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("전자(세금)계산서 전송완료"));
    EXPECT_EQ(col(InvoiceKind::Taxed, key, "ts_issueId").size(), 24);
    EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_issuing").isEmpty());
}

// The window open on an invoice another PC changed since it showed it: the
// send issues what is stored, and the window then shows that beside the
// approval number, not the amounts it showed before.
TEST_F(TaxDocTest, AfterASendTheWindowShowsWhatIsStored)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010051", 50000);
    TaxInvoiceForm* f = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->sheet()->edSupply->text(), "55,000");
    std::optional<TaxInvoice> inv = TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key);
    inv->lines[0].qty = Money::fromWon(3);
    inv->lines[0].supply = Money::fromWon(150000);
    inv->lines[0].tax = Money::fromWon(15000);
    inv->supply = Money::fromWon(155000);
    inv->tax = Money::fromWon(15500);
    inv->total = Money::fromWon(170500);
    ASSERT_EQ(TaxSaleStore::update(dm->main(), *inv).outcome, TaxSaleStore::Outcome::Saved);
    messages.clear();
    f->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
    frmTaxDoc->sbSendNTS->click();
    flushDeletes();
    EXPECT_EQ(messages.texts.value(0), "전자(세금)계산서 전송완료") << messages.texts.join("|").toStdString();
    EXPECT_EQ(f->sheet()->edSupply->text() + "|" + f->sheet()->edTax->text(), "155,000|15,500");
    EXPECT_EQ(f->sheet()->edIssueId->text(), col(InvoiceKind::Taxed, key, "ts_issueId"));
    EXPECT_EQ(f->sheet()->edIssueId->text().size(), 24);
}

// What this PC is told names what happened to its own rows: a change of an
// invoice held by its document id while the service's answer is unknown is
// not told as issued; a pair whose sheet B another PC is sending is told
// only that, not that this PC sent sheet A.
TEST_F(TaxDocTest, EachMessageNamesWhatHappenedToThisPcsRows)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010061");
    sim->injectNext("SubmitTASXml", -1);
    sim->inject("ShowDocState", -1);
    issue(InvoiceKind::Taxed, key);
    sim->clearInjections();
    ASSERT_TRUE(col(InvoiceKind::Taxed, key, "ts_issueId").isEmpty());
    ASSERT_FALSE(col(InvoiceKind::Taxed, key, "ts_refDocId").isEmpty());
    ASSERT_TRUE(frmTaxSaleEdit);
    frmTaxSaleEdit->close();
    flushDeletes();
    TaxInvoiceForm* f = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    ASSERT_TRUE(f);
    f->edMemo->setText(QStringLiteral("바꿈"));
    messages.clear();
    f->sbIns->click();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("국세청 전송 서비스에 보낸 뒤 처리결과를 아직 확인하지 못한 전자세금계산서입니다."))
        << messages.texts[0].toStdString();
    f->closeDiscarding();
    flushDeletes();

    const QString original = issuedOriginal("20240320101010062");
    Amendment::Pair p = Amendment::startPair(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, original), "01", true);
    ASSERT_EQ(Amendment::savePair(dm->main(), p.a, p.b).result.outcome, TaxSaleStore::Outcome::Saved);
    exec("update taxSale1 set ts_issueId = '202404054100000000999999', ts_refDocId = 'D9', ts_sendDate = '2024-04-05'"
         " where ts_pk = :k", {{"k", p.a.pk}});
    {
        QSqlDatabase other = addDatabaseFile("otherPc", dm->main().databaseName());
        ASSERT_TRUE(other.open());
        Transaction tx(other);
        ASSERT_TRUE(IssueState::mark(tx, InvoiceKind::Taxed, p.b.pk, IssueState::newMark(), "PC2"));
        tx.commit();
        other.close();
    }
    QSqlDatabase::removeDatabase("otherPc");
    AmendPairForm* pf = openAmendPairChange(InvoiceKind::Taxed, p.a.pk);
    ASSERT_TRUE(pf);
    pf->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
    messages.clear();
    sim->clearCalls();
    frmTaxDoc->sbSendNTS->click();
    flushDeletes();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith(IssueState::sendingMessage() + "\r(PC 이름: PC2, ")) << messages.texts[0].toStdString();
    EXPECT_EQ(registrations(), 0);
    pf->closeDiscarding();
    flushDeletes();
}

TEST_F(TaxDocTest, AnInvoiceTheServiceAcceptedIsReconciledNotReissued)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010011");
    issue(InvoiceKind::Taxed, key);
    const QString issueId = col(InvoiceKind::Taxed, key, "ts_issueId");
    exec("update taxSale1 set ts_issueId = '', ts_sendDate = '' where ts_pk = :k", {{"k", key}});
    sim->clearCalls();
    messages.clear();
    issue(InvoiceKind::Taxed, key);
    EXPECT_EQ(col(InvoiceKind::Taxed, key, "ts_issueId"), issueId);
    EXPECT_FALSE(sim->callNames().contains("ShowTASId"));
    EXPECT_FALSE(sim->callNames().contains("SubmitTASXml"));
    EXPECT_EQ(messages.texts.value(0), "전자(세금)계산서 전송완료");
}

TEST_F(TaxDocTest, TheCertificateMustOpenAndBelongToTheCompany)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010021");
    // A wrong password is asked again; giving up chooses nothing.
    answerCertificate("wrong", 2);
    issue(InvoiceKind::Taxed, key);
    EXPECT_EQ(messages.texts,
              (QStringList{"인증서 암호가 올바르지 않습니다.\r\r다시 입력해주십시오.",
                           "인증서 암호가 올바르지 않습니다.\r\r다시 입력해주십시오.",
                           "공인인증서가 선택되지 않았습니다.\r\r다시 선택해주십시오.",
                           "이 화면을 종료하고, 다시 <전송>을 클릭해주십시오."}));
    // Another business number than the certificate's.
    answerCertificate(kPassword);
    Session::edit().company->ein = "211-81-33333";
    frmTaxDoc->close();
    flushDeletes();
    messages.clear();
    sim->clearCalls();
    issue(InvoiceKind::Taxed, key);
    EXPECT_EQ(messages.texts,
              (QStringList{"사업자번호 불일치 : 공인인증서의 사용자 정보가\r프로그램의 사용자 정보와 일치하지 않습니다.",
                           "이 화면을 종료하고, 다시 <전송>을 클릭해주십시오."}));
    ASSERT_TRUE(frmTaxDoc);
    EXPECT_TRUE(frmTaxDoc->edUserR->text().isEmpty());
    EXPECT_FALSE(sim->callNames().contains("ShowTASId"));
}

TEST_F(TaxDocTest, TheButtonChecksTheStoredInvoiceAndTheRight)
{
    // Tomorrow's invoice is refused; last December's is still due on 5 January.
    const QString future = stored(InvoiceKind::Taxed, "20240320101010031", 1000);
    exec("update taxSale1 set ts_date = '2024-04-06' where ts_pk = :k", {{"k", future}});
    TaxInvoiceForm* f = openTaxInvoiceEdit(InvoiceKind::Taxed, future);
    f->sbSendNTS->click();
    EXPECT_EQ(messages.last(), "오늘 날짜는 2024-04-05 입니다.\r\r전자세금계산서는 미래일자로 발행할 수 없습니다.");
    EXPECT_FALSE(frmTaxDoc);
    const QString december = stored(InvoiceKind::Taxed, "20231231101010032", 1000);
    exec("update taxSale1 set ts_date = '2023-12-31' where ts_pk = :k", {{"k", december}});
    Session::edit().serviceDate = "20240105";
    messages.clear();
    f = openTaxInvoiceEdit(InvoiceKind::Taxed, december);
    f->sbSendNTS->click();
    EXPECT_TRUE(messages.texts.isEmpty());
    ASSERT_TRUE(frmTaxDoc);
    EXPECT_EQ(frmTaxDoc->edClient->text(), "TAS");
    EXPECT_EQ(frmTaxDoc->edPK->text(), december);
    EXPECT_FALSE(f->sbSendNTS->isEnabled());
    frmTaxDoc->close();
    flushDeletes();
    // The same invoice in mid-January is late: asked, and then refused as last year's.
    Session::edit().serviceDate = "20240115";
    messages.clear();
    f = openTaxInvoiceEdit(InvoiceKind::Taxed, december);
    f->sbSendNTS->click();
    EXPECT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.last(), "시스템에서는 전년도 자료까지만 전송할 수 있습니다.\r\r2023년 이전의 자료는 이세로에서 전송해 주십시오.");

    // A clerk who works the invoices receives the issuance right with the upgrade step.
    SessionState s = Session::state();
    s.userId = "clerk";
    s.userPk = "U9";
    Session::setState(s);
    exec("delete from UserMenu where ud_pk = 'U9'");
    exec("insert into UserMenu (ud_pk, ud_id, ml_name) values ('U9', 'clerk', 'frmTaxSale')");
    messages.clear();
    f->sbSendNTS->click();
    EXPECT_EQ(messages.texts, QStringList{"이 화면을 사용할 권한이 없는 사용자입니다."});
    QFile step(schemaFolder() + "/steps/0029_tax_doc_right.sql");
    ASSERT_TRUE(step.open(QIODevice::ReadOnly));
    QString sql = QString::fromUtf8(step.readAll());
    sql = sql.mid(sql.indexOf("INSERT")).trimmed();
    sql.chop(1);
    exec(sql);
    EXPECT_TRUE(TaxDocButtons::mayIssue());
}

TEST_F(TaxDocTest, AnIssuedInvoiceShowsANoticeAndItsMailIsValidated)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010041");
    issue(InvoiceKind::Taxed, key);
    const QString issueId = col(InvoiceKind::Taxed, key, "ts_issueId");
    frmTaxSaleEdit->close();
    flushDeletes();
    // In the program's own font, which is set in pixels.
    const QFont before = QApplication::font();
    QApplication::setFont(programFont());
    TaxInvoiceForm* f = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    f->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDocAlert2);
    EXPECT_FALSE(frmTaxDoc);
    // The notice is read whole: its title larger than its lines and in its own height, every line, 종료.
    QApplication::processEvents();
    EXPECT_EQ(ScreenFit::faults(frmTaxDocAlert2), QStringList());
    const auto* title = frmTaxDocAlert2->findChild<QLabel*>("laTitle");
    ASSERT_TRUE(title);
    EXPECT_GT(QFontInfo(title->font()).pixelSize(), QFontInfo(programFont()).pixelSize());
    EXPECT_GE(title->height(), QFontMetrics(programFont()).height());
    QApplication::setFont(before);
    // Without a confirmed result no mail goes.
    messages.clear();
    f->sbSendMail->click();
    EXPECT_EQ(messages.texts, QStringList{"전송결과가 성공인 자료만 이메일 전송이 가능합니다."});
    exec("update taxSale1 set ts_result = 'SUC001' where ts_pk = :k", {{"k", key}});
    f->close();
    flushDeletes();
    f = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    f->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDocAlert);
    QApplication::processEvents();
    EXPECT_EQ(ScreenFit::faults(frmTaxDocAlert), QStringList());
    ASSERT_TRUE(f->sbSendMail->isVisibleTo(f));
    EXPECT_EQ(f->edResultText->text(), "성공") << f->edIssueId->text().toStdString() << " " << col(InvoiceKind::Taxed, key, "ts_result").toStdString();
    sim->clearCalls();
    messages.clear();
    f->edCustEmail1->setText("x@gana.kr 51 99");
    f->sbSendMail->click();
    f->edCustEmail1->setText("stored@gana.kr");
    f->sbSendMail->click();
    EXPECT_EQ(messages.texts, (QStringList{"이메일을 확인해주십시오.", "stored@gana.kr (으)로 메일이 전송되었습니다."}));
    EXPECT_EQ(sim->requests(), QStringList{"50 stored@gana.kr " + issueId});
}

TEST(TaxDocData, PayloadAndItemsFollowTheirLayouts)
{
    TaxDocData::Values v;
    for (int k = 1; k < 80; ++k)
        v[k] = QStringLiteral("v%1").arg(k);
    const QString taxed = TaxDocData::payload(false, "id", v);
    EXPECT_TRUE(taxed.startsWith("tax_re=userid=id_n1=v1_n2=v2"));
    EXPECT_TRUE(taxed.endsWith("_n79=v79"));
    const QString free = TaxDocData::payload(true, "id", v);
    EXPECT_FALSE(free.contains("_n43="));
    EXPECT_TRUE(free.endsWith("_n75=v75"));
    EXPECT_EQ(free.count("_n"), 74);

    // Supply cells right-aligned in eleven, tax cells in ten; lines as asked.
    struct Case {
        const char *supply, *tax;
        QList<QPair<int, QString>> expected;
        QList<int> absent;
    };
    const Case cases[] = {
        {"1,234,567", "123,456", {{22, "4"}, {27, "1"}, {33, "7"}, {38, "1"}, {43, "6"}}, {23, 26, 37}},
        {"-50,000", "0", {{22, "5"}, {28, "-"}, {43, "0"}}, {27, 42}},
    };
    for (const Case& c : cases) {
        TaxDocData::Values w;
        w[8] = "20210307";
        w[11] = c.supply;
        w[12] = c.tax;
        w[45] = "03-07";
        std::map<int, QString> items;
        for (const auto& i : TaxDocData::xmlItems(false, w, 1, "20210310"))
            items[i.number] = i.text;
        for (const auto& [n, t] : c.expected)
            EXPECT_EQ(items[n], t) << c.supply << " item " << n;
        for (int n : c.absent)
            EXPECT_EQ(items.count(n), 0u) << c.supply << " item " << n;
        EXPECT_EQ(items[45], "20210307");
        EXPECT_EQ(items.count(53), 0u);
        EXPECT_EQ(items[88], "20210310");
    }
    QString a, b, d;
    IssueState::splitIdReply("D1_A2_20240405_extra_", a, b, d);
    EXPECT_EQ(QStringList({a, b, d}), QStringList({"D1", "A2", "20240405"}));
    IssueState::splitIdReply("D1_A2_20240405", a, b, d);
    EXPECT_EQ(d, "");
    for (const char* bad : {"a b@c.kr", "a@b", "a@b.kr 50 x", "@b.kr"})
        EXPECT_FALSE(IsStrictEmail(bad)) << bad;
    EXPECT_TRUE(IsStrictEmail("kim.m+1@hanbit.co.kr"));
}

}

// An issued invoice amended by a cancellation (taxed, 04) and by a change of
// supply (tax-free, 02): each amendment issued from its change screen as its
// own kind of send; the signed XML carries the amended type, the reason and
// the approval number of the invoice it amends, which the service must know:
// a number it never issued is refused there.
TEST_F(TaxDocTest, AmendmentsAreIssuedNamingTheirOriginal)
{
    struct Case {
        InvoiceKind kind;
        const char *original, *amendment, *code, *typeCode;
        qint64 supply;
    };
    const Case cases[] = {{InvoiceKind::Taxed, "20240320101010001", "20240404101010001", "04", "0201", -1234567},
                          {InvoiceKind::TaxFree, "20240320101010002", "20240404101010002", "02", "0401", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString key = stored(c.kind, c.original);
        issue(c.kind, key);
        const QString originalId = col(c.kind, key, "ts_issueId");
        ASSERT_EQ(originalId.size(), 24);

        auto amendment = TaxSaleStore::load(dm->main(), c.kind, key);
        amendment->pk = c.amendment;
        amendment->date = "2024-04-04";
        for (InvoiceLine& l : amendment->lines)
            l.date = "04-04";
        if (QString(c.code) == "04") {
            // A cancellation takes back every line, each naming the line it cancels.
            for (size_t i = 0; i < amendment->lines.size(); ++i) {
                InvoiceLine& l = amendment->lines[i];
                l.qty = -*l.qty;
                l.supply = -*l.supply;
                l.tax = -*l.tax;
                l.refPk = key;
                l.refOrd = QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
            }
        } else {
            amendment->lines.resize(1);
            amendment->lines[0].supply = Money::fromWon(c.supply);
            if (c.kind == InvoiceKind::Taxed)
                amendment->lines[0].tax = Money::fromWon(c.supply / 10);
        }
        amendment->issueId.clear();
        amendment->refDocId.clear();
        amendment->result.clear();
        amendment->sendDate.clear();
        amendment->amendCode = c.code;
        amendment->typeCode = c.typeCode;
        amendment->oriIssueId = originalId;
        amendment->oriPk = key;
        amendment->prePk = key;
        ASSERT_EQ(TaxSaleStore::save(dm->main(), *amendment).outcome, TaxSaleStore::Outcome::Saved);
        if (QWidget* w = c.kind == InvoiceKind::Taxed ? static_cast<QWidget*>(frmTaxSaleEdit) : frmTaxFreeSaleEdit)
            w->close();
        flushDeletes();
        messages.clear();
        sim->clearCalls();
        issue(c.kind, c.amendment);
        EXPECT_EQ(messages.texts.value(0), "전자(세금)계산서 전송완료") << messages.texts.join("|").toStdString();
        EXPECT_EQ(col(c.kind, c.amendment, "ts_issueId").size(), 24);
        const QString xml = AppPaths::file(c.kind == InvoiceKind::Taxed ? "xdata.qv" : "fdata.qv");
        EXPECT_TRUE(xmlsecVerifies(xml));
        QFile in(xml);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QString text = Cp949::decode(in.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<TypeCode>%1</TypeCode>").arg(c.typeCode)));
        EXPECT_TRUE(text.contains(QStringLiteral("<AmendmentStatusCode>%1</AmendmentStatusCode>").arg(c.code)));
        EXPECT_TRUE(text.contains("<OriginalIssueID>" + originalId + "</OriginalIssueID>"));
        if (QWidget* w = c.kind == InvoiceKind::Taxed ? static_cast<QWidget*>(frmTaxSaleEdit) : frmTaxFreeSaleEdit)
            w->close();
        flushDeletes();
    }

    // An original the service never issued: the document is not made, nothing is issued.
    const QString key = stored(InvoiceKind::Taxed, "20240404101010009", 1000, "2024-04-04");
    exec("update taxSale1 set ts_amendCode = '02', ts_typeCode = '0201', ts_oriIssueId = '202001014100000099999999',"
         " ts_oriPk = 'X', ts_prePk = 'X', ts_amendCnt = '01', ts_amendOrd = '' where ts_pk = :k", {{"k", key}});
    messages.clear();
    issue(InvoiceKind::Taxed, key);
    EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_issueId").isEmpty());
    EXPECT_FALSE(messages.texts.contains("전자(세금)계산서 전송완료")) << messages.texts.join("|").toStdString();
}

// Two-sheet amendments sent from their change screen: the pair handed over
// once what the screen held is saved, each sheet issued and its signed
// document verified; a correction naming another buyer on sheet B mails each
// buyer his own sheet; sheet A issued and sheet B failed, the next "전송"
// issues sheet B alone.
TEST_F(TaxDocTest, PairsAreIssuedEndToEndAndAResumedSendIssuesSheetBOnly)
{
    exec("insert into cust (cust_pk, cust_cat1, cust_cat2, cust_name, cust_ein, cust_ceo, cust_email, cust_enable)"
         " values ('C2', 'C', '1', '나라상사', '311-22-44444', '최나라', 'buyer@nara.kr', 'T')");
    struct Case {
        const char *original, *reason;
        bool otherBuyer, failB;
    };
    const Case cases[] = {{"20240320101010001", "01", true, false}, {"20240320101010002", "05", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Only an invoice whose result came back a success is amended.
        const QString key = issuedOriginal(c.original);
        Amendment::Pair p = Amendment::startPair(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), c.reason, true);
        if (c.otherBuyer) {
            p.b.custPk = "C2";
            p.b.custName = "나라상사";
            p.b.custEin = "311-22-44444";
            p.b.custCpName.clear();
            p.b.custCpPn = "010-5555-6666";
            p.b.custEmail1 = "buyer@nara.kr";
        }
        ASSERT_EQ(Amendment::savePair(dm->main(), p.a, p.b).result.outcome, TaxSaleStore::Outcome::Saved);

        // Opened on sheet B; typed and not saved: sent only once saved.
        AmendPairForm* f = openAmendPairChange(InvoiceKind::Taxed, p.b.pk);
        ASSERT_TRUE(f);
        QApplication::setActiveWindow(f->window());
        f->sheetB->edMemo->setFocus();
        f->sheetB->edMemo->selectAll();
        QTest::keyClicks(f->sheetB->edMemo, "memo");
        messages.clear();
        messages.answer(Msg::ResultNo);
        f->sbSendNTS->click();
        EXPECT_TRUE(messages.texts.value(0).startsWith("저장하지 않은 내용이 있습니다.")) << messages.texts.join("|").toStdString();
        EXPECT_FALSE(frmTaxDoc);
        messages.clear();
        f->sbSendNTS->click();
        ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
        EXPECT_EQ(col(InvoiceKind::Taxed, p.b.pk, "ts_memo"), "memo");
        EXPECT_EQ(frmTaxDoc->edClient->text(), "TA2");
        EXPECT_EQ(frmTaxDoc->edPK->text(), p.a.pk);
        EXPECT_EQ(frmTaxDoc->edPKB->text(), p.b.pk);
        EXPECT_EQ(frmTaxDoc->edCustEmail1->text(), c.otherBuyer ? "buyer@nara.kr" : "stored@gana.kr");
        EXPECT_FALSE(f->sbSendNTS->isEnabled());

        sim->clearCalls();
        messages.clear();
        const qsizetype mailsBefore = sim->sentMails().size();
        if (c.failB) {
            failSheetBAfterA();
            frmTaxDoc->sbSendNTS->click();
            flushDeletes();
            EXPECT_EQ(col(InvoiceKind::Taxed, p.a.pk, "ts_issueId").size(), 24);
            EXPECT_TRUE(col(InvoiceKind::Taxed, p.b.pk, "ts_issueId").isEmpty());
            EXPECT_TRUE(messages.texts.join("|").contains("두번째 장을 전송하지 못했습니다")) << messages.texts.join("|").toStdString();
            // Opened again: "전자세금계산서" hands the pair over again, and sheet B alone is issued.
            f->closeDiscarding();
            flushDeletes();
            f = openAmendPairChange(InvoiceKind::Taxed, p.a.pk);
            ASSERT_TRUE(f);
            EXPECT_EQ(f->sheetA->edIssueId->text().size(), 24);
            sim->clearCalls();
            messages.clear();
            f->sbSendNTS->click();
            ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
            EXPECT_FALSE(frmTaxDocAlert || frmTaxDocAlert2);
        }
        // The invoice list stands on sheet A while the pair is sent.
        QPointer<TaxListScreen> list;
        if (!c.failB) {
            list = qobject_cast<TaxListScreen*>(ScreenRegistry::open("frmTaxSale"));
            ASSERT_TRUE(list);
            list->dpDate1->setMaskedText("2000-01-01");
            list->dpDate2->setMaskedText(QDate::currentDate().toString("yyyy-MM-dd"));
            QTest::mouseClick(list->sbDate, Qt::LeftButton);
            for (int r = 0; r < list->model(0)->rowCount(); ++r)
                if (list->model(0)->text(r, 0) == p.a.pk)
                    list->stTaxDate->setCurrentRow(r);
            ASSERT_EQ(list->model(0)->text(list->stTaxDate->currentRow(), 0), p.a.pk);
        }
        // Sheet A's "전송완료" box waits on screen before sheet B is sent: the list
        // hears of each sheet on its own.
        messages.runsEventLoop = true;
        frmTaxDoc->sbSendNTS->click();
        messages.runsEventLoop = false;
        flushDeletes();
        if (list) {
            EXPECT_EQ(list->model(0)->text(list->stTaxDate->currentRow(), 0), p.a.pk);
            list->close();
            flushDeletes();
        }
        EXPECT_TRUE(messages.texts.contains("전자(세금)계산서 전송완료")) << messages.texts.join("|").toStdString();
        EXPECT_EQ(registrations(), c.failB ? 1 : 2);
        const QString idA = col(InvoiceKind::Taxed, p.a.pk, "ts_issueId");
        const QString idB = col(InvoiceKind::Taxed, p.b.pk, "ts_issueId");
        ASSERT_EQ(idA.size(), 24);
        ASSERT_EQ(idB.size(), 24);
        // The issuance writes both sheets' ids into the open screen.
        EXPECT_EQ(f->sheetB->edIssueId->text(), idB);
        for (const QString& id : {idA, idB}) {
            bool verified = false;
            for (const auto& d : sim->etaxDocs())
                if (d.issueId == id)
                    verified = xmlsecVerifies(d.xmlPath);
            EXPECT_TRUE(verified) << id.toStdString();
        }
        EXPECT_EQ(col(InvoiceKind::Taxed, p.b.pk, "ts_typeCode"), c.reason == QLatin1String("05") ? "0202" : "0201");
        const QStringList mails = sim->sentMails().mid(mailsBefore);
        if (c.otherBuyer)
            EXPECT_EQ(mails, (QStringList{"buyer@nara.kr " + idB, "stored@gana.kr " + idA}));
        else
            EXPECT_EQ(mails, QStringList{"stored@gana.kr " + idB});
        f->closeDiscarding();
        flushDeletes();
    }
}

// A pair of which sheet A was sent and sheet B refused by the service for its
// own content (its 비고): sheet B is corrected on the pair screen, alone, and
// sent as corrected, while a change of the sent sheet A is refused; the screen
// shows what was sent. A pair another PC issued while the issuance window
// stood open is told it was sent, not that sheet B failed.
TEST_F(TaxDocTest, ThePairScreenCorrectsTheSheetTheServiceRefusedAndShowsWhatWasSent)
{
    const auto storedPair = [&](const char* original) {
        const QString key = issuedOriginal(original);
        Amendment::Pair p = Amendment::startPair(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, key), "01", true);
        p.b.memo = QStringLiteral("저장된 비고");
        EXPECT_EQ(Amendment::savePair(dm->main(), p.a, p.b).result.outcome, TaxSaleStore::Outcome::Saved);
        return p;
    };
    const auto typeMemo = [](AmendPairForm* f, const QString& text) {
        QApplication::setActiveWindow(f->window());
        f->sheetB->edMemo->setFocus();
        f->sheetB->edMemo->selectAll();
        QTest::keyClicks(f->sheetB->edMemo, text);
    };
    // Sheet A issued; the service refuses sheet B's 비고.
    const Amendment::Pair p = sheetBRefused("20240320101010031");
    ASSERT_EQ(col(InvoiceKind::Taxed, p.a.pk, "ts_issueId").size(), 24);
    ASSERT_TRUE(col(InvoiceKind::Taxed, p.b.pk, "ts_issueId").isEmpty());
    EXPECT_TRUE(messages.texts.join("|").contains("비고 (44번 항목)을(를) 서비스에서 받지 않아")) << messages.texts.join("|").toStdString();

    // Sheet B corrected alone and saved.
    AmendPairForm* f = openAmendPairChange(InvoiceKind::Taxed, p.a.pk);
    ASSERT_TRUE(f);
    typeMemo(f, QStringLiteral("fixed memo"));
    messages.clear();
    f->sbIns->click();
    flushDeletes();
    EXPECT_FALSE(messages.texts.join("|").contains("홈택스에 전송된")) << messages.texts.join("|").toStdString();
    EXPECT_EQ(col(InvoiceKind::Taxed, p.b.pk, "ts_memo"), QStringLiteral("fixed memo"));
    // The sent sheet A takes no change.
    std::optional<Amendment::StoredPair> both = Amendment::loadPair(dm->main(), InvoiceKind::Taxed, p.a.pk);
    ASSERT_TRUE(both);
    both->a.memo = QStringLiteral("바꾼 비고");
    const Amendment::PairUpdate refused = Amendment::updatePair(dm->main(), both->a, both->b);
    ASSERT_EQ(refused.result.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_TRUE(refused.result.refusal->message.startsWith("첫번째장은 홈택스에 전송된")) << refused.result.refusal->message.toStdString();

    // Typed again and sent: saved first, then sent as stored; the screen shows it.
    sim->clearInjections();
    f = openAmendPairChange(InvoiceKind::Taxed, p.a.pk);
    ASSERT_TRUE(f);
    typeMemo(f, QStringLiteral("fixed again"));
    messages.clear();
    f->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
    EXPECT_EQ(col(InvoiceKind::Taxed, p.b.pk, "ts_memo"), QStringLiteral("fixed again"));
    messages.clear();
    frmTaxDoc->sbSendNTS->click();
    flushDeletes();
    EXPECT_EQ(messages.texts.value(0), "전자(세금)계산서 전송완료") << messages.texts.join("|").toStdString();
    EXPECT_FALSE(messages.texts.join("|").contains("첫번째 장")) << messages.texts.join("|").toStdString();
    const QString idB = col(InvoiceKind::Taxed, p.b.pk, "ts_issueId");
    ASSERT_EQ(idB.size(), 24);
    EXPECT_EQ(f->sheetB->edIssueId->text(), idB);
    EXPECT_EQ(f->sheetB->edMemo->text(), QStringLiteral("fixed again"));
    bool corrected = false;
    for (const auto& d : sim->etaxDocs())
        if (d.issueId == idB) {
            QFile x(d.xmlPath);
            corrected = x.open(QIODevice::ReadOnly) && Cp949::decode(x.readAll()).contains("fixed again");
        }
    EXPECT_TRUE(corrected);
    f->closeDiscarding();
    flushDeletes();

    // Issued from another PC while this one's issuance window stood open.
    const Amendment::Pair q = storedPair("20240320101010032");
    f = openAmendPairChange(InvoiceKind::Taxed, q.a.pk);
    ASSERT_TRUE(f);
    f->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDoc);
    int n = 0;
    for (const QString& key : {q.a.pk, q.b.pk})
        exec("update taxSale1 set ts_issueId = :id, ts_refDocId = :doc, ts_sendDate = '2024-04-05' where ts_pk = :k",
             {{"id", QStringLiteral("2024040541000000%1").arg(++n, 8, 10, QLatin1Char('0'))}, {"doc", key}, {"k", key}});
    sim->clearCalls();
    messages.clear();
    frmTaxDoc->sbSendNTS->click();
    flushDeletes();
    EXPECT_EQ(messages.texts, QStringList{"이 자료는 국세청에 전송된 자료입니다."});
    EXPECT_EQ(registrations(), 0);
    f->closeDiscarding();
    flushDeletes();
}

// Sheet B of a pair whose sheet A was issued, refused by the service for its
// own 비고, is corrected alone on the one-sheet screen: the pair's rules judge
// it against sheet A as stored, and it is then sent as stored.
TEST_F(TaxDocTest, TheOneSheetScreenCorrectsSheetBAloneAgainstTheSentSheetA)
{
    const Amendment::Pair p = sheetBRefused("20240320101010035");
    ASSERT_EQ(col(InvoiceKind::Taxed, p.a.pk, "ts_issueId").size(), 24);
    ASSERT_TRUE(col(InvoiceKind::Taxed, p.b.pk, "ts_issueId").isEmpty());
    sim->clearInjections();

    // Against the pair's rules (a letter of credit's sheet B no longer sheet A
    // at zero rate): refused, nothing written.
    const QString other = issuedOriginal("20240320101010036");
    Amendment::Pair lc = Amendment::startPair(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, other), "05", true);
    ASSERT_EQ(Amendment::savePair(dm->main(), lc.a, lc.b).result.outcome, TaxSaleStore::Outcome::Saved);
    exec("update taxSale1 set ts_issueId = '202403204100000099990001', ts_result = 'SUC001' where ts_pk = :k", {{"k", lc.a.pk}});
    TaxInvoice raised = *TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, lc.b.pk);
    raised.lines[0].supply = *raised.lines[0].supply + Money::fromWon(1000);
    raised.cash.clear();
    const TaxSaleStore::SaveResult refused = Amendment::update(dm->main(), raised);
    EXPECT_EQ(refused.outcome, TaxSaleStore::Outcome::Refused);
    EXPECT_TRUE(refused.refusal && refused.refusal->message.startsWith("두번째장은 첫번째장의 금액만큼"))
        << (refused.refusal ? refused.refusal->message.toStdString() : "");
    EXPECT_EQ(TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, lc.b.pk)->supply, lc.b.supply);

    AmendSheetForm* e = openAmendChange(InvoiceKind::Taxed, p.b.pk, "01");
    ASSERT_TRUE(e) << messages.texts.join("|").toStdString();
    InvoiceSheet* sheet = e->sheets().front();
    QApplication::setActiveWindow(e->window());
    sheet->edMemo->setFocus();
    sheet->edMemo->selectAll();
    QTest::keyClicks(sheet->edMemo, QStringLiteral("fixed alone"));
    messages.clear();
    e->sbIns->click();
    flushDeletes();
    EXPECT_FALSE(messages.texts.join("|").contains("홈택스에 전송된")) << messages.texts.join("|").toStdString();
    EXPECT_EQ(col(InvoiceKind::Taxed, p.b.pk, "ts_memo"), QStringLiteral("fixed alone"));

    // The saved screen closed: opened again and sent.
    e = openAmendChange(InvoiceKind::Taxed, p.b.pk, "01");
    ASSERT_TRUE(e);
    messages.clear();
    e->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
    frmTaxDoc->sbSendNTS->click();
    flushDeletes();
    const QString idB = col(InvoiceKind::Taxed, p.b.pk, "ts_issueId");
    ASSERT_EQ(idB.size(), 24) << messages.texts.join("|").toStdString();
    bool corrected = false;
    for (const auto& d : sim->etaxDocs())
        if (d.issueId == idB) {
            QFile x(d.xmlPath);
            corrected = x.open(QIODevice::ReadOnly) && Cp949::decode(x.readAll()).contains("fixed alone");
        }
    EXPECT_TRUE(corrected);
    e->closeDiscarding();
    flushDeletes();
}

// An invoice whose supply the service's eleven cells cannot hold with its
// minus sign is said so at 전자세금계산서, naming the amount, before the
// certificate is asked for; nothing reaches the service, both kinds.
TEST_F(TaxDocTest, AnAmountTheServiceCannotHoldAsStoredIsSaidBeforeTheCertificate)
{
    for (InvoiceKind kind : {InvoiceKind::Taxed, InvoiceKind::TaxFree}) {
        SCOPED_TRACE(kind == InvoiceKind::Taxed ? "taxed" : "tax-free");
        const QString key = stored(kind, kind == InvoiceKind::Taxed ? "20240320101010081" : "20240320101010082");
        std::optional<TaxInvoice> inv = TaxSaleStore::load(dm->main(), kind, key);
        ASSERT_TRUE(inv);
        inv->lines.resize(1);
        inv->lines[0].supply = Money::fromWon(-10000001500);
        inv->lines[0].price = "-10,000,001,500";
        if (kind == InvoiceKind::Taxed)
            inv->lines[0].tax = Money::fromWon(-1000000150);
        ASSERT_EQ(TaxSaleStore::update(dm->main(), *inv).outcome, TaxSaleStore::Outcome::Saved);
        TaxInvoiceForm* f = openTaxInvoiceEdit(kind, key);
        ASSERT_TRUE(f);
        sim->clearCalls();
        messages.clear();
        QTest::mouseClick(f->sbSendNTS, Qt::LeftButton);
        EXPECT_FALSE(frmTaxDoc);
        EXPECT_EQ(messages.texts,
                  QStringList{"공급가액 -10,000,001,500원은 전자(세금)계산서의 공급가액 칸(부호를 포함해 11자리)에 다 들어가지 "
                              "않아 전송하지 않았습니다.\r\r국세청 전송 서비스에는 아무것도 보내지 않았고, 저장된 자료는 "
                              "그대로입니다."});
        EXPECT_TRUE(sim->calls().empty());
        EXPECT_TRUE(f->sbSendNTS->isEnabled());
        f->close();
        flushDeletes();
    }
}

// Another PC's send holds the row (or the other sheet of its pair) while
// this one saves what was typed: on every sales invoice screen (tax, tax-free,
// one-sheet amendment, both sheets of a pair) the refusal leaves the typing on
// screen and says it can be saved once the send ends; it then is.
TEST_F(TaxDocTest, ASaveRefusedWhileAnotherPcSendsKeepsWhatWasTyped)
{
    QSqlDatabase other = addDatabaseFile("otherPcSends", dm->main().databaseName());
    ASSERT_TRUE(other.open());
    const auto holdFromOtherPc = [&](InvoiceKind kind, const QString& key) {
        const QString mark = IssueState::newMark();
        Transaction tx(other);
        EXPECT_TRUE(IssueState::mark(tx, kind, key, mark, "PC2"));
        tx.commit();
        return mark;
    };
    const auto typeMemo = [](QWidget* window, QLineEdit* memo, const QString& text) {
        QApplication::setActiveWindow(window->window());
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, text);
    };
    const Amendment::Pair p = sheetBRefused("20240320101010051");
    sim->clearInjections();
    const QString taxed = stored(InvoiceKind::Taxed, "20240320101010052");
    const QString free = stored(InvoiceKind::TaxFree, "20240320101010053");
    const QString original = issuedOriginal("20240320101010054");
    Amendment::Sheet ret = Amendment::startSheet(*TaxSaleStore::load(dm->main(), InvoiceKind::Taxed, original), "04",
                                                 QDate(2024, 4, 5));
    ASSERT_EQ(Amendment::save(dm->main(), ret.inv).outcome, TaxSaleStore::Outcome::Saved);

    struct Case {
        const char* name;
        InvoiceKind kind;
        QString held;                                   // the row the other PC sends
        std::function<InvoiceWindow*()> open;
        std::function<QLineEdit*(InvoiceWindow*)> memo;
    };
    const Case cases[] = {
        {"tax invoice", InvoiceKind::Taxed, taxed, [&] { return openTaxInvoiceEdit(InvoiceKind::Taxed, taxed); },
         [](InvoiceWindow* w) { return w->sheets().front()->edMemo; }},
        {"tax-free invoice", InvoiceKind::TaxFree, free, [&] { return openTaxInvoiceEdit(InvoiceKind::TaxFree, free); },
         [](InvoiceWindow* w) { return w->sheets().front()->edMemo; }},
        {"one-sheet amendment", InvoiceKind::Taxed, ret.inv.pk,
         [&] { return openAmendChange(InvoiceKind::Taxed, ret.inv.pk, "04"); },
         [](InvoiceWindow* w) { return w->sheets().front()->edMemo; }},
        {"two-sheet amendment", InvoiceKind::Taxed, p.b.pk, [&] { return openAmendPairChange(InvoiceKind::Taxed, p.a.pk); },
         [](InvoiceWindow* w) { return w->sheets().back()->edMemo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<InvoiceWindow> w = c.open();
        ASSERT_TRUE(w);
        QLineEdit* memo = c.memo(w);
        const QString before = memo->text();
        const QString mark = holdFromOtherPc(c.kind, c.held);
        QApplication::processEvents();
        typeMemo(w, memo, QStringLiteral("fixed memo"));
        messages.clear();
        QTest::mouseClick(w->sbIns, Qt::LeftButton);
        flushDeletes();
        ASSERT_TRUE(w);
        EXPECT_EQ(messages.texts.size(), 1) << messages.texts.join("|").toStdString();
        EXPECT_TRUE(messages.last().startsWith("다른 PC에서 전송 중인 자료입니다.")) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().endsWith("입력한 내용은 화면에 그대로 있습니다. 전송이 끝나면 [저장]을 다시 눌러 저장해 주십시오."))
            << messages.last().toStdString();
        EXPECT_EQ(memo->text(), QStringLiteral("fixed memo"));
        EXPECT_TRUE(w->hasUnsavedInput());
        const QString key = w->sheetKey(w->sheets().size() - 1);
        EXPECT_EQ(col(c.kind, key, "ts_memo"), before);

        // The send ended: saved as typed.
        EXPECT_TRUE(IssueState::stop(other, c.kind, c.held, mark, false));
        messages.clear();
        QTest::mouseClick(w->sbIns, Qt::LeftButton);
        flushDeletes();
        EXPECT_EQ(col(c.kind, key, "ts_memo"), QStringLiteral("fixed memo")) << messages.texts.join("|").toStdString();
        if (w)
            w->closeDiscarding();
        flushDeletes();
    }
    other.close();
    other = {};
    QSqlDatabase::removeDatabase("otherPcSends");
}

// On a pair whose sheet A was sent, what was typed on both sheets and saved:
// sheet A shows what was sent again, and sheet B's typing stays, saved by the
// next 저장.
TEST_F(TaxDocTest, APairSaveRefusedForItsSentSheetKeepsTheOtherSheetsTyping)
{
    const Amendment::Pair p = sheetBRefused("20240320101010061");
    sim->clearInjections();
    const QString sentMemo = col(InvoiceKind::Taxed, p.a.pk, "ts_memo");
    AmendPairForm* f = openAmendPairChange(InvoiceKind::Taxed, p.a.pk);
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f->window());
    for (auto [memo, text] : {std::pair{f->sheetA->edMemo, "A fixed"}, std::pair{f->sheetB->edMemo, "B fixed"}}) {
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, QString::fromUtf8(text));
    }
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(messages.last().startsWith("첫번째장은 홈택스에 전송된")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains("첫번째장은 국세청에 전송된 내용으로 다시 표시합니다.\r\r입력한 내용은 화면에 그대로 있습니다."))
        << messages.last().toStdString();
    EXPECT_EQ(f->sheetA->edMemo->text(), sentMemo);
    EXPECT_EQ(f->sheetB->edMemo->text(), QStringLiteral("B fixed"));
    EXPECT_EQ(col(InvoiceKind::Taxed, p.b.pk, "ts_memo"), QStringLiteral("저장된 비고"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(col(InvoiceKind::Taxed, p.b.pk, "ts_memo"), QStringLiteral("B fixed")) << messages.texts.join("|").toStdString();
    EXPECT_EQ(col(InvoiceKind::Taxed, p.a.pk, "ts_memo"), sentMemo);
    if (frmTaxAmendSale2Edit)
        frmTaxAmendSale2Edit->closeDiscarding();
    flushDeletes();
}

// A one-sheet invoice whose send was cut off after the service registered it
// (the sending PC's mark ran out): the 전자세금계산서 button sends again once
// the issuance window is gone; what is typed then is refused by 저장 and kept;
// 전자세금계산서 says it cannot be saved before the service's answer and offers
// to go on with what is stored: 아니요 says what happens and keeps the typing,
// 예 goes on with the send of what is stored, the typing on screen until then.
TEST_F(TaxDocTest, TypingOnAnInvoiceWhoseSendWasCutOffIsKeptAndLeadsOn)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010071");
    TaxInvoiceForm* f = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    ASSERT_TRUE(f);
    f->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDoc);
    EXPECT_FALSE(f->sbSendNTS->isEnabled());
    // The mark runs out while the service registers the invoice: the send stops there.
    sim->duringNext("ShowTASCode", [&] {
        exec("update taxSale1 set ts_issueUntil = dateadd(-1 second to current_timestamp) where ts_pk = :k", {{"k", key}});
    });
    messages.clear();
    frmTaxDoc->sbSendNTS->click();
    flushDeletes();
    ASSERT_FALSE(frmTaxDoc);
    ASSERT_TRUE(col(InvoiceKind::Taxed, key, "ts_issueId").isEmpty()) << messages.texts.join("|").toStdString();
    ASSERT_FALSE(col(InvoiceKind::Taxed, key, "ts_refDocId").isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(f->sbSendNTS->isEnabled());

    QApplication::setActiveWindow(f->window());
    f->edMemo->setFocus();
    f->edMemo->selectAll();
    QTest::keyClicks(f->edMemo, QStringLiteral("fixed memo"));
    messages.clear();
    QTest::mouseClick(f->sbIns, Qt::LeftButton);
    flushDeletes();
    ASSERT_TRUE(frmTaxSaleEdit);
    EXPECT_TRUE(messages.last().startsWith("국세청 전송 서비스에 보낸 뒤 처리결과를 아직 확인하지 못한")) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith("입력한 내용은 화면에 그대로 있습니다.")) << messages.last().toStdString();
    EXPECT_EQ(f->edMemo->text(), QStringLiteral("fixed memo"));

    messages.clear();
    messages.answer(Msg::ResultNo);
    QTest::mouseClick(f->sbSendNTS, Qt::LeftButton);
    flushDeletes();
    EXPECT_FALSE(frmTaxDoc);
    ASSERT_EQ(messages.texts.size(), 2) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(messages.texts[0].contains("처리결과를 확인하기 전에는 저장할 수 없습니다.")) << messages.texts[0].toStdString();
    EXPECT_EQ(messages.texts[1], "전송하지 않았습니다. 입력한 내용은 화면에 그대로 있습니다.\r\r"
                                 "저장하려면 먼저 [전자세금계산서]를 눌러 처리결과를 확인해 주십시오.");
    EXPECT_EQ(f->edMemo->text(), QStringLiteral("fixed memo"));
    EXPECT_TRUE(f->sbSendNTS->isEnabled());

    // 예, and the service cannot say how far the send got: nothing changes,
    // the typing stays and still counts as unsaved.
    messages.clear();
    QTest::mouseClick(f->sbSendNTS, Qt::LeftButton);
    ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
    sim->injectNext("ShowDocState", -1);
    QTest::mouseClick(frmTaxDoc->sbSendNTS, Qt::LeftButton);
    flushDeletes();
    QApplication::processEvents();
    EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_issueId").isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_EQ(f->edMemo->text(), QStringLiteral("fixed memo"));
    EXPECT_TRUE(f->hasUnsavedInput());
    EXPECT_TRUE(f->sbSendNTS->isEnabled());

    // Asked again on the way, the service withdrew the document it never
    // took (the failed send was reported to it): the row is free, and
    // 전자세금계산서 saves the typing first, then issues what was saved.
    EXPECT_TRUE(col(InvoiceKind::Taxed, key, "ts_refDocId").isEmpty());
    messages.clear();
    QTest::mouseClick(f->sbSendNTS, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.join("|").contains(QStringLiteral("저장한 다음 전송하시겠습니까?"))) << messages.texts.join("|").toStdString();
    ASSERT_TRUE(frmTaxDoc) << messages.texts.join("|").toStdString();
    frmTaxDoc->sbSendNTS->click();
    flushDeletes();
    EXPECT_EQ(col(InvoiceKind::Taxed, key, "ts_issueId").size(), 24) << messages.texts.join("|").toStdString();
    EXPECT_EQ(col(InvoiceKind::Taxed, key, "ts_memo"), QStringLiteral("fixed memo"));
    EXPECT_EQ(f->edMemo->text(), QStringLiteral("fixed memo"));
    EXPECT_FALSE(f->hasUnsavedInput());
    EXPECT_TRUE(f->sbSendNTS->isEnabled());
}

// When the issuance window closes after a send, the invoice window the send
// started from is in front again, not the list it was opened from.
TEST_F(TaxDocTest, TheInvoiceWindowIsInFrontWhenTheIssuanceWindowCloses)
{
    const QString key = stored(InvoiceKind::Taxed, "20240320101010041");
    QWidget* list = ScreenRegistry::open(QStringLiteral("frmTaxSale"));
    ASSERT_TRUE(list);
    QApplication::processEvents();
    TaxInvoiceForm* f = openTaxInvoiceEdit(InvoiceKind::Taxed, key);
    ASSERT_TRUE(f);
    QApplication::processEvents();
    f->sbSendNTS->click();
    ASSERT_TRUE(frmTaxDoc);
    QApplication::processEvents();
    frmTaxDoc->sbSendNTS->click();
    QApplication::processEvents();
    ASSERT_EQ(col(InvoiceKind::Taxed, key, "ts_issueId").size(), 24) << messages.texts.join("|").toStdString();
    // Closed as a user does, the focus in the issuance window.
    QApplication::setActiveWindow(mainWindow);
    QTest::mouseClick(frmTaxDoc->sbExit, Qt::LeftButton);
    flushDeletes();
    QApplication::processEvents();
    QMdiSubWindow* front = mainWindow->mdiArea()->activeSubWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->widget(), f) << front->widget()->objectName().toStdString();
    QList<QMdiSubWindow*> order = mainWindow->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.back()->widget(), f) << order.back()->widget()->objectName().toStdString();
    f->close();
    list->close();
    flushDeletes();
}

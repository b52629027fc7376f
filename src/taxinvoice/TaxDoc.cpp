/*
 * Takes a send request, checks it, has the user choose a signing certificate and hands one or two
 * stored invoices to Issuance::send, with SignXml as the signing callback. setRequest has to come
 * first, because the press of the send button works from m_request; InitSign has to run before
 * sendSheet, which reads the certificate value left in edUserR. The client code selects a single
 * sheet (sendOne) or a pair (sendTwo, then sendSheetB), and both routes go through sendSheet.
 * m_issued and m_sheetA carry the results between those steps. The text message and the mail
 * follow only when this press issued the single sheet or sheet B.
 */
#include "taxinvoice/TaxDoc.h"
#include "data/Query.h"
#include "taxinvoice/InvoiceChain.h"

#include "core/AmountText.h"
#include "core/DateRoutines.h"
#include "core/ServiceText.h"
#include "data/DM1.h"
#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/PrivateFile.h"
#include "service/CertToolkit.h"
#include "service/ServiceLibrary.h"
#include "shell/ScreenRegistry.h"
#include "shell/SessionState.h"
#include "taxinvoice/Issuance.h"
#include "taxinvoice/IssuedMail.h"
#include "taxinvoice/TaxDocCert.h"
#include "taxinvoice/TaxSaleStore.h"
#include "ui/InputGuard.h"
#include "ui/Messages.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

#include <openssl/opensslv.h>

// The window deletes itself on close, and a QPointer turns null at that moment, so this never
// points at a closed and deleted window.
QPointer<TfrmTaxDoc> frmTaxDoc;

namespace {

// The service operator's sender number for the notices it sends on our behalf.
const char* const kServiceSenderNumber = "15880000";

// The company and the service settings of the signed-in session.
const SessionState& session()
{
    return Session::state();
}

// Returns a copy, and an empty Company when the session has none. Callers therefore need no null
// check: without a company the contact fields are expected to be blank, and the send stops at the
// check of the supplier's contact data.
Company sessionCompany()
{
    return session().company.value_or(Company());
}

// The company's business number without its dashes, as the service and the certificate name it.
QString companyEin()
{
    return StripDashes(sessionCompany().ein);
}


}

// The separator also follows the last entry, so the text starts
// "1.2.410.200004.5.4.1.2|1.2.410.200004.5.4.1.201|" and ends with "|". InitSign passes it to the
// toolkit as it is.
QString TfrmTaxDoc::policyText()
{
    static const char* const policies[] = {
        "1.2.410.200004.5.4.1.2",   "1.2.410.200004.5.4.1.201", "1.2.410.200004.5.2.1.1",
        "1.2.410.200004.5.1.1.7",   "1.2.410.200005.1.1.5",     "1.2.410.200004.5.3.1.1",
        "1.2.410.200004.5.3.1.2",   "1.2.410.200012.1.1.3",     "1.2.410.200005.1.1.6.8",
        "1.2.410.200004.5.4.2.80",  "1.2.410.200004.5.2.1.6.257"};
    QString t;
    for (const char* p : policies)
        t += QLatin1String(p) + QLatin1Char('|');
    return t;
}

// Each key falls back on its own default, so a missing file gives both defaults and a file with
// only one key changes only that server. A key that is present but blank yields a blank name,
// because QSettings uses the default only for an absent key.
CertServers CertServers::read()
{
    QSettings s(AppPaths::file(QStringLiteral("Service\\cert.ini")), QSettings::IniFormat);
    return {s.value(QStringLiteral("Cert/StatusServer"), QStringLiteral("ocsp.crosscert.com")).toString(),
            s.value(QStringLiteral("Cert/DirectoryServer"), QStringLiteral("dir.crosscert.com")).toString()};
}

TfrmTaxDoc::TfrmTaxDoc(QWidget* parent) : QWidget(parent), AxCrossCert1(std::make_unique<CertToolkit>())
{
    setObjectName(QStringLiteral("frmTaxDoc"));
    setWindowTitle(QStringLiteral("국세청 전송"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    WindowRegistry::setPlacement(this, WindowRegistry::Placement::CentreOnMainWindow);
    installCertificateDialog();
    // What the send commits was started here: it marks no invoice window's
    // typing as saved (the window the user last typed in would be taken for it).
    new InputGuard(this);

    laTitle = named(new QLabel(QStringLiteral("전자(세금)계산서 전송"), this), "laTitle");
    laTitle->setAlignment(Qt::AlignCenter);
    laTitle->setAutoFillBackground(true);
    laTitle->setStyleSheet(QStringLiteral("QLabel { background: #808080; color: white; font-weight: bold; padding: 6px; }"));
    sbSendNTS = namedButton(this, "sbSendNTS", QStringLiteral("전송"));
    sbSendNTS->setToolTip(QStringLiteral("전자세금계산서를 \r\n발행합니다."));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    sbMail = namedButton(this, "sbMail", QStringLiteral("M"));
    sbMail->hide();
    auto box = [this](const char* name) { return hiddenBox(this, name); };
    edClient = box("edClient");
    edPK = box("edPK");
    edPKB = box("edPKB");
    edCustEmail1 = box("edCustEmail1");
    edCustEmail2 = box("edCustEmail2");
    edIssueid = box("edIssueid");
    edCustCpPn = box("edCustCpPn");
    edHQCName = box("edHQCName");
    edCustCName = box("edCustCName");
    edCustCpName = box("edCustCpName");
    edUserR = box("edUserR");
    edUserR->setReadOnly(true);
    edUserDN = box("edUserDN");
    edUserDN->setReadOnly(true);
    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->hide();

    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(laTitle, 1);
    top->addWidget(sbExit);
    l->addLayout(top);
    for (const char* text : {"▣ 전자세금계산서는 반드시 거래시기가 속하는 달의 다음달 10일까지 ",
                             "     (10일이 휴일인 경우 다음 날로 연장) 발급해야 함에 유의하십시오. ",
                             "     위 발급기한 이후에 발급하면 가산세 부과대상자료가 됩니다.",
                             "     가산세 관련 문의처는 사업장 소재지 관할세무서입니다.",
                             "▣ 전송이 완료되면 (세금)계산서 목록에서 전송상태를 조회할 수 있습니다.",
                             "▣ 거래내용에 변경이 생겨서 자료를 다시 발행하려면 수정(세금)계산서를",
                             "     발행해 주십시오."})
        l->addWidget(new QLabel(QString::fromUtf8(text), this));
    l->addStretch(1);
    l->addWidget(sbSendNTS, 0, Qt::AlignCenter);
    // The layout has to be activated before its size hint is read, since the window has not been
    // shown yet. expandedTo takes the larger value in each direction: a hint of 520 by 250 gives a
    // fixed window of 520 by 298, so longer text widens the window and shorter text never shrinks
    // it below 490 by 298.
    l->activate();
    setFixedSize(l->totalSizeHint().expandedTo(QSize(490, 298)));

    onSignal(sbSendNTS, &QPushButton::clicked, this, [this] { sbSendNTSClick(); });
    onSignal(sbMail, &QPushButton::clicked, this, [this] { sbMailClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
}

// Covers a window destroyed without a close event, for example by its parent. edUserR is still
// alive here, because QWidget deletes the children only after this body has run. The destructor
// must also be defined in this file, where CertToolkit is a complete type; the header only
// declares it, and unique_ptr could not delete it there.
TfrmTaxDoc::~TfrmTaxDoc()
{
    wipeSecrets();
}

TfrmTaxDoc* openIssuance(const IssueRequest& r)
{
    TfrmTaxDoc* doc = WindowRegistry::showChild(frmTaxDoc, [] { return new TfrmTaxDoc; });
    // Runs for a window that was already open too, so the new request replaces the one it was
    // showing.
    doc->setRequest(r);
    return doc;
}

// The send works from m_request; the hidden fields filled here mostly mirror it. Two of the fields
// do carry data: edIssueid, which sbMailClick reads, and edUserR, which sendSheet reads.
void TfrmTaxDoc::setRequest(const IssueRequest& r)
{
    m_request = r;
    laTitle->setText(r.title);
    edClient->setText(r.client);
    edPK->setText(r.pk);
    edPKB->setText(r.pkB);
    edCustEmail1->setText(r.custEmail1);
    edCustEmail2->setText(r.custEmail2);
    // The issue number belongs to the previous request. Left in place, it would be the number
    // sbMailClick sends to the new receiver's addresses.
    edIssueid->clear();
    edCustCpPn->setText(r.custCpPn);
    edHQCName->setText(r.hqCName);
    edCustCName->setText(r.custCName);
    edCustCpName->setText(r.custCpName);
    // A press of the button disables it, and this is the one place that enables it again.
    sbSendNTS->setEnabled(true);
}

void TfrmTaxDoc::closeEvent(QCloseEvent* e)
{
    wipeSecrets();
    e->accept();
    // Closing hands the focus on along the main window's chain, which brings
    // whichever window is next (the list, say) in front: once this window is
    // gone, the one the send started from comes back, if it is still open.
    if (QPointer<QWidget> opener = m_request.opener) {
        // Inside the main window the widget sits in a QMdiSubWindow, and it is that frame whose
        // removal moves the focus; standing alone, the widget itself is watched. Waiting for
        // destroyed lets the focus change happen first, so that bringToFront has the last word.
        // The opener is also the context object of the connection, so Qt drops the connection if
        // the opener is destroyed earlier.
        QObject* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? static_cast<QObject*>(parentWidget()) : this;
        connect(frame, &QObject::destroyed, opener, [opener] {
            if (opener && opener->isVisible())
                WindowRegistry::bringToFront(opener);
        });
    }
}

// May run more than once for one send: at the end of the click, again in closeEvent and again in
// the destructor. It must therefore stay harmless when there is nothing left to clear.
void TfrmTaxDoc::wipeSecrets()
{
    if (AxCrossCert1)
        AxCrossCert1->reset();
    edUserR->clear();
}

void TfrmTaxDoc::sbSendNTSClick()
{
    // 1. The toolkit is part of the program here: its version is all there is to check.
    Session::edit().toolkit = QStringLiteral(OPENSSL_VERSION_TEXT);
    Session::announce();
    // Results of an earlier press must not leak into this one. m_sheetA needs no reset here,
    // because sendTwo assigns it before sendSheetB reads it.
    SendDN.clear();
    m_issued = {};
    if (m_request.pk.isEmpty()) {
        Msg::show(QStringLiteral("국세청으로 전송할 자료가 선택되지 않았습니다."));
        return;
    }
    // Disabled before the first step that can open a message or a dialog, so a second press cannot
    // start another send while this one is under way.
    sbSendNTS->setEnabled(false);
    if (session().siteId.isEmpty() || session().sitePw.isEmpty() || !session().online) {
        Msg::show(QStringLiteral("서비스 접속정보가 입력되지 않았습니다.\r\r[사용자 설정]-[서비스 접속]에서 서비스 접속정보를 입력해주십시오."));
        // The settings screen, on its page of the service account.
        if (QWidget* w = ScreenRegistry::open(QStringLiteral("frmUserOption")))
            if (auto* pages = w->findChild<QTabWidget*>(QStringLiteral("apList")))
                if (QWidget* site = pages->findChild<QWidget*>(QStringLiteral("paSite")))
                    pages->setCurrentWidget(site);
        return;
    }
    // The member code is asked for once and then kept in the session, so later sends skip the
    // call. Only a return value of 4 counts as found; with any other value the code is left empty
    // and the next send asks again.
    if (session().memberCode.isEmpty()) {
        QString code;
        if (service().ShowMyCode(companyEin(), code) != 4) {
            Msg::show(QStringLiteral("서버에서 사업자등록번호를 확인할 수 없습니다.\r\r다시 <전송>을 클릭해주십시오."));
            Session::edit().memberCode.clear();
            Session::announce();
            return;
        }
        Session::edit().memberCode = code;
        Session::announce();
    }
    // Only a notice: the invoice is sent all the same, and PostSMS later tests the same two
    // conditions and sends no text message.
    if (sessionCompany().sms && session().senderNumber.isEmpty())
        Msg::show(QStringLiteral("발신번호가 서버에 등록되지 않았습니다.\r\r발신번호를 등록하면 전자(세금)계산서를 발행한 뒤\r거래처 담당자에게 알림문자를 전송합니다."));
    SendDN = InitSign();
    if (SendDN.isEmpty()) {
        Msg::show(QStringLiteral("이 화면을 종료하고, 다시 <전송>을 클릭해주십시오."));
        return;
    }
    for (const char* f : {"xdata.qv", "fdata.qv"})
        QFile::remove(AppPaths::file(QLatin1String(f)));
    const IssueRequest& r = m_request;
    // Both mail addresses are optional and are checked only when filled in, whereas the telephone
    // number below is required. These checks come before anything is handed to the issuance unit,
    // so a refusal here leaves no sheet issued.
    if (!r.custEmail1.isEmpty() && !IsEmailLike(r.custEmail1)) {
        Msg::show(QStringLiteral("수신자의 첫번째 이메일 주소를 확인하시고, 다시 전송하십시오."));
        return;
    }
    if (!r.custEmail2.isEmpty() && !IsEmailLike(r.custEmail2)) {
        Msg::show(QStringLiteral("수신자의 두번째 이메일 주소를 확인하시고, 다시 전송하십시오."));
        return;
    }
    if (r.custCpPn.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("공급받는자 전화번호가 공란입니다."));
        return;
    }
    // The length counts dashes and spaces as typed: "010-1234-5678" is 13 characters, 19 still
    // passes and 20 is refused.
    if (r.custCpPn.size() > 19) {
        Msg::show(QStringLiteral("공급받는자 전화번호가 너무 깁니다.\r19자 이하로 입력하십시오."));
        return;
    }
    if (sessionCompany().cpName.isEmpty() || sessionCompany().cpPn.isEmpty() || sessionCompany().cpMail.isEmpty()) {
        Msg::show(QStringLiteral("(공급자) 전자세금계산서 담당자정보를 확인할 수 없습니다.\r[회사정보]에 담당자 정보가 등록되어 있는지 확인해주십시오."));
        ScreenRegistry::open(QStringLiteral("frmHQ"));
        return;
    }
    service().QVClear();
    const QString kind = r.client;
    if (kind == QLatin1String("TAS"))
        SendTaxSale();
    else if (kind == QLatin1String("TA1"))
        SendTaxSaleAmend1();
    else if (kind == QLatin1String("TA2"))
        SendTaxSaleAmend2A();
    else if (kind == QLatin1String("TFS"))
        SendTaxFreeSale();
    else if (kind == QLatin1String("TF1"))
        SendTaxFreeSaleAmend1();
    else if (kind == QLatin1String("TF2"))
        SendTaxFreeSaleAmend2A();
    // Reached whatever the outcome of the send, so a failed sheet closes the window as well.
    // Trying again means opening it anew with a request and choosing the certificate again.
    service().QVClear();
    wipeSecrets();
    close();
}

void TfrmTaxDoc::SendTaxSale()
{
    sendOne(false, false, QStringLiteral("TAS"));
}

void TfrmTaxDoc::SendTaxSaleAmend1()
{
    sendOne(false, true, QStringLiteral("TA1"));
}

void TfrmTaxDoc::SendTaxFreeSale()
{
    sendOne(true, false, QStringLiteral("TFS"));
}

void TfrmTaxDoc::SendTaxFreeSaleAmend1()
{
    sendOne(true, true, QStringLiteral("TF1"));
}

// Sheet B is sent unless sheet A failed. A sheet A that was issued earlier does not stop the pair,
// which is how an interrupted correction gets finished.
void TfrmTaxDoc::SendTaxSaleAmend2A()
{
    if (sendTwo(false))
        SendTaxSaleAmend2B();
}

void TfrmTaxDoc::SendTaxFreeSaleAmend2A()
{
    if (sendTwo(true))
        SendTaxFreeSaleAmend2B();
}

void TfrmTaxDoc::SendTaxSaleAmend2B()
{
    sendSheetB(false);
}

void TfrmTaxDoc::SendTaxFreeSaleAmend2B()
{
    sendSheetB(true);
}

// Runs only after sendTwo returned true, so m_sheetA is Issued or Registered here, never Failed.
// If A was issued now and B is reported as issued before, the user only sees that the send is
// complete. The notices go out only when B itself was issued by this press, whether A was issued
// now or earlier.
void TfrmTaxDoc::sendSheetB(bool taxFree)
{
    const Sheet b = sendSheet(taxFree, m_request.pkB, true, taxFree, taxFree ? QStringLiteral("TF2B") : QStringLiteral("TA2B"));
    if (b == Sheet::Registered && m_sheetA == Sheet::Registered) {
        // Both sheets were issued before (from another PC, say): nothing was sent now.
        Msg::show(QStringLiteral("이 자료는 국세청에 전송된 자료입니다."));
        return;
    }
    if (b == Sheet::Failed) {
        // Sheet A issued by this send stays issued: say so, and that the next
        // send goes on with sheet B. Sheet A issued before was not this send's.
        if (m_sheetA == Sheet::Issued)
            Msg::show(QStringLiteral("수정(세금)계산서 첫번째 장은 전송되었으나 두번째 장을 전송하지 못했습니다.\r\r다시 <전송>을 클릭하면 두번째 장을 이어서 전송합니다."));
        return;
    }
    if (b == Sheet::Registered) {
        Msg::show(QStringLiteral("전자(세금)계산서 전송완료"));
        return;
    }
    // m_issued now describes sheet B, because sendSheet overwrote what sheet A had left there. The
    // field must be filled before sbMailClick, which takes the number from it.
    edIssueid->setText(m_issued.issueId);
    PostSMS();
    Msg::show(QStringLiteral("전자(세금)계산서 전송완료"));
    sbMailClick();
    mailSheetA(taxFree);
}

void TfrmTaxDoc::mailSheetA(bool taxFree)
{
    // A correction may name another buyer on sheet B: the buyer whose invoice
    // sheet A cancels is mailed sheet A, at the addresses sheet A holds.
    const InvoiceKind kind = taxFree ? InvoiceKind::TaxFree : InvoiceKind::Taxed;
    const std::optional<TaxInvoice> a = TaxSaleStore::load(mainDb(), kind, m_request.pk);
    const std::optional<TaxInvoice> b = TaxSaleStore::load(mainDb(), kind, m_request.pkB);
    // Sheet A gets its own mail only if both rows load, A holds an issue number of exactly 24
    // characters and the two sheets name different buyers. For the same buyer, the mail about
    // sheet B is the only one.
    if (!a || !b || a->issueId.size() != 24 || a->custPk == b->custPk)
        return;
    IssuedMail::sendEach({a->custEmail1, a->custEmail2}, a->issueId);
}

bool TfrmTaxDoc::sendTwo(bool taxFree)
{
    // Sheet A issued before (a resumed send) goes straight on to sheet B.
    const Sheet a = sendSheet(taxFree, m_request.pk, true, taxFree, taxFree ? QStringLiteral("TF2A") : QStringLiteral("TA2A"));
    m_sheetA = a;
    if (a == Sheet::Failed)
        return false;
    if (a == Sheet::Issued)
        Msg::show(QStringLiteral("수정(세금)계산서 첫번째 장 전송완료"));
    return true;
}

// A failed sheet ends here without a further message, since sendSheet has already shown the words
// for the outcome.
void TfrmTaxDoc::sendOne(bool taxFree, bool amended, const QString& writeKind)
{
    const Sheet sheet = sendSheet(taxFree, m_request.pk, amended, true, writeKind);
    if (sheet == Sheet::Registered)
        Msg::show(QStringLiteral("이 자료는 국세청에 전송된 자료입니다."));
    if (sheet != Sheet::Issued)
        return;
    edIssueid->setText(m_issued.issueId);
    PostSMS();
    Msg::show(QStringLiteral("전자(세금)계산서 전송완료"));
    sbMailClick();
}

// One invoice sent by the issuance unit; its outcome worded here, and the
// opener shown the row as stored, whatever came of the send. Registered: the
// sheet was issued before (two-sheet resumption only reports it).
TfrmTaxDoc::Sheet TfrmTaxDoc::sendSheet(bool taxFree, const QString& key, bool amended, bool kindDefault,
                                        const QString& writeKind)
{
    const Company c = sessionCompany();
    Issuance::Request r;
    r.kind = taxFree ? InvoiceKind::TaxFree : InvoiceKind::Taxed;
    r.key = key;
    r.amended = amended;
    // Callers pass true for single sheets and for the tax-free pair, and false only for the
    // taxable pair.
    r.kindDefault = kindDefault;
    r.company = TaxDocData::Company{session().siteId, session().memberCode, c.cpOrg, c.cpName, c.cpPn, c.cpMail};
    r.companyEin = companyEin();
    r.userR = edUserR->text();
    r.live = session().live;
    // The callback signs the file at the path it is given, using the certificate in SendDN. It
    // captures this window, which has to outlive the call.
    const Issuance::Outcome o = Issuance::send(mainDb(), service(), r, [this](const QString& path) { return SignXml(path); });
    for (const QString& text : Issuance::words(o))
        Msg::show(text);
    // The opener is told; it may show another invoice by now, or be closed.
    if (m_request.issued && o.stored)
        m_request.issued({key, writeKind.endsWith(QLatin1Char('B')), *o.stored});
    if (o.kind == Issuance::Outcome::Issued) {
        m_issued = o;
        return Sheet::Issued;
    }
    return o.kind == Issuance::Outcome::IssuedBefore ? Sheet::Registered : Sheet::Failed;
}

void TfrmTaxDoc::PostSMS()
{
    // The notice goes only where the company asked for it and registered a sender.
    if (!sessionCompany().sms || session().senderNumber.isEmpty())
        return;
    const QString phone = StripDashes(m_request.custCpPn);
    // The length is taken without dashes: "010-1234-5678" leaves 11 characters and passes, while
    // "02-123-4567" leaves 9 and cancels the notice. The invoice has already been issued by then
    // and is not affected.
    if (phone.size() < 10 || !IsPhoneNumber(phone)) {
        Msg::show(QStringLiteral("문자알림을 취소합니다.\r\r휴대전화번호를 확인해주십시오."));
        return;
    }
    const QString kind = m_request.client;
    QString word;
    if (kind == QLatin1String("TAS"))
        word = QStringLiteral("세금계산서");
    else if (kind == QLatin1String("TA1") || kind == QLatin1String("TA2"))
        word = QStringLiteral("수정 세금계산서");
    else if (kind == QLatin1String("TFS"))
        word = QStringLiteral("계산서");
    else if (kind == QLatin1String("TF1") || kind == QLatin1String("TF2"))
        word = QStringLiteral("수정 계산서");
    const QString text = QStringLiteral("<") + m_request.hqCName + QStringLiteral(">에서 ") + word
        + QStringLiteral("를 발행했습니다.");
    // The fields are positional and joined with "_", so the empty sixth one must stay; without it
    // the text and both names would move up one place. The names and the text go through
    // EscapeForService before joining.
    const QStringList fields{EscapeForService(session().siteId),
                             QStringLiteral("S"),
                             QStringLiteral("0"),
                             phone,
                             QLatin1String(kServiceSenderNumber),
                             QString(),
                             EscapeForService(text),
                             EscapeForService(m_request.custCName),
                             EscapeForService(m_request.custCpName)};
    QString reply;
    if (service().CustomF01(QStringLiteral("33_") + fields.join(QLatin1Char('_')), reply, 30) <= 0)
        Msg::show(QStringLiteral("문자알림 오류"));
}

void TfrmTaxDoc::sbMailClick()
{
    IssuedMail::sendEach({m_request.custEmail1, m_request.custEmail2}, edIssueid->text());
}

// Returns the chosen certificate's name, or an empty string after showing the reason for the
// failure. The order matters: the toolkit must be ready before a certificate can be chosen, and
// the value stored in edUserR is what sendSheet later passes on as userR.
QString TfrmTaxDoc::InitSign()
{
    const CertServers servers = CertServers::read();
    if (const QString why = CertToolkit::unavailable(); !why.isEmpty()) {
        Msg::show(why);
        return {};
    }
    if (AxCrossCert1->InitToolkit(servers.status, 4502, servers.directory, 389, servers.directory, 389,
                                  QStringLiteral("CN=ROOT-RSA-CRL,OU=ROOTCA,O=KISA,C=KR"), QStringLiteral("no"),
                                  policyText())
        != 0) {
        Msg::show(QStringLiteral("인증서 ToolKit을 준비하지 못했습니다.\r다시 클릭해주십시오."));
        return {};
    }
    edUserR->clear();
    edUserDN->clear();
    const QString dn = AxCrossCert1->ChooseCertificate();
    if (dn.isEmpty()) {
        Msg::show(QStringLiteral("공인인증서가 선택되지 않았습니다.\r\r다시 선택해주십시오."));
        return {};
    }
    const QString value = AxCrossCert1->GetCertValue(dn, 0);
    const QString r = AxCrossCert1->GetCertR(dn, 0);
    if (r.isEmpty()) {
        Msg::show(QStringLiteral("공인인증서에서 사용자를 확인할 수 없습니다."));
        return {};
    }
    edUserR->setText(r);
    edUserDN->setText(dn);
    // The certificate must belong to the signed-in company, compared by its business number
    // without dashes. On a mismatch edUserR is cleared again, so the value of a refused
    // certificate does not remain in the field.
    if (AxCrossCert1->VerifyCertUser(dn, value, companyEin()) != 0) {
        Msg::show(QStringLiteral("사업자번호 불일치 : 공인인증서의 사용자 정보가\r프로그램의 사용자 정보와 일치하지 않습니다."));
        edUserR->clear();
        return {};
    }
    return dn;
}

// Replaces the file at path with its signed text. The file is written only in the last step, so a
// failed read, a failed signature or an unexpected result leaves it as it was.
bool TfrmTaxDoc::SignXml(const QString& path)
{
    const QString dn = SendDN;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    Memo1->setPlainText(AnsiFile::decode(in.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    in.close();
    // The editor returns lines separated by a bare line feed, so the breaks are turned back into
    // CR LF before signing, and a final one is added if missing: "a", CR LF, "b" is signed as "a",
    // CR LF, "b", CR LF.
    QString text = Memo1->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!text.endsWith(QStringLiteral("\r\n")))
        text += QStringLiteral("\r\n");
    const QString signedText = AxCrossCert1->SignText(dn, 0, text, 0);
    if (signedText.isEmpty()) {
        Msg::show(QStringLiteral("전자서명에 실패하였습니다."));
        return false;
    }
    Memo1->setPlainText(signedText);
    // A non-empty result is not enough: it must start as an XML document and still contain the
    // closing TaxInvoice tag before it may replace the file.
    if (!signedText.startsWith(QLatin1String("<?xml")) || !signedText.contains(QLatin1String("</TaxInvoice>"))) {
        Msg::show(QStringLiteral("전자서명에 실패했습니다.\r\r세금계산서 내용에 처리할 수 없는\r특수문자가 포함되어 있습니다."));
        return false;
    }
    QString out = Memo1->toPlainText();
    // Existing CR LF pairs are first reduced to a line feed; otherwise the next replacement would
    // turn them into CR CR LF.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!out.endsWith(QStringLiteral("\r\n")))
        out += QStringLiteral("\r\n");
    return PrivateFile::write(path, AnsiFile::encode(out));
}

// One PC sending invoices to the tax service through the issuance window, while
// the test (another PC) writes the same rows, through the Firebird server:
//   issue_race_child <program folder> <certificate folder> <rounds file> <start file>
// Each line of the rounds file holds an invoice's key and the point of the send
// where this PC stops for the other one:
//   clear  before the send reads the row and passes the gate
//   id     after the gate, asking the service for the ids
//   code   after the document id is stored, registering the values
//   late   the signed document on its line, its answer lost: the call gives up
//          after this point while the service may still take the document
//   xml    after the service accepted the signed document, before the approval number is stored
// At the point it makes "<start>.<round>.paused" and waits for "<start>.<round>.go"
// ("kill" in it ends the process there, as a power cut would). After the send it
// prints "sent KEY" and the messages the window showed, on one line.
#include "ChildConnect.h"
#include "data/DM1.h"
#include "service/CertToolkit.h"
#include "service/ServiceSimulation.h"
#include "shell/SessionState.h"
#include "taxinvoice/IssueState.h"
#include "taxinvoice/TaxDoc.h"
#include "taxinvoice/TaxDocCert.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(QString(line).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    std::fflush(stdout);
}

// The service, stopping once per round at the point the round names.
class PausingService : public ServiceSimulation {
public:
    QString start, point;
    int round = 0;
    bool paused = false;

protected:
    void pauseAt(const char* here)
    {
        if (paused || point != QLatin1String(here))
            return;
        paused = true;
        const QString at = start + QStringLiteral(".%1.").arg(round);
        QFile(at + QStringLiteral("paused")).open(QIODevice::WriteOnly);
        while (!QFileInfo::exists(at + QStringLiteral("go")))
            QThread::msleep(20);
        QFile go(at + QStringLiteral("go"));
        if (go.open(QIODevice::ReadOnly) && go.readAll().trimmed() == "kill")
            _exit(9);
    }
    qint16 qvClearImpl() override
    {
        pauseAt("clear");
        return ServiceSimulation::qvClearImpl();
    }
    qint16 showIdImpl(bool taxFree, const QString& date, const QString& ein, const QString& member,
                      const QString& login, QString& raw) override
    {
        pauseAt("id");
        return ServiceSimulation::showIdImpl(taxFree, date, ein, member, login, raw);
    }
    qint16 showCodeImpl(bool taxFree, const QString& payload, QString& raw) override
    {
        pauseAt("code");
        return ServiceSimulation::showCodeImpl(taxFree, payload, raw);
    }
    qint16 submitXmlImpl(bool taxFree, const QString& path, const QString& docAndId, const QString& userR,
                         QString& raw) override
    {
        const QString name = taxFree ? QStringLiteral("SubmitTFSXml") : QStringLiteral("SubmitTASXml");
        if (!paused && point == QLatin1String("late")) {
            submitLateNext(name);
            duringNext(name + QStringLiteral(":line"), [this] {
                setDeadline(QDeadlineTimer(0));
                pauseAt("late");
            });
        }
        const qint16 r = ServiceSimulation::submitXmlImpl(taxFree, path, docAndId, userR, raw);
        pauseAt("xml");
        return r;
    }
};

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: issue_race_child <program folder> <certificate folder> <rounds file> <start file>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Another PC than the test's own process.
    IssueState::setPcForTests(QStringLiteral("PC2"));
    TfrmDM1 dm;
    if (!connectThroughServer(dm, folder))
        return 1;
    auto owned = std::make_unique<PausingService>();
    PausingService& sim = *owned;
    setService(std::move(owned));
    sim.start = QString::fromLocal8Bit(argv[4]);
    CertToolkit::setStoreRoot(QString::fromLocal8Bit(argv[2]));
    setModalHandler([](QDialog* d) {
        auto* c = qobject_cast<TfrmCertChoose*>(d);
        if (!c)
            return int(QDialog::Rejected);
        c->stList->selectRow(0);
        c->edPassword->setText(QStringLiteral("test-pass1!"));
        return int(QDialog::Accepted);
    });
    QStringList shown;
    Msg::setHandler([&shown](const Msg::Request& r) {
        shown << r.text;
        return Msg::ResultOk;
    });
    SessionState& st = Session::edit();
    st.siteId = QStringLiteral("hanbit");
    st.sitePw = QStringLiteral("pw");
    st.online = true;
    st.memberCode = QStringLiteral("M001");
    Company c;
    c.pk = QStringLiteral("1");
    c.cname = QStringLiteral("한빛상사");
    c.ein = QStringLiteral("123-45-67890");
    c.cpOrg = QStringLiteral("회계팀");
    c.cpName = QStringLiteral("김민수");
    c.cpPn = QStringLiteral("010-1111-2222");
    c.cpMail = QStringLiteral("kim@hanbit.kr");
    st.company = c;
    st.serviceDate = QStringLiteral("20240405");

    QFile list(QString::fromLocal8Bit(argv[3]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    std::vector<QStringList> rounds;
    for (const QByteArray& raw : list.readAll().split('\n'))
        if (const QStringList f = QString::fromUtf8(raw.trimmed()).split(QLatin1Char(' ')); f.size() == 2)
            rounds.push_back(f);
    say(QStringLiteral("ready"));
    while (!QFileInfo::exists(sim.start))
        QThread::msleep(20);
    for (int i = 0; i < int(rounds.size()); ++i) {
        sim.round = i;
        sim.point = rounds[size_t(i)][1];
        sim.paused = false;
        shown.clear();
        try {
            IssueRequest r;
            r.title = QStringLiteral("전자(세금)계산서 전송");
            r.client = QStringLiteral("TAS");
            r.pk = rounds[size_t(i)][0];
            r.custCpPn = QStringLiteral("010-2222-3333");
            r.custCName = QStringLiteral("가나상사");
            r.hqCName = c.cname;
            TfrmTaxDoc* doc = openIssuance(r);
            doc->sbSendNTS->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            say(QStringLiteral("sent ") + r.pk + QLatin1Char(' ') + shown.join(QLatin1Char('|')));
        } catch (const std::exception& e) {
            say(QStringLiteral("error ") + rounds[size_t(i)][0] + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        }
    }
    return 0;
}

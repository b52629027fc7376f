/*
 * Drives the simulated service through the library's calls and checks replies, result codes,
 * session state, the stored state and the call log. The fixture installs a ServiceSimulation as
 * the program's service; tests prepare it through `sim` and call it through service(), which is
 * the same object. What is registered lands in Service\state.ini below the program folder, so
 * another instance in that folder sees it, while injections and the call log stay with one
 * instance. Opening a session takes two calls in order: ShowMyCode chooses the company, then
 * QVStart2 checks the account against it.
 */
#include "TestEnv.h"

#include "platform/AppPaths.h"
#include "service/ServiceSimulation.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kEin = QStringLiteral("1234567890");
// A second member, so that a valid account can be paired with the wrong company.
const QString kOtherEin = QStringLiteral("2222222222");
// Quotes, a backslash, a blank and Hangul: everything an escaping step would touch.
const QString kPassword = QStringLiteral("pa\"ss\\w'0rd 한");

// Gives each test its own program folder and a freshly installed simulation. Nothing is registered
// until a test asks for it, so a test without prepareCompany() sees the defaults.
class ServiceTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The program folder has to be set before the service is used, because statePath() lies
        // below it.
        ProgramFolderTest::SetUp();
        sim = &ServiceSimulation::install();
    }
    void TearDown() override
    {
        // The service is dropped while its folder is still set up; `sim` must not be used after
        // this.
        setService(nullptr);
        ProgramFolderTest::TearDown();
    }
    // A service that knows one company, its account, its server and its numbers.
    void prepareCompany()
    {
        // Each company gets one account of its own. The pairs matter: "tester" with kOtherEin, or
        // "other" with kEin, has to be refused although both halves exist.
        sim->registerMember(kEin, QStringLiteral("M001"));
        sim->registerMember(kOtherEin, QStringLiteral("M002"));
        sim->registerAccount(QStringLiteral("tester"), kPassword, kEin);
        sim->registerAccount(QStringLiteral("other"), QStringLiteral("pw2"), kOtherEin);
        // Registered with dashes; request 54 finds it by the bare digits 123456789012 too.
        sim->registerServer(QStringLiteral("1234-5678-9012"), QStringLiteral("192.168.0.10"),
                            QStringLiteral("C:\\QVL\\"));
        sim->setNewestVersion(QStringLiteral("2021.12.1.0"), QStringLiteral("2021-12-01"));
        // The number hangs on the pair of id and company. "tester" with kOtherEin has none, so
        // request 25 answers "0_" for it.
        sim->setSenderNumber(QStringLiteral("tester"), kEin, QStringLiteral("0212345678"));
        // A fixed date makes the first half of the "31_" reply predictable; without it the PC's
        // date would answer.
        sim->setServiceDate(QStringLiteral("20240305"));
    }
    // Hands text and buffer size straight to CustomF01. In these tests a positive result means the
    // request was answered, even with "0_" for nothing found, and a negative one means it was
    // refused with an empty reply.
    qint16 request(const QString& text, QString& reply, int size)
    {
        return service().CustomF01(text, reply, size);
    }
    // Points at the installed instance. It becomes useless once setService() puts another in
    // place, so a test that does that clears it.
    ServiceSimulation* sim = nullptr;
};

// One row of the request table. `ok` states the sign of the result: true for above zero, false for
// below zero. Zero satisfies neither.
struct RequestCase {
    const char* request;
    int size;
    bool ok;
    const char* reply;   // exact reply, or a pattern when `pattern` is set
    bool pattern = false;
};

// The number in front picks the kind of request, and its separator belongs to the format: 54 takes
// "|" and closes with it, so "54|1234-5678-9012" is refused while the same text with a final "|"
// answers. A well-formed request for something unknown is no error; it gives "0_" or "0|" with a
// positive result.
TEST_F(ServiceTest, RequestsAnswerInTheirFormats)
{
    prepareCompany();
    const RequestCase cases[] = {
        {"60_1234-5678-9012", 30, true, "1_2021.12.1.0_2021-12-01_"},
        {"60_", 30, true, "1_2021.12.1.0_2021-12-01_"},
        {"25_tester_1234567890", 15, true, "0212345678_"},
        {"25_tester_2222222222", 15, true, "0_"},
        {"25_nobody_1234567890", 15, true, "0_"},
        {"31_", 20, true, "^20240305_\\d{6}$", true},
        {"54|1234-5678-9012|", 50, true, "192.168.0.10|C:\\QVL\\|"},
        {"54|123456789012|", 50, true, "192.168.0.10|C:\\QVL\\|"},
        {"54|1111-2222-3333|", 50, true, "0|"},
        {"54|    -    -    |", 50, true, "0|"},
        // Malformed and unknown requests.
        {"25_tester", 15, false, ""},
        {"31", 20, false, ""},
        {"60", 30, false, ""},
        {"54_1234-5678-9012_", 50, false, ""},
        {"54|1234-5678-9012", 50, false, ""},
        {"99_1", 30, false, ""},
        {"50 a b", 30, false, ""},
        {"_31", 20, false, ""},
        {"", 20, false, ""},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.request);
        // The old text shows whether a refused request empties the reply or merely leaves it
        // alone.
        QString reply = QStringLiteral("stale");
        const qint16 r = request(QString::fromUtf8(c.request), reply, c.size);
        EXPECT_EQ(r > 0, c.ok) << r;
        // For a refusal the check above would also pass on zero, so the negative sign is asked for
        // separately.
        if (!c.ok) {
            EXPECT_LT(r, 0);
        }
        // The six digits behind the date are not set by the fixture, so just their shape is
        // compared.
        if (c.pattern) {
            EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.reply)).match(reply).hasMatch())
                << reply.toStdString();
        } else {
            EXPECT_EQ(reply, QString::fromUtf8(c.reply));
        }
    }
}

// The id contains the separator itself. "25_my_id_1234567890" has to be read as id "my_id" and
// number "1234567890", which works if the number is split off at the last underscore and not at
// the first one after the code.
TEST_F(ServiceTest, IdWithUnderscoreStillFindsItsSenderNumber)
{
    sim->setSenderNumber(QStringLiteral("my_id"), kEin, QStringLiteral("01012345678"));
    QString reply;
    // No member or account is registered here: the sender number is found by id and company alone.
    EXPECT_GT(request(QStringLiteral("25_my_id_") + kEin, reply, 15), 0);
    EXPECT_EQ(reply, QStringLiteral("01012345678_"));
}

// Runs without prepareCompany(), on a folder that has no state yet.
TEST_F(ServiceTest, DefaultsOnFirstUseAndNoVersionMeansNothingFound)
{
    // Installing the simulation writes nothing; the file appears with the first request.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Service\\state.ini"))));
    QString reply;
    EXPECT_GT(request(QStringLiteral("60_"), reply, 30), 0);
    // This version comes from the defaults, as no setNewestVersion() has run.
    EXPECT_EQ(reply, QStringLiteral("1_2021.11.1.3_2021-11-01_"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Service\\state.ini"))));
    EXPECT_EQ(ServiceSimulation::statePath(), file(QStringLiteral("Service\\state.ini")));
    // A new state starts with both selections live and with no session.
    EXPECT_TRUE(sim->isLive());
    EXPECT_TRUE(sim->isLiveXml());
    EXPECT_FALSE(sim->sessionOpen());

    // Without a service date the PC's date answers.
    const QString before = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The date is taken before and after the request, so a run that crosses midnight still matches
    // one of the two.
    EXPECT_GT(request(QStringLiteral("31_"), reply, 20), 0);
    const QString after = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Takes the part before the first underscore: "20240305" out of "20240305_101500".
    const QString date = reply.section(QLatin1Char('_'), 0, 0);
    EXPECT_TRUE(date == before || date == after) << reply.toStdString();

    // An empty version is a stored value too, not a return to the default, and the request still
    // counts as answered.
    sim->setNewestVersion(QString(), QString());
    EXPECT_GT(request(QStringLiteral("60_"), reply, 30), 0);
    EXPECT_EQ(reply, QStringLiteral("0_"));
}

// Checks the cut at three places: a canned reply, a real reply and the member code.
TEST_F(ServiceTest, RepliesAreCutToTheBufferSize)
{
    // 10 digits and twice 26 letters make 62 characters, longer than the largest size tried, so
    // each size has to cut.
    const QString longReply = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // A canned reply lasts until it is cleared, so this one call serves all the sizes below.
    sim->setReply(60, longReply);
    for (int size : {15, 20, 30, 50}) {
        SCOPED_TRACE(size);
        QString reply;
        EXPECT_GT(request(QStringLiteral("60_"), reply, size), 0);
        EXPECT_EQ(reply, longReply.left(size));
    }

    // A real reply longer than its buffer: the folder loses its end.
    sim->clearInjections();
    const QString folder = QStringLiteral("D:\\Programs\\Business\\QVL\\Main\\Data\\Server\\");
    sim->registerServer(QStringLiteral("1111-2222-3333"), QStringLiteral("10.0.0.2"), folder);
    QString reply;
    EXPECT_GT(request(QStringLiteral("54|1111-2222-3333|"), reply, 50), 0);
    // The whole answer has 9 + 42 + 1 = 52 characters. At 50 the folder's last backslash and the
    // closing "|" are gone, so the text ends in "Server" and a caller cannot count on the final
    // separator.
    EXPECT_EQ(reply, (QStringLiteral("10.0.0.2|") + folder + QStringLiteral("|")).left(50));

    // The member code buffer holds four characters.
    sim->registerMember(kEin, QStringLiteral("ABCDEF"));
    // The result is the length handed over, 4, and not the 6 characters registered.
    EXPECT_EQ(service().ShowMyCode(kEin, reply), 4);
    EXPECT_EQ(reply, QStringLiteral("ABCD"));
}

// The order of the steps shows in the cases: the text is cut to the size, ends at the first zero,
// and is trimmed last. "ab cdef" at size 3 is cut to "ab " and then trimmed to "ab".
TEST(ServiceBuffer, ReadUpToFirstZeroCutAndTrimmed)
{
    // Plays the zero that ends a text in a C buffer; what stands behind it must not be read.
    const QChar zero(0);
    const struct {
        QString raw;
        int size;
        QString expected;
    } cases[] = {
        {QStringLiteral("  abc  "), 10, QStringLiteral("abc")},
        {QStringLiteral("abc") + zero + QStringLiteral("def"), 10, QStringLiteral("abc")},
        {QStringLiteral(" ab ") + zero + QStringLiteral("cd"), 10, QStringLiteral("ab")},
        {zero + QStringLiteral("abc"), 10, QString()},
        {QStringLiteral("\r\n20240305\t"), 20, QStringLiteral("20240305")},
        {QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
        {QStringLiteral("ab cdef"), 3, QStringLiteral("ab")},
        {QStringLiteral("abcdef") + zero, 6, QStringLiteral("abcdef")},
        {QStringLiteral("abc"), 0, QString()},
        {QString(), 5, QString()},
        // Hangul takes two characters of the library's code page; a half never shows.
        {QStringLiteral("가나다"), 5, QStringLiteral("가나")},
        {QStringLiteral("가나다"), 6, QStringLiteral("가나다")},
        {QStringLiteral("a가"), 2, QStringLiteral("a")},
        {QStringLiteral("C:\\쿼비아\\|"), 50, QStringLiteral("C:\\쿼비아\\|")},
    };
    // The size counts bytes of the code page. Three syllables need 6, so at size 5 two of them
    // fill 4 and the fifth byte would be half of the third, which is dropped whole. "a가" needs 3,
    // so at size 2 just "a" remains.
    for (const auto& c : cases) {
        // The size is part of the trace because the same text occurs with different sizes.
        SCOPED_TRACE(c.raw.toStdString() + " / " + std::to_string(c.size));
        EXPECT_EQ(ServiceLibrary::readBuffer(c.raw, c.size), c.expected);
    }
}

// The company is chosen once, before the loop, and stays chosen over all the starts that follow.
TEST_F(ServiceTest, SessionOpensOnlyForTheMembersOwnAccountWithTheExactPassword)
{
    prepareCompany();
    ServiceLibrary& lib = service();
    QString code;
    // The rows also show which answer wins. An id that is not known exactly, upper case included,
    // is NotFound; a known id with any other text is WrongPassword, be it an added blank, doubled
    // quotes or nothing at all; a right password for another company's account is EinMismatch.
    const struct {
        QString id, password;
        qint16 expected;
    } cases[] = {
        {QStringLiteral("tester"), kPassword, 1},
        {QStringLiteral("tester"), QStringLiteral("wrong"), ServiceSimulation::WrongPassword},
        {QStringLiteral("tester"), kPassword + QLatin1Char(' '), ServiceSimulation::WrongPassword},
        {QStringLiteral("tester"), QStringLiteral("pa\"\"ss\\w''0rd 한"), ServiceSimulation::WrongPassword},
        {QStringLiteral("tester"), QString(), ServiceSimulation::WrongPassword},
        {QStringLiteral("TESTER"), kPassword, ServiceSimulation::NotFound},
        {QString(), QString(), ServiceSimulation::NotFound},
        {QStringLiteral("other"), QStringLiteral("pw2"), ServiceSimulation::EinMismatch},
    };
    // Sets the company the starts are checked against. The result is the length of "M001".
    ASSERT_EQ(lib.ShowMyCode(kEin, code), 4);
    EXPECT_EQ(code, QStringLiteral("M001"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " / " + c.password.toStdString());
        // Start each case from an open session: a failed start must not leave it open.
        ASSERT_EQ(lib.QVStart2(QStringLiteral("tester"), kPassword), 1);
        const qint16 r = lib.QVStart2(c.id, c.password);
        EXPECT_EQ(r, c.expected);
        // State and account are checked together: after a failure both have to be empty, although
        // a session was open a moment before.
        EXPECT_EQ(lib.QVState(), r > 0 ? 1 : 0);
        EXPECT_EQ(sim->sessionAccount(), r > 0 ? c.id : QString());
    }

    EXPECT_EQ(lib.QVClose(), ServiceSimulation::Ok);
    EXPECT_EQ(lib.QVState(), 0);

    // A business number that is no member: no member code, and no session after it.
    EXPECT_LT(lib.ShowMyCode(QStringLiteral("9999999999"), code), 0);
    EXPECT_EQ(code, QString());
    // Id and password are right. The failed ShowMyCode took the company away, so there is nothing
    // for the account to match and the start ends as a mismatch.
    EXPECT_EQ(lib.QVStart2(QStringLiteral("tester"), kPassword), ServiceSimulation::EinMismatch);
    EXPECT_EQ(lib.QVState(), 0);
}

// VerifyIdEin gets id and company in one call, so no ShowMyCode is needed before it.
TEST_F(ServiceTest, VerifyIdEinAndServiceSelection)
{
    prepareCompany();
    ServiceLibrary& lib = service();
    QString buffer;
    EXPECT_GE(lib.VerifyIdEin(QStringLiteral("tester"), kEin, buffer), 0);
    EXPECT_EQ(buffer, QStringLiteral("M001"));
    // Account and company both exist but do not belong together. The buffer still holds "M001"
    // from the call before, so the empty text below shows that the refusal cleared it.
    EXPECT_LT(lib.VerifyIdEin(QStringLiteral("tester"), kOtherEin, buffer), 0);
    EXPECT_EQ(buffer, QString());
    EXPECT_LT(lib.VerifyIdEin(QStringLiteral("nobody"), kEin, buffer), 0);
    EXPECT_LT(lib.VerifyIdEin(QString(), QString(), buffer), 0);

    // The two selections are set to opposite values, first one way and then the other, so a call
    // that changed the wrong one or both would be noticed.
    lib.ConnOption(0);
    lib.ConnOptionXml(1);
    EXPECT_FALSE(sim->isLive());
    EXPECT_TRUE(sim->isLiveXml());
    // A value other than 0 and 1 is refused, and the 0 set before stays in force.
    EXPECT_LT(lib.ConnOption(2), 0);
    EXPECT_FALSE(sim->isLive());
    lib.ConnOption(1);
    lib.ConnOptionXml(0);
    EXPECT_TRUE(sim->isLive());
    EXPECT_FALSE(sim->isLiveXml());
}

// Separates what is stored from what belongs to an instance: three instances are used, two on the
// same folder and one on another.
TEST_F(ServiceTest, StateIsKeptInTheProgramFolderAcrossInstances)
{
    prepareCompany();
    ServiceLibrary& lib = service();
    QString code;
    lib.ConnOption(0);
    ASSERT_EQ(lib.ShowMyCode(kEin, code), 4);
    ASSERT_EQ(lib.QVStart2(QStringLiteral("tester"), kPassword), 1);
    // Left pending on purpose. It must not reach the second instance and must still be there when
    // the first one is asked.
    sim->failNext(QStringLiteral("QVState"), -1);

    // A second instance (the program started again) sees the same service, but
    // neither the first one's injections nor its call log.
    ServiceSimulation second;
    // The 1 comes from the session the first instance stored.
    EXPECT_EQ(second.QVState(), 1);
    EXPECT_EQ(second.sessionAccount(), QStringLiteral("tester"));
    EXPECT_FALSE(second.isLive());
    QString reply;
    EXPECT_GT(second.CustomF01(QStringLiteral("54|1234-5678-9012|"), reply, 50), 0);
    EXPECT_EQ(reply, QStringLiteral("192.168.0.10|C:\\QVL\\|"));
    EXPECT_GT(second.CustomF01(QStringLiteral("25_tester_") + kEin, reply, 15), 0);
    EXPECT_EQ(reply, QStringLiteral("0212345678_"));
    EXPECT_GT(second.CustomF01(QStringLiteral("31_"), reply, 20), 0);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("20240305_")));
    // sessionAccount() and isLive() were asked as well, but they are the simulation's own
    // questions and do not enter the log.
    EXPECT_EQ(second.callNames(),
              (QStringList{QStringLiteral("QVState"), QStringLiteral("CustomF01"), QStringLiteral("CustomF01"),
                           QStringLiteral("CustomF01")}));
    EXPECT_EQ(second.QVClose(), ServiceSimulation::Ok);
    // The order of these two counts: the first call uses up the injection, and just then does the
    // second show the stored state, which the other instance has closed.
    EXPECT_EQ(lib.QVState(), -1);   // the first instance's injection
    EXPECT_EQ(lib.QVState(), 0);    // closed by the second

    // Another program folder is another installation with its own service.
    QTemporaryDir other;
    // The folder is set for the whole program, not for one instance, so `third` has to be made
    // after this line.
    AppPaths::setProgramFolder(other.path());
    ServiceSimulation third;
    EXPECT_TRUE(third.isLive());
    // kEin was registered in the first folder and means nothing here.
    EXPECT_EQ(third.ShowMyCode(kEin, code), ServiceSimulation::NotFound);
    EXPECT_GT(third.CustomF01(QStringLiteral("54|1234-5678-9012|"), reply, 50), 0);
    EXPECT_EQ(reply, QStringLiteral("0|"));
    EXPECT_TRUE(QFile::exists(AppPaths::join(other.path(), QStringLiteral("Service\\state.ini"))));
    // Set back before `other` removes its folder at the end of the test, so nothing afterwards
    // works in a folder that is gone.
    AppPaths::setProgramFolder(folder());
}

// Goes through the calls by name, because failNext() finds its target by the same name that the
// log uses.
TEST_F(ServiceTest, AnyExportCanBeMadeToFailOnce)
{
    prepareCompany();
    ServiceLibrary& lib = service();
    QString code;
    // Company and session are set up first so that the normal run of each call can succeed.
    ASSERT_EQ(lib.ShowMyCode(kEin, code), 4);
    ASSERT_EQ(lib.QVStart2(QStringLiteral("tester"), kPassword), 1);

    // Each call runs twice: injected, then normally.
    using Call = std::function<qint16(QString&)>;
    // QVClose has to stay last: its normal run ends the session, and the loop asks for an open
    // session at the start of each pass. Calls without a buffer ignore the argument.
    const std::vector<std::pair<QString, Call>> exports = {
        {QStringLiteral("ConnOption"), [&](QString&) { return lib.ConnOption(1); }},
        {QStringLiteral("ConnOptionXml"), [&](QString&) { return lib.ConnOptionXml(1); }},
        {QStringLiteral("QVState"), [&](QString&) { return lib.QVState(); }},
        {QStringLiteral("ShowMyCode"), [&](QString& b) { return lib.ShowMyCode(kEin, b); }},
        {QStringLiteral("VerifyIdEin"), [&](QString& b) { return lib.VerifyIdEin(QStringLiteral("tester"), kEin, b); }},
        {QStringLiteral("CustomF01"), [&](QString& b) { return lib.CustomF01(QStringLiteral("31_"), b, 20); }},
        {QStringLiteral("QVStart2"), [&](QString&) { return lib.QVStart2(QStringLiteral("tester"), kPassword); }},
        {QStringLiteral("QVClose"), [&](QString&) { return lib.QVClose(); }},
    };
    for (const auto& [name, call] : exports) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(sim->sessionOpen());   // the injected QVClose must not close it
        // The number comes back unchanged and the call itself is not carried out.
        sim->failNext(name, -5);
        QString buffer = QStringLiteral("stale");
        EXPECT_EQ(call(buffer), -5);
        // These three are given the buffer, so a failure has to empty it. For the others "stale"
        // would rightly remain.
        if (name == QLatin1String("ShowMyCode") || name == QLatin1String("VerifyIdEin")
            || name == QLatin1String("CustomF01")) {
            EXPECT_EQ(buffer, QString());
        }
        buffer.clear();
        // The injection is used up, so the same call now does its work.
        EXPECT_GE(call(buffer), 0);
    }
    // The last normal run was QVClose.
    EXPECT_FALSE(sim->sessionOpen());

    // An empty reply with a good result.
    sim->injectNext(QStringLiteral("ShowMyCode"), 4);
    EXPECT_EQ(lib.ShowMyCode(kEin, code), 4);
    EXPECT_EQ(code, QString());
}

// Tells the lasting injections, set per request code, from the one-shot ones, set per call name.
TEST_F(ServiceTest, RequestFailuresAndCannedRepliesPerCode)
{
    prepareCompany();
    QString reply;
    sim->failRequest(25);
    // An empty canned reply is still an answer, so the result stays positive.
    sim->setReply(31, QString());
    for (int pass = 0; pass < 2; ++pass) {   // lasting, not one-shot
        EXPECT_LT(request(QStringLiteral("25_tester_") + kEin, reply, 15), 0);
        EXPECT_EQ(reply, QString());
        EXPECT_GT(request(QStringLiteral("31_"), reply, 20), 0);
        EXPECT_EQ(reply, QString());
        // Code 60 has no injection and answers as before between the two that have one.
        EXPECT_GT(request(QStringLiteral("60_"), reply, 30), 0);
        EXPECT_EQ(reply, QStringLiteral("1_2021.12.1.0_2021-12-01_"));
    }

    // A one-shot failure of the export goes before a lasting canned reply.
    sim->setReply(31, QStringLiteral("  20991231_x  "));
    sim->failNext(QStringLiteral("CustomF01"), -1);
    // The failure comes first and is used up; the canned reply was only covered, not removed.
    EXPECT_LT(request(QStringLiteral("31_"), reply, 20), 0);
    EXPECT_GT(request(QStringLiteral("31_"), reply, 20), 0);
    EXPECT_EQ(reply, QStringLiteral("20991231_x"));

    // A one-shot per request code leaves other codes alone.
    sim->clearInjections();
    // With the code behind the colon the injection waits: the "31_" request passes it by, the
    // first 54 meets it, the second 54 is normal again.
    sim->failNext(QStringLiteral("CustomF01:54"), -9);
    EXPECT_GT(request(QStringLiteral("31_"), reply, 20), 0);
    EXPECT_EQ(request(QStringLiteral("54|1234-5678-9012|"), reply, 50), -9);
    EXPECT_GT(request(QStringLiteral("54|1234-5678-9012|"), reply, 50), 0);
    // Code 25 answers again because clearInjections() also lifted the lasting failure set above.
    EXPECT_GT(request(QStringLiteral("25_tester_") + kEin, reply, 15), 0);
    EXPECT_EQ(reply, QStringLiteral("0212345678_"));
}

// Looks for the password in both places a call leaves traces: the simulation's own log and Qt's
// messages.
TEST_F(ServiceTest, CallLogKeepsRequestsAndNeverThePassword)
{
    prepareCompany();
    // Static because a Qt message handler is a plain function pointer, and a lambda that captures
    // a local does not convert to one.
    static QStringList logged;
    // A static list keeps its content when the test is run again in the same process.
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });

    ServiceLibrary& lib = service();
    QString buffer;
    lib.QVClose();
    lib.ConnOptionXml(1);
    lib.ConnOption(1);
    lib.ShowMyCode(kEin, buffer);
    lib.QVStart2(QStringLiteral("tester"), kPassword);
    lib.QVStart2(QStringLiteral("tester"), QStringLiteral("wrong-secret"));
    lib.VerifyIdEin(QStringLiteral("tester"), kEin, buffer);
    lib.CustomF01(QStringLiteral("60_1234-5678-9012"), buffer, 30);
    lib.CustomF01(QStringLiteral("25_tester_") + kEin, buffer, 15);
    lib.CustomF01(QStringLiteral("31_"), buffer, 20);
    // Put back before the checks, so that messages from here on take their usual way again.
    qInstallMessageHandler(previous);

    // The log keeps the order of the calls, and the refused QVStart2 stands beside the good one.
    EXPECT_EQ(sim->callNames(),
              (QStringList{QStringLiteral("QVClose"), QStringLiteral("ConnOptionXml"), QStringLiteral("ConnOption"),
                           QStringLiteral("ShowMyCode"), QStringLiteral("QVStart2"), QStringLiteral("QVStart2"),
                           QStringLiteral("VerifyIdEin"), QStringLiteral("CustomF01"), QStringLiteral("CustomF01"),
                           QStringLiteral("CustomF01")}));
    // requests() holds the texts given to CustomF01 and nothing of the other calls.
    EXPECT_EQ(sim->requests(), (QStringList{QStringLiteral("60_1234-5678-9012"), QStringLiteral("25_tester_") + kEin,
                                            QStringLiteral("31_")}));
    const auto& calls = sim->calls();
    // Four calls come before, so index 4 is the good start and 5 the refused one. The id stays
    // readable and the password is replaced.
    EXPECT_EQ(calls[4].args, QStringLiteral("tester, ***"));
    EXPECT_EQ(calls[4].result, 1);
    EXPECT_EQ(calls[5].result, ServiceSimulation::WrongPassword);
    for (const ServiceCall& c : calls) {
        // The refused password counts as much as the right one, since a mistyped one may be nearly
        // right.
        EXPECT_FALSE(c.args.contains(kPassword));
        EXPECT_FALSE(c.args.contains(QStringLiteral("wrong-secret")));
    }
    for (const QString& m : logged) {
        EXPECT_FALSE(m.contains(kPassword)) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("wrong-secret"))) << m.toStdString();
    }
    sim->clearCalls();
    EXPECT_TRUE(sim->calls().empty());
}

// Covers both ways to a service: the installed one, and the one service() provides when none is
// installed.
TEST_F(ServiceTest, OneInstanceForTheProgram)
{
    EXPECT_EQ(&service(), sim);
    EXPECT_EQ(&service(), &service());
    setService(nullptr);
    // The pointer belongs to the instance just given up.
    sim = nullptr;
    ServiceLibrary& fallback = service();
    EXPECT_NE(dynamic_cast<ServiceSimulation*>(&fallback), nullptr);
    // The fallback is made once and kept; a new one for each call would lose its log and
    // injections.
    EXPECT_EQ(&service(), &fallback);
    // The fallback serves the current program folder too.
    ServiceSimulation().registerServer(QStringLiteral("1234-5678-9012"), QStringLiteral("10.1.1.1"),
                                       QStringLiteral("D:\\Q\\"));
    QString reply;
    // The server was registered by a temporary instance that is already gone, so the answer can
    // come from the stored state alone.
    EXPECT_GT(fallback.CustomF01(QStringLiteral("54|1234-5678-9012|"), reply, 50), 0);
    EXPECT_EQ(reply, QStringLiteral("10.1.1.1|D:\\Q\\|"));
}

}

// A registered installation: its company is a member whatever business number it
// has, the account follows the number, registered members keep their own.
TEST_F(ServiceTest, InstallationCompanyIsAMemberWithItsServiceAccount)
{
    // A member of the usual kind beside the installation, to show that the two do not mix.
    sim->registerMember(kOtherEin, QStringLiteral("M002"));
    sim->registerAccount(QStringLiteral("other"), QStringLiteral("pw2"), kOtherEin);
    sim->registerInstallation(QStringLiteral("1111-2222-3333"), QStringLiteral("localhost"), QStringLiteral("/qvl"),
                              QStringLiteral("svc"), QStringLiteral("svcpw"), QStringLiteral("QV01"));
    EXPECT_EQ(sim->installationNumber(), QString("1111-2222-3333"));
    QString reply;
    // Registering the installation also enters its server, so request 54 finds host and folder
    // without registerServer().
    request(QStringLiteral("54|1111-2222-3333|"), reply, 50);
    EXPECT_EQ(reply, QString("localhost|/qvl|"));

    // `start` is what QVStart2 should return, `code` what ShowMyCode should put into the buffer.
    struct Case { QString ein; QString id; QString password; qint16 start; QString code; };
    // kEin and 3333333333 are registered nowhere and so fall to the installation with QV01.
    // kOtherEin keeps M002, and there the installation's account "svc" is a mismatch even with its
    // right password.
    const Case cases[] = {
        {kEin, "svc", "svcpw", ServiceSimulation::Ok, "QV01"},
        {kEin, "svc", "wrong", ServiceSimulation::WrongPassword, "QV01"},
        {"3333333333", "svc", "svcpw", ServiceSimulation::Ok, "QV01"},   // the company's number changed
        {kOtherEin, "other", "pw2", ServiceSimulation::Ok, "M002"},
        {kOtherEin, "svc", "svcpw", ServiceSimulation::EinMismatch, "M002"},
    };
    for (const Case& c : cases) {
        QString code;
        // Has to run before QVStart2 in each row, as it chooses the company for the start.
        EXPECT_EQ(service().ShowMyCode(c.ein, code), ServiceLibrary::MemberCodeSize) << c.ein.toStdString();
        EXPECT_EQ(code, c.code) << c.ein.toStdString();
        EXPECT_EQ(service().QVStart2(c.id, c.password), c.start) << c.ein.toStdString() << " " << c.id.toStdString();
    }
    QString code;
    EXPECT_EQ(service().ShowMyCode(kEin, code), ServiceLibrary::MemberCodeSize);   // it follows the company again

    // Numbers that are not registered lose their membership with this, while a registered member
    // is not touched.
    sim->setInstallationMember(false);
    EXPECT_EQ(service().ShowMyCode(kEin, code), ServiceSimulation::NotFound);
    EXPECT_EQ(service().ShowMyCode(kOtherEin, code), ServiceLibrary::MemberCodeSize);
}

// The electronic-invoice side: ids allocated once, a payload checked key by key, a
// document's stage asked back, and mail only for an accepted approval number.
TEST_F(ServiceTest, InvoiceRegistrationChecksThePayloadAndReportsTheStage)
{
    // Differs from the 20240320 passed below, so the ids show which of the two dates they are
    // built from: the service's.
    sim->setServiceDate(QStringLiteral("20240405"));
    QString reply;
    ASSERT_EQ(sim->ShowTASId(QStringLiteral("20240320"), kEin, QStringLiteral("M001"), QStringLiteral("tester"), reply), 1);
    // The first part is the id the document is asked by later, the second a 24-character id that
    // begins with the service date, the third that date again.
    const QStringList ids = reply.split(QLatin1Char('_'));
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(ids[1].size(), 24);
    EXPECT_TRUE(ids[1].startsWith(QStringLiteral("20240405")));
    EXPECT_EQ(ids[2], QStringLiteral("20240405"));
    // Seven digits are no date, so nothing is allocated.
    EXPECT_LT(sim->ShowTASId(QStringLiteral("2024032"), kEin, QStringLiteral("M001"), QStringLiteral("tester"), reply), 0);

    // Builds a payload with the keys n1 to n79: n1 and n2 take the allocated ids, n9 the memo, the
    // rest stay empty. It begins "tax_re=userid=tester_n1=" and each further key is led in by "_",
    // which is why a raw "_" in a value breaks the reading.
    auto payload = [&](const QString& memo) {
        QString p = QStringLiteral("tax_re=userid=tester");
        for (int k = 1; k <= 79; ++k)
            p += QStringLiteral("_n%1=").arg(k) + (k == 1 ? ids[0] : k == 2 ? ids[1] : k == 9 ? memo : QString());
        return p;
    };
    // A raw "_" inside a value, or a key missing, is refused; the escaped text passes.
    EXPECT_LT(sim->ShowTASCode(payload(QStringLiteral("a_b")), reply), 0);
    // n43 is now followed directly by n45. An empty value passes, a missing key does not.
    EXPECT_LT(sim->ShowTASCode(payload(QString()).remove(QStringLiteral("_n44=")), reply), 0);
    EXPECT_LT(sim->ShowTFSCode(payload(QString()), reply), 0);   // another kind's document
    // None of the refused payloads moved the document: its stage is still 0.
    EXPECT_EQ(sim->ShowDocState(ids[0], reply), 1);
    EXPECT_EQ(reply, ids[1] + QStringLiteral("_20240405_0_"));
    EXPECT_EQ(sim->ShowTASCode(payload(QStringLiteral("arodavezareb")), reply), 1);
    // The accepted payload has taken the stage from 0 to 1.
    EXPECT_EQ(sim->ShowDocState(ids[0], reply), 1);
    EXPECT_TRUE(reply.endsWith(QStringLiteral("_1_")));
    EXPECT_LT(sim->ShowDocState(QStringLiteral("nope"), reply), 0);
    // Not accepted yet: no mail for it.
    EXPECT_LT(sim->CustomF01(QStringLiteral("50 a@b.kr ") + ids[1], reply, 128), 0);
    EXPECT_LT(sim->SubmitTASXml(AppPaths::file(QStringLiteral("xdata.qv")), ids[0] + QStringLiteral("_tester"), {}, reply), 0);
}


// The service's state sits in the program folder: the user's alone, and the
// account passwords kept only as hashes.
TEST_F(ServiceTest, TheStateIsPrivateAndKeepsNoPassword)
{
    // The accounts stored here are the subject: two of them, each with a password that must not be
    // found in the file.
    prepareCompany();
    ServiceLibrary& lib = service();
    QString code;
    ASSERT_EQ(lib.ShowMyCode(kEin, code), 4);
    ASSERT_EQ(lib.QVStart2(QStringLiteral("tester"), kPassword), 1);
    // Shows that the stored hash is really compared and does not let any text pass.
    EXPECT_EQ(lib.QVStart2(QStringLiteral("tester"), QStringLiteral("wrong")), ServiceSimulation::WrongPassword);
    const QString state = ServiceSimulation::statePath();
    // Every value the accounts keep, as the settings file holds them.
    const auto kept = [&state] {
        QStringList values;
        // Opened anew for each call, so the values come from the file as it is at that moment.
        QSettings s(state, QSettings::IniFormat);
        const int n = s.beginReadArray(QStringLiteral("Accounts"));
        for (int i = 0; i < n; ++i) {
            s.setArrayIndex(i);
            // Takes whatever keys an entry has, so a password under an unexpected key would be
            // found too.
            for (const QString& key : s.childKeys())
                values << s.value(key).toString();
        }
        s.endArray();
        return values;
    };
    // With an empty list the checks below would pass without having looked at anything.
    ASSERT_FALSE(kept().isEmpty());
    for (const QString& secret : {kPassword, QStringLiteral("pw2")})
        EXPECT_FALSE(kept().contains(secret)) << secret.toStdString();
    // Qt reports the owner's rights and the current user's rights as separate bits, so both are
    // expected. The mask keeps the bits for group and others in the comparison, where they have to
    // be zero.
    EXPECT_EQ(QFile::permissions(state) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The folder has the execute bits besides, without which it could not be entered.
    EXPECT_EQ(QFile::permissions(QFileInfo(state).absolutePath()) & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    // A state kept before holds the password itself: it still opens, and the
    // next change of the state keeps the hash instead.
    {
        QSettings s(state, QSettings::IniFormat);
        // Read just to learn the number of entries, which the write below needs.
        const int n = s.beginReadArray(QStringLiteral("Accounts"));
        s.endArray();
        // With the count given, the stored size stays right; left to itself, QSettings would work
        // it out from the entries written here and could drop later ones.
        s.beginWriteArray(QStringLiteral("Accounts"), n);
        for (int i = 0; i < n; ++i) {
            s.setArrayIndex(i);
            if (s.value(QStringLiteral("Id")).toString() == QLatin1String("tester")) {
                // With the hash gone, the plain password is all there is to compare with.
                s.remove(QStringLiteral("PasswordHash"));
                s.setValue(QStringLiteral("Password"), kPassword);
            }
        }
        s.endArray();
    }
    // Makes sure the old form is really in the file; otherwise the check after the change would
    // prove nothing.
    ASSERT_TRUE(kept().contains(kPassword));
    ServiceSimulation again;
    EXPECT_EQ(again.QVStart2(QStringLiteral("tester"), kPassword), 1);
    // The date has nothing to do with the accounts, but storing it writes the state anew, and that
    // is when the password turns into a hash.
    sim->setServiceDate(QStringLiteral("20240306"));
    EXPECT_FALSE(kept().contains(kPassword));
    // The new hash has to fit the same password.
    EXPECT_EQ(again.QVStart2(QStringLiteral("tester"), kPassword), 1);
}

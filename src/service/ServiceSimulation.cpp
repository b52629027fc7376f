/*
 * Plays the service library locally, so the program can run against it without a remote service.
 * What the service knows lives in one ini file: a call loads the whole of it into a State, answers
 * from that and saves it back when something changed. Injected results, hooks, the call log and
 * the sent messages stay in the object instead. An export first looks for an injected result,
 * which is logged and returned with the stored state untouched, and only then works out its own
 * answer. Order matters for a session: ShowMyCode chooses the business number that QVStart2 then
 * compares with the account's.
 */
#include "service/ServiceSimulation.h"

#include <QThread>

#include "core/ServiceText.h"
#include "platform/AppPaths.h"
#include "platform/PrivateFile.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <QRandomGenerator>
#include <QTime>

namespace {

struct Member {
    QString ein, code;
};
// An account with an empty ein cannot open a session, because QVStart2 needs a chosen member
// number equal to it. The installation's account starts that way and gets its number in
// adoptForInstallation.
struct Account {
    QString id, passwordHash, ein;
};
struct Server {
    QString number, address, folder;
};
// Id and ein together are the key: one account may have a different sender number for each
// business number.
struct Sender {
    QString id, ein, number;
};
// The code is the request number as text ("34" or "35") that lists the entry. Dates are compared
// as text, so they must have the same fixed-width yyyymmdd form as the days in the request.
struct Issued {
    QString code, ein, issueId, date, state, result;
};

// The program folder's installation and the business number of the company
// entered on it (empty until the service first heard of it).
struct Installation {
    QString number, serviceId, memberCode, ein;
    // While false, adoptForInstallation refuses, so an unknown business number stays unknown to
    // ShowMyCode.
    bool member = true;
};

// The initial values here are also what the first save writes and, for the versions and options,
// what load falls back on when a key is absent.
struct State {
    bool live = true;
    bool liveXml = true;
    // Empty means that request 31 answers with the computer's own date.
    QString today;
    QString newestVersion = QString::fromLatin1(ServiceSimulation::DefaultNewestVersion);
    QString versionDate = QString::fromLatin1(ServiceSimulation::DefaultVersionDate);
    bool open = false;
    QString member;   // business number chosen by the last ShowMyCode
    QString account;  // service id of the open session
    QList<Member> members;
    QList<Account> accounts;
    QList<Server> servers;
    QList<Sender> senders;
    QList<Issued> issued;
    Installation installation;
};

// Keeps the digits and drops separators, so "12-34 5" becomes "12345". Text without digits gives
// an empty string, which callers have to treat as no number.
QString digitsOf(const QString& text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// The service keeps its accounts' passwords as salted hashes, never as the text:
// "salt hex:SHA-256 hex".
QString hashPassword(const QString& password, QByteArray salt = {})
{
    // Without a salt a new one of 16 random bytes is drawn, so the same password gives a different
    // text each time. Passing the stored salt repeats the earlier result, which is how
    // passwordMatches works.
    if (salt.isEmpty())
        for (int i = 0; i < 16; ++i)
            salt.append(char(QRandomGenerator::system()->bounded(256)));
    const QByteArray digest = QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(salt.toHex() + ':' + digest.toHex());
}

bool passwordMatches(const QString& stored, const QString& password)
{
    // The salt stands before the colon, so it can be cut off and used to hash the offered password
    // again; the two whole texts are then compared. A missing or leading colon must be refused
    // first, since an empty salt would make hashPassword draw a random one.
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    return colon > 0 && hashPassword(password, QByteArray::fromHex(stored.left(colon).toLatin1())) == stored;
}

// Reads one element per index through the callback, which sees keys relative to that element. A
// missing array has size 0 and gives an empty list.
template <typename T, typename Read>
QList<T> readArray(QSettings& s, const QString& name, Read read)
{
    QList<T> list;
    const int n = s.beginReadArray(name);
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        list << read(s);
    }
    s.endArray();
    return list;
}

template <typename T, typename Write>
void writeArray(QSettings& s, const QString& name, const QList<T>& list, Write write)
{
    // Old entries go first: writing two elements over a stored five would otherwise leave the keys
    // of the last three in the file. It also drops keys that are no longer written, such as a
    // plain "Password" that load has hashed.
    s.remove(name);
    s.beginWriteArray(name, int(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        s.setArrayIndex(i);
        write(s, list.at(i));
    }
    s.endArray();
}

// Writes the complete state, not just a change. A caller must therefore start from a fresh load;
// saving an older copy would undo whatever was saved in between.
void save(const State& st)
{
    const QString path = ServiceSimulation::statePath();
    PrivateFile::keep(path);
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("Service/Live"), st.live);
    s.setValue(QStringLiteral("Service/LiveXml"), st.liveXml);
    s.setValue(QStringLiteral("Service/Today"), st.today);
    s.setValue(QStringLiteral("Version/Newest"), st.newestVersion);
    s.setValue(QStringLiteral("Version/Date"), st.versionDate);
    s.setValue(QStringLiteral("Session/Open"), st.open);
    s.setValue(QStringLiteral("Session/Member"), st.member);
    s.setValue(QStringLiteral("Session/Account"), st.account);
    s.setValue(QStringLiteral("Installation/Number"), st.installation.number);
    s.setValue(QStringLiteral("Installation/ServiceId"), st.installation.serviceId);
    s.setValue(QStringLiteral("Installation/MemberCode"), st.installation.memberCode);
    s.setValue(QStringLiteral("Installation/Ein"), st.installation.ein);
    s.setValue(QStringLiteral("Installation/Member"), st.installation.member);
    writeArray(s, QStringLiteral("Members"), st.members, [](QSettings& s, const Member& m) {
        s.setValue(QStringLiteral("Ein"), m.ein);
        s.setValue(QStringLiteral("Code"), m.code);
    });
    writeArray(s, QStringLiteral("Accounts"), st.accounts, [](QSettings& s, const Account& a) {
        s.setValue(QStringLiteral("Id"), a.id);
        s.setValue(QStringLiteral("PasswordHash"), a.passwordHash);
        s.setValue(QStringLiteral("Ein"), a.ein);
    });
    writeArray(s, QStringLiteral("Servers"), st.servers, [](QSettings& s, const Server& v) {
        s.setValue(QStringLiteral("Number"), v.number);
        s.setValue(QStringLiteral("Address"), v.address);
        s.setValue(QStringLiteral("Folder"), v.folder);
    });
    writeArray(s, QStringLiteral("SenderNumbers"), st.senders, [](QSettings& s, const Sender& v) {
        s.setValue(QStringLiteral("Id"), v.id);
        s.setValue(QStringLiteral("Ein"), v.ein);
        s.setValue(QStringLiteral("Number"), v.number);
    });
    writeArray(s, QStringLiteral("Issued"), st.issued, [](QSettings& s, const Issued& v) {
        s.setValue(QStringLiteral("Code"), v.code);
        s.setValue(QStringLiteral("Ein"), v.ein);
        s.setValue(QStringLiteral("IssueId"), v.issueId);
        s.setValue(QStringLiteral("Date"), v.date);
        s.setValue(QStringLiteral("State"), v.state);
        s.setValue(QStringLiteral("Result"), v.result);
    });
    s.sync();
}

// The service as the program folder holds it; the first use writes the defaults.
State load()
{
    State st;
    const QString path = ServiceSimulation::statePath();
    if (!QFile::exists(path)) {
        save(st);
        return st;
    }
    QSettings s(path, QSettings::IniFormat);
    // Keys missing from the file yield the given default, so the version keys keep the built-in
    // values while the other texts become empty.
    auto text = [&s](const char* key, const QString& def = {}) {
        return s.value(QLatin1String(key), def).toString();
    };
    st.live = s.value(QStringLiteral("Service/Live"), st.live).toBool();
    st.liveXml = s.value(QStringLiteral("Service/LiveXml"), st.liveXml).toBool();
    st.today = text("Service/Today");
    st.newestVersion = text("Version/Newest", st.newestVersion);
    st.versionDate = text("Version/Date", st.versionDate);
    st.open = s.value(QStringLiteral("Session/Open"), false).toBool();
    st.member = text("Session/Member");
    st.account = text("Session/Account");
    st.installation.number = text("Installation/Number");
    st.installation.serviceId = text("Installation/ServiceId");
    st.installation.memberCode = text("Installation/MemberCode");
    st.installation.ein = text("Installation/Ein");
    st.installation.member = s.value(QStringLiteral("Installation/Member"), true).toBool();
    auto str = [](QSettings& s, const char* key) { return s.value(QLatin1String(key)).toString(); };
    st.members = readArray<Member>(s, QStringLiteral("Members"), [&](QSettings& s) {
        return Member{str(s, "Ein"), str(s, "Code")};
    });
    st.accounts = readArray<Account>(s, QStringLiteral("Accounts"), [&](QSettings& s) {
        // A state kept before passwords were hashed still holds the text itself.
        QString hash = str(s, "PasswordHash");
        // The hash is made in memory only and reaches the file with the next save. Until then each
        // load hashes the text again with another salt, which does no harm because the salt
        // travels inside the hash.
        if (hash.isEmpty() && s.contains(QStringLiteral("Password")))
            hash = hashPassword(str(s, "Password"));
        return Account{str(s, "Id"), hash, str(s, "Ein")};
    });
    st.servers = readArray<Server>(s, QStringLiteral("Servers"), [&](QSettings& s) {
        return Server{str(s, "Number"), str(s, "Address"), str(s, "Folder")};
    });
    st.senders = readArray<Sender>(s, QStringLiteral("SenderNumbers"), [&](QSettings& s) {
        return Sender{str(s, "Id"), str(s, "Ein"), str(s, "Number")};
    });
    st.issued = readArray<Issued>(s, QStringLiteral("Issued"), [&](QSettings& s) {
        return Issued{str(s, "Code"), str(s, "Ein"), str(s, "IssueId"), str(s, "Date"), str(s, "State"),
                      str(s, "Result")};
    });
    return st;
}

// The pointer refers into st.members and is valid only until that list changes; showMyCodeImpl
// looks the member up again after an adoption for this reason.
const Member* findMember(const State& st, const QString& ein)
{
    for (const Member& m : st.members)
        if (m.ein == ein)
            return &m;
    return nullptr;
}

// Points into st.accounts, with the same limit on its lifetime. An empty id is not refused here;
// the callers check that themselves.
const Account* findAccount(const State& st, const QString& id)
{
    for (const Account& a : st.accounts)
        if (a.id == id)
            return &a;
    return nullptr;
}

// The company entered on this installation takes the business number asked for:
// it becomes the installation's member, and the service account follows it.
// False when there is no installation or its company is no member.
bool adoptForInstallation(State& st, const QString& ein)
{
    Installation& inst = st.installation;
    // All four conditions come before the first change, so a refusal leaves the state as it was.
    if (inst.number.isEmpty() || !inst.member || inst.memberCode.isEmpty() || ein.isEmpty())
        return false;
    // Removes both the installation's former number and any other holder of the new one. With
    // inst.ein "111" and a request for "222", both entries go and "222" is added with the
    // installation's member code.
    st.members.removeIf([&](const Member& m) { return m.ein == inst.ein || m.ein == ein; });
    st.members << Member{ein, inst.memberCode};
    // Without this step ShowMyCode would accept the new number but QVStart2 would still answer
    // EinMismatch for the installation's account.
    for (Account& a : st.accounts)
        if (a.id == inst.serviceId)
            a.ein = ein;
    inst.ein = ein;
    // The change is in st only; the caller has to save it.
    return true;
}

// An empty text counts as not numeric, so callers need no separate check for a missing field.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return !s.isEmpty();
}

QString requestCode(const QString& request)
{
    // Takes the leading ASCII digits: "25_abc_123" gives "25", and a request that starts with
    // anything else gives an empty code. The limit of 128 is needed because isDigit also accepts
    // digits of other scripts.
    qsizetype i = 0;
    while (i < request.size() && request.at(i).isDigit() && request.at(i).unicode() < 128)
        ++i;
    return request.left(i);
}

}

QString ServiceSimulation::statePath()
{
    return AppPaths::file(QStringLiteral("Service\\state.ini"));
}

ServiceSimulation& ServiceSimulation::install()
{
    auto sim = std::make_unique<ServiceSimulation>();
    // The reference is taken before ownership moves to setService. It is valid only as long as
    // this instance is the one in use; another setService call ends that.
    ServiceSimulation& ref = *sim;
    setService(std::move(sim));
    return ref;
}

// ---- preparing the service

void ServiceSimulation::registerMember(const QString& einDigits, const QString& memberCode)
{
    State st = load();
    // Registering a number again replaces its entry, so one number never has two codes.
    st.members.removeIf([&](const Member& m) { return m.ein == einDigits; });
    st.members << Member{einDigits, memberCode};
    save(st);
}

void ServiceSimulation::registerAccount(const QString& id, const QString& password, const QString& einDigits)
{
    State st = load();
    st.accounts.removeIf([&](const Account& a) { return a.id == id; });
    st.accounts << Account{id, hashPassword(password), einDigits};
    save(st);
}

void ServiceSimulation::registerServer(const QString& installationNumber, const QString& address,
                                       const QString& folder)
{
    // Stored as bare digits because request 54 reduces its number the same way; "12-34" and "1234"
    // then find the same server.
    const QString number = digitsOf(installationNumber);
    State st = load();
    st.servers.removeIf([&](const Server& v) { return v.number == number; });
    st.servers << Server{number, address, folder};
    save(st);
}

void ServiceSimulation::registerInstallation(const QString& installationNumber, const QString& address,
                                             const QString& folder, const QString& serviceId,
                                             const QString& servicePassword, const QString& memberCode)
{
    // Must run before the load below. registerServer loads and saves on its own, and a State
    // loaded earlier would overwrite the new server when saved.
    registerServer(installationNumber, address, folder);
    State st = load();
    st.accounts.removeIf([&](const Account& a) { return a.id == serviceId; });
    // The business number is left empty here and in the installation. The first ShowMyCode with a
    // number that is not yet a member fills in both.
    st.accounts << Account{serviceId, hashPassword(servicePassword), QString()};
    st.installation = Installation{installationNumber, serviceId, memberCode, QString(), true};
    save(st);
}

void ServiceSimulation::setInstallationMember(bool member)
{
    State st = load();
    // Setting true only lifts the block; the membership itself comes back with the next ShowMyCode
    // that adopts a number. Setting false also removes what an adoption had set up.
    st.installation.member = member;
    if (!member) {
        // The member is found by the installation's number, so this has to happen before that
        // number is cleared below.
        st.members.removeIf([&](const Member& m) { return m.ein == st.installation.ein; });
        for (Account& a : st.accounts)
            if (a.id == st.installation.serviceId)
                a.ein.clear();
        st.installation.ein.clear();
    }
    save(st);
}

QString ServiceSimulation::installationNumber() const
{
    return load().installation.number;
}

void ServiceSimulation::setNewestVersion(const QString& version, const QString& date)
{
    State st = load();
    // An empty version makes request 60 answer "0_", that is, without version or date.
    st.newestVersion = version;
    st.versionDate = date;
    save(st);
}

void ServiceSimulation::setSenderNumber(const QString& id, const QString& einDigits, const QString& number)
{
    State st = load();
    // Replaces the entry for this pair of id and business number. An empty number is stored too,
    // but request 25 then answers "0_" as if there were none.
    st.senders.removeIf([&](const Sender& v) { return v.id == id && v.ein == einDigits; });
    st.senders << Sender{id, einDigits, number};
    save(st);
}

void ServiceSimulation::registerIssued(int requestCode, const QString& einDigits, const QString& issueId,
                                       const QString& date, const QString& state, const QString& resultCode)
{
    State st = load();
    const QString code = QString::number(requestCode);
    // Code, business number and issue id identify an entry, so registering it again updates its
    // date, state and result instead of listing it twice.
    st.issued.removeIf([&](const Issued& v) { return v.code == code && v.ein == einDigits && v.issueId == issueId; });
    st.issued << Issued{code, einDigits, issueId, date, state, resultCode};
    save(st);
}

void ServiceSimulation::setServiceDate(const QString& yyyymmdd)
{
    State st = load();
    st.today = yyyymmdd;
    save(st);
}

bool ServiceSimulation::isLive() const
{
    return load().live;
}

bool ServiceSimulation::isLiveXml() const
{
    return load().liveXml;
}

bool ServiceSimulation::sessionOpen() const
{
    return load().open;
}

QString ServiceSimulation::sessionAccount() const
{
    const State st = load();
    // The account is reported only while the session is open, whatever the stored text says.
    return st.open ? st.account : QString();
}

// ---- failure injection and the call log

void ServiceSimulation::injectNext(const QString& target, qint16 result, const QString& reply)
{
    // Used up by the first call that matches it, and it takes precedence over a lasting injection.
    m_next.insert(target, Injection{result, reply});
}

void ServiceSimulation::inject(const QString& target, qint16 result, const QString& reply)
{
    // Answers every matching call until clearInjections, except those a one-time injection takes
    // first.
    m_lasting.insert(target, Injection{result, reply});
}

void ServiceSimulation::setReply(int code, const QString& reply, qint16 result)
{
    // The target carries the request code: code 25 gives "CustomF01:25", the form customF01Impl
    // builds from the request. Other codes are not affected.
    inject(QStringLiteral("CustomF01:%1").arg(code), result, reply);
}

void ServiceSimulation::failRequest(int code, qint16 result)
{
    inject(QStringLiteral("CustomF01:%1").arg(code), result);
}

void ServiceSimulation::clearInjections()
{
    // Only prepared behaviour is dropped. The call log, the recorded messages, the refused
    // receivers and the stored state remain.
    m_next.clear();
    m_lasting.clear();
    m_during.clear();
    m_stalled.clear();
    m_late.clear();
}

void ServiceSimulation::duringNext(const QString& target, std::function<void()> during)
{
    m_during.insert(target, std::move(during));
}

void ServiceSimulation::stallNext(const QString& target)
{
    // One entry stalls one call, since timedOut removes a single entry each time; adding a name
    // twice stalls two calls.
    m_stalled << target;
}

void ServiceSimulation::meanwhile(const QString& name)
{
    if (const auto it = m_during.find(name); it != m_during.end()) {
        // The hook is taken out of the map before it runs. It may thus call the service again, or
        // register another hook for the same name, without being run twice or invalidating the
        // iterator.
        const std::function<void()> during = std::move(*it);
        m_during.erase(it);
        during();
    }
}

bool ServiceSimulation::timedOut(const QString& name)
{
    // The hook runs before the deadline is looked at, so time it spends counts against the call.
    meanwhile(name);
    // A stalled call waits in steps of 10 ms until the deadline has passed. With a Forever
    // deadline the loop ends at once, so a stall cannot hang, but the entry is used up all the
    // same.
    if (m_stalled.removeOne(name))
        while (!m_deadline.isForever() && !m_deadline.hasExpired())
            QThread::msleep(10);
    return m_deadline.hasExpired() || (!m_deadline.isForever() && m_deadline.remainingTime() == 0);
}

bool ServiceSimulation::takeInjection(const QStringList& targets, qint16& result, QString& raw)
{
    // One-time injections for all targets are tried before any lasting one. With a lasting
    // "CustomF01:25" and a one-time "CustomF01", request 25 gets the one-time answer first and the
    // lasting one afterwards. Within each round the order of targets decides.
    for (const QString& t : targets) {
        auto it = m_next.find(t);
        if (it != m_next.end()) {
            result = it->result;
            raw = it->reply;
            m_next.erase(it);
            return true;
        }
    }
    for (const QString& t : targets) {
        auto it = m_lasting.constFind(t);
        if (it != m_lasting.constEnd()) {
            result = it->result;
            raw = it->reply;
            return true;
        }
    }
    // Result and raw are untouched in this case, so the caller must set the result itself.
    return false;
}

qint16 ServiceSimulation::log(const QString& name, const QString& args, qint16 result)
{
    // Passing the result through lets an export record and return its outcome in one statement,
    // and each return path can log exactly one call.
    m_calls.push_back(ServiceCall{name, args, result});
    return result;
}

QStringList ServiceSimulation::callNames() const
{
    QStringList names;
    for (const ServiceCall& c : m_calls)
        names << c.name;
    return names;
}

QStringList ServiceSimulation::requests() const
{
    QStringList list;
    for (const ServiceCall& c : m_calls)
        if (c.name == QLatin1String("CustomF01"))
            list << c.args;
    return list;
}

// ---- the exports

qint16 ServiceSimulation::setOption(const QString& name, int live, bool xml)
{
    qint16 r;
    QString raw;
    // An injected result is returned without changing the option, even when it reports success.
    if (takeInjection({name}, r, raw))
        return log(name, QString::number(live), r);
    // Anything but 0 or 1 is refused before the state is loaded, so the stored option keeps its
    // value.
    if (live != 0 && live != 1)
        return log(name, QString::number(live), BadOption);
    State st = load();
    // Every start asks for the same system: a state that already says so is not
    // written again (each write waits for the disk).
    bool& option = xml ? st.liveXml : st.live;
    if (option != (live == 1)) {
        option = live == 1;
        save(st);
    }
    return log(name, QString::number(live), Ok);
}

qint16 ServiceSimulation::connOptionImpl(int live)
{
    return setOption(QStringLiteral("ConnOption"), live, false);
}

qint16 ServiceSimulation::connOptionXmlImpl(int live)
{
    return setOption(QStringLiteral("ConnOptionXml"), live, true);
}

qint16 ServiceSimulation::qvStateImpl()
{
    const QString name = QStringLiteral("QVState");
    qint16 r;
    QString raw;
    if (takeInjection({name}, r, raw))
        return log(name, {}, r);
    return log(name, {}, load().open ? 1 : 0);
}

qint16 ServiceSimulation::qvCloseImpl()
{
    const QString name = QStringLiteral("QVClose");
    qint16 r;
    QString raw;
    if (takeInjection({name}, r, raw))
        return log(name, {}, r);
    State st = load();
    // Closing without a session also succeeds, just without a write. The number chosen by
    // ShowMyCode is kept, so a new QVStart2 can follow without choosing it again.
    if (st.open || !st.account.isEmpty()) {
        st.open = false;
        st.account.clear();
        save(st);
    }
    return log(name, {}, Ok);
}

qint16 ServiceSimulation::showMyCodeImpl(const QString& einDigits, QString& raw)
{
    const QString name = QStringLiteral("ShowMyCode");
    qint16 r;
    if (takeInjection({name}, r, raw))
        return log(name, einDigits, r);
    State st = load();
    const Member* m = findMember(st, einDigits);
    // A number that is no member yet may be taken over by the installation. The second lookup is
    // needed because the adoption rebuilds the member list.
    if (!m && adoptForInstallation(st, einDigits))
        m = findMember(st, einDigits);
    // An unknown number clears the earlier choice, so a later QVStart2 with a valid password ends
    // in EinMismatch instead of using the previous company.
    st.member = m ? einDigits : QString();
    save(st);
    if (!m)
        return log(name, einDigits, NotFound);
    raw = m->code;
    // Success is reported as the length of the member code, 4, and not as Ok.
    return log(name, einDigits, MemberCodeSize);
}

qint16 ServiceSimulation::qvStart2Impl(const QString& id, const QString& password)
{
    const QString name = QStringLiteral("QVStart2");
    // The log never holds the password, only whether there was one: "id, ***" or "id, " when it
    // was empty.
    const QString args = password.isEmpty() ? id + QStringLiteral(", ") : id + QStringLiteral(", ***");
    qint16 r;
    QString raw;
    if (takeInjection({name}, r, raw))
        return log(name, args, r);
    State st = load();
    const Account* a = findAccount(st, id);
    // The first failing check decides the result: unknown account, then password, then business
    // number. A wrong password is therefore reported even if the number would not match either.
    if (!a || id.isEmpty())
        r = NotFound;
    else if (!passwordMatches(a->passwordHash, password))
        r = WrongPassword;
    else if (st.member.isEmpty() || a->ein != st.member)
        r = EinMismatch;
    else
        r = Ok;
    // A failed start leaves no session behind.
    st.open = r == Ok;
    // Written on failure too, so a failed attempt also ends a session that was open before.
    st.account = r == Ok ? id : QString();
    save(st);
    return log(name, args, r);
}

qint16 ServiceSimulation::verifyIdEinImpl(const QString& id, const QString& einDigits, QString& raw)
{
    const QString name = QStringLiteral("VerifyIdEin");
    const QString args = id + QStringLiteral(", ") + einDigits;
    qint16 r;
    if (takeInjection({name}, r, raw))
        return log(name, args, r);
    // Works without a session and changes nothing, neither the chosen number nor the account.
    const State st = load();
    const Account* a = findAccount(st, id);
    if (!a || id.isEmpty())
        return log(name, args, NotFound);
    if (a->ein != einDigits)
        return log(name, args, EinMismatch);
    // An account may carry a number that is no member; the check still succeeds with 0, but the
    // reply stays without a code.
    if (const Member* m = findMember(st, einDigits))
        raw = m->code;
    return log(name, args, 0);
}

qint16 ServiceSimulation::customF01Impl(const QString& request, QString& raw, int replySize)
{
    const QString name = QStringLiteral("CustomF01");
    const QString code = requestCode(request);
    qint16 r;
    QStringList targets;
    // The target with the code goes first, so an injection for one request wins over a general one
    // of the same kind. A request without a leading number can only match the general name.
    if (!code.isEmpty())
        targets << name + QLatin1Char(':') + code;
    targets << name;
    if (takeInjection(targets, r, raw))
        return log(name, request, r);
    if (replySize <= 0)
        return log(name, request, BadRequest);
    bool handled = false;
    // The handled flag, not the result, decides whether answerRequest gets its turn, because a
    // handled request may itself end in failure.
    r = answerEtaxRequest(code, request, raw, handled);
    if (!handled)
        r = answerRequest(request, raw);
    // A failed request hands back no text, even if a handler had already put something in the
    // reply.
    if (r < 0)
        raw.clear();
    return log(name, request, r);
}

qint16 ServiceSimulation::answerRequest(const QString& request, QString& raw)
{
    const QString code = requestCode(request);
    if (code.isEmpty())
        return BadRequest;
    // A request that is only a code gets a null separator and an empty body, so the format checks
    // below refuse it.
    const QChar sep = request.size() > code.size() ? request.at(code.size()) : QChar();
    const QString body = request.mid(code.size() + 1);
    const State st = load();

    if (code == QLatin1String("60")) {
        if (sep != QLatin1Char('_'))
            return BadRequest;
        raw = st.newestVersion.isEmpty()
            ? QStringLiteral("0_")
            : QStringLiteral("1_%1_%2_").arg(st.newestVersion, st.versionDate);
        return Ok;
    }
    if (code == QLatin1String("25")) {
        // "25_" + id + "_" + business number; the id may itself hold "_".
        const qsizetype last = body.lastIndexOf(QLatin1Char('_'));
        if (sep != QLatin1Char('_') || last < 0)
            return BadRequest;
        const QString id = body.left(last);
        const QString ein = body.mid(last + 1);
        // The answer for no match is set first and replaced when an entry fits.
        raw = QStringLiteral("0_");
        for (const Sender& v : st.senders)
            if (v.id == id && v.ein == ein && !v.number.isEmpty())
                raw = v.number + QLatin1Char('_');
        return Ok;
    }
    if (code == QLatin1String("31")) {
        if (sep != QLatin1Char('_'))
            return BadRequest;
        // Only the date can be set through setServiceDate; the time always comes from the
        // computer. With "20240131" set, the reply is "20240131_" and the current hhmmss.
        const QString date = st.today.isEmpty() ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) : st.today;   // the service's clock, not today
        raw = date + QLatin1Char('_') + QTime::currentTime().toString(QStringLiteral("hhmmss"));
        return Ok;
    }
    if (code == QLatin1String("54")) {
        // "54|" + installation number + "|"
        if (sep != QLatin1Char('|') || !body.endsWith(QLatin1Char('|')))
            return BadRequest;
        // The closing bar is cut off before the digits are taken. A number without digits matches
        // no server and leaves the answer "0|".
        const QString number = digitsOf(body.chopped(1));
        raw = QStringLiteral("0|");
        for (const Server& v : st.servers)
            if (!number.isEmpty() && v.number == number)
                raw = v.address + QLatin1Char('|') + v.folder + QLatin1Char('|');
        return Ok;
    }
    if (code == QLatin1String("34") || code == QLatin1String("35")) {
        // "34_" + business number + "_" + first day + "_" + last day + "_1" (count) or "_0" (lines)
        const QStringList part = body.split(QLatin1Char('_'));
        if (sep != QLatin1Char('_') || part.size() != 4 || (part[3] != QLatin1String("1") && part[3] != QLatin1String("0")))
            return BadRequest;
        QStringList lines;
        // Both days are included, and the comparison is by text, which follows the calendar only
        // for yyyymmdd. The columns have fixed widths: the issue id is padded or cut to 24
        // characters and the state to 3, so the result always starts at position 29, counted from
        // 0.
        for (const Issued& v : st.issued)
            if (v.code == code && v.ein == part[0] && v.date >= part[1] && v.date <= part[2])
                lines << v.issueId.leftJustified(24, QLatin1Char(' '), true) + QLatin1Char('_')
                        + v.state.leftJustified(3, QLatin1Char(' '), true) + QLatin1Char('_') + v.result;
        // Without a match the count is "0", while the list is an empty text; both are successes.
        raw = part[3] == QLatin1String("1") ? QString::number(lines.size()) : lines.join(QStringLiteral("\r\n"));
        return Ok;
    }
    if (code == QLatin1String("33")) {
        // "33_" account, kind letter, "0" or the reserved moment, receiver, sender,
        // company phone, message, receiver company and contact: nine fields.
        const QStringList part = body.split(QLatin1Char('_'));
        if (sep != QLatin1Char('_') || part.size() != 9)
            return BadRequest;
        // The kind must be "S" or "L", the moment "0" or exactly 14 digits, and the receiver at
        // least 10 digits with no separators.
        if ((part[1] != QLatin1String("S") && part[1] != QLatin1String("L"))
            || (part[2] != QLatin1String("0") && (part[2].size() != 14 || !allDigits(part[2])))
            || part[3].size() < 10 || !allDigits(part[3]))
            return BadRequest;
        // A refused receiver gives 0 with no reply text: not a negative failure, yet not Ok with
        // "1_". The message is not recorded.
        if (m_refusedReceivers.contains(part[3]))
            return 0;
        // Texts are unescaped only now, after the split, so a restored character cannot change the
        // number of fields. The moment "0" is recorded as an empty text.
        m_messages.push_back(SentMessage{UnescapeFromService(part[0]), part[1], part[2] == QLatin1String("0") ? QString() : part[2],
                                         part[3], UnescapeFromService(part[4]), UnescapeFromService(part[5]), UnescapeFromService(part[6]),
                                         UnescapeFromService(part[7]), UnescapeFromService(part[8])});
        raw = QStringLiteral("1_");
        return Ok;
    }
    return UnknownRequest;
}

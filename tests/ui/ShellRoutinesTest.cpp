/*
 * Checks the shell helpers: opening files and addresses, reading a file's version, the system
 * queries, the test for LAN addresses and the styled message. Launches and system answers are
 * replaced through hooks, and messages are recorded by the fixture's message log, so results can
 * be compared without a real program or dialog. Version reading is tested on a small image built
 * byte by byte, which is then cut short and altered.
 */
#include "TestEnv.h"

#include "ui/ShellRoutines.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"

#include <QFile>
#include <QHostAddress>

namespace {
// The hooks are static and outlive a test, and one of them refers to a test's local variables.
// They are therefore taken out after each test, before the base class clears its own things away.
class ShellRoutinesTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        Shell::setHook({});
        SystemInfo::setCaptionOverride({});
        SystemInfo::setIPv4Override({});
        ProgramFolderTest::TearDown();
    }
};

// Writes the low 16 bits with the lower byte first, as Windows images store numbers: 0x14C becomes
// 4C 01. The array must already reach at + 1.
void put16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray& b, int at, quint32 v)
{
    // The lower half goes first, so all four bytes are in little-endian order.
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// The smallest 32-bit Windows image with one resource section holding a version resource.
QByteArray peWithVersion(quint32 ms, quint32 ls)
{
    // 0x200 bytes of headers and 0x100 of section, 768 in all. Everything not set below stays
    // zero.
    QByteArray b(0x200 + 0x100, '\0');
    b[0] = 'M'; b[1] = 'Z';
    // The field at 0x3C tells where the PE signature stands.
    put32(b, 0x3C, 0x40);
    b[0x40] = 'P'; b[0x41] = 'E';
    put16(b, 0x44, 0x14C);          // machine
    put16(b, 0x46, 1);              // one section
    put16(b, 0x54, 224);            // optional header size
    // The signature takes 4 bytes and the file header 20, so the optional header starts at 0x40 +
    // 24 = 0x58.
    const int opt = 0x58;
    put16(b, opt, 0x10B);
    put32(b, opt + 92, 16);         // data directories
    // Directory entries are 8 bytes each, and resources are the third, hence 16 past the start of
    // the table.
    put32(b, opt + 96 + 16, 0x1000);    // resources: RVA
    put32(b, opt + 96 + 20, 0x100);     // size
    // The section table follows the 224 bytes of the optional header, at 0x138.
    const int sec = opt + 224;
    memcpy(b.data() + sec, ".rsrc", 5);
    put32(b, sec + 8, 0x100);       // virtual size
    // Address 0x1000 in memory is 0x200 in the file, so a reader must convert one into the other
    // to find the resource.
    put32(b, sec + 12, 0x1000);     // virtual address
    put32(b, sec + 16, 0x100);      // raw size
    put32(b, sec + 20, 0x200);      // raw offset
    const int r = 0x200;
    put16(b, r + 14, 1);                        // type directory: one id entry
    put32(b, r + 16, 16);                       // RT_VERSION
    // The high bit says that the entry leads to another directory. The rest is an offset from the
    // start of the resources: 16 bytes of header and 8 of entry give 0x18.
    put32(b, r + 20, 0x80000000u | 0x18);
    put16(b, r + 0x18 + 14, 1);                 // name directory
    put32(b, r + 0x18 + 16, 1);
    put32(b, r + 0x18 + 20, 0x80000000u | 0x30);
    put16(b, r + 0x30 + 14, 1);                 // language directory
    put32(b, r + 0x30 + 16, 0x412);
    put32(b, r + 0x30 + 20, 0x48);              // data entry
    // Unlike the directory offsets, this is a memory address: 0x1058, which is 0x258 in the file.
    put32(b, r + 0x48, 0x1000 + 0x58);
    // 40 bytes up to the fixed block and 52 of the block itself.
    put32(b, r + 0x48 + 4, 92);
    const int v = r + 0x58;                     // VS_VERSIONINFO
    put16(b, v, 92);
    put16(b, v + 2, 52);
    const char16_t key[] = u"VS_VERSION_INFO";
    // Fifteen letters and the closing zero take 32 bytes, from 6 to 38. The fixed block has to
    // start on a multiple of four, hence at 40.
    for (int i = 0; i < 16; ++i)
        put16(b, v + 6 + 2 * i, key[i]);
    put32(b, v + 40, 0xFEEF04BD);
    put32(b, v + 44, 0x00010000);
    put32(b, v + 48, ms);
    put32(b, v + 52, ls);
    return b;
}

// Returns the path so that the call can stand directly inside the one that reads the file.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
}

TEST_F(ShellRoutinesTest, RunFileReportsWhatCouldNotBeOpened)
{
    std::vector<Shell::Launch> launched;
    // The hook's answer counts as the success of the launch: only a .pdf opens. Failed attempts
    // are recorded as well, which is why two launches are expected below.
    Shell::setHook([&](const Shell::Launch& l) { launched.push_back(l); return l.target.endsWith(".pdf"); });
    EXPECT_TRUE(RunFile(QStringLiteral("/x/save/a.pdf"), QString(), QString()));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_FALSE(RunFile(QStringLiteral("/x/save/a.unknown"), QString(), QString()));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("실행하지 못했습니다. /x/save/a.unknown"));
    EXPECT_EQ(messages.requests.back().kind, Msg::Kind::Error);
    EXPECT_EQ(messages.requests.back().buttons, Msg::Buttons::Ok);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].kind, Shell::Launch::File);

    OpenUrlInBrowser(QStringLiteral("https://www.example.com/notice"));
    // An address takes the same way through the hook and is told apart by its kind.
    ASSERT_EQ(launched.size(), 3u);
    EXPECT_EQ(launched[2].kind, Shell::Launch::Url);
    EXPECT_EQ(launched[2].target, QStringLiteral("https://www.example.com/notice"));
}

TEST_F(ShellRoutinesTest, RunFileOnAMissingFileStartsNothing)
{
    EXPECT_FALSE(RunFile(file("save/none.pdf"), QString(), QString()));
    EXPECT_EQ(messages.last(), QStringLiteral("실행하지 못했습니다. ") + file("save/none.pdf"));
}

TEST_F(ShellRoutinesTest, FileVersionComesFromTheVersionResource)
{
    // Each number holds two parts, the higher in the upper 16 bits: 2 and 0, then 1 and 7, read as
    // 2.0.1.7.
    const QByteArray pe = peWithVersion((2u << 16) | 0, (1u << 16) | 7);
    EXPECT_EQ(GetFileVersionText(writeFile(file("a.dll"), pe)), QStringLiteral("2.0.1.7"));
    // 0xFFFF must read as 65535, so the parts are unsigned.
    EXPECT_EQ(GetFileVersionText(writeFile(file("b.dll"), peWithVersion(0xFFFF0001, 0x00020003))),
              QStringLiteral("65535.1.2.3"));
    EXPECT_EQ(GetFileVersionText(writeFile(file("a.txt"), "plain text")), QString());
    EXPECT_EQ(GetFileVersionText(file("missing.dll")), QString());
    // An image cut anywhere before the version numbers reads as "no version", never out of bounds.
    const int versionEnd = 0x200 + 0x58 + 56;
    for (int n = 0; n < versionEnd; n += 3)
        EXPECT_EQ(GetFileVersionText(writeFile(file("cut.dll"), pe.left(n))), QString()) << n;
    QByteArray wrongSig = pe;
    // Everything else stays valid, so only the signature check can turn this image down.
    put32(wrongSig, 0x200 + 0x58 + 40, 0x12345678);
    EXPECT_EQ(GetFileVersionText(writeFile(file("c.dll"), wrongSig)), QString());
}

TEST_F(ShellRoutinesTest, SystemQueries)
{
    // Outer blanks go and the maker's name is shortened; the next case shows that its letter case
    // doesn't matter.
    SystemInfo::setCaptionOverride([] { return QStringLiteral(" Microsoft Windows 10 Pro "); });
    EXPECT_EQ(WindowsCaption(), QStringLiteral("MS Windows 10 Pro"));
    SystemInfo::setCaptionOverride([] { return QStringLiteral("MICROSOFT Windows Server 2019"); });
    EXPECT_EQ(WindowsCaption(), QStringLiteral("MS Windows Server 2019"));
    // An empty override brings back the system's own answer, whose text depends on the machine, so
    // it is only required not to be empty.
    SystemInfo::setCaptionOverride({});
    EXPECT_FALSE(WindowsCaption().isEmpty());

    const QString ip = LocalIPv4();
    // A machine without a network may have no address, so the form is checked only when there is
    // one.
    if (!ip.isEmpty()) {
        QHostAddress a;
        ASSERT_TRUE(a.setAddress(ip)) << ip.toStdString();
        EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
        EXPECT_FALSE(a.isLoopback());
    }
#ifndef Q_OS_WIN
    EXPECT_EQ(SystemDriveLetter(), QString());
#endif
}

TEST(ShellRoutines, LanAddressesAreThePrivateRanges)
{
    struct Case { const char* address; bool lan; };
    const Case cases[] = {
        {"10.0.0.5", true}, {"10.255.255.255", true}, {"172.30.1.2", true}, {"172.16.0.1", true},
        {"172.31.255.1", true}, {"192.168.0.10", true}, {"192.168.0.10/3050", true},
        {"172.200.1.1", false}, {"172.15.0.1", false}, {"172.32.0.1", false}, {"192.169.0.1", false},
        {"192.0.2.1", false}, {"8.8.8.8", false}, {"100.64.0.1", false}, {"110.0.0.1", false},
        {"server", false}, {"", false}, {"10", false}, {"1.10.0.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLanAddress(c.address), c.lan) << c.address;
}

TEST_F(ShellRoutinesTest, StyledMessageCarriesItsColourAndReturnsTheAnswer)
{
    // The answer is set beforehand because the call below returns only once it has one.
    messages.answer(Msg::ResultNo);
    const Msg::Result r = ShowStyledMessage(QStringLiteral("세금계산서 발급을 계속하시겠습니까?"), Msg::Kind::Warning,
                                            Msg::Buttons::YesNo, Qt::red);
    EXPECT_EQ(r, Msg::ResultNo);
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].colour, QColor(Qt::red));
    EXPECT_EQ(messages.requests[0].kind, Msg::Kind::Warning);
    EXPECT_EQ(messages.requests[0].buttons, Msg::Buttons::YesNo);
}

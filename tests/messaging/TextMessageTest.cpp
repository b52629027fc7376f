// The message rules and the recipient files, without a screen.
#include "TestEnv.h"

#include "messaging/RecipientFile.h"
#include "messaging/TextMessage.h"
#include "platform/AnsiFile.h"
#include "platform/XlsxSheet.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

// The cases stand on both sides of the 90 byte limit. 45 syllables make 45 * 2 = 90 and are still
// an SMS, while 46 make 92 and are an LMS. A break counts two whether it is given as LF or as CR
// LF, so both texts come to 3 + 2 + 2 = 7 bytes, and an empty text is an SMS of 0.
TEST(TextMessageTest, LengthAndKindCountAsTheServiceDoes)
{
    struct Case { QString text; int bytes; const char* kind; };
    const Case cases[] = {
        {QString(90, QLatin1Char('a')), 90, "SMS"},
        {QString(91, QLatin1Char('a')), 91, "LMS"},
        {QString(45, QChar(0xAC00)), 90, "SMS"},   // 45 syllables
        {QString(46, QChar(0xAC00)), 92, "LMS"},
        {QStringLiteral("abc\nde"), 7, "SMS"},     // a line break is CR LF
        {QStringLiteral("abc\r\nde"), 7, "SMS"},
        {QString(), 0, "SMS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextMessage::byteLength(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(TextMessage::kindOf(TextMessage::byteLength(c.text)), QLatin1String(c.kind)) << c.text.toStdString();
    }
}

// Dashes are the one thing taken out; blanks and letters make the number invalid. An empty result
// means refused, so a caller must check for it before sending. Ten and eleven digits pass here,
// nine do not.
TEST(TextMessageTest, ReceiverNumbersLoseTheirDashesOrAreRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"010-1234-5678", "01012345678"},
        {"0311234567", "0311234567"},
        {"02-123-4567", ""},      // nine digits
        {"010 1234 5678", ""},    // blanks
        {"010-12a4-5678", ""},
        {"", ""},
    };
    for (const auto& [shown, digits] : cases)
        EXPECT_EQ(TextMessage::receiverDigits(QString::fromUtf8(shown)), QString::fromUtf8(digits)) << shown;
}

// The request is one line of fields joined by "_", so their order and number are the format. The
// kind goes as its first letter, S or L, and an empty reservation goes as "0" to keep its place.
TEST(TextMessageTest, TheRequestCarriesEveryFieldEscaped)
{
    TextMessage::Request r;
    r.account = QStringLiteral("kim01");
    r.kind = QStringLiteral("SMS");
    r.receiver = QStringLiteral("01012345678");
    r.sender = QStringLiteral("0311234567");
    r.companyPhone = QStringLiteral("02-1234-5678");
    r.message = QStringLiteral("안녕하세요");
    r.company = QStringLiteral("가나상사");
    r.contact = QStringLiteral("홍길동");
    EXPECT_EQ(TextMessage::request(r),
              QStringLiteral("33_kim01_S_0_01012345678_0311234567_02-1234-5678_안녕하세요_가나상사_홍길동"));

    // An "_" in a field cannot shift the fields after it; a reservation goes as its 14 digits.
    r.kind = QStringLiteral("LMS");
    r.reservation = QStringLiteral("20211104143000");
    r.message = QStringLiteral("할인_안내\n100%");
    r.company = QStringLiteral("A_B");
    // Splitting at "_" must give ten fields even though two of the values contain one. In those a
    // word stands in for the "_", and "%" goes as "%25". The size is asserted first because the
    // lines below index into the list.
    const QStringList fields = TextMessage::request(r).split(QLatin1Char('_'));
    ASSERT_EQ(fields.size(), 10);
    EXPECT_EQ(fields[2], "L");
    EXPECT_EQ(fields[3], "20211104143000");
    EXPECT_EQ(fields[7], QStringLiteral("할인rodavezare안내\r\n100%25"));
    EXPECT_EQ(fields[8], "ArodavezareB");
}

class RecipientFileTest : public ProgramFolderTest {};

TEST_F(RecipientFileTest, CsvLinesSplitAtTheFirstTwoCommas)
{
    const QString path = file("list.csv");
    // The number of commas decides what a line means. Two or more give company, name and phone,
    // and a third comma stays in the phone, as in "010,1234". With one comma the line is company
    // and phone with an empty name, and with none it is a phone alone.
    ASSERT_TRUE(AnsiFile::writeLines(path, {QStringLiteral("가나상사,홍길동,010-1234-5678"), QStringLiteral("가나상사,홍길동,010,1234"),
                                            QStringLiteral("다라상사,010-2222-3333"), QStringLiteral("010-4444-5555")}));
    QVector<MsgRecipient> rows;
    QString error;
    ASSERT_TRUE(RecipientFile::read(path, rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 4);
    const std::array<std::array<const char*, 3>, 4> want{{{"가나상사", "홍길동", "010-1234-5678"},
                                                          {"가나상사", "홍길동", "010,1234"},
                                                          {"다라상사", "", "010-2222-3333"},
                                                          {"", "", "010-4444-5555"}}};
    for (int i = 0; i < 4; ++i) {
        // Rows are numbered from 1 in the order of the lines.
        EXPECT_EQ(rows[i].row, i + 1);
        EXPECT_EQ(rows[i].company, QString::fromUtf8(want[i][0]));
        EXPECT_EQ(rows[i].name, QString::fromUtf8(want[i][1]));
        EXPECT_EQ(rows[i].phone, QString::fromUtf8(want[i][2]));
    }
}

TEST_F(RecipientFileTest, Utf8WithoutAMarkIsReadAsUtf8)
{
    const QString text = QStringLiteral("가나상사,홍길동,010-1234-5678\r\n동호회,김영희,010-2222-3333\r\n");
    // The same text is read twice, once as UTF-8 without a byte order mark and once in the code
    // page AnsiFile writes. Both must give the same recipients, so the reader has to tell them
    // apart by the bytes alone.
    for (const QByteArray& bytes : {text.toUtf8(), AnsiFile::encode(text)}) {
        const QString path = file("list.csv");
        // Written as raw bytes, since AnsiFile::writeLines would choose the encoding itself.
        // Closing the file puts the bytes on disk before they are read back.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QVector<MsgRecipient> rows;
        QString error;
        ASSERT_TRUE(RecipientFile::read(path, rows, &error)) << error.toStdString();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].name, "홍길동");
        EXPECT_EQ(rows[1].company, "동호회");
    }
}

// A quote never closed leaves out its own line only, and says which.
TEST_F(RecipientFileTest, ALineWithAnUnclosedQuoteIsLeftOutAndNamed)
{
    const QString path = file("list.csv");
    ASSERT_TRUE(AnsiFile::writeLines(path, {QStringLiteral("가나상사,홍길동,010-1234-5678"),
                                            QStringLiteral("\"다라상사,이몽룡,010-2222-3333"),
                                            QStringLiteral("\"(주)마바, 본사\",김철수,010-3333-4444"),
                                            QStringLiteral("사아상사,\"박영희,010-4444-5555"),
                                            QStringLiteral("자차상사,최민수,010-5555-6666")}));
    QVector<MsgRecipient> rows;
    QString error, skipped;
    // Reading succeeds even when lines are left out. The notice about them comes back through its
    // own argument, apart from the error.
    ASSERT_TRUE(RecipientFile::read(path, rows, &error, &skipped)) << error.toStdString();
    QStringList names;
    for (const MsgRecipient& r : rows)
        names << r.name + QLatin1Char('/') + r.phone;
    EXPECT_EQ(names, (QStringList{"홍길동/010-1234-5678", "김철수/010-3333-4444", "최민수/010-5555-6666"}));
    EXPECT_EQ(skipped, "따옴표(\")가 닫히지 않은 줄은 불러오지 않았습니다.\r\r2, 4번째 줄을 확인해주십시오.");

    ASSERT_TRUE(AnsiFile::writeLines(path, {QStringLiteral("가나상사,홍길동,010-1234-5678")}));
    // rows and skipped are used again as they are: a file without such lines must clear the notice
    // left by the one before.
    ASSERT_TRUE(RecipientFile::read(path, rows, &error, &skipped));
    EXPECT_TRUE(skipped.isEmpty());
}

TEST_F(RecipientFileTest, AWrittenListReadsBackWholeEvenWithCommasAndQuotes)
{
    // The first recipient has a comma in the company and quotes in the name, which would break the
    // line if written plainly. The second has no company, and that empty field must survive so
    // that the name does not move into its place.
    const QVector<MsgRecipient> written{{1, QStringLiteral("(주)가나, 본사"), QStringLiteral("홍 \"길동\""), QStringLiteral("010-1234-5678")},
                                        {2, QString(), QStringLiteral("김철수"), QStringLiteral("010-9999-8888")}};
    const QString path = file("saved.csv");
    ASSERT_TRUE(RecipientFile::write(path, written));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Looks at the raw bytes, because a matching mistake in write and read would not show when the
    // list is read back.
    EXPECT_TRUE(bytes.contains(AnsiFile::encode(QStringLiteral("\"(주)가나, 본사\""))));   // code page 949, quoted
    QVector<MsgRecipient> read;
    QString error;
    ASSERT_TRUE(RecipientFile::read(path, read, &error)) << error.toStdString();
    ASSERT_EQ(read.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read[i].company, written[i].company);
        EXPECT_EQ(read[i].name, written[i].name);
        EXPECT_EQ(read[i].phone, written[i].phone);
    }
}

TEST_F(RecipientFileTest, AWorkbookIsReadFromColumnsAToCOfItsFirstSheetFromRowOne)
{
    const QStringList cells{QStringLiteral("가나상사"), QStringLiteral("홍길동"), QStringLiteral("010-1234-5678")};
    // The folder's name has a dot too, so the kind of file must be taken from the end of the file
    // name and not from the first dot in the path.
    const QString path = file("kim.lee/list.xlsx");
    QDir().mkpath(file("kim.lee"));
    // Writes a heading row and one row of data, whose cells the lambda gives by column. The reader
    // therefore finds two rows.
    ASSERT_TRUE(XlsxSheet::write(path, QStringLiteral("수신자"),
                                 {{QStringLiteral("그룹")}, {QStringLiteral("성명")}, {QStringLiteral("연락처")}}, 1,
                                 [&](int, int c) { return cells[c]; }));
    QVector<MsgRecipient> rows;
    QString error;
    ASSERT_TRUE(RecipientFile::read(path, rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), 2);
    // A heading row is no heading here: it is the first recipient.
    EXPECT_EQ(rows[0].company, "그룹");
    EXPECT_EQ(rows[0].phone, "연락처");
    EXPECT_EQ(rows[1].company, "가나상사");
    EXPECT_EQ(rows[1].name, "홍길동");
    EXPECT_EQ(rows[1].phone, "010-1234-5678");
}

}

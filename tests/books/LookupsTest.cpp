/*
 * Checks the user log writer and the small lookups against a test database: what one log call
 * stores, whether a table has rows, and the names behind country and stay status codes. The log
 * tests write through WriteUserLog and read the whole table back with logRows, so they need a log
 * that starts out empty. The name lookups and the counts at the end rest on reference rows that no
 * test here inserts, so the database must come with them.
 */
#include "TestEnv.h"

#include "books/UserLogBook.h"
#include "data/Lookups.h"
#include "data/DM1.h"
#include "data/Query.h"

#include <QDate>
#include <QRegularExpression>

using LookupsTest = DatabaseTest;

namespace {
struct LogRow {
    QString pk, date, home, user, type, pip, ip, form, event, obj;
};

// Sorted by key, so the caller may take rows[0] as the first write only because a later write gets
// a larger key. An empty log gives an empty vector.
std::vector<LogRow> logRows(const QSqlDatabase& db)
{
    Query q(db, "select * from UserLog order by log_pk");
    q.open();
    std::vector<LogRow> rows;
    for (; !q.eof(); q.next())
        rows.push_back({q.text("log_pk"), q.text("log_date"), q.text("home_id"), q.text("user_id"),
                        q.text("user_type"), q.text("user_pip"), q.text("user_ip"), q.text("log_form"),
                        q.text("log_event"), q.text("log_eventobj")});
    return rows;
}
}

TEST_F(LookupsTest, UserLogRowCarriesTheSessionTrimmed)
{
    // Blanks around the ids and a blank address show the trimming; the false flag here is stored
    // as C, the true one below as S.
    WriteUserLog({QStringLiteral(" home01 "), QStringLiteral(" admin "), false, QStringLiteral(" "), QString()},
                 QStringLiteral("TransSaleAdd"), QStringLiteral("저장"), QStringLiteral("20210315101010123"));
    WriteUserLog({QStringLiteral("home01"), QStringLiteral("kim"), true, {}, {}},
                 QStringLiteral("Ledger"), QStringLiteral("PDF저장"), QString());
    const auto rows = logRows(dm->main());
    ASSERT_EQ(rows.size(), 2u);
    const LogRow& r = rows[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}$")).match(r.pk).hasMatch()) << r.pk.toStdString();
    // The date is compared with the key's own first eight digits, not with today, so a run across
    // midnight still passes: 20240302101500123 must go with 2024-03-02.
    EXPECT_EQ(r.date, r.pk.left(4) + '-' + r.pk.mid(4, 2) + '-' + r.pk.mid(6, 2));
    EXPECT_EQ(r.home, QStringLiteral("home01"));
    EXPECT_EQ(r.user, QStringLiteral("admin"));
    EXPECT_EQ(r.type, QStringLiteral("C"));
    // In Qt a null QString equals an empty one, so this holds whether the column is null or empty.
    EXPECT_EQ(r.pip, QString());
    EXPECT_EQ(r.ip, QString());
    EXPECT_EQ(r.form, QStringLiteral("TransSaleAdd"));
    EXPECT_EQ(r.event, QStringLiteral("저장"));
    EXPECT_EQ(r.obj, QStringLiteral("20210315101010123"));
    EXPECT_EQ(rows[1].type, QStringLiteral("S"));
    EXPECT_EQ(rows[1].obj, QString());
}

TEST_F(LookupsTest, UserLogRowBelongsToTheCallersTransaction)
{
    {
        // The inner block ends the transaction without a commit before the log is read; a read
        // inside it, on the same connection, would still find the row.
        Transaction tx(dm->main());
        WriteUserLog(tx, {}, QStringLiteral("TransSale"), QStringLiteral("삭제-성공"), QStringLiteral("1"));
    }   // rolled back
    EXPECT_TRUE(logRows(dm->main()).empty());
}

TEST_F(LookupsTest, IsTableEmptyAnswersOnlyForKnownTables)
{
    EXPECT_EQ(IsTableEmpty(KnownTable::HQ1), QStringLiteral("T"));
    EXPECT_EQ(IsTableEmpty(QStringLiteral("HQ1")), QStringLiteral("T"));
    Query ins(dm->main(), "insert into hq1 (hq_pk, hq_cname) values ('1', '한국상사')");
    ins.exec();
    Query ins2(dm->main(), "insert into hq1 (hq_pk, hq_cname) values ('2', '다른상사')");
    ins2.exec();
    // A caller's rows on the shared queries survive the lookups.
    dm->ZQuery1.clear();
    dm->ZQuery1.add(QStringLiteral("select hq_pk from hq1 order by hq_pk"));
    dm->ZQuery1.open();
    dm->ZQuery2.clear();
    dm->ZQuery2.add(QStringLiteral("select hq_pk from hq1 order by hq_pk"));
    dm->ZQuery2.open();
    EXPECT_EQ(IsTableEmpty(KnownTable::HQ1), QStringLiteral("F"));
    EXPECT_EQ(CountryName(QStringLiteral("KOR")), QStringLiteral("대한민국"));
    EXPECT_EQ(dm->ZQuery1.recordCount(), 2);
    EXPECT_EQ(dm->ZQuery2.recordCount(), 2);
    // A name must match as a whole: a known table followed by a condition or a second statement
    // throws instead of answering.
    for (const char* name : {"UserData", "hq1 where 1=0", "hq1; delete from hq1", ""})
        EXPECT_THROW(IsTableEmpty(QString::fromUtf8(name)), std::invalid_argument) << name;
}

TEST_F(LookupsTest, CountryAndStayStatusNames)
{
    EXPECT_EQ(CountryName(QStringLiteral("KOR")), QStringLiteral("대한민국"));
    EXPECT_EQ(CountryName(QStringLiteral("VNM")), QStringLiteral("베트남"));
    EXPECT_EQ(CountryName(QStringLiteral("CHN")), QStringLiteral("중국"));
    EXPECT_EQ(StayStatusName(QStringLiteral("E-9")), QStringLiteral("비전문취업"));
    EXPECT_EQ(StayStatusName(QStringLiteral("H-2")), QStringLiteral("방문취업"));
    EXPECT_EQ(StayStatusName(QStringLiteral("F-4")), QStringLiteral("재외동포"));
    // Codes that are not in the tables, also longer than any code can be.
    for (const char* code : {"", "XXX", "kor", "KORE", "대한민국"})
        EXPECT_EQ(CountryName(QString::fromUtf8(code)), QString()) << code;
    // Case counts: E-9 has a name, e-9 gives an empty text, not an exception.
    for (const char* code : {"", "Z-9", "e-9", "E-9-1-2-3-4-5"})
        EXPECT_EQ(StayStatusName(QString::fromUtf8(code)), QString()) << code;
}

TEST_F(LookupsTest, ShippedReferenceListsAreComplete)
{
    Query q(dm->main(), "select count(*) as n from CountryCode");
    q.open();
    // A lower bound, so that adding countries doesn't break the test.
    EXPECT_GE(q.value("n").toInt(), 240);
    // Null is asked for separately, since comparing a null name with '' is never true in SQL.
    Query bad(dm->main(), "select count(*) as n from CountryCode where char_length(cc_alpha3) <> 3 or cc_name is null or cc_name = ''");
    bad.open();
    EXPECT_EQ(bad.value("n").toInt(), 0);
    Query s(dm->main(), "select count(*) as n from Emp_StayStatus");
    s.open();
    EXPECT_GE(s.value("n").toInt(), 30);
}

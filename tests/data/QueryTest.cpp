/*
 * Checks the data layer against real Firebird databases: bound parameters, transactions, error
 * codes, first-run accounts, change notices, schema upgrades and column names. The DataTest cases
 * reach their connections through dm, main() for the working data and ref() for the reference
 * data, and run SQL through Query, with open() for selects and exec() for the rest. A Transaction
 * spans the statements run on its connection while it lives, and its commit is also what releases
 * announcements to ChangeBus. The upgrade test builds a database file of its own and closes it
 * itself, and the statement splitter is tested on plain text.
 */
#include "TestEnv.h"

#include "data/ChangeBus.h"
#include "data/DbError.h"
#include "data/DM1.h"
#include "data/PasswordHash.h"
#include "data/Query.h"
#include "data/ResultColumns.h"
#include "data/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using DataTest = DatabaseTest;

TEST_F(DataTest, BoundParametersRoundTripKoreanText)
{
    Query ins(dm->main());
    ins.add("insert into hq2 (hq_pk, hq2_pk, hq2_name, hq2_addr, hq2_ord)");
    ins.add(" values (:hq_pk, :hq2_pk, :name, :addr, :ord)");
    // The name holds a quote and a second statement. Spliced into the SQL it would end the literal
    // early; coming back unchanged proves it travelled as a bound value.
    ins.param("hq_pk", "1").param("hq2_pk", "A").param("name", "본사 창고'; drop table hq2 --").param("addr", "서울").param("ord", "01");
    EXPECT_EQ(ins.exec(), 1);

    Query q(dm->main());
    q.add("select * from hq2 where hq2_name like :p");
    // The percent sign is inside the bound value and still works as a LIKE wildcard, so this finds
    // the name by its prefix.
    q.param("p", "본사%");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.text("hq2_name"), QString("본사 창고'; drop table hq2 --"));
    EXPECT_EQ(q.text("hq2_memo"), QString());   // NULL reads as empty
}

TEST_F(DataTest, TransactionRollsBackUnlessCommitted)
{
    // Empties the table first, because the counts of 0 and then 1 below are absolute.
    Query(dm->main(), "delete from uo_site").exec();
    {
        // Leaves its scope without a commit, so its destructor has to undo the insert.
        Transaction tx(dm->main());
        Query(dm->main(), "insert into uo_site (uo_id, uo_pw) values ('a', 'b')").exec();
    }
    Query q(dm->main(), "select count(*) as n from uo_site");
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 0);
    {
        Transaction tx(dm->main());
        Query(dm->main(), "insert into uo_site (uo_id, uo_pw) values ('a', 'b')").exec();
        tx.commit();
    }
    // Opening the same Query again runs the statement afresh; a kept result would still say 0.
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 1);
}

TEST_F(DataTest, ErrorsCarryFirebirdSqlCodes)
{
    struct Case { const char* sql; int code; };
    // Firebird reports -204 for an unknown table, -206 for an unknown column and -802 for a value
    // that does not fit, here six characters for hq_ein2.
    const Case cases[] = {
        {"select * from NoSuchTable", -204},
        {"select no_such_column from hq1", -206},
        {"insert into hq1 (hq_pk, hq_ein2) values ('1', '123456')", -802},
    };
    for (const Case& c : cases) {
        try {
            Query q(dm->main(), c.sql);
            // The prefix test is case-sensitive, so a new select case must be written in lower
            // case to go through open().
            if (QString(c.sql).startsWith("select"))
                q.open();
            else
                q.exec();
            // Reached only if nothing was thrown. ADD_FAILURE does not leave the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql << ": " << e.message().toStdString();
        }
    }
}

TEST_F(DataTest, FreshDatabaseHoldsAccountsAndRights)
{
    Query q(dm->main(), "select ud_id, ud_pw, ud_class from UserData order by ud_class");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.text("ud_id"), QString("client1"));
    EXPECT_EQ(q.text("ud_class"), QString("0"));
    // The stored text must differ from the password itself and yet verify against it.
    EXPECT_NE(q.text("ud_pw"), initialPassword());
    EXPECT_TRUE(PasswordHash::verify(q.text("ud_pw"), initialPassword()));
    EXPECT_FALSE(PasswordHash::verify(q.text("ud_pw"), "wrong"));

    Query r(dm->ref(), "select count(*) as n from MenuList");
    r.open();
    Query m(dm->main(), "select count(*) as n from UserMenu");
    m.open();
    // The rights are compared across two databases. With two accounts, a full set of 56 menus for
    // each would give 112 rows; the expected total is 56.
    EXPECT_EQ(m.value("n").toInt(), r.value("n").toInt());
    EXPECT_EQ(r.value("n").toInt(), 56);
}

TEST(SchemaScript, SplitsStatementsAtLineEndSemicolons)
{
    // The comment line and the blank line must not become statements, and the line breaks inside
    // the parentheses must not split the first one. That leaves two pieces, the first without its
    // closing semicolon.
    const QStringList s = Schema::splitStatements("-- c\nCREATE TABLE a (\n x int\n);\n\nINSERT INTO a VALUES (1);\n");
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(s[0].startsWith("CREATE TABLE a"));
    EXPECT_FALSE(s[0].endsWith(";"));
}

TEST_F(DataTest, OverLongBoundTextIsRefusedNotCut)
{
    struct Case { const char* sql; QString value; };
    // The third value is 21 characters but 63 bytes in UTF-8, so text whose two lengths differ is
    // covered as well.
    const Case cases[] = {
        {"insert into uo_stamp (UD_PK, UO_StampEs) values ('k', :v)", QString(304, 'x')},
        {"insert into uo_stamp (UD_PK) values (:v)", QString(21, 'x')},
        {"insert into uo_stamp (UD_PK) values (:v)", QString(21, QChar(u'가'))},
    };
    for (const Case& c : cases) {
        Query ins(dm->main(), c.sql);
        ins.param("v", c.value);
        // Stays 0 when exec() succeeds, so a silently accepted value fails the comparison with
        // -802.
        int code = 0;
        try {
            ins.exec();
        } catch (const DbError& e) {
            code = e.code();
        }
        EXPECT_EQ(code, -802) << c.sql;
    }
    // An empty table shows that no shortened value was stored by any of the cases.
    Query q(dm->main(), "select count(*) as n from uo_stamp");
    q.open();
    EXPECT_EQ(q.value("n").toInt(), 0);
}

TEST_F(DataTest, PreRegisteredAccountsHaveTheirOwnSalt)
{
    Query q(dm->main(), "select ud_id, ud_pw from UserData order by ud_id");
    q.open();
    QStringList hashes;
    for (; !q.eof(); q.next()) {
        EXPECT_TRUE(PasswordHash::verify(q.text("ud_pw"), initialPassword())) << q.text("ud_id").toStdString();
        hashes << q.text("ud_pw");
    }
    ASSERT_EQ(hashes.size(), 2);
    // Both accounts verify against the same initial password, so equal salts would give equal
    // hashes.
    EXPECT_NE(hashes[0], hashes[1]);
}

TEST_F(DataTest, ChangesAreToldOnlyAfterCommit)
{
    QObject listener;
    QStringList told;
    // Subscribed in upper case but announced below in lower case: topics match regardless of case,
    // and the listener is handed "uo_site".
    ChangeBus::subscribe(&listener, {ChangeTopic("UO_SITE")}, [&](const QString& table, const QString& key) { told << table + ":" + key; });
    {
        Transaction tx(dm->main());
        Query(dm->main(), "insert into uo_site (uo_id, uo_pw) values ('a', 'b')").exec();
        tx.announce(ChangeTopic("uo_site"), "a");
        EXPECT_TRUE(told.isEmpty());   // not before the commit
    }
    EXPECT_TRUE(told.isEmpty());       // rolled back: nothing to tell
    {
        Transaction tx(dm->main());
        Query(dm->main(), "insert into uo_site (uo_id, uo_pw) values ('a', 'b')").exec();
        tx.announce(ChangeTopic("uo_site"), "a");
        tx.announce(ChangeTopic("hq1"), "x");       // nobody listens to this table
        tx.commit();
    }
    // Read straight after the commit with no event loop in between, so listeners are called within
    // commit() itself.
    EXPECT_EQ(told, QStringList({"uo_site:a"}));

    // A listener that fails goes to the error sink; the commit stands and the others still hear of it.
    QObject failing;
    ChangeBus::subscribe(&failing, {ChangeTopic("UO_SITE")}, [](const QString&, const QString&) {
        throw std::runtime_error("reload failed");
    });
    QStringList sunk;
    // The sink receives an exception_ptr, which has to be rethrown to get at its text.
    ChangeBus::setErrorSink([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            sunk << ex.what();
        }
    });
    told.clear();
    {
        Transaction tx(dm->main());
        Query(dm->main(), "insert into uo_site (uo_id, uo_pw) values ('c', 'd')").exec();
        tx.announce(ChangeTopic("uo_site"), "c");
        EXPECT_NO_THROW(tx.commit());
    }
    // The sink refers to the local list sunk, so it is taken out before that list goes away.
    ChangeBus::setErrorSink({});
    EXPECT_EQ(sunk, QStringList({"reload failed"}));
    EXPECT_EQ(told, QStringList({"uo_site:c"}));
    Query stored(dm->main(), "select count(*) as n from uo_site where uo_id = 'c'");
    stored.open();
    EXPECT_EQ(stored.text("n"), QString("1"));
}

TEST_F(DataTest, SecondTransactionOnOneConnectionIsAProgrammingError)
{
    Transaction outer(dm->main());
    try {
        Transaction inner(dm->main());
        FAIL() << "a second transaction opened";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("transaction"), std::string::npos) << e.what();
    }
    // The other connection is independent.
    Transaction other(dm->ref());
    // The refused second transaction must not have ended or rolled back the first.
    EXPECT_TRUE(outer.active());
}

using SchemaUpgradeTest = ProgramFolderTest;

// A database made by an earlier version: the first script only, and that one
// without its last index. The upgrade adds what is missing and nothing twice.
TEST_F(SchemaUpgradeTest, AddsMissingTablesAndIndexesOnly)
{
    const QString schema = QStringLiteral(QVL_SCHEMA_SOURCE);
    const QStringList all = Schema::mainFiles(schema);
    ASSERT_GT(all.size(), 2);
    QString first = file("01_old.sql");
    {
        // The inner block closes both files, so the shortened script is fully on disk before
        // createDatabase reads it.
        QFile in(all[0]);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        // The pattern runs to the next semicolon, across line breaks, and so removes the whole
        // statement.
        text.replace(QRegularExpression("CREATE UNIQUE INDEX ux_userdata_upper_id[^;]*;"), QString());
        QFile out(first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    const QString path = file("old.fdb");
    QString error;
    ASSERT_TRUE(Schema::createDatabase(path, {first}, &error)) << error.toStdString();

    QSqlDatabase db = addDatabaseFile("upgrade", path);
    {
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // Reads the column by name, so each statement passed in must call its count n.
        auto count = [&](const char* sql) {
            Query q(db, sql);
            q.open();
            return q.value("n").toInt();
        };
        const int shippedRows = count("select count(*) as n from rdb$relations where rdb$system_flag = 0");
        // The first round does the upgrade and the second must find nothing left to do. Inserting
        // the shipped rows again would upset the count of 10.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Schema::upgrade(db, all, &error)) << error.toStdString();
            // Firebird stores unquoted names in upper case, so the system tables are searched that
            // way.
            EXPECT_EQ(count("select count(*) as n from rdb$indices where rdb$index_name = 'UX_USERDATA_UPPER_ID'"), 1);
            EXPECT_EQ(count("select count(*) as n from rdb$relations where rdb$relation_name in ('PROD1', 'CUST', 'STOCKBOOK')"), 3);
            EXPECT_GT(count("select count(*) as n from rdb$relations where rdb$system_flag = 0"), shippedRows);
            // Shipped rows of a new script come once.
            EXPECT_EQ(count("select count(*) as n from ProdPriceName"), 10);
        }
        db.close();
    }
    // Qt wants no live handle on a connection when it is removed, so this copy is let go first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("upgrade");
}

// The column names come from the statement, not from the driver's record (which
// asks the system tables about scaled numbers): the same names, aliases and
// expressions included, for a buffered open and for a cursor.
TEST_F(DataTest, ColumnNamesAreTheDriversOwn)
{
    // Mixes a star, a quoted mixed-case alias, an expression without an alias, a scaled number and
    // a Korean literal. The false condition returns no rows but still describes the columns.
    const QString sql = "select a.*, a.ts_total as \"Total\", a.ts_total * 2, cast(1.5 as numeric(9,2)) as half,"
                        " '가' as kor from TransSale1 a where 1 = 0";
    QSqlQuery plain(dm->main());
    plain.setForwardOnly(true);
    ASSERT_TRUE(plain.exec(sql));
    const QSqlRecord expected = plain.record();
    // Makes sure the star was expanded, so the comparison below covers a real list of columns.
    ASSERT_GT(expected.count(), 20);
    QSqlQuery cursor(dm->main());
    // The Query is a temporary, gone after this line; the cursor must remain readable without it.
    Query(dm->main(), sql).openCursor(cursor);
    Query q(dm->main(), sql);
    q.open();
    for (const QSqlRecord& got : {resultColumns(cursor), q.record()}) {
        ASSERT_EQ(got.count(), expected.count());
        for (int i = 0; i < expected.count(); ++i)
            EXPECT_EQ(got.fieldName(i), expected.fieldName(i)) << i;
    }
    EXPECT_TRUE(q.hasField("half"));
    EXPECT_TRUE(q.hasField("Total"));
}

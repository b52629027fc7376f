#include "KillChild.h"
#include "TestEnv.h"

#include "data/Query.h"
#include "data/EngineCache.h"
#include "data/Schema.h"
#include "data/EngineValidation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

#include <ibase.h>

#include <signal.h>

namespace {
// A schema folder in the program folder: the baseline of the source tree, its
// steps unless left out, and the test's own steps.
class SchemaStepsTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        Schema::setAfterSteps({});
        for (const QString& name : m_connections) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        ProgramFolderTest::TearDown();
    }

    QString makeSchema(const QString& name, const std::vector<std::pair<QString, QString>>& steps,
                       bool realSteps = true, const QStringList& leaveOut = {})
    {
        const QString root = file(name);
        for (const char* sub : {"baseline", "steps"}) {
            if (!realSteps && QLatin1String(sub) == QLatin1String("steps"))
                continue;
            const QDir from(QDir(schemaFolder()).filePath(QLatin1String(sub)));
            const QDir to(QDir(root).filePath(QLatin1String(sub)));
            QDir().mkpath(to.path());
            for (const QString& f : from.entryList({"*.sql"}, QDir::Files))
                if (!leaveOut.contains(f)) {
                    EXPECT_TRUE(QFile::copy(from.filePath(f), to.filePath(f))) << f.toStdString();
                }
        }
        QDir().mkpath(root + "/steps");
        for (const auto& [fileName, text] : steps) {
            QFile out(root + "/steps/" + fileName);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text.toUtf8());
        }
        return root;
    }

    // A main database made from the baseline alone, open.
    QSqlDatabase baselineDatabase(const QString& name, const QStringList& leaveOut = {})
    {
        const QString path = file(name + ".fdb");
        QString error;
        EXPECT_TRUE(Schema::createDatabase(path, Schema::mainFiles(makeSchema(name + "-schema", {}, false, leaveOut)), &error))
            << error.toStdString();
        return open(path);
    }

    QSqlDatabase open(const QString& path)
    {
        const QString name = QStringLiteral("steps-%1").arg(m_connections.size());
        m_connections << name;
        QSqlDatabase db = addDatabaseFile(name, path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }

    static int count(const QSqlDatabase& db, const QString& sql,
                     const std::vector<std::pair<QString, QString>>& params = {})
    {
        Query q(db, sql);
        for (const auto& [name, value] : params)
            q.param(name, value);
        q.open();
        return q.value(q.record().fieldName(0)).toInt();
    }
    static bool hasTable(const QSqlDatabase& db, const QString& name)
    {
        return count(db, "select count(*) from rdb$relations where rdb$relation_name = :n", {{"n", name}}) == 1;
    }
    static bool hasIndex(const QSqlDatabase& db, const QString& name)
    {
        return count(db, "select count(*) from rdb$indices where rdb$index_name = :n", {{"n", name}}) == 1;
    }
    static bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
    {
        return count(db, "select count(*) from rdb$relation_fields where rdb$relation_name = :t and rdb$field_name = :c",
                     {{"t", table}, {"c", column}}) == 1;
    }
    static QStringList recorded(const QSqlDatabase& db)
    {
        QStringList out;
        Query q(db, "select step_no, step_name from SchemaStep order by step_no");
        for (q.open(); !q.eof(); q.next())
            out << q.text("step_no") + ' ' + q.text("step_name");
        return out;
    }
    static int sweepInterval(const QSqlDatabase& db)
    {
        return count(db, "select mon$sweep_interval from mon$database");
    }
    static int cachePages(const QSqlDatabase& db)
    {
        return count(db, "select mon$page_buffers from mon$database");
    }
    // The engine's default, as a database made by another program has it.
    static void setSweepInterval(const QSqlDatabase& db, int interval)
    {
        setHeader(db, isc_dpb_sweep_interval, interval);
    }
    // A property of the database's header, set by an attachment of its own.
    static void setHeader(const QSqlDatabase& db, int property, int value)
    {
        QByteArray dpb(1, char(isc_dpb_version1));
        for (const auto& [tag, value] : {std::pair{char(isc_dpb_user_name), db.userName().toUtf8()},
                                         std::pair{char(isc_dpb_password), db.password().toUtf8()}}) {
            dpb.append(tag).append(char(value.size())).append(value);
        }
        dpb.append(char(property)).append(char(4));
        for (int i = 0; i < 4; ++i)
            dpb.append(char((value >> (8 * i)) & 0xff));
        ISC_STATUS_ARRAY status{};
        isc_db_handle handle = 0;
        const QByteArray path = db.databaseName().toLocal8Bit();
        ASSERT_EQ(isc_attach_database(status, 0, path.constData(), &handle, short(dpb.size()), dpb.constData()), 0);
        isc_detach_database(status, &handle);
    }
    // What an earlier version made: no record of steps.
    static void forgetSteps(const QSqlDatabase& db)
    {
        Query(db, "drop table SchemaStep").exec();
    }

    QStringList m_connections;
};

const QStringList kBaseline = {"1 01_shell", "2 02_master", "3 03_products", "4 04_employees", "5 05_stock",
                               "6 06_money", "7 07_sales", "8 08_customers", "9 09_prices", "10 10_estimates"};

// The steps this version ships after the baseline, by name ("0011_sales_indexes").
QStringList shippedSteps()
{
    QStringList names;
    for (const QString& f : QDir(schemaFolder() + "/steps").entryList({"*.sql"}, QDir::Files, QDir::Name))
        if (!f.endsWith(".sub.sql"))
            names << f.chopped(4);
    return names;
}
// The same as the version table records them ("11 0011_sales_indexes").
QStringList shippedRecords()
{
    QStringList records;
    for (const QString& name : shippedSteps())
        records << QString::number(name.left(4).toInt()) + " " + name;
    return records;
}
}

TEST_F(SchemaStepsTest, NewStepsRunOnceAndAreRecorded)
{
    QSqlDatabase db = baselineDatabase("base");
    EXPECT_EQ(recorded(db), kBaseline);
    EXPECT_EQ(sweepInterval(db), 0);

    const QString schema = makeSchema("schema", {{"0990_probe.sql",
                                                  "-- a column, a table and its index\n"
                                                  "ALTER TABLE TransSale2 ADD ts_probe VARCHAR(10);\n"
                                                  "CREATE TABLE StepProbe (\n  a VARCHAR(10)\n);\n"
                                                  "CREATE INDEX ix_stepprobe_a ON StepProbe (a);\n"}});
    std::vector<QStringList> hooked;
    Schema::setAfterSteps([&](const QSqlDatabase&, const QStringList& applied) { hooked.push_back(applied); });

    const Schema::Outcome first = Schema::bringForward(db, Schema::mainFiles(schema));
    ASSERT_TRUE(first.ok) << first.failedStep.toStdString() << ": " << first.error.toStdString();
    const QStringList steps = shippedSteps() + QStringList{"0990_probe"};
    EXPECT_EQ(first.applied, steps);
    EXPECT_TRUE(hasColumn(db, "TRANSSALE2", "TS_PROBE"));
    EXPECT_TRUE(hasTable(db, "STEPPROBE"));
    for (const char* index : {"IX_STEPPROBE_A", "IX_TRANSSALE2_DATE", "IX_TRANSSALE2_CUST_DATE"})
        EXPECT_TRUE(hasIndex(db, index)) << index;
    EXPECT_EQ(recorded(db), kBaseline + shippedRecords() + QStringList{"990 0990_probe"});
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0], steps);

    const Schema::Outcome second = Schema::bringForward(db, Schema::mainFiles(schema));
    EXPECT_TRUE(second.ok);
    EXPECT_TRUE(second.applied.isEmpty());
    EXPECT_EQ(hooked.size(), 1u);
}

TEST_F(SchemaStepsTest, FailingStepIsNamedAndLeavesTheDatabaseAsItWas)
{
    // Fails at a statement, or only at the commit, where a unique index is built
    // (the price names share their first digit).
    struct Case { const char* name; const char* lastStatement; const char* engineText; };
    const Case cases[] = {
        {"statement", "ALTER TABLE NoSuchTable ADD b INTEGER;\n", "NOSUCHTABLE"},
        {"commit", "CREATE UNIQUE INDEX ux_probe ON ProdPriceName COMPUTED BY (substring(PriceCode from 1 for 1));\n",
         "UX_PROBE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSqlDatabase db = baselineDatabase(QString("fail-") + c.name);
        const QString schema = makeSchema(QString("schema-") + c.name,
                                          {{"0990_half.sql", QString("ALTER TABLE TransSale2 ADD ts_half VARCHAR(10);\n"
                                                                     "CREATE TABLE StepHalf (\n  a INTEGER\n);\n"
                                                                     "CREATE INDEX ix_stephalf ON StepHalf (a);\n")
                                                                 + c.lastStatement},
                                           {"0991_after.sql", "CREATE TABLE StepAfter (\n  a INTEGER\n);\n"}});
        const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schema));
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.failedStep, QString("0990_half"));
        EXPECT_TRUE(o.error.contains(c.engineText, Qt::CaseInsensitive)) << o.error.toStdString();
        EXPECT_EQ(o.applied, shippedSteps());
        QString error;
        EXPECT_FALSE(Schema::upgrade(db, Schema::mainFiles(schema), &error));
        EXPECT_TRUE(error.startsWith("0990_half: ")) << error.toStdString();

        EXPECT_EQ(recorded(db), kBaseline + shippedRecords());
        EXPECT_FALSE(hasColumn(db, "TRANSSALE2", "TS_HALF"));
        for (const char* table : {"STEPHALF", "STEPAFTER"})
            EXPECT_FALSE(hasTable(db, table)) << table;
        EXPECT_FALSE(hasIndex(db, "IX_STEPHALF"));
        EXPECT_FALSE(hasIndex(db, "UX_PROBE"));
        // Still the database the version before it works on.
        EXPECT_EQ(Query(db, "insert into ProdPriceName (PriceCode, PriceName) values ('11', 'x')").exec(), 1);
    }
}

// A database an earlier version made, without a record of steps and without the
// tables of the last baseline script: recognised and brought forward.
TEST_F(SchemaStepsTest, DatabaseOfAnEarlierVersionIsBroughtForward)
{
    QSqlDatabase db = baselineDatabase("legacy", {"10_estimates.sql"});
    forgetSteps(db);
    setSweepInterval(db, 20000);
    ASSERT_EQ(sweepInterval(db), 20000);
    // Another cache size in its header: it takes effect when the file is opened anew.
    setHeader(db, isc_dpb_set_page_buffers, EngineCache::pages() + 100);
    const QString path = db.databaseName();
    db.close();
    db = open(path);
    ASSERT_EQ(cachePages(db), EngineCache::pages() + 100);
    Query(db, "insert into UserData (ud_pk, ud_id) values ('1', 'kim')").exec();

    const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
    EXPECT_EQ(recorded(db), kBaseline + shippedRecords());
    EXPECT_TRUE(hasTable(db, "ESTIM1"));
    EXPECT_TRUE(hasIndex(db, "IX_TRANSSALE2_DATE"));
    EXPECT_EQ(count(db, "select count(*) from ProdPriceName"), 10);   // shipped rows not twice
    // A step that makes a table and fills it.
    EXPECT_EQ(count(db, "select count(*) from PayBookItem where pi_basic = '1'"), 9);
    EXPECT_EQ(count(db, "select count(*) from PayRate"), 1);
    EXPECT_EQ(count(db, "select count(*) from UserData"), 1);
    EXPECT_EQ(sweepInterval(db), 0);
    // The program's cache size, from the next opening of the file on.
    db.close();
    db = open(path);
    EXPECT_EQ(cachePages(db), EngineCache::pages());
}

// Two accounts "kim" and "KIM" made before their ids had to differ in more than
// case: the unique index cannot be built, and the upgrade says so every time.
TEST_F(SchemaStepsTest, DuplicateAccountsStopTheUpgradeAtTheBaseline)
{
    QSqlDatabase db = baselineDatabase("kim");
    forgetSteps(db);
    Query(db, "drop index ux_userdata_upper_id").exec();
    Query(db, "insert into UserData (ud_pk, ud_id) values ('1', 'kim')").exec();
    Query(db, "insert into UserData (ud_pk, ud_id) values ('2', 'KIM')").exec();

    for (int round = 0; round < 2; ++round) {
        const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.failedStep, QString("01_shell"));
        EXPECT_TRUE(o.error.contains("UX_USERDATA_UPPER_ID", Qt::CaseInsensitive)) << o.error.toStdString();
        EXPECT_TRUE(o.applied.isEmpty());
        EXPECT_TRUE(recorded(db).isEmpty());
        EXPECT_FALSE(hasIndex(db, "UX_USERDATA_UPPER_ID"));
        EXPECT_FALSE(hasIndex(db, "IX_TRANSSALE2_DATE"));
    }
    EXPECT_EQ(count(db, "select count(*) from UserData"), 2);
}

// Product codes may repeat: a database made before this was decided loses its
// unique code index when brought forward, and a new one is made without it;
// both keep a plain index for the lookups by code.
TEST_F(SchemaStepsTest, ProductCodesRepeatInAnUpgradedAndInANewDatabase)
{
    QSqlDatabase earlier = baselineDatabase("earlier");
    ASSERT_TRUE(hasIndex(earlier, "UX_PROD1_CODE"));
    const Schema::Outcome o = Schema::bringForward(earlier, Schema::mainFiles(schemaFolder()));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();

    const QString path = file("new.fdb");
    QString error;
    ASSERT_TRUE(Schema::createDatabase(path, Schema::mainFiles(schemaFolder()), &error)) << error.toStdString();
    QSqlDatabase made = open(path);

    for (const QSqlDatabase& db : {earlier, made}) {
        SCOPED_TRACE(db.databaseName().toStdString());
        EXPECT_FALSE(hasIndex(db, "UX_PROD1_CODE"));
        EXPECT_TRUE(hasIndex(db, "IX_PROD1_CODE"));
        for (const char* pk : {"1", "2"}) {
            Query ins(db, "insert into prod1 (pd_pk, pd_code) values (:pk, :code)");
            ins.param("pk", QString(pk)).param("code", QString("A0001"));
            EXPECT_EQ(ins.exec(), 1);
        }
        EXPECT_EQ(count(db, "select count(*) from prod1 where pd_code = :c", {{"c", "A0001"}}), 2);
    }
}

TEST_F(SchemaStepsTest, AnOlderReferenceDatabaseGetsTheWithholdingTable)
{
    const QString path = file("ref-old.fdb");
    QString error;
    ASSERT_TRUE(Schema::createDatabase(path, Schema::refFiles(makeSchema("ref-old-schema", {}, false)), &error))
        << error.toStdString();
    QSqlDatabase db = open(path);
    EXPECT_FALSE(hasTable(db, "NTS_TAX"));
    const Schema::Outcome out = Schema::bringForward(db, Schema::refFiles(schemaFolder()));
    ASSERT_TRUE(out.ok) << out.failedStep.toStdString() << ": " << out.error.toStdString();
    EXPECT_TRUE(out.applied.contains("0028_withholding_table.sub"));
    EXPECT_EQ(count(db, "select count(*) from NTS_TAX"), 647);
    EXPECT_EQ(count(db, "select count(*) from NTS_TAX where pay1 = 10000 and fam_1 = '1507400'"), 1);
    EXPECT_EQ(count(db, "select count(*) from NtsTaxEdition where edition = '2024'"), 1);
}

// The monthly sums gain their columns over a book that already has rows; the
// trigger then keeps the new columns (the program rebuilds the older rows).
TEST_F(SchemaStepsTest, MonthlySumsOfAnEarlierVersionGainTheirColumns)
{
    // The later fold procedure and the save's room check read those columns, so they come with them.
    const QStringList newSteps{"0032_collect_total_columns.sql", "0033_collect_total_trigger.sql",
                               "0101_folds_pass_over_what_does_not_fit.sql", "0104_room_checks.sql",
                               "0107_room_check_in_one.sql", "0108_month_deltas_apart.sql",
                               "0109_room_check_plain_first.sql"};
    const QString path = file("sums-old.fdb");
    const QString old = file("sums-old-schema");
    makeEarlierSchema(old, 109, newSteps);
    QString error;
    ASSERT_TRUE(Schema::createDatabase(path, Schema::mainFiles(old), &error)) << error.toStdString();
    QSqlDatabase db = open(path);
    const QString insert = "insert into CollectBook (cb_pk, cb_date, cb_origin, cust_pk, cust_name, ts_total, cb_total)"
                           " values (:k, '2024-03-05', :o, 'C1', '가나', :t, :c)";
    Query(db, insert).param("k", "1").param("o", "TRS").param("t", 1100).param("c", QVariant()).exec();
    ASSERT_EQ(count(db, "select count(*) from CollectTotal"), 1);

    const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
    // The steps that are left of them; the procedures and triggers came as live code.
    EXPECT_EQ(o.applied, QStringList({"0032_collect_total_columns", "0108_month_deltas_apart", "0110_invoice_line_refs",
                                      "0130_kept_sums_per_kind", "0135_invoice_issuing_state", "0136_attachments",
                                      "0140_kept_sums_owed", "0141_invoice_send_guard",
                                      "0142_sale_org_total_id_index", "0143_invoice_send_owner"}));
    EXPECT_TRUE(o.live.contains("collectbook_totals"));
    Query(db, insert).param("k", "2").param("o", "CBC").param("t", QVariant()).param("c", 500).exec();
    EXPECT_EQ(count(db, "select count(*) from CollectTotal where cust_name = '가나' and cbt_rows = 1 and cb_total_n = 1"
                        " and ts_total_n = 0 and cb_total = 500"), 1);
    EXPECT_EQ(count(db, "select count(*) from CollectTotal where cust_name is null and cbt_rows = 0 and ts_total = 1100"), 1);
}

namespace {
// What a database runs, as text: every procedure, function, trigger and view
// of its own with its source, and the types of the procedures' and functions'
// parameters.
QStringList liveCode(const QSqlDatabase& db)
{
    const char* const sql = R"(
select 'P ' || trim(rdb$procedure_name) || ' ' || coalesce(rdb$procedure_source, '')
  from rdb$procedures where coalesce(rdb$system_flag, 0) = 0
union all
select 'F ' || trim(rdb$function_name) || ' ' || coalesce(rdb$function_source, '')
  from rdb$functions where coalesce(rdb$system_flag, 0) = 0
union all
select 'T ' || trim(rdb$trigger_name) || ' ' || trim(coalesce(rdb$relation_name, '')) || ' ' || rdb$trigger_type
       || ' ' || rdb$trigger_sequence || ' ' || coalesce(rdb$trigger_inactive, 0) || ' ' || coalesce(rdb$trigger_source, '')
  from rdb$triggers where coalesce(rdb$system_flag, 0) = 0
union all
select 'V ' || trim(rdb$relation_name) || ' ' || coalesce(rdb$view_source, '')
  from rdb$relations where rdb$view_blr is not null and coalesce(rdb$system_flag, 0) = 0
union all
select 'A ' || trim(p.rdb$procedure_name) || ' ' || p.rdb$parameter_type || ' ' || p.rdb$parameter_number || ' '
       || trim(p.rdb$parameter_name) || ' ' || f.rdb$field_type || ' ' || coalesce(f.rdb$field_scale, 0) || ' '
       || coalesce(f.rdb$field_length, 0)
  from rdb$procedure_parameters p join rdb$fields f on f.rdb$field_name = p.rdb$field_source
union all
select 'R ' || trim(a.rdb$function_name) || ' ' || a.rdb$argument_position || ' ' || trim(coalesce(a.rdb$argument_name, ''))
       || ' ' || f.rdb$field_type || ' ' || coalesce(f.rdb$field_scale, 0) || ' ' || coalesce(f.rdb$field_length, 0)
  from rdb$function_arguments a join rdb$fields f on f.rdb$field_name = a.rdb$field_source
 where coalesce(a.rdb$system_flag, 0) = 0)";
    QStringList out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    EXPECT_TRUE(q.exec(QLatin1String(sql))) << q.lastError().text().toStdString();
    while (q.next())
        out << q.value(0).toString();
    out.sort();
    return out;
}
}

// A database made by any earlier version, whatever step it stood at, ends with
// the same procedures, functions, triggers and views as a new one.
TEST_F(SchemaStepsTest, EveryEarlierDatabaseEndsWithTheLiveCodeOfANewOne)
{
    QString error;
    ASSERT_TRUE(Schema::createDatabase(file("new.fdb"), Schema::mainFiles(schemaFolder()), &error)) << error.toStdString();
    const QStringList fresh = liveCode(open(file("new.fdb")));
    for (const char* object : {"P FOLD_STOCK_TOTALS", "F SALE_TOTAL_KEY", "T COLLECTBOOK_TOTALS COLLECTBOOK",
                               "V STOCKMONTHSUMS"})
        EXPECT_FALSE(fresh.filter(QLatin1String(object)).isEmpty()) << object;

    // The baseline alone; the first triggers and folds of the running sums; the
    // month sums; the version before the live code.
    for (const int upTo : {10, 33, 99, 109}) {
        const QString name = QStringLiteral("earlier-%1").arg(upTo);
        makeEarlierSchema(file(name), upTo);
        ASSERT_TRUE(Schema::createDatabase(file(name + ".fdb"), Schema::mainFiles(file(name)), &error))
            << upTo << ": " << error.toStdString();
        QSqlDatabase db = open(file(name + ".fdb"));
        const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
        ASSERT_TRUE(o.ok) << upTo << ": " << o.failedStep.toStdString() << ": " << o.error.toStdString();
        EXPECT_EQ(liveCode(db), fresh) << upTo;
        const Schema::Outcome again = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
        EXPECT_TRUE(again.ok && again.applied.isEmpty() && again.live.isEmpty()) << upTo;
    }
}

// Only a live file that changed is run again; one that fails is named and
// stays as it was.
TEST_F(SchemaStepsTest, OnlyAChangedLiveFileIsMadeAgain)
{
    const QString root = file("schema");
    for (const char* sub : {"baseline", "steps", "live"}) {
        const QDir from(QDir(schemaFolder()).filePath(QLatin1String(sub)));
        QDir().mkpath(root + '/' + sub);
        for (const QString& f : from.entryList({"*.sql"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(f), root + '/' + sub + '/' + f));
    }
    QString error;
    ASSERT_TRUE(Schema::createDatabase(file("live.fdb"), Schema::mainFiles(root), &error)) << error.toStdString();
    QSqlDatabase db = open(file("live.fdb"));
    EXPECT_TRUE(Schema::bringForward(db, Schema::mainFiles(root)).live.isEmpty());

    const auto rewrite = [&](const QString& name, const std::function<QString(QString)>& change) {
        QFile f(root + "/live/" + name + ".sql");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = change(QString::fromUtf8(f.readAll()));
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    };
    rewrite("amount_order", [](QString t) { return t.replace("RETURN NULL;", "RETURN -1;"); });
    const Schema::Outcome changed = Schema::bringForward(db, Schema::mainFiles(root));
    ASSERT_TRUE(changed.ok) << changed.error.toStdString();
    EXPECT_EQ(changed.live, QStringList({"amount_order"}));
    EXPECT_EQ(count(db, "select amount_order('words') from rdb$database"), -1);

    rewrite("amount_order", [](QString t) { return t.replace("RETURN -1;", "RETURN nothing_here;"); });
    const Schema::Outcome broken = Schema::bringForward(db, Schema::mainFiles(root));
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.failedStep, "amount_order");
    EXPECT_EQ(count(db, "select amount_order('words') from rdb$database"), -1);
}

// The amendment chain becomes unique; a database already holding a counter
// twice stops the step, naming the rows, and changes nothing until mended.
TEST_F(SchemaStepsTest, DuplicatedAmendmentCountersStopTheChainStepNamingThem)
{
    const QStringList newSteps{"0052_amend_chain_exception.sql", "0053_amend_chain_unique.sql"};
    const QString path = file("chain-old.fdb");
    QString error;
    ASSERT_TRUE(Schema::createDatabase(path, Schema::mainFiles(makeSchema("chain-old-schema", {}, true, newSteps)), &error))
        << error.toStdString();
    QSqlDatabase db = open(path);
    const QString insert = "insert into taxSale1 (ts_pk, ts_oriPk, ts_amendCnt, ts_amendOrd) values (:k, 'P1', '01', :o)";
    for (const auto& [key, ord] : {std::pair{"A", ""}, std::pair{"B", ""}, std::pair{"C", "1"}})
        Query(db, insert).param("k", key).param("o", ord).exec();
    // Ordinary invoices hold no chain at all: never a duplicate.
    Query(db, "insert into taxSale1 (ts_pk) values ('D')").exec();
    Query(db, "insert into taxSale1 (ts_pk) values ('E')").exec();

    Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.failedStep, "0053_amend_chain_unique");
    EXPECT_TRUE(o.error.contains("taxSale1 P1/01/")) << o.error.toStdString();
    EXPECT_TRUE(o.error.contains("수정차수가 중복된 자료")) << o.error.toStdString();
    EXPECT_FALSE(hasIndex(db, "UX_TAXSALE1_CHAIN"));

    Query(db, "update taxSale1 set ts_amendCnt = '02' where ts_pk = 'B'").exec();
    o = Schema::bringForward(db, Schema::mainFiles(schemaFolder()));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
    EXPECT_TRUE(hasIndex(db, "UX_TAXSALE1_CHAIN"));
    EXPECT_TRUE(hasIndex(db, "UX_TAXFREESALE1_CHAIN"));
}

namespace {
int orphanedTableNumbers(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec("select count(distinct rdb$relation_id) from rdb$pages"
                       " where rdb$relation_id not in (select rdb$relation_id from rdb$relations)"))
        << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toInt() : -1;
}

QByteArray fileImage(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A kill inside a commit, as a disk holds it: the pages `taken` picks from
// the image after the commit, every other from before; the pages taken.
int writeMixedImage(const QString& path, const QByteArray& before, const QByteArray& after,
                    const std::function<bool(const QByteArray& page)>& taken)
{
    constexpr qint64 kPage = Schema::kPageSize;
    QByteArray mixed = before + after.mid(before.size());
    int n = 0;
    for (qint64 at = 0; at + kPage <= std::min(before.size(), after.size()); at += kPage) {
        const QByteArray page = after.mid(at, kPage);
        if (page != before.mid(at, kPage) && taken(page)) {
            mixed.replace(at, kPage, page);
            ++n;
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(mixed) != mixed.size())
        return -1;
    return n;
}
}

// A step killed inside its commit, after the engine gave its new table pages
// and before the table was made: the next table made meets those pages (the
// engine refused its primary key, for good). The next run makes the step all
// the same, and nothing of the stopped attempt stays.
TEST_F(SchemaStepsTest, AStepKilledInsideItsCommitIsMadeByTheNextRun)
{
    QSqlDatabase db = baselineDatabase("killed");
    const QString path = db.databaseName();
    db.close();
    QProcess child;
    child.start(QStringLiteral(HALF_MADE_CHILD), {path, db.userName(), db.password()});
    ASSERT_TRUE(child.waitForStarted(30000));
    QByteArray out;
    while (!out.contains("commit\n") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("commit\n")) << child.readAllStandardError().toStdString();
    // Inside the commit it comes to wait for good.
    ASSERT_TRUE(KillChild::killOnceAsleep(child)) << child.readAllStandardOutput().toStdString();

    db = open(path);
    ASSERT_EQ(orphanedTableNumbers(db), 1);
    const QString schema = makeSchema("killed-steps", {{"0990_killed.sql", "CREATE TABLE StepKilled (\n"
                                                                            "  a INTEGER NOT NULL PRIMARY KEY\n"
                                                                            ");\n"}});
    const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schema));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
    EXPECT_TRUE(o.applied.contains("0990_killed"));
    EXPECT_EQ(Query(db, "insert into StepKilled (a) values (1)").exec(), 1);
    EXPECT_EQ(orphanedTableNumbers(db), 0);
    EXPECT_FALSE(hasTable(db, "SCHEMA_HALF_MADE"));
    // The row the killed connection added never committed.
    EXPECT_EQ(count(db, "select count(*) from ProdPriceName where PriceName = 'half'"), 0);
}

// A step that makes tables and fills them commits its tables first: stopped
// after that, the next run finds them made (and the columns it added) and
// goes on with the rows, recording the step once.
TEST_F(SchemaStepsTest, AStepStoppedAfterItsTablesWereMadeGoesOnWithTheRows)
{
    QSqlDatabase db = baselineDatabase("rows");
    const QString step = "ALTER TABLE TransSale2 ADD ts_rows VARCHAR(10);\n"
                         "CREATE TABLE StepRows (\n  a INTEGER NOT NULL PRIMARY KEY\n);\n"
                         "CREATE INDEX ix_steprows ON StepRows (a);\n"
                         "DROP INDEX ix_gone;\n"
                         "INSERT INTO StepRows (a) VALUES (7);\n";
    const QString schema = makeSchema("rows-steps", {{"0990_rows.sql", step}});
    ASSERT_TRUE(Schema::bringForward(db, Schema::mainFiles(makeSchema("rows-before", {}))).ok);
    // What the step's first transaction committed, the index it drops already gone.
    for (const char* ddl : {"ALTER TABLE TransSale2 ADD ts_rows VARCHAR(10)", "CREATE TABLE StepRows (a INTEGER NOT NULL PRIMARY KEY)",
                            "CREATE INDEX ix_steprows ON StepRows (a)"}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(ddl)) << q.lastError().text().toStdString();
    }
    const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schema));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
    EXPECT_EQ(o.applied, QStringList{"0990_rows"});
    EXPECT_EQ(count(db, "select count(*) from StepRows where a = 7"), 1);
    EXPECT_EQ(count(db, "select count(*) from SchemaStep where step_name = '0990_rows'"), 1);
}


// A view dropped, and the removal of its rows from the engine's own tables
// killed midway: the index entries gone, the rows' pages never written (the
// pages as the kill leaves them: the index pages after, the rest before).
// No later change finds those rows, which its indexes no longer name; the
// next run leaves no index of those tables missing an entry, as the engine's
// full check counts them.
TEST_F(SchemaStepsTest, RowsOfTheEngineTablesWhoseRemovalWasKilledAreGoneAfterTheNextRun)
{
    QSqlDatabase db = baselineDatabase("removal-killed");
    const QString path = db.databaseName();
    const int viewRelations = count(db, "select rdb$relation_id from rdb$relations where rdb$relation_name = 'RDB$VIEW_RELATIONS'");
    for (const char* ddl : {"create view KilledView as select PriceCode, PriceName from ProdPriceName", "drop view KilledView"}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(ddl)) << q.lastError().text().toStdString();
    }
    db.close();
    const QByteArray before = fileImage(path);
    db = open(path);
    EXPECT_GT(count(db, "select count(*) from rdb$view_relations"), -1);
    db.close();
    const QByteArray after = fileImage(path);
    ASSERT_EQ(before.size(), after.size());
    // A b-tree page (type 7) names its table at 28.
    ASSERT_GT(writeMixedImage(path, before, after,
                              [viewRelations](const QByteArray& page) {
                                  return uchar(page.at(0)) == 7
                                      && qFromLittleEndian<quint16>(page.constData() + 28) == viewRelations;
                              }),
              0);
    const EngineValidation::Report killed = EngineValidation::validateWhole(db, path);
    ASSERT_TRUE(killed.ran()) << killed.failure.toStdString();
    ASSERT_TRUE(killed.lines.join(' ').contains("index page errors")) << killed.lines.join(' ').toStdString();

    db = open(path);
    const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(makeSchema("removal-killed-steps", {})));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
    db.close();
    const EngineValidation::Report next = EngineValidation::validateWhole(db, path);
    ASSERT_TRUE(next.ran()) << next.failure.toStdString();
    EXPECT_TRUE(next.nothingFound) << next.lines.join(' ').toStdString();
}

// A table's drop killed inside its commit after the engine took its pages
// away (done apart from the transaction: the list of pages and the page
// inventory on the disk as after the drop, the rest as before). The table is
// still named, and the engine can neither read nor drop it. The step that
// drops it is done by the next run, and the steps after it follow.
TEST_F(SchemaStepsTest, ATableWhoseDropWasKilledAfterItsPagesWentIsDroppedByTheNextRun)
{
    QSqlDatabase db = baselineDatabase("drop-killed");
    const QString path = db.databaseName();
    for (const char* sql : {"create table DropKilled (a integer not null primary key)", "insert into DropKilled (a) values (1)"}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    db.close();
    const QByteArray before = fileImage(path);
    db = open(path);
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("drop table DropKilled")) << q.lastError().text().toStdString();
    }
    db.close();
    const QByteArray after = fileImage(path);
    // The page inventory (type 2) and the data pages of the list of pages
    // (type 5, table 0 at 20) as the drop left them.
    ASSERT_GT(writeMixedImage(path, before, after,
                              [](const QByteArray& page) {
                                  const int type = uchar(page.at(0));
                                  return type == 2 || (type == 5 && qFromLittleEndian<quint16>(page.constData() + 20) == 0);
                              }),
              0);
    db = open(path);
    ASSERT_EQ(count(db, "select count(*) from rdb$relations r where r.rdb$relation_name = 'DROPKILLED'"
                        " and not exists (select 1 from rdb$pages p where p.rdb$relation_id = r.rdb$relation_id)"),
              1);
    const QString schema = makeSchema("drop-killed-steps", {{"0990_drop_killed.sql", "DROP TABLE DropKilled;\n"
                                                                                      "CREATE TABLE AfterDrop (\n"
                                                                                      "  a INTEGER NOT NULL PRIMARY KEY\n"
                                                                                      ");\n"}});
    const Schema::Outcome o = Schema::bringForward(db, Schema::mainFiles(schema));
    ASSERT_TRUE(o.ok) << o.failedStep.toStdString() << ": " << o.error.toStdString();
    EXPECT_TRUE(o.applied.contains("0990_drop_killed"));
    EXPECT_EQ(Query(db, "insert into AfterDrop (a) values (1)").exec(), 1);
    db.close();
    const EngineValidation::Report next = EngineValidation::validateWhole(db, path);
    ASSERT_TRUE(next.ran()) << next.failure.toStdString();
    EXPECT_TRUE(next.clean()) << next.lines.join(' ').toStdString();
}

#pragma once
#include "TestEnv.h"
#include "ProbeKind.h"

#include "data/Query.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QSqlError>

// A program folder whose schema folder is the source tree's with the probe
// book's step and live files added, and its database made from it.
class ProbeFolderTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        db = QSqlDatabase();
        if (QSqlDatabase::contains("probe")) {
            QSqlDatabase::database("probe", false).close();
            QSqlDatabase::removeDatabase("probe");
        }
        ProgramFolderTest::TearDown();
    }
    // Fills root and db: "probe.fdb" made from the schema folder at root, open as "probe".
    void makeProbeDatabase()
    {
        root = file("schema");
        for (const char* sub : {"baseline", "steps", "live"}) {
            const QDir from(QDir(schemaFolder()).filePath(QLatin1String(sub)));
            QDir().mkpath(root + '/' + sub);
            for (const QString& f : from.entryList({"*.sql"}, QDir::Files))
                ASSERT_TRUE(QFile::copy(from.filePath(f), root + '/' + sub + '/' + f));
        }
        put(root + "/steps/0990_probe_book.sql", ProbeKind::kStep);
        put(root + "/live/probebook_totals.sql", ProbeKind::kTrigger);
        put(root + "/live/fold_probe_totals.sql", ProbeKind::kFold);
        put(root + "/live/room_probe.sql", ProbeKind::kRoom);
        QString error;
        ASSERT_TRUE(Schema::createDatabase(file("probe.fdb"), Schema::mainFiles(root), &error)) << error.toStdString();
        db = addDatabaseFile("probe", file("probe.fdb"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    static void put(const QString& path, const char* text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static QString text(const QSqlDatabase& db, const QString& sql)
    {
        Query q(db, sql);
        q.open();
        return q.text(q.record().fieldName(0));
    }
    QString root;
    QSqlDatabase db;
};

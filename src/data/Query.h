#pragma once
#include "data/Topics.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// The statement pattern every screen uses: close, clear, add lines, bind named
// parameters, open or execute, read fields by name. Values are always bound;
// the statement text never carries user input.
//
//   Query q(frmDM1->main());
//   q.add("select * from UserData");
//   q.add(" where ud_id = :ud_id");
//   q.param("ud_id", id);
//   q.open();
//   while (!q.eof()) { q.text("ud_pk"); q.next(); }
//
// The statement is prepared when it runs, inside whatever transaction is open on
// the connection then. A failure throws DbError.
class Query {
public:
    explicit Query(const QSqlDatabase& db = QSqlDatabase());
    Query(const QSqlDatabase& db, const QString& sql);

    void setDatabase(const QSqlDatabase& db) { m_db = db; }
    const QSqlDatabase& database() const { return m_db; }

    void close();                       // drops the result, keeps text and parameters
    void clear();                       // close + clear statement text and parameters
    Query& add(const QString& line);    // appends one statement line
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }

    Query& param(const QString& name, const QVariant& value);
    // Binds a text that is never NULL: a null text goes in as an empty one.
    Query& textParam(const QString& name, const QString& text);

    // Runs a select and buffers its rows; the cursor stands on the first row.
    void open();
    // Runs a change; returns the number of rows affected.
    int exec();
    // Runs a select on q (forward only) for a reader that fetches the rows itself,
    // a few at a time. Opened outside a transaction, the cursor outlives later
    // transactions on the connection; opened inside one, it ends with it.
    void openCursor(class QSqlQuery& q) const;

    bool isOpen() const { return m_open; }
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size(); }
    bool isEmpty() const { return m_rows.empty(); }
    void first() { m_pos = 0; }
    void next() { if (m_pos < m_rows.size()) ++m_pos; }

    QVariant value(const QString& field) const;
    // The field as text; a NULL field reads as an empty text everywhere in this program.
    QString text(const QString& field) const;
    bool hasField(const QString& field) const;

    // The fields of the last open, and its rows handed over whole, so a list model
    // keeps them without a second copy; the query is closed afterwards.
    const QSqlRecord& record() const { return m_record; }
    std::vector<std::vector<QVariant>> takeRows();

private:
    // Prepares, binds and executes on q (in the connection's current transaction).
    void run(class QSqlQuery& q) const;
    [[noreturn]] void fail(const class QSqlError& e) const;

    QSqlDatabase m_db;
    QStringList m_lines;
    std::vector<std::pair<QString, QVariant>> m_params;
    QSqlRecord m_record;
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_pos = 0;
    bool m_open = false;
};

// A unit of work on one connection: rolls back unless committed.
//   Transaction tx(db); ...; tx.announce(Topic::UserData, pk); tx.commit();
// Only the top-level store opens one; the book writers it calls take its
// Transaction&. A second transaction on a connection that has one open is a
// programming error (std::logic_error): the inner commit would end the outer one.
// Announcements reach the change bus after the commit, never on rollback.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool active() const { return m_active; }
    const QSqlDatabase& db() const { return m_db; }
    // Tells the open screens after the commit that (table, key) changed.
    void announce(ChangeTopic table, const QString& key = QString());
    // True while a Transaction is open on the connection.
    static bool isOpenOn(const QSqlDatabase& db);
    // The Transaction open on the connection, or null.
    static Transaction* openOn(const QSqlDatabase& db);
    // Runs `check` (once per id) just before the commit; a check that throws
    // stops the commit, and the guard then rolls the work back.
    void beforeCommit(const QString& id, std::function<void()> check);

private:
    void end();
    QSqlDatabase m_db;
    bool m_active = false;
    std::vector<std::pair<ChangeTopic, QString>> m_changes;
    std::vector<std::pair<QString, std::function<void()>>> m_checks;
};

// Throws a DbError made from a driver error.
[[noreturn]] void throwDbError(const QSqlError& e);

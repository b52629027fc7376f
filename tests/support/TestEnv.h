#pragma once
#include "ui/Messages.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TfrmDM1;

// Records every message and answers questions from a script (Yes when nothing is scripted).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList texts;
    std::vector<Msg::Request> requests;
    std::deque<Msg::Result> answers;
    // A message box on screen runs the event loop while it waits: what was
    // queued (a list told of a save) is handled before the next step goes on.
    bool runsEventLoop = false;
    // Runs while each message is up, as a box on screen would take the focus.
    std::function<void()> whileShown;
    void answer(Msg::Result r) { answers.push_back(r); }
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
    void clear() { texts.clear(); requests.clear(); }
};

// A temporary program folder; AppPaths points at it for the test's life.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString folder() const { return m_dir->path(); }
    QString file(const QString& rel) const;
    // Copies the source tree's report templates into the program folder, where
    // the program looks for them; false when one could not be copied.
    bool copyTemplates(const QStringList& names) const;
    std::unique_ptr<QTemporaryDir> m_dir;
    MessageRecorder messages;
};

// Copies the template database pair (made once per run from schema/) into a
// program folder's Data folder.
void installDatabasesInto(const QString& programFolder);
QString templateInitialPassword();
// The schema folder of the source tree (or QVL_SCHEMA_DIR).
QString schemaFolder();
// Makes at `root` the schema folder an earlier version shipped: the baseline and
// the steps numbered up to `upTo` as they were then (their procedures and
// triggers written in the steps, no live folder), leaving out the files named.
void makeEarlierSchema(const QString& root, int upTo, const QStringList& leaveOut = {});
// A database file opened directly under connection `name` with the program's
// user and character set; open() says whether it opened.
QSqlDatabase addDatabaseFile(const QString& name, const QString& path);
// Runs the deletes that closed windows queued (a closed form frees itself later).
void flushDeletes();

// A program folder with a fresh database pair (copied from one template made per
// run from schema/), a data module and both connections open.
class DatabaseTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static QString initialPassword() { return templateInitialPassword(); }
    std::unique_ptr<TfrmDM1> dm;
};

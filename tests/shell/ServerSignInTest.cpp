#include "ShellFixture.h"
#include "FirebirdServer.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "data/Query.h"
#include "shell/LogIn.h"
#include "shell/QVMain.h"

#include <QLineEdit>

// Signing in from another PC: the database goes through the Firebird server on
// port 3050 instead of the embedded engine.
TEST_F(ShellTest, SignsInThroughTheServerOverTcp)
{
    FirebirdServer server;
    QString why;
    if (!server.start(&why))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    TfrmDM1::setForceEmbedded(false);

    frmLogIn->edSip->setText("127.0.0.1");
    frmLogIn->edSPath->setText(folder());
    EXPECT_FALSE(TfrmDM1::useEmbedded("127.0.0.1"));
    signIn("client1", templateInitialPassword());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON"));
    EXPECT_EQ(frmDM1->main().hostName(), QString("127.0.0.1"));
    EXPECT_EQ(frmDM1->main().port(), 3050);

    Query q(frmDM1->main(), "select mon$remote_protocol as p from mon$attachments where mon$attachment_id = current_connection");
    q.open();
    EXPECT_TRUE(q.text("p").startsWith("TCP")) << q.text("p").toStdString();

    // The server goes away: the next statement reports the lost connection.
    server.stop();
    bool lost = false;
    try {
        Query(frmDM1->main(), "select count(*) from UserData").open();
    } catch (const DbError& e) {
        lost = e.code() == -902;
    }
    EXPECT_TRUE(lost);
    frmDM1->disconnectAll();
    TfrmDM1::setForceEmbedded(true);
}

// Another server on this PC that does not know the program's account (a server
// installed with its own password) leaves the local files to the embedded engine.
TEST_F(ShellTest, ForeignServerOnThisPcFallsBackToTheFiles)
{
    FirebirdServer server;
    QString why;
    if (!server.start(&why, "another-password"))
        GTEST_SKIP() << "no Firebird server for this test: " << why.toStdString();
    TfrmDM1::setForceEmbedded(false);
    frmLogIn->edSip->setText("localhost");
    frmLogIn->edSPath->setText(folder());
    signIn("client1", templateInitialPassword());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(mainWindow->edLogOn->text(), QString("ON"));
    EXPECT_TRUE(frmDM1->main().hostName().isEmpty());
    EXPECT_TRUE(frmDM1->refConnected());
    frmDM1->disconnectAll();
    TfrmDM1::setForceEmbedded(true);
}

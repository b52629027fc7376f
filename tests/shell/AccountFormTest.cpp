/*
 * Picks the offered e-mail domains in the account window and checks that each shows whole.
 */
#include "ShellFixture.h"

#include "shell/UserAccountAdd.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

// Every domain offered fits its box whole: "naver.com" never reads "ver.com".
TEST_F(ShellTest, EmailDomainBoxShowsTheWholeDomain)
{
    signIn("client1", templateInitialPassword());
    auto* f = new TfrmUserAccountAdd;
    WindowRegistry::addChild(f);
    QApplication::processEvents();
    for (int i = 1; i < f->chEmail->count(); ++i) {
        const QString domain = f->chEmail->itemText(i);
        f->chEmail->setCurrentIndex(i);
        // setCurrentIndex() does not send activated(), which stands for a user's choice, so it is
        // sent by hand.
        emit f->chEmail->activated(i);
        EXPECT_EQ(f->edEmail2->text(), domain);
        // A cursor at the end would scroll a narrow box and hide the start.
        EXPECT_EQ(f->edEmail2->cursorPosition(), 0) << domain.toStdString();
        EXPECT_GT(f->edEmail2->width(), f->edEmail2->fontMetrics().horizontalAdvance(domain)) << domain.toStdString();
    }
    f->close();
}

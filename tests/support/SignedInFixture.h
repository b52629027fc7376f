#pragma once
#include "TestEnv.h"

#include "shell/CompanyStore.h"

class TfrmQVMain;

// The company every signed-in test works for.
Company testCompany();

// A fresh database pair with the company saved, the session set directly
// (signed in as "admin", the main PC, no service session) and the main window
// shown offscreen with the shell's screens registered. No sign-in runs, so no
// password is hashed. A subsystem's fixture derives from it and registers its
// own screens in SetUp.
class SignedInTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement in its own transaction.
    void exec(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});
    // The column "n" of the first row, or empty.
    QString scalar(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params = {});

    Company company;
    TfrmQVMain* mainWindow = nullptr;
};

#pragma once
#include "SignedInFixture.h"

#include "master/CallerCodeDialog.h"
#include "ui/Modal.h"

#include <QDialog>
#include <functional>

// A signed-in test that answers the screens' pickers itself.
class PickerTest : public SignedInTest {
protected:
    // The next picker or quick-add that opens chooses this; its caller code is kept.
    void nextChoice(std::function<bool(CallerCodeDialog*)> choose)
    {
        setModalHandler([this, choose](QDialog* d) {
            auto* c = static_cast<CallerCodeDialog*>(d);
            codes << c->callerCode();
            EXPECT_TRUE(choose(c));
            return int(QDialog::Accepted);
        });
    }

    QStringList codes;
};

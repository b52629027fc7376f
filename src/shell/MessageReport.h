#pragma once
#include "setup/ForwardReport.h"

// What bringing the database forward says, through the message functions.
class MessageReport : public ForwardReport {
public:
    void step(const QString&, double) override {}
    void tell(const QString& text, Tone tone) override;
    bool ask(const QString& question) override;
};

#pragma once
#include "shell/CompanyStore.h"
#include "shell/PaperSettings.h"
#include "shell/SwSettings.h"

#include <QString>
#include <functional>
#include <optional>

class QObject;

// The signed-in session as a plain value: the company snapshot, the user, the
// paper offsets, the VAT rate and the site flags. Sign-in and the session set-up
// fill it from the stores; stores take what they need of it as arguments, so
// nothing below the screens reads the main window. The main window's hidden
// fields mirror it for the screens that read them by name.
struct SessionState {
    std::optional<Company> company;   // nothing until the company is entered
    int vatRate = 10;                 // whole percent
    QString userId, userPk;           // the signed-in account
    PaperSettings paper;              // the user's offsets for pre-printed forms
    QString siteId;                   // the company's service account id
    QString sitePw;                   // its password, exactly as stored
    QString memberCode;               // the service's member code of the company; empty until known
    bool live = true;                 // the service's live system (false: its test system)
    QString senderNumber;             // the text-message sender number registered with the service
    QString serviceDate;              // the service's date "yyyymmdd" at sign-in; empty when unknown
    QString toolkit;                  // the signing toolkit's version, once a send checked it
    bool mainPc = false;              // this PC holds the database files
    bool online = false;              // the service session is open for this company
    QString pip, ip;                  // public and private address of this PC
    SwSettings sw;                    // this PC's program settings ("SW.ini")

    bool hasCompany() const { return company && !company->pk.isEmpty(); }
    QString companyKey() const { return company ? company->pk : QString(); }
    // The company's rate as a whole percent; false (and 10) when it is no whole number.
    static bool parseVatRate(const QString& text, int& rate);
};

namespace Session {
const SessionState& state();
// Replaces the whole state (sign-in fixtures in tests set it directly).
void setState(const SessionState& s);
SessionState& edit();
// Takes the company snapshot and its VAT rate; false when the rate was no whole number.
bool setCompany(const Company& c);
// Says that code below the shell changed the state (the member code, the
// toolkit); the main window mirrors what it shows by name.
void announce();
// Runs `f` after every announce while `context` lives.
void watch(QObject* context, std::function<void()> f);
}

// The company's VAT rate in whole percent, mirrored from the session for the
// screens that read it by this name.
extern int VatRate;

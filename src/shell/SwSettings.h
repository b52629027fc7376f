#pragma once
#include <QString>

// "SW.ini" beside the program, section SW: the program defaults of this PC.
struct SwSettings {
    QString findCust = QStringLiteral("C");   // "C" company tab, "P" person tab
    QString useText = QStringLiteral("L");    // "G" shared texts, "L" per user
    bool round = false;                       // truncate sales statement totals
    QString roundUnit = QStringLiteral("1");  // "1", "10", "100" or "1000" won
    QString findProd;                         // the product picker's search field; empty: its own

    static QString path();
    // Reads the file as the session set-up does (missing keys give the defaults).
    // False when the file exists but cannot be read; the defaults are kept then.
    static bool read(SwSettings& out);
    // Writes the whole file (code page 949, CR LF); false when it cannot be written.
    bool write() const;

    // Round2 of the file: "1".."4" for 1, 10, 100, 1000 won; any other value is 1 won.
    static QString unitOfCode(const QString& code);
    static QString codeOfUnit(const QString& unit);
};

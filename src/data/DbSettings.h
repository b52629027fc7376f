#pragma once
#include "platform/ProgramIni.h"

#include <QString>

// The database account, read in one place: "qvl.ini" beside the program,
// section [Database], keys User and Password. Missing values give the
// account every installation is set up with.
struct DbSettings {
    QString user;
    QString password;

    static DbSettings load();
    static QString fileName() { return ProgramIni::fileName(); }
};

/*
 * Builds the database account from ProgramIni on each call, keeping no copy.
 */
#include "data/DbSettings.h"

DbSettings DbSettings::load()
{
    DbSettings s;
    s.user = ProgramIni::value("Database/User");
    s.password = ProgramIni::value("Database/Password");
    return s;
}

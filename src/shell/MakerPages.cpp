/*
 * Looks up each page's address in ProgramIni on every call, so nothing is cached here.
 */
#include "shell/MakerPages.h"
#include "platform/ProgramIni.h"

namespace MakerPages {
QString home() { return ProgramIni::value("Web/Home"); }
QString notice() { return ProgramIni::value("Web/Notice"); }
QString apply() { return ProgramIni::value("Web/Apply"); }
QString enquiry() { return ProgramIni::value("Web/Enquiry"); }
}

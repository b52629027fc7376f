#pragma once
#include "platform/SheetReader.h"

// SheetReader::readSpreadsheet as the files module does it (the libraries that
// read .xlsx and .xls).
namespace SheetReader {
bool readBook(const QString& path, Sheet& out, QString* error, const Limits& limits);
}

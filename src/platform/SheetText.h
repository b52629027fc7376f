#pragma once
#include "platform/SheetParse.h"
#include "platform/SheetReader.h"

// The Korean messages of the sheet readers, shared by the CSV reader here and
// the spreadsheet readers of the files module.
namespace SheetReader::Text {

QString cannotOpen();
QString damaged();
QString encrypted();
QString fileTooLarge(const Limits& l);
QString unpackedTooLarge();
QString tooManyRows(const Limits& l);
QString tooManyColumns(const Limits& l);
QString tooManyCells(const Limits& l);
QString noSheet();
QString unknownType();
QString faultMessage(SheetParse::Fault fault, const Limits& limits);

// Empties out, sets the message and gives false.
bool fail(QString* error, const QString& message, Sheet& out);

}

#pragma once
#include "platform/XlsxSheet.h"

// XlsxSheet::write as the files module does it (the library that writes .xlsx).
namespace XlsxSheet {
bool writeBook(const QString& path, const QString& sheetName, const QList<Column>& columns, int rowCount,
               const CellReader& cell, QString* error, const Frame& frame);
}

/*
 * Hands the sheet to the files module's writer and returns false when FilesModule::get yields no
 * function table.
 */
#include "platform/XlsxSheet.h"
#include "platform/FilesModule.h"

namespace XlsxSheet {

bool write(const QString& path, const QString& sheetName, const QList<Column>& columns, int rowCount,
           const CellReader& cell, QString* error, const Frame& frame)
{
    const FilesModule::Functions* files = FilesModule::get(error);
    return files && files->writeSheet(path, sheetName, columns, rowCount, cell, error, frame);
}

}

// The entry of the files module: its table of functions.
#include "platform/FilesModule.h"
#include "platform/files/SheetBooks.h"
#include "platform/files/XlsxBook.h"
#include "platform/files/ZipOne.h"

#include <QtGlobal>

namespace {

const FilesModule::Functions kFunctions{
    &XlsxSheet::writeBook,
    &SheetReader::readBook,
    &ZipOne::write,
    &ZipOne::open,
};

}

extern "C" Q_DECL_EXPORT const void* qvl_files_entry(int version)
{
    return version == FilesModule::kVersion ? &kFunctions : nullptr;
}

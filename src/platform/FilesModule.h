#pragma once
#include "platform/SheetReader.h"
#include "platform/XlsxSheet.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The module "qvl_files": spreadsheets written and read, zip archives of one
// entry (the backups). Its libraries are loaded with it, on first use.
namespace FilesModule {

inline constexpr const char* kName = "qvl_files";
inline constexpr int kVersion = 1;

// The entry's bytes as the archive is written; read() may be asked again
// from the start after rewind().
class Source {
public:
    virtual ~Source() = default;
    virtual qint64 size() const = 0;
    virtual bool rewind() = 0;
    // Up to max bytes; 0 at the end, negative on a fault.
    virtual qint64 read(char* data, qint64 max) = 0;
};

// An archive opened to read, checked for consistency as it opens.
class Archive {
public:
    virtual ~Archive() = default;
    virtual qint64 entryCount() = 0;
    // The first entry's name (as stored when raw) and size; false when unknown.
    virtual bool firstEntry(bool raw, QByteArray* name, qint64* size) = 0;
    // Reads the first entry through to its end (where its CRC is checked),
    // writing each chunk to sink when one is given. False when the entry is damaged
    // or not `expected` bytes long; *sinkFailed tells a write that failed.
    virtual bool readFirst(qint64 expected, QIODevice* sink, bool* sinkFailed) = 0;
};

struct Functions {
    bool (*writeSheet)(const QString& path, const QString& sheetName, const QList<XlsxSheet::Column>& columns,
                       int rowCount, const XlsxSheet::CellReader& cell, QString* error, const XlsxSheet::Frame& frame);
    bool (*readSpreadsheet)(const QString& path, SheetReader::Sheet& out, QString* error,
                            const SheetReader::Limits& limits);
    // A new archive (never over an existing file) holding `entry`, deflated at
    // the fastest level. False with the library's reason; nothing is left then.
    bool (*writeOne)(const QString& archive, const char* entry, Source& source, QString* why);
    // Null when the file cannot be opened as a zip archive.
    Archive* (*open)(const QString& archive);
};

// The module's functions, loaded on first use; null with a Korean message.
const Functions* get(QString* error = nullptr);

}

/*
 * Writes and reads zip archives through libzip. write() adds one entry whose bytes libzip pulls
 * from a FilesModule::Source through the readSource callback, and that happens inside zip_close,
 * not when the entry is added. open() returns an OpenArchive, through which the caller inspects
 * the first entry and streams it to a sink.
 */
#include "platform/files/ZipOne.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <zip.h>

namespace ZipOne {
namespace {

// 1,048,576 bytes, the size of each read in readFirst.
constexpr qint64 kChunk = 1 << 20;

QString zipText(zip_t* za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

// zip_open gives only a code on failure and no archive to ask, so a temporary error object turns
// the code into text.
QString zipOpenText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString s = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return s;
}

// libzip takes file names as UTF-8 on Windows and as the local encoding elsewhere.
QByteArray nativeName(const QString& path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// The callback's state. It lives on write()'s stack and must last until the archive is closed or
// discarded.
struct Feed {
    FilesModule::Source* source;
    zip_error_t error;
};

// Answers libzip's commands for the entry's data. A failing command stores its reason in the Feed
// and returns -1; libzip then fetches that reason with ZIP_SOURCE_ERROR.
zip_int64_t readSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* f = static_cast<Feed*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Each opening starts from the first byte again, so the source must be able to rewind.
        if (!f->source->rewind()) {
            zip_error_set(&f->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // A result of 0 tells libzip that the data has ended.
        const qint64 n = f->source->read(static_cast<char*>(data), static_cast<qint64>(len));
        if (n < 0) {
            zip_error_set(&f->error, ZIP_ER_READ, 0);
            return -1;
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (len < sizeof(zip_stat_t)) {
            zip_error_set(&f->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(f->source->size());
        st->mtime = QDateTime::currentSecsSinceEpoch();   // the entry's time, not today
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, data, len);
    // Nothing to release: the Feed and the source belong to write() and its caller.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Takes over the handle and discards it at the end, so the archive on disk is never changed.
class OpenArchive final : public FilesModule::Archive {
public:
    explicit OpenArchive(zip_t* za) : m_za(za) {}
    ~OpenArchive() override { zip_discard(m_za); }

    qint64 entryCount() override { return zip_get_num_entries(m_za, 0); }

    // With raw set, the name comes as the bytes stored in the archive; otherwise libzip converts
    // it to UTF-8. An entry without a known name or size is refused, and the outputs stay
    // untouched.
    bool firstEntry(bool raw, QByteArray* name, qint64* size) override
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_za, 0, raw ? ZIP_FL_ENC_RAW : 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            return false;
        *name = QByteArray(st.name);
        *size = static_cast<qint64>(st.size);
        return true;
    }

    // Without a sink the entry is still unpacked to its end, which tests it. sinkFailed is set
    // only when writing fails, so the caller can tell a full disk from a damaged archive.
    bool readFirst(qint64 expected, QIODevice* sink, bool* sinkFailed) override
    {
        zip_file_t* f = zip_fopen_index(m_za, 0, 0);
        if (!f)
            return false;
        QByteArray buf(kChunk, Qt::Uninitialized);
        qint64 total = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf.data(), static_cast<zip_uint64_t>(buf.size()));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (sink && sink->write(buf.constData(), n) != n) {
                if (sinkFailed)
                    *sinkFailed = true;
                ok = false;
                break;
            }
            total += n;
        }
        // zip_fclose stands first so that it runs after a failure too. Success also needs exactly
        // the expected number of bytes.
        return zip_fclose(f) == 0 && ok && total == expected;
    }

private:
    zip_t* m_za;
};

}

bool write(const QString& archive, const char* entry, FilesModule::Source& source, QString* why)
{
    Feed feed{&source, {}};
    zip_error_init(&feed.error);
    struct ErrorEnd {
        zip_error_t* e;
        ~ErrorEnd() { zip_error_fini(e); }
    } errorEnd{&feed.error};
    int err = 0;
    // ZIP_EXCL refuses an existing file, so the removal after a failed close cannot hit an older
    // archive.
    zip_t* za = zip_open(nativeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!za) {
        *why = zipOpenText(err);
        return false;
    }
    zip_source_t* src = zip_source_function(za, readSource, &feed);
    const zip_int64_t index = src ? zip_file_add(za, entry, src, ZIP_FL_ENC_GUESS) : -1;
    if (index < 0) {
        *why = zipText(za);
        // Once zip_file_add succeeds, the archive owns the source; only before that must it be
        // freed here.
        if (src)
            zip_source_free(src);
        zip_discard(za);
        return false;
    }
    // Level 1 is deflate's fastest.
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    // The source is read, compressed and written here. After a failure the handle is still open
    // and must be discarded.
    if (zip_close(za) < 0) {
        *why = zipText(za);
        zip_discard(za);
        QFile::remove(archive);
        return false;
    }
    return true;
}

FilesModule::Archive* open(const QString& archive)
{
    // ZIP_CHECKCONS makes the opening fail on an inconsistent archive. The caller owns the result;
    // null means failure.
    int err = 0;
    zip_t* za = zip_open(nativeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    return za ? new OpenArchive(za) : nullptr;
}

}

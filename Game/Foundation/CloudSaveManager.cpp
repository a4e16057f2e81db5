#include "Foundation/CloudSaveManager.h"

#include "Foundation/Crc32.h"
#include "Foundation/ICloudSave.h"
#include "Foundation/SaveWriter.h"
#include "Foundation/ZipEndRecord.h"
#include "Foundation/ZipSplice.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/MainQueue.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t kBlockSize = 0x300000;
constexpr std::uintptr_t kPageSize = 4096;
constexpr std::size_t kChunkSize = 1024;
constexpr std::int64_t kHeaderSize = 13;
constexpr const char* kSaveFileName = "kv2.mrwsave";
constexpr const char* kCacheFileName = "cache.mrwsave";
constexpr const char* kSettingsFileName = "stgs.mrwsave";
constexpr const char* kTempFileName = "mrwtmp.mrwsave";
constexpr const char* kPassphraseResource = "savekey.bin";
constexpr const char* kProfileEntryName = "profile.mrw";
// Entries that only the cache or the settings archive ever holds: a container with one of them
// and without the profile is one of those containers, not the player's save.
constexpr const char* kForeignEntryNames[] = {"settings.mrw", "serverDataCache.mrw", "giftManager.mrw",
                                              "royalQuests.mrw"};
constexpr std::size_t kPassphraseLength = 20;
constexpr int kSaveSlot = 0;
constexpr int kCacheSlot = 1;
constexpr int kFirstSettingsSlot = 2; // one slot for each settings entry, so no entry waits on another
constexpr double kFirstRetrySeconds = 1.0;
constexpr double kLastRetrySeconds = 60.0;

// An archive holds a few kilobytes of its megabyte: its pages are given back and read as zeros
// again, not written with zeros, so only what an archive holds stays resident.
void clearArchive(char* archive, std::int64_t length)
{
    if (::madvise(archive, static_cast<std::size_t>(length), MADV_DONTNEED) != 0)
        std::memset(archive, 0, static_cast<std::size_t>(length));
}

// --- logging ----------------------------------------------------------------------------

// Where the lines of a write on the save writer go, to be logged on the main thread later.
thread_local std::vector<std::string>* tDeferredLines = nullptr;

void saveLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void saveLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (tDeferredLines == nullptr)
        engine::logv(format, args);
    else
    {
        char line[1024];
        std::vsnprintf(line, sizeof line, format, args);
        tDeferredLines->push_back(line);
    }
    va_end(args);
}

class DeferredLines
{
public:
    explicit DeferredLines(std::vector<std::string>& lines) { tDeferredLines = &lines; }
    ~DeferredLines() { tDeferredLines = nullptr; }
    DeferredLines(const DeferredLines&) = delete;
    DeferredLines& operator=(const DeferredLines&) = delete;
};

// --- libarchive -------------------------------------------------------------------------

// Logs a failed archive call where it was detected; true when the call failed.
bool failedCall(archive* a, int status)
{
    if (status == ARCHIVE_OK)
        return false;
    const char* text = archive_error_string(a);
    saveLog("checkArchiveError (%d) %s", archive_errno(a), text != nullptr ? text : "");
    return true;
}

archive* newWriter(bool& failed)
{
    archive* a = archive_write_new();
    ENGINE_ASSERT(a != nullptr);
    failed |= failedCall(a, archive_write_set_format_zip(a));
    failed |= failedCall(a, archive_write_add_filter_none(a));
    failed |= failedCall(a, archive_write_set_options(a, "zip:encryption=zipcrypt"));
    failed |= failedCall(a, archive_write_set_passphrase(a, CloudSaveManager::getArchivePassphrase().c_str()));
    // Padding the last block would leave zeros after the archive's end record.
    failed |= failedCall(a, archive_write_set_bytes_in_last_block(a, 1));
    return a;
}

archive* newReader(bool& failed)
{
    archive* a = archive_read_new();
    ENGINE_ASSERT(a != nullptr);
    failed |= failedCall(a, archive_read_support_format_zip_streamable(a));
    failed |= failedCall(a, archive_read_support_format_zip_seekable(a));
    failed |= failedCall(a, archive_read_support_format_tar(a));
    failed |= failedCall(a, archive_read_support_filter_none(a));
    failed |= failedCall(a, archive_read_support_filter_gzip(a));
    failed |= failedCall(a, archive_read_add_passphrase(a, CloudSaveManager::getArchivePassphrase().c_str()));
    return a;
}

archive* openArchiveWriterToMemory(char* buffer, std::int64_t capacity, std::size_t* used, bool& failed)
{
    archive* a = newWriter(failed);
    failed |= failedCall(a, archive_write_open_memory(a, buffer, static_cast<std::size_t>(capacity), used));
    return a;
}

// The reader answers what it reaches, so an archive cut down to its end record reads as empty:
// the end record must account for every entry read and its directory must lie before it.
bool directoryAccountsFor(const char* data, std::int64_t length, std::int64_t entries)
{
    ZipEndRecord end;
    if (length < 0 ||
        !ZipEndRecord::Find(reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(length), end))
    {
        engine::log("CloudSaveManager::isValidArchive no end record");
        return false;
    }
    const std::uint32_t listed = end.entries;
    const std::int64_t directoryEnd = static_cast<std::int64_t>(end.directoryOffset) + end.directorySize;
    const auto at = static_cast<std::int64_t>(end.offset);
    if (listed == 0xFFFF || (listed == entries && directoryEnd <= at))
        return true;
    engine::log("CloudSaveManager::isValidArchive the directory lists %u entries ending at %lld; %lld read before %lld",
                listed, static_cast<long long>(directoryEnd), static_cast<long long>(entries), static_cast<long long>(at));
    return false;
}

archive* openArchiveReaderFromMemory(const char* buffer, std::int64_t length, bool& failed)
{
    archive* a = newReader(failed);
    failed |= failedCall(a, archive_read_open_memory(a, buffer, static_cast<std::size_t>(length)));
    return a;
}

archive* openArchiveWriterToFile(std::FILE* file, bool& failed)
{
    archive* a = newWriter(failed);
    failed |= failedCall(a, archive_write_open_fd(a, fileno(file)));
    return a;
}

archive* openArchiveReaderFromFile(std::FILE* file, bool& failed)
{
    archive* a = newReader(failed);
    failed |= failedCall(a, archive_read_open_fd(a, fileno(file), 512));
    return a;
}

bool closeWriter(archive* a)
{
    const int status = archive_write_close(a);
    const bool failed = failedCall(a, status);
    archive_write_free(a);
    return failed;
}

bool closeReader(archive* a)
{
    const int status = archive_read_close(a);
    if (status != ARCHIVE_OK)
        saveLog("checkClosedArchiveError (%d)", status);
    archive_read_free(a);
    return status != ARCHIVE_OK;
}

std::string entryName(archive_entry* entry)
{
    const char* path = archive_entry_pathname(entry);
    return CloudSaveManager::normalizeEntryName(path != nullptr ? path : "");
}

// False when the writer refused any of it (a full buffer shows up here or at the close).
bool writeEntryData(archive* writer, const char* data, std::int64_t length)
{
    std::int64_t done = 0;
    while (done < length)
    {
        const std::size_t step = static_cast<std::size_t>(std::min<std::int64_t>(length - done, 0x10000));
        const la_ssize_t written = archive_write_data(writer, data + done, step);
        if (written <= 0)
        {
            failedCall(writer, written < 0 ? static_cast<int>(written) : ARCHIVE_FATAL);
            return false;
        }
        done += written;
    }
    return true;
}

bool writeNewEntry(archive* writer, const std::string& name, const char* data, std::int64_t length)
{
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0444);
    archive_entry_set_size(entry, length);
    bool failed = failedCall(writer, archive_write_header(writer, entry));
    archive_entry_free(entry);
    if (!failed)
        failed = !writeEntryData(writer, data, length);
    failed |= failedCall(writer, archive_write_finish_entry(writer));
    return !failed;
}

// Copies the current entry's data in 1024-byte chunks; false on a damaged or refused chunk,
// `readFailed` telling which of the two it was.
bool copyEntryData(archive* reader, archive* writer, archive_entry* entry, bool& readFailed)
{
    const bool sizeKnown = archive_entry_size_is_set(entry) != 0;
    const std::int64_t size = archive_entry_size(entry);
    char chunk[kChunkSize];
    std::int64_t copied = 0;
    for (;;)
    {
        const la_ssize_t got = archive_read_data(reader, chunk, sizeof chunk);
        if (got < 0)
        {
            failedCall(reader, static_cast<int>(got));
            readFailed = true;
            return false;
        }
        if (got == 0)
            break;
        if (!writeEntryData(writer, chunk, got))
            return false;
        copied += got;
    }
    if (sizeKnown && copied != size)
    {
        saveLog("CloudSaveManager: entry %s read %lld of %lld bytes", archive_entry_pathname(entry),
                    static_cast<long long>(copied), static_cast<long long>(size));
        readFailed = true;
        return false;
    }
    return true;
}

struct CopyResult
{
    bool failed = false;
    bool readFailed = false; // the failure came from the source, not from the target
    bool nameFound = false;
};

// Copies every entry of `reader` to `writer`; the first entry called `name` gets `data` instead
// (or is left out when `data` is null). Any read error fails the copy, so nothing after a
// damaged entry is ever dropped without the caller knowing.
CopyResult copyEntries(archive* reader, archive* writer, const std::string& name, const char* data,
                       std::int64_t length)
{
    CopyResult result;
    archive_entry* entry = nullptr;
    for (;;)
    {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (failedCall(reader, status))
        {
            result.failed = true;
            result.readFailed = true;
            break;
        }
        if (!result.nameFound && entryName(entry) == name)
        {
            result.nameFound = true;
            if (data == nullptr)
                continue;
            archive_entry* replaced = archive_entry_clone(entry);
            archive_entry_set_size(replaced, length);
            bool failed = failedCall(writer, archive_write_header(writer, replaced));
            archive_entry_free(replaced);
            if (!failed)
                failed = !writeEntryData(writer, data, length);
            failed |= failedCall(writer, archive_write_finish_entry(writer));
            if (failed)
            {
                result.failed = true;
                break;
            }
            continue;
        }
        bool failed = failedCall(writer, archive_write_header(writer, entry));
        if (!failed)
            failed = !copyEntryData(reader, writer, entry, result.readFailed);
        failed |= failedCall(writer, archive_write_finish_entry(writer));
        if (failed)
        {
            result.failed = true;
            break;
        }
    }
    return result;
}

// Reads the current entry in full; false (and a log line) when it breaks off or reads short, so
// an entry that got past the checks at load never stops the program.
bool readEntryData(archive* reader, archive_entry* entry, std::string& bytes)
{
    bytes.clear();
    const bool sizeKnown = archive_entry_size_is_set(entry) != 0;
    const std::int64_t size = archive_entry_size(entry);
    char chunk[kChunkSize];
    for (;;)
    {
        const la_ssize_t got = archive_read_data(reader, chunk, sizeof chunk);
        if (got < 0)
        {
            failedCall(reader, static_cast<int>(got));
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (sizeKnown && static_cast<std::int64_t>(bytes.size()) > size)
            break;
    }
    if (sizeKnown && static_cast<std::int64_t>(bytes.size()) != size)
    {
        saveLog("CloudSaveManager: entry %s read %lld of %lld bytes", archive_entry_pathname(entry),
                    static_cast<long long>(bytes.size()), static_cast<long long>(size));
        bytes.clear();
        return false;
    }
    return true;
}

// --- files ------------------------------------------------------------------------------

// What lies at a path, without following a link: only a regular file can be a copy of the save.
enum class PathKind
{
    Missing,
    Regular,
    Other // a directory, a FIFO, a link, a device, or what cannot be looked at
};

PathKind pathKind(const std::string& path, const char** what = nullptr)
{
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0)
    {
        if (what != nullptr)
            *what = "a path that cannot be looked at";
        return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
    }
    if (S_ISREG(status.st_mode))
        return PathKind::Regular;
    if (what != nullptr)
        *what = S_ISDIR(status.st_mode)    ? "a directory"
                : S_ISLNK(status.st_mode)  ? "a symbolic link"
                : S_ISFIFO(status.st_mode) ? "a FIFO"
                                           : "not a regular file";
    return PathKind::Other;
}

// Opens a regular file only: a link is not followed and a FIFO is never waited on (a writer
// without a reader is refused instead). Anything else fails with EISDIR or EINVAL.
std::FILE* openRegular(const std::string& path, int flags, const char* mode)
{
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr)
        ::close(fd);
    return file;
}

std::FILE* openRegularForReading(const std::string& path)
{
    return openRegular(path, O_RDONLY, "rb");
}

// Creates or truncates.
std::FILE* openRegularForWriting(const std::string& path)
{
    return openRegular(path, O_WRONLY | O_CREAT | O_TRUNC, "wb");
}

std::int64_t fileSize(std::FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    return size < 0 ? 0 : size;
}

std::uint32_t readLe32(const unsigned char* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void writeLe32(unsigned char* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::atomic<CloudSaveManager::SyncCall> gSyncCall{nullptr};

int syncFile(int fd)
{
    const CloudSaveManager::SyncCall call = gSyncCall.load();
    return call != nullptr ? call(fd) : ::fsync(fd);
}

// Flushes a file written for a rename to disk and closes it; false when anything failed.
bool flushAndClose(std::FILE* file)
{
    bool ok = std::fflush(file) == 0;
    ok = syncFile(fileno(file)) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

// Makes a rename in the file's directory durable.
void syncDirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    syncFile(fd);
    ::close(fd);
}

std::string backupPath(const std::string& base, int index)
{
    return base + ".bk" + std::to_string(index);
}

std::string hexText(const unsigned char* bytes, std::size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

std::int64_t storedLength(const char* data, std::int64_t length)
{
    return length == -1 ? static_cast<std::int64_t>(std::strlen(data)) + 1 : length;
}

struct SalvagedEntry
{
    archive_entry* header;
    std::string bytes;
};

// Builds into `target` an archive of every entry of `source` that reads in full. When none is
// damaged, `suspect` (unless empty) is left out instead: the archive failed its checksum, and the entry being
// read when that was found is the one nobody can vouch for. Answers the bytes used, or -1.
std::int64_t salvageMemoryArchive(const char* source, std::int64_t sourceUsed, char* target, std::int64_t capacity,
                                  const std::string& suspect)
{
    std::vector<SalvagedEntry> kept;
    int damaged = 0;
    bool readFailed = false;
    archive* reader = openArchiveReaderFromMemory(source, sourceUsed, readFailed);
    archive_entry* entry = nullptr;
    while (!readFailed)
    {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
        {
            failedCall(reader, status);
            ++damaged; // the rest of the archive is out of reach
            break;
        }
        SalvagedEntry salvaged{nullptr, {}};
        if (!readEntryData(reader, entry, salvaged.bytes))
        {
            engine::log("CloudSaveManager: dropping the damaged entry %s", entryName(entry).c_str());
            ++damaged;
            continue;
        }
        salvaged.header = archive_entry_clone(entry);
        kept.push_back(std::move(salvaged));
    }
    closeReader(reader);

    bool failed = false;
    std::size_t used = 0;
    archive* writer = openArchiveWriterToMemory(target, capacity, &used, failed);
    for (SalvagedEntry& salvaged : kept)
    {
        if (damaged == 0 && !suspect.empty() && entryName(salvaged.header) == suspect)
            engine::log("CloudSaveManager: dropping the entry %s of an archive that failed its checksum", suspect.c_str());
        else if (!failed)
        {
            failed |= failedCall(writer, archive_write_header(writer, salvaged.header));
            failed = failed || !writeEntryData(writer, salvaged.bytes.data(), static_cast<std::int64_t>(salvaged.bytes.size()));
            failed |= failedCall(writer, archive_write_finish_entry(writer));
        }
        archive_entry_free(salvaged.header);
    }
    failed |= closeWriter(writer);
    return failed ? -1 : static_cast<std::int64_t>(used);
}

// A regular file, not a link to one: anything else at a copy's path is no copy of the save.
bool fileExists(const std::string& path)
{
    if (pathKind(path) != PathKind::Regular)
    {
        saveLog("CloudSaveManager:: file %s doesnt exist", path.c_str());
        return false;
    }
    saveLog("CloudSaveManager:: file %s exists", path.c_str());
    return true;
}

// Renames whatever is at `path` (a damaged copy, or something that is no file at all) to
// "<path>.damaged" or the next free number; it is never deleted. Safe on the save writer.
bool setAside(const std::string& path)
{
    std::string aside = path + ".damaged";
    for (int n = 2; pathKind(aside) != PathKind::Missing; ++n)
    {
        if (n > 99)
        {
            saveLog("CloudSaveManager: the damaged %s could not be kept aside (no free name)", path.c_str());
            return false;
        }
        aside = path + ".damaged" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0)
    {
        saveLog("CloudSaveManager: the damaged %s could not be kept aside (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    saveLog("CloudSaveManager: the damaged %s is kept as %s", path.c_str(), aside.c_str());
    return true;
}

bool copyWholeFile(const std::string& from, const std::string& to)
{
    std::FILE* reader = openRegularForReading(from);
    if (reader == nullptr)
        return false;
    std::FILE* writer = openRegularForWriting(to);
    if (writer == nullptr)
    {
        std::fclose(reader);
        return false;
    }
    bool ok = true;
    char block[kChunkSize];
    std::size_t got = 0;
    while (ok && (got = std::fread(block, 1, sizeof block, reader)) > 0)
        ok = std::fwrite(block, 1, got, writer) == got;
    ok = ok && std::ferror(reader) == 0;
    std::fclose(reader);
    return std::fclose(writer) == 0 && ok;
}

// Makes `source` backup 0 and the old backup 0 backup 1. The new backup is made whole first
// (as backup 2, which exists only for this moment) and the old ones move only after that, so a
// step that fails leaves every copy where it was and the next try loses nothing either. The
// backups' places take only regular files: anything else there is set aside, never deleted.
bool rotateBackups(const std::string& source, const std::string& base)
{
    const std::string staged = backupPath(base, 2);
    const std::string newest = backupPath(base, 0);
    const std::string older = backupPath(base, 1);
    const char* what = nullptr;
    // A regular backup 2 is the copy of an interrupted rotation, whose source is still in place.
    const PathKind leftover = pathKind(staged, &what);
    if ((leftover == PathKind::Regular && std::remove(staged.c_str()) != 0) ||
        (leftover == PathKind::Other && !setAside(staged)))
    {
        saveLog("CloudSaveManager::backupFile cannot clear %s", staged.c_str());
        return false;
    }
    // A second name for the file about to be replaced needs no free space; another file system
    // (the cloud container) takes a copy.
    if (::link(source.c_str(), staged.c_str()) != 0 && !copyWholeFile(source, staged))
    {
        saveLog("CloudSaveManager::backupFile cannot copy %s (%s)", source.c_str(), std::strerror(errno));
        if (pathKind(staged) == PathKind::Regular)
            std::remove(staged.c_str()); // half a copy must not pass for a backup
        return false;
    }
    bool ok = true;
    for (const std::string& slot : {older, newest})
    {
        if (pathKind(slot, &what) == PathKind::Other)
        {
            saveLog("CloudSaveManager::backupFile %s is %s", slot.c_str(), what);
            ok = ok && setAside(slot);
        }
    }
    // Renaming over backup 1 drops it only once backup 0 has taken its place.
    if (ok && pathKind(newest) == PathKind::Regular && std::rename(newest.c_str(), older.c_str()) != 0)
    {
        saveLog("CloudSaveManager::backupFile cannot rename %s (%s)", newest.c_str(), std::strerror(errno));
        ok = false;
    }
    if (ok && std::rename(staged.c_str(), newest.c_str()) != 0)
    {
        saveLog("CloudSaveManager::backupFile cannot rename %s (%s)", staged.c_str(), std::strerror(errno));
        ok = false;
    }
    if (!ok)
        std::remove(staged.c_str()); // the source it copies is still in place
    return ok;
}

// A copy of the archive for the writer, in the memory of the last copy once the writer is done
// with it: a fresh allocation of this size costs more than the copy.
std::shared_ptr<std::vector<char>> snapshotOf(std::shared_ptr<std::vector<char>>& kept, const void* owner, int slot,
                                              const char* archive, std::int64_t used)
{
    if (!kept || SaveWriter::Shared().isPending(owner, slot))
        kept = std::make_shared<std::vector<char>>();
    kept->assign(archive, archive + used);
    return kept;
}

enum class FileWrite
{
    Written,
    SourceDamaged, // the old file holds entries that cannot be read back
    Failed
};

// Writes into `tempPath` the archive of `sourcePath` (when `copySource` and it opens) with the
// entry `name` holding `data`. A source that is no archive at all has nothing to keep.
FileWrite writeArchiveFile(const std::string& tempPath, const std::string& sourcePath, bool copySource,
                           const std::string& name, const char* data, std::int64_t length, int& error)
{
    std::FILE* file = openRegularForWriting(tempPath);
    if (file == nullptr)
    {
        error = errno;
        return FileWrite::Failed;
    }
    bool failed = false;
    archive* writer = openArchiveWriterToFile(file, failed);
    CopyResult copy;
    bool sourceDamaged = false;
    if (std::FILE* old = copySource ? openRegularForReading(sourcePath) : nullptr)
    {
        bool openFailed = false;
        archive* reader = openArchiveReaderFromFile(old, openFailed);
        copy = copyEntries(reader, writer, name, data, length);
        sourceDamaged = !openFailed && copy.readFailed && archive_file_count(reader) > 0;
        failed |= copy.failed && !copy.readFailed;
        closeReader(reader);
        std::fclose(old);
    }
    if (!failed && !sourceDamaged && !copy.nameFound)
        failed = !writeNewEntry(writer, name, data, length);
    failed |= closeWriter(writer);
    error = errno;
    failed |= !flushAndClose(file);
    if (sourceDamaged)
        return FileWrite::SourceDamaged;
    if (failed && error == 0)
        error = errno;
    return failed ? FileWrite::Failed : FileWrite::Written;
}

} // namespace

// --- object -----------------------------------------------------------------------------

namespace {

// Main thread: a failure the writer tells of reaches only a manager still alive. Made before
// the instance, so that it is still there when the instance goes at exit.
std::vector<const CloudSaveManager*> gLiveManagers;
std::unique_ptr<CloudSaveManager> gInstance;

} // namespace

struct CloudSaveManager::HandedEntry
{
    std::string name;
    std::shared_ptr<const std::string> bytes; // null: removed
};

struct CloudSaveManager::BuiltArchive
{
    std::uint64_t generation = 0;
    std::vector<char> archive;
    bool buildFailed = false;
    std::atomic<bool> done{false}; // set by the writer once it no longer touches the rest
};

CloudSaveManager* CloudSaveManager::GetInstance()
{
    if (!gInstance)
        gInstance = std::make_unique<CloudSaveManager>();
    return gInstance.get();
}

void CloudSaveManager::DestroyInstance()
{
    gInstance.reset();
}

CloudSaveManager* CloudSaveManager::CreateInstance(std::unique_ptr<ICloudSave> cloudSave)
{
    gInstance.reset();
    gInstance = std::make_unique<CloudSaveManager>(std::move(cloudSave));
    return gInstance.get();
}

bool CloudSaveManager::IsCloudSupported()
{
    return gInstance != nullptr && gInstance->mpCloudSave != nullptr;
}

CloudSaveManager::CloudSaveManager(std::unique_ptr<ICloudSave> cloudSave)
    : mpCloudSave(std::move(cloudSave))
{
    engine::FileUtils::getInstance()->createDirectory(getDocumentsPath());
    // Another instance's write may still be using the temporary file.
    SaveWriter::Shared().waitIdle();
    // A write cut short by a crash leaves its temporary file; the real files never depend on it.
    const std::string leftover = getDocumentsPath() + kTempFileName;
    if (std::remove(leftover.c_str()) == 0)
        engine::log("CloudSaveManager: removed the temporary file %s left by an unfinished write", leftover.c_str());
    // A page more, so the archives start on pages of their own and can be cleared page by page.
    mpArchiveBlock.reset(new (std::nothrow) char[kBlockSize + kPageSize]);
    ENGINE_ASSERT(mpArchiveBlock != nullptr);
    const auto start = reinterpret_cast<std::uintptr_t>(mpArchiveBlock.get());
    mpSaveMemoryArchive = mpArchiveBlock.get() + ((kPageSize - start % kPageSize) % kPageSize);
    clearArchive(mpSaveMemoryArchive, kBlockSize);
    mpCacheMemoryArchive = mpSaveMemoryArchive + kArchiveCapacity;
    mpTempMemoryArchive = mpSaveMemoryArchive + 2 * kArchiveCapacity;
    gLiveManagers.push_back(this);
}

CloudSaveManager::~CloudSaveManager()
{
    finishBackgroundWrites();
    gLiveManagers.erase(std::remove(gLiveManagers.begin(), gLiveManagers.end(), this), gLiveManagers.end());
    if (miRetryTimer != 0)
        engine::MainQueue::getInstance()->invalidateTimer(miRetryTimer);
}

void CloudSaveManager::SetSyncCall(SyncCall call)
{
    gSyncCall = call;
}

void CloudSaveManager::setHooks(CloudSaveHooks hooks)
{
    mHooks = std::move(hooks);
}

bool CloudSaveManager::isSaveInitialized() const
{
    return mHooks.isSaveInitialized && mHooks.isSaveInitialized();
}

std::int32_t CloudSaveManager::getSelectedSaveStorage() const
{
    return mHooks.getSelectedSaveStorage ? mHooks.getSelectedSaveStorage() : 0;
}

std::string CloudSaveManager::getDocumentsPath() const
{
    return engine::FileUtils::getInstance()->getWritablePath();
}

bool CloudSaveManager::isSaveInCloudDirectory()
{
    return mpCloudSave != nullptr && mbCloudTurnedOnForApp && getSelectedSaveStorage() == 2;
}

std::string CloudSaveManager::getSaveFilePath()
{
    if (isSaveInCloudDirectory())
        return mpCloudSave->getCloudDirectory() + "/" + kSaveFileName;
    return getDocumentsPath() + kSaveFileName;
}

// --- passphrase and names ---------------------------------------------------------------

std::string CloudSaveManager::getArchivePassphrase()
{
    // Saves move between devices, so every build must derive the same value: this only keeps
    // the archives from opening in any zip tool. It protects nothing and is not meant to.
    // Never destroyed: the writer still enciphers while the statics go at exit.
    static const std::string* const passphrase = [] {
        static const char kFixedText[kPassphraseLength + 1] = "Korvalle-Chest-Latch";
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(kPassphraseResource);
        const engine::Data key = engine::FileUtils::getInstance()->getDataFromFile(path);
        if (key.getSize() != static_cast<std::int64_t>(kPassphraseLength))
        {
            engine::log("CloudSaveManager::getArchivePassphrase resource %s is missing or not %zu bytes long",
                        kPassphraseResource, kPassphraseLength);
            ENGINE_ASSERT(key.getSize() == static_cast<std::int64_t>(kPassphraseLength));
        }
        std::string text(kPassphraseLength, '\0');
        for (std::size_t i = 0; i < kPassphraseLength; ++i)
        {
            const unsigned sum = static_cast<unsigned char>(kFixedText[i]) + key.getBytes()[i];
            text[i] = static_cast<char>('!' + sum % 94); // printable, never zero or blank
        }
        return new std::string(text);
    }();
    return *passphrase;
}

std::string CloudSaveManager::normalizeEntryName(const std::string& name)
{
    std::size_t start = 0;
    for (;;)
    {
        if (start < name.size() && name[start] == '/')
            ++start;
        else if (start + 1 < name.size() && name[start] == '.' && name[start + 1] == '/')
            start += 2;
        else
            break;
    }
    if (start == name.size())
        return name;
    return name.substr(start);
}

// --- archives in memory -----------------------------------------------------------------

std::int64_t CloudSaveManager::writeMemoryArchive(const char* source, std::int64_t sourceUsed, char* target,
                                                  std::int64_t capacity, std::string name, const char* data,
                                                  std::int64_t length)
{
    ENGINE_ASSERT(source != nullptr && target != nullptr && data != nullptr);
    ENGINE_ASSERT(sourceUsed <= capacity);
    name = normalizeEntryName(name);
    length = storedLength(data, length);

    // Only the new entry is enciphered; the others move into place as they are.
    if (sourceUsed >= 1 && length < capacity)
    {
        std::vector<char> single(static_cast<std::size_t>(std::min<std::int64_t>(capacity, length + length / 64 + 4096)));
        const char none = 0;
        const std::int64_t singleUsed = writeMemoryArchive(&none, 0, single.data(), static_cast<std::int64_t>(single.size()),
                                                           name, data, length);
        if (singleUsed > 0)
        {
            const std::int64_t spliced =
                ZipSplice::Splice(source, sourceUsed, single.data(), singleUsed, target, capacity, name);
            if (spliced != ZipSplice::kNotHandled)
                return spliced;
        }
    }

    bool failed = false;
    std::size_t used = 0;
    archive* writer = openArchiveWriterToMemory(target, capacity, &used, failed);
    CopyResult copy;
    if (sourceUsed >= 1)
    {
        archive* reader = openArchiveReaderFromMemory(source, sourceUsed, failed);
        copy = copyEntries(reader, writer, name, data, length);
        failed |= closeReader(reader);
    }
    if (!copy.failed && !copy.nameFound)
        copy.failed = !writeNewEntry(writer, name, data, length);
    failed |= copy.failed;
    failed |= closeWriter(writer);
    return failed ? -1 : static_cast<std::int64_t>(used);
}

std::int64_t CloudSaveManager::deleteFromMemoryArchive(const char* source, std::int64_t sourceUsed, char* target,
                                                       std::int64_t capacity, std::string name)
{
    ENGINE_ASSERT(source != nullptr && target != nullptr);
    ENGINE_ASSERT(sourceUsed <= capacity);
    name = normalizeEntryName(name);
    const std::int64_t spliced = ZipSplice::Splice(source, sourceUsed, nullptr, 0, target, capacity, name);
    if (spliced != ZipSplice::kNotHandled)
        return spliced;

    bool failed = false;
    std::size_t used = 0;
    archive* writer = openArchiveWriterToMemory(target, capacity, &used, failed);
    if (sourceUsed >= 1)
    {
        archive* reader = openArchiveReaderFromMemory(source, sourceUsed, failed);
        failed |= copyEntries(reader, writer, name, nullptr, 0).failed;
        failed |= closeReader(reader);
    }
    failed |= closeWriter(writer);
    return failed ? -1 : static_cast<std::int64_t>(used);
}

std::string CloudSaveManager::readMemoryArchive(const char* source, std::int64_t sourceUsed, std::string name)
{
    if (sourceUsed < 1)
        return {};
    name = normalizeEntryName(name);
    bool failed = false;
    archive* reader = openArchiveReaderFromMemory(source, sourceUsed, failed);
    std::string bytes;
    archive_entry* entry = nullptr;
    while (!failed && archive_read_next_header(reader, &entry) == ARCHIVE_OK)
    {
        if (entryName(entry) == name)
        {
            failed = !readEntryData(reader, entry, bytes);
            break;
        }
    }
    failed |= closeReader(reader);
    if (failed)
    {
        engine::log("CloudSaveManager::readMemoryArchive archive error reading %s; answering no data", name.c_str());
        return {};
    }
    return bytes;
}

bool CloudSaveManager::doesMemoryArchiveContain(const char* source, std::int64_t sourceUsed, std::string name)
{
    if (sourceUsed < 1)
        return false;
    name = normalizeEntryName(name);
    bool failed = false;
    archive* reader = openArchiveReaderFromMemory(source, sourceUsed, failed);
    bool found = false;
    archive_entry* entry = nullptr;
    while (!failed && !found)
    {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF || failedCall(reader, status))
            break;
        found = entryName(entry) == name;
    }
    closeReader(reader);
    return found;
}

namespace {

// Every entry reads in full and the directory accounts for them; from the current version on the
// checksum must match too. The entries' names go to `names` when it is given.
bool validArchive(const char* data, std::int64_t length, std::int32_t version, std::uint32_t checksum,
                  std::vector<std::string>* names)
{
    if (data == nullptr || length < 1)
        return false;
    bool failed = false;
    archive* reader = openArchiveReaderFromMemory(data, length, failed);
    archive_entry* entry = nullptr;
    char chunk[kChunkSize];
    std::int64_t entries = 0;
    while (!failed)
    {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (failedCall(reader, status))
        {
            failed = true;
            break;
        }
        ++entries;
        if (names != nullptr)
            names->push_back(entryName(entry));
        // Deciphering every entry is what proves the archive whole; opening it does not. An
        // entry that ends before its declared size would stop the first read or rebuild of it.
        la_ssize_t got = 0;
        std::int64_t total = 0;
        while ((got = archive_read_data(reader, chunk, sizeof chunk)) > 0)
            total += got;
        failed = failedCall(reader, static_cast<int>(got));
        if (!failed && archive_entry_size_is_set(entry) != 0 && total != archive_entry_size(entry))
        {
            engine::log("CloudSaveManager::isValidArchive entry %s holds %lld of %lld bytes", archive_entry_pathname(entry),
                        static_cast<long long>(total), static_cast<long long>(archive_entry_size(entry)));
            failed = true;
        }
    }
    failed |= closeReader(reader);
    if (failed || !directoryAccountsFor(data, length, entries))
        return false;
    if (version >= CloudSaveManager::kCurrentSaveVersion)
        return Crc32(data, static_cast<std::size_t>(length)) == checksum;
    return true;
}

// Why a whole archive is not the player's save, or null when it is: it holds the profile, or
// nothing at all (a save deleted on purpose), or only entries the save archive may hold (a
// save written before the profile's first save).
const char* notASave(const std::vector<std::string>& names)
{
    if (std::find(names.begin(), names.end(), kProfileEntryName) != names.end())
        return nullptr;
    for (const char* foreign : kForeignEntryNames)
        if (std::find(names.begin(), names.end(), foreign) != names.end())
            return "it holds another container's entries and no profile";
    return nullptr;
}

} // namespace

bool CloudSaveManager::isValidArchive(const char* data, std::int64_t length, std::int32_t version,
                                      std::uint32_t checksum)
{
    return validArchive(data, length, version, checksum, nullptr);
}

// --- entries ----------------------------------------------------------------------------

void CloudSaveManager::ensureSaveLoaded()
{
    // Entries wait only over a loaded archive, even a fresh start's empty one.
    if (mpSaveMemoryArchive[0] != 0 || !mSaveLayer.pending.empty() || !mSaveLayer.handed.empty())
        return;
    finishBackgroundWrites();
    if (mpSaveMemoryArchive[0] != 0)
        return;
    readSaveFile([this](const std::string& path, bool usable) { loadSaveArchive(path, usable); });
}

void CloudSaveManager::ensureCacheLoaded(const std::string& entryBeingRead)
{
    if (mpCacheMemoryArchive[0] != 0 || !mCacheLayer.pending.empty() || !mCacheLayer.handed.empty())
        return;
    finishBackgroundWrites();
    if (mpCacheMemoryArchive[0] != 0)
        return;
    loadCacheArchive(entryBeingRead);
}

bool CloudSaveManager::rebuildArchive(bool save, Rebuild kind, const std::string& name, const char* data,
                                      std::int64_t length)
{
    char*& archiveBuffer = save ? mpSaveMemoryArchive : mpCacheMemoryArchive;
    std::int64_t& used = save ? miSaveMemoryArchiveUsed : miCacheMemoryArchiveUsed;
    std::int64_t result =
        kind == Rebuild::Write
            ? writeMemoryArchive(archiveBuffer, used, mpTempMemoryArchive, kArchiveCapacity, name, data, length)
            : deleteFromMemoryArchive(archiveBuffer, used, mpTempMemoryArchive, kArchiveCapacity, name);
    if (result == -1 && used > 0)
        result = rebuildFromSalvage(save, kind, name, data, length);
    if (result == -1)
    {
        clearArchive(mpTempMemoryArchive, kArchiveCapacity);
        return false;
    }
    used = result;
    std::swap(archiveBuffer, mpTempMemoryArchive);
    clearArchive(mpTempMemoryArchive, kArchiveCapacity);
    (save ? mbSaveArchiveDirty : mbCacheArchiveDirty) = true;
    return true;
}

std::int64_t CloudSaveManager::rebuildFromSalvage(bool save, Rebuild kind, const std::string& name, const char* data,
                                                 std::int64_t length)
{
    // An archive that reads but cannot take an entry is damaged. When the entries that still
    // read make an archive that takes it, that archive replaces the damaged one; when they do
    // not, the archive is only full and stays as it is.
    const char* archive = save ? mpSaveMemoryArchive : mpCacheMemoryArchive;
    const std::int64_t used = save ? miSaveMemoryArchiveUsed : miCacheMemoryArchiveUsed;
    std::vector<char> salvaged(static_cast<std::size_t>(kArchiveCapacity));
    const std::int64_t kept = salvageMemoryArchive(archive, used, salvaged.data(), kArchiveCapacity, std::string());
    if (kept < 0)
        return -1;
    clearArchive(mpTempMemoryArchive, kArchiveCapacity);
    const std::int64_t result =
        kind == Rebuild::Write
            ? writeMemoryArchive(salvaged.data(), kept, mpTempMemoryArchive, kArchiveCapacity, name, data, length)
            : deleteFromMemoryArchive(salvaged.data(), kept, mpTempMemoryArchive, kArchiveCapacity, name);
    if (result == -1)
        return -1;
    const std::string damaged = save ? msSaveLoadedFrom : getDocumentsPath() + kCacheFileName;
    engine::log("CloudSaveManager: the %s archive cannot take %s; it is rebuilt from the entries that still read",
                save ? "save" : "cache", normalizeEntryName(name).c_str());
    finishBackgroundWrites();
    // The next dump writes the rebuilt archive; the damaged copy must not become a backup.
    if (!damaged.empty() && fileExists(damaged))
        keepDamagedCopy(damaged);
    if (save)
        msSaveLoadedFrom.clear();
    return result;
}

bool CloudSaveManager::countOrDump(bool noDump)
{
    if (noDump || mbSceneTransitionTransactionInProgress || miTransactionRetainCounter >= 1)
    {
        ++miSaveCallsInTransaction;
        return true;
    }
    return queueDump();
}

bool CloudSaveManager::mayDefer(bool save, const std::string& name, std::int64_t length)
{
    ArchiveLayer& layer = layerOf(save);
    if (layer.buildHere)
        return false;
    // The most an entry can take: deflate never grows data by more than this, and the headers,
    // the cipher's header and the directory record fit in the rest.
    const auto bound = [](const std::string& entryName, std::int64_t bytes) {
        return bytes + bytes / 64 + 4096 + 2 * static_cast<std::int64_t>(entryName.size());
    };
    std::int64_t most = (save ? miSaveMemoryArchiveUsed : miCacheMemoryArchiveUsed) + bound(name, length);
    for (const auto& [pendingName, entry] : layer.pending)
        if (entry.bytes && pendingName != name)
            most += bound(pendingName, static_cast<std::int64_t>(entry.bytes->size()));
    return most <= kArchiveCapacity;
}

void CloudSaveManager::deferEntry(bool save, const std::string& name, std::shared_ptr<const std::string> bytes)
{
    ArchiveLayer& layer = layerOf(save);
    PendingEntry& entry = layer.pending[name];
    entry.bytes = std::move(bytes);
    entry.generation = ++layer.generation;
    if (entry.order == 0)
        entry.order = entry.generation;
    (save ? mbSaveArchiveDirty : mbCacheArchiveDirty) = true;
}

const CloudSaveManager::PendingEntry* CloudSaveManager::pendingEntry(bool save, const std::string& name)
{
    adoptBuiltArchives();
    const ArchiveLayer& layer = layerOf(save);
    if (layer.pending.empty())
        return nullptr;
    const auto found = layer.pending.find(normalizeEntryName(name));
    return found != layer.pending.end() ? &found->second : nullptr;
}

void CloudSaveManager::adoptBuiltArchives()
{
    for (const bool save : {true, false})
    {
        ArchiveLayer& layer = layerOf(save);
        std::shared_ptr<BuiltArchive> newest;
        for (const auto& built : layer.handed)
            if (built->done.load(std::memory_order_acquire) && built->generation > layer.builtGeneration &&
                (!newest || built->generation > newest->generation))
                newest = built;
        if (newest && newest->buildFailed)
            layer.buildHere = true;
        else if (newest)
        {
            char* archiveBuffer = save ? mpSaveMemoryArchive : mpCacheMemoryArchive;
            std::int64_t& used = save ? miSaveMemoryArchiveUsed : miCacheMemoryArchiveUsed;
            const auto size = static_cast<std::int64_t>(newest->archive.size());
            std::memcpy(archiveBuffer, newest->archive.data(), newest->archive.size());
            if (used > size)
                std::memset(archiveBuffer + size, 0, static_cast<std::size_t>(used - size));
            used = size;
            layer.builtGeneration = newest->generation;
            for (auto entry = layer.pending.begin(); entry != layer.pending.end();)
                entry = entry->second.generation <= layer.builtGeneration ? layer.pending.erase(entry) : std::next(entry);
        }
        // A handed copy whose job a newer one replaced never ends: the newer one stands for it.
        layer.handed.erase(std::remove_if(layer.handed.begin(), layer.handed.end(),
                                          [&](const std::shared_ptr<BuiltArchive>& built) {
                                              return built->generation <= layer.builtGeneration ||
                                                     built->done.load(std::memory_order_acquire);
                                          }),
                           layer.handed.end());
    }
}

void CloudSaveManager::buildPendingHere(bool save)
{
    ArchiveLayer& layer = layerOf(save);
    if (layer.pending.empty() && layer.handed.empty() && !layer.buildHere)
        return;
    finishBackgroundWrites();
    std::map<std::string, PendingEntry> pending;
    pending.swap(layer.pending);
    layer.builtGeneration = layer.generation;
    layer.buildHere = false;
    std::vector<std::pair<std::string, PendingEntry>> ordered(pending.begin(), pending.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    const bool wasDirty = save ? mbSaveArchiveDirty : mbCacheArchiveDirty;
    for (const auto& [name, entry] : ordered)
    {
        const bool written =
            entry.bytes ? rebuildArchive(save, Rebuild::Write, name, entry.bytes->data(),
                                         static_cast<std::int64_t>(entry.bytes->size()))
                        : rebuildArchive(save, Rebuild::Remove, name, nullptr, 0);
        if (!written)
            engine::log("CloudSaveManager::%s failed for %s; the archive is kept as it was",
                        entry.bytes ? (save ? "writeSave" : "writeCache") : (save ? "removeSave" : "removeCache"),
                        name.c_str());
    }
    // What was already handed to the writer is not written twice.
    (save ? mbSaveArchiveDirty : mbCacheArchiveDirty) = wasDirty;
}

void CloudSaveManager::dropPending(bool save)
{
    ArchiveLayer& layer = layerOf(save);
    layer.pending.clear();
    layer.handed.clear();
    layer.builtGeneration = layer.generation;
    layer.buildHere = false;
}

const char* CloudSaveManager::getSaveMemoryArchive()
{
    buildPendingHere(true);
    return mpSaveMemoryArchive;
}

const char* CloudSaveManager::getCacheMemoryArchive()
{
    buildPendingHere(false);
    return mpCacheMemoryArchive;
}

const char* CloudSaveManager::getTempMemoryArchive()
{
    buildPendingHere(true);
    buildPendingHere(false);
    return mpTempMemoryArchive;
}

std::int64_t CloudSaveManager::getSaveMemoryArchiveUsed()
{
    buildPendingHere(true);
    return miSaveMemoryArchiveUsed;
}

std::int64_t CloudSaveManager::getCacheMemoryArchiveUsed()
{
    buildPendingHere(false);
    return miCacheMemoryArchiveUsed;
}

bool CloudSaveManager::writeEntry(bool save, std::string name, const char* data, std::int64_t length, bool noDump)
{
    ENGINE_ASSERT(data != nullptr);
    name = normalizeEntryName(name);
    length = storedLength(data, length);
    adoptBuiltArchives();
    if (mayDefer(save, name, length))
    {
        deferEntry(save, name, std::make_shared<const std::string>(data, static_cast<std::size_t>(length)));
        return countOrDump(noDump);
    }
    buildPendingHere(save);
    if (!rebuildArchive(save, Rebuild::Write, name, data, length))
    {
        engine::log("CloudSaveManager::%s failed for %s; the archive is kept as it was",
                    save ? "writeSave" : "writeCache", name.c_str());
        return false;
    }
    return countOrDump(noDump);
}

bool CloudSaveManager::removeEntry(bool save, std::string name, bool noDump)
{
    name = normalizeEntryName(name);
    adoptBuiltArchives();
    if (!layerOf(save).buildHere)
    {
        deferEntry(save, name, nullptr);
        return countOrDump(noDump);
    }
    buildPendingHere(save);
    if (!rebuildArchive(save, Rebuild::Remove, name, nullptr, 0))
    {
        engine::log("CloudSaveManager::%s failed; the archive is kept as it was", save ? "removeSave" : "removeCache");
        return false;
    }
    return countOrDump(noDump);
}

std::string CloudSaveManager::readEntry(bool save, const std::string& name)
{
    if (const PendingEntry* entry = pendingEntry(save, name))
        return entry->bytes ? *entry->bytes : std::string();
    return save ? readMemoryArchive(mpSaveMemoryArchive, miSaveMemoryArchiveUsed, name)
                : readMemoryArchive(mpCacheMemoryArchive, miCacheMemoryArchiveUsed, name);
}

bool CloudSaveManager::doesEntryExist(bool save, const std::string& name)
{
    if (const PendingEntry* entry = pendingEntry(save, name))
        return entry->bytes != nullptr;
    return save ? doesMemoryArchiveContain(mpSaveMemoryArchive, miSaveMemoryArchiveUsed, name)
                : doesMemoryArchiveContain(mpCacheMemoryArchive, miCacheMemoryArchiveUsed, name);
}

bool CloudSaveManager::writeSave(std::string name, const char* data, std::int64_t length, bool noDump)
{
    const bool saveInitialized = isSaveInitialized();
    ENGINE_ASSERT(saveInitialized && "Loading::IsSaveInitialized()");
    ensureSaveLoaded();
    return writeEntry(true, std::move(name), data, length, noDump);
}

bool CloudSaveManager::writeSaveInBackground(std::string name, const char* data, std::int64_t length)
{
    return writeSave(std::move(name), data, length, false);
}

std::string CloudSaveManager::readSave(std::string name)
{
    const bool saveInitialized = isSaveInitialized();
    ENGINE_ASSERT(saveInitialized && "Loading::IsSaveInitialized()");
    ensureSaveLoaded();
    return readEntry(true, name);
}

bool CloudSaveManager::removeSave(std::string name, bool noDump)
{
    const bool saveInitialized = isSaveInitialized();
    ENGINE_ASSERT(saveInitialized && "Loading::IsSaveInitialized()");
    ensureSaveLoaded();
    return removeEntry(true, std::move(name), noDump);
}

bool CloudSaveManager::doesSaveExist(std::string name)
{
    const bool saveInitialized = isSaveInitialized();
    ENGINE_ASSERT(saveInitialized && "Loading::IsSaveInitialized()");
    ensureSaveLoaded();
    return doesEntryExist(true, name);
}

bool CloudSaveManager::writeCache(std::string name, const char* data, std::int64_t length, bool noDump)
{
    ensureCacheLoaded(name);
    return writeEntry(false, std::move(name), data, length, noDump);
}

std::string CloudSaveManager::readCache(std::string name)
{
    ensureCacheLoaded(name);
    return readEntry(false, name);
}

bool CloudSaveManager::removeCache(std::string name, bool noDump)
{
    ensureCacheLoaded(name);
    return removeEntry(false, std::move(name), noDump);
}

bool CloudSaveManager::doesCacheExist(std::string name)
{
    ensureCacheLoaded(name);
    return doesEntryExist(false, name);
}

bool CloudSaveManager::writeSettings(std::string name, const char* data, std::int64_t length)
{
    name = normalizeEntryName(name);
    length = storedLength(data, length);
    int slot = kFirstSettingsSlot;
    while (mmSettingsWrites.count(slot) != 0 && mmSettingsWrites[slot].name != name)
        ++slot;
    SettingsWrite& write = mmSettingsWrites[slot];
    write.name = name;
    write.bytes.assign(data, static_cast<std::size_t>(length));
    collectBackgroundResults();
    postSettingsWrite(slot);
    return true;
}

void CloudSaveManager::postSettingsWrite(int slot)
{
    // The writer reads the passphrase: it is derived here, where the file search paths live.
    getArchivePassphrase();
    SettingsWrite& write = mmSettingsWrites[slot];
    write.failed = false;
    const std::string documents = getDocumentsPath();
    SaveWriter::Shared().post(
        this, slot,
        [documents, name = write.name, bytes = write.bytes](std::vector<std::string>& lines) {
            const DeferredLines deferred(lines);
            return writeArchiveNow(documents, documents + kSettingsFileName, name, bytes.data(),
                                   static_cast<std::int64_t>(bytes.size()));
        },
        [this](bool ok) {
            if (!ok)
                NoticeFailedWrite(this);
        });
}

std::string CloudSaveManager::readSettings(std::string name)
{
    return readArchive(getDocumentsPath() + kSettingsFileName, std::move(name));
}

// --- container files --------------------------------------------------------------------

bool CloudSaveManager::writeMemoryToMRWFile(const std::string& path, const char* data, std::int64_t length,
                                            std::int32_t version)
{
    finishBackgroundWrites();
    const std::string documents = getDocumentsPath();
    return writeContainerToTemp(documents, path, data, length, version) && replaceWithTemp(documents, path);
}

std::string CloudSaveManager::tempPathFor(const std::string& documents, const std::string& path)
{
    // Beside the target, so that the rename never crosses file systems (the cloud folder may
    // be on another one); hidden there, so that no listing of the cloud container shows it.
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash != std::string::npos ? path.substr(0, slash + 1) : std::string();
    if (directory.empty() || directory == documents)
        return documents + kTempFileName;
    return directory + "." + kTempFileName;
}

bool CloudSaveManager::writeContainerToTemp(const std::string& documents, const std::string& path, const char* data,
                                            std::int64_t length, std::int32_t version)
{
    const char* sourceArchive = data;
    ENGINE_ASSERT(sourceArchive);
    const std::string tempPath = tempPathFor(documents, path);
    std::FILE* file = openRegularForWriting(tempPath);
    if (file == nullptr)
    {
        logWriteFailure(path, "the temporary file cannot be created", errno);
        return false;
    }

    unsigned char header[kHeaderSize] = {'m', 'r', 'w', '0', '0', '0', '0', '$', 0, 0, 0, 0, '$'};
    writeLe32(header + 3, static_cast<std::uint32_t>(version));
    const std::uint32_t crc = Crc32(data, static_cast<std::size_t>(length));
    saveLog("remainder is 0x%X", crc);
    writeLe32(header + 8, crc);
    saveLog("Header: %s", hexText(header, kHeaderSize).c_str());
    bool ok = std::fwrite(header, 1, kHeaderSize, file) == static_cast<std::size_t>(kHeaderSize);
    ok = ok && std::fwrite(data, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
    const int writeError = errno;
    const bool closed = flushAndClose(file);
    if (!ok || !closed)
    {
        logWriteFailure(path, ok ? "flushing it failed" : "a short write", ok ? errno : writeError);
        std::remove(tempPath.c_str());
        return false;
    }
    return true;
}

bool CloudSaveManager::replaceWithTemp(const std::string& documents, const std::string& path)
{
    // Renaming over the target replaces it in one step; removing it first would leave a moment
    // with no save at all.
    const std::string tempPath = tempPathFor(documents, path);
    if (std::rename(tempPath.c_str(), path.c_str()) != 0)
    {
        logWriteFailure(path, "the temporary file cannot replace it", errno);
        std::remove(tempPath.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

void CloudSaveManager::logWriteFailure(const std::string& path, const char* step, int error)
{
    saveLog("CloudSaveManager: writing %s failed (%s: %s); the game keeps what it has in memory", path.c_str(), step,
            error != 0 ? std::strerror(error) : "unknown error");
}

std::int64_t CloudSaveManager::readMRWFileToMemory(const std::string& path, char* buffer, std::int64_t capacity,
                                                   std::int32_t& version, std::uint32_t& checksum)
{
    char* destArchive = buffer;
    ENGINE_ASSERT(destArchive);
    finishBackgroundWrites();
    std::FILE* file = openRegularForReading(path);
    if (file == nullptr)
    {
        const int error = errno;
        engine::log("CloudSaveManager::readMRWFileToMemory file not opened. errno=%d", error);
        engine::log("%s", std::strerror(error));
        errno = error;
        std::perror("na wszelki wypadek");
        return 0;
    }
    const std::int64_t size = fileSize(file);
    engine::log("CloudSaveManager::readMRWFileToMemory fileSize=%d", static_cast<int>(size));

    unsigned char header[kHeaderSize];
    std::int64_t archiveSize = size;
    if (std::fread(header, 1, 8, file) == 8 && std::memcmp(header, "mrw", 3) == 0)
    {
        version = static_cast<std::int32_t>(readLe32(header + 3));
        archiveSize = size - 8;
        checksum = 0;
        if (version != 0)
        {
            if (std::fread(header + 8, 1, 5, file) == 5 && header[12] == '$')
            {
                checksum = readLe32(header + 8);
                archiveSize -= 5;
            }
            else
            {
                std::fseek(file, 8, SEEK_SET);
            }
        }
    }
    else
    {
        version = 0;
        checksum = 0;
        std::rewind(file);
    }
    // Either case reads as a file that is not there, so the loader moves on to the backups.
    if (archiveSize > capacity)
    {
        std::fclose(file);
        engine::log("CloudSaveManager::readMRWFileToMemory %s is too big to read into memory (%lld bytes)", path.c_str(),
                    static_cast<long long>(archiveSize));
        return 0;
    }
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(archiveSize), file);
    std::fclose(file);
    if (got != static_cast<std::size_t>(archiveSize))
    {
        engine::log("CloudSaveManager::readMRWFileToMemory %s read %zu of %lld bytes", path.c_str(), got,
                    static_cast<long long>(archiveSize));
        std::memset(buffer, 0, got);
        return 0;
    }
    return archiveSize;
}

std::int32_t CloudSaveManager::getMRWFileVersion(const std::string& path)
{
    finishBackgroundWrites();
    std::FILE* file = openRegularForReading(path);
    if (file == nullptr)
        return -1;
    const std::int64_t size = fileSize(file);
    engine::log("CloudSaveManager::readMRWFileToMemory fileSize=%d", static_cast<int>(size));

    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, 8, file) != 8 || std::memcmp(header, "mrw", 3) != 0 || header[7] != '$' ||
        readLe32(header + 3) == 0)
    {
        std::fclose(file);
        return 0;
    }
    const auto version = static_cast<std::int32_t>(readLe32(header + 3));
    if (std::fread(header + 8, 1, 5, file) != 5 || header[12] != '$' || readLe32(header + 8) == 0)
    {
        std::fclose(file);
        return version <= 1521 ? version : -1;
    }
    // Nothing bigger than an archive buffer can be a save; reading it would only waste memory.
    if (size > kArchiveCapacity + kHeaderSize)
    {
        std::fclose(file);
        return -1;
    }
    std::vector<char> archiveBytes(static_cast<std::size_t>(size - kHeaderSize));
    const std::size_t got = std::fread(archiveBytes.data(), 1, archiveBytes.size(), file);
    std::fclose(file);
    if (got != archiveBytes.size())
    {
        engine::log("CloudSaveManager::getMRWFileVersion %s read %zu of %zu bytes", path.c_str(), got,
                    archiveBytes.size());
        return -1;
    }
    return Crc32(archiveBytes.data(), archiveBytes.size()) == readLe32(header + 8) ? version : -1;
}

std::int32_t CloudSaveManager::getSaveMRWFileVersion()
{
    std::int32_t version = 0;
    readSaveFile([this, &version](const std::string& path, bool usable) {
        if (!usable)
            return;
        const std::string base = getDocumentsPath() + kSaveFileName;
        version = getMRWFileVersion(path);
        if (version < 0)
            version = getMRWFileVersion(backupPath(base, 0));
        if (version < 0)
            version = getMRWFileVersion(backupPath(base, 1));
    });
    return version;
}

bool CloudSaveManager::doesFileExist(const std::string& path)
{
    finishBackgroundWrites();
    return fileExists(path);
}

bool CloudSaveManager::copyFile(const std::string& from, const std::string& to)
{
    finishBackgroundWrites();
    return copyWholeFile(from, to);
}

bool CloudSaveManager::backupFile(const std::string& source, const std::string& base)
{
    finishBackgroundWrites();
    return rotateBackups(source, base);
}

void CloudSaveManager::keepOldBackupCopy()
{
    const std::string base = getDocumentsPath() + kSaveFileName;
    finishBackgroundWrites();
    if (pathKind(backupPath(base, 5)) == PathKind::Missing && fileExists(backupPath(base, 1)))
        copyFile(backupPath(base, 1), backupPath(base, 5));
}

bool CloudSaveManager::writeArchive(const std::string& path, std::string name, const char* data,
                                    std::int64_t length)
{
    name = normalizeEntryName(name);
    length = storedLength(data, length);
    // The settings share the temporary file with the containers.
    finishBackgroundWrites();
    return writeArchiveNow(getDocumentsPath(), path, name, data, length);
}

bool CloudSaveManager::writeArchiveNow(const std::string& documents, const std::string& path, const std::string& name,
                                       const char* data, std::int64_t length)
{
    const std::string tempPath = documents + kTempFileName;
    int error = 0;
    FileWrite result = writeArchiveFile(tempPath, path, true, name, data, length, error);
    if (result == FileWrite::SourceDamaged)
    {
        // What cannot be read back is kept aside; the entry being written starts a new archive.
        saveLog("CloudSaveManager::writeArchive %s is damaged; starting it again with %s", path.c_str(), name.c_str());
        result = writeArchiveFile(tempPath, path, false, name, data, length, error);
        if (result == FileWrite::Written)
            setAside(path);
    }
    if (result != FileWrite::Written)
    {
        logWriteFailure(path, "the archive could not be written", error);
        std::remove(tempPath.c_str());
        return false;
    }
    return replaceWithTemp(documents, path);
}

void CloudSaveManager::keepDamagedCopy(const std::string& path)
{
    finishBackgroundWrites();
    setAside(path);
}

std::string CloudSaveManager::readArchive(const std::string& path, std::string name)
{
    finishBackgroundWrites();
    std::FILE* file = openRegularForReading(path);
    if (file == nullptr)
        return {};
    name = normalizeEntryName(name);
    bool failed = false;
    archive* reader = openArchiveReaderFromFile(file, failed);
    std::string bytes;
    archive_entry* entry = nullptr;
    while (!failed && archive_read_next_header(reader, &entry) == ARCHIVE_OK)
    {
        if (entryName(entry) == name)
        {
            if (!readEntryData(reader, entry, bytes))
                engine::log("CloudSaveManager::readArchive %s: entry %s is damaged; answering no data", path.c_str(),
                            name.c_str());
            break;
        }
    }
    closeReader(reader);
    std::fclose(file);
    return bytes;
}

void CloudSaveManager::createEmptyArchiveIfPossible(const std::string& path)
{
    finishBackgroundWrites();
    if (pathKind(path) != PathKind::Missing)
        return;
    std::FILE* file = openRegularForWriting(path);
    if (file == nullptr)
    {
        logWriteFailure(path, "it cannot be created", errno);
        return;
    }
    bool failed = false;
    archive* writer = openArchiveWriterToFile(file, failed);
    closeWriter(writer);
    std::fclose(file);
}

// --- loading and writing the containers -------------------------------------------------

void CloudSaveManager::readSaveFile(const std::function<void(const std::string&, bool)>& access)
{
    if (isSaveInCloudDirectory())
        mpCloudSave->coordinatedRead(getSaveFilePath(), access);
    else
        access(getSaveFilePath(), true);
}

void CloudSaveManager::writeSaveFile(const std::function<void(const std::string&, bool)>& access)
{
    if (isSaveInCloudDirectory())
        mpCloudSave->coordinatedWriteWorkingCopy(getSaveFilePath(), access);
    else
        access(getSaveFilePath(), true);
}

void CloudSaveManager::loadSaveArchive(const std::string& path, bool usable)
{
    if (!usable)
    {
        // Nothing may be written over a save that could not be read.
        engine::log("Reading save failed. The save is not written until it can be read.");
        mbSaveWritesRefused = true;
        return;
    }
    mbSaveWritesRefused = false;
    const std::string base = getDocumentsPath() + kSaveFileName;
    const std::string copies[] = {path, backupPath(base, 0), backupPath(base, 1)};
    if (std::all_of(std::begin(copies), std::end(copies),
                    [](const std::string& copy) { return pathKind(copy) == PathKind::Missing; }))
    {
        // No copy at all is a first start, not a damaged save; the empty archive asks again at
        // every read, so say it once.
        if (!mbFreshStartLogged)
            engine::log("CloudSaveManager::readSave no save yet: a fresh start");
        mbFreshStartLogged = true;
        miSaveMemoryArchiveUsed = 0;
        msSaveLoadedFrom.clear();
        return;
    }
    // The newest copy that is the player's save is loaded. Every copy before it that is damaged,
    // no regular file or no save at all is set aside before the next dump rotates it over the
    // good ones.
    std::int32_t version = static_cast<std::int32_t>(0x80000000u);
    std::uint32_t checksum = 0;
    bool valid = false;
    std::vector<std::string> damaged;
    msSaveLoadedFrom.clear();
    for (int index = 0; index < 3 && !valid; ++index)
    {
        const std::string& copy = copies[index];
        const char* what = nullptr;
        const PathKind kind = pathKind(copy, &what);
        if (index == 1)
            engine::log("CloudSaveManager::readSave problem with save, trying to use backup. miSaveMemoryArchiveUsed=%li",
                        static_cast<long>(miSaveMemoryArchiveUsed));
        miSaveMemoryArchiveUsed = 0;
        if (kind == PathKind::Missing)
            continue;
        if (kind == PathKind::Other)
        {
            engine::log("CloudSaveManager::readSave %s is %s, not a save", copy.c_str(), what);
            damaged.push_back(copy);
            continue;
        }
        miSaveMemoryArchiveUsed = readMRWFileToMemory(copy, mpSaveMemoryArchive, kArchiveCapacity, version, checksum);
        std::vector<std::string> names;
        valid = miSaveMemoryArchiveUsed > 0 &&
                validArchive(mpSaveMemoryArchive, miSaveMemoryArchiveUsed, version, checksum, &names);
        if (index == 0)
            engine::log("miSaveMemoryArchiveUser=%i, isValidArchive=%s", static_cast<int>(miSaveMemoryArchiveUsed),
                        valid ? "TRUE" : "FALSE");
        if (const char* why = valid ? notASave(names) : nullptr)
        {
            engine::log("CloudSaveManager::readSave %s is not a save: %s", copy.c_str(), why);
            valid = false;
        }
        if (!valid)
        {
            damaged.push_back(copy);
            continue;
        }
        if (index > 0)
            engine::log("  using backup index %d.", index - 1);
        msSaveLoadedFrom = copy;
    }
    engine::log("CloudSaveManager::readSave isValid=%d mrwversion=%d", valid ? 1 : 0, version);
    if (!valid)
    {
        // Every copy is damaged: the game starts fresh.
        engine::log("CloudSaveManager::readSave no readable copy of the save; starting fresh");
        clearArchive(mpSaveMemoryArchive, kArchiveCapacity);
        miSaveMemoryArchiveUsed = 0;
    }
    for (const std::string& copy : damaged)
        keepDamagedCopy(copy);
    keepOldBackupCopy();
}

void CloudSaveManager::loadCacheArchive(const std::string& entryBeingRead)
{
    std::int32_t version = 0;
    std::uint32_t checksum = 0;
    miCacheMemoryArchiveUsed = readMRWFileToMemory(getDocumentsPath() + kCacheFileName, mpCacheMemoryArchive,
                                                   kArchiveCapacity, version, checksum);
    if (miCacheMemoryArchiveUsed <= 0 ||
        isValidArchive(mpCacheMemoryArchive, miCacheMemoryArchiveUsed, version, checksum))
        return;
    // The cache can be rebuilt from play and the server: only what does not read back is dropped.
    engine::log("CloudSaveManager: the cache file is damaged; keeping the entries that read in full");
    const std::int64_t used = salvageMemoryArchive(mpCacheMemoryArchive, miCacheMemoryArchiveUsed, mpTempMemoryArchive,
                                                   kArchiveCapacity, normalizeEntryName(entryBeingRead));
    clearArchive(mpCacheMemoryArchive, kArchiveCapacity);
    miCacheMemoryArchiveUsed = 0;
    if (used > 0)
    {
        miCacheMemoryArchiveUsed = used;
        std::swap(mpCacheMemoryArchive, mpTempMemoryArchive);
    }
    mbCacheArchiveDirty = true;
    countOrDump(false);
}

bool CloudSaveManager::writeSaveContainer(const std::string& path, bool usable)
{
    if (!usable)
        return false;
    if (mbSaveWritesRefused)
    {
        engine::log("CloudSaveManager::dumpSaveContentsToFile - the save could not be read; not writing over it");
        return false;
    }
    return writeSaveContainerNow(getDocumentsPath(), path, mpSaveMemoryArchive, miSaveMemoryArchiveUsed);
}

bool CloudSaveManager::writeSaveContainerNow(const std::string& documents, const std::string& path, const char* data,
                                             std::int64_t length)
{
    // The new copy is whole on disk before any backup moves, so a failed write leaves the file
    // and its backups as they were.
    bool saveOk = writeContainerToTemp(documents, path, data, length, kCurrentSaveVersion);
    const char* what = nullptr;
    if (saveOk && pathKind(path, &what) == PathKind::Other)
    {
        // Nothing that is no file becomes a backup or is replaced away.
        saveLog("CloudSaveManager::dumpSaveContentsToFile - %s is %s", path.c_str(), what);
        if (!setAside(path))
        {
            std::remove(tempPathFor(documents, path).c_str());
            return false;
        }
    }
    if (saveOk && !mbBackupsRotatedForPendingWrite && fileExists(path))
    {
        if (!rotateBackups(path, documents + kSaveFileName))
        {
            saveLog("CloudSaveManager::dumpSaveContentsToFile - Problem with creating backups");
            std::remove(tempPathFor(documents, path).c_str());
            return false;
        }
        // A retry of this write must not rotate again, or the backups would fill with one file.
        mbBackupsRotatedForPendingWrite = true;
    }
    saveOk = saveOk && replaceWithTemp(documents, path);
    if (saveOk)
        mbBackupsRotatedForPendingWrite = false;
    saveLog("CloudSaveManager::dumpSaveContentsToFile saveResult=%i, miSaveMemoryArchiveUsed=%lu", saveOk ? 1 : 0,
            static_cast<unsigned long>(length));
    return saveOk;
}

bool CloudSaveManager::writeCacheContainerNow(const std::string& documents, const char* data, std::int64_t length)
{
    const std::string path = documents + kCacheFileName;
    const bool cacheOk = writeContainerToTemp(documents, path, data, length, kCurrentSaveVersion) &&
                         replaceWithTemp(documents, path);
    saveLog("CloudSaveManager::dumpSaveContentsToFile cacheResult=%i, miCacheMemoryArchiveUsed=%lu", cacheOk ? 1 : 0,
            static_cast<unsigned long>(length));
    return cacheOk;
}

// --- transactions and dumping -----------------------------------------------------------

void CloudSaveManager::startSaveTransaction()
{
    ++miTransactionRetainCounter;
}

void CloudSaveManager::finishSaveTransaction()
{
    const std::int32_t value = miTransactionRetainCounter--;
    ENGINE_ASSERT(value > 0 && "finishSaveTransaction without a matching startSaveTransaction");
    if (value != 1 || mbSceneTransitionTransactionInProgress)
        return;
    engine::log("CloudSaveManger::finishSaveTransaction received %d save calls inside transaction",
                miSaveCallsInTransaction);
    miSaveCallsInTransaction = 0;
    queueDump();
}

void CloudSaveManager::startSceneTransitionTransaction()
{
    if (mbSceneTransitionTransactionInProgress)
        engine::log("CloudSaveManger::startSceneTransitionTransaction. Just so you know - someone already started that.");
    mbSceneTransitionTransactionInProgress = true;
}

void CloudSaveManager::finishSceneTransitionTransaction()
{
    ENGINE_ASSERT(mbSceneTransitionTransactionInProgress == true);
    mbSceneTransitionTransactionInProgress = false;
    if (miTransactionRetainCounter > 0)
        return;
    engine::log("CloudSaveManger::finishSceneTransitionTransaction received %d save calls inside transaction",
                miSaveCallsInTransaction);
    miSaveCallsInTransaction = 0;
    queueDump();
}

void CloudSaveManager::enableSaveDumping()
{
    engine::log("CloudSaveManager::enableSaveDumping");
    mbSaveDumpingEnabled = true;
}

bool CloudSaveManager::dumpSaveContentsToFile()
{
    if (!mbSaveDumpingEnabled)
    {
        engine::log("CloudSaveManager::dumpSaveContentsToFile DUMPING DISABLED");
        return false;
    }
    // What the writer holds lands first; a write of it that failed left its archive dirty.
    finishBackgroundWrites();
    buildPendingHere(true);
    buildPendingHere(false);
    for (auto& [slot, write] : mmSettingsWrites)
        if (write.failed)
            write.failed = !writeArchiveNow(getDocumentsPath(), getDocumentsPath() + kSettingsFileName, write.name,
                                            write.bytes.data(), static_cast<std::int64_t>(write.bytes.size()));
    // A zeroed buffer (after a deletion or a storage switch) holds nothing newer than the file.
    if (mbSaveArchiveDirty && (mpSaveMemoryArchive[0] == 0 || miSaveMemoryArchiveUsed < 1))
        mbSaveArchiveDirty = false;
    if (mbCacheArchiveDirty && (mpCacheMemoryArchive[0] == 0 || miCacheMemoryArchiveUsed < 1))
        mbCacheArchiveDirty = false;

    bool saveOk = true;
    if (mbSaveArchiveDirty)
    {
        saveOk = false;
        writeSaveFile([this, &saveOk](const std::string& path, bool usable) { saveOk = writeSaveContainer(path, usable); });
        mbSaveArchiveDirty = !saveOk;
    }
    bool cacheOk = true;
    if (mbCacheArchiveDirty)
    {
        cacheOk = writeCacheContainerNow(getDocumentsPath(), mpCacheMemoryArchive, miCacheMemoryArchiveUsed);
        mbCacheArchiveDirty = !cacheOk;
    }
    return saveOk && cacheOk;
}

auto CloudSaveManager::handOver(ArchiveLayer& layer)
    -> std::pair<std::shared_ptr<BuiltArchive>, std::shared_ptr<const std::vector<HandedEntry>>>
{
    auto built = std::make_shared<BuiltArchive>();
    built->generation = layer.generation;
    layer.handed.push_back(built);
    // Every entry since the archive in memory was built: a job this one replaces held no more.
    std::vector<std::pair<std::uint64_t, HandedEntry>> ordered;
    ordered.reserve(layer.pending.size());
    for (const auto& [name, entry] : layer.pending)
        ordered.push_back({entry.order, {name, entry.bytes}});
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto entries = std::make_shared<std::vector<HandedEntry>>();
    entries->reserve(ordered.size());
    for (auto& [order, entry] : ordered)
        entries->push_back(std::move(entry));
    return {built, entries};
}

bool CloudSaveManager::buildHandedArchive(const std::vector<char>& base, const std::vector<HandedEntry>& entries,
                                          BuiltArchive& built, const char* which)
{
    if (entries.empty())
    {
        built.archive = base;
        return true;
    }
    // Buffers of the archive's own size, not of the most an archive may reach: a played save is
    // a few kilobytes, and two cleared megabytes a job cost more than the rebuild.
    std::vector<char> from(base);
    from.resize(std::max<std::size_t>(from.size(), 1)); // no archive yet is still a source to point at
    std::vector<char> to;
    auto used = static_cast<std::int64_t>(base.size());
    bool failed = false;
    for (const HandedEntry& entry : entries)
    {
        const auto rebuild = [&](std::int64_t capacity) {
            to.assign(static_cast<std::size_t>(capacity), 0);
            if (entry.bytes == nullptr)
                return deleteFromMemoryArchive(from.data(), used, to.data(), capacity, entry.name);
            return writeMemoryArchive(from.data(), used, to.data(), capacity, entry.name, entry.bytes->data(),
                                      static_cast<std::int64_t>(entry.bytes->size()));
        };
        // Room for the entry stored as it is, with its headers, beside what the archive holds.
        const std::int64_t length = entry.bytes ? static_cast<std::int64_t>(entry.bytes->size()) : 0;
        const std::int64_t room = used + length + length / 64 + 4096 + 2 * static_cast<std::int64_t>(entry.name.size());
        std::int64_t result = rebuild(std::min(kArchiveCapacity, room));
        // Only a full archive fails at the most it may reach.
        if (result < 0 && room < kArchiveCapacity)
            result = rebuild(kArchiveCapacity);
        if (result < 0)
        {
            failed = true;
            break;
        }
        used = result;
        to.resize(static_cast<std::size_t>(used));
        std::swap(from, to);
    }
    if (!failed)
    {
        from.resize(static_cast<std::size_t>(used));
        built.archive = std::move(from);
        return true;
    }
    built.archive.clear();
    built.buildFailed = true;
    built.done.store(true, std::memory_order_release);
    saveLog("CloudSaveManager: the %s archive could not be built behind the game; it is built here and written again",
            which);
    return false;
}

bool CloudSaveManager::queueDump()
{
    // The writer reads the passphrase: it is derived here, where the file search paths live.
    getArchivePassphrase();
    // The cloud's coordinated access runs on this thread, and so does the write inside it.
    if (!mbSaveDumpingEnabled || isSaveInCloudDirectory())
        return dumpSaveContentsToFile();
    collectBackgroundResults();
    for (const bool save : {true, false})
        if (layerOf(save).buildHere)
            buildPendingHere(save);
    if (mbSaveArchiveDirty && mSaveLayer.pending.empty() && (mpSaveMemoryArchive[0] == 0 || miSaveMemoryArchiveUsed < 1))
        mbSaveArchiveDirty = false;
    if (mbCacheArchiveDirty && mCacheLayer.pending.empty() &&
        (mpCacheMemoryArchive[0] == 0 || miCacheMemoryArchiveUsed < 1))
        mbCacheArchiveDirty = false;

    bool queued = true;
    const std::string documents = getDocumentsPath();
    if (mbSaveArchiveDirty && mbSaveWritesRefused)
    {
        engine::log("CloudSaveManager::dumpSaveContentsToFile - the save could not be read; not writing over it");
        queued = false;
    }
    else if (mbSaveArchiveDirty)
    {
        const auto snapshot = snapshotOf(mpSaveSnapshot, this, kSaveSlot, mpSaveMemoryArchive, miSaveMemoryArchiveUsed);
        const auto built = handOver(mSaveLayer);
        const std::string path = getSaveFilePath();
        SaveWriter::Shared().post(
            this, kSaveSlot,
            [this, snapshot, built, documents, path](std::vector<std::string>& lines) {
                const DeferredLines deferred(lines);
                if (!buildHandedArchive(*snapshot, *built.second, *built.first, "save"))
                    return false;
                const bool ok = writeSaveContainerNow(documents, path, built.first->archive.data(),
                                                      static_cast<std::int64_t>(built.first->archive.size()));
                built.first->done.store(true, std::memory_order_release);
                return ok;
            },
            [this](bool ok) {
                if (!ok)
                    NoticeFailedWrite(this);
            });
        mbSaveArchiveDirty = false;
    }
    if (mbCacheArchiveDirty)
    {
        const auto snapshot =
            snapshotOf(mpCacheSnapshot, this, kCacheSlot, mpCacheMemoryArchive, miCacheMemoryArchiveUsed);
        const auto built = handOver(mCacheLayer);
        SaveWriter::Shared().post(
            this, kCacheSlot,
            [snapshot, built, documents](std::vector<std::string>& lines) {
                const DeferredLines deferred(lines);
                if (!buildHandedArchive(*snapshot, *built.second, *built.first, "cache"))
                    return false;
                const bool ok = writeCacheContainerNow(documents, built.first->archive.data(),
                                                       static_cast<std::int64_t>(built.first->archive.size()));
                built.first->done.store(true, std::memory_order_release);
                return ok;
            },
            [this](bool ok) {
                if (!ok)
                    NoticeFailedWrite(this);
            });
        mbCacheArchiveDirty = false;
    }
    return queued;
}

void CloudSaveManager::collectBackgroundResults()
{
    adoptBuiltArchives();
    for (const SaveWriter::Result& result : SaveWriter::Shared().takeResults(this))
    {
        for (const std::string& line : result.lines)
            engine::log("%s", line.c_str());
        if (result.ok)
        {
            mdRetryDelay = 0.0;
            if (result.slot == kSaveSlot)
                mbSaveFailureTold = false;
            continue;
        }
        // Nothing is lost: memory still holds it, and the next dump or the retry writes it again.
        if (result.slot >= kFirstSettingsSlot)
            mmSettingsWrites[result.slot].failed = true;
        else
            (result.slot == kSaveSlot ? mbSaveArchiveDirty : mbCacheArchiveDirty) = true;
        // An archive the writer could not build never reached the disk: it is built here at the
        // retry, and salvaged if it must be, as a write here always was.
        if (result.slot < kFirstSettingsSlot && layerOf(result.slot == kSaveSlot).buildHere)
            continue;
        // The player hears of it once, not at every retry of a full disk.
        if (result.slot == kSaveSlot && !mbSaveFailureTold)
        {
            mbSaveFailureTold = true;
            if (mHooks.saveWriteFailed)
                mHooks.saveWriteFailed();
        }
    }
}

void CloudSaveManager::NoticeFailedWrite(const CloudSaveManager* owner)
{
    // From the writer's thread: the rest happens on the main thread.
    engine::MainQueue::getInstance()->post([owner] {
        for (const CloudSaveManager* live : gLiveManagers)
            if (live == owner)
                const_cast<CloudSaveManager*>(live)->noticeFailedWrite();
    });
}

void CloudSaveManager::noticeFailedWrite()
{
    collectBackgroundResults();
    engine::MainQueue* queue = engine::MainQueue::getInstance();
    if (miRetryTimer != 0 && queue->isTimerValid(miRetryTimer))
        return;
    // A full disk or a lost folder fails every try: a loop of them would only fill the log.
    mdRetryDelay = mdRetryDelay <= 0.0 ? kFirstRetrySeconds : std::min(mdRetryDelay * 2.0, kLastRetrySeconds);
    miRetryTimer = queue->addRepeatingTimer(mdRetryDelay, [this] {
        engine::MainQueue::getInstance()->invalidateTimer(miRetryTimer);
        miRetryTimer = 0;
        retryFailedWrites();
    });
}

void CloudSaveManager::retryFailedWrites()
{
    collectBackgroundResults();
    // An open transaction dumps when it ends.
    if (!mbSaveDumpingEnabled || mbSceneTransitionTransactionInProgress || miTransactionRetainCounter > 0)
        return;
    for (auto& [slot, write] : mmSettingsWrites)
        if (write.failed)
        {
            engine::log("CloudSaveManager: trying the settings entry %s again", write.name.c_str());
            postSettingsWrite(slot);
        }
    if (mbSaveArchiveDirty || mbCacheArchiveDirty)
    {
        engine::log("CloudSaveManager: trying the failed save writes again");
        queueDump();
    }
}

void CloudSaveManager::finishBackgroundWrites()
{
    SaveWriter::Shared().waitIdle();
    collectBackgroundResults();
}

void CloudSaveManager::FinishBackgroundWritesOfInstance()
{
    if (gInstance)
        gInstance->finishBackgroundWrites();
    else
        SaveWriter::Shared().waitIdle();
}

// --- lifecycle --------------------------------------------------------------------------

void CloudSaveManager::appDidEnterBackground()
{
    engine::log("CloudSaveManager::appDidEnterBackground");
    // The process may end or be suspended from here on: nothing stays half-way on the writer.
    finishBackgroundWrites();
    // Quitting during the start-up stages has nothing loaded to write.
    if (!isSaveInitialized())
    {
        engine::log("  not dumping. the save is not loaded yet.");
        return;
    }
    dumpNewestWholeState();
    if (mpCloudSave)
        mpCloudSave->removeFilePresenter();
}

void CloudSaveManager::dumpNewestWholeState()
{
    // Between frames a save transaction is open only when a group of writes was cut in the middle:
    // that half is not written, and what the disk holds stays the newest whole state.
    if (miTransactionRetainCounter > 0)
    {
        engine::log("  not dumping. currently in transaction.");
        return;
    }
    // A scene change only defers the disk: every entry written meanwhile came from a finished
    // step, so memory is whole and the process may not live to the change's end.
    const bool success = dumpSaveContentsToFile();
    if (mbSceneTransitionTransactionInProgress)
        engine::log("  dumping save from memory to disk during a scene change. success=%d", success ? 1 : 0);
    else
        engine::log("  dumping save from memory to disk. success=%d", success ? 1 : 0);
}

void CloudSaveManager::appWillTerminate()
{
    engine::log("CloudSaveManager::appWillTerminate");
    if (isSaveInitialized())
    {
        if (mUnfinishedChangeUndo)
        {
            const std::function<void()> undo = std::move(mUnfinishedChangeUndo);
            mUnfinishedChangeUndo = nullptr;
            engine::log("  the scene change is not over: putting right what it left half-made");
            undo();
        }
        dumpNewestWholeState();
    }
    finishBackgroundWrites();
}

void CloudSaveManager::TerminateInstance()
{
    if (gInstance)
        gInstance->appWillTerminate();
    else
        SaveWriter::Shared().waitIdle();
}

void CloudSaveManager::setUnfinishedChangeUndo(std::function<void()> undo)
{
    mUnfinishedChangeUndo = std::move(undo);
}

void CloudSaveManager::appWillEnterForeground()
{
    engine::log("CloudSaveManager::appWillEnterForeground");
    const bool stagesLoaded =
        mHooks.isStaticConfigInitialized && mHooks.isStaticConfigInitialized() && isSaveInitialized();
    ENGINE_ASSERT(stagesLoaded && "Loading::IsStaticConfigInitialized() && Loading::IsSaveInitialized()");
    if (!mpCloudSave)
        return;
    mpCloudSave->addFilePresenter();

    if (mpCloudSave->isCloudEnabledOnDevice() != mbCloudEnabledOnDevice ||
        mpCloudSave->isCloudTurnedOnForApp() != mbCloudTurnedOnForApp)
    {
        // The switch needs a reachable container; without one the current storage stays.
        if (mpCloudSave->isCloudTurnedOnForApp())
        {
            toggleSaveSourceWithTransitionToMainMenu();
            return;
        }
        engine::log("CloudSaveManager::appWillEnterForeground - cloud state changed but no container is reachable. "
                    "Keeping the current storage.");
    }
    if (!mbCloudEnabledOnDevice || getSelectedSaveStorage() != 2)
        return;
    // Without a container the wait for the cloud file would never end and the game would stay
    // paused: the check is skipped and the game goes on with what it has.
    if (!mpCloudSave->isCloudTurnedOnForApp())
    {
        engine::log("CloudSaveManager::appWillEnterForeground - the cloud container is not reachable. Not checking the save.");
        return;
    }
    if (mHooks.pauseDirector)
        mHooks.pauseDirector();
    else
        engine::Director::getInstance()->pause();
    mpCloudSave->syncCloud([this] { checkSaveChangedOnDisk(); });
}

void CloudSaveManager::checkSaveChangedOnDisk()
{
    // Memory and the file are compared only once everything handed to the writer is there.
    finishBackgroundWrites();
    if (hasCloudSaveConflicts())
    {
        if (resolveCloudSaveConflicts())
            engine::log("Save was in conflict and WAS replaced with better version.");
        else
            engine::log("Save was in conflict but WAS NOT replaced with other version.");
    }
    const auto resume = [this] {
        if (mHooks.resumeDirector)
            mHooks.resumeDirector();
        else
            engine::Director::getInstance()->resume();
    };
    if (mbSaveArchiveDirty)
    {
        engine::log("CloudSaveManager::appWillEnterForeground isCurrentSaveDumped=%d", 0);
        resume();
        return;
    }
    engine::log("CloudSaveManager::appWillEnterForeground isCurrentSaveDumped=%d", mbSaveDumpingEnabled ? 1 : 0);
    if (!mbSaveDumpingEnabled)
    {
        resume();
        return;
    }

    std::int64_t length = -1;
    std::int32_t version = 0;
    std::uint32_t checksum = 0;
    readSaveFile([&](const std::string& path, bool usable) {
        if (usable)
            length = readMRWFileToMemory(path, mpTempMemoryArchive, kArchiveCapacity, version, checksum);
    });
    if (length == -1)
    {
        engine::log("readMRWFileToMemory returned -1; keeping memory");
        resume();
        return;
    }
    if (length == 0 || !isValidArchive(mpTempMemoryArchive, length, version, checksum))
    {
        engine::log("CloudSaveManager::appWillEnterForeground - Save could not be read. Keeping memory.");
    }
    else if (length != miSaveMemoryArchiveUsed || version != kCurrentSaveVersion ||
             std::memcmp(mpTempMemoryArchive, mpSaveMemoryArchive, static_cast<std::size_t>(length)) != 0)
    {
        engine::log("CloudSaveManager::appWillEnterForeground - Save did change. Reloading.");
        dropPending(true);
        dropPending(false);
        std::memset(mpSaveMemoryArchive, 0, static_cast<std::size_t>(std::max<std::int64_t>(miSaveMemoryArchiveUsed, 0)));
        std::memset(mpCacheMemoryArchive, 0, static_cast<std::size_t>(std::max<std::int64_t>(miCacheMemoryArchiveUsed, 0)));
        std::memcpy(mpSaveMemoryArchive, mpTempMemoryArchive, static_cast<std::size_t>(length));
        miSaveMemoryArchiveUsed = length;
        if (mHooks.replaceSceneWithClouds)
            mHooks.replaceSceneWithClouds([this]() -> engine::Scene* {
                if (mHooks.cleanupAllDynamics)
                    mHooks.cleanupAllDynamics();
                return mHooks.createMainMenu ? mHooks.createMainMenu() : nullptr;
            });
    }
    else
    {
        engine::log("CloudSaveManager::appWillEnterForeground - Save did not change. Carry on.");
    }
    std::memset(mpTempMemoryArchive, 0, static_cast<std::size_t>(length));
    resume();
}

bool CloudSaveManager::deleteWholeSave()
{
    const bool saveInitialized = isSaveInitialized();
    ENGINE_ASSERT(saveInitialized && "Loading::IsSaveInitialized()");
    // A write still queued would bring the deleted save back.
    finishBackgroundWrites();
    dropPending(true);
    clearArchive(mpSaveMemoryArchive, kArchiveCapacity);
    miSaveMemoryArchiveUsed = 0;
    mbSaveArchiveDirty = false;
    if (mpCloudSave && mbCloudEnabledOnDevice && getSelectedSaveStorage() == 2)
    {
        mpCloudSave->deleteCloud();
        const bool gone = !mpCloudSave->doesFileExist(kSaveFileName);
        if (!gone)
            engine::log("CloudSaveManager::deleteWholeSave the cloud copy could not be deleted");
        return gone;
    }
    // The cache in memory goes too: the next dump would write it back.
    dropPending(false);
    clearArchive(mpCacheMemoryArchive, kArchiveCapacity);
    miCacheMemoryArchiveUsed = 0;
    mbCacheArchiveDirty = false;
    bool deleted = true;
    for (const char* name : {kSaveFileName, kCacheFileName})
    {
        const std::string path = getDocumentsPath() + name;
        if (std::remove(path.c_str()) != 0 && errno != ENOENT)
        {
            const int error = errno;
            engine::log("CloudSaveManager::deleteWholeSave %s could not be deleted (%s)", path.c_str(),
                        std::strerror(error));
            deleted = false;
            continue;
        }
        createEmptyArchiveIfPossible(path);
    }
    return deleted;
}

// --- storage choice ---------------------------------------------------------------------

bool CloudSaveManager::isCloudEnabledOnDevice()
{
    return mpCloudSave != nullptr && mpCloudSave->isCloudEnabledOnDevice();
}

bool CloudSaveManager::isCloudTurnedOnForApp()
{
    return mpCloudSave != nullptr && mpCloudSave->isCloudTurnedOnForApp();
}

bool CloudSaveManager::isCloudInUse()
{
    return mbCloudTurnedOnForApp && getSelectedSaveStorage() == 2;
}

void CloudSaveManager::authenticateCloud(std::function<void(bool)> callback)
{
    mbCloudEnabledOnDevice = isCloudEnabledOnDevice();
    engine::log("Cloud enabled on device: %s", mbCloudEnabledOnDevice ? "TRUE" : "FALSE");
    if (!mpCloudSave)
    {
        if (callback)
            callback(false);
        return;
    }
    mpCloudSave->authenticate([this, callback](bool reached) {
        mbCloudTurnedOnForApp = reached;
        if (callback)
            callback(reached);
    });
}

void CloudSaveManager::switchToCloudSave(bool force)
{
    engine::log("CloudSaveManager::switchToCloudSave");
    finishBackgroundWrites();
    const std::string localPath = getDocumentsPath() + kSaveFileName;
    if (!mpCloudSave || !doesFileExist(localPath))
        return;
    engine::log("CloudSaveManager::trying to move file to cloud");
    mpCloudSave->moveFileToCloud(localPath, force);
}

bool CloudSaveManager::doesCloudSaveExist()
{
    return mpCloudSave != nullptr && mpCloudSave->doesFileExist(kSaveFileName);
}

bool CloudSaveManager::hasCloudSaveConflicts()
{
    return mpCloudSave != nullptr && mpCloudSave->hasFileConflicts(kSaveFileName);
}

bool CloudSaveManager::resolveCloudSaveConflicts()
{
    return mpCloudSave != nullptr && mpCloudSave->resolveCloudSaveConflicts();
}

void CloudSaveManager::toggleSaveSourceWithTransitionToMainMenu()
{
    engine::log("CloudSaveManager::toggleSaveSourceWithTransitionToMainMenu");
    ENGINE_ASSERT(mpCloudSave != nullptr && isCloudTurnedOnForApp());
    startSceneTransitionTransaction();
    if (!mHooks.replaceSceneWithClouds)
        return;
    mHooks.replaceSceneWithClouds([this]() -> engine::Scene* {
        finishBackgroundWrites();
        mbSaveDumpingEnabled = false;
        mbCloudEnabledOnDevice = false;
        mbCloudTurnedOnForApp = false;
        dropPending(true);
        dropPending(false);
        clearArchive(mpSaveMemoryArchive, kArchiveCapacity);
        clearArchive(mpCacheMemoryArchive, kArchiveCapacity);
        clearArchive(mpTempMemoryArchive, kArchiveCapacity);
        miSaveMemoryArchiveUsed = 0;
        miCacheMemoryArchiveUsed = 0;
        if (mHooks.storeSelectedSaveStorage)
            mHooks.storeSelectedSaveStorage(getSelectedSaveStorage() == 2 ? 1 : 2);
        if (mHooks.cancelAllNotifications)
            mHooks.cancelAllNotifications();
        if (mHooks.cleanupAllDynamics)
            mHooks.cleanupAllDynamics();
        return mHooks.createMainMenu ? mHooks.createMainMenu() : nullptr;
    });
}

bool CloudSaveManager::deleteCloudSave()
{
    if (!mpCloudSave)
        return true;
    mpCloudSave->deleteCloud();
    const bool gone = !mpCloudSave->doesFileExist(kSaveFileName);
    if (!gone)
        engine::log("CloudSaveManager::deleteCloudSave the cloud copy could not be deleted");
    return gone;
}

std::string CloudSaveManager::getCloudDebugInfoString()
{
    return mpCloudSave ? mpCloudSave->getDebugInfoString() : "ERROR";
}

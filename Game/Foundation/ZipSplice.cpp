/*
 * Edits a zip archive in memory by copying byte ranges, with no unpacking. BuildIndex first checks
 * that the archive has the plain layout and notes where each record and its directory entry begin
 * and end. Splice then copies the chosen records to the target, followed by their directory
 * entries with corrected offsets and a new end record. The target must not overlap either input,
 * since directory entries are still read from them after the records have been written.
 */
#include "Foundation/ZipSplice.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/ZipEndRecord.h"

#include <cstring>

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kDirectorySignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = ZipEndRecord::kSignature;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kEndSize = ZipEndRecord::kSize;
constexpr std::size_t kDirectoryFixedSize = 46;
constexpr std::size_t kLocalOffsetField = 42;
constexpr auto le16 = &ZipEndRecord::ReadLe16;
constexpr auto le32 = &ZipEndRecord::ReadLe32;

void putLe16(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void putLe32(unsigned char* at, std::uint32_t value)
{
    putLe16(at, value & 0xFFFF);
    putLe16(at + 2, value >> 16);
}

// Appends to a buffer of fixed capacity; `overflow` once anything did not fit.
class Output
{
public:
    Output(char* buffer, std::int64_t capacity) : _buffer(reinterpret_cast<unsigned char*>(buffer)),
                                                   _capacity(static_cast<std::size_t>(capacity)) {}

    // Answers where the bytes went, or null once something did not fit. Overflow is sticky, so a
    // later, smaller piece cannot land where a missing one belonged. Null bytes reserve the space
    // without filling it.
    unsigned char* append(const unsigned char* bytes, std::size_t count)
    {
        if (_overflow || count > _capacity - _used)
        {
            _overflow = true;
            return nullptr;
        }
        unsigned char* at = _buffer + _used;
        if (bytes != nullptr)
            std::memcpy(at, bytes, count);
        _used += count;
        return at;
    }
    std::size_t used() const { return _used; }
    bool overflow() const { return _overflow; }

private:
    unsigned char* _buffer;
    std::size_t _capacity;
    std::size_t _used = 0;
    bool _overflow = false;
};

} // namespace

bool ZipSplice::BuildIndex(const unsigned char* data, std::size_t size, Index& index)
{
    index = Index();
    // No archive comment: the record is the last 22 bytes.
    ZipEndRecord end;
    if (!ZipEndRecord::Find(data, size, end) || end.commentLength != 0 || end.disk != 0 || end.directoryDisk != 0)
        return false;
    // A zip64 locator is 20 bytes long and sits right before the end record; the size test keeps
    // the read inside the data.
    if (size >= kEndSize + 20 && le32(data + end.offset - 20) == kZip64LocatorSignature)
        return false;
    const std::size_t count = end.entries;
    const std::size_t directorySize = end.directorySize;
    const std::size_t directoryOffset = end.directoryOffset;
    if (end.entriesOnDisk != count || directoryOffset + directorySize != size - kEndSize)
        return false;

    std::size_t at = directoryOffset;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The fixed 46 bytes must be there before their length fields are read, and the whole
        // entry before its name is. An 8-byte name with no extra field or comment gives 46 + 8 =
        // 54 bytes.
        if (at + kDirectoryFixedSize > directoryOffset + directorySize)
            return false;
        const unsigned char* entry = data + at;
        // In zip64 a size or offset of 0xFFFFFFFF means that the real value is kept elsewhere, so
        // such entries are refused.
        if (le32(entry) != kDirectorySignature || le32(entry + 20) == 0xFFFFFFFF || le32(entry + 24) == 0xFFFFFFFF ||
            le32(entry + kLocalOffsetField) == 0xFFFFFFFF)
            return false;
        const std::size_t length = kDirectoryFixedSize + le16(entry + 28) + le16(entry + 30) + le16(entry + 32);
        if (at + length > directoryOffset + directorySize)
            return false;
        Record record;
        record.name = CloudSaveManager::normalizeEntryName(
            std::string(reinterpret_cast<const char*>(entry + kDirectoryFixedSize), le16(entry + 28)));
        record.recordBegin = le32(entry + kLocalOffsetField);
        record.recordEnd = 0;
        record.directoryBegin = at;
        record.directoryEnd = at + length;
        index.records.push_back(std::move(record));
        at += length;
    }
    if (at != directoryOffset + directorySize)
        return false;

    // Records one after the other from the start, each beginning with a local header.
    std::size_t expected = 0;
    for (std::size_t i = 0; i < index.records.size(); ++i)
    {
        Record& record = index.records[i];
        // A local header has 30 fixed bytes, so that room is checked before its signature is read.
        if (record.recordBegin != expected || record.recordBegin + 30 > directoryOffset ||
            le32(data + record.recordBegin) != kLocalSignature)
            return false;
        // A record runs to the start of the next one, or to the directory for the last, which
        // takes in a data descriptor without parsing it. An end at or before the beginning means
        // that the directory is not in record order.
        record.recordEnd = i + 1 < index.records.size() ? index.records[i + 1].recordBegin : directoryOffset;
        if (record.recordEnd <= record.recordBegin)
            return false;
        expected = record.recordEnd;
    }
    // Decides only for an archive without entries, whose directory must then begin at 0.
    if (expected != directoryOffset)
        return false;
    index.directoryOffset = directoryOffset;
    return true;
}

std::int64_t ZipSplice::Splice(const char* source, std::int64_t sourceUsed, const char* single, std::int64_t singleUsed,
                               char* target, std::int64_t capacity, const std::string& name)
{
    const auto* from = reinterpret_cast<const unsigned char*>(source);
    const auto* one = reinterpret_cast<const unsigned char*>(single);
    Index sourceIndex;
    Index singleIndex;
    if (sourceUsed < 1 || !BuildIndex(from, static_cast<std::size_t>(sourceUsed), sourceIndex))
        return kNotHandled;
    if (single != nullptr &&
        (!BuildIndex(one, static_cast<std::size_t>(singleUsed), singleIndex) || singleIndex.records.size() != 1))
        return kNotHandled;

    // The records, with where each went: (its directory entry, the bytes that hold it, new offset).
    struct Placed
    {
        const unsigned char* directory;
        std::size_t directoryLength;
        std::size_t offset;
    };
    std::vector<Placed> placed;
    placed.reserve(sourceIndex.records.size() + 1);
    Output out(target, capacity);
    // The offset has to be noted before the append moves it on. With records of 100, 50 and 70
    // bytes and the second replaced by one of 80, the offsets are 0, 100 and 180, and the
    // directory begins at 250.
    const auto place = [&](const unsigned char* base, const Record& record) {
        placed.push_back({base + record.directoryBegin, record.directoryEnd - record.directoryBegin, out.used()});
        out.append(base + record.recordBegin, record.recordEnd - record.recordBegin);
    };
    bool replaced = false;
    for (const Record& record : sourceIndex.records)
    {
        if (!replaced && record.name == name)
        {
            replaced = true;
            if (single != nullptr)
                place(one, singleIndex.records.front());
            continue;
        }
        place(from, record);
    }
    if (!replaced && single != nullptr)
        place(one, singleIndex.records.front());

    const std::size_t directoryOffset = out.used();
    // The local offset is the one field of an entry changed by moving its record, so the rest is
    // copied as it is.
    for (const Placed& entry : placed)
        if (unsigned char* copy = out.append(entry.directory, entry.directoryLength))
            putLe32(copy + kLocalOffsetField, static_cast<std::uint32_t>(entry.offset));
    const std::size_t directorySize = out.used() - directoryOffset;
    if (unsigned char* end = out.append(nullptr, kEndSize))
    {
        // The fields left at zero mean disk 0 and no comment, which BuildIndex requires when the
        // result is spliced again.
        std::memset(end, 0, kEndSize);
        putLe32(end, kEndSignature);
        putLe16(end + 8, static_cast<std::uint32_t>(placed.size()));
        putLe16(end + 10, static_cast<std::uint32_t>(placed.size()));
        putLe32(end + 12, static_cast<std::uint32_t>(directorySize));
        putLe32(end + 16, static_cast<std::uint32_t>(directoryOffset));
    }
    // The count field has 16 bits: 65536 entries, one appended to 65535, would be written as 0.
    if (placed.size() > 0xFFFF)
        return kNotHandled;
    if (out.overflow())
        return -1;
    return static_cast<std::int64_t>(out.used());
}

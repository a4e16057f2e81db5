/*
 * Locates files in a bundle directory, provides a writable directory and converts property lists
 * to and from Variant trees. Reading checks the file's bytes for zero characters before the
 * library parses them, then converts the parsed tree recursively while its root is still owned.
 * Writing runs the other way and replaces the target by renaming a temporary file. Relative names
 * are looked up under the bundle path, which is stored with a slash at its end so that names can
 * be appended directly; an empty string as the result means not found.
 */
#include "platform/FileUtilsApple.h"

#include "base/Log.h"

#include <plist/plist.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Freeing a node frees the tree below it, so only a root goes into a PlistPtr; its children are
// borrowed.
struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Exactly one "/" at the end.
std::string withTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path != "/")
        path += '/';
    return path;
}

std::string absoluteDirectory(const std::string& directory)
{
    std::error_code ignored;
    const fs::path absolute = fs::absolute(directory, ignored);
    return withTrailingSlash(absolute.empty() ? directory : absolute.string());
}

bool existsAt(const std::string& path)
{
    // stat follows symbolic links, so a link whose target is gone counts as missing. Directories
    // count as existing.
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool anythingAt(const std::string& path)
{
    // lstat looks at the link itself, so a dangling link counts here although existsAt denies it.
    struct stat info;
    return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::string defaultWritablePath()
{
    // The first usable variable wins. This one is taken whole, without a subdirectory, and may be
    // relative, since getWritablePath makes it absolute.
    const char* override = std::getenv("KV2_DATA_DIR");
    if (override != nullptr && *override != '\0')
        return override;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored: "data" falls through to HOME, while "/srv/data" is used.
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::string(dataHome) + "/korvalle2";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/korvalle2";
}

// Dates, raw data and other kinds have no Variant form: an empty Variant tells callers to skip.
Variant toVariant(plist_t node);

VariantMap toVariantMap(plist_t dict)
{
    VariantMap map;
    map.max_load_factor(1.0f);
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dict, &iter);
    for (;;)
    {
        char* key = nullptr;
        plist_t value = nullptr;
        // The library hands out a copy of the key, freed below, but only a borrowed pointer to the
        // value. A null key marks the end.
        plist_dict_next_item(dict, iter, &key, &value);
        if (key == nullptr)
            break;
        Variant converted = toVariant(value);
        if (converted.getType() != Variant::Type::NONE)
            map.emplace(key, std::move(converted));
        std::free(key);
    }
    std::free(iter);
    return map;
}

VariantVector toVariantVector(plist_t array)
{
    VariantVector vector;
    const uint32_t count = plist_array_get_size(array);
    vector.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Skipped elements leave no gap: an array of 1, a date and 2 becomes a vector of 1 and 2,
        // so positions can shift.
        Variant converted = toVariant(plist_array_get_item(array, i));
        if (converted.getType() != Variant::Type::NONE)
            vector.push_back(std::move(converted));
    }
    return vector;
}

Variant toVariant(plist_t node)
{
    switch (plist_get_node_type(node))
    {
    case PLIST_STRING:
    {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Variant(text != nullptr ? std::string(text, static_cast<std::size_t>(length)) : std::string());
    }
    case PLIST_BOOLEAN:
    {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Variant(flag != 0);
    }
    case PLIST_UINT:
    {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // Wider integers are cut to their low 32 bits.
        return Variant(static_cast<int>(static_cast<uint32_t>(number)));
    }
    case PLIST_REAL:
    {
        double number = 0.0;
        plist_get_real_val(node, &number);
        return Variant(number);
    }
    case PLIST_DICT: return Variant(toVariantMap(node));
    case PLIST_ARRAY: return Variant(toVariantVector(node));
    default: return Variant();
    }
}

// Null for the kinds a property list cannot hold (none, byte, int-keyed maps).
plist_t toPlist(const Variant& value)
{
    switch (value.getType())
    {
    // The sign is extended to 64 bits: -1 is stored as 0xFFFFFFFFFFFFFFFF, whose low 32 bits
    // toVariant turns back into -1.
    case Variant::Type::INTEGER: return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value.asInt())));
    case Variant::Type::FLOAT:
    case Variant::Type::DOUBLE: return plist_new_real(value.asDouble());
    case Variant::Type::BOOLEAN: return plist_new_bool(value.asBool());
    case Variant::Type::STRING: return plist_new_string(value.asString().c_str());
    case Variant::Type::VECTOR:
    {
        // The array takes ownership of each appended item, so freeing the root later frees them
        // too. Elements that toPlist cannot convert are left out.
        plist_t array = plist_new_array();
        for (const Variant& element : value.asVariantVector())
            if (plist_t item = toPlist(element))
                plist_array_append_item(array, item);
        return array;
    }
    case Variant::Type::MAP:
    {
        plist_t dict = plist_new_dict();
        for (const auto& [key, element] : value.asVariantMap())
            if (plist_t item = toPlist(element))
                plist_dict_set_item(dict, key.c_str(), item);
        return dict;
    }
    default: return nullptr;
    }
}

uint64_t readBigEndian(const unsigned char* bytes, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Whether a string object of a binary property list holds U+0000. The library's getters abort
// on such strings and keys, so they must not reach it. Structure that does not add up is left
// for the library to refuse.
bool binaryPlistHasZeroCharacter(const unsigned char* bytes, std::size_t size)
{
    constexpr std::size_t kHeaderSize = 8;
    constexpr std::size_t kTrailerSize = 32;
    if (size < kHeaderSize + kTrailerSize || std::memcmp(bytes, "bplist", 6) != 0)
        return false;
    const unsigned char* trailer = bytes + size - kTrailerSize;
    const int offsetSize = trailer[6];
    const uint64_t objectCount = readBigEndian(trailer + 8, 8);
    const uint64_t tableOffset = readBigEndian(trailer + 24, 8);
    // Dividing keeps a huge object count from overflowing the test. With 100 bytes, a table at 60
    // and entries of 2 bytes, at most 20 objects pass, so the table entries read below lie inside
    // the data.
    if (offsetSize < 1 || offsetSize > 8 || tableOffset >= size ||
        objectCount > (size - tableOffset) / static_cast<uint64_t>(offsetSize))
        return false;

    // Counts of zero bytes before each position, and of zero 16-bit units at the positions of
    // the same parity before it: any string is then checked at once, however many objects
    // a hostile offset table points into it.
    std::vector<uint32_t> zeroBytes(size + 1, 0);
    // A unit starting at i is counted at i + 2, which keeps even and odd positions apart. For the
    // units 0x0100 0x0041 at position 10, the zero bytes at 11 and 12 are counted at 13, so a
    // string starting at 10 does not see them. readPlist limits the size to UINT32_MAX, so the
    // counts fit.
    std::vector<uint32_t> zeroUnits(size + 2, 0);
    for (std::size_t i = 0; i < size; ++i)
    {
        zeroBytes[i + 1] = zeroBytes[i] + (bytes[i] == 0 ? 1 : 0);
        zeroUnits[i + 2] = zeroUnits[i] + (i + 1 < size && bytes[i] == 0 && bytes[i + 1] == 0 ? 1 : 0);
    }

    for (uint64_t i = 0; i < objectCount; ++i)
    {
        const uint64_t offset = readBigEndian(bytes + tableOffset + i * offsetSize, offsetSize);
        if (offset >= size)
            continue;
        // The upper four bits of the marker give the kind, the lower four the length: 0x53 is an
        // ASCII string of 3 characters.
        const int kind = bytes[offset] >> 4;
        if (kind != 0x5 && kind != 0x6) // ASCII and UTF-16 strings
            continue;
        uint64_t count = bytes[offset] & 0x0F;
        uint64_t start = offset + 1;
        if (count == 0x0F)
        {
            // The length follows as an integer object of 2^n bytes.
            if (start >= size || (bytes[start] >> 4) != 0x1 || (bytes[start] & 0x0F) > 3)
                continue;
            // For the bytes 0x5F 0x10 0x14 the length takes 1 << 0 = 1 byte and is 20, and the
            // text begins 3 bytes after the string's offset.
            const int lengthSize = 1 << (bytes[start] & 0x0F);
            if (start + 1 + lengthSize > size)
                continue;
            count = readBigEndian(bytes + start + 1, lengthSize);
            start += 1 + lengthSize;
        }
        const uint64_t unit = kind == 0x5 ? 1 : 2;
        // Dividing the room that is left avoids an overflow in count * unit. A string running past
        // the end is skipped.
        if (start > size || count > (size - start) / unit)
            continue;
        // The counts at both ends differ exactly when a zero lies between them; an empty string
        // has equal ends.
        const uint64_t end = start + count * unit;
        if (unit == 1 ? zeroBytes[end] != zeroBytes[start] : zeroUnits[end] != zeroUnits[start])
            return true;
    }
    return false;
}

// The root of the property list at `path` when it has the given type, else null.
PlistPtr readPlist(FileUtils& files, const std::string& path, plist_type rootType)
{
    const Data data = files.getDataFromFile(path);
    // The library takes a 32-bit size, so a larger file is refused rather than cut.
    if (data.isNull() || data.getSize() > UINT32_MAX)
        return nullptr;
    const auto size = static_cast<std::size_t>(data.getSize());
    // XML may not hold a zero byte at all; a binary list may, but not in a string.
    const bool isBinary = plist_is_binary(reinterpret_cast<const char*>(data.getBytes()), static_cast<uint32_t>(size));
    if (isBinary ? binaryPlistHasZeroCharacter(data.getBytes(), size)
                 : std::memchr(data.getBytes(), 0, size) != nullptr)
    {
        log("FileUtils: the property list %s holds a zero character and is not read", path.c_str());
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.getBytes()), static_cast<uint32_t>(data.getSize()), &root);
    // Owned before the type is checked, so a root of the wrong type is freed on return.
    PlistPtr owned(root);
    if (root == nullptr || plist_get_node_type(root) != rootType)
        return nullptr;
    return owned;
}

bool writeAll(int fd, const char* bytes, std::size_t length)
{
    while (length > 0)
    {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped. A
        // result of 0 ends it, as it could otherwise spin forever.
        const ssize_t written = ::write(fd, bytes, length);
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// Readers of `path` see the old file or the whole new one, never a torn write.
bool writeAtomically(const std::string& path, const char* bytes, std::size_t length)
{
    // The temporary file lies beside the target because rename cannot cross file systems. mkstemp
    // replaces the X characters in place.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // Without fsync before the rename, a crash could leave the new name pointing at data that
    // never reached the disk.
    bool isWritten = writeAll(fd, bytes, length) && fsync(fd) == 0;
    // close comes first in the condition so that it runs even after a failed write.
    isWritten = (::close(fd) == 0) && isWritten;
    // mkstemp gives access to the owner only, hence the chmod before the file takes its final
    // name.
    if (isWritten)
        isWritten = chmod(temporary.c_str(), 0644) == 0 && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!isWritten)
        std::remove(temporary.c_str());
    return isWritten;
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    if (s_sharedFileUtils != nullptr)
        return s_sharedFileUtils;

    // After a failed init the pointer is null again, so this caller gets null and the next call
    // makes a new attempt.
    s_sharedFileUtils = new FileUtilsApple();
    if (!s_sharedFileUtils->init())
    {
        delete s_sharedFileUtils;
        s_sharedFileUtils = nullptr;
    }
    return s_sharedFileUtils;
}

FileUtilsApple* FileUtilsApple::getInstance()
{
    // The cast is unchecked: the shared instance must be a FileUtilsApple, as the one created
    // above is. Null stays null.
    return static_cast<FileUtilsApple*>(FileUtils::getInstance());
}

FileUtilsApple::FileUtilsApple()
{
    setBundlePath({});
}

FileUtilsApple::~FileUtilsApple() = default;

void FileUtilsApple::setBundlePath(const std::string& directory)
{
    _bundlePath = absoluteDirectory(directory.empty() ? "Resources" : directory);
    // Cached results may point into the previous bundle directory, so they are dropped with it.
    purgeFullPathCache();
}

const std::string& FileUtilsApple::getBundlePath() const
{
    return _bundlePath;
}

void FileUtilsApple::setWritablePath(const std::string& directory)
{
    // Kept as given and resolved by each getWritablePath call; an empty string brings back the
    // default.
    _writablePath = directory;
}

std::string FileUtilsApple::getWritablePath() const
{
    const std::string path = absoluteDirectory(_writablePath.empty() ? defaultWritablePath() : _writablePath);
    std::error_code ignored;
    // A failure to create the directory is not reported; the path is returned all the same.
    fs::create_directories(path, ignored);
    return path;
}

bool FileUtilsApple::createDirectory(const std::string& path)
{
    // A directory that already exists gives false as well, and so does a file or a dangling link
    // of that name.
    if (anythingAt(path))
        return false;
    std::error_code error;
    fs::create_directories(path, error);
    return !error && fs::is_directory(path, error);
}

bool FileUtilsApple::removeDirectory(const std::string& path)
{
    if (!anythingAt(path))
        return false;
    std::error_code error;
    // Deletes the contents recursively; links inside the tree are removed, not followed. A plain
    // file at the path is deleted too.
    fs::remove_all(path, error);
    return !error;
}

VariantMap FileUtilsApple::getVariantMapFromFile(const std::string& filename)
{
    // A file that cannot be read or parsed, or whose root is not a dictionary, gives the same
    // empty map as an empty dictionary.
    const PlistPtr root = readPlist(*this, fullPathForFilename(filename), PLIST_DICT);
    return root ? toVariantMap(root.get()) : VariantMap();
}

VariantVector FileUtilsApple::getVariantVectorFromFile(const std::string& filename)
{
    const PlistPtr root = readPlist(*this, fullPathForFilename(filename), PLIST_ARRAY);
    return root ? toVariantVector(root.get()) : VariantVector();
}

bool FileUtilsApple::writeToFile(const VariantMap& dict, const std::string& fullPath)
{
    if (fullPath.empty())
        return false;

    Variant root(dict);
    const PlistPtr plist(toPlist(root));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(plist.get(), &xml, &length);
    if (xml == nullptr)
        return false;
    const bool isWritten = writeAtomically(fullPath, xml, length);
    plist_to_xml_free(xml);
    return isWritten;
}

bool FileUtilsApple::isFileExistInternal(const std::string& path) const
{
    if (path.empty())
        return false;
    if (isAbsolutePath(path))
        return existsAt(path);

    // "ui/main.plist" splits into "ui/" and "main.plist". A trailing slash leaves an empty file
    // name, which bundleResourcePath answers with not found.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return !bundleResourcePath({}, path).empty();
    return !bundleResourcePath(path.substr(0, slash + 1), path.substr(slash + 1)).empty();
}

std::string FileUtilsApple::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename)
{
    if (!isAbsolutePath(directory))
        return bundleResourcePath(directory, filename);

    std::string path = directory;
    if (path.back() != '/')
        path += '/';
    path += filename;
    return existsAt(path) ? path : std::string();
}

std::string FileUtilsApple::bundleResourcePath(const std::string& directory, const std::string& filename) const
{
    if (filename.empty())
        return {};
    std::string path = _bundlePath + directory;
    // The bundle path already ends with a slash, so only the directory may lack one: "img" and
    // "a.png" append "img/a.png".
    if (!directory.empty() && directory.back() != '/')
        path += '/';
    path += filename;
    return existsAt(path) ? path : std::string();
}

} // namespace engine

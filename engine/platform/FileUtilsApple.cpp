#include "platform/FileUtilsApple.h"

#include <plist/plist.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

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
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool anythingAt(const std::string& path)
{
    struct stat info;
    return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::string defaultWritablePath()
{
    const char* override = std::getenv("KV2_DATA_DIR");
    if (override != nullptr && *override != '\0')
        return override;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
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
        char* text = nullptr;
        plist_get_string_val(node, &text);
        Variant value(text);
        std::free(text);
        return value;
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
    case Variant::Type::INTEGER: return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value.asInt())));
    case Variant::Type::FLOAT:
    case Variant::Type::DOUBLE: return plist_new_real(value.asDouble());
    case Variant::Type::BOOLEAN: return plist_new_bool(value.asBool());
    case Variant::Type::STRING: return plist_new_string(value.asString().c_str());
    case Variant::Type::VECTOR:
    {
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

// The root of the property list at `path` when it has the given type, else null.
PlistPtr readPlist(FileUtils& files, const std::string& path, plist_type rootType)
{
    const Data data = files.getDataFromFile(path);
    if (data.isNull() || data.getSize() > UINT32_MAX)
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.getBytes()), static_cast<uint32_t>(data.getSize()), &root);
    PlistPtr owned(root);
    if (root == nullptr || plist_get_node_type(root) != rootType)
        return nullptr;
    return owned;
}

bool writeAll(int fd, const char* bytes, std::size_t length)
{
    while (length > 0)
    {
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
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool isWritten = writeAll(fd, bytes, length) && fsync(fd) == 0;
    isWritten = (::close(fd) == 0) && isWritten;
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
    purgeFullPathCache();
}

const std::string& FileUtilsApple::getBundlePath() const
{
    return _bundlePath;
}

void FileUtilsApple::setWritablePath(const std::string& directory)
{
    _writablePath = directory;
}

std::string FileUtilsApple::getWritablePath() const
{
    const std::string path = absoluteDirectory(_writablePath.empty() ? defaultWritablePath() : _writablePath);
    std::error_code ignored;
    fs::create_directories(path, ignored);
    return path;
}

bool FileUtilsApple::createDirectory(const std::string& path)
{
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
    fs::remove_all(path, error);
    return !error;
}

VariantMap FileUtilsApple::getVariantMapFromFile(const std::string& filename)
{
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
    if (!directory.empty() && directory.back() != '/')
        path += '/';
    path += filename;
    return existsAt(path) ? path : std::string();
}

} // namespace engine

#include "LocalShareSheets.h"

#include "JsonFile.h"

#include "Online/InstagramIOS.h"
#include "Online/TwitterIOS.h"

#include "base/Log.h"
#include "platform/MainQueue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include <sys/stat.h>

namespace {

// Whole or not at all: a full disk leaves no half picture behind.
bool writeWhole(const std::string& path, const std::string& bytes)
{
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0)
    {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace

LocalShareSheets::LocalShareSheets(const std::string& documentsDirectory)
    : msDocuments(documentsDirectory.empty() || documentsDirectory.back() == '/' ? documentsDirectory
                                                                                   : documentsDirectory + "/"),
      msShared(msDocuments + kSharedFolder)
{
}

LocalShareSheets::~LocalShareSheets() = default;

bool LocalShareSheets::canComposeFor(const std::string& service) const
{
    return mbComposeSheet && service == TwitterIOS::kService;
}

bool LocalShareSheets::canOpenURL(const std::string& url) const
{
    return mbInstagramInstalled && url == InstagramIOS::kAppAddress;
}

std::string LocalShareSheets::sharedPathFor(const std::string& path) const
{
    if (msDocuments.empty() || path.compare(0, msDocuments.size(), msDocuments) != 0)
        return std::string();
    const std::string name = path.substr(msDocuments.size());
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return std::string();
    return msShared + name;
}

bool LocalShareSheets::copyIntoShared(const std::string& path, const std::string& target) const
{
    std::ifstream source(path, std::ios::binary);
    if (!source)
    {
        engine::log("LocalShareSheets: %s cannot be read; nothing shared", path.c_str());
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (::mkdir(msShared.c_str(), 0755) != 0 && errno != EEXIST)
    {
        engine::log("LocalShareSheets: the folder %s cannot be made (%s); nothing shared", msShared.c_str(),
                    std::strerror(errno));
        return false;
    }
    if (!writeWhole(target, bytes))
    {
        engine::log("LocalShareSheets: %s cannot be written (%s); nothing shared", target.c_str(),
                    std::strerror(errno));
        return false;
    }
    return true;
}

bool LocalShareSheets::presentComposeSheet(const ComposeSheet& sheet, std::function<void(bool done)> dismissed)
{
    if (!canComposeFor(sheet.service))
        return false;
    ++miComposeSheetsShown;
    bool done = mbComposeDone;
    if (done)
    {
        const std::string target = sharedPathFor(sheet.imagePath);
        done = !target.empty() && copyIntoShared(sheet.imagePath, target);
        if (done && !writeWhole(target + ".txt", sheet.initialText))
        {
            engine::log("LocalShareSheets: %s.txt cannot be written; nothing shared", target.c_str());
            std::remove(target.c_str());
            done = false;
        }
        if (done)
            engine::log("LocalShareSheets: the picture and its text are in %s", msShared.c_str());
    }
    std::weak_ptr<bool> alive = mpAlive;
    engine::MainQueue::getInstance()->post([alive, done, dismissed = std::move(dismissed)] {
        if (!alive.expired() && dismissed)
            dismissed(done);
    });
    return true;
}

bool LocalShareSheets::presentOpenInMenu(const Document& document)
{
    const std::string target = sharedPathFor(document.path);
    if (target.empty() || !copyIntoShared(document.path, target))
        return false;
    rapidjson::Document description;
    description.SetObject();
    auto& allocator = description.GetAllocator();
    description.AddMember("UTI", rapidjson::Value(document.uti.c_str(), allocator), allocator);
    rapidjson::Value annotation(rapidjson::kObjectType);
    for (const auto& [key, value] : document.annotation)
        annotation.AddMember(rapidjson::Value(key.c_str(), allocator), rapidjson::Value(value.c_str(), allocator),
                             allocator);
    description.AddMember("annotation", annotation, allocator);
    if (!JsonFile::write(target + ".json", description))
    {
        engine::log("LocalShareSheets: %s.json cannot be written; nothing shared", target.c_str());
        std::remove(target.c_str());
        return false;
    }
    ++miDocumentSheetsShown;
    return true;
}

/*
 * Save and settings entries live in two separate maps, so one name can stand in both without
 * clashing, and a write replaces the whole former entry. Readers get a copy of the bytes. The
 * shared instance is made on first use; after destroyInstance the next getInstance starts with
 * empty maps.
 */
#include "Progress/CloudSaveManager.h"

#include <cstring>

namespace {

CloudSaveManager* instance = nullptr;

// A length of -1 stores the text with its terminating NUL.
std::string entryBytes(const char* data, int length)
{
    // The text must be NUL-terminated here: "ab" is stored as 3 bytes.
    if (length < 0)
        return std::string(data, std::strlen(data) + 1);
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace

CloudSaveManager* CloudSaveManager::getInstance()
{
    if (instance == nullptr)
        instance = new CloudSaveManager();
    return instance;
}

void CloudSaveManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

std::string CloudSaveManager::readSave(const std::string& name)
{
    const auto found = mSave.find(name);
    // A missing name reads the same as an entry stored with length 0.
    return found != mSave.end() ? found->second : std::string();
}

bool CloudSaveManager::writeSave(const std::string& name, const char* data, int length, bool)
{
    mSave[name] = entryBytes(data, length);
    return true;
}

std::string CloudSaveManager::readSettings(const std::string& name)
{
    const auto found = mSettings.find(name);
    return found != mSettings.end() ? found->second : std::string();
}

bool CloudSaveManager::writeSettings(const std::string& name, const char* data, int length)
{
    mSettings[name] = entryBytes(data, length);
    return true;
}

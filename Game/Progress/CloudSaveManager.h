#pragma once

#include <map>
#include <string>

// The save container: named entries of the save and settings archives. This form keeps them
// in memory only.
class CloudSaveManager
{
public:
    static CloudSaveManager* getInstance();
    static void destroyInstance();

    std::string readSave(const std::string& name);
    bool writeSave(const std::string& name, const char* data, int length, bool noDump = false);
    std::string readSettings(const std::string& name);
    bool writeSettings(const std::string& name, const char* data, int length);

private:
    std::map<std::string, std::string> mSave;
    std::map<std::string, std::string> mSettings;
};

/*
 * Feeds the sound and music tables row by row into the AudioManager; both loaders share one
 * routine and differ only in the path and the member function called for each row.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"
#include "Foundation/AudioManager.h"

namespace {

using AddVariant = void (AudioManager::*)(int, const std::string&, float);

// Sequential reading: a short row reuses the name and the volume of the row before.
void loadVariants(const char* path, AddVariant add)
{
    AudioManager* manager = AudioManager::GetInstance();
    // Without an audio manager the table is not even opened.
    if (manager == nullptr)
        return;
    ConfigTableReader table(path);
    int id = 0;
    std::string name;
    // Holds until the first row that gives a volume.
    float volume = 100.0f;
    while (table.NextRow())
    {
        id = table.GetLenientInt(0);
        if (table.HasField(1))
            name = table.GetText(1);
        if (table.HasField(2))
            volume = table.GetLenientFloat(2);
        (manager->*add)(id, name, volume);
    }
}

} // namespace

void Config::LoadSounds()
{
    loadVariants("Config/sound.csv", &AudioManager::AddSound);
}

void Config::LoadMusic()
{
    loadVariants("Config/music.csv", &AudioManager::AddMusic);
}

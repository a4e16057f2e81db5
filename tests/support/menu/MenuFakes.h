#pragma once

#include "Foundation/AudioManagerImpl.h"
#include "Kingdom/MainMenuScene.h"
#include "UI/KVPopup.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class GameRuleset;
class PopupData;
class VillageDefinition;

namespace menusupport {

// One sound call as it reached the player, with the effects volume at that moment.
struct SoundCall
{
    std::string what; // "play", "stop", "stop all", "music"
    int id;
    bool loop;
    float volume;
};

// Gives the running sound manager one file per sound and music id and a player that records
// instead of playing. Looping sounds count as playing until stopped.
class SoundRecorder : public AudioManagerImpl
{
public:
    // Installs itself on AudioManager (created when missing); the manager owns it.
    static SoundRecorder* install();

    int plays(int id) const;
    bool isLooping(int id) const { return mLooping.count(id) != 0; }
    std::vector<SoundCall> calls;

    std::uint32_t PlaySoundFile(const AudioData* data, bool loop, bool paused, float unused, float pitch) override;
    void PlayMusic(const AudioData* data, bool crossFade, bool paused, bool loop) override;
    void StopSound(const AudioData* data) override;
    void StopEffect(std::uint32_t) override {}
    void StopAllSounds() override;
    void ApplyMusicVolume() override {}
    void ApplySfxVolume() override {}
    void RegisterSound(const AudioData*) override {}
    void RegisterMusic(const AudioData*) override {}
    bool IsSoundPlaying(const AudioData* data) const override;
    void ResumeMusic() override {}
    void PauseMusic() override {}
    void PauseLoopingSounds() override {}
    void ResumeLoopingSounds() override {}
    void PauseAllSounds() override {}
    void ResumeAllSounds() override {}

private:
    std::set<int> mLooping;
};

// A popup of the types another subsystem builds (confirmation 20, the log-in prompts 34 and 35,
// the cloud warning 51, whose two answers are its yes and no):
// it keeps what its request carried.
class FakeMenuPopup : public KVPopup
{
public:
    static FakeMenuPopup* create(KVScene* scene, KVPopupType type);
    void SetInteractive(bool interactive) override { this->interactive = interactive; }

    bool interactive = false;
    std::string header;
    std::string text;
    std::function<void()> yes;          // the confirmation's yes
    std::function<void()> no;           // the confirmation's no
    std::function<void(bool)> loggedIn; // the log-in's outcome
    std::function<void()> cancel;       // the log-in's closed callback

private:
    FakeMenuPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
};

// Creator rows for 20, 34, 35 and 51 that open FakeMenuPopups (kept in `opened`), and the real
// loading, sex choice, options, message, name and developers' message popups.
struct MenuPopups
{
    MenuPopups();
    ~MenuPopups();
    FakeMenuPopup* last(KVPopupType type) const;
    std::vector<FakeMenuPopup*> opened;
};

// What the main menu asks of the games service, switchable, with the calls counted.
struct FakeSocialServices
{
    FakeSocialServices();
    ~FakeSocialServices();
    bool anyServiceAvailable = true;
    bool playGamesAvailable = false; // as on this platform
    bool loggedIn = false;
    int leaderboardsShown = 0;
};

// The loading stages as the menu calls them, in order ("save", "terms", "social", "dynamic",
// "notifications"); the save and terms stages complete when the test says.
struct FakeLoadingStages
{
    FakeLoadingStages();
    ~FakeLoadingStages();
    void completeSave();
    void completeTerms();
    int count(const std::string& stage) const;
    std::vector<std::string> calls;
    std::function<void()> saveDone;
    std::function<void()> termsDone;
};

// One scene factory call of the builders, with its arguments.
struct BuiltScene
{
    std::string factory; // "board with ruleset", "board", "village", "kingdom"
    int boardKind;
    int origin;
    const void* target; // the ruleset or the village
    int last;
};

// Replaces the four scene factories of the builders by recorders that build bare scenes.
struct SceneFactoryRecorder
{
    SceneFactoryRecorder();
    ~SceneFactoryRecorder();
    std::vector<BuiltScene> built;
};

// The real main menu with its popup requests recorded; `refuse` makes the scene refuse a type.
class RecordingMainMenuScene : public MainMenuScene
{
public:
    struct Request
    {
        KVPopupType type;
        bool queued;
        bool admitted;
    };

    static RecordingMainMenuScene* create(bool initialize);
    bool CanSceneShowPopup(KVPopupType type, PopupData* payload, bool queueIfRefused) override;

    std::vector<Request> requests;
    std::set<KVPopupType> refuse;
    int count(KVPopupType type) const;
};

// For screens built on a fresh director in a test (the gallery among them): the menu of a new
// (`freshStart`) or returning player, already showing its loop; the profile and the hub must
// exist. `seconds` of frames are run after it entered.
MainMenuScene* runMainMenu(bool freshStart, float seconds = 3.0f);
// The sex choice popup (32) or the developers' message (54, +10 runes, +500 gold) on a scene.
bool openSexChoice(KVScene* scene);
bool openMessageFromDevs(KVScene* scene);
// From a menu showing: the intro runs for `seconds`.
void runIntro(MainMenuScene* menu, float seconds);
// Frames of 1/60 s, each drawn, or with `draw` false only stepped (their draw commands dropped).
void runFor(float seconds, bool draw = true);

} // namespace menusupport

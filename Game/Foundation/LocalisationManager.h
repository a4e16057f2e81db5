#pragma once

#include "text/FontDefinition.h"
#include "text/TTFConfig.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace engine {
class Label;
}

// The game's languages; the order fixes the string table's column pairs.
enum SupportedLanguage
{
    kLanguageEnglish = 0,
    kLanguageGerman = 1,
    kLanguagePolish = 2,
    kLanguageKorean = 3,
    kLanguageFrench = 4,
    kLanguageChineseSimplified = 5,
    kLanguageChineseTraditional = 6,
    kLanguageRussian = 7,
    kLanguageSpanish = 8,
    kLanguageItalian = 9,
    kLanguageCount = 10,
};

struct FontStyle
{
    std::string mFontName;
    int miFontSize = 0;
    engine::TTFConfig mTTFConfig;
};

// Where the village names already given are kept: the player's profile, which the application
// connects. Unset, no name counts as given and none is recorded.
struct LocalisationManagerHooks
{
    std::function<std::set<int>()> getUsedVillageNameIds;
    std::function<void()> clearUsedVillageNameIds;
    std::function<void(int id)> addUsedVillageNameId;
};

// Every visible text of the game, found by key in the string table for the current language
// and the player's grammatical gender; also the game's font styles and its labels.
class LocalisationManager
{
public:
    static constexpr int kFontStyleCount = 11;

    static void Create();
    static LocalisationManager* GetInstance() { return spInstance; }
    // The game keeps the manager for the whole run; tests start over with this.
    static void Destroy();

    static void SetHooks(LocalisationManagerHooks hooks);
    static const LocalisationManagerHooks& GetHooks();

    // The text of `key`, or the key itself while there are no texts.
    static std::string Localised(const std::string& key);
    // A label in the style, or a plain label of the text while there are no texts.
    static engine::Label* MakeLabel(const std::string& text, int style,
                                    engine::TextHAlignment alignment = engine::TextHAlignment::LEFT,
                                    unsigned int maxLineWidth = 0);

    std::string GetString(std::string key) const;
    std::string GetStringMale(std::string key) const;
    std::string GetStringFemale(std::string key) const;
    // The text of `key` for a count shown beside it. A cell may hold the forms for one, a few and
    // many split by '|' (the Slavic languages need three); other cells are one form for all.
    std::string GetCountString(std::string key, long long count) const;
    static std::string LocalisedCount(const std::string& key, long long count);
    // Which of a cell's '|' forms reads right for the count in the language: 0, 1 or 2.
    static int CountForm(int language, long long count);
    bool HasKey(const std::string& key) const;

    void SetPlayerSex(bool isMale);
    int GetCurrentLanguage() const { return miCurrentLanguage; }
    void SetLanguage(int language);
    int GetNextEnabledLanguage() const;
    // Whether every text is written in the language, so that the options and the device's
    // locale may choose it.
    static bool IsLanguageOffered(int language);

    std::string GetRandomPlaceholderVillageName();

    engine::Label* CreateLabel(const std::string& text, int style, engine::TextHAlignment alignment,
                               unsigned int maxLineWidth) const;
    void ApplyFontStyle(engine::Label* label, int style) const;
    std::string GetRegularFontName() const;
    engine::TTFConfig GetTrueTypeConfig(int style) const;

    const FontStyle& GetFontStyle(int style) const { return mFontStyles[style]; }

private:
    LocalisationManager();

    int DetectLanguage() const;
    void LoadStringTable();
    void FillFontStyles();
    void ApplyLabelLook(engine::Label* label) const;
    const std::pair<std::string, std::string>* Find(const std::string& lowerKey) const;

    static LocalisationManager* spInstance;

    bool mbEnabled[kLanguageCount];
    int miPreferFemale = 1;
    int miCurrentLanguage = -1;
    std::map<std::string, std::pair<std::string, std::string>> mStrings;
    // Keys of the current language shown in English whose fallback is not yet logged.
    mutable std::set<std::string> mUntranslated;
    // Keys whose translation lost a format marker of the English text; shown in English, logged once.
    mutable std::set<std::string> mMarkerLost;
    // Keys asked whose text is empty in both forms, logged once each.
    mutable std::set<std::string> mReportedEmpty;
    FontStyle mFontStyles[kFontStyleCount];
};

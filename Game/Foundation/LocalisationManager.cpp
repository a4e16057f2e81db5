/*
 * Supplies the game's texts and label fonts in one current language. The constructor picks that
 * language, from the settings or the device, then loads the matching columns of the string table
 * and fills the font styles; SetLanguage repeats those last two steps. Lookups lower-case the key
 * and go through Find, which also logs, once per key, the texts that had to fall back to English.
 * The static helpers work without an instance by returning the key or a plain label. Placeholder
 * village names come from a second file, with the used ids kept behind hooks.
 */
#include "Foundation/LocalisationManager.h"

#include "Foundation/Settings.h"
#include "Foundation/StringListReader.h"
#include "Foundation/Text.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "platform/Application.h"
#include "platform/DeviceText.h"
#include "renderer/BlendFunc.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

LocalisationManager* LocalisationManager::spInstance = nullptr;

namespace {

const char* const kStringTable = "Config/stringdb.csv";
const char* const kVillageNames = "Config/village_names.csv";
const char* const kRegularFont = "AmericanTypewriter";
const char* const kCondensedFont = "AmericanTypewriter-Condensed";
const char* const kBoldFont = "AmericanTypewriter-CondensedBold";

struct StyleRow
{
    bool bold;
    int size;
};

// Indexed by style number, in pairs of regular and bold: style 4 is regular 24, style 5 bold 24,
// and the last, 10, exists only as bold 65. A row left out at the end would silently give size 0.
const StyleRow kStyles[LocalisationManager::kFontStyleCount] = {
    {false, 18}, {true, 18}, {false, 20}, {true, 20}, {false, 24}, {true, 24},
    {false, 30}, {true, 30}, {false, 40}, {true, 40}, {true, 65},
};

// Changes only the ASCII letters, so the bytes of UTF-8 characters pass through untouched and the
// result does not depend on the system locale.
std::string lowerCased(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isValidLanguage(int language)
{
    return language >= 0 && language < kLanguageCount;
}


// For log lines only. Indexed by language number, so the order must follow the language constants.
const char* const kLanguageNames[kLanguageCount] = {"English", "German",  "Polish",  "Korean",  "French",
                                                    "Chinese (simplified)", "Chinese (traditional)",
                                                    "Russian", "Spanish", "Italian"};

engine::PlatformLanguage deviceLanguage()
{
    // Before the application object exists the language is worked out from the platform's
    // preferred identifier instead.
    if (engine::Application* application = engine::Application::getInstance())
        return application->getCurrentLanguage();
    return engine::Application::languageForIdentifier(engine::Application::preferredLanguageIdentifier());
}

// The male and female forms starting at field `male`; a field the row lacks is empty.
std::pair<std::string, std::string> formsAt(const std::vector<std::string>& fields, std::size_t male)
{
    // Quotes are removed wherever they stand in the field, not just around it.
    const auto field = [&](std::size_t at) { return at < fields.size() ? RemoveCharacter(fields[at], '"') : std::string(); };
    return {field(male), field(male + 1)};
}

// The printf and numbered markers of a text: the unnumbered ones in order (their order is the
// arguments' order), then the numbered ones sorted (a translation may reorder them).
std::vector<std::string> formatMarkers(const std::string& text)
{
    std::vector<std::string> ordered;
    std::vector<std::string> numbered;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%')
        {
            // "%%" prints a percent sign and takes no argument; skipping both characters keeps the
            // second one from starting a marker of its own.
            if (i + 1 < text.size() && text[i + 1] == '%')
            {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            bool positional = false;
            std::size_t digits = end;
            while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
                ++digits;
            // Digits make a marker numbered only when a '$' follows: "%2$s" is numbered, while in
            // "%05d" the digits are a width and the marker stays in the ordered list.
            if (digits > end && digits < text.size() && text[digits] == '$')
            {
                positional = true;
                end = digits + 1;
            }
            while (end < text.size() && std::string("-+#0123456789.l").find(text[end]) != std::string::npos)
                ++end;
            // Without a conversion letter the '%' is plain text. In "50% off" the space is neither
            // a flag nor a conversion, so nothing is recorded.
            if (end < text.size() && std::string("disufgxXc@").find(text[end]) != std::string::npos)
            {
                (positional ? numbered : ordered).push_back(text.substr(i, end + 1 - i));
                i = end;
            }
        }
        else if (text[i] == '{')
        {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            // At least one digit and a closing brace are required: "{0}" counts, "{}" and "{name}"
            // do not.
            if (end > i + 1 && end < text.size() && text[end] == '}')
            {
                numbered.push_back(text.substr(i, end + 1 - i));
                i = end;
            }
        }
    }
    // Sorting makes "%2$s of %1$d" and "%1$d of %2$s" give the same list, whereas "%s of %d" and
    // "%d of %s" stay different, since there the order decides which argument is printed.
    std::sort(numbered.begin(), numbered.end());
    ordered.insert(ordered.end(), numbered.begin(), numbered.end());
    return ordered;
}

LocalisationManagerHooks& hooks()
{
    // A local static, so hooks can be set before Create and outlive Destroy.
    static LocalisationManagerHooks value;
    return value;
}

} // namespace

// Replaces the whole set, so a caller that changes one function should start from a copy of
// GetHooks. The parameter hides the function of the same name, hence the "::" below.
void LocalisationManager::SetHooks(LocalisationManagerHooks hooks)
{
    ::hooks() = std::move(hooks);
}

const LocalisationManagerHooks& LocalisationManager::GetHooks()
{
    return hooks();
}

// Settings should exist by now: the constructor reads the stored language from it, and without it
// a detected language is not remembered.
void LocalisationManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    // The label fonts are named by their family; the bundle maps them to faces of this system.
    static bool fontsMapped = false;
    // Mapping is done once per process, even if the manager is destroyed and created again; a
    // failed attempt is repeated at the next Create.
    if (!fontsMapped)
    {
        const std::string aliases = engine::FileUtils::getInstance()->fullPathForFilename("fonts.conf");
        fontsMapped = !aliases.empty() && engine::addFontConfigurationFile(aliases);
        if (!fontsMapped)
            engine::log("LocalisationManager::Create fonts.conf did not load; labels use the nearest system faces");
    }
    spInstance = new LocalisationManager();
}

// Clearing the pointer lets Create pass its assertion again and sends the static helpers to their
// fallbacks.
void LocalisationManager::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}

// Without a manager the key comes back as given; with one, an unknown key comes back lower-cased.
std::string LocalisationManager::Localised(const std::string& key)
{
    return spInstance != nullptr ? spInstance->GetString(key) : key;
}

engine::Label* LocalisationManager::MakeLabel(const std::string& text, int style, engine::TextHAlignment alignment,
                                              unsigned int maxLineWidth)
{
    engine::Label* label = spInstance != nullptr ? spInstance->CreateLabel(text, style, alignment, maxLineWidth) : nullptr;
    if (label == nullptr)
    {
        // The fallback label carries the text alone: style, alignment and line width are not
        // applied.
        label = engine::Label::create();
        label->setString(text);
    }
    return label;
}

// The order matters: the enabled flags are needed to judge the stored language and to detect one,
// and both the table and the fonts depend on the language chosen.
LocalisationManager::LocalisationManager()
{
    for (int language = 0; language < kLanguageCount; ++language)
        mbEnabled[language] = IsLanguageOffered(language);

    Settings* settings = Settings::GetInstance();
    const int stored = settings != nullptr ? settings->miCurrentLanguage : -1;
    // A stored value outside the ten languages would index past the table's columns, and one no
    // longer offered would show untranslated texts: detect the language again instead.
    if (isValidLanguage(stored) && mbEnabled[stored])
        miCurrentLanguage = stored;
    else
    {
        miCurrentLanguage = DetectLanguage();
        if (settings != nullptr)
            settings->miCurrentLanguage = miCurrentLanguage;
    }
    LoadStringTable();
    FillFontStyles();
}

// Translates the platform's language number into the game's own. The two numberings are separate,
// so a new language needs a case here as well as a place in IsLanguageOffered.
int LocalisationManager::DetectLanguage() const
{
    const int platform = static_cast<int>(deviceLanguage());
    int language = kLanguageEnglish;
    switch (platform)
    {
    case 0: language = kLanguageEnglish; break;
    case 1: language = kLanguageChineseSimplified; break;
    case 2: language = kLanguageChineseTraditional; break;
    case 3: language = kLanguageFrench; break;
    case 4: language = kLanguageItalian; break;
    case 5: language = kLanguageGerman; break;
    case 6: language = kLanguageSpanish; break;
    case 8: language = kLanguageRussian; break;
    case 9: language = kLanguageKorean; break;
    case 15: language = kLanguagePolish; break;
    default:
        engine::log("Locale (%d) not supported, fallback to English", platform);
        return kLanguageEnglish;
    }
    // A Korean device ends here: 9 maps to Korean, which IsLanguageOffered leaves out, so the game
    // starts in English.
    if (!mbEnabled[language])
    {
        engine::log("SupportedLanguage::%d not enabled, fallback to English", language);
        return kLanguageEnglish;
    }
    return language;
}

void LocalisationManager::LoadStringTable()
{
    // The three sets of marks describe the language loaded before, so they go together with its
    // texts.
    mStrings.clear();
    mUntranslated.clear();
    mReportedEmpty.clear();
    mMarkerLost.clear();
    const std::vector<std::string> lines = SplitString(ReadFileToString(kStringTable), "\n", false);
    if (lines.size() < 2)
        return;
    // Field 0 is the key, then each language has a male and a female field: language 0 uses fields
    // 1 and 2, language 2 uses fields 5 and 6.
    const std::size_t male = 2 * static_cast<std::size_t>(miCurrentLanguage) + 1;
    for (std::size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<std::string> fields = SplitString(lines[i], "\t", false);
        std::string key = RemoveCharacter(fields.empty() ? std::string() : fields[0], '"');
        // When a key appears twice, the first row stored wins. Keys are stored as written but
        // looked up in lower case, so the file has to spell them in lower case.
        if (key.empty() || mStrings.count(key) != 0)
            continue;
        std::pair<std::string, std::string> forms = formsAt(fields, male);
        // A text not yet translated shows in English rather than as nothing.
        if (forms.first.empty() && forms.second.empty() && miCurrentLanguage != kLanguageEnglish)
        {
            forms = formsAt(fields, 1);
            if (!forms.first.empty() || !forms.second.empty())
                mUntranslated.insert(key);
        }
        else if (miCurrentLanguage != kLanguageEnglish)
        {
            // A translation that lost a marker would print the wrong value or read past the
            // arguments; the English text says the right thing.
            const std::pair<std::string, std::string> english = formsAt(fields, 1);
            // The male English form is the reference for both translated forms. An empty form is
            // not compared, as many texts need no female one, but one bad form replaces both with
            // the English pair.
            const std::vector<std::string> wanted = formatMarkers(english.first);
            const auto lost = [&](const std::string& text) { return !text.empty() && formatMarkers(text) != wanted; };
            if (!wanted.empty() && (lost(forms.first) || lost(forms.second)))
            {
                forms = english;
                mMarkerLost.insert(key);
            }
        }
        // A row without even the English text (an empty line is one) is left out.
        if (fields.size() <= male && mUntranslated.count(key) == 0)
            continue;
        // A row that is long enough but blank in both languages is still stored, so Find can
        // report it as empty rather than treat its key as unknown.
        mStrings.emplace(std::move(key), std::move(forms));
    }
}

void LocalisationManager::FillFontStyles()
{
    for (int style = 0; style < kFontStyleCount; ++style)
    {
        // Only the regular face depends on the language, which is why the styles are filled again
        // after every change of language.
        mFontStyles[style].mFontName = kStyles[style].bold ? kBoldFont : GetRegularFontName();
        mFontStyles[style].miFontSize = kStyles[style].size;
        mFontStyles[style].mTTFConfig = engine::TTFConfig();
    }
}

// Expects a key already in lower case. The pointer leads into the table and is valid only until
// LoadStringTable clears it. The sets of marks change even though the method is const, because
// they only control logging.
const std::pair<std::string, std::string>* LocalisationManager::Find(const std::string& lowerKey) const
{
    const auto found = mStrings.find(lowerKey);
    if (found == mStrings.end())
        return nullptr;
    const auto untranslated = mUntranslated.find(lowerKey);
    if (untranslated != mUntranslated.end())
    {
        engine::log("LocalisationManager::GetString '%s' has no %s text, English shown", lowerKey.c_str(),
                    kLanguageNames[miCurrentLanguage]);
        // Once is enough to find it; the text stays English.
        mUntranslated.erase(untranslated);
    }
    const auto markerLost = mMarkerLost.find(lowerKey);
    if (markerLost != mMarkerLost.end())
    {
        engine::log("LocalisationManager::GetString '%s' lost a format marker in %s, English shown", lowerKey.c_str(),
                    kLanguageNames[miCurrentLanguage]);
        mMarkerLost.erase(markerLost);
    }
    // The insert stands last so that a key is remembered only when both forms are empty; its
    // result is true the first time, which limits the log to one line per key.
    if (found->second.first.empty() && found->second.second.empty() && mReportedEmpty.insert(lowerKey).second)
        engine::log("LocalisationManager::GetString '%s' has no text in %s", lowerKey.c_str(),
                    kLanguageNames[miCurrentLanguage]);
    return &found->second;
}

// Gives the female form only when the player is set as female and the row has one; otherwise the
// male form serves for everyone. An unknown key is returned in lower case, which makes a missing
// text visible on screen.
std::string LocalisationManager::GetString(std::string key) const
{
    key = lowerCased(std::move(key));
    const auto* forms = Find(key);
    if (forms == nullptr)
        return key;
    if (miPreferFemale == 1 && !forms->second.empty())
        return forms->second;
    return forms->first;
}

std::string LocalisationManager::GetStringMale(std::string key) const
{
    key = lowerCased(std::move(key));
    const auto* forms = Find(key);
    return forms != nullptr ? forms->first : key;
}

std::string LocalisationManager::GetStringFemale(std::string key) const
{
    key = lowerCased(std::move(key));
    const auto* forms = Find(key);
    if (forms == nullptr)
        return key;
    return !forms->second.empty() ? forms->second : forms->first;
}

// Gives 0 for one, 1 for few and 2 for many. In Polish 1 gives 0, 22 gives 1, and 5, 12 and 21
// give 2. In Russian 21 also gives 0, but 11 gives 2. Other languages use only 0 and 2. The sign
// is ignored.
int LocalisationManager::CountForm(int language, long long count)
{
    const long long n = count < 0 ? -count : count;
    const long long last = n % 10;
    const long long lastTwo = n % 100;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    if (language == kLanguagePolish)
        return n == 1 ? 0 : (few ? 1 : 2);
    if (language == kLanguageRussian)
        return last == 1 && lastTwo != 11 ? 0 : (few ? 1 : 2);
    return n == 1 ? 0 : 2;
}

std::string LocalisationManager::GetCountString(std::string key, long long count) const
{
    const std::vector<std::string> forms = SplitString(GetString(std::move(key)), "|", false);
    if (forms.empty())
        return std::string();
    // An English cell "day|days" with count 5 asks for form 2, is held to index 1 and gives
    // "days"; the same limit lets a text without any '|' serve every count.
    const std::size_t form = static_cast<std::size_t>(CountForm(miCurrentLanguage, count));
    // A cell with fewer forms than the language has uses its last one.
    return forms[std::min(form, forms.size() - 1)];
}

std::string LocalisationManager::LocalisedCount(const std::string& key, long long count)
{
    return spInstance != nullptr ? spInstance->GetCountString(key, count) : key;
}

// Compares the key exactly as given, without the lower-casing that the GetString methods do.
bool LocalisationManager::HasKey(const std::string& key) const
{
    return mStrings.count(key) != 0;
}

// Affects later GetString calls only; GetStringMale and GetStringFemale ignore it, and texts
// already fetched stay as they are.
void LocalisationManager::SetPlayerSex(bool isMale)
{
    miPreferFemale = isMale ? 0 : 1;
}

void LocalisationManager::SetLanguage(int language)
{
    // Asking for the current language, an unknown one or one not offered does nothing and gives no
    // sign of it. The range test must come before the flag, which it keeps from being read out of
    // bounds.
    if (language == miCurrentLanguage || !isValidLanguage(language) || !mbEnabled[language])
        return;
    miCurrentLanguage = language;
    if (Settings* settings = Settings::GetInstance())
        settings->miCurrentLanguage = language;
    // Both steps read miCurrentLanguage, so it has to be set first. Labels already made are not
    // touched; whoever shows them must set their text and style again.
    LoadStringTable();
    FillFontStyles();
}

bool LocalisationManager::IsLanguageOffered(int language)
{
    // The languages whose every text is written; the others keep their columns but are never
    // shown, rather than show a player English dressed as their language.
    return language == kLanguageEnglish || language == kLanguageGerman || language == kLanguagePolish ||
           language == kLanguageFrench || language == kLanguageChineseSimplified ||
           language == kLanguageChineseTraditional || language == kLanguageRussian || language == kLanguageSpanish ||
           language == kLanguageItalian;
}

int LocalisationManager::GetNextEnabledLanguage() const
{
    for (int step = 1; step < kLanguageCount; ++step)
    {
        // The remainder wraps the search: with ten languages, 9 plus 1 gives 0. If no other
        // language is enabled, the current one is returned.
        const int language = (miCurrentLanguage + step) % kLanguageCount;
        if (mbEnabled[language])
            return language;
    }
    return miCurrentLanguage;
}

std::string LocalisationManager::GetRandomPlaceholderVillageName()
{
    std::map<int, std::string> names;
    std::vector<std::string> lines = SplitString(ReadFileToString(kVillageNames), "\r\n", false);
    // The header and the empty text after the final line break are not rows.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
    {
        StringListReader reader(SplitString(lines[i], ",", false));
        reader.SetRange(0, 2);
        std::string idText;
        std::string key;
        // A row without a readable id gets -1. The map keeps the first row for each id, so of
        // several such rows one remains.
        const int id = reader.ReadNext(idText) ? std::atoi(idText.c_str()) : -1;
        reader.ReadNext(key);
        names.emplace(id, key);
    }
    if (names.empty())
        return std::string();

    const LocalisationManagerHooks& profile = GetHooks();
    const std::set<int> used = profile.getUsedVillageNameIds ? profile.getUsedVillageNameIds() : std::set<int>();
    // With fewer used ids than names, erasing them leaves at least one name. With three names and
    // ids 1 and 2 used, only the third can be drawn; once all three are used, the record is
    // cleared and every name is a candidate again.
    if (used.size() < names.size())
    {
        for (int id : used)
            names.erase(id);
    }
    else
    {
        engine::log("LocalisationManager::GetRandomPlaceholderVillageName used all village names");
        if (profile.clearUsedVillageNameIds)
            profile.clearUsedVillageNameIds();
    }
    // Every used id may name no row of the file, and then the candidates are all still there.
    if (names.empty())
        return std::string();

    auto chosen = names.begin();
    // The remainder stays below the number of names, so the iterator cannot reach the end.
    std::advance(chosen, static_cast<long>(static_cast<std::size_t>(std::rand()) % names.size()));
    if (profile.addUsedVillageNameId)
        profile.addUsedVillageNameId(chosen->first);
    // The file holds keys, not names, so the result follows the current language; the id was
    // recorded above even if the player never accepts the name.
    return GetString(chosen->second);
}

void LocalisationManager::ApplyLabelLook(engine::Label* label) const
{
    // Premultiplied blending expects colours already scaled by their opacity, which the next call
    // asks for. The two belong together: white text at opacity 128 must go in as about 128, or
    // fading text would look too bright.
    label->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    label->setOpacityModifyRGB(true);
    const Settings* settings = Settings::GetInstance();
    if (settings != nullptr && settings->miScaleClass == 3 && (settings->miScreenClass == 2 || settings->miScreenClass == 3))
        label->setSystemFontRenderScale(2.0f);
}

// Returns null when the engine cannot make the label; MakeLabel covers that case, direct callers
// must test for it.
engine::Label* LocalisationManager::CreateLabel(const std::string& text, int style, engine::TextHAlignment alignment,
                                                unsigned int maxLineWidth) const
{
    ENGINE_ASSERT(style >= 0 && style < kFontStyleCount);
    const FontStyle& font = mFontStyles[style];
    engine::Label* label = engine::Label::createWithSystemFont(text, font.mFontName, static_cast<float>(font.miFontSize),
                                                               engine::Size::ZERO, engine::TextHAlignment::LEFT,
                                                               engine::TextVAlignment::TOP);
    if (label == nullptr)
        return nullptr;
    label->setMaxLineWidth(maxLineWidth);
    label->setAlignment(alignment);
    ApplyLabelLook(label);
    return label;
}

// Restyles an existing label, for example after SetLanguage. Text, alignment and line width stay
// as they were.
void LocalisationManager::ApplyFontStyle(engine::Label* label, int style) const
{
    ENGINE_ASSERT(style >= 0 && style < kFontStyleCount);
    const FontStyle& font = mFontStyles[style];
    label->setSystemFontName(font.mFontName);
    label->setSystemFontSize(static_cast<float>(font.miFontSize));
    ApplyLabelLook(label);
}

std::string LocalisationManager::GetRegularFontName() const
{
    return miCurrentLanguage == kLanguageRussian ? kCondensedFont : kRegularFont;
}

// Here `style` must be from 0 to kFontStyleCount - 1. FillFontStyles resets every entry to a
// default configuration, so the result names no font of the styles above.
engine::TTFConfig LocalisationManager::GetTrueTypeConfig(int style) const
{
    return mFontStyles[style].mTTFConfig;
}

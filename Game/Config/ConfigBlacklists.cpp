/*
 * Loads one word set per language from CSV files and tells whether a text, taken as a whole,
 * equals an entry of the set for the device's language. File entries and tested text pass through
 * the same normalisation, so whitespace and ASCII case never decide a match. The sets are keyed by
 * numeric language code and code 0 serves as the fallback, so nothing can match until the lists
 * are loaded.
 */
#include "Config/Config.h"

#include "Config/ConfigTableReader.h"

#include "platform/Application.h"
#include "platform/MessageBox.h"

namespace {

const char* suffixOf(std::int32_t languageCode)
{
    switch (languageCode)
    {
    case 0: return "ENG";
    case 3: return "FR";
    case 4: return "IT";
    case 5: return "DE";
    case 6: return "ES";
    case 8: return "RU";
    case 9: return "KO";
    case 10: return "JP";
    case 15: return "PL";
    case 16: return "TU";
    default: return nullptr;
    }
}

bool isWhiteSpace(char c)
{
    // Listing the characters avoids std::isspace, which depends on the locale and is undefined for
    // negative char values such as UTF-8 bytes.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only ASCII letters are lowered: other bytes, parts of UTF-8 letters among them, stay.
std::string normalised(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        if (isWhiteSpace(c))
            continue;
        result.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return result;
}

std::int32_t deviceLanguage()
{
    if (engine::Application* application = engine::Application::getInstance())
        return static_cast<std::int32_t>(application->getCurrentLanguage());
    return static_cast<std::int32_t>(
        engine::Application::languageForIdentifier(engine::Application::preferredLanguageIdentifier()));
}

} // namespace

void Config::LoadBlacklists()
{
    for (const std::int32_t language : kBlacklistLanguages)
        LoadLanguageBlacklist(language);
}

void Config::LoadLanguageBlacklist(std::int32_t languageCode)
{
    if (mmBlacklists.count(languageCode) > 0)
    {
        engine::showMessageBox("Already added the langauge", "oops");
        return;
    }
    const char* suffix = suffixOf(languageCode);
    if (suffix == nullptr)
    {
        engine::showMessageBox("unknown country code", "Oops!");
        return;
    }
    std::unordered_set<std::string> words;
    ConfigTableReader table(std::string("Config/blacklist_") + suffix + ".csv", false);
    while (table.NextRow())
        words.insert(normalised(table.GetText(0)));
    // Stored even when no words were read; the lookup then falls back to language 0 as if there
    // were no list.
    mmBlacklists.emplace(languageCode, std::move(words));
}

bool Config::ContainsBlacklistedWord(const std::string& text) const
{
    if (text.empty())
        return false;
    auto list = mmBlacklists.find(deviceLanguage());
    if (list == mmBlacklists.end() || list->second.empty())
        list = mmBlacklists.find(0);
    if (list == mmBlacklists.end())
        return false;
    // The whole text is one key: "Foo Bar" becomes "foobar", which matches an entry "foo bar" but
    // not an entry "foo".
    return list->second.count(normalised(text)) > 0;
}

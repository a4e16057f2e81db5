/*
 * Connects the game to the rewarded-video platform. The constructor installs a delegate through
 * which the platform's notifications come back to the On... methods; these keep the table of
 * loaded videos and call the reactions passed in. It also starts a geolocation query whose answer,
 * or an empty text in its place, goes through OnGeolocationAnswer to set the GDPR flag. Load and
 * Show just pass the tag on, so their outcome is learnt from later notifications. The destructor
 * undoes both links, since the delegate and the query's callback point back at this object.
 */
#include "Online/AdServiceIOS.h"

#include "Foundation/Settings.h"
#include "Online/AdServiceDelegateIOS.h"
#include "Online/DownloadManager.h"
#include "Online/LocalAdService.h"
#include "Online/ServerSettings.h"

#include "base/Log.h"
#include "network/HttpClient.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace marrowick {
namespace korvalle {
namespace ads {

namespace {

// Upper-case codes, compared exactly: "de" would not match.
const char* const kEuropeanUnionCountries[] = {"BE", "BG", "CZ", "DK", "DE", "EE", "IE", "GR", "ES",
                                               "FR", "HR", "IT", "CY", "LV", "LT", "LU", "HU", "MT",
                                               "NL", "AT", "PL", "PT", "RO", "SI", "SK", "FI", "SE"};

// Searching backwards from position 0 can match at the start alone, so a long text is not scanned.
bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

const char* const AdServiceIOS::kGeolocationQuery = "/json/?fields=status,message,continent,countryCode";

AdServiceIOS::AdServiceIOS(std::function<void()> onConfigLoaded, TagReaction onAdLoaded, TagReaction onAdWillDisplay,
                           TagReaction onAdClosed, RewardReaction onRewardValidated)
    : mOnConfigLoaded(std::move(onConfigLoaded)),
      mOnAdLoaded(std::move(onAdLoaded)),
      mOnAdWillDisplay(std::move(onAdWillDisplay)),
      mOnAdClosed(std::move(onAdClosed)),
      mOnRewardValidated(std::move(onRewardValidated)),
      mpDelegate(std::make_unique<AdServiceDelegateIOS>(this))
{
    mmAdAvailability.max_load_factor(1.0f);
    LocalAdService* platform = LocalAdService::sharedInstance();
    // The reactions are already stored here, so a notification arriving from now on finds them
    // set.
    platform->setDelegate(mpDelegate.get());
    const Settings* settings = Settings::GetInstance();
    platform->setAgeRestrictedUser(settings != nullptr && settings->IsCoppaRestricted() ? 1 : 0);

    const ServerSettings addresses = ServerSettings::Load();
    // Only an address whose peer can be verified is asked.
    if (!startsWith(addresses.msGeolocationUrl, "https://") || addresses.msGeolocationUrl.size() <= 8)
    {
        engine::log("AdServiceIOS refuses the geolocation address '%s': only https:// addresses are used",
                    addresses.msGeolocationUrl.c_str());
        // An empty answer still sets the GDPR flag, decided by the device's region; the request id
        // stays -1.
        OnGeolocationAnswer(std::string());
        return;
    }
    engine::network::HttpClient::getInstance()->setSSLVerification(addresses.msCaFile);
    // The callback holds a bare `this`; the id is kept so that the destructor can cancel it.
    miGeolocationRequest = DownloadManager::getInstance()->sendRequest(
        addresses.msGeolocationUrl + kGeolocationQuery, [this](std::string answer) { OnGeolocationAnswer(answer); },
        kMaxGeolocationAnswer);
}

AdServiceIOS::~AdServiceIOS()
{
    // Ids start at 0, so 0 is a real request; -1 means none was sent or the answer has come.
    if (miGeolocationRequest >= 0)
        DownloadManager::getInstance()->cancelRequest(miGeolocationRequest);
    // Cleared only while it is still this object's delegate, so that one installed by someone else
    // stays.
    if (LocalAdService* platform = LocalAdService::existingInstance())
        if (platform->getDelegate() == mpDelegate.get())
            platform->setDelegate(nullptr);
}

void AdServiceIOS::Load(const std::string& tag)
{
    engine::log("Loading ad for tag %s.", tag.c_str());
    LocalAdService::sharedInstance()->loadRewardedVideo(tag);
}

void AdServiceIOS::Show(const std::string& tag)
{
    engine::log("Trying to show ad for tag %s.", tag.c_str());
    LocalAdService::sharedInstance()->showRewardedVideo(tag);
}

void AdServiceIOS::OnConfigLoaded()
{
    mOnConfigLoaded();
}

void AdServiceIOS::OnAdLoaded(const std::string& tag)
{
    // Marked before the reaction runs, so a reaction that asks IsLoaded gets true.
    mmAdAvailability[tag] = true;
    mOnAdLoaded(tag);
}

void AdServiceIOS::OnAdWillDisplay(const std::string& tag)
{
    // A video counts as used from here: IsLoaded is false until the next OnAdLoaded for the tag.
    mmAdAvailability[tag] = false;
    mOnAdWillDisplay(tag);
}

void AdServiceIOS::OnAdClosed(const std::string& tag)
{
    mOnAdClosed(tag);
}

void AdServiceIOS::OnRewardValidated(const std::string& tag, const std::string& rewardName, int amount)
{
    mOnRewardValidated(tag, rewardName, amount);
}

bool AdServiceIOS::IsLoaded(const std::string& tag) const
{
    // A lookup with find adds no entry; a tag never loaded reads as false.
    const auto found = mmAdAvailability.find(tag);
    return found != mmAdAvailability.end() && found->second;
}

void AdServiceIOS::OnGeolocationAnswer(const std::string& answer)
{
    // The request is over, so the destructor must not cancel it any more.
    miGeolocationRequest = -1;
    const bool subject = IsSubjectToGDPR(answer, DeviceCountryCode());
    engine::log("AdServiceIOS: subject to the GDPR: %d (%s)", subject ? 1 : 0,
                answer.empty() ? "no geolocation answer" : "geolocation answered");
    LocalAdService::sharedInstance()->setSubjectToGDPR(subject ? 1 : 0);
}

// A usable answer wins over the region: continent "Europe" gives true even with "US", and "Asia"
// gives false even with "DE". The continent test is wider than the country list, which is
// consulted only without a usable answer. An empty answer gives false with "US" and true with "".
bool AdServiceIOS::IsSubjectToGDPR(const std::string& geolocationAnswer, const std::string& countryCode)
{
    if (!geolocationAnswer.empty() && geolocationAnswer.size() <= kMaxGeolocationAnswer)
    {
        rapidjson::Document document;
        // Iterative: a deeply nested answer cannot exhaust the stack.
        document.Parse<rapidjson::kParseIterativeFlag>(geolocationAnswer.c_str(), geolocationAnswer.size());
        if (!document.HasParseError() && document.IsObject())
        {
            const auto status = document.FindMember("status");
            if (status != document.MemberEnd() && status->value.IsString() &&
                std::string(status->value.GetString(), status->value.GetStringLength()) == "success")
            {
                const auto continent = document.FindMember("continent");
                // A success without a textual continent falls through to the region below.
                if (continent != document.MemberEnd() && continent->value.IsString())
                    return std::string(continent->value.GetString(), continent->value.GetStringLength()) == "Europe";
            }
        }
    }
    if (countryCode.empty())
        return true;
    return IsEuropeanUnionCountry(countryCode);
}

bool AdServiceIOS::IsEuropeanUnionCountry(const std::string& countryCode)
{
    return std::find(std::begin(kEuropeanUnionCountries), std::end(kEuropeanUnionCountries), countryCode) !=
           std::end(kEuropeanUnionCountries);
}

std::string AdServiceIOS::DeviceCountryCode()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides: with LC_ALL "C" and LANG "de_DE"
        // the result is empty, because LANG is never read.
        if (value == nullptr || *value == '\0')
            continue;
        // language[_TERRITORY][.codeset][@modifier]
        const std::string locale(value);
        const std::size_t underscore = locale.find('_');
        if (underscore == std::string::npos)
            return std::string();
        // For "de_DE.UTF-8" the underscore is at 2 and the end at 5, so 2 characters from position
        // 3 give "DE". For "de_DE" no end is found and the rest is taken.
        const std::size_t end = locale.find_first_of(".@", underscore);
        return locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
    }
    return std::string();
}

} // namespace ads
} // namespace korvalle
} // namespace marrowick

#include "LocalSocialSdk.h"

#include "JsonFile.h"

#include "Online/ServerJson.h"

#include "base/Log.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/MainQueue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include <sys/stat.h>

namespace {

const char* const kAppAddress = "fb://";
// Graph answers are small; anything beyond this is not a graph answer.
constexpr std::size_t kMaxGraphAnswer = 1024 * 1024;

std::string newToken()
{
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    static const char kDigits[] = "0123456789abcdef";
    std::string token = "local-";
    for (int i = 0; i < 40; ++i)
        token.push_back(kDigits[digit(device)]);
    return token;
}

// Only paths of the graph itself: no way out of it and nothing a header or address could be
// split with.
bool isGraphPath(const std::string& path)
{
    if (path.empty() || path.find("..") != std::string::npos || path.find("://") != std::string::npos ||
        path.find('#') != std::string::npos || path.find('\\') != std::string::npos)
        return false;
    return std::none_of(path.begin(), path.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte >= 0x7f;
    });
}

std::string graphError(std::int64_t status, const std::string& body)
{
    rapidjson::Document document;
    if (ServerJson::ParseAnswer(document, body, kMaxGraphAnswer) == nullptr)
    {
        const auto error = document.FindMember("error");
        if (error != document.MemberEnd() && error->value.IsObject())
        {
            const auto message = error->value.FindMember("message");
            if (message != error->value.MemberEnd() && message->value.IsString())
                return message->value.GetString();
        }
    }
    return "The graph answered with status " + std::to_string(status) + ".";
}

} // namespace

LocalSocialSdk::LocalSocialSdk(const std::string& documentsDirectory, std::string graphUrl, std::string caFile)
    : msDocuments(documentsDirectory.empty() || documentsDirectory.back() == '/' ? documentsDirectory
                                                                                   : documentsDirectory + "/"),
      msGraphUrl(std::move(graphUrl)), msCaFile(std::move(caFile))
{
    while (!msGraphUrl.empty() && msGraphUrl.back() == '/')
        msGraphUrl.pop_back();
    readSession();
}

LocalSocialSdk::~LocalSocialSdk() = default;

void LocalSocialSdk::post(std::function<void()> task) const
{
    std::weak_ptr<bool> alive = mpAlive;
    engine::MainQueue::getInstance()->post([alive, task = std::move(task)] {
        if (!alive.expired())
            task();
    });
}

void LocalSocialSdk::readSession()
{
    rapidjson::Document document;
    const JsonFile::State state = JsonFile::read(msDocuments + kSessionFileName, &document);
    if (state == JsonFile::State::Malformed)
        engine::log("LocalSocialSdk: %s%s cannot be read; no stored session", msDocuments.c_str(), kSessionFileName);
    if (state != JsonFile::State::Read)
        return;
    const auto token = document.FindMember("accessToken");
    if (token != document.MemberEnd() && token->value.IsString())
        msAccessToken.assign(token->value.GetString(), token->value.GetStringLength());
    const auto permissions = document.FindMember("permissions");
    if (permissions != document.MemberEnd() && permissions->value.IsArray())
        for (const rapidjson::Value& permission : permissions->value.GetArray())
            if (permission.IsString())
                mvPermissions.emplace_back(permission.GetString(), permission.GetStringLength());
}

void LocalSocialSdk::writeSession() const
{
    const std::string path = msDocuments + kSessionFileName;
    if (msAccessToken.empty())
    {
        std::remove(path.c_str());
        return;
    }
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    document.AddMember("accessToken", rapidjson::Value(msAccessToken.c_str(), allocator), allocator);
    rapidjson::Value permissions(rapidjson::kArrayType);
    for (const std::string& permission : mvPermissions)
        permissions.PushBack(rapidjson::Value(permission.c_str(), allocator), allocator);
    document.AddMember("permissions", permissions, allocator);
    if (!JsonFile::write(path, document))
        engine::log("LocalSocialSdk: cannot write %s", path.c_str());
    else
        ::chmod(path.c_str(), 0600); // the token is the player's alone
}

void LocalSocialSdk::setAccessToken(const std::string& token, const std::vector<std::string>& permissions)
{
    msAccessToken = token;
    mvPermissions = permissions;
    writeSession();
}

void LocalSocialSdk::clearCurrentAccessToken()
{
    msAccessToken.clear();
    mvPermissions.clear();
    writeSession();
}

void LocalSocialSdk::logIn(const std::vector<std::string>& permissions, LoginHandler handler)
{
    ++miLoginViewsShown;
    LoginAnswer answer;
    if (!mvLoginAnswers.empty())
    {
        answer = std::move(mvLoginAnswers.front());
        mvLoginAnswers.pop_front();
    }
    post([this, answer, permissions, handler = std::move(handler)] {
        switch (answer.kind)
        {
        case LoginAnswer::Kind::Error:
            handler(nullptr, &answer.error);
            return;
        case LoginAnswer::Kind::NoResult:
            handler(nullptr, nullptr);
            return;
        case LoginAnswer::Kind::Cancel:
        {
            LoginResult result;
            result.isCancelled = true;
            handler(&result, nullptr);
            return;
        }
        case LoginAnswer::Kind::Grant:
            break;
        }
        LoginResult result;
        result.grantedPermissions = answer.grantsAsked ? permissions : answer.permissions;
        setAccessToken(answer.accessToken.empty() ? newToken() : answer.accessToken, result.grantedPermissions);
        handler(&result, nullptr);
    });
}

void LocalSocialSdk::startGraphRequest(const std::string& path, GraphHandler handler)
{
    const std::string relative = !path.empty() && path.front() == '/' ? path.substr(1) : path;
    if (msGraphUrl.empty() || !isGraphPath(relative))
    {
        post([handler = std::move(handler), known = !msGraphUrl.empty()] {
            const std::string error = known ? "The graph path is not valid." : "No graph server is set.";
            handler(std::string(), &error);
        });
        return;
    }
    auto* request = new engine::network::HttpRequest();
    request->setUrl(msGraphUrl + "/graph/" + relative);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setHeaders({"Authorization: Bearer " + msAccessToken, "Accept: application/json"});
    request->setMaxResponseSize(kMaxGraphAnswer);
    std::weak_ptr<bool> alive = mpAlive;
    request->setResponseCallback([alive, handler = std::move(handler)](engine::network::HttpClient*,
                                                                       engine::network::HttpResponse* response) {
        if (alive.expired())
            return;
        const std::vector<char>& data = response->getResponseData();
        const std::string body(data.begin(), data.end());
        const std::int64_t status = response->getResponseCode();
        if (status <= 0)
        {
            const std::string error = "The network connection was lost.";
            handler(std::string(), &error);
        }
        else if (status >= 400)
        {
            const std::string error = graphError(status, body);
            handler(std::string(), &error);
        }
        else
            handler(body, nullptr);
    });
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    client->setSSLVerification(msCaFile);
    client->send(request);
    request->release();
}

bool LocalSocialSdk::canOpenURL(const std::string& url) const
{
    return mbAppInstalled && url == kAppAddress;
}

bool LocalSocialSdk::share(const std::string& fileName) const
{
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "..")
        return false;
    std::ifstream source(msDocuments + fileName, std::ios::binary);
    if (!source)
        return false;
    const std::string folder = msDocuments + kSharedFolder;
    ::mkdir(folder.c_str(), 0755);
    std::ofstream target(folder + fileName, std::ios::binary | std::ios::trunc);
    target << source.rdbuf();
    return static_cast<bool>(target);
}

void LocalSocialSdk::showShareDialog(const std::string& fileName, SharingDelegate* delegate)
{
    ++miShareDialogsShown;
    const ShareOutcome outcome = meShareOutcome;
    const bool shared = outcome == ShareOutcome::Completed && share(fileName);
    post([outcome, shared, delegate] {
        if (outcome == ShareOutcome::Cancelled)
            delegate->sharerDidCancel();
        else if (!shared)
            delegate->sharerDidFail("The picture could not be shared.");
        else
            delegate->sharerDidComplete();
    });
}

bool LocalSocialSdk::presentComposeSheet(const std::string& fileName, std::function<void(bool done)> completion)
{
    if (!mbComposeSheet)
        return false;
    ++miComposeSheetsShown;
    const bool done = meShareOutcome == ShareOutcome::Completed && share(fileName);
    post([done, completion = std::move(completion)] { completion(done); });
    return true;
}

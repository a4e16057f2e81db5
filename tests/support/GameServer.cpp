/*
 * Runs the real server script as a child process for tests and talks to it over HTTPS.
 * Certificates are made once per program with the openssl tool, and both the child and the curl
 * client take theirs from that set. The constructor starts the child and waits for the line that
 * tells its port; after that, requests, control calls and logins all go through fetch. The child
 * is ended and reaped by stop, by kill or by the destructor. Tests steer and inspect it through
 * its control routes, which answer with canned replies, a graph or the request log.
 */
#include "support/GameServer.h"

#include "support/TempDir.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <curl/curl.h>
#include <rapidjson/document.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace testsupport {

namespace {

// True only when the command exits with status 0. The text goes through the shell unquoted, so the
// paths in it must hold no spaces or shell characters, and the tool's own messages are dropped.
bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A key, and a certificate for 127.0.0.1 signed by the authority in `ca` (.crt and .key).
bool signServer(const std::string& dir, const std::string& name, const std::string& ca)
{
    const std::string d = dir + "/";
    std::FILE* ext = std::fopen((d + name + ".ext").c_str(), "w");
    if (ext == nullptr)
        return false;
    // Clients connect by address, and an address is matched against an IP entry, so a DNS entry
    // alone would not do.
    std::fprintf(ext, "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Closing writes out the buffered text; openssl reads this file in the second command below.
    std::fclose(ext);
    return run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + d + name +
               ".key -out " + d + name + ".csr -subj /CN=127.0.0.1") &&
           run("openssl x509 -req -in " + d + name + ".csr -CA " + d + ca + ".crt -CAkey " + d + ca +
               ".key -CAcreateserial -days 2 -out " + d + name + ".crt -extfile " + d + name + ".ext");
}

// Self-signed, with `name` serving both as the file stem and as the common name.
bool makeAuthority(const std::string& dir, const std::string& name)
{
    return run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + dir + "/" +
               name + ".key -out " + dir + "/" + name + ".crt -days 2 -subj /CN=" + name);
}

// Curl may deliver a body in several pieces, so each is added to the end. Returning fewer bytes
// than were given would make curl fail the transfer.
std::size_t appendTo(char* data, std::size_t size, std::size_t count, void* sink)
{
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

} // namespace

const GameServerCertificates& GameServerCertificates::get()
{
    // Lives as long as the program; the directory goes with it.
    static TempDir* directory = new TempDir();
    // Built on the first call and shared from then on, so the openssl commands run once per
    // program.
    static GameServerCertificates certificates = [] {
        GameServerCertificates made;
        const std::string& d = directory->path();
        // The first failing step ends the chain and leaves ok false; the paths below are filled in
        // either way. The second authority exists so that a server can show a certificate that
        // clients trusting the first one refuse.
        made.ok = makeAuthority(d, "TestCA") && signServer(d, "server", "TestCA") &&
                  makeAuthority(d, "OtherCA") && signServer(d, "other", "OtherCA");
        made.caFile = d + "/TestCA.crt";
        made.certificate = d + "/server.crt";
        made.key = d + "/server.key";
        made.otherCertificate = d + "/other.crt";
        made.otherKey = d + "/other.key";
        std::atexit([] { delete directory; });
        return made;
    }();
    return certificates;
}

GameCenterProof proveGameCenter(const std::string& playerId, long ageSeconds)
{
    GameCenterProof proof;
    static const char kHex[] = "0123456789abcdef";
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare ones are enough: a 20-byte id becomes 32 bytes, then
    // 64 hex digits.
    std::vector<unsigned char> out(playerId.size() + 32);
    int written = 0;
    int last = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kGameCenterKey),
                       reinterpret_cast<const unsigned char*>(kGameCenterVector));
    EVP_EncryptUpdate(context, out.data(), &written, reinterpret_cast<const unsigned char*>(playerId.data()),
                      static_cast<int>(playerId.size()));
    // Writes the padded last block after what the update wrote; the length of the whole is the sum
    // of both counts.
    EVP_EncryptFinal_ex(context, out.data() + written, &last);
    EVP_CIPHER_CTX_free(context);
    for (int i = 0; i < written + last; ++i)
    {
        // High half first: the byte 0xAF gives "af".
        proof.enciphered += kHex[out[i] >> 4];
        proof.enciphered += kHex[out[i] & 0x0F];
    }
    // The server takes each signature once: fresh proofs made in one second are a second apart.
    static long sLastStamp = 0;
    long stamp = static_cast<long>(::time(nullptr)) - ageSeconds;
    // Two fresh proofs in second 5000 are stamped 5000 and 5001. One aged 300 seconds is stamped
    // 4700 each time and leaves the last stamp alone, so repeating it for the same player gives
    // the same signature.
    if (ageSeconds == 0)
    {
        stamp = std::max(stamp, sLastStamp + 1);
        sLastStamp = stamp;
    }
    // The stamp is part of the signed text and is sent beside the signature, so changing the
    // header alone breaks the match.
    const std::string message = playerId + "\n" + std::to_string(stamp);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), kGameKitKey, static_cast<int>(std::strlen(kGameKitKey)),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    std::string signature;
    for (unsigned int i = 0; i < length; ++i)
    {
        signature += kHex[digest[i] >> 4];
        signature += kHex[digest[i] & 0x0F];
    }
    proof.headers = {"kv2gcsignature:" + signature, "kv2gctimestamp:" + std::to_string(stamp)};
    return proof;
}

// Blocks until the child prints its first line or closes its output. Without certificates or a
// pipe no child is started.
GameServer::GameServer(bool otherAuthority, const std::string& database, bool debugRoutes)
{
    const GameServerCertificates& certificates = GameServerCertificates::get();
    if (!certificates.ok)
        return;
    int fromChild[2];
    if (::pipe(fromChild) != 0)
        return;
    const std::string script = std::string(KV2_SOURCE_DIR) + "/tools/kv2server/kv2server.py";
    const std::string parent = std::to_string(::getpid());
    const std::string& certificate = otherAuthority ? certificates.otherCertificate : certificates.certificate;
    const std::string& key = otherAuthority ? certificates.otherKey : certificates.key;
    // The child's standard output becomes the pipe, and the keys travel in its environment rather
    // than in its arguments. If python3 cannot be run the child must leave by _exit: a normal exit
    // would run the exit handlers it inherited, and one of them deletes the certificate directory
    // the parent still uses.
    _pid = ::fork();
    if (_pid == 0)
    {
        ::setenv("KV2_GAMEKIT_KEY", kGameKitKey, 1);
        ::setenv("KV2_GAMECENTER_KEY", kGameCenterKey, 1);
        ::setenv("KV2_GAMECENTER_VECTOR", kGameCenterVector, 1);
        ::dup2(fromChild[1], 1);
        ::close(fromChild[0]);
        ::execlp("python3", "python3", script.c_str(), "--cert", certificate.c_str(), "--key", key.c_str(),
                 "--control", "--db", database.c_str(), "--watch-pid", parent.c_str(),
                 debugRoutes ? "--debug-routes" : nullptr, nullptr);
        ::_exit(127);
    }
    ::close(fromChild[1]);
    // Reading ends at the newline or when the write end closes. The parent has closed its own copy
    // of that end, so a child that dies early ends the loop instead of hanging it.
    std::string line;
    char c = 0;
    while (::read(fromChild[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fromChild[0]);
    const std::string prefix = "listening on https://127.0.0.1:";
    if (line.rfind(prefix, 0) == 0)
        _port = std::atoi(line.c_str() + prefix.size());
}

GameServer::~GameServer()
{
    stop();
}

void GameServer::stop()
{
    // The test for a positive id matters: after a failed fork, or a previous stop, the id is -1,
    // and signalling -1 would reach every process this user may signal.
    if (_pid > 0)
    {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
}

// Ends the child without letting it tidy up, as a crash would. This method hides the system call
// of the same name, hence the leading colons inside.
void GameServer::kill()
{
    if (_pid > 0)
    {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
}

std::string GameServer::baseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(_port);
}

// Changes this process's environment, so it must run before the code under test reads these
// variables. The authority named is the first one, even for a server started with the other
// certificate.
void GameServer::pointSettingsAtIt() const
{
    ::setenv("KV2_SERVER_URL", baseUrl().c_str(), 1);
    ::setenv("KV2_CA_FILE", GameServerCertificates::get().caFile.c_str(), 1);
}

GameServer::Login GameServer::logIn(const std::string& playerId) const
{
    const GameCenterProof proof = proveGameCenter(playerId);
    std::vector<std::string> headers = {"kv2version:v. 2.0 (15)", "kv2platform:iOS"};
    headers.insert(headers.end(), proof.headers.begin(), proof.headers.end());
    std::string body;
    Login login;
    // The id is pasted into the JSON as it stands, which works because it consists of hex digits
    // only. A refusal, or an answer without both strings, returns the Login as it was
    // default-made.
    if (fetch("POST", "/v1/user", "{\"UserData\": {\"GameCenterID\": \"" + proof.enciphered + "\"}}", &body, headers) !=
        200)
        return login;
    rapidjson::Document answer;
    answer.Parse(body.c_str());
    if (answer.IsObject() && answer.HasMember("UserData") && answer["UserData"].IsObject() &&
        answer["UserData"].HasMember("UserID") && answer["UserData"]["UserID"].IsString() &&
        answer.HasMember("SessionToken") && answer["SessionToken"].IsString())
        login = {answer["UserData"]["UserID"].GetString(), answer["SessionToken"].GetString()};
    return login;
}

// Returns the HTTP status, or -1 when no full answer came. A 404 is an answer and returns 404.
// Only the first authority is trusted, so a server started with the other certificate gives -1.
long GameServer::fetch(const std::string& method, const std::string& path, const std::string& requestBody,
                       std::string* body, const std::vector<std::string>& headers) const
{
    std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle)
        return -1;
    CURL* curl = handle.get();
    const std::string url = baseUrl() + path;
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, GameServerCertificates::get().caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // Keeps curl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (list != nullptr)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    if (!requestBody.empty())
    {
        // Curl keeps only the pointer, so requestBody must stay alive until the transfer ends.
        // Setting a body would make the request a POST, but the custom method set above still
        // names it.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, requestBody.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(requestBody.size()));
    }
    std::string answer;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    long status = -1;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle refers to this list during the transfer, so it is freed only afterwards.
    curl_slist_free_all(list);
    if (body != nullptr)
        *body = answer;
    return status;
}

// The method and path are not escaped, so they must hold no quotes or backslashes, and answersJson
// must already be valid JSON.
bool GameServer::script(const std::string& method, const std::string& path, const std::string& answersJson) const
{
    const std::string request = "{\"method\": \"" + method + "\", \"path\": \"" + path + "\", \"answers\": " +
                                answersJson + "}";
    return fetch("POST", "/control/script", request, nullptr) == 200;
}

bool GameServer::reset() const
{
    return fetch("POST", "/control/reset", "", nullptr) == 200;
}

bool GameServer::setGraph(const std::string& fixtureJson) const
{
    return fetch("POST", "/control/graph", fixtureJson, nullptr) == 200;
}

// An empty result means either that nothing was logged or that the log could not be read.
std::vector<LoggedRequest> GameServer::requests() const
{
    std::string text;
    std::vector<LoggedRequest> logged;
    if (fetch("GET", "/control/log", "", &text) != 200)
        return logged;
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (!document.IsObject() || !document.HasMember("requests") || !document["requests"].IsArray())
        return logged;
    for (const rapidjson::Value& entry : document["requests"].GetArray())
    {
        LoggedRequest request;
        // The fields of an entry are taken as present and of the right type; rapidjson asserts on
        // a mismatch instead of reporting it.
        request.method = entry["method"].GetString();
        request.path = entry["path"].GetString();
        request.body = entry["body"].GetString();
        for (const rapidjson::Value& line : entry["headers"].GetArray())
            request.headers.emplace_back(line.GetString());
        logged.push_back(request);
    }
    return logged;
}

} // namespace testsupport

// The single definition that gives the suite's static pointer its storage; it starts out null.
testsupport::GameServer* testsupport::GameServerSuite::spServer = nullptr;

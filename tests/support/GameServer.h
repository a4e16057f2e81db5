#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <sys/types.h>

namespace testsupport {

class TempDir;

// A test certificate authority with a certificate it signed for 127.0.0.1, and a second
// authority with one of its own for the same address; made with openssl once per program.
class GameServerCertificates
{
public:
    static const GameServerCertificates& get();

    bool ok = false;
    std::string caFile;
    std::string certificate;
    std::string key;
    // Signed by the other authority: a client that trusts `caFile` must refuse it.
    std::string otherCertificate;
    std::string otherKey;

private:
    GameServerCertificates() = default;
};

// One request as the local game server logged it; header lines exactly as they came.
struct LoggedRequest
{
    std::string method;
    std::string path;
    std::vector<std::string> headers;
    std::string body;
};

// The games service's secrets the test servers are started with: the kit's signing key and the
// identifier cipher.
constexpr const char* kGameKitKey = "test-kit-signing-key";
constexpr const char* kGameCenterKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kGameCenterVector = "fedcba9876543210";

// What a log-in sends for a games-service player `playerId`: the enciphered identifier and the
// kit's signature headers, as the test kit would make them `ageSeconds` ago.
struct GameCenterProof
{
    std::string enciphered;
    std::vector<std::string> headers;
};
GameCenterProof proveGameCenter(const std::string& playerId, long ageSeconds = 0);

// The local game server of tools/kv2server in a child process on 127.0.0.1, with its control
// paths and state in memory. Stopped by pid with the object, or by itself when the test
// program goes.
class GameServer
{
public:
    // With the other authority's certificate when asked; state in `database` (a file, or memory);
    // the debug menu's routes as under `make run`, unless told otherwise.
    explicit GameServer(bool otherAuthority = false, const std::string& database = ":memory:",
                        bool debugRoutes = true);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    bool isRunning() const { return _port > 0; }
    void stop();
    // At once, as a crash would end it.
    void kill();
    // "https://127.0.0.1:PORT".
    std::string baseUrl() const;
    // KV2_SERVER_URL and KV2_CA_FILE name this server and the test authority.
    void pointSettingsAtIt() const;

    // The next answers of a route, a JSON array of {"status", "body", "delay", "action"}.
    bool script(const std::string& method, const std::string& path, const std::string& answersJson) const;
    std::vector<LoggedRequest> requests() const;
    // The social network's graph fixture, a JSON object keyed by access token; reset() restores
    // the server's own.
    bool setGraph(const std::string& fixtureJson) const;
    bool reset() const;

    // A blocking request to the server itself (control paths or any other), trusting the test
    // authority; the status, or -1 on failure, with the body in `body`.
    long fetch(const std::string& method, const std::string& path, const std::string& requestBody,
               std::string* body, const std::vector<std::string>& headers = {}) const;

    // A games-service player `playerId` logged in with the kit's proof: the user it is and the
    // session that lets requests act for it. Empty on failure.
    struct Login
    {
        std::string userId;
        std::string session;
        // "kv2session:..." for a client's own headers.
        std::string header() const { return "kv2session:" + session; }
    };
    Login logIn(const std::string& playerId) const;

private:
    pid_t _pid = -1;
    int _port = 0;
};

// A suite sharing one local game server, which each test finds running and emptied.
class GameServerSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { spServer = new GameServer(); }
    static void TearDownTestSuite()
    {
        delete spServer;
        spServer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(spServer->isRunning());
        ASSERT_TRUE(spServer->reset());
    }

    static GameServer* spServer;
};

} // namespace testsupport

#pragma once

#include <string>

// Where the game server is and which certificates vouch for it: "ServerSettings.plist" of the
// bundle (keys "ServerURL" and "CAFile"), overridden by KV2_SERVER_URL and KV2_CA_FILE. The
// geolocation service ("GeolocationURL", KV2_GEOLOCATION_URL) is the game server's address
// unless named, and is trusted through the same certificates.
class ServerSettings
{
public:
    static ServerSettings Load();

    // Without a trailing slash.
    std::string msBaseUrl;
    // Without a trailing slash.
    std::string msGeolocationUrl;
    // A PEM file of trusted certificates; empty for the system's.
    std::string msCaFile;
    // The games service's identity cipher, shared with the game server ("GameCenterKey" of 32
    // characters and "GameCenterVector" of 16, KV2_GAMECENTER_KEY and KV2_GAMECENTER_VECTOR).
    // Secrets: never logged.
    std::string msGameCenterKey;
    std::string msGameCenterVector;
};

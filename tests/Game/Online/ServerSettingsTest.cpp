/*
 * Checks that ServerSettings::Load takes its values from ServerSettings.plist in the bundle and
 * lets the KV2_ environment variables win over them. The tests point the bundle path at a
 * temporary directory, load from the plist, then set variables and load again. The environment and
 * the file utilities are shared by the whole process, so the fixture resets them around each test.
 */
#include "Online/ServerSettings.h"

#include "data/FileUtils.h"
#include "platform/FileUtilsApple.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ServerSettingsTest : public ::testing::Test
{
protected:
    // A variable already set in the shell would override the plist under test, so these are
    // removed first. The bundle path is set only after the old instance is destroyed, or it would
    // be lost with it.
    void SetUp() override
    {
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        ::unsetenv("KV2_GEOLOCATION_URL");
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
    }
    void TearDown() override
    {
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        ::unsetenv("KV2_GEOLOCATION_URL");
        engine::FileUtils::destroyInstance();
    }
    void writeBundle(const std::string& url, const std::string& caFile)
    {
        // Both values go into the XML unescaped, so they must not contain characters such as & or
        // <.
        mBundle.write("ServerSettings.plist",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>ServerURL</key><string>" + url + "</string><key>CAFile</key><string>" + caFile +
                          "</string></dict></plist>\n");
    }
    testsupport::TempDir mBundle;
};

} // namespace

TEST_F(ServerSettingsTest, BundleThenEnvironment)
{
    EXPECT_EQ(ServerSettings::Load().msBaseUrl, ""); // no file: nothing to go on

    writeBundle("https://game.invalid:8443/", "certs/ca.pem");
    mBundle.write("certs/ca.pem", "-");
    ServerSettings settings = ServerSettings::Load();
    // The trailing slash is dropped, and the relative certs/ca.pem is resolved against the bundle.
    EXPECT_EQ(settings.msBaseUrl, "https://game.invalid:8443");
    EXPECT_EQ(settings.msCaFile, mBundle.path() + "/certs/ca.pem");

    ::setenv("KV2_SERVER_URL", "https://127.0.0.1:9//", 1);
    ::setenv("KV2_CA_FILE", "/tmp/local-ca.crt", 1);
    settings = ServerSettings::Load();
    // Both trailing slashes go, while the absolute CA path is kept as it stands.
    EXPECT_EQ(settings.msBaseUrl, "https://127.0.0.1:9");
    EXPECT_EQ(settings.msCaFile, "/tmp/local-ca.crt");
    EXPECT_EQ(settings.msGeolocationUrl, "https://127.0.0.1:9") << "the game server's, unless named";

    ::setenv("KV2_GEOLOCATION_URL", "https://geo.invalid/", 1);
    EXPECT_EQ(ServerSettings::Load().msGeolocationUrl, "https://geo.invalid");
}

TEST_F(ServerSettingsTest, TheIdentityCipherComesFromTheBundleOrTheEnvironment)
{
    mBundle.write("ServerSettings.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>GameCenterKey</key><string>bundle-key</string>"
                  "<key>GameCenterVector</key><string>bundle-vector</string></dict></plist>\n");
    ServerSettings settings = ServerSettings::Load();
    EXPECT_EQ(settings.msGameCenterKey, "bundle-key");
    EXPECT_EQ(settings.msGameCenterVector, "bundle-vector");

    ::setenv("KV2_GAMECENTER_KEY", "environment-key", 1);
    ::setenv("KV2_GAMECENTER_VECTOR", "environment-vector", 1);
    // TearDown does not remove these two variables, so the test does it itself right after the
    // load.
    settings = ServerSettings::Load();
    ::unsetenv("KV2_GAMECENTER_KEY");
    ::unsetenv("KV2_GAMECENTER_VECTOR");
    EXPECT_EQ(settings.msGameCenterKey, "environment-key");
    EXPECT_EQ(settings.msGameCenterVector, "environment-vector");
}

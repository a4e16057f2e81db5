#pragma once

#include <string>
#include <sys/types.h>

// The echo server of http_test_server.py in a child process, on 127.0.0.1. It stops with this
// object, or by itself when the test process goes.
class TestHttpServer
{
public:
    // HTTPS when a certificate and its key are given.
    explicit TestHttpServer(const std::string& certificate = "", const std::string& key = "");
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool isRunning() const { return _port > 0; }
    // "http://127.0.0.1:PORT" + path (or https).
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

private:
    pid_t _pid = -1;
    int _stdin = -1;
    int _port = 0;
    bool _tls = false;
};

// A test certificate authority, a server certificate it signed for 127.0.0.1 and localhost,
// one it signed for another host name, and a self-signed one; made with openssl.
struct TestCertificates
{
    std::string directory;
    bool ok = false;
    std::string caFile() const { return directory + "/ca.crt"; }
    std::string path(const std::string& name) const { return directory + "/" + name; }
    static TestCertificates make(const std::string& directory);
};

/*
 * Starts a Python server as a child process for network tests and makes the certificates its HTTPS
 * mode needs. The constructor ties the child's standard input and output to pipes, then blocks
 * until the child reports its port in one line of text; url() builds addresses from that port. The
 * destructor closes the input pipe, signals the child and waits for it. The certificates come from
 * openssl commands run in sequence, since the later ones read the files of the earlier ones.
 */
#include "TestHttpServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TestHttpServer::TestHttpServer(const std::string& certificate, const std::string& key)
    : _tls(!certificate.empty())
{
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        return;
    const std::string script = std::string(KV2_SOURCE_DIR) + "/tests/engine/network/http_test_server.py";
    _pid = ::fork();
    if (_pid == 0)
    {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        // exec returns only on failure; _exit(127) then ends the child without running the exit
        // handlers it copied from the test process.
        if (_tls)
            ::execlp("python3", "python3", script.c_str(), certificate.c_str(), key.c_str(), nullptr);
        else
            ::execlp("python3", "python3", script.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    _stdin = toChild[1];

    std::string line;
    char c = 0;
    // The parent has closed its own copy of the write end, so a child that dies before printing a
    // newline ends this loop instead of hanging it. "8123\n" gives port 8123; an empty line gives
    // 0, which isRunning() reports as false.
    while (::read(fromChild[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fromChild[0]);
    _port = std::atoi(line.c_str());
}

TestHttpServer::~TestHttpServer()
{
    if (_stdin >= 0)
        ::close(_stdin);
    // After a failed fork _pid is -1, and kill(-1) would signal every process the user may signal.
    if (_pid > 0)
    {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
}

std::string TestHttpServer::url(const std::string& path, const std::string& host) const
{
    return std::string(_tls ? "https" : "http") + "://" + host + ":" + std::to_string(_port) + path;
}

TestCertificates TestCertificates::make(const std::string& directory)
{
    TestCertificates certificates;
    certificates.directory = directory;
    const std::string d = directory + "/";
    const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string quiet = " >/dev/null 2>&1";
    auto sign = [&](const std::string& name, const std::string& altNames) {
        // The host names go through an extension file because "x509 -req" is given them by
        // -extfile, not by the request.
        std::FILE* ext = std::fopen((d + name + ".ext").c_str(), "w");
        if (ext == nullptr)
            return false;
        std::fprintf(ext, "subjectAltName=%s\n", altNames.c_str());
        std::fclose(ext);
        return std::system(("openssl req" + key + " -keyout " + d + name + ".key -out " + d + name +
                            ".csr -subj /CN=" + name + quiet)
                               .c_str()) == 0 &&
               std::system(("openssl x509 -req -in " + d + name + ".csr -CA " + d + "ca.crt -CAkey " +
                            d + "ca.key -CAcreateserial -days 2 -out " + d + name + ".crt -extfile " +
                            d + name + ".ext" + quiet)
                               .c_str()) == 0;
    };
    // The && chain stops at the first failure and keeps the order: ca.crt and ca.key must exist
    // before sign() uses them.
    certificates.ok =
        std::system(("openssl req -x509" + key + " -keyout " + d + "ca.key -out " + d +
                     "ca.crt -days 2 -subj /CN=TestCA" + quiet)
                        .c_str()) == 0 &&
        sign("server", "IP:127.0.0.1,DNS:localhost") && sign("otherhost", "DNS:other.invalid") &&
        std::system(("openssl req -x509" + key + " -keyout " + d + "self.key -out " + d +
                     "self.crt -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1" + quiet)
                        .c_str()) == 0;
    return certificates;
}

/*
 * Covers the /media endpoint: the sample files in the media folder, large files registered at run
 * time and served with range support, faults on media answers, and the rule that only registered
 * names can be reached. The TLS tests each start their own DevBackend with a self-signed
 * certificate made in a scratch folder. A client that trusts that certificate gets answers, a
 * client without it fails verification, and an unusable certificate makes start fail.
 */
#include "TestServer.h"

#include "devbackend/DefaultCatalogue.h"

#include <fstream>
#include <random>

using namespace testing_devbackend;
using devbackend::Endpoint;
using devbackend::Fault;
namespace fixtures = devbackend::fixtures;

namespace {

// Reads a whole file in binary mode. A missing file gives an empty string, which callers check
// for.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Writes size pseudo-random bytes. The fixed seed 7 gives the same content on every run, and
// random content means a range taken at the wrong offset will not match.
std::filesystem::path writeNoise(const std::filesystem::path& path, std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST_F(DevBackendTest, servesTheSampleMediaWithTheirLengthAndType)
{
    struct Case {
        std::string_view name;
        const char* type;
    } cases[] = { { fixtures::videoMedia, "video/mp4" }, { fixtures::hdVideoMedia, "video/mp4" },
        { fixtures::photoMedia[0], "image/jpeg" }, { fixtures::photoMedia[1], "image/jpeg" },
        { fixtures::photoMedia[2], "image/jpeg" } };
    std::size_t total = 0;
    for (const auto& c : cases) {
        // The expected bytes come straight from disk, so the answer must be the file unchanged,
        // with a matching Content-Length.
        auto expected = readFile(std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR) / c.name);
        ASSERT_FALSE(expected.empty()) << c.name;
        total += expected.size();
        auto answer = client->Get("/media/" + std::string(c.name));
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(expected.size()));
        // Comparing with == inside EXPECT_TRUE keeps gtest from printing binary bodies when the
        // check fails.
        EXPECT_TRUE(answer->body == expected) << c.name;
    }
    // The five sample files together must stay under 300 KiB.
    EXPECT_LT(total, 300u * 1024) << "the sample media stay small";
}

TEST_F(DevBackendTest, streamsARegisteredFileAndAnswersRanges)
{
    ScratchFolder scratch;
    // The file is 5 MiB plus 17 bytes. Because it is registered under a media name, its path on
    // disk does not have to be in the media folder.
    auto path = writeNoise(scratch.path() / "big.bin", 5 * 1024 * 1024 + 17);
    ASSERT_TRUE(backend.media().registerFile("big.mp4", path));
    auto expected = readFile(path);

    auto answer = client->Get("/media/big.mp4");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(expected.size()));
    EXPECT_TRUE(answer->body == expected);

    // bytes=1000-1999 is inclusive, so the 206 answer holds 1000 bytes starting at offset 1000.
    auto range = client->Get("/media/big.mp4", { { "Range", "bytes=1000-1999" } });
    ASSERT_TRUE(range);
    EXPECT_EQ(range->status, 206);
    EXPECT_TRUE(range->body == expected.substr(1000, 1000));
}

TEST_F(DevBackendTest, aMediaDropSendsPartOfTheFile)
{
    auto expected = readFile(std::filesystem::path(QUORVI_DEVBACKEND_MEDIA_DIR) / fixtures::videoMedia);
    // Media faults use the same queue. Here 1000 bytes of the video follow a Content-Length for
    // the whole file.
    backend.faults().push(Endpoint::media, Fault::dropMidBody(1000));
    auto dropped = rawGet(backend.port(), "/media/" + std::string(fixtures::videoMedia));
    EXPECT_EQ(dropped.status, 200);
    EXPECT_EQ(dropped.contentLength, static_cast<long long>(expected.size()));
    EXPECT_TRUE(dropped.body == expected.substr(0, 1000));

    // The next fault replaces the file with a 404 page, and its content type is given as the third
    // argument.
    backend.faults().push(Endpoint::media, Fault::status(404, "<html>missing</html>", "text/html"));
    auto replaced = client->Get("/media/" + std::string(fixtures::videoMedia));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->status, 404);
    EXPECT_EQ(replaced->body, "<html>missing</html>");
}

TEST_F(DevBackendTest, reachesNothingButRegisteredNames)
{
    ScratchFolder scratch;
    auto path = writeNoise(scratch.path() / "file.bin", 10);
    // Names containing a path separator, a leading dot, a space, or no characters at all are
    // refused. So is a file that does not exist.
    for (const char* name : { "../file.bin", "a/b.mp4", ".hidden", "", "sp ace.mp4" })
        EXPECT_FALSE(backend.media().registerFile(name, path)) << name;
    EXPECT_FALSE(backend.media().registerFile("missing.mp4", scratch.path() / "missing.bin"));

    // Unregistered names, encoded and plain parent-directory steps, a file from the media folder
    // that was never registered, and an empty name all answer 404.
    for (const char* target : { "/media/missing-avatar.jpg", "/media/..%2Fsettings.json",
             "/media/../resources/settings.json", "/media/README.md", "/media/" }) {
        auto answer = rawGet(backend.port(), target);
        EXPECT_EQ(answer.status, 404) << target;
    }
}

TEST(DevBackendTLS, servesHTTPSThatVerifiesOnlyWithItsCertificate)
{
    ScratchFolder scratch;
    auto certificate = devbackend::CertificateFiles::createSelfSigned(scratch.path() / "tls");
    ASSERT_TRUE(certificate) << certificate.error();
    // Other users must not be able to read the private key.
    EXPECT_EQ(std::filesystem::status(certificate->privateKeyFile).permissions() & std::filesystem::perms::others_read,
        std::filesystem::perms::none);

    devbackend::DevBackend backend;
    devbackend::DevBackend::Options options;
    options.tls = certificate.value();
    ASSERT_TRUE(backend.start(options));
    // Setting options.tls switches baseURL to https.
    ASSERT_TRUE(backend.baseURL().starts_with("https://127.0.0.1:"));

    httplib::SSLClient trusting("127.0.0.1", backend.port());
    trusting.set_ca_cert_path(certificate->certificateFile.c_str());
    trusting.enable_server_certificate_verification(true);
    // The auth key comes from NetworkUtil::makeStatusAuthKey, the same helper the other status
    // tests use for a key that decodes, so a failure here points at TLS and not at the key.
    auto answer = trusting.Get(
        "/api/bookmark/getStatusQV?authKey=" + encode(NetworkUtil::makeStatusAuthKey()) + "&uCount=0&tstmp=0");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);

    // Without the CA path the self-signed certificate cannot be verified, so the request fails
    // with SSLServerVerification.
    httplib::SSLClient stranger("127.0.0.1", backend.port());
    stranger.enable_server_certificate_verification(true);
    auto refused = stranger.Get("/media/photo-1.jpg");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);
}

TEST(DevBackendTLS, refusesToStartWithAnUnusableCertificate)
{
    ScratchFolder scratch;
    std::ofstream(scratch.path() / "junk.pem") << "not a certificate";
    devbackend::DevBackend backend;
    devbackend::DevBackend::Options options;
    // The same junk file stands in for both the certificate and the key.
    options.tls = devbackend::CertificateFiles { scratch.path() / "junk.pem", scratch.path() / "junk.pem" };
    auto started = backend.start(options);
    EXPECT_FALSE(started);
    // A failed start leaves the backend not running.
    EXPECT_FALSE(backend.isRunning());
}

} // namespace

#include "devbackend/CertificateFiles.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace devbackend {

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;
using Extension = std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)>;

platform::Expected<CertificateFiles, std::string> fail(std::string why) { return platform::unexpected(std::move(why)); }

// The certificate is passed as both issuer and subject, because this certificate is self-signed.
// That lets "hash" derive the subject key identifier from its own key. It returns false if OpenSSL
// cannot build the extension from `value`.
bool addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value), X509_EXTENSION_free);
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

bool fillCertificate(X509* certificate, EVP_PKEY* key)
{
    X509_set_version(certificate, 2); // v3, for the extensions
    // The serial is the current Unix time in seconds, so two certificates made within the same
    // second get the same serial.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), static_cast<long>(std::time(nullptr)));
    // The validity starts one hour in the past to tolerate a client clock that runs slightly
    // behind. It ends 30 days after creation.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    const auto* commonName = reinterpret_cast<const unsigned char*>("127.0.0.1");
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    // CA:TRUE with keyCertSign lets the certificate act as its own trust anchor in a client's CA
    // bundle. Signing comes last because the signature covers every field and extension set before
    // it. Any step after it would invalidate the signature.
    return addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE")
        && addExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign")
        && addExtension(certificate, NID_ext_key_usage, "serverAuth")
        && addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")
        && addExtension(certificate, NID_subject_key_identifier, "hash")
        && X509_sign(certificate, key, EVP_sha256()) > 0;
}

// Opens the file with `mode` from the start, so a private key is never readable by others.
template <class Write> bool writePEM(const std::filesystem::path& path, mode_t mode, Write write)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored); // an old file would keep its old permissions
    // The requested mode still passes through the process umask, as `open` does for any newly
    // created file.
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (descriptor < 0)
        return false;
    // After a successful fdopen, the FILE owns the descriptor and fclose closes it. Only a failed
    // fdopen leaves the descriptor to be closed by hand.
    std::unique_ptr<FILE, decltype(&std::fclose)> file(::fdopen(descriptor, "wb"), std::fclose);
    if (!file) {
        ::close(descriptor);
        return false;
    }
    return write(file.get());
}
} // namespace

platform::Expected<CertificateFiles, std::string> CertificateFiles::createSelfSigned(
    const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail("cannot create " + folder.string() + ": " + error.message());

    Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Certificate certificate(X509_new(), X509_free);
    if (!key || !certificate || !fillCertificate(certificate.get(), key.get()))
        return fail("cannot make the certificate");

    CertificateFiles files { folder / "certificate.pem", folder / "private-key.pem" };
    // The key is written unencrypted, since no cipher or passphrase is given. An HTTPS server can
    // therefore load it without a prompt.
    bool written = writePEM(files.privateKeyFile, 0600,
        [&](FILE* file) { return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1; });
    // `&&` skips writing the certificate once writing the key has failed.
    written = written && writePEM(files.certificateFile, 0644, [&](FILE* file) {
        return PEM_write_X509(file, certificate.get()) == 1;
    });
    if (!written)
        return fail("cannot write the certificate files into " + folder.string());
    return files;
}

} // namespace devbackend

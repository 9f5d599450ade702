/*
 * Builds X.509 certificates on P-256 keys for test servers and returns them as PEM text.
 * server_cert creates a key per call and has make sign the certificate with the process's CA, or
 * with that same key when self-signed. The CA appears on first use of ca(), and its certificate
 * lies in a temporary folder until normal process exit. trust_test_ca names that file in
 * SSL_CERT_FILE, which OpenSSL reads when default trust paths are loaded, so call it before
 * clients set up TLS.
 */
#include "certs.hpp"

#include <velmor_test/kestrune.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace velmor_test {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// The context gives OpenSSL the subject and issuer certificates that values such as hash and keyid
// are computed from. X509_add_ext stores a copy, so ext is freed here.
void add_ext(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A null issuer and issuer_key mean self-signed; pass both or neither, or the issuer name and the
// signature disagree.
Cert make(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuer_key, bool ca,
          const std::vector<std::string>& names) {
    Cert cert(X509_new());
    X509_set_version(cert.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Keeps 63 random bits, so the serial stays positive in eight bytes: 0xF3 becomes 0x73.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    add_ext(cert.get(), signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    add_ext(cert.get(), signer, NID_key_usage,
            ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
    // Hashes the public key, so it must follow X509_set_pubkey; the issuer's own identifier feeds
    // the authority key identifier below.
    add_ext(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (issuer) add_ext(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (!ca) {
        add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        std::string san;
        for (const auto& n : names) {
            unsigned char buf[16];
            bool ip = inet_pton(AF_INET, n.c_str(), buf) == 1 || inet_pton(AF_INET6, n.c_str(), buf) == 1;
            san += (san.empty() ? "" : ",") + std::string(ip ? "IP:" : "DNS:") + n;
        }
        if (!san.empty()) add_ext(cert.get(), signer, NID_subject_alt_name, san);
    }
    check(X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "sign");
    return cert;
}

std::string pem_of(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data;
    long n = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory, so it is copied before BIO_free.
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return out;
}

std::string pem_of(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data;
    long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return out;
}

struct Ca {
    Key key{EVP_EC_gen("P-256")};
    Cert cert;
    std::filesystem::path folder;
    std::filesystem::path file;

    Ca() {
        check(key != nullptr, "key");
        cert = make(key.get(), "Velmor Test CA", nullptr, nullptr, true, {});
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmor-test-ca-XXXXXX").string();
        check(mkdtemp(tmpl.data()) != nullptr, "temporary folder");
        folder = tmpl;
        file = folder / "ca.pem";
        // The temporary stream closes at the semicolon, so the file is complete before a path to
        // it is handed out.
        std::ofstream(file) << pem_of(cert.get());
    }
    ~Ca() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Ca& ca() {
    // C++ runs this initialization once even with concurrent callers; if it throws, the next call
    // tries again.
    static Ca made;
    return made;
}

} // namespace

Pem server_cert(const std::vector<std::string>& names, bool self_signed) {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    Cert cert = self_signed ? make(key.get(), "Velmor Test Server", nullptr, nullptr, false, names)
                            : make(key.get(), "Velmor Test Server", ca().cert.get(), ca().key.get(), false, names);
    return {pem_of(cert.get()), pem_of(key.get())};
}

std::string test_ca_file() { return ca().file.string(); }

void trust_test_ca() { setenv("SSL_CERT_FILE", test_ca_file().c_str(), 1); }

} // namespace velmor_test

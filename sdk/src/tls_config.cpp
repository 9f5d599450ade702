/*
 * Decides which root certificates TLS connections trust, and turns URLs into the parts a
 * connection needs. The first call to config() builds one configuration, from the system store if
 * there is one and else from the embedded bundle, and later calls share it. HTTP clients get it
 * through the builder, while other connections take its context and must call prepare_peer_check
 * on their SSL object before the handshake, since the context alone checks the chain but not the
 * host name.
 */
#include "tls_config.hpp"

#include <boost/url/parse.hpp>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

// The Debian CA bundle, embedded at build time (see the library's CMakeLists).
extern "C" const char velmor_sdk_ca_bundle[];
extern "C" const char velmor_sdk_ca_bundle_end[];

namespace velmor_sdk::tls {
namespace {

// Looks where OpenSSL itself would: the environment variable if set and not empty, else the
// built-in path.
bool system_store_present() {
    auto env_or = [](const char* var, const char* fallback) {
        const char* v = std::getenv(var);
        return std::string(v && *v ? v : fallback);
    };
    std::error_code ec;
    std::string file = env_or(X509_get_default_cert_file_env(), X509_get_default_cert_file());
    std::string dir = env_or(X509_get_default_cert_dir_env(), X509_get_default_cert_dir());
    if (std::filesystem::is_regular_file(file, ec)) return true;
    // A directory list is separated like PATH; any existing one counts.
    std::size_t start = 0;
    // For "/a::/b" this tests "/a", skips the empty entry, tests "/b", and stops once `start` is
    // 7, past the size of 6.
    while (start <= dir.size()) {
        std::size_t end = dir.find(':', start);
        if (end == std::string::npos) end = dir.size();
        if (end > start && std::filesystem::is_directory(dir.substr(start, end - start), ec)) return true;
        start = end + 1;
    }
    return false;
}

void load_embedded(SSL_CTX* ctx) {
    BIO* bio = BIO_new_mem_buf(velmor_sdk_ca_bundle, static_cast<int>(velmor_sdk_ca_bundle_end - velmor_sdk_ca_bundle));
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, cert);
        // The store took its own reference, so ours is released.
        X509_free(cert);
    }
    ERR_clear_error(); // the end of the bundle reads as an error
    BIO_free(bio);
}

std::shared_ptr<const Config> make_config() {
    auto config = std::make_shared<Config>();
    SSL_CTX* ctx = config->context.native_handle();
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // OpenSSL reports success here even when the paths hold nothing, hence the look at the disk
    // first.
    if (system_store_present() && SSL_CTX_set_default_verify_paths(ctx) == 1) return config;
    ERR_clear_error();
    load_embedded(ctx);
    config->embedded = true;
    return config;
}

} // namespace

// The static is built once, even with several threads calling, so later changes to the environment
// have no effect.
std::shared_ptr<const Config> config() {
    static const std::shared_ptr<const Config> made = make_config();
    return made;
}

bool uses_embedded_roots() { return config()->embedded; }

bool prepare_peer_check(SSL* ssl, const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1) return true; // an IP: no SNI
    // The failed IP parse left an entry in OpenSSL's error queue, which a later call could mistake
    // for its own.
    ERR_clear_error();
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

Builder& Builder::timeout(std::chrono::milliseconds limit) {
    settings_.timeout = limit;
    return *this;
}

engine::expected<Http, std::string> Builder::build() const {
    // Works on a copy, so the builder can be used again.
    Http::Settings s = settings_;
    if (!s.tls) s.tls = config();
    return Http(std::move(s));
}

Builder http() {
    Builder b;
    b.settings_.tls = config();
    return b;
}

Http client() {
    auto built = http().build();
    if (!built) {
        std::fputs("an HTTP client with a TLS setting already made\n", stderr);
        std::abort();
    }
    return std::move(built).value();
}

} // namespace velmor_sdk::tls

namespace velmor_sdk {

engine::expected<Address, std::string> parse_address(const std::string& url, std::string_view plain,
                                                     std::string_view secure) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return engine::unexpected(std::string("relative URL without a base"));
    const auto& u = *parsed;
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
        return true;
    };
    Address a;
    if (same(u.scheme(), secure)) a.secure = true;
    else if (!same(u.scheme(), plain))
        return engine::unexpected("unsupported URL scheme `" + std::string(u.scheme()) + "`");
    if (!u.has_authority() || u.encoded_host().empty()) return engine::unexpected(std::string("empty host"));
    // An IPv6 host loses its brackets here, as the resolver and the certificate check need, but
    // keeps them in `host_header`.
    a.host = u.host_address();
    a.port = u.has_port() && !u.port().empty() ? std::string(u.port()) : (a.secure ? "443" : "80");
    a.host_header = u.encoded_host_and_port();
    a.target = u.encoded_path().empty() ? "/" : std::string(u.encoded_path());
    if (u.has_query()) a.target += "?" + std::string(u.encoded_query());
    return a;
}

} // namespace velmor_sdk

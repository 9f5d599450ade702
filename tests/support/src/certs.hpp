#pragma once
// Certificates made at test time with OpenSSL: one CA per process, and server certificates.
#include <string>
#include <vector>

namespace velmor_test {

struct Pem {
    std::string cert;
    std::string key;
};

// A server certificate for `names` (IP addresses and DNS names), signed by the process's test
// CA, or by itself when `self_signed`.
Pem server_cert(const std::vector<std::string>& names, bool self_signed);

} // namespace velmor_test

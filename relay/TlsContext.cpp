/*
 * Builds the server-side TLS context in steps and returns null at the first failure, with a
 * message naming the file concerned. Both files are first opened for reading, then the certificate
 * chain is loaded. The key is tried on its own before it joins the certificate, so a bad key file
 * and a mismatched pair get different messages.
 */
#include "relay/TlsContext.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <openssl/ssl.h>

namespace relay {

namespace ssl = boost::asio::ssl;

namespace {

// Empty when the file opens for reading, else why not.
std::string unreadable(const char* what, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (file) return {};
    return "cannot read the TLS " + std::string(what) + " file " + path + ": " + std::strerror(errno);
}

// The probe holds no certificate, so a failure here is about the key file itself, not about a
// mismatch.
bool holdsPrivateKey(const std::string& path) {
    ssl::context probe(ssl::context::tls_server);
    boost::system::error_code error;
    probe.use_private_key_file(path, ssl::context::pem, error);
    return !error;
}

}  // namespace

std::unique_ptr<ssl::context> makeServerTls(const TlsFiles& files, std::string& error) {
    error = unreadable("certificate", files.certificate);
    if (error.empty()) error = unreadable("key", files.key);
    if (!error.empty()) return nullptr;
    auto context = std::make_unique<ssl::context>(ssl::context::tls_server);
    // TLS 1.2 and later: what browsers still speak.
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    boost::system::error_code failure;
    context->use_certificate_chain_file(files.certificate, failure);
    if (failure) {
        error = "the TLS certificate file " + files.certificate + " holds no PEM certificate: " + failure.message();
        return nullptr;
    }
    if (!holdsPrivateKey(files.key)) {
        error = "the TLS key file " + files.key + " holds no unencrypted PEM private key";
        return nullptr;
    }
    context->use_private_key_file(files.key, ssl::context::pem, failure);
    // A key of another type than the certificate, such as EC beside RSA, can load without failure,
    // so the pair is checked as well.
    if (failure || SSL_CTX_check_private_key(context->native_handle()) != 1) {
        error = "the TLS key in " + files.key + " does not match the certificate in " + files.certificate;
        return nullptr;
    }
    return context;
}

}  // namespace relay

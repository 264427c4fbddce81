// The relay's own TLS: the server context made from a PEM certificate chain
// and its private key, for wss:// and https on the relay's port. The caller
// owns the context; it must outlive every connection that uses it.
#pragma once

#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace relay {

struct TlsFiles {
    std::string certificate;  // PEM, the server's certificate first, then its chain
    std::string key;          // PEM, the certificate's private key, unencrypted
};

// The context, or null with `error` set to what is wrong with which file, in
// words: a file missing or unreadable, not PEM, or a key that is not the
// certificate's.
std::unique_ptr<boost::asio::ssl::context> makeServerTls(const TlsFiles& files, std::string& error);

}  // namespace relay

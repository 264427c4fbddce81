/*
 * Builds a mailto link, or throws when the recipient is not one plain address. The address is
 * checked before anything is built; then its two halves, the subject and the body are
 * percent-encoded one by one. Only the link's own separators are written raw, so no input can end
 * its field early.
 */
#include "engine/services/MailtoLink.h"

#include <cstddef>

namespace engine {

namespace {

constexpr std::size_t kMaxLocalPart = 64;
constexpr std::size_t kMaxAddress = 254;
constexpr std::size_t kMaxDomainLabel = 63;
constexpr std::string_view kLocalExtra = "!#$%&'*+/=?^_`{|}~-.";
constexpr std::string_view kHex = "0123456789ABCDEF";

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isDomainLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxDomainLabel || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
        if (!isAsciiLetterOrDigit(c) && c != '-') return false;
    }
    return true;
}

bool isPlainAddress(std::string_view address) {
    const auto at = address.find('@');
    // A missing "@" is ruled out before front(), which must not be called on an empty address. The
    // position of "@" is also the length of the part before it.
    if (at == 0 || at == std::string_view::npos || at != address.rfind('@') || at > kMaxLocalPart ||
        address.size() > kMaxAddress || address.front() == '.' || address.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : address.substr(0, at)) {
        if (!isAsciiLetterOrDigit(c) && kLocalExtra.find(c) == std::string_view::npos) return false;
    }
    std::string_view domain = address.substr(at + 1);
    if (domain.empty()) return false;
    // A dot at the end leaves an empty label, which is refused; a domain without a dot passes as
    // one label.
    for (;;) {
        const auto dot = domain.find('.');
        if (!isDomainLabel(domain.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        domain.remove_prefix(dot + 1);
    }
}

// Mail wants CR LF between lines, however the game wrote them.
std::string lineBreaks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF is one break, so its LF is skipped; otherwise it would come out as two.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string encode(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (isAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Unsigned, since a byte above 0x7F in a signed char would give a negative index; 0xC3
            // becomes "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

}  // namespace

std::string buildMailtoLink(std::string_view address, std::string_view subject, std::string_view body) {
    if (address.empty()) throw MailtoError("no e-mail address given");
    if (!isPlainAddress(address)) throw MailtoError("not a plain e-mail address: \"" + std::string(address) + "\"");
    // The halves are encoded apart because encode would turn the "@" into "%40".
    const auto at = address.find('@');
    return "mailto:" + encode(address.substr(0, at)) + "@" + encode(address.substr(at + 1)) +
           "?subject=" + encode(lineBreaks(subject)) + "&body=" + encode(lineBreaks(body));
}

}  // namespace engine

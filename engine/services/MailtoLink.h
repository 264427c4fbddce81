// A mailto address for one recipient with a subject and a body, built as the
// desktop plugin builds it: the recipient must be one plain address (local
// part, "@", domain), so nothing can add recipients, headers or another
// scheme; every byte outside the unreserved characters is percent-encoded,
// spaces as %20 and line breaks as CR LF.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class MailtoError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Throws MailtoError naming the address when it is not a plain one.
std::string buildMailtoLink(std::string_view address, std::string_view subject, std::string_view body);

}  // namespace engine

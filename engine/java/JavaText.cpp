/*
 * Converts text between UTF-8 and the UTF-16 of Java strings, one code point at a time, through an
 * array of jchar units. Both directions put U+FFFD in place of what they cannot decode, so
 * malformed text never raises an error.
 */
#include "engine/java/JavaText.h"

#include <cstdint>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at text[i]; i moves past it.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    // Where char is signed, a byte such as 0xE2 would be negative and pass for ASCII in the test
    // below, hence the cast.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t point = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, which is below 0x80, and so becomes U+FFFD.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) {
            // Skips only the bytes before the bad one, which is then decoded as a new lead: E2 28
            // gives U+FFFD and then '('.
            i += k;
            return kReplacement;
        }
        point = (point << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point < least || point > 0x10FFFF || surrogate ? kReplacement : point;
}

void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

jstring toJavaString(JNIEnv* env, std::string_view text) {
    std::vector<jchar> units;
    // Enough for any input, since a code point never takes more units than it had bytes.
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t point = decodeUtf8(text, i);
        if (point < 0x10000) {
            units.push_back(static_cast<jchar>(point));
        } else {
            // For U+1F600 the offset is 0xF600: its top ten bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            units.push_back(static_cast<jchar>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
    }
    jstring made = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (made == nullptr) {
        // The pending Java exception has to go first, or it would upset the thread's next JNI
        // calls.
        env->ExceptionClear();
        throw JavaError("the JVM has no room for a string of " + std::to_string(text.size()) + " bytes");
    }
    return made;
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    if (text == nullptr) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        const bool high = point >= 0xD800 && point <= 0xDBFF;
        const bool low = point >= 0xDC00 && point <= 0xDFFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (high || low) {
            // A surrogate without its partner has no valid UTF-8 form.
            point = kReplacement;
        }
        appendUtf8(out, point);
    }
    return out;
}

}  // namespace engine

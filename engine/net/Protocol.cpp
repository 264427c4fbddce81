/*
 * Turns messages into JSON text and JSON text back into messages, refusing text that breaks the
 * protocol with a worded reason. Both directions walk the field list each message type declares:
 * encoding passes it a writer that fills a JSON object, decoding a reader that checks each value
 * before storing it. Decoding tests size, then JSON syntax, version, type and fields, and reports
 * only the first thing wrong. Leftover field names can be looked for only after that walk, because
 * the walk itself records which names are known.
 */
#include "engine/net/Protocol.h"

#include <exception>
#include <limits>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/net/RoomCode.h"

namespace engine::net {

namespace {

using Json = nlohmann::json;

// describe() spells this limit and the next out as plain text, so a change here needs the same
// change there.
constexpr std::size_t kMaxVersionLength = 32;
constexpr std::size_t kMaxWordLength = 32;
// How much of a sender's own text a refusal repeats.
constexpr std::size_t kMaxEchoed = 32;

bool isVersionCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+' ||
           c == '-' || c == '_';
}

// True for empty text, so a rule that needs at least one character has to test for that itself.
bool allOf(std::string_view text, bool (*accepted)(char)) {
    for (const char c : text) {
        if (!accepted(c)) return false;
    }
    return true;
}

// The text as the field keeps it, or nullopt when the field refuses it.
std::optional<std::string> checkText(const std::string& text, Text rule) {
    // A break means refused: it leads to the nullopt after the switch. For Code and Key, the text
    // normalise gives back is what the message stores, not the sender's own spelling.
    switch (rule) {
        case Text::Version:
            if (text.empty() || text.size() > kMaxVersionLength || !allOf(text, isVersionCharacter)) break;
            return text;
        case Text::Code:
            return RoomCode::normalise(text);
        case Text::Key:
            return RoomCode::normalise(text, kKeyLength);
        case Text::Word:
            if (text.empty() || text.size() > kMaxWordLength) break;
            if (!allOf(text, [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; })) break;
            return text;
        case Text::Words:
            if (text.size() > kMaxWordsBytes) break;
            // Without the cast, where char is signed, the bytes of non-ASCII UTF-8 would be
            // negative and be refused as control characters: 0xC3 would read as -61, below 0x20.
            if (!allOf(text, [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; })) break;
            return text;
    }
    return std::nullopt;
}

const char* describe(Text rule) {
    switch (rule) {
        case Text::Version:
            return "a version: 1 to 32 letters, digits and . + - _";
        case Text::Code:
            return "a room code: 6 characters of "
                   "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
        case Text::Key:
            return "a key: 16 characters of the room code alphabet";
        case Text::Word:
            return "a word of 1 to 32 letters a-z and _";
        case Text::Words:
            return "text of at most 200 bytes without control characters";
    }
    return "text";
}

// Text of 32 bytes comes back whole; 33 bytes come back as the first 32 and three dots.
std::string echoed(std::string_view text) {
    return text.size() <= kMaxEchoed ? std::string(text) : std::string(text.substr(0, kMaxEchoed)) + "...";
}

class Writer {
public:
    explicit Writer(Json& out) : out_(out) {}

    template <class Int>
    void operator()(const char* name, const Int& value, Whole range) {
        // Works because the optional range starts at 1, so 0 is never a real value there. A
        // required field holding 0, such as frame 0, is still written.
        if (range.optional && std::int64_t(value) == kAbsent) return;
        out_[name] = std::int64_t(value);
    }
    void operator()(const char* name, const std::uint64_t& value) { out_[name] = value; }
    void operator()(const char* name, const std::string& value, Text) { out_[name] = value; }

private:
    Json& out_;
};

// Keeps the first refusal and turns every later field into a no-op, so the message's field list
// can run to its end without testing for errors. It holds a reference to the object and must not
// outlive it.
class Reader {
public:
    Reader(const Json& object, std::string_view type) : object_(object), type_(type) {}

    template <class Int>
    void operator()(const char* name, Int& value, Whole range) {
        const Json* field = find(name, range.optional);
        if (field == nullptr) return;
        // Signed and unsigned integers both pass; a number written as 3.0 is a float and does not.
        if (!field->is_number_integer()) return fail(Refusal::Kind::WrongType, name, "a whole number");
        // A number past int64 is unsigned, and past any range this protocol has.
        const bool inRange = !field->is_number_unsigned() || field->get<std::uint64_t>() <= std::uint64_t(range.max);
        // An unsigned value above the maximum becomes max + 1, so the test below refuses it
        // instead of a wrapped conversion slipping through. For a lane (0 to 63), 2^64 - 1 turns
        // into 64.
        const std::int64_t number = inRange ? field->get<std::int64_t>() : range.max + 1;
        if (number < range.min || number > range.max) {
            return fail(Refusal::Kind::OutOfRange, name,
                        "from " + std::to_string(range.min) + " to " + std::to_string(range.max));
        }
        value = static_cast<Int>(number);
    }

    void operator()(const char* name, std::uint64_t& value) {
        const Json* field = find(name, false);
        if (field == nullptr) return;
        // The parser stores negative numbers as signed, and fractions or integers past 2^64 - 1 as
        // floats, so this one test covers the whole range.
        if (!field->is_number_unsigned())
            return fail(Refusal::Kind::WrongType, name, "a whole number from 0 to 2^64 - 1");
        value = field->get<std::uint64_t>();
    }

    void operator()(const char* name, std::string& value, Text rule) {
        const Json* field = find(name, false);
        if (field == nullptr) return;
        if (!field->is_string()) return fail(Refusal::Kind::WrongType, name, describe(rule));
        std::optional<std::string> checked = checkText(field->get_ref<const std::string&>(), rule);
        if (!checked) return fail(Refusal::Kind::OutOfRange, name, describe(rule));
        value = std::move(*checked);
    }

    // Called once every field was read: a field the type does not name.
    void refuseOthers() {
        // An earlier refusal stands, since it names the first problem.
        if (refusal_.kind != Refusal::Kind::None) return;
        for (const auto& [name, field] : object_.items()) {
            // The version and type were already read by decodeObject(), so no message lists them
            // among its fields.
            if (name == "v" || name == "type" || named_.count(name) != 0) continue;
            refusal_ = {Refusal::Kind::UnknownField, std::string(type_) + " has no field \"" + echoed(name) + "\"", 0};
            return;
        }
    }

    const Refusal& refusal() const { return refusal_; }

private:
    const Json* find(const char* name, bool optional) {
        named_.insert(name);
        if (refusal_.kind != Refusal::Kind::None) return nullptr;
        const auto it = object_.find(name);
        if (it != object_.end()) return &*it;
        // A missing optional field is no error: the caller returns early and the member keeps its
        // default, which for `side` is kAbsent.
        if (!optional) refusal_ = {Refusal::Kind::MissingField, std::string(type_) + " needs \"" + name + "\"", 0};
        return nullptr;
    }

    // Called only after find() returned a field, which it does only while nothing has been
    // refused, so this cannot overwrite an earlier refusal.
    void fail(Refusal::Kind kind, const char* name, const std::string& expected) {
        refusal_ = {kind, std::string(type_) + ": \"" + name + "\" must be " + expected, 0};
    }

    const Json& object_;
    std::string_view type_;
    std::set<std::string> named_;
    Refusal refusal_;
};

// Fills a default-constructed message in place; after a refusal the partly filled message is
// dropped and only the reason is returned.
template <class T>
Decoded read(const Json& object) {
    T message;
    Reader reader(object, T::kType);
    message.fields(reader);
    reader.refuseOthers();
    if (reader.refusal().kind != Refusal::Kind::None) return {std::nullopt, reader.refusal()};
    return {Message(std::move(message)), {}};
}

// The message of the type named `type`, read from the object.
template <std::size_t... Index>
Decoded readAny(std::string_view type, const Json& object, std::index_sequence<Index...>) {
    // This refusal stands unless a type matches. A match replaces it with that type's own result
    // and counts as found even when a field was refused, so the sender hears about the field, not
    // about an unknown type.
    Decoded decoded{std::nullopt, {Refusal::Kind::UnknownType, "no message type \"" + echoed(type) + "\"", 0}};
    // Stops at the first type of that name.
    const bool found = ((std::variant_alternative_t<Index, Message>::kType == type
                             ? (decoded = read<std::variant_alternative_t<Index, Message>>(object), true)
                             : false) ||
                        ...);
    static_cast<void>(found);
    return decoded;
}

Decoded refuse(Refusal::Kind kind, std::string text, std::int64_t version = 0) {
    return {std::nullopt, {kind, std::move(text), version}};
}

Decoded decodeObject(const Json& object) {
    if (!object.is_object()) return refuse(Refusal::Kind::NotAMessage, "a message is a JSON object");
    const auto version = object.find("v");
    if (version == object.end())
        return refuse(Refusal::Kind::NotAMessage, "a message needs \"v\", its protocol version");
    if (!version->is_number_integer()) return refuse(Refusal::Kind::NotAMessage, "\"v\" must be a whole number");
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    // A version past int64 is held at the largest int64 rather than wrapping to a negative number,
    // so it is still reported as another version.
    const std::int64_t v = version->is_number_unsigned() && version->get<std::uint64_t>() > std::uint64_t(kLargest)
                               ? kLargest
                               : version->get<std::int64_t>();
    // Tested before the type and fields, so a message from another version is reported as such
    // even if its type or fields are unknown here.
    if (v != kProtocolVersion) {
        return refuse(Refusal::Kind::OtherVersion,
                      "protocol version " + std::to_string(v) + ", not " + std::to_string(kProtocolVersion), v);
    }
    const auto type = object.find("type");
    if (type == object.end() || !type->is_string()) {
        return refuse(Refusal::Kind::NotAMessage, "a message needs \"type\", a string");
    }
    return readAny(type->get_ref<const std::string&>(), object,
                   std::make_index_sequence<std::variant_size_v<Message>>());
}

}  // namespace

// Ranges, text rules and length are not checked here; a value outside them is written as it is and
// refused only on decoding.
std::string encode(const Message& message) {
    Json out = Json::object();
    out["v"] = kProtocolVersion;
    std::visit(
        [&out](const auto& typed) {
            using T = std::decay_t<decltype(typed)>;
            out["type"] = T::kType;
            // `fields` is a non-const member because the reader writes through it, so the const
            // message is copied before the walk.
            T copy = typed;
            Writer writer(out);
            copy.fields(writer);
        },
        message);
    // Text that is not UTF-8 cannot come from the decoder; anything else
    // handed in is mended rather than thrown over.
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Decoded decode(std::string_view text) noexcept {
    try {
        // Counts bytes, not characters: 512 are accepted, 513 are refused before any parsing.
        if (text.size() > kMaxMessageBytes) {
            return refuse(Refusal::Kind::TooLong, "a message of " + std::to_string(text.size()) +
                                                      " bytes; the most is " + std::to_string(kMaxMessageBytes));
        }
        // The last argument turns parse exceptions off; bad syntax gives a discarded value, tested
        // next.
        const Json object = Json::parse(text.begin(), text.end(), nullptr, false);
        if (object.is_discarded()) return refuse(Refusal::Kind::NotJson, "the message is not JSON");
        return decodeObject(object);
    } catch (const std::exception& e) {
        // Only running out of memory is left to get here.
        return refuse(Refusal::Kind::NotJson, std::string("the message could not be read: ") + e.what());
    }
}

// The view points at a static constant of the type, so it stays valid after the message is gone.
std::string_view typeOf(const Message& message) {
    return std::visit([](const auto& typed) { return std::decay_t<decltype(typed)>::kType; }, message);
}

}  // namespace engine::net

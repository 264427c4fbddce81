/*
 * Reads the game's settings from JSON, checks them and hands them to the world. load reads the
 * file and passes its text to parse, which fetches each setting through Reader and checks the form
 * of addresses and the class name. The first problem found ends the parse with a GameConfigError,
 * so a caller gets a complete, checked configuration or none. apply then stores a copy in the
 * world's services, where of finds it.
 */
#include "game/services/GameConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/FileReader.h"
#include "engine/core/JsonText.h"
#include "engine/world/World.h"

namespace {

// Accepts ASCII letters, '_' and '$', with digits after the first character: "Plugin2" passes,
// "2Plugin" does not. Refusing an empty part is what rejects "org..Plugin" and ".Plugin".
bool isJavaIdentifier(std::string_view part) {
    if (part.empty()) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
    if (!letter(part.front())) return false;
    for (char c : part) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

// A package and a class at least: "org.example.Plugin".
bool isQualifiedClassName(std::string_view name) {
    int parts = 0;
    std::size_t begin = 0;
    while (true) {
        const std::size_t dot = name.find('.', begin);
        // With no further dot, npos as the length takes the rest of the name. "org.example.Plugin"
        // splits at 3 and 11 into three parts; "org." leaves an empty last part and fails.
        if (!isJavaIdentifier(name.substr(begin, dot == std::string_view::npos ? dot : dot - begin))) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        begin = dot + 1;
    }
    return parts >= 2;
}

bool isRelayAddress(std::string_view address) {
    for (std::string_view scheme : {"wss://", "ws://"}) {
        if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

bool isWebAddress(std::string_view address) {
    for (std::string_view scheme : {"https://", "http://"}) {
        if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

// Holds a reference and a view, not copies, so the JSON root and the source name must outlive it,
// as they do in parse.
class Reader {
public:
    Reader(const nlohmann::json& root, std::string_view source) : root_(root), source_(source) {}

    std::string text(const char* key) const {
        const auto it = root_.find(key);
        // fail never returns, so the iterator is not dereferenced below when the key is missing.
        if (it == root_.end()) fail(std::string("\"") + key + "\" is missing");
        if (!it->is_string() || it->get<std::string>().empty()) {
            fail(std::string("\"") + key + "\" must be a non-empty string");
        }
        return it->get<std::string>();
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw GameConfigError("game configuration " + std::string(source_) + ": " + what);
    }

private:
    const nlohmann::json& root_;
    std::string_view source_;
};

}  // namespace

GameConfig GameConfig::load(const std::filesystem::path& file) {
    const engine::FileBytes read = engine::readFile(file, engine::kMaxConfigurationBytes);
    // A failed read is rethrown as GameConfigError, the same type parse throws for bad content.
    if (!read.ok()) throw GameConfigError("game configuration " + read.message());
    return parse(read.bytes, file.string());
}

GameConfig GameConfig::parse(std::string_view text, std::string_view source) {
    nlohmann::json root;
    try {
        root = engine::parseJsonText(text);
    } catch (const engine::JsonTextError& e) {
        throw GameConfigError("game configuration " + std::string(source) + ": not valid JSON: " + e.what());
    }
    const Reader reader(root, source);
    // Must precede the first text() call, which looks keys up in an object; a root of [] stops
    // here.
    if (!root.is_object()) reader.fail("expected an object of settings");

    GameConfig config;
    config.adUnitIdInterstitial = reader.text("adUnitIdInterstitial");
    config.playLink = reader.text("playLink");
    if (!isWebAddress(config.playLink)) reader.fail("\"playLink\" must be an http:// or https:// address");
    config.pluginClassName = reader.text("pluginClassName");
    if (!isQualifiedClassName(config.pluginClassName)) {
        reader.fail("\"pluginClassName\" must be a fully qualified Java class name such as org.example.Plugin");
    }
    // Without the key, relayUrl keeps its default. A key that is present must hold a valid
    // address: null or "" is an error, not a request for the default.
    if (root.contains("relayUrl")) {
        config.relayUrl = reader.text("relayUrl");
        if (!isRelayAddress(config.relayUrl)) reader.fail("\"relayUrl\" must be a ws:// or wss:// address");
    }
    return config;
}

void GameConfig::apply(engine::World& world) const {
    world.services().emplace<GameConfig>(*this);
}

const GameConfig& GameConfig::of(engine::World& world) {
    return world.services().get<GameConfig>();
}

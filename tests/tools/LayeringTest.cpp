// The include rules of docs/ARCHITECTURE.md, read from the sources: the
// engine's modules point one way, engine/ never sees game/ or app/, game/
// reaches no backend, and no two classes of game/ depend on each other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(KELVORA_TEST_DATA_DIR).parent_path();

// The engine's modules, lowest first: a module includes itself and the
// modules before it. The platform backends come last and are peers: none
// includes another. Each module is a library of its own (CMakeLists.txt)
// linking the modules it includes; this order is what the linker cannot see.
const std::vector<std::string> kModuleOrder = {"core",  "net",    "routine", "physics", "services", "ui",   "tween",
                                               "world", "render", "scene",   "sdl",     "beast",    "java", "web"};
const std::set<std::string> kBackends = {"sdl", "beast", "java", "web"};

struct Include {
    std::string file;    // relative to the source root
    std::string target;  // as written
};

std::vector<Include> includesUnder(const std::string& folder) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s+"([^"]+)")re");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), kSourceRoot).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, kInclude)) found.push_back({file, match[1].str()});
        }
    }
    std::sort(found.begin(), found.end(), [](const Include& a, const Include& b) {
        return a.file != b.file ? a.file < b.file : a.target < b.target;
    });
    return found;
}

// "engine/ui/Image.h" -> "ui"; "" when the path is not under engine/.
std::string engineModule(const std::string& path) {
    static const std::regex kModule(R"(^engine/([a-z]+)/)");
    std::smatch match;
    return std::regex_search(path, match, kModule) ? match[1].str() : std::string();
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string describe(const Include& include) {
    return include.file + " includes " + include.target;
}

TEST(LayeringTest, EngineModulesIncludeOnlyThemselvesAndLowerModules) {
    const auto rank = [](const std::string& module) {
        const auto it = std::find(kModuleOrder.begin(), kModuleOrder.end(), module);
        return it == kModuleOrder.end() ? -1 : static_cast<int>(it - kModuleOrder.begin());
    };
    std::vector<std::string> against;
    for (const Include& include : includesUnder("engine")) {
        const std::string from = engineModule(include.file);
        EXPECT_GE(rank(from), 0) << include.file << " is in no declared module";
        if (startsWith(include.target, "game/") || startsWith(include.target, "app/")) {
            against.push_back(describe(include));
            continue;
        }
        const std::string to = engineModule(include.target);
        if (kBackends.count(from) != 0 && kBackends.count(to) != 0 && to != from) {
            against.push_back(describe(include));
            continue;
        }
        if (!to.empty() && rank(to) > rank(from)) against.push_back(describe(include));
    }
    EXPECT_THAT(against, ::testing::IsEmpty());
}

TEST(LayeringTest, GameReachesThePlatformOnlyThroughTheEnginesInterfaces) {
    std::vector<std::string> against;
    for (const Include& include : includesUnder("game")) {
        const std::string to = engineModule(include.target);
        const bool backend = kBackends.count(to) != 0;
        if (backend || startsWith(include.target, "app/") || startsWith(include.target, "tools/")) {
            against.push_back(describe(include));
        }
    }
    EXPECT_THAT(against, ::testing::IsEmpty());
}

// A class of game/ is its header and source together.
std::string classOf(const std::string& path) {
    return fs::path(path).replace_extension().generic_string();
}

// A cycle through `start`, as "a -> b -> a", or "" when there is none.
std::string cycleFrom(const std::string& start, const std::map<std::string, std::set<std::string>>& uses) {
    std::vector<std::string> path{start};
    std::set<std::string> seen;
    std::function<bool(const std::string&)> walk = [&](const std::string& node) {
        const auto it = uses.find(node);
        if (it == uses.end()) return false;
        for (const std::string& next : it->second) {
            path.push_back(next);
            if (next == start) return true;
            if (seen.insert(next).second && walk(next)) return true;
            path.pop_back();
        }
        return false;
    };
    if (!walk(start)) return {};
    std::string text;
    for (const std::string& node : path) text += (text.empty() ? "" : " -> ") + node;
    return text;
}

TEST(LayeringTest, NoTwoClassesOfTheGameDependOnEachOther) {
    std::map<std::string, std::set<std::string>> uses;
    for (const Include& include : includesUnder("game")) {
        if (!startsWith(include.target, "game/")) continue;
        const std::string from = classOf(include.file);
        const std::string to = classOf(include.target);
        if (from != to) uses[from].insert(to);
    }
    ASSERT_FALSE(uses.empty());
    std::vector<std::string> cycles;
    for (const auto& [node, targets] : uses) {
        if (std::string cycle = cycleFrom(node, uses); !cycle.empty()) cycles.push_back(cycle);
    }
    EXPECT_THAT(cycles, ::testing::IsEmpty());
}

// Whether a project header, or any project header it includes, includes the
// JSON library.
bool seesJson(const std::string& header, std::set<std::string>& visited) {
    static const std::regex kAnyInclude(R"re(^\s*#\s*include\s+["<]([^">]+)[">])re");
    if (!visited.insert(header).second) return false;
    std::ifstream in(kSourceRoot / header);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, match, kAnyInclude)) continue;
        const std::string target = match[1].str();
        if (startsWith(target, "nlohmann/")) return true;
        const bool project = startsWith(target, "engine/") || startsWith(target, "game/");
        if (project && fs::exists(kSourceRoot / target) && seesJson(target, visited)) return true;
    }
    return false;
}

TEST(LayeringTest, TheGamesHeadersDoNotSeeTheJsonLibrary) {
    std::vector<std::string> leaking;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / "game")) {
        if (entry.path().extension() != ".h") continue;
        const std::string header = fs::relative(entry.path(), kSourceRoot).generic_string();
        std::set<std::string> visited;
        if (seesJson(header, visited)) leaking.push_back(header);
    }
    EXPECT_THAT(leaking, ::testing::IsEmpty());
}

}  // namespace

// Entry point: reads the command line, picks the backend and runs the game.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/DesktopRunner.h"
#include "app/HeadlessRunner.h"
#include "app/MatchBot.h"
#include "app/OnlineBot.h"
#include "engine/beast/BeastNetwork.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"
#include "engine/services/InstalledFiles.h"

namespace {

// "540x960" into the window options; false when it is not two positive sizes.
bool parseSize(std::string_view text, engine::WindowOptions& window) {
    // Splits at the first x only. In "540x960x2" the second half is "960x2", whose number ends
    // before its own x, so the end check below refuses it.
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return false;
    int width = 0;
    int height = 0;
    const auto w = std::from_chars(text.data(), text.data() + cross, width);
    const auto h = std::from_chars(text.data() + cross + 1, text.data() + text.size(), height);
    // Each number must fill its half completely: from_chars skips no blanks and takes no plus
    // sign, so "540 x960" stops short at the blank and "x960" has no digits at all. Both sides
    // must lie from 1 to 16384.
    if (w.ec != std::errc() || w.ptr != text.data() + cross || h.ec != std::errc() ||
        h.ptr != text.data() + text.size() || width < 1 || height < 1 || width > 16384 || height > 16384) {
        return false;
    }
    // Written only after every check has passed, so a refused text leaves the window options as
    // they were.
    window.width = width;
    window.height = height;
    return true;
}

// The installed game's assets, wherever it was installed; run from its build
// folder, the source tree's.
std::filesystem::path assetFolder() {
    const std::filesystem::path installed = engine::installedDataFolder();
    // An empty path means no installed data was found, and the folder fixed at build time takes
    // over.
    return installed.empty() ? std::filesystem::path(KELVORA_ASSET_DIR) : installed;
}

// The whole text as a 64-bit seed: no sign, nothing past 2^64 - 1.
bool parseSeed(std::string_view text, std::uint64_t& seed) {
    // For an unsigned type from_chars refuses a minus sign, and 18446744073709551616, one past the
    // largest value, comes back as out of range. "12ab" does store 12 but returns false, so the
    // caller must not use the seed then.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Whether the two paths name one file: through links and other spellings
// when both exist, by their absolute, normal form when one does not yet.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    // The error_code overloads keep a path that can't be looked at from throwing; it counts as not
    // existing, and the comparison by name below decides.
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) {
        return std::filesystem::equivalent(a, b, error);
    }
    const auto normal = [](const std::filesystem::path& path) {
        std::error_code ignored;
        // weakly_canonical resolves the part of the path that exists and tidies the rest, so
        // "out/../a.txt" and "a.txt" match even before a.txt is there. It returns an empty path on
        // failure, hence the fallback to the plain absolute form.
        const std::filesystem::path whole = std::filesystem::weakly_canonical(path, ignored);
        return whole.empty() ? std::filesystem::absolute(path, ignored).lexically_normal() : whole;
    };
    return normal(a) == normal(b);
}

// The script file's text, or false with the path and what is wrong with it.
bool readScript(const std::string& path, std::istringstream& file) {
    // The whole script is taken into memory before anything plays, with kMaxScriptBytes as the
    // limit, so an unreadable file ends the run before a runner is built.
    engine::FileBytes read = engine::readFile(path, engine::kMaxScriptBytes);
    if (!read.ok()) {
        std::cerr << "kelvora: the script " << read.message() << '\n';
        return false;
    }
    file.str(std::move(read.bytes));
    return true;
}

// Works in three stages: declare and parse the flags, refuse values and combinations the parser
// can't judge, then hand over to exactly one runner. The result is the process's exit status.
// Exceptions other than parse errors pass through to main.
int play(int argc, char** argv, std::chrono::steady_clock::time_point started) {
    CLI::App cli{"Kelvora: send your sheep, push the flock, reach the far end."};
    cli.set_version_flag("--version", std::string("kelvora ") + KELVORA_VERSION);
    bool headless = false;
    std::string script;
    DesktopOptions desktop;
    desktop.started = started;
    // An alias, not a copy: the flags bound to it below fill the game settings inside desktop, and
    // the headless runners take the same object.
    RunnerOptions& options = desktop.game;
    const std::filesystem::path assets = assetFolder();
    options.scene = assets / "scene.json";
    std::string scene;
    std::string dataDir;
    std::string size;
    std::string screenshot;
    std::string seed;
    // Zero stands for "not given". The PositiveNumber check refuses a typed 0, so the later tests
    // for matches > 0 mean that the flag was used.
    int matches = 0;
    std::string mode = "computer";
    cli.add_flag("--headless", headless, "Run without a window or audio device (needs --script or --matches)");
    // The option pointers are kept so that later flags can name them in excludes and needs, and so
    // that count() can tell an absent flag from an empty one.
    auto* scriptOption =
        cli.add_option("--script", script, "A script to play instead of the player's input (- for standard input)");
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the match's random draws, 0 to 2^64 - 1 (default: 1)");
    auto* matchesOption =
        cli.add_option("--matches", matches,
                       "With --headless: a bot plays N whole matches (online with --relay: quick matches)")
            ->check(CLI::PositiveNumber)
            ->excludes(scriptOption);
    // needs applies only when the flag is typed; the preset "computer" doesn't drag --matches in
    // with it.
    auto* modeOption =
        cli.add_option("--mode", mode, "With --matches: computer (the bot plays side 1) or local (both sides)")
            ->check(CLI::IsMember({"computer", "local"}))
            ->needs(matchesOption);
    std::string versus;
    cli.add_option("--versus", versus,
                   "With --matches: A:B, who plays side 1 and side 2 (easy, normal, hard or bot); "
                   "a level as B is the computer, the bot as B makes the matches local")
        ->needs(matchesOption)
        ->excludes(modeOption);
    cli.add_option("--fps", options.fps, "Frames per second of game time while a script plays")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    cli.add_option("--data-dir", dataDir, "Folder of the stored settings (default: the per-user data folder)");
    cli.add_option("--scene", scene, "Scene file to play (default: the game's own)");
    cli.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default: 540x960)");
    cli.add_flag("--fullscreen", desktop.window.fullscreen, "Fill the screen");
    cli.add_option("--screenshot", screenshot,
                   "Write the window as a PNG after the script ends (or after the first frame) and exit");
    cli.add_flag("--timings", desktop.timings, "Print the start-up time and the CPU cost of the frames");
    OnlineOptions& online = options.online;
    cli.add_option("--relay", online.relay,
                   "The relay of online matches, ws://HOST:PORT, or a comma list of relays that share "
                   "rooms, each tried in turn after a drop (default: the configuration's)")
        ->check([](const std::string& urls) {
            for (std::size_t from = 0; from < urls.size();) {
                const std::size_t comma = std::min(urls.find(',', from), urls.size());
                const std::string url = urls.substr(from, comma - from);
                if (url.rfind("ws://", 0) != 0 && url.rfind("wss://", 0) != 0) {
                    return std::string("--relay wants ws:// or wss:// addresses, comma between");
                }
                from = comma + 1;
            }
            // To CLI11 an empty string from a check means the value is accepted; any other text is
            // the error it reports.
            return std::string();
        });
    bool create = false;
    bool quick = false;
    auto* createOption = cli.add_flag("--create", create, "With --headless: make an online room and print its code");
    auto* joinOption = cli.add_option("--join", online.code, "With --headless: join the online room of that code")
                           ->excludes(createOption);
    cli.add_flag("--quick", quick, "With --headless: play the next player who waits for an online match")
        ->excludes(createOption)
        ->excludes(joinOption);
    std::string record;
    cli.add_option("--record", record, "Write what the player does to FILE, as a script that replays the match");
    try {
        // --help and --version also leave parse by an exception, and cli.exit prints their text or
        // the error message before giving the status.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end with 0; every bad flag with one status.
        return cli.exit(e) == 0 ? kRunOk : kRunBadCommandLine;
    }
    // Given but empty is a slip (an unset shell variable), not the default.
    if (seedOption->count() > 0 && !parseSeed(seed, options.seed)) {
        std::cerr << "kelvora: --seed wants a whole number from 0 to 18446744073709551615, not \""
                  << engine::printable(seed) << "\"\n";
        return kRunBadCommandLine;
    }
    // Parsed even when the flag is absent. Only a text that was given and yields no pairing is
    // refused.
    const std::optional<MatchBot::Versus> players = MatchBot::parseVersus(versus);
    if (!versus.empty() && !players) {
        std::cerr << "kelvora: --versus wants A:B, each of easy, normal, hard or bot, such as hard:easy, not \""
                  << versus << "\"\n";
        return kRunBadCommandLine;
    }
    // The parser lets through at most one of --create, --join and --quick, so the order of these
    // three lines doesn't matter. With none of them the entry keeps its default.
    if (create) online.entry = OnlineOptions::Entry::create;
    if (!online.code.empty()) online.entry = OnlineOptions::Entry::join;
    if (quick) online.entry = OnlineOptions::Entry::quick;
    if (!scene.empty()) options.scene = scene;
    options.dataDir = dataDir;
    options.record = record;
    if (!size.empty() && !parseSize(size, desktop.window)) {
        std::cerr << "kelvora: --size wants WIDTHxHEIGHT in pixels, such as 540x960, not \"" << engine::printable(size)
                  << "\"\n";
        return kRunBadCommandLine;
    }
    desktop.screenshot = screenshot;
    // Set only for the game's own scene; with --scene the field keeps its default.
    if (scene.empty()) desktop.assetDir = assets;

    // The recording is written from the start: over its own script it would
    // leave nothing to play.
    if (!script.empty() && script != "-" && !record.empty() && sameFile(script, record)) {
        std::cerr << "kelvora: --record " << engine::printable(record) << " is the script being played; "
                  << "record to another file\n";
        return kRunBadCommandLine;
    }
    // Declared out here because input may point to it, and it must live until the runner returns.
    // A null input means that no script was given.
    std::istringstream file;
    std::istream* input = nullptr;
    if (script == "-") {
        input = &std::cin;
    } else if (!script.empty()) {
        if (!readScript(script, file)) return kRunBadScript;
        input = &file;
    }

    // Has to come before the window branch, which takes every run without --headless and is never
    // given the match count.
    if (matches > 0 && !headless) {
        std::cerr << "kelvora: --matches plays without a window; add --headless\n";
        return kRunBadCommandLine;
    }
    // Everything below is headless. The window is the one case where a null input needs no further
    // check here.
    if (!headless) return DesktopRunner(desktop).run(input, std::cout, std::cerr);
    // Checked ahead of the relay branch, which would otherwise take the run and never look at the
    // pairing.
    if (players && !online.relay.empty()) {
        std::cerr << "kelvora: --versus plays on this device; leave out --relay\n";
        return kRunBadCommandLine;
    }
    if (matches > 0 && !online.relay.empty()) {
        // Declared before the runner that refers to it: the temporary runner is destroyed at the
        // end of the return expression, the network after it.
        engine::BeastNetwork network;
        return OnlineBot(options, matches, network).run(std::cout, std::cerr);
    }
    // Must precede the line that uses mode: --versus excludes --mode, so mode still holds its
    // preset "computer" here and would win over the pairing.
    if (matches > 0 && players) return MatchBot(options, matches, *players).run(std::cout, std::cerr);
    if (matches > 0) return MatchBot(options, matches, mode).run(std::cout, std::cerr);
    // Online without a script: the match plays to its end, then its state.
    std::istringstream wholeMatch("run over\nrun 3\nstate\n");
    // A given script keeps priority; the built-in one steps in only when an online entry was
    // chosen without any.
    if (input == nullptr && online.entry != OnlineOptions::Entry::none) input = &wholeMatch;
    if (input == nullptr) {
        std::cerr << "kelvora: --headless needs --script FILE (or --script - for standard input) or --matches N\n";
        return kRunBadCommandLine;
    }
    if (!screenshot.empty()) {
        std::cerr << "kelvora: --screenshot needs the window; leave out --headless\n";
        return kRunBadCommandLine;
    }
    // Made for every scripted headless run, online or not, and kept alive until the runner is
    // done.
    engine::BeastNetwork network;
    return HeadlessRunner(options, &network).run(*input, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // Read before anything else, so that a start-up time counted from it includes parsing the
    // flags and reading the script.
    const auto started = std::chrono::steady_clock::now();
    try {
        // The last stop for errors that no runner turned into a status. Catching them here also
        // makes sure the stack unwinds, so destructors run before the process ends.
        return play(argc, argv, started);
    } catch (const std::exception& e) {
        std::cerr << "kelvora: " << e.what() << '\n';
        return kRunFailed;
    }
}

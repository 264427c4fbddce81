// Every kind of file the program reads, put in place as something it must not
// read to the end or wait on (a FIFO, /dev/zero, a file past its kind's limit,
// a NUL byte where the format has none): each run ends by itself with a
// message naming the file and what is wrong with it. The program runs as a
// child, so a run that would hang is killed at the bound instead of holding
// the tests.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/RunnerOptions.h"
#include "engine/core/FileReader.h"
#include "engine/sdl/TextCache.h"
#include "services/TempFolder.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// Far past what any of these runs takes; only a run that hangs reaches it.
constexpr std::chrono::seconds kRunBound{60};

enum class Bad { fifo, endless, huge, nul, missing };

const char* nameOf(Bad bad) {
    switch (bad) {
        case Bad::fifo:
            return "a FIFO";
        case Bad::endless:
            return "/dev/zero";
        case Bad::huge:
            return "past the limit";
        case Bad::nul:
            return "a NUL byte";
        case Bad::missing:
            return "missing";
    }
    return "?";
}

struct Kind {
    const char* name;
    const char* file;  // in the scratch folder
    std::size_t limit;
    bool window;      // read only by the window's renderer and mixer
    int status;       // the run's status when the file is bad
    std::string nul;  // a file of the kind with a NUL byte in it; empty: none tried
    const char* nulSays;
};

std::string svgWithNul() {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)") + '\0' +
           R"(<rect width="10" height="10"/></svg>)";
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> table = {
        {"scene", "game/scene.json", engine::kMaxSceneBytes, false, kRunFailed,
         std::string(R"({"objects": []})") + '\0' + "{}", ": line 1, column 16: a NUL byte"},
        {"configuration", "game/config.json", engine::kMaxConfigurationBytes, false, kRunFailed,
         std::string(R"({"adUnitIdInterstitial": "unit")") + '\0' + "}", ": not valid JSON: line 1, column 32: a NUL"},
        {"picture", "game/pictures/home_background.svg", engine::kMaxPictureBytes, true, kRunOk, svgWithNul(),
         " holds a NUL byte"},
        {"sound", "game/sounds/click.wav", engine::kMaxSoundBytes, true, kRunOk, std::string(4096, '\0'),
         " is not a sound SDL_mixer can read"},
        {"font", "fonts/Comfortaa-Regular.ttf", engine::kMaxFontBytes, true, kRunFailed, std::string(4096, '\0'),
         " is not a font SDL_ttf can read"},
        {"script", "script.txt", engine::kMaxScriptBytes, false, kRunBadScript, "", ""},
    };
    return table;
}

class UnreadableFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder / "game");
        for (const char* part : {"scene.json", "config.json", "pictures", "sounds"}) {
            fs::copy(fs::path(KELVORA_ASSET_DIR) / part, folder / "game" / part, fs::copy_options::recursive);
        }
        fs::create_directories(folder / "fonts");
        using engine::TextCache;
        for (const char* font : {TextCache::kDisplayRegular, TextCache::kDisplayBold, TextCache::kFallbackRegular,
                                 TextCache::kFallbackBold}) {
            fs::create_symlink(engine::TextCache::findFont(font), folder / "fonts" / font);
        }
        // The click plays a sound in the window; both draw the home screen.
        writeText(folder / "script.txt", "frames 1\nclick ComputerBtnClick\nframes 2\n");
    }

    void make(Bad bad, const fs::path& file, const Kind& kind) {
        fs::remove(file);
        switch (bad) {
            case Bad::fifo:
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            case Bad::endless:
                fs::create_symlink("/dev/zero", file);
                break;
            case Bad::huge:
                // Sparse: it costs no disk.
                writeText(file, "");
                fs::resize_file(file, kind.limit + 1);
                break;
            case Bad::nul:
                writeText(file, kind.nul);
                break;
            case Bad::missing:
                break;
        }
    }

    struct Outcome {
        int status;
        std::vector<std::string> lines;
    };

    Outcome run(bool window, const std::vector<std::string>& extra) {
        std::vector<std::string> argv = {"/usr/bin/env",
                                         "SDL_VIDEODRIVER=offscreen",
                                         "SDL_AUDIODRIVER=dummy",
                                         "KELVORA_RENDERER=software",
                                         "KELVORA_FONT_DIR=" + (folder / "fonts").string(),
                                         KELVORA_BINARY,
                                         "--data-dir",
                                         (folder / "data").string(),
                                         "--scene",
                                         (folder / "game/scene.json").string(),
                                         "--script",
                                         (folder / "script.txt").string()};
        if (!window) argv.insert(argv.begin() + 6, "--headless");
        if (window) argv.insert(argv.end(), {"--size", "270x480"});
        argv.insert(argv.end(), extra.begin(), extra.end());
        ChildProcess child;
        if (!child.start(argv, true)) return {-1, {"cannot start " + argv[5]}};
        Outcome outcome;
        outcome.lines = child.readAll(kRunBound);
        outcome.status = child.waitForExit(std::chrono::seconds(5));
        return outcome;
    }

    // Whether one line says both things.
    static bool saysBoth(const std::vector<std::string>& lines, const std::string& one, const std::string& other) {
        for (const std::string& line : lines) {
            if (line.find(one) != std::string::npos && line.find(other) != std::string::npos) return true;
        }
        return false;
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    TempFolder temp;
    fs::path folder = temp.path();
};

TEST_F(UnreadableFilesTest, EveryKindOfFileThatCannotBeReadEndsTheRunWithItsNameAndWhy) {
    for (const Kind& kind : kinds()) {
        for (const Bad bad : {Bad::fifo, Bad::endless, Bad::huge, Bad::nul}) {
            if (bad == Bad::nul && kind.nul.empty()) continue;
            SCOPED_TRACE(std::string(kind.name) + " that is " + nameOf(bad));
            const fs::path file = folder / kind.file;
            const std::string original = readText(file);
            make(bad, file, kind);

            const Outcome outcome = run(kind.window, {});

            EXPECT_EQ(outcome.status, kind.status) << joined(outcome.lines);
            const std::string says = bad == Bad::nul    ? kind.nulSays
                                     : bad == Bad::huge ? " is larger than " + engine::sizeText(kind.limit)
                                                        : " is not a regular file";
            EXPECT_TRUE(saysBoth(outcome.lines, file.string(), says)) << says << "\n" << joined(outcome.lines);
            fs::remove(file);
            writeText(file, original);
        }
    }
}

TEST_F(UnreadableFilesTest, AMissingSceneOrSoundIsSaidInOurOwnWords) {
    // With its folder gone, the configuration beside the scene is missing
    // too: the scene is what was asked for, so it is what is reported.
    fs::rename(folder / "game", folder / "gone");
    Outcome outcome = run(false, {});
    EXPECT_EQ(outcome.status, kRunFailed);
    EXPECT_TRUE(saysBoth(outcome.lines, "the scene file " + (folder / "game/scene.json").string(), "does not exist"))
        << joined(outcome.lines);
    fs::rename(folder / "gone", folder / "game");

    const fs::path sound = folder / "game/sounds/click.wav";
    fs::remove(sound);
    outcome = run(true, {});
    EXPECT_EQ(outcome.status, kRunOk) << joined(outcome.lines);
    EXPECT_TRUE(saysBoth(outcome.lines, "the sound \"click\" cannot be played: " + sound.string(), " does not exist"))
        << joined(outcome.lines);
    EXPECT_EQ(joined(outcome.lines).find("Mix_"), std::string::npos) << joined(outcome.lines);
}

TEST_F(UnreadableFilesTest, ARecordingIsNeverWrittenIntoAFifo) {
    const fs::path recording = folder / "recording.txt";
    ASSERT_EQ(::mkfifo(recording.c_str(), 0600), 0);
    const Outcome outcome = run(false, {"--record", recording.string()});
    EXPECT_EQ(outcome.status, kRunFailed);
    EXPECT_TRUE(saysBoth(outcome.lines, recording.string(), " is not a regular file")) << joined(outcome.lines);
}

}  // namespace

// Every picture and sound the game's scene names is under assets/ and loads
// with the library that will draw or play it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/services/StackManager.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = KELVORA_ASSET_DIR;

// Loads the scene into a throwaway world and returns the names it collected. The game's types are
// registered before the load, and the registry and log are declared before the world, which holds
// pointers to them, so they outlive it.
engine::SceneAssets sceneAssets() {
    engine::TypeRegistry registry;
    registerGameTypes(registry);
    engine::CapturingLog log;
    engine::World world({.registry = &registry, .log = &log});
    const engine::SceneAssets assets = engine::loadScene(world, kAssets / "scene.json").assets;
    return assets;
}

TEST(SceneAssetsTest, EveryPictureExistsAndLoads) {
    const auto names = sceneAssets().pictures;
    // The heads of both flocks are among them (fields of the match
    // controller, not of any image), so the list is the whole of it.
    ASSERT_TRUE(names.contains("p1_head0") && names.contains("p2_down3")) << names.size() << " pictures";
    // Problems are gathered instead of asserted one by one, so a single run names every bad file.
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        const fs::path file = kAssets / "pictures" / (name + ".svg");
        if (!fs::is_regular_file(file)) {
            problems.push_back(file.string() + " is missing");
            continue;
        }
        SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
        SDL_Surface* surface = in != nullptr ? IMG_LoadSizedSVG_RW(in, 64, 64) : nullptr;
        // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the
        // picture loaded.
        if (in != nullptr) SDL_RWclose(in);
        if (surface == nullptr) problems.push_back(file.string() + ": " + IMG_GetError());
        // SDL_FreeSurface accepts null, so a failed load needs no branch.
        SDL_FreeSurface(surface);
    }
    EXPECT_THAT(problems, ::testing::IsEmpty());
}

TEST(SceneAssetsTest, EverySoundExistsAndLoads) {
    const auto names = sceneAssets().sounds;
    // Without a lower bound, an empty list would pass the loop below unchecked.
    ASSERT_GE(names.size(), 8u) << "the audio manager's clips";
    // SDL picks the driver when audio is initialised, so this has to come first. The dummy driver
    // lets the test run on a machine with no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Mix_LoadWAV converts each clip to the open device's format and fails when none is open.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024), 0) << Mix_GetError();
    std::vector<std::string> problems;
    for (const std::string& name : names) {
        const fs::path file = kAssets / "sounds" / (name + ".wav");
        if (!fs::is_regular_file(file)) {
            problems.push_back(file.string() + " is missing");
            continue;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (chunk == nullptr) {
            problems.push_back(file.string() + ": " + Mix_GetError());
        } else if (chunk->alen == 0) {
            // A file can load without error and still have no samples, which would play as
            // silence.
            problems.push_back(file.string() + " holds no sound");
        }
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    // Every chunk has been freed by now. The mixer closes before the audio subsystem it runs on,
    // the reverse of the order they were opened in.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_THAT(problems, ::testing::IsEmpty());
}

}  // namespace

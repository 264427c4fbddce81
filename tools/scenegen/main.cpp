// Writes the game's scene file: kelvora_scenegen [path], by default
// assets/scene.json.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/scenegen/GameScene.h"

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "assets/scene.json";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "kelvora_scenegen: cannot write " << path << '\n';
        return 1;
    }
    out << buildGameScene().dump(2) << '\n';
    if (!out) {
        std::cerr << "kelvora_scenegen: writing " << path << " failed\n";
        return 1;
    }
    return 0;
}

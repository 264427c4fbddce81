// Writes every picture of the game: kelvora_artgen [folder], by default
// assets/pictures. With --preview FILE.png it draws the contact sheet
// instead, with --screens FILE.png rough pictures of the screens, with
// --icons [FOLDER] the web page's PNG icons, by default into assets/icons,
// and with --desktop-icons FOLDER NAME the desktop icon theme's folders
// (when built with SDL_image and SDL_ttf). Both icons are one picture.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/artgen/Catalogue.h"
#include "tools/artgen/DesktopIcon.h"
#ifdef KELVORA_ARTGEN_PREVIEW
#include "tools/artgen/Preview.h"
#include "tools/artgen/ScreenMock.h"
#endif

namespace {

// The web page's PNG icons, from the app icon picture.
int writeIcons(const std::vector<art::Picture>& pictures, const std::filesystem::path& folder) {
#ifdef KELVORA_ARTGEN_PREVIEW
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    for (const art::Picture& picture : pictures) {
        if (picture.name != "app_icon") continue;
        if (!ec && art::writeIcons(picture, folder.string(), error)) return 0;
        std::cerr << "kelvora_artgen: " << (ec ? ec.message() : error) << '\n';
        return 1;
    }
    std::cerr << "kelvora_artgen: no app_icon picture\n";
    return 1;
#else
    (void)pictures;
    (void)folder;
    std::cerr << "kelvora_artgen: built without SDL_image, so no icons\n";
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<art::Picture> pictures = art::allPictures();
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--icons") return writeIcons(pictures, argc > 2 ? argv[2] : "assets/icons");
    if (first == "--desktop-icons") {
        if (argc < 4) {
            std::cerr << "kelvora_artgen: --desktop-icons needs a folder and the icon's name\n";
            return 2;
        }
#ifdef KELVORA_ARTGEN_PREVIEW
        std::string error;
        if (!art::writeIconSizes(art::desktopIcon(), argv[2], argv[3], error)) {
            std::cerr << "kelvora_artgen: " << error << '\n';
            return 1;
        }
        return 0;
#else
        std::cerr << "kelvora_artgen: built without SDL_image, so no icon sizes\n";
        return 1;
#endif
    }
    if (first == "--preview" || first == "--screens") {
        if (argc < 3) {
            std::cerr << "kelvora_artgen: " << first << " needs a PNG file name\n";
            return 2;
        }
#ifdef KELVORA_ARTGEN_PREVIEW
        std::string error;
        const bool written = first == "--preview" ? art::writeContactSheet(pictures, argv[2], error)
                                                  : art::writeScreenMocks(pictures, argv[2], error);
        if (!written) {
            std::cerr << "kelvora_artgen: " << error << '\n';
            return 1;
        }
        return 0;
#else
        std::cerr << "kelvora_artgen: built without SDL_image, so no preview\n";
        return 1;
#endif
    }
    const std::filesystem::path folder = first.empty() ? "assets/pictures" : first;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "kelvora_artgen: cannot make " << folder.string() << ": " << ec.message() << '\n';
        return 1;
    }
    for (const art::Picture& picture : pictures) {
        const std::filesystem::path file = folder / (picture.name + ".svg");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << picture.svg;
        if (!out) {
            std::cerr << "kelvora_artgen: cannot write " << file.string() << '\n';
            return 1;
        }
    }
    return 0;
}

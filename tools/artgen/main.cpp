// Writes every picture of the game, or draws PNG files from them: the web
// page's and the desktop's icons (one picture), the contact sheet and the
// screen mock-ups. kUsage below is what --help prints.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/artgen/Catalogue.h"
#include "tools/artgen/DesktopIcon.h"
#include "tools/common/ToolCommandLine.h"
#ifdef KELVORA_ARTGEN_PREVIEW
#include "tools/artgen/Preview.h"
#include "tools/artgen/ScreenMock.h"
#endif

namespace {

// The list of forms in main decides which words are accepted and this text only describes it, so
// an option or a default folder changed in one place must be changed in the other as well.
constexpr const char* kUsage =
    "usage: kelvora_artgen [FOLDER]\n"
    "       kelvora_artgen --icons [FOLDER]\n"
    "       kelvora_artgen --desktop-icons FOLDER NAME\n"
    "       kelvora_artgen --preview FILE.png\n"
    "       kelvora_artgen --screens FILE.png\n"
    "Writes every picture of the game as an SVG file into FOLDER (default assets/pictures), replacing those\n"
    "there. The options that draw PNG files need a build with SDL_image and SDL_ttf:\n"
    "  --icons          the web page's icons, drawn from the app icon, into FOLDER (default assets/icons)\n"
    "  --desktop-icons  the desktop icon theme's folders (16 to 256 pixels and scalable) under FOLDER,\n"
    "                   each icon named NAME\n"
    "  --preview        the contact sheet of every picture\n"
    "  --screens        rough mock-ups of the screens, from the scene\n"
    "  -h, --help       this text\n";

// The web page's PNG icons, from the app icon picture.
int writeIcons(const std::vector<art::Picture>& pictures, const std::filesystem::path& folder) {
#ifdef KELVORA_ARTGEN_PREVIEW
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    for (const art::Picture& picture : pictures) {
        if (picture.name != "app_icon") continue;
        // ec is tested first, so nothing is drawn when the folder could not be made, and the
        // message below then takes its reason from ec instead of error.
        if (!ec && art::writeIcons(picture, folder.string(), error)) return 0;
        std::cerr << "kelvora_artgen: " << (ec ? ec.message() : error) << '\n';
        return 1;
    }
    // Reached only when the loop met no picture of that name, an empty list included.
    std::cerr << "kelvora_artgen: no app_icon picture\n";
    return 1;
#else
    (void)pictures;
    (void)folder;
    // Without the preview build the option is still accepted by the command line and ends here
    // with status 1, not with the 2 of a refused call.
    std::cerr << "kelvora_artgen: built without SDL_image, so no icons\n";
    return 1;
#endif
}

// The desktop icon theme's folders, one size each.
int writeDesktopIcons(const std::string& folder, const std::string& name) {
#ifdef KELVORA_ARTGEN_PREVIEW
    std::string error;
    // The picture comes from art::desktopIcon() and not from the catalogue's list, which is why
    // this function takes no pictures.
    if (art::writeIconSizes(art::desktopIcon(), folder, name, error)) return 0;
    std::cerr << "kelvora_artgen: " << error << '\n';
    return 1;
#else
    (void)folder;
    (void)name;
    std::cerr << "kelvora_artgen: built without SDL_image, so no icon sizes\n";
    return 1;
#endif
}

// The contact sheet (preview) or the screen mock-ups.
int writeSheet(const std::vector<art::Picture>& pictures, bool preview, const std::string& file) {
#ifdef KELVORA_ARTGEN_PREVIEW
    std::string error;
    const bool written =
        preview ? art::writeContactSheet(pictures, file, error) : art::writeScreenMocks(pictures, file, error);
    if (written) return 0;
    std::cerr << "kelvora_artgen: " << error << '\n';
    return 1;
#else
    (void)pictures;
    (void)preview;
    (void)file;
    std::cerr << "kelvora_artgen: built without SDL_image, so no preview\n";
    return 1;
#endif
}

// Stops at the first failure and leaves the files already written in place. Files in the folder
// that match no picture's name are not touched.
int writePictures(const std::vector<art::Picture>& pictures, const std::filesystem::path& folder) {
    std::error_code ec;
    // Makes missing parent folders too; a folder that already exists is no error, so repeated runs
    // pass.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "kelvora_artgen: cannot make " << folder.string() << ": " << ec.message() << '\n';
        return 1;
    }
    for (const art::Picture& picture : pictures) {
        const std::filesystem::path file = folder / (picture.name + ".svg");
        // Binary mode keeps the line ends as they are in the string on every platform, and
        // truncation leaves no tail of a longer earlier file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << picture.svg;
        // A file that did not open leaves the stream failed and the insertion does nothing, so
        // this test covers a failed open as well.
        if (!out) {
            std::cerr << "kelvora_artgen: cannot write " << file.string() << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Each form gives its option, then the fewest and the most words after it. The fixed indexes
    // into call.words below rely on these ranges: "--desktop-icons out" is refused with "takes 2
    // arguments, not 1" before words[1] could be read.
    const tools::ToolCommandLine commandLine(
        "kelvora_artgen", kUsage,
        {{"", 0, 1}, {"--icons", 0, 1}, {"--desktop-icons", 2, 2}, {"--preview", 1, 1}, {"--screens", 1, 1}});
    const tools::ToolCall call = commandLine.read(argc, argv);
    // Tests whether a status is set, not its value: after --help it is 0, and the tool must still
    // end.
    if (call.status) return *call.status;
    // Built only once the call is accepted, so help and refusals do not wait for it.
    const std::vector<art::Picture> pictures = art::allPictures();
    if (call.option == "--icons") return writeIcons(pictures, call.words.empty() ? "assets/icons" : call.words[0]);
    if (call.option == "--desktop-icons") return writeDesktopIcons(call.words[0], call.words[1]);
    if (call.option == "--preview" || call.option == "--screens") {
        return writeSheet(pictures, call.option == "--preview", call.words[0]);
    }
    // Only the plain form is left here, with no word or one.
    return writePictures(pictures, call.words.empty() ? "assets/pictures" : call.words[0]);
}

/*
 * Paints mock-ups of five game screens side by side into one PNG, from the same scene data that
 * buildGameScene returns. The scene is JSON: copies of its canvas get extra pieces, and a Look per
 * screen says which objects show and what their labels read. Painter then walks the node tree,
 * multiplies the transforms down it, and draws images and text with a software renderer. SDL_ttf
 * must be running before Painter opens its fonts, and Painter must be gone before the renderer and
 * SDL_ttf are shut down.
 */
#include "tools/artgen/ScreenMock.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "tools/scenegen/GameScene.h"

namespace art {

namespace {

using json = nlohmann::ordered_json;

// Screen pixels per canvas unit: the 1080 x 1920 canvas becomes a cell of 540 x 960.
constexpr double kScale = 0.5;
constexpr int kScreenW = 540;
constexpr int kScreenH = 960;
// The game's display face, as its labels draw.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/comfortaa/";

// Column-major 2D affine map: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    // The defaults are the identity, which leaves points where they are.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // The result applies `o` first and this map second, so a parent calls it with its child's
    // local map. With a parent that doubles and moves by 10, a child at x = 5 lands at 2 * 5 + 10
    // = 20.
    Affine then(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
};

// Scales first, then turns, then moves. Absent fields keep the identity's values. The rotation is
// the third number, in degrees, and positive turns run anticlockwise because y points up here.
Affine localOf(const json& node) {
    double x = 0, y = 0, r = 0, sx = 1, sy = 1;
    if (node.contains("position")) x = node["position"][0], y = node["position"][1];
    if (node.contains("rotation")) r = node["rotation"][2].get<double>() * std::numbers::pi / 180.0;
    if (node.contains("scale")) sx = node["scale"][0], sy = node["scale"][1];
    return {std::cos(r) * sx, std::sin(r) * sx, -std::sin(r) * sy, std::cos(r) * sy, x, y};
}

// Gives the first component of that type, or null. The pointer leads into the node, so it holds
// only while the node's component list is not resized or replaced.
const json* component(const json& node, const char* type) {
    if (!node.contains("components")) return nullptr;
    for (const json& c : node["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// Dropping const is sound here because the node came in as non-const; the search itself is shared
// with the overload above.
json* component(json& node, const char* type) {
    return const_cast<json*>(component(std::as_const(node), type));
}

// What one screen changes in the shared scene. Objects without an entry keep the scene's own
// state, so one canvas can serve several screens without being edited.
struct Look {
    std::map<std::string, bool> shown;        // by object name or id
    std::map<std::string, std::string> text;  // by object id
    std::map<std::string, json> textColour;   // by object id, as the game sets it
};

// Borrows the renderer and the SVG strings, and owns the textures and fonts. The pictures must
// outlive it, and it must be destroyed while the renderer still exists. Copying is deleted because
// two owners would free the same textures and fonts twice.
class Painter {
public:
    Painter(SDL_Renderer* renderer, const std::vector<Picture>& pictures) : renderer_(renderer) {
        for (const Picture& p : pictures) svg_[p.name] = &p.svg;
        // A font that cannot be opened stays null, which hasFonts reports. The size 32 is a
        // placeholder: drawText sets the size before it renders.
        regular_ = TTF_OpenFont((std::string(kFontDir) + "Comfortaa-Regular.ttf").c_str(), 32);
        bold_ = TTF_OpenFont((std::string(kFontDir) + "Comfortaa-Bold.ttf").c_str(), 32);
    }
    ~Painter() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        if (regular_ != nullptr) TTF_CloseFont(regular_);
        if (bold_ != nullptr) TTF_CloseFont(bold_);
    }
    bool hasFonts() const { return regular_ != nullptr && bold_ != nullptr; }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Paints a node before its children and the children in list order, so later siblings lie on
    // top. The combined map is handed down, which makes a child move, turn and scale with its
    // parent.
    void draw(const json& node, const Affine& parent, const Look& look, int screenX) {
        bool active = node.value("active", true);
        const std::string name = node["name"];
        // The lookup by name comes first and the one by id second, so an id's entry wins when both
        // exist.
        if (const auto it = look.shown.find(name); it != look.shown.end()) active = it->second;
        if (const auto it = look.shown.find(node.value("id", "")); it != look.shown.end()) active = it->second;
        // Returning here hides the whole subtree, even children that a Look marks as shown.
        if (!active) return;
        const Affine world = parent.then(localOf(node));
        const json* rect = component(node, "RectTransform");
        // A node without a RectTransform draws nothing itself but still passes its map on to its
        // children.
        if (rect != nullptr) {
            const double w = (*rect)["size"][0], h = (*rect)["size"][1];
            if (const json* image = component(node, "Image")) drawImage(*image, world, w, h, screenX);
            if (const json* text = component(node, "Text")) {
                std::string content = (*text)["text"];
                if (const auto it = look.text.find(node.value("id", "")); it != look.text.end()) content = it->second;
                // Works on a copy so that a colour override does not leak into the scene, which
                // other screens draw from.
                json label = *text;
                if (const auto it = look.textColour.find(node.value("id", "")); it != look.textColour.end())
                    label["color"] = it->second;
                drawText(label, content, world, w, h, screenX);
            }
        }
        if (node.contains("children"))
            for (const json& child : node["children"]) draw(child, world, look, screenX);
    }

private:
    // A box before turning, in sheet pixels, and the clockwise angle in degrees by which SDL turns
    // it about its middle.
    struct Placed {
        SDL_FRect box;
        double angle;
    };
    // The canvas has its origin in the middle with y up; the sheet has it at the top left with y
    // down. So (-360, -560) maps to (-360 + 540) * 0.5 = 90 and (960 + 560) * 0.5 = 760, plus the
    // cell's left edge. The flip of y also reverses the sense of turning, hence the minus before
    // the angle.
    static Placed place(const Affine& m, double w, double h, int screenX) {
        const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        const double pw = w * sx * kScale, ph = h * sy * kScale;
        const double cx = screenX + (m.e + 540.0) * kScale, cy = (960.0 - m.f) * kScale;
        return {{static_cast<float>(cx - pw / 2), static_cast<float>(cy - ph / 2), static_cast<float>(pw),
                 static_cast<float>(ph)},
                -std::atan2(m.b, m.a) * 180.0 / std::numbers::pi};
    }

    // Rasterises at the exact pixel size asked for, so the same sprite at two sizes makes two
    // entries, such as p1_head0@40x40 and p1_head0@60x60. Painter keeps ownership of what it
    // returns.
    SDL_Texture* texture(const std::string& sprite, int w, int h) {
        const std::string key = sprite + "@" + std::to_string(w) + "x" + std::to_string(h);
        if (auto it = textures_.find(key); it != textures_.end()) return it->second;
        SDL_Texture* made = nullptr;
        if (auto it = svg_.find(sprite); it != svg_.end()) {
            SDL_RWops* rw = SDL_RWFromConstMem(it->second->data(), static_cast<int>(it->second->size()));
            if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h)) {
                made = SDL_CreateTextureFromSurface(renderer_, s);
                SDL_FreeSurface(s);
            }
            SDL_RWclose(rw);
        }
        // A failed or unknown sprite is stored as null too, so it is not tried again; drawImage
        // skips it.
        textures_[key] = made;
        return made;
    }

    void drawImage(const json& image, const Affine& m, double w, double h, int screenX) {
        std::array<double, 4> colour{1, 1, 1, 1};
        // Capping at 1 keeps the later cast in range: 1.2 * 255 would be 306, too much for a byte.
        if (image.contains("color"))
            for (int i = 0; i < 4; ++i) colour[i] = std::min(1.0, image["color"][i].get<double>());
        if (colour[3] <= 0.0) return;
        Placed p = place(m, w, h, screenX);
        const std::string sprite = image.value("sprite", "");
        const Uint8 r = static_cast<Uint8>(colour[0] * 255), g = static_cast<Uint8>(colour[1] * 255),
                    b = static_cast<Uint8>(colour[2] * 255), a = static_cast<Uint8>(colour[3] * 255);
        if (sprite.empty()) return;
        SDL_Texture* t =
            texture(sprite, std::max(1, static_cast<int>(p.box.w)), std::max(1, static_cast<int>(p.box.h)));
        if (t == nullptr) return;
        // The cached texture may be shared by images with other tints, so colour, alpha and
        // blending are set again before every copy.
        SDL_SetTextureColorMod(t, r, g, b);
        SDL_SetTextureAlphaMod(t, a);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const double fill = image.value("fillAmount", 1.0);
        SDL_Rect source{0, 0, static_cast<int>(p.box.w), static_cast<int>(p.box.h)};
        // Source and target shrink together, so the picture is cut and not squashed. With a height
        // of 100 and a fill of 0.25, 25 rows stay: the source starts at row 75 and the box moves
        // down by 75.
        if (image.value("fillMethod", 0) == 1 && fill < 1.0) {
            // Vertical: the bottom part shows.
            const int keep = static_cast<int>(source.h * fill);
            source.y = source.h - keep;
            source.h = keep;
            p.box.y += p.box.h - static_cast<float>(keep);
            p.box.h = static_cast<float>(keep);
        }
        SDL_RenderCopyExF(renderer_, t, &source, &p.box, p.angle, nullptr, SDL_FLIP_NONE);
    }

    // Where a label of this width starts in its box, by the game's alignment
    // (0 left, 1 centre, 2 right); a box turned half a turn starts at its
    // other end.
    static float alignedLeft(const json& text, const Placed& box, float width) {
        // Negative when the text is wider than its box; a centred label then sticks out equally at
        // both ends.
        const float slack = box.box.w - width;
        const int alignment = text.value("alignment", 1);
        const float left = alignment == 0 ? 0.0f : alignment == 2 ? slack : slack / 2;
        const bool turned = std::abs(std::abs(box.angle) - 180.0) < 1.0;
        // SDL turns the text about its own middle, not the box's, so the mirrored start must be
        // worked out here. With 40 pixels of slack, a left-aligned label starts at 0 upright and
        // at 40 when turned.
        return turned ? slack - left : left;
    }

    void drawText(const json& text, const std::string& content, const Affine& m, double w, double h, int screenX) {
        if (content.empty()) return;
        TTF_Font* font = text.value("bold", false) ? bold_ : regular_;
        if (font == nullptr) return;
        std::array<double, 4> colour{1, 1, 1, 1};
        if (text.contains("color"))
            for (int i = 0; i < 4; ++i) colour[i] = std::min(1.0, text["color"][i].get<double>());
        const Placed box = place(m, w, h, screenX);
        // The size follows the vertical scale: 40 units at scale 1 give 20 pixels. A floor of 4 is
        // applied below. The font object is shared between labels, so its size is set for each
        // one.
        const double size = text.value("fontSize", 40.0) * std::hypot(m.c, m.d) * kScale;
        TTF_SetFontSize(font, std::max(4, static_cast<int>(size)));
        const SDL_Color c{static_cast<Uint8>(colour[0] * 255), static_cast<Uint8>(colour[1] * 255),
                          static_cast<Uint8>(colour[2] * 255), static_cast<Uint8>(colour[3] * 255)};
        // The colour is rendered into the glyphs, so no tint is set on the texture. Labels are not
        // cached; their surface and texture are freed at the end.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, content.c_str(), c);
        if (s == nullptr) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        const SDL_FRect at{box.box.x + alignedLeft(text, box, static_cast<float>(s->w)),
                           box.box.y + (box.box.h - static_cast<float>(s->h)) / 2, static_cast<float>(s->w),
                           static_cast<float>(s->h)};
        // A box the text overflows is outlined in red: the caption needs room.
        if (s->w > box.box.w + 1) {
            SDL_SetRenderDrawColor(renderer_, 255, 0, 0, 255);
            SDL_RenderDrawRectF(renderer_, &box.box);
        }
        SDL_RenderCopyExF(renderer_, t, nullptr, &at, box.angle, nullptr, SDL_FLIP_NONE);
        SDL_DestroyTexture(t);
        SDL_FreeSurface(s);
    }

    SDL_Renderer* renderer_;
    std::map<std::string, const std::string*> svg_;
    std::map<std::string, SDL_Texture*> textures_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
};

// Returns a deep copy of the template with that id, moved to (x, y), so that edits never reach the
// scene. An unknown id gives a bare node with no RectTransform or children, which draws nothing.
json templateCopy(const json& scene, const std::string& id, double x, double y, bool launched) {
    for (const json& t : scene["templates"]) {
        if (t.value("id", "") != id) continue;
        json copy = t;
        copy["position"] = {x, y};
        // A launched sheep gets untinted white on its head and on the parts under GameObject, and
        // its ZText is hidden. A waiting one keeps the template's look.
        if (launched) {
            for (json& child : copy["children"]) {
                auto whiten = [](json& node) {
                    if (json* image = component(node, "Image")) (*image)["color"] = {1, 1, 1, 1};
                };
                if (child["name"] == "Head") whiten(child);
                if (child["name"] == "ZText") child["active"] = false;
                if (child["name"] == "GameObject")
                    for (json& part : child["children"]) whiten(part);
            }
        }
        return copy;
    }
    return json::object({{"name", "missing"}});
}

// A queue head of side s and kind k, sized and marked as the match shows it.
json headBadge(const json& scene, int s, int k, double x, double y) {
    json head = templateCopy(scene, "loadImage", x, y, false);
    // Points into `head`, so the component list must not grow while it is in use; the lines below
    // only change values in other components.
    const json* mark = component(head, "KindMark");
    if (mark == nullptr) return head;
    const double size = (*mark)["headSizes"][static_cast<std::size_t>(k)];
    (*component(head, "RectTransform"))["size"] = {size, size};
    (*component(head, "Image"))["sprite"] = "p" + std::to_string(s) + "_head" + std::to_string(k);
    // Every child of the badge must carry an Image, because its sprite is set without a check.
    for (json& child : head["children"])
        (*component(child, "Image"))["sprite"] = (*mark)["marks"][static_cast<std::size_t>(k)];
    return head;
}

// The group's chevrons shown as a lead of side 1 shows them, `ahead` above
// the group.
void showChevrons(json& group, double ahead) {
    const json* push = component(group, "PushMark");
    if (push == nullptr) return;
    for (json& child : group["children"]) {
        // Other children of the group stay as they are.
        if (child["name"] != "Push") continue;
        child["active"] = true;
        child["position"] = {0, ahead};
        (*component(child, "Image"))["color"] = (*push)["sideColors"][0];
    }
}

// Sheep on the field and heads in the queues, as a match in progress has them.
void addMatchPieces(const json& scene, json& canvas) {
    // This holder has no transform of its own, so its pieces are placed directly in the panel's
    // coordinates.
    json pieces = {{"name", "MockPieces"}, {"children", json::array()}};
    struct Sheep {
        const char* id;
        double x, y;
        bool launched;
    };
    // The id holds the side and then the kind. Positions are canvas units from the middle. The one
    // entry with false is a sheep that still waits, low in its lane.
    const std::array<Sheep, 10> kSheep{{{"sheep1_0", -360, -560, true},
                                        {"sheep1_3", -180, -250, true},
                                        {"sheep2_2", -180, -110, true},
                                        {"sheep1_1", 0, 60, true},
                                        {"sheep2_1", 180, 420, true},
                                        {"sheep2_3", 360, 620, true},
                                        {"sheep1_2", 360, -640, false},
                                        {"sheep1_2", 180, -360, true},
                                        {"sheep2_0", -360, 300, true},
                                        {"sheep1_3", 180, -40, true}}};
    // A lane's highlight halfway through its fade, beneath the sheep.
    json highlight = templateCopy(scene, "fullLine", 0, 0, false);
    // Picked by position: the template's second component must be the one that holds the colour.
    highlight["components"][1]["color"] = {1, 1, 1, 0.6};
    pieces["children"].push_back(highlight);
    for (const Sheep& s : kSheep) pieces["children"].push_back(templateCopy(scene, s.id, s.x, s.y, s.launched));
    // The big ram (40) pushes the horned sheep (30) up its lane: one chevron
    // ahead of the horned sheep.
    json group = templateCopy(scene, "lineParent", -180, -180, false);
    // The group stands at y = -180, midway between its two sheep at -250 and -110. The chevrons,
    // 215 ahead, come to y = 35, clear of the front sheep.
    for (json& child : group["children"])
        if (child["name"] == "Cloud") child["active"] = true;
    showChevrons(group, 215);
    pieces["children"].push_back(group);
    // Kinds for side 1's queue, in slot order; side 2 takes kinds 1, 2 and 3 from the loop index
    // instead.
    const std::array<int, 3> kKindsInQueue{0, 3, 2};
    const std::array<double, 3> kSlots{180, 310, 440};
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
        pieces["children"].push_back(headBadge(scene, 1, kKindsInQueue[i], kSlots[i], -880));
        // Side 2's queue is side 1's turned half a turn about the middle: the slot at (180, -880)
        // has its partner at (-180, 880).
        pieces["children"].push_back(headBadge(scene, 2, static_cast<int>(i) + 1, -kSlots[i], 880));
    }
    json hand = templateCopy(scene, "hand", 0, -420, false);
    hand["rotation"] = {0, 0, 20};
    // Added last, so the hand lies over the sheep and badges.
    pieces["children"].push_back(hand);
    // Under the match panel, so that the screens' overlays cover them.
    for (json& child : canvas["children"])
        if (child["name"] == "GamePlayPanal") child["children"].push_back(pieces);
}

}  // namespace

// Checks SDL_ttf first, then builds the canvases and Looks, draws, tears down and saves. `error`
// must come in empty: any text in it after drawing counts as a failure.
bool writeScreenMocks(const std::vector<Picture>& pictures, const std::string& pngPath, std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("no SDL_ttf: ") + TTF_GetError();
        return false;
    }
    const json scene = buildGameScene();
    json canvas;
    for (const json& o : scene["objects"])
        if (o["name"] == "Canvas") canvas = o;
    // Copied before the figures are added below, so the match screens do not get them and the home
    // screens do not get the match pieces.
    json matchCanvas = canvas;
    addMatchPieces(scene, matchCanvas);
    // The start-up figures where their slide ends.
    for (json& child : canvas["children"]) {
        if (child["name"] != "HomePanal") continue;
        for (int i = 0; i < 3; ++i) {
            json figure = templateCopy(scene, "figure" + std::to_string(i), -300.0 + 300.0 * i, 160.0, false);
            // Without a scale entry localOf falls back to 1, so the figures show at full size.
            // They stand at x = -300, 0 and 300.
            figure.erase("scale");
            child["children"].push_back(figure);
        }
    }

    Look home;
    home.shown = {{"HomePanal", true}, {"GamePlayPanal", false}};
    Look match;
    match.shown = {{"GamePlayPanal", true},
                   {"ScoreCanvas", true},
                   {"EmojiPanal", true},
                   {"Crackers", false},
                   {"p1_noSpace5", true}};
    match.text = {{"p1_scoreText", "86"}, {"p2_scoreText", "73"}};
    // Starts from the match's Look and adds the one panel, so later changes to the match entries
    // above carry over.
    Look paused = match;
    paused.shown["PausePanal"] = true;
    Look won = match;
    won.shown["WinPanal"] = true;
    won.shown["Crackers"] = true;
    won.shown["EmojiPanal"] = false;
    for (const char* box : {"Player1WinBox", "Player1LossBox"}) won.shown[box] = true;
    // This replaces the whole map, so the scores 86 and 73 set for the match do not carry over;
    // those labels fall back to the scene's own text.
    won.text = {
        {"p1_result", "Win"}, {"p2_result", "Loss"}, {"player1WinningCount", "3"}, {"player1LossingCount", "1"}};
    won.textColour = {{"p1_result", json{0.0, 0.4, 0.0, 1.0}}, {"p2_result", json{1.0, 0.0, 0.0, 1.0}}};
    Look leaving = home;
    leaving.shown["ScoreCanvas"] = true;
    leaving.shown["Player1Score"] = false;
    leaving.shown["Player2Score"] = false;
    leaving.shown["ExitPanal"] = true;
    // The pairs hold pointers, so the canvases and Looks must stay in place until the drawing loop
    // ends. Match, paused and won share one canvas and differ by Look alone.
    const std::array<std::pair<const json*, const Look*>, 5> screens{
        {{&canvas, &home}, {&matchCanvas, &match}, {&matchCanvas, &paused}, {&matchCanvas, &won}, {&canvas, &leaving}}};

    // Five cells and four gaps of 10: 5 * 540 + 40 = 2740 pixels wide.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kScreenW * 5 + 40, kScreenH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = sheet != nullptr ? SDL_CreateSoftwareRenderer(sheet) : nullptr;
    if (renderer == nullptr) {
        error = std::string("no software renderer: ") + SDL_GetError();
        if (sheet != nullptr) SDL_FreeSurface(sheet);
        TTF_Quit();
        return false;
    }
    // This dark grey stays visible in the gaps between the screens.
    SDL_SetRenderDrawColor(renderer, 40, 40, 40, 255);
    SDL_RenderClear(renderer);
    {
        // The enclosing block ends Painter's life here, so its textures go before the renderer and
        // its fonts close before TTF_Quit.
        Painter painter(renderer, pictures);
        // Drawing still goes on after this, and the check on `error` below turns it into a failure
        // once the renderer is gone.
        if (!painter.hasFonts()) error = std::string("no Comfortaa in ") + kFontDir + " (fonts-comfortaa)";
        for (std::size_t i = 0; i < screens.size(); ++i) {
            const int x = static_cast<int>(i) * (kScreenW + 10);
            // The backgrounds reach past the canvas for wider windows: each
            // mock-up keeps to its own cell.
            const SDL_Rect cell{x, 0, kScreenW, kScreenH};
            SDL_RenderSetClipRect(renderer, &cell);
            // Starts at the canvas's children with an identity map, so the canvas's own position,
            // scale and active flag play no part.
            for (const json& child : (*screens[i].first)["children"])
                painter.draw(child, Affine{}, *screens[i].second, x);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        // Makes sure that queued drawing has reached the sheet's pixels before they are saved.
        SDL_RenderPresent(renderer);
    }
    // The renderer draws into the sheet, so it goes first; the sheet itself must live on until the
    // PNG is written.
    SDL_DestroyRenderer(renderer);
    if (!error.empty()) {
        SDL_FreeSurface(sheet);
        TTF_Quit();
        return false;
    }
    const bool saved = IMG_SavePNG(sheet, pngPath.c_str()) == 0;
    if (!saved) error = "cannot write " + pngPath + ": " + IMG_GetError();
    SDL_FreeSurface(sheet);
    TTF_Quit();
    return saved;
}

}  // namespace art

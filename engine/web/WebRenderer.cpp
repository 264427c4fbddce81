/*
 * Flattens a draw list into one block of floats and hands it to the page in a single call. Strings
 * cannot travel in that block, so textId() sends each new one ahead and the block carries its
 * number. Numbers are given out while the block is filled, so the page has received each text
 * before the draw that refers to it.
 */
#include "engine/web/WebRenderer.h"

#include <emscripten.h>

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/ui/Letterbox.h"

// clang-format off
EM_JS(void, kelvora_html5_text, (int id, const char* text), {
    Module.html5.renderer.setText(id, UTF8ToString(text));
});
// The pointer is a byte address, and shifting it by 2 gives the index into HEAPF32. The 19 must
// equal kFloatsPerItem: two items span 38 floats. The subarray is a view of the module's memory,
// not a copy.
EM_JS(void, kelvora_html5_draw, (const float* block, int count, int width, int height,
                                 float left, float top, float right, float bottom), {
    Module.html5.renderer.draw(HEAPF32.subarray(block >> 2, (block >> 2) + count * 19), count,
                               width, height, left, top, right, bottom);
});
// clang-format on

namespace engine {

int WebRenderer::textId(const std::string& text) {
    if (const auto found = texts_.find(text); found != texts_.end()) return found->second;
    // The size before the insert is the next free number: 0, 1, 2 and so on. Entries are not
    // erased, so numbers stay unique.
    const int id = static_cast<int>(texts_.size());
    texts_.emplace(text, id);
    kelvora_html5_text(id, text.c_str());
    return id;
}

void WebRenderer::draw(const DrawList& list, int width, int height) {
    block_.clear();
    if (width <= 0 || height <= 0) return;
    const Letterbox box(width, height);
    const float scale = box.pixelsPerLayoutUnit();
    block_.reserve(list.size() * kFloatsPerItem);
    for (const DrawItem& item : list) {
        const bool label = item.kind == DrawItem::Kind::Label;
        const Vec2 bottomLeft = box.toWindow(item.corners[0]);
        const Vec2 bottomRight = box.toWindow(item.corners[1]);
        const Vec2 topLeft = box.toWindow(item.corners[3]);
        // Labels and sprites share one table of numbers; -1 marks an item with no picture.
        const int text = label ? textId(item.text) : (item.sprite.empty() ? -1 : textId(item.sprite));
        block_.insert(block_.end(),
                      {label ? 1.0f : 0.0f, bottomLeft.x, bottomLeft.y, bottomRight.x, bottomRight.y, topLeft.x,
                       topLeft.y, item.size.x * scale, item.size.y * scale, item.color.r, item.color.g, item.color.b,
                       item.color.a, static_cast<float>(item.fillMethod), item.fillAmount, static_cast<float>(text),
                       item.fontSize * scale, static_cast<float>(item.alignment), item.bold ? 1.0f : 0.0f});
    }
    // The page draws bars outside the visible area.
    const LayoutRect& shown = box.visibleRect();
    // The visible area's top edge is its max.y, so the top-left corner pairs min.x with max.y.
    const Vec2 origin = box.toWindow({shown.min.x, shown.max.y});
    const Vec2 far = box.toWindow({shown.max.x, shown.min.y});
    kelvora_html5_draw(block_.data(), static_cast<int>(list.size()), width, height, origin.x, origin.y, far.x, far.y);
}

}  // namespace engine

/*
 * Keeps one process-wide table from sprite path to painter function, guarded by a mutex, and runs
 * a painter on request.
 */
#include "engine/render/PaintedSprites.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct PainterTable {
    std::mutex lock;
    std::map<std::string, PaintedSprites::Painter, std::less<>> painters;
};

PainterTable& ThePainterTable() {
    // Built on first use, so Register works even from another file's static initialiser.
    static PainterTable table;
    return table;
}

} // namespace

void PaintedSprites::Register(std::string path, Painter painter) {
    PainterTable& t = ThePainterTable();
    std::lock_guard guard(t.lock);
    t.painters[std::move(path)] = std::move(painter);
}

bool PaintedSprites::IsRegistered(std::string_view path) {
    PainterTable& t = ThePainterTable();
    std::lock_guard guard(t.lock);
    return t.painters.find(path) != t.painters.end();
}

bool PaintedSprites::Paint(std::string_view path, Texture& out) {
    // The painter is copied under the lock and run after its release, so a slow painter blocks
    // nobody and one that calls Register does not deadlock.
    Painter painter;
    {
        PainterTable& t = ThePainterTable();
        std::lock_guard guard(t.lock);
        auto it = t.painters.find(path);
        if (it == t.painters.end()) return false;
        painter = it->second;
    }
    if (!painter) return false;
    Texture painted = painter();
    // Four bytes per pixel: 16 by 8 needs 512. A negative side counts as 0, and `out` stays
    // untouched on failure.
    const size_t expected = static_cast<size_t>(painted.width > 0 ? painted.width : 0) *
                            static_cast<size_t>(painted.height > 0 ? painted.height : 0) * 4;
    if (expected == 0 || painted.rgba.size() != expected) return false;
    out = std::move(painted);
    return true;
}

} // namespace engine

/*
 * Gathers sound names by walking the symbol library's timelines, not live clips: only the main
 * timeline is filtered by frame, and whatever it places there is searched whole.
 */
#include "book/pageSounds.h"

#include <set>

#include "runtime/display/clip.h"
#include "runtime/display/symbol.h"

namespace {

void collect(const rt::Library& library, const rt::Symbol* symbol, std::set<std::string>& sounds,
             std::set<const rt::Symbol*>& seen) {
    // Entering the symbol in `seen` before going deeper ends any cycle and spares a symbol placed
    // twice a second walk.
    if (!symbol || symbol->kind != rt::Symbol::Kind::Clip || !seen.insert(symbol).second) return;
    for (const auto& span : symbol->timeline.sounds) sounds.insert(span.sound);
    for (const auto& placement : symbol->timeline.placements)
        collect(library, library.find(placement.symbol), sounds, seen);
}

}  // namespace

std::vector<std::string> soundsOnFrame(const rt::Clip& main, int frame) {
    std::set<std::string> sounds;
    std::set<const rt::Symbol*> seen;
    if (!main.library() || !main.symbol()) return {};
    for (const auto& span : main.symbol()->timeline.sounds)
        if (span.firstFrame <= frame && span.lastFrame >= frame) sounds.insert(span.sound);
    // Both ends count: a placement on frames 5 to 8 is searched for 5 and for 8.
    for (const auto& p : main.symbol()->timeline.placements)
        if (p.firstFrame <= frame && p.lastFrame >= frame)
            collect(*main.library(), main.library()->find(p.symbol), sounds, seen);
    return {sounds.begin(), sounds.end()};
}

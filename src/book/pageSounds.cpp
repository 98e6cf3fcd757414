#include "book/pageSounds.h"

#include <set>

#include "runtime/display/clip.h"
#include "runtime/display/symbol.h"

namespace {

void collect(const rt::Library& library, const rt::Symbol* symbol, std::set<std::string>& sounds,
             std::set<const rt::Symbol*>& seen) {
    if (!symbol || symbol->kind != rt::Symbol::Kind::Clip || !seen.insert(symbol).second) return;
    for (const auto& span : symbol->timeline.sounds) sounds.insert(span.sound);
    for (const auto& placement : symbol->timeline.placements)
        collect(library, library.find(placement.symbol), sounds, seen);
}

}  // namespace

std::vector<std::string> soundsOfPage(const rt::Clip& page) {
    std::set<std::string> sounds;
    std::set<const rt::Symbol*> seen;
    if (page.library()) collect(*page.library(), page.symbol(), sounds, seen);
    const auto* main = dynamic_cast<const rt::Clip*>(page.parent());
    if (main && main->library() && main->symbol()) {
        const auto& placements = main->symbol()->timeline.placements;
        for (const auto& mine : placements) {
            if (mine.instanceName != page.name() || !page.symbol() || mine.symbol != page.symbol()->name) continue;
            for (const auto& beside : placements)
                if (&beside != &mine && beside.firstFrame <= mine.firstFrame && beside.lastFrame >= mine.firstFrame)
                    collect(*main->library(), main->library()->find(beside.symbol), sounds, seen);
            break;
        }
    }
    return {sounds.begin(), sounds.end()};
}

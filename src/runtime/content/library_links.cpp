/*
 * Checks what shows only once a whole library has been read: that placements name known symbols,
 * that no clip contains itself, and that clips do not nest too deep. checkLinks goes through these
 * in that order, and the nesting walk runs only when no loop was found, since it would not end on
 * one. Both walks keep their path in a vector instead of recursing, so deep content does not use
 * up the call stack. A separate check compares the classes bound to clips with a registry.
 */
#include "runtime/content/library_links.h"

#include <algorithm>
#include <map>

#include "runtime/content/library_loader.h"

namespace rt::content {

namespace {

// Gives 0 when no line was recorded, which makes the fault text name the file alone.
int placementLine(const ParsedLibrary& lib, std::string_view clip, std::size_t i) {
    auto it = lib.placementLines.find(clip);
    return it != lib.placementLines.end() && i < it->second.size() ? it->second[i] : 0;
}

// Null for an unknown symbol as well as for one that is not a clip; neither adds a level.
const Symbol* placedClip(const ParsedLibrary& lib, const Placement& p) {
    auto target = lib.symbols.find(p.symbol);
    return target != lib.symbols.end() && target->second.kind == Symbol::Kind::Clip ? &target->second : nullptr;
}

// How many levels of clips each clip holds, itself included, found children first with each
// clip judged once (shared parts would make the paths countless). A clip one level past the
// limit is reported at the placement that takes it there; every deeper clip holds such a
// clip, so one fault marks each place to cut. Only for a library without loops.
void checkNesting(const ParsedLibrary& lib, Faults& faults) {
    // A clip gets its entry only when everything below it is finished, so an entry found here is
    // final. The keys are views of names held by `lib`.
    std::map<std::string_view, int> levels;
    struct Step {
        const Symbol* clip;
        std::size_t next;
        int deepestBelow;
    };
    for (auto& [root, rootSymbol] : lib.symbols) {
        if (rootSymbol.kind != Symbol::Kind::Clip || levels.count(root)) continue;
        std::vector<Step> path{{&rootSymbol, 0, 0}};
        while (!path.empty()) {
            Step& step = path.back();
            const auto& ps = step.clip->timeline.placements;
            if (step.next < ps.size()) {
                // `next` moves on before the child is entered, so the walk resumes at the
                // following placement when it comes back.
                const Symbol* child = placedClip(lib, ps[step.next++]);
                if (!child) continue;
                if (auto known = levels.find(child->name); known != levels.end())
                    step.deepestBelow = std::max(step.deepestBelow, known->second);
                else path.push_back({child, 0, 0});  // `step` is not used again in this round
                continue;
            }
            // A clip that holds no clips has level 1; one that holds clips of levels 1 and 3 has
            // level 4.
            const int mine = step.deepestBelow + 1;
            levels[step.clip->name] = mine;
            if (mine == maxClipNesting + 1) {
                for (std::size_t i = 0; i < ps.size(); ++i) {
                    const Symbol* child = placedClip(lib, ps[i]);
                    // The child clips all have their levels by now. The first one at the limit is
                    // reported and the loop ends, giving one fault for this clip.
                    if (!child || levels[child->name] != maxClipNesting) continue;
                    faults.add(placementLine(lib, step.clip->name, i), step.clip->name, ps[i].firstFrame,
                               "placing " + content::quoted(ps[i].symbol) + " here nests clips " +
                                   std::to_string(mine) + " deep, more than the " + std::to_string(maxClipNesting) +
                                   " allowed");
                    break;
                }
            }
            path.pop_back();
            // The level was unknown when this clip was pushed, so its parent takes it in here.
            if (!path.empty()) path.back().deepestBelow = std::max(path.back().deepestBelow, mine);
        }
    }
}

}  // namespace

void checkLinks(const ParsedLibrary& lib, Faults& faults) {
    auto lineOf = [&](const std::string& clip, std::size_t i) { return placementLine(lib, clip, i); };
    for (auto& [name, s] : lib.symbols) {
        if (s.kind != Symbol::Kind::Clip) continue;
        const auto& ps = s.timeline.placements;
        for (std::size_t i = 0; i < ps.size(); ++i)
            if (!lib.symbols.count(ps[i].symbol))
                faults.add(lineOf(name, i), name, ps[i].firstFrame,
                           "placement of unknown symbol " + content::quoted(ps[i].symbol));
    }

    // Unknown symbols reported above do not hold back the nesting check; only faults added after
    // this mark do.
    const std::size_t faultsBeforeLoops = faults.count();
    // Depth-first over clips; a placement that leads back to a clip on the current path
    // closes a loop, which would make instances without end.
    enum State { unseen, onPath, done };
    // A clip not yet in the map reads as `unseen`, the enum's zero value.
    std::map<std::string_view, State> state;
    struct Step {
        const Symbol* clip;
        std::size_t next;
    };
    for (auto& [root, rootSymbol] : lib.symbols) {
        if (rootSymbol.kind != Symbol::Kind::Clip || state[root] != unseen) continue;
        std::vector<Step> path{{&rootSymbol, 0}};
        state[root] = onPath;
        while (!path.empty()) {
            Step& step = path.back();
            const auto& ps = step.clip->timeline.placements;
            if (step.next >= ps.size()) {
                state[step.clip->name] = done;
                path.pop_back();
                continue;
            }
            const Placement& p = ps[step.next++];
            auto target = lib.symbols.find(p.symbol);
            if (target == lib.symbols.end() || target->second.kind != Symbol::Kind::Clip) continue;
            State& st = state[target->first];
            if (st == onPath) {
                // Names the loop without the clips that merely lead to it: with the path a, b, c
                // and c placing b, the text is "b > c > b".
                std::string loop;
                bool in = false;
                for (auto& s : path) {
                    in = in || s.clip->name == p.symbol;
                    if (in) loop += s.clip->name + " > ";
                }
                loop += p.symbol;
                faults.add(lineOf(step.clip->name, step.next - 1), step.clip->name, p.firstFrame,
                           "placing " + content::quoted(p.symbol) + " here makes a clip contain itself (" + loop + ")");
            } else if (st == unseen) {
                // A clip that is `done` is not entered again, so shared clips are walked once.
                st = onPath;
                // This may move the steps in memory, so `step` must not be used after it.
                path.push_back({&target->second, 0});
            }
        }
    }
    if (faults.count() == faultsBeforeLoops) checkNesting(lib, faults);
}

// One line for each clip whose class is missing from the registry, with no newline at the end;
// empty when there is none.
std::string unregisteredClasses(const Library& lib, const ClassRegistry& registry) {
    std::string out;
    for (auto& name : lib.symbolNames()) {
        const Symbol* s = lib.find(name);
        if (s->kind != Symbol::Kind::Clip || s->timeline.className.empty() || registry.has(s->timeline.className))
            continue;
        if (!out.empty()) out += '\n';
        out += s->origin + ": symbol " + content::quoted(name) + ": bound to the class " +
               content::quoted(s->timeline.className) + ", which is not registered";
    }
    return out;
}

}  // namespace rt::content

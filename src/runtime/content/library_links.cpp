#include "runtime/content/library_links.h"

#include <map>

namespace rt::content {

void checkLinks(const ParsedLibrary& lib, Faults& faults) {
    auto lineOf = [&](const std::string& clip, std::size_t i) {
        auto it = lib.placementLines.find(clip);
        return it != lib.placementLines.end() && i < it->second.size() ? it->second[i] : 0;
    };
    for (auto& [name, s] : lib.symbols) {
        if (s.kind != Symbol::Kind::Clip) continue;
        const auto& ps = s.timeline.placements;
        for (std::size_t i = 0; i < ps.size(); ++i)
            if (!lib.symbols.count(ps[i].symbol))
                faults.add(lineOf(name, i), name, ps[i].firstFrame, "placement of unknown symbol " + quoted(ps[i].symbol));
    }

    // Depth-first over clips; a placement that leads back to a clip on the current path
    // closes a loop, which would make instances without end.
    enum State { unseen, onPath, done };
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
                std::string loop;
                bool in = false;
                for (auto& s : path) {
                    in = in || s.clip->name == p.symbol;
                    if (in) loop += s.clip->name + " > ";
                }
                loop += p.symbol;
                faults.add(lineOf(step.clip->name, step.next - 1), step.clip->name, p.firstFrame,
                           "placing " + quoted(p.symbol) + " here makes a clip contain itself (" + loop + ")");
            } else if (st == unseen) {
                st = onPath;
                path.push_back({&target->second, 0});
            }
        }
    }
}

std::vector<std::string> unregisteredClasses(const Library& lib, const ClassRegistry& registry) {
    std::vector<std::string> out;
    for (auto& name : lib.symbolNames()) {
        const Symbol* s = lib.find(name);
        if (s->kind != Symbol::Kind::Clip || s->timeline.className.empty() || registry.has(s->timeline.className)) continue;
        out.push_back(s->origin + ": symbol " + quoted(name) + ": bound to the class " + quoted(s->timeline.className) +
                      ", which is not registered");
    }
    return out;
}

}  // namespace rt::content

/*
 * Turns a clip draft into a timeline with settled spans and complete keyframes, adding a fault for
 * each broken rule it finds. The frame count comes first, because labels, sounds and placements
 * are all measured against it; the placements that were kept are then compared with each other for
 * shared depths, shared instance names and masks. A fault does not end the work, so one pass can
 * report several. The timeline is returned even then, and only the Faults tell that something was
 * wrong.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <numeric>

#include "runtime/content/clip_draft.h"

namespace rt::content {

namespace {

std::string frames(int first, int last) {
    return first == last ? "frame " + std::to_string(first)
                         : "frames " + std::to_string(first) + "-" + std::to_string(last);
}

// Finds placements that share a frame within groups of the same key (a depth, an instance
// name); reports the later one in the file, with the first frame they share.
template <class Key>
void findOverlaps(const std::vector<Placement>& ps, const std::vector<int>& lines, Key key,
                  const std::function<void(std::size_t later, std::size_t earlier, int frame)>& report) {
    // Sorting by key and then by first frame brings possible overlaps together, so one walk
    // replaces comparing every pair. Placements without a key, such as unnamed instances, take no
    // part.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < ps.size(); ++i)
        if (key(ps[i])) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (*key(ps[a]) != *key(ps[b])) return *key(ps[a]) < *key(ps[b]);
        return ps[a].firstFrame < ps[b].firstFrame;
    });
    // The placement of the current key that reaches furthest so far. With spans 1-10, 2-3 and 5-6
    // on one depth, 5-6 is compared with 1-10 and not with its neighbour 2-3, so both short ones
    // are reported.
    std::size_t holder = 0;
    for (std::size_t n = 0; n < order.size(); ++n) {
        std::size_t i = order[n];
        if (n > 0 && *key(ps[i]) == *key(ps[holder]) && ps[i].firstFrame <= ps[holder].lastFrame) {
            bool iLater = lines[i] > lines[holder];
            // The sort makes the holder start no later than i, so i's first frame is the first one
            // they share, whichever of the two stands later in the file.
            report(iLater ? i : holder, iLater ? holder : i, ps[i].firstFrame);
            if (ps[i].lastFrame > ps[holder].lastFrame) holder = i;
            continue;
        }
        if (n == 0 || *key(ps[i]) != *key(ps[holder]) || ps[i].lastFrame > ps[holder].lastFrame) holder = i;
    }
}

}  // namespace

ClipTimeline finishClip(ClipDraft& d, Faults& faults, std::vector<int>& lines) {
    ClipTimeline t;
    t.className = d.className;
    auto fault = [&](int line, int frame, const std::string& message) { faults.add(line, d.name, frame, message); };

    // Without a frame count the clip is as long as what it holds.
    int count = 1;
    if (d.frames) {
        count = *d.frames;
    } else {
        // Items that span the whole clip add no length of their own, but the keyframes of such a
        // placement do. A placement up to frame 20 and a label on frame 30 give 30 frames; an
        // empty clip keeps 1.
        for (auto& p : d.placements) {
            if (p.broken) continue;
            if (!p.wholeClip) count = std::max(count, p.placement.lastFrame);
            for (auto& k : p.keys) count = std::max(count, k.frame);
        }
        for (auto& l : d.labels) count = std::max(count, l.label.frame);
        for (auto& s : d.sounds)
            if (!s.wholeClip) count = std::max(count, s.span.lastFrame);
    }
    t.frameCount = count;
    const std::string past = "past the clip's " + std::to_string(count) + (count == 1 ? " frame" : " frames");
    // Only a stated frame count can be exceeded; a derived one already reaches the last frame of
    // what it was taken from.
    auto beyond = [&](int last) { return d.frames && last > count; };

    // Labels: one name once, one label a frame.
    std::map<std::string, const ClipDraft::LabelDraft*, std::less<>> byName;
    std::map<int, const ClipDraft::LabelDraft*> byFrame;
    for (auto& l : d.labels) {
        const FrameLabel& fl = l.label;
        if (beyond(fl.frame)) {
            fault(l.line, fl.frame, "label " + quoted(fl.name) + " is " + past);
        } else if (auto n = byName.find(fl.name); n != byName.end()) {
            fault(l.line, fl.frame,
                  "label " + quoted(fl.name) + " is already on frame " + std::to_string(n->second->label.frame) +
                      " (line " + std::to_string(n->second->line) + ")");
        } else if (auto f = byFrame.find(fl.frame); f != byFrame.end()) {
            fault(l.line, fl.frame,
                  "the frame already has the label " + quoted(f->second->label.name) + " (line " +
                      std::to_string(f->second->line) + ")");
        } else {
            // Only accepted labels are recorded, so a rejected one reserves neither its name nor
            // its frame against later labels.
            byName[fl.name] = &l;
            byFrame[fl.frame] = &l;
            t.labels.push_back(fl);
        }
    }
    std::stable_sort(t.labels.begin(), t.labels.end(), [](auto& a, auto& b) { return a.frame < b.frame; });

    for (auto& s : d.sounds) {
        SoundSpan span = s.span;
        if (s.wholeClip) {
            span.firstFrame = 1;
            span.lastFrame = count;
        } else if (beyond(span.lastFrame)) {
            fault(s.line, span.firstFrame,
                  "sound " + quoted(span.sound) + " runs to frame " + std::to_string(span.lastFrame) + ", " + past);
            // A sound that runs too far is left out of the timeline, unlike a placement, which
            // stays in.
            continue;
        }
        t.sounds.push_back(span);
    }

    for (auto& pd : d.placements) {
        if (pd.broken) continue;
        Placement p = pd.placement;
        if (pd.wholeClip) {
            p.firstFrame = 1;
            p.lastFrame = count;
        } else if (beyond(p.lastFrame)) {
            // The placement is kept with its span as given, so its keyframes, depth, name and mask
            // are still checked in the same pass.
            fault(
                pd.line, p.firstFrame,
                "the placement of " + quoted(p.symbol) + " runs to frame " + std::to_string(p.lastFrame) + ", " + past);
        }
        // Keyframes in frame order, each inside the placement, one a frame; what one leaves
        // out it takes from the one before.
        std::stable_sort(pd.keys.begin(), pd.keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
        // Starts with Keyframe's own defaults, which the first accepted keyframe falls back on.
        // Rejected keyframes change neither this nor `last`, so they pass nothing on. With x 10, y
        // 5 on frame 1 and only x 50 on frame 8, frame 8 gets x 50, y 5.
        Keyframe previous;
        const KeyDraft* last = nullptr;
        for (auto& k : pd.keys) {
            if (k.frame < p.firstFrame || k.frame > p.lastFrame) {
                fault(k.line, k.frame,
                      "the keyframe is outside its placement (" + frames(p.firstFrame, p.lastFrame) + ", line " +
                          std::to_string(pd.line) + ")");
                continue;
            }
            // After the stable sort, keyframes on one frame are neighbours in their draft order,
            // so the earlier one stays.
            if (last && last->frame == k.frame) {
                fault(k.line, k.frame, "the frame already has a keyframe (line " + std::to_string(last->line) + ")");
                continue;
            }
            Keyframe kf;
            kf.frame = k.frame;
            kf.x = k.x.value_or(previous.x);
            kf.y = k.y.value_or(previous.y);
            kf.scaleX = k.scaleX.value_or(previous.scaleX);
            kf.scaleY = k.scaleY.value_or(previous.scaleY);
            kf.rotation = k.rotation.value_or(previous.rotation);
            kf.alpha = k.alpha.value_or(previous.alpha);
            kf.tween = k.tween;
            kf.ease = k.ease;
            p.keyframes.push_back(kf);
            previous = kf;
            last = &k;
        }
        // Grows in step with t.placements, so that one index serves both in the checks below; this
        // needs `lines` to be empty on entry.
        lines.push_back(pd.line);
        t.placements.push_back(std::move(p));
    }

    const auto& ps = t.placements;
    findOverlaps(
        ps, lines, [](const Placement& p) { return std::optional<int>(p.depth); },
        [&](std::size_t later, std::size_t earlier, int frame) {
            fault(lines[later], frame,
                  "depth " + std::to_string(ps[later].depth) + " already holds " + quoted(ps[earlier].symbol) +
                      " on this frame (line " + std::to_string(lines[earlier]) + ")");
        });
    findOverlaps(
        ps, lines,
        [](const Placement& p) {
            return p.instanceName.empty() ? std::nullopt : std::optional<std::string>(p.instanceName);
        },
        [&](std::size_t later, std::size_t earlier, int frame) {
            fault(lines[later], frame,
                  "instance name " + quoted(ps[later].instanceName) + " is already used on this frame (line " +
                      std::to_string(lines[earlier]) + ")");
        });

    // A mask is a sibling that is there on every frame of what it masks.
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const Placement& p = ps[i];
        if (p.maskedBy.empty()) continue;
        if (p.maskedBy == p.instanceName) {
            fault(lines[i], p.firstFrame, "a placement cannot mask itself");
            continue;
        }
        std::vector<std::pair<int, int>> spans;
        for (std::size_t j = 0; j < ps.size(); ++j)
            if (j != i && ps[j].instanceName == p.maskedBy) spans.emplace_back(ps[j].firstFrame, ps[j].lastFrame);
        // In order of first frame, the spans can be walked once while f holds the first masked
        // frame not yet covered. For a placement on 3-10 and masks on 1-5 and 6-12, f goes 3, 6,
        // 13 and nothing is missing. If the second mask began on 8, the walk would stop with f at
        // 6, the frame reported.
        std::sort(spans.begin(), spans.end());
        int f = p.firstFrame;
        for (auto& [a, b] : spans) {
            if (a > f) break;
            f = std::max(f, b + 1);
        }
        if (f <= p.lastFrame)
            fault(lines[i], f, "maskedBy " + quoted(p.maskedBy) + ": no sibling of that name on this frame");
    }
    return t;
}

}  // namespace rt::content

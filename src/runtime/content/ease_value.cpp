#include "runtime/content/ease_value.h"

#include <vector>

#include "runtime/content/faults.h"
#include "runtime/content/values.h"

namespace rt::content {

std::optional<Ease> parseEase(std::string_view s, std::string& why) {
    if (s == "linear") return Ease::linear();
    if (s == "in") return Ease::in();
    if (s == "out") return Ease::out();
    if (s == "inOut") return Ease::inOut();

    // Anything that looks like numbers is read as a curve, so that a slip in one shows as
    // that, not as an unknown name.
    const bool numeric = s.find(',') != std::string_view::npos ||
                         (!s.empty() && (s.front() == '-' || s.front() == '+' || s.front() == '.' ||
                                         (s.front() >= '0' && s.front() <= '9')));
    if (!numeric) {
        why = "is not one of linear, in, out, inOut, or a curve x1,y1,x2,y2";
        return std::nullopt;
    }
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto comma = s.find(',', start);
        parts.push_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 4) {
        why = "is not a curve x1,y1,x2,y2: it has " + std::to_string(parts.size()) +
              (parts.size() == 1 ? " value" : " values") + ", not 4";
        return std::nullopt;
    }
    double v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto n = parseNumber(parts[i]);
        if (!n) {
            why = "is not a curve x1,y1,x2,y2: " + quoted(parts[i]) + " is not a number";
            return std::nullopt;
        }
        v[i] = *n;
    }
    // x is time: outside [0,1] the curve would run backwards in time somewhere.
    if (v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1) {
        why = "is not a curve x1,y1,x2,y2: x1 and x2 must be from 0 to 1";
        return std::nullopt;
    }
    return Ease{v[0], v[1], v[2], v[3]};
}

}  // namespace rt::content

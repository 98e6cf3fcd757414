/*
 * Turns path text into move, line, cubic and close segments in one forward pass. PathScanner reads
 * characters and numbers; parsePathData() takes a command letter or reuses the last one, reads
 * that command's fixed count of numbers and appends what it draws. The current point, the start of
 * the part and the last control point carry over between commands; relative coordinates, closing
 * and smooth curves rest on them. The first fault ends the parse, and segments appended before it
 * stay in the output.
 */
#include "runtime/content/path_data.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace rt::content {

namespace {

class PathScanner {
public:
    explicit PathScanner(std::string_view s) : s_(s) {}

    void skipSeparators() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == ',' || s_[p_] == '\n' || s_[p_] == '\r'))
            ++p_;
    }
    bool atEnd() {
        skipSeparators();
        return p_ >= s_.size();
    }
    // Tells only that a number may begin here: a lone "-" passes, and number() then refuses it.
    bool atNumber() {
        skipSeparators();
        if (p_ >= s_.size()) return false;
        char c = s_[p_];
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    // No bounds check: call peek() and take() only after atEnd() has returned false, which also
    // steps over separators.
    char peek() const { return s_[p_]; }
    char take() { return s_[p_++]; }
    std::size_t position() const { return p_; }

    // One number: sign, digits, fraction, exponent. "10-5" is two numbers, ".5.5" too.
    std::optional<double> number() {
        skipSeparators();
        std::size_t start = p_;
        if (p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+')) ++p_;
        bool digits = false;
        while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_, digits = true;
        if (p_ < s_.size() && s_[p_] == '.') {
            ++p_;
            while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_, digits = true;
        }
        if (!digits) {
            p_ = start;
            return std::nullopt;
        }
        if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
            // The exponent is taken only when a digit follows. In "5e" the number is 5 and the e
            // is left, to be refused as a command.
            std::size_t e = p_ + 1;
            if (e < s_.size() && (s_[e] == '-' || s_[e] == '+')) ++e;
            if (e < s_.size() && s_[e] >= '0' && s_[e] <= '9') {
                p_ = e;
                while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
            }
        }
        std::size_t from = start;
        if (s_[from] == '+') ++from;  // from_chars takes no plus sign
        double v = 0;
        auto r = std::from_chars(s_.data() + from, s_.data() + p_, v);
        // Values beyond a double's range, such as 1e999, fail here rather than become infinite
        // coordinates.
        if (r.ec != std::errc() || r.ptr != s_.data() + p_ || !std::isfinite(v)) {
            p_ = start;
            return std::nullopt;
        }
        return v;
    }

private:
    std::string_view s_;
    std::size_t p_ = 0;
};

std::string quote(char c) { return std::string("\"") + c + "\""; }

}  // namespace

std::string parsePathData(std::string_view data, std::vector<PathSegment>& out) {
    using K = PathSegment::Kind;
    PathScanner in(data);
    Point cur, start, lastControl;
    char previous = 0;  // the command of the previous segment, upper case
    char command = 0;
    bool open = false;  // a sub-path has been started by M
    bool closed = false;

    if (in.atEnd()) return "the path data is empty";
    while (!in.atEnd()) {
        if (!in.atNumber()) {
            char c = in.take();
            command = c;
            char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            if (u == 'A') return "arcs (A) are not supported in path data; draw them with C";
            if (std::string_view("MLHVCSQTZ").find(u) == std::string_view::npos)
                return quote(c) + " is not a path command (known: M L H V C S Q T Z)";
        } else if (command == 0) {
            return "path data must start with M";
        } else if (command == 'Z' || command == 'z') {
            return "a number after Z; start the next part with M";
        }
        char u = static_cast<char>(command >= 'a' && command <= 'z' ? command - 32 : command);
        bool rel = command >= 'a' && command <= 'z';
        if (!open && u != 'M') return "path data must start with M";

        if (u == 'Z') {
            out.push_back({K::Close, start, {}, {}});
            // Closing moves the current point back to the start of the part, so a relative command
            // after Z counts from there.
            cur = start;
            closed = true;
            previous = 'Z';
            continue;
        }
        // A drawing command straight after Z starts a new part at the closed part's start.
        if (closed && u != 'M') out.push_back({K::Move, cur, {}, {}});
        closed = false;

        auto need = [&](int n, double* v) -> bool {
            for (int i = 0; i < n; ++i) {
                auto x = in.number();
                if (!x) return false;
                v[i] = *x;
            }
            return true;
        };
        // Reads cur when called, so the points of one curve must be computed before cur changes:
        // relative control and end points all count from the curve's start.
        auto offset = [&](double x, double y) { return rel ? Point{cur.x + x, cur.y + y} : Point{x, y}; };
        double v[6];
        int counts[] = {2, 2, 1, 1, 6, 4, 4, 2};  // M L H V C S Q T
        // Z has been dealt with and unknown letters refused, so find() gives a valid index; H
        // gives 2, and counts[2] is 1.
        int n = counts[std::string_view("MLHVCSQT").find(u)];
        if (!need(n, v)) {
            std::string msg =
                "path command " + quote(command) + " needs " + std::to_string(n) + (n == 1 ? " number" : " numbers");
            if (!in.atEnd() && !in.atNumber()) msg += ", found " + quote(in.peek());
            return msg;
        }
        switch (u) {
            case 'M':
                // From (10,10), "m 5 0 5 0" moves to (15,10) and then, as l, draws a line to
                // (20,10).
                cur = start = offset(v[0], v[1]);
                out.push_back({K::Move, cur, {}, {}});
                open = true;
                // Further pairs after a move are lines.
                command = rel ? 'l' : 'L';
                break;
            case 'L':
                cur = offset(v[0], v[1]);
                out.push_back({K::Line, cur, {}, {}});
                break;
            case 'H':
                cur = {rel ? cur.x + v[0] : v[0], cur.y};
                out.push_back({K::Line, cur, {}, {}});
                break;
            case 'V':
                cur = {cur.x, rel ? cur.y + v[0] : v[0]};
                out.push_back({K::Line, cur, {}, {}});
                break;
            case 'C': {
                Point c1 = offset(v[0], v[1]), c2 = offset(v[2], v[3]), p = offset(v[4], v[5]);
                out.push_back({K::Cubic, p, c1, c2});
                lastControl = c2;
                cur = p;
                break;
            }
            // With the current point at (10,0) and a last control of (8,4), the mirrored point is
            // (12,-4). After another kind of command lastControl is stale, so the current point
            // serves instead.
            case 'S': {
                // The first control point mirrors the previous curve's second one.
                Point c1 = previous == 'C' || previous == 'S'
                               ? Point{2 * cur.x - lastControl.x, 2 * cur.y - lastControl.y}
                               : cur;
                Point c2 = offset(v[0], v[1]), p = offset(v[2], v[3]);
                out.push_back({K::Cubic, p, c1, c2});
                lastControl = c2;
                cur = p;
                break;
            }
            case 'Q':
            case 'T': {
                // T has no control point of its own: it mirrors the last quadratic one, or uses
                // the current point when the previous segment was not Q or T, which gives a
                // straight line.
                Point q = u == 'Q' ? offset(v[0], v[1])
                                   : (previous == 'Q' || previous == 'T'
                                          ? Point{2 * cur.x - lastControl.x, 2 * cur.y - lastControl.y}
                                          : cur);
                Point p = u == 'Q' ? offset(v[2], v[3]) : offset(v[0], v[1]);
                // A quadratic equals the cubic whose controls lie two thirds of the way from each
                // end to q: from (0,0) to (6,0) with q at (3,3) they are (2,2) and (4,2).
                Point c1{cur.x + 2.0 / 3.0 * (q.x - cur.x), cur.y + 2.0 / 3.0 * (q.y - cur.y)};
                Point c2{p.x + 2.0 / 3.0 * (q.x - p.x), p.y + 2.0 / 3.0 * (q.y - p.y)};
                out.push_back({K::Cubic, p, c1, c2});
                // The quadratic control is kept, not c2, because the next T mirrors q.
                lastControl = q;
                cur = p;
                break;
            }
        }
        previous = u;
    }
    return {};
}

}  // namespace rt::content

/*
 * Copies, reads and compares values held in one variant. Maps sit behind a unique pointer, so
 * copying and comparing treat them apart from the other types: they go to the map itself and,
 * through its entries, down to nested maps. The accessors ask the variant for their own type and
 * give nothing for another, save the two integer ones, which also try each other's type.
 */
#include "runtime/services/value.h"

#include <utility>

namespace rt {

Value::Value(Map m) : data_(std::make_unique<Map>(std::move(m))) {}

// data_ starts as null, and the assignment then does the deep copy, so there is one copying
// routine.
Value::Value(const Value& other) { *this = other; }

Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    if (const auto* m = std::get_if<std::unique_ptr<Map>>(&other.data_)) {
        // Builds a new map, so the two values share nothing afterwards. The copy is complete
        // before the old contents are replaced; if it throws, this value is unchanged.
        data_ = std::make_unique<Map>(**m);
    } else {
        std::visit(
            [this](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The visitor is compiled for each alternative, and a unique pointer cannot be
                // copied; without this test the code would not build.
                if constexpr (!std::is_same_v<V, std::unique_ptr<Map>>) data_ = v;
            },
            other.data_);
    }
    return *this;
}

Value::~Value() = default;

std::optional<bool> Value::toBool() const {
    if (const auto* v = std::get_if<bool>(&data_)) return *v;
    return std::nullopt;
}

std::optional<double> Value::toNumber() const {
    if (const auto* v = std::get_if<double>(&data_)) return *v;
    return std::nullopt;
}

std::optional<std::int64_t> Value::toInteger() const {
    if (const auto* v = std::get_if<std::int64_t>(&data_)) return *v;
    // An unsigned value fits up to 9223372036854775807; one more gives nothing rather than a
    // negative number.
    if (const auto* u = std::get_if<std::uint64_t>(&data_); u && std::in_range<std::int64_t>(*u))
        return static_cast<std::int64_t>(*u);
    return std::nullopt;
}

std::optional<std::uint64_t> Value::toUnsigned() const {
    if (const auto* v = std::get_if<std::uint64_t>(&data_)) return *v;
    // The integer 7 reads as 7; -1 gives nothing instead of wrapping to a huge number.
    if (const auto* i = std::get_if<std::int64_t>(&data_); i && *i >= 0) return static_cast<std::uint64_t>(*i);
    return std::nullopt;
}

const std::string* Value::text() const { return std::get_if<std::string>(&data_); }

// The pointer leads into this value and ends with it, or when another value is assigned.
const Value::Map* Value::map() const {
    const auto* m = std::get_if<std::unique_ptr<Map>>(&data_);
    return m ? m->get() : nullptr;
}

Value::Map* Value::map() {
    auto* m = std::get_if<std::unique_ptr<Map>>(&data_);
    return m ? m->get() : nullptr;
}

bool operator==(const Value& a, const Value& b) {
    // Stricter than the accessors: 7 stored as integer and 7 stored as unsigned are not equal,
    // though toInteger() reads both.
    if (a.type() != b.type()) return false;
    // The variant would compare the unique pointers by address, so two maps with the same contents
    // would differ; this compares the entries.
    if (a.type() == Value::Type::Map) return *a.map() == *b.map();
    return a.data_ == b.data_;
}

std::string_view Value::typeName(Type type) {
    switch (type) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "bool";
        case Type::Number:
            return "number";
        case Type::Integer:
            return "integer";
        case Type::Unsigned:
            return "unsigned integer";
        case Type::Text:
            return "text";
        case Type::Map:
            return "map";
    }
    // Reached only by a number cast to Type that names none of its members.
    return "unknown";
}

}  // namespace rt

#pragma once
// A typed value of the key-value record: null, bool, number (double), integer (signed
// 64-bit), unsigned integer (64-bit), text (any bytes) or a map of named values. A value is
// read back with the type it was stored with; the accessors of another type give nothing,
// so a record written by another version never turns a text into a number by accident. The
// one exception is a whole number: toInteger and toUnsigned read either integer type when
// the number fits (7 stored as unsigned is the integer 7, and the reverse), never a
// number, a bool or a text.

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rt {

class Value {
public:
    enum class Type { Null, Bool, Number, Integer, Unsigned, Text, Map };
    using Map = std::map<std::string, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(double d) : data_(d) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, bool>) Value(T i) : data_(static_cast<std::int64_t>(i)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) Value(T u) : data_(static_cast<std::uint64_t>(u)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(Map m);

    Value(const Value& other);
    Value(Value&&) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&&) noexcept = default;
    ~Value();

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }

    std::optional<bool> toBool() const;
    std::optional<double> toNumber() const;
    // An integer or an unsigned integer, when it fits the result.
    std::optional<std::int64_t> toInteger() const;
    std::optional<std::uint64_t> toUnsigned() const;
    // Null unless the value is of that type.
    const std::string* text() const;
    const Map* map() const;
    Map* map();

    // Same type and same contents (numbers compare as doubles do: NaN is never equal).
    friend bool operator==(const Value& a, const Value& b);

    static std::string_view typeName(Type type);

private:
    // The order of the alternatives follows Type.
    std::variant<std::monostate, bool, double, std::int64_t, std::uint64_t, std::string, std::unique_ptr<Map>> data_;
};

}  // namespace rt

/*
 * Parses a text into a pugixml tree and lets callers walk it through small values that can be
 * copied. XmlDocument::parse builds the tree in a shared Holder and gives out the root element;
 * the lookups hand the same Holder on to the elements they return, which keeps the tree alive for
 * them. An element without a node answers with empty results, so a chain of lookups needs one
 * check at its end.
 */
#include "runtime/services/xml.h"

#include <charconv>
#include <cmath>
#include <pugixml.hpp>

namespace rt {

// Owns the parsed tree. Elements keep raw node pointers into it, so an element with a node must
// also carry the shared pointer to its Holder.
struct XmlElement::Holder {
    pugi::xml_document doc;
};

namespace {

// Character data, CDATA and the predefined entities; no document type processing, so no
// entity declared by the document is ever expanded or fetched.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol;

pugi::xml_node nodeOf(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// The whole trimmed text must be one finite number: " +1.5 " gives 1.5, while "1.5x" gives nothing
// because reading stops before the end. The plus is cut by hand since from_chars does not accept
// it, and the isfinite check turns away "inf" and "nan", which from_chars does read.
std::optional<double> parseDecimal(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string XmlElement::name() const { return node_ ? nodeOf(node_).name() : ""; }

// An attribute written with an empty value gives an empty string, not nothing. The name is copied
// because pugixml wants a terminated string, which a string_view does not promise.
std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    if (!node_) return std::nullopt;
    pugi::xml_attribute a = nodeOf(node_).attribute(std::string(name).c_str());
    if (!a) return std::nullopt;
    return std::string(a.value());
}

std::optional<double> XmlElement::numberAttribute(std::string_view name) const {
    auto value = attribute(name);
    if (!value) return std::nullopt;
    return parseDecimal(*value);
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    if (!node_) return out;
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_element) out.push_back(XmlElement(doc_, c.internal_object()));
    return out;
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    if (!node_) return out;
    // The range keeps a pointer to the name: it must outlive the loop.
    const std::string wanted(name);
    for (pugi::xml_node c : nodeOf(node_).children(wanted.c_str()))
        out.push_back(XmlElement(doc_, c.internal_object()));
    return out;
}

XmlElement XmlElement::child(std::string_view name) const {
    if (!node_) return {};
    pugi::xml_node c = nodeOf(node_).child(std::string(name).c_str());
    return c ? XmlElement(doc_, c.internal_object()) : XmlElement();
}

// A child without the attribute never matches, not even when the wanted value is empty, because an
// empty optional differs from every string.
std::vector<XmlElement> XmlElement::childrenWhere(std::string_view name, std::string_view attribute,
                                                  std::string_view value) const {
    std::vector<XmlElement> out;
    for (XmlElement& c : children(name))
        if (c.attribute(attribute) == value) out.push_back(std::move(c));
    return out;
}

XmlElement XmlElement::childWhere(std::string_view name, std::string_view attribute, std::string_view value) const {
    // With several matches the first in document order wins.
    auto matches = childrenWhere(name, attribute, value);
    return matches.empty() ? XmlElement() : matches.front();
}

// Takes the direct children only: for "a<b>c</b>d" inside the element the result is "ad", without
// the "c" of the nested element.
std::string XmlElement::text() const {
    std::string out;
    if (!node_) return out;
    for (pugi::xml_node c : nodeOf(node_).children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// load_buffer works on its own copy, so the caller's text may go once this returns.
Result<XmlDocument> XmlDocument::parse(std::string_view text) {
    auto holder = std::make_shared<XmlElement::Holder>();
    pugi::xml_parse_result parsed =
        holder->doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    if (!parsed) {
        // Line and column of the fault, counted in the text as given.
        std::size_t offset =
            std::min<std::size_t>(static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0)), text.size());
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return Result<XmlDocument>::failure("XML error at line " + std::to_string(line) + ", column " +
                                            std::to_string(column) + ": " + parsed.description());
    }
    pugi::xml_node root = holder->doc.document_element();
    if (!root) return Result<XmlDocument>::failure("XML error: no root element");
    return XmlDocument(XmlElement(holder, root.internal_object()));
}

}  // namespace rt

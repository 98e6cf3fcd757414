#pragma once
// Reading XML documents (the shipped and downloaded content documents), on pugixml.
//
//   auto doc = XmlDocument::parse(text);          // a leading byte-order mark is fine
//   if (!doc) log(doc.error());                   // "XML error at line 3, column 7: ..."
//   XmlElement root = doc->root();
//   double version = root.numberAttribute("version").value_or(0);
//   for (const XmlElement& tab : root.children("tab")) ...
//   XmlElement tab2 = root.childWhere("tab", "id", "2");
//   std::string html = tab2.child("content").text();   // character data, CDATA included
//
// Nothing outside the text is ever fetched or expanded: a document type declaration is
// skipped, and references to entities other than the five predefined ones and character
// references stay as they are written ("&name;").
//
// An XmlElement stays valid as long as any element of its document does. A missing element
// is an empty XmlElement: every read on it gives nothing, so lookups can be chained.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/result.h"

namespace pugi {
struct xml_node_struct;
}

namespace rt {

class XmlElement {
public:
    XmlElement() = default;
    bool exists() const { return node_ != nullptr; }
    explicit operator bool() const { return exists(); }

    std::string name() const;
    std::optional<std::string> attribute(std::string_view name) const;
    // The attribute read as a decimal number (surrounding blanks allowed); nothing when the
    // attribute is missing or is not a number.
    std::optional<double> numberAttribute(std::string_view name) const;

    // The child elements, all or those of one name, in document order.
    std::vector<XmlElement> children() const;
    std::vector<XmlElement> children(std::string_view name) const;
    XmlElement child(std::string_view name) const;
    // The children of that name whose attribute has exactly that value.
    std::vector<XmlElement> childrenWhere(std::string_view name, std::string_view attribute,
                                          std::string_view value) const;
    XmlElement childWhere(std::string_view name, std::string_view attribute, std::string_view value) const;

    // The character data directly inside the element (text and CDATA sections, joined).
    std::string text() const;

private:
    friend class XmlDocument;
    struct Holder;
    XmlElement(std::shared_ptr<const Holder> doc, pugi::xml_node_struct* node) : doc_(std::move(doc)), node_(node) {}

    std::shared_ptr<const Holder> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    // The parsed document, or a text saying where and why the text is not well formed.
    static Result<XmlDocument> parse(std::string_view text);
    XmlElement root() const { return root_; }

private:
    explicit XmlDocument(XmlElement root) : root_(std::move(root)) {}
    XmlElement root_;
};

// Reads a decimal number from text (surrounding blanks allowed).
std::optional<double> parseDecimal(std::string_view text);

}  // namespace rt

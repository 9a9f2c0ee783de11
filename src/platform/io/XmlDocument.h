// A read-only XML document on pugixml (packaged data files such as the cross-promotion lists).
// Loading reports bad text as a message, never an exception. Parsed on discrete events only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace engine {

// One element of an XmlDocument; a default or missing node is invalid and answers empty values.
// Valid only while its document lives.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node node) : node_(node) {}

    explicit operator bool() const { return node_.type() == pugi::node_element; }
    std::string name() const { return node_.name(); }
    // The first child element of that name (invalid when there is none).
    XmlNode child(const std::string& name) const;
    // Child elements in document order; comments and text between them are skipped.
    std::vector<XmlNode> children() const;
    bool hasAttribute(const std::string& name) const;
    std::string attribute(const std::string& name, const std::string& fallback = {}) const;
    // All text inside the element and its descendants, in document order, unchanged.
    std::string innerText() const;

private:
    pugi::xml_node node_;
};

class XmlDocument {
public:
    // Parses `text`; on failure returns false with `error` set to "line L, column C: reason".
    bool Load(std::string_view text, std::string& error);
    // The last top-level element (an XML declaration or comments before it are not elements).
    XmlNode root() const;

private:
    pugi::xml_document doc_;
};

}  // namespace engine

/*
 * Wraps pugixml in a document and light handles to its nodes. A handle owns nothing, so loading
 * the document again ends the use of earlier ones. Look-ups on an absent node give empty results,
 * so they can be chained without a test at each step.
 */
#include "platform/io/XmlDocument.h"

#include <algorithm>

namespace engine {

XmlNode XmlNode::child(const std::string& name) const { return XmlNode(node_.child(name.c_str())); }

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.emplace_back(c);
    return out;
}

bool XmlNode::hasAttribute(const std::string& name) const { return bool(node_.attribute(name.c_str())); }

std::string XmlNode::attribute(const std::string& name, const std::string& fallback) const {
    pugi::xml_attribute a = node_.attribute(name.c_str());
    // An attribute that is present but empty gives an empty string, not the fallback.
    return a ? std::string(a.value()) : fallback;
}

std::string XmlNode::innerText() const {
    std::string out;
    if (node_.type() != pugi::node_element) return out;
    struct Collect : pugi::xml_tree_walker {
        std::string* out;
        bool for_each(pugi::xml_node& n) override {
            // CDATA sections are nodes of their own type, so they are collected beside plain text.
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out->append(n.value());
            return true;
        }
    } walker;
    walker.out = &out;
    pugi::xml_node node = node_;  // traverse() is not const
    node.traverse(walker);
    return out;
}

bool XmlDocument::Load(std::string_view text, std::string& error) {
    doc_.reset();
    pugi::xml_parse_result result = doc_.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (result) return true;
    // pugixml gives a byte offset; people read lines and columns.
    size_t offset = std::min(static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)), text.size());
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    error = "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) + ": " +
            result.description();
    // Drops whatever was parsed before the error, so root() is invalid after a failed load.
    doc_.reset();
    return false;
}

XmlNode XmlDocument::root() const {
    for (pugi::xml_node n = doc_.last_child(); n; n = n.previous_sibling())
        if (n.type() == pugi::node_element) return XmlNode(n);
    return {};
}

}  // namespace engine

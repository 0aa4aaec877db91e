// A small reader of the XML that WebDAV servers answer with: elements with their namespaces
// resolved, and their text. No DTD (a document that has one is refused), no entities but the
// five predefined ones and character references.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct XmlElement {
    std::string ns;    // the namespace URI
    std::string name;  // the local name
    std::string text;  // the text directly inside, decoded
    std::vector<std::unique_ptr<XmlElement>> children;

    // The first child of that namespace and name, or null.
    const XmlElement* child(std::string_view ns, std::string_view name) const;
    // Every child of that namespace and name.
    std::vector<const XmlElement*> all(std::string_view ns, std::string_view name) const;
    // The first element of that namespace and name below this one, at any depth.
    const XmlElement* find(std::string_view ns, std::string_view name) const;
};

inline constexpr const char* DavNs = "DAV:";
inline constexpr const char* CalDavNs = "urn:ietf:params:xml:ns:caldav";

// The document's root element; none for text that is not well-formed XML (the reason in
// error when given).
std::unique_ptr<XmlElement> parseXml(std::string_view text, std::string* error = nullptr);
// text with &, <, > and " written as references.
std::string xmlEscape(std::string_view text);

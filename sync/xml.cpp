// The XML reader.
#include "sync/xml.h"

#include <map>
#include <stdexcept>

namespace {

// Parses XML text by recursive descent into a tree of XmlElement, with lookups over that tree and
// an escaper for text to be sent. parseXml runs a Reader, which moves one position forward through
// the text while element calls itself for each child. A stack with one map of namespace prefixes
// per open element goes along, and its size also limits the depth. The first error throws
// Malformed, which parseXml turns into null and a message, so no partial tree gets out.
constexpr std::size_t MaxDepth = 64;

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Methods that consume text leave position_ just after what they read, except characters, which
// stops on its end character. position_ must not pass the end of text_, or substr in at would
// throw something parseXml does not catch. text_ is a view, so the caller's text must outlive the
// reader.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::unique_ptr<XmlElement> document()
    {
        skipProlog();
        if (!at("<"))
            fail("no root element");
        std::vector<std::map<std::string, std::string>> scopes;
        auto root = element(scopes);
        skipMisc();
        if (position_ != text_.size())
            fail("text after the root element");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& why)
    {
        throw Malformed(why + " at byte " + std::to_string(position_));
    }
    // Near the end substr gives a shorter piece, which compares unequal, so no separate length
    // check is needed.
    bool at(std::string_view s) const { return text_.substr(position_, s.size()) == s; }
    void expect(std::string_view s)
    {
        if (!at(s))
            fail("\"" + std::string(s) + "\" expected");
        position_ += s.size();
    }
    static bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void skipSpace()
    {
        while (position_ < text_.size() && space(text_[position_]))
            ++position_;
    }
    void skipUntil(std::string_view end)
    {
        const std::size_t found = text_.find(end, position_);
        if (found == std::string_view::npos)
            fail("\"" + std::string(end) + "\" missing");
        position_ = found + end.size();
    }
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            if (at("<?"))
                skipUntil("?>");
            else if (at("<!--"))
                skipUntil("-->");
            else
                return;
        }
    }
    void skipProlog()
    {
        if (at("\xEF\xBB\xBF"))
            position_ += 3;
        skipMisc();
        // Refusing the declaration means that no document can define entities of its own, so
        // decoding needs just the fixed table in characters.
        if (at("<!DOCTYPE"))
            fail("a document type declaration is not accepted");
    }
    // Takes everything up to a space or a delimiter, with no check of the characters themselves. A
    // colon stays in the name for split to divide.
    std::string name()
    {
        const std::size_t start = position_;
        while (position_ < text_.size() && !space(text_[position_]) &&
               std::string_view("/>=<\"'").find(text_[position_]) == std::string_view::npos)
            ++position_;
        if (position_ == start)
            fail("a name expected");
        return std::string(text_.substr(start, position_ - start));
    }
    void appendCodePoint(std::string& out, unsigned long c)
    {
        // Zero, the surrogates and values above 0x10FFFF have no valid UTF-8 form here.
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            fail("a character reference to no character");
        // Written as UTF-8 in one to four bytes. 0x20AC takes the three-byte branch: 0xE0 | 2,
        // 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    // The text up to the next '<' (or the quote that ends a value), references decoded.
    std::string characters(char end)
    {
        std::string out;
        // Running out of text is no error here; the callers notice it, through the closing quote
        // they expect or the element that does not end.
        while (position_ < text_.size() && text_[position_] != end) {
            const char c = text_[position_];
            // Reached just for attribute values: in element text '<' is the end character and has
            // already stopped the loop.
            if (c == '<')
                fail("\"<\" in a value");
            if (c != '&') {
                out += c;
                ++position_;
                continue;
            }
            const std::size_t semicolon = text_.find(';', position_);
            // Bounds the reference to 11 characters between '&' and ';', so at most ten decimal or
            // nine hexadecimal digits reach stoul, which a 64-bit unsigned long holds.
            if (semicolon == std::string_view::npos || semicolon - position_ > 12)
                fail("a reference without \";\"");
            const std::string_view ref = text_.substr(position_ + 1, semicolon - position_ - 1);
            static const std::map<std::string_view, char> named = {
                {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
            if (const auto n = named.find(ref); n != named.end()) {
                out += n->second;
            } else if (ref.size() > 1 && ref[0] == '#') {
                const bool hex = ref[1] == 'x';
                const std::string digits(ref.substr(hex ? 2 : 1));
                // Checked before stoul, which would itself accept a sign, leading spaces or
                // trailing text.
                if (digits.empty() ||
                    digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                        std::string::npos)
                    fail("a bad character reference");
                appendCodePoint(out, std::stoul(digits, nullptr, hex ? 16 : 10));
            } else {
                fail("an unknown entity &" + std::string(ref) + ";");
            }
            position_ = semicolon + 1;
        }
        return out;
    }
    static std::pair<std::string, std::string> split(const std::string& qname)
    {
        const std::size_t colon = qname.find(':');
        if (colon == std::string::npos)
            return {"", qname};
        return {qname.substr(0, colon), qname.substr(colon + 1)};
    }
    std::string lookUp(const std::vector<std::map<std::string, std::string>>& scopes,
                       const std::string& prefix)
    {
        // Innermost element first, so a prefix declared again further in hides the outer one.
        for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope)
            if (const auto found = scope->find(prefix); found != scope->end())
                return found->second;
        // A name without a prefix and with no default namespace in force belongs to no namespace,
        // which is not an error.
        if (prefix.empty())
            return {};
        if (prefix == "xml")
            return "http://www.w3.org/XML/1998/namespace";
        fail("an undeclared namespace prefix " + prefix);
    }
    std::unique_ptr<XmlElement> element(std::vector<std::map<std::string, std::string>>& scopes)
    {
        // The size is the number of elements already open, so 64 levels are accepted and the 65th
        // is refused before the recursion can go deeper.
        if (scopes.size() >= MaxDepth)
            fail("elements nested too deep");
        expect("<");
        const std::string qname = name();
        std::map<std::string, std::string> scope;
        bool empty = false;
        for (;;) {
            skipSpace();
            if (at("/>")) {
                position_ += 2;
                empty = true;
                break;
            }
            if (at(">")) {
                ++position_;
                break;
            }
            const std::string attribute = name();
            skipSpace();
            expect("=");
            skipSpace();
            if (position_ >= text_.size() || (text_[position_] != '"' && text_[position_] != '\''))
                fail("a quoted value expected");
            const char quote = text_[position_++];
            const std::string value = characters(quote);
            expect(std::string_view(&quote, 1));
            // Only namespace declarations are kept; other attributes are checked for syntax and
            // dropped.
            if (attribute == "xmlns")
                scope[""] = value;
            else if (attribute.compare(0, 6, "xmlns:") == 0)
                scope[attribute.substr(6)] = value;
        }
        // Pushed before the lookup because an element may use a prefix it declares itself, as in
        // <D:a xmlns:D="DAV:">. Its own name can therefore be resolved only once the whole tag has
        // been read.
        scopes.push_back(std::move(scope));
        auto out = std::make_unique<XmlElement>();
        const auto [prefix, local] = split(qname);
        out->ns = lookUp(scopes, prefix);
        out->name = local;
        while (!empty) {
            if (position_ >= text_.size())
                fail("the element " + qname + " does not end");
            // The longer openings must be tested before the plain "<", which would take each of
            // them for a child element.
            if (at("</")) {
                position_ += 2;
                // Compared as written, prefix included, so a different prefix for the same
                // namespace does not close the element.
                if (name() != qname)
                    fail("the end of " + qname + " expected");
                skipSpace();
                expect(">");
                break;
            }
            if (at("<!--")) {
                skipUntil("-->");
            } else if (at("<![CDATA[")) {
                position_ += 9;
                const std::size_t end = text_.find("]]>", position_);
                if (end == std::string_view::npos)
                    fail("a CDATA section does not end");
                // Copied raw: inside CDATA '&' and '<' are ordinary characters.
                out->text.append(text_.substr(position_, end - position_));
                position_ = end + 3;
            } else if (at("<?")) {
                skipUntil("?>");
            } else if (at("<")) {
                out->children.push_back(element(scopes));
            } else {
                // Pieces of text around children are joined, so a<b/>c leaves "ac" in text and the
                // place of the child is lost.
                out->text += characters('<');
            }
        }
        // Drops this element's prefixes so that its siblings do not see them. After a throw the
        // stack is left as it is, since the whole parse is given up.
        scopes.pop_back();
        return out;
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

// Looks at direct children only. The tree owns the result, so the pointer is good only while the
// tree lives.
const XmlElement* XmlElement::child(std::string_view n, std::string_view local) const
{
    for (const auto& c : children)
        if (c->ns == n && c->name == local)
            return c.get();
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::all(std::string_view n, std::string_view local) const
{
    std::vector<const XmlElement*> out;
    for (const auto& c : children)
        if (c->ns == n && c->name == local)
            out.push_back(c.get());
    return out;
}

// Depth first in document order: a match deep inside the first child comes before a match that is
// the second child itself.
const XmlElement* XmlElement::find(std::string_view n, std::string_view local) const
{
    for (const auto& c : children) {
        if (c->ns == n && c->name == local)
            return c.get();
        if (const XmlElement* below = c->find(n, local))
            return below;
    }
    return nullptr;
}

// Catches Malformed alone; other exceptions, such as a failed allocation, pass through. error is
// left untouched on success.
std::unique_ptr<XmlElement> parseXml(std::string_view text, std::string* error)
{
    try {
        return Reader(text).document();
    } catch (const Malformed& m) {
        if (error)
            *error = m.what();
        return nullptr;
    }
}

// The apostrophe is not replaced, so a value put in an attribute must stand in double quotes.
std::string xmlEscape(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

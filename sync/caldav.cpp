// The CalDAV client.
#include "sync/caldav.h"

#include "model/event_identity.h"
#include "sync/xml.h"

#include <cctype>
#include <memory>
#include <set>

namespace {

// Speaks CalDAV for the sync engine: it finds a calendar collection, lists and fetches its events,
// and writes them back under ETag conditions. discover() returns the collection's address, which
// useCollection() must store before the other operations, since they resolve against it. Each
// request goes through send(), and multistatus() and goodProps() take the XML answers apart. Hrefs
// from listings pass through normalHref(), so they can be compared as strings. Failures that
// concern the whole sync are thrown as SyncFailure, while a write that the server turns down comes
// back as a WriteOutcome.
constexpr std::size_t MultigetBatch = 100;
constexpr int MaxRedirects = 5;

const char* const XmlType = "application/xml; charset=utf-8";

std::string statusWord(long status)
{
    return "HTTP " + std::to_string(status);
}

// Status 0 stands for no answer at all, with the reason in answer.error. For 0 and 401 the text
// leaves out what, which is why discover() can pass an empty one after testing for just these two.
[[noreturn]] void failFor(const HttpAnswer& answer, const std::string& what)
{
    if (answer.status == 0)
        throw SyncFailure("the server cannot be reached (" + answer.error + ")");
    if (answer.status == 401)
        throw SyncFailure("the server refused the login (wrong user or password)");
    throw SyncFailure(what + ": the server answered " + statusWord(answer.status));
}

// Never returns null: a body that doesn't parse, or whose root is another element, throws with
// what as the start of the message.
std::unique_ptr<XmlElement> multistatus(const HttpAnswer& answer, const std::string& what)
{
    std::string why;
    std::unique_ptr<XmlElement> root = parseXml(answer.body, &why);
    if (!root)
        throw SyncFailure(what + ": the server's answer is not XML (" + why + ")");
    if (root->ns != DavNs || root->name != "multistatus")
        throw SyncFailure(what + ": the server's answer is no WebDAV multistatus");
    return root;
}

// The status code of a <status> element ("HTTP/1.1 200 OK"), 0 when there is none.
long statusOf(const XmlElement* status)
{
    if (!status)
        return 0;
    const std::size_t space = status->text.find(' ');
    if (space == std::string::npos)
        return 0;
    // For "HTTP/1.1 404 Not Found" the first space is at 8, so atol reads from 9 and stops at the
    // next space, giving 404. Text without a number gives 0.
    return std::atol(status->text.c_str() + space + 1);
}

// The properties a response gives with status 200.
const XmlElement* goodProps(const XmlElement& response)
{
    // A server groups properties by status, commonly one propstat for those it has and another
    // with 404 for those it lacks. The first group with a 2xx status wins; a propstat without a
    // status reads as 0 and is passed over.
    for (const XmlElement* propstat : response.all(DavNs, "propstat")) {
        const long status = statusOf(propstat->child(DavNs, "status"));
        if (status >= 200 && status < 300)
            return propstat->child(DavNs, "prop");
    }
    return nullptr;
}

std::string trimmed(const std::string& text)
{
    // XML answers are often indented, so hrefs, ETags and tokens can carry line breaks around them
    // that would spoil a comparison. Text of nothing but white space gives an empty string.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string hrefText(const XmlElement* parent)
{
    const XmlElement* href = parent ? parent->child(DavNs, "href") : nullptr;
    return href ? trimmed(href->text) : std::string();
}

// Whether a response's properties are a calendar collection's. The reader keeps no
// attributes, so a component set is not read: a calendar is taken as holding events.
bool isCalendar(const XmlElement* prop)
{
    const XmlElement* type = prop ? prop->child(DavNs, "resourcetype") : nullptr;
    return type && type->child(CalDavNs, "calendar");
}

// One question serves each step of discover(): whether the address is a calendar, where the
// calendar home is and who the principal is.
const std::string FindProps =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop>"
    "<d:resourcetype/><d:current-user-principal/><c:calendar-home-set/>"
    "<c:supported-calendar-component-set/></d:prop></d:propfind>";

// The characters that a URI may carry without escaping. The parameter is unsigned because isalnum
// is undefined for negative values, which a plain char above 127 could give.
bool unreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string normalHref(const std::string& href)
{
    std::string path = href;
    if (const std::size_t scheme = path.find("://"); scheme != std::string::npos) {
        const std::size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A percent sign without two hex digits after it is kept as a plain character, and the
        // second pass then writes it as %25.
        if (path[i] == '%' && i + 2 < path.size() && std::isxdigit((unsigned char)path[i + 1]) &&
            std::isxdigit((unsigned char)path[i + 2])) {
            decoded += char(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : decoded) {
        if (unreserved(c) || c == '/' || c == '@' || c == ':') {
            out += char(c);
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: byte 0xC3
            // becomes %C3. Digits are upper case throughout, so %c3 and %C3 end up the same.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

HttpAnswer CalDavClient::send(const std::string& method, const std::string& url,
                              const std::string& body,
                              std::vector<std::pair<std::string, std::string>> headers)
{
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    // put() brings its own calendar Content-Type, so only the XML bodies get one here; requests
    // with an empty body get none.
    if (!body.empty() && method != "PUT")
        headers.emplace_back("Content-Type", XmlType);
    request.headers = std::move(headers);
    return http_.perform(request);
}

std::string CalDavClient::discover(const std::string& url)
{
    // The address itself, then what it names: a principal's calendar home, or the server's
    // well-known address of its CalDAV service.
    std::string at = url;
    // Addresses already asked. Principals that point at each other would otherwise send the search
    // round in circles; a repeat ends it with the failure at the bottom.
    std::set<std::string> asked;
    bool triedWellKnown = false;
    for (int step = 0; step < 12; ++step) {
        if (!asked.insert(at).second)
            break;
        HttpAnswer answer = send("PROPFIND", at, FindProps, {{"Depth", "0"}});
        for (int hop = 0; hop < MaxRedirects && answer.status >= 301 && answer.status <= 308 &&
                             !answer.header("location").empty();
             ++hop) {
            // at moves along with each redirect, so relative hrefs in the final answer resolve
            // against the address that gave it. After five hops a further redirect is left as it
            // is and handled like any other status that isn't 207.
            at = resolveUrl(at, answer.header("location"));
            answer = send("PROPFIND", at, FindProps, {{"Depth", "0"}});
        }
        // Only an unreachable server or a refused login ends the search here. Other statuses, such
        // as 404, may still lead on to the well-known address.
        if (answer.status == 0 || answer.status == 401)
            failFor(answer, "");
        if (answer.status == 207) {
            const std::unique_ptr<XmlElement> root = multistatus(answer, at);
            const XmlElement* response = root->child(DavNs, "response");
            const XmlElement* prop = response ? goodProps(*response) : nullptr;
            if (isCalendar(prop))
                return at;
            if (prop) {
                // The calendar home is tried before the principal, as it is one step nearer to the
                // goal. Once a home is named, the search ends within this block, with a calendar
                // or with a failure.
                if (const std::string home = hrefText(prop->child(CalDavNs, "calendar-home-set"));
                    !home.empty()) {
                    // The home's first calendar collection.
                    const std::string homeUrl = resolveUrl(at, home);
                    // Depth 1 asks for the home's direct members as well as the home itself, so
                    // one request shows all candidates. The first calendar in the server's order
                    // is taken.
                    const HttpAnswer listing =
                        send("PROPFIND", homeUrl, FindProps, {{"Depth", "1"}});
                    if (listing.status != 207)
                        failFor(listing, homeUrl);
                    const std::unique_ptr<XmlElement> all = multistatus(listing, homeUrl);
                    for (const XmlElement* r : all->all(DavNs, "response"))
                        if (isCalendar(goodProps(*r)))
                            return resolveUrl(homeUrl, hrefText(r));
                    throw SyncFailure(homeUrl + " holds no calendar collection");
                }
                // A principal that resolves to the current address would bring nothing new, so it
                // is passed over and the well-known address gets its turn.
                if (const std::string principal =
                        hrefText(prop->child(DavNs, "current-user-principal"));
                    !principal.empty() && resolveUrl(at, principal) != at) {
                    at = resolveUrl(at, principal);
                    continue;
                }
            }
        }
        // Only a server's own address leads to its well-known CalDAV service: a path that
        // names nothing is a mistake, not a question for the server.
        if (triedWellKnown || normalHref(url) != "/")
            break;
        triedWellKnown = true;
        at = urlOrigin(url) + "/.well-known/caldav";
    }
    throw SyncFailure(url + " is not a calendar, and leads to none");
}

// An empty token asks for the whole collection and gives a complete listing; any other asks only
// for what changed since the token was issued.
ServerListing CalDavClient::list(const std::string& token)
{
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" + xmlEscape(token) +
        "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
        "</d:sync-collection>";
    const HttpAnswer answer = send("REPORT", collection_, body, {{"Depth", "0"}});
    if (answer.status == 0 || answer.status == 401 || answer.status >= 500)
        failFor(answer, "the list of changes");
    if (answer.status != 207) {
        // A token the server no longer knows: everything again; no sync-collection: ETags.
        if (!token.empty() && (answer.status == 403 || answer.status == 409))
            return list("");
        return listEtags();
    }
    const std::unique_ptr<XmlElement> root = multistatus(answer, "the list of changes");
    ServerListing listing;
    listing.complete = token.empty();
    const std::string self = normalHref(collection_);
    for (const XmlElement* response : root->all(DavNs, "response")) {
        const std::string href = normalHref(hrefText(response));
        // The collection can appear in its own listing, and a trailing slash marks a collection
        // inside it. Neither is an event, and an empty href names nothing.
        if (href == self || href.empty() || href.back() == '/')
            continue;
        const long status = statusOf(response->child(DavNs, "status"));
        // A deleted member carries its 404 directly in the response. A present one has its status
        // inside propstat, so statusOf() gives 0 here and the ETag is read below.
        if (status == 404) {
            listing.removed.push_back(href);
            continue;
        }
        const XmlElement* prop = goodProps(*response);
        const XmlElement* etag = prop ? prop->child(DavNs, "getetag") : nullptr;
        listing.present.push_back({href, etag ? trimmed(etag->text) : std::string()});
    }
    // The token to pass to the next list(); it stays empty when the server sends none.
    if (const XmlElement* next = root->child(DavNs, "sync-token"))
        listing.token = trimmed(next->text);
    return listing;
}

// The way for servers without sync-collection. The listing is complete and has neither token nor
// removed entries, so a deletion shows only as an href that is missing from present.
ServerListing CalDavClient::listEtags()
{
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/></d:prop>"
        "</d:propfind>";
    const HttpAnswer answer = send("PROPFIND", collection_, body, {{"Depth", "1"}});
    if (answer.status != 207)
        failFor(answer, "the list of events");
    const std::unique_ptr<XmlElement> root = multistatus(answer, "the list of events");
    ServerListing listing;
    listing.complete = true;
    const std::string self = normalHref(collection_);
    for (const XmlElement* response : root->all(DavNs, "response")) {
        const std::string href = normalHref(hrefText(response));
        if (href == self || href.empty() || href.back() == '/')
            continue;
        const XmlElement* prop = goodProps(*response);
        const XmlElement* etag = prop ? prop->child(DavNs, "getetag") : nullptr;
        listing.present.push_back({href, etag ? trimmed(etag->text) : std::string()});
    }
    return listing;
}

// The result can be shorter than hrefs and in another order, because resources that have gone are
// left out and a multiget answers in the server's order. Callers have to match by href.
std::vector<FetchedResource> CalDavClient::fetch(const std::vector<std::string>& hrefs)
{
    std::vector<FetchedResource> out;
    for (std::size_t first = 0; first < hrefs.size(); first += MultigetBatch) {
        std::string body =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
            "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
        // With 250 hrefs the batches are 0 to 99, 100 to 199 and 200 to 249; min keeps the last
        // one inside the list.
        const std::size_t end = std::min(hrefs.size(), first + MultigetBatch);
        for (std::size_t i = first; i < end; ++i)
            body += "<d:href>" + xmlEscape(hrefs[i]) + "</d:href>";
        body += "</c:calendar-multiget>";
        const HttpAnswer answer = send("REPORT", collection_, body, {{"Depth", "1"}});
        if (answer.status != 207) {
            if (answer.status == 0 || answer.status == 401 || answer.status >= 500)
                failFor(answer, "the events");
            // No multiget: one GET each.
            for (std::size_t i = first; i < end; ++i) {
                const HttpAnswer one = send("GET", resolveUrl(collection_, hrefs[i]), "");
                // Deleted since it was listed, so it is skipped. Any other failure throws and
                // gives up what was collected so far.
                if (one.status == 404 || one.status == 410)
                    continue;
                if (one.status != 200)
                    failFor(one, hrefs[i]);
                out.push_back({hrefs[i], one.header("etag"), one.body});
            }
            continue;
        }
        const std::unique_ptr<XmlElement> root = multistatus(answer, "the events");
        for (const XmlElement* response : root->all(DavNs, "response")) {
            const XmlElement* prop = goodProps(*response);
            const XmlElement* data = prop ? prop->child(CalDavNs, "calendar-data") : nullptr;
            // A response without calendar data, such as the 404 for an event that has gone, adds
            // nothing to the result.
            if (!data)
                continue;
            const XmlElement* etag = prop->child(DavNs, "getetag");
            out.push_back({normalHref(hrefText(response)),
                           etag ? trimmed(etag->text) : std::string(), data->text});
        }
    }
    return out;
}

WriteOutcome CalDavClient::put(const std::string& href, const std::string& text,
                               const std::string& ifMatch)
{
    std::vector<std::pair<std::string, std::string>> headers{
        {"Content-Type", "text/calendar; charset=utf-8"}};
    // No ETag means a new event: If-None-Match with * lets the server store it only where nothing
    // exists yet. With an ETag the write succeeds only if the stored version is still that one.
    // Either condition failing gives 412, reported as Changed, so another client's edit isn't
    // overwritten.
    if (ifMatch.empty())
        headers.emplace_back("If-None-Match", "*");
    else
        headers.emplace_back("If-Match", ifMatch);
    const HttpAnswer answer = send("PUT", resolveUrl(collection_, href), text, headers);
    if (answer.status == 412)
        return {WriteOutcome::Changed, ""};
    if (answer.status >= 200 && answer.status < 300)
        return {WriteOutcome::Done, answer.header("etag")};
    if (answer.status == 0 || answer.status == 401 || answer.status >= 500)
        failFor(answer, "sending " + href);
    // What is left, such as 403 or 415, is taken as a refusal of this one event, so it is returned
    // and the caller can go on with others.
    return {WriteOutcome::Refused, ""};
}

WriteOutcome CalDavClient::remove(const std::string& href, const std::string& ifMatch)
{
    const HttpAnswer answer =
        send("DELETE", resolveUrl(collection_, href), "", {{"If-Match", ifMatch}});
    if (answer.status == 412)
        return {WriteOutcome::Changed, ""};
    // A resource that has already gone is what a deletion wants, so 404 and 410 count as done.
    if ((answer.status >= 200 && answer.status < 300) || answer.status == 404 ||
        answer.status == 410)
        return {WriteOutcome::Done, ""};
    if (answer.status == 0 || answer.status == 401 || answer.status >= 500)
        failFor(answer, "deleting " + href);
    return {WriteOutcome::Refused, ""};
}

// The same uid gives the same href each time for a given collection. For example "a@b" becomes
// "a-b" plus a suffix and ".ics"; without the suffix "a#b" would get the same name.
std::string CalDavClient::hrefFor(const std::string& uid)
{
    // The UID's safe characters; a UID that has others also gets a hash of the whole.
    std::string name;
    bool replaced = false;
    for (const unsigned char c : uid) {
        if (unreserved(c) && c != '~') {
            name += char(c);
        } else {
            name += '-';
            replaced = true;
        }
    }
    // A long name is cut to 100 characters and needs the suffix even if nothing was replaced,
    // since two long UIDs may differ only after the cut. At most 100 + 1 + 32 characters remain
    // before ".ics".
    if (name.size() > 100 || replaced)
        name = name.substr(0, 100) + "-" + derivedUid(uid).substr(8, 32);
    // Starting from the normalised path gives the new href the same form as those from list(), so
    // the two can be compared.
    std::string base = normalHref(collection_);
    if (base.empty() || base.back() != '/')
        base += '/';
    return base + name + ".ics";
}

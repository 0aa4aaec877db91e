// The sync engine without a network: an in-memory server that may give no ETags at all (the
// servers whose clients double every event at each sync), the state file's text, and the
// reader of the servers' XML.
#include "model/calendar_text.h"
#include "model/event.h"
#include "sync/sync_engine.h"
#include "sync/sync_state.h"
#include "sync/xml.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A collection in memory. Without ETags it answers as such servers do: no ETag in the
// listing nor after a write.
class MemoryServer : public SyncServer {
public:
    explicit MemoryServer(bool etags) : etags_(etags) {}

    // The whole collection goes into one listing, marked complete. With ETags off each entry's tag
    // is empty, though the stored resource still has one.
    ServerListing list(const std::string&) override
    {
        ServerListing listing;
        listing.complete = true;
        for (const auto& [href, r] : resources)
            listing.present.push_back({href, etags_ ? r.etag : ""});
        ++requests;
        return listing;
    }
    // An href the server does not hold is left out without an error, so the answer can be shorter
    // than the request.
    std::vector<FetchedResource> fetch(const std::vector<std::string>& hrefs) override
    {
        std::vector<FetchedResource> out;
        for (const std::string& href : hrefs)
            if (const auto r = resources.find(href); r != resources.end())
                out.push_back({href, etags_ ? r->second.etag : "", r->second.text});
        ++requests;
        return out;
    }
    // An empty ifMatch means create and is refused if the href exists. "*" overwrites whatever is
    // there, and any other value must equal the stored tag. Both of these need an existing
    // resource, otherwise the answer is Changed.
    WriteOutcome put(const std::string& href, const std::string& text,
                     const std::string& ifMatch) override
    {
        ++requests;
        // Counted before the condition is checked, so a refused write counts too. A test that
        // finds the count unchanged knows that no write was even tried.
        ++writes;
        const auto r = resources.find(href);
        if (ifMatch.empty() ? r != resources.end()
                            : r == resources.end() || (ifMatch != "*" && ifMatch != r->second.etag))
            return {WriteOutcome::Changed, ""};
        // One counter serves all resources, so a tag given here is not given again, even to an
        // href removed and created anew. The first write gets "1", quotes included.
        resources[href] = {"\"" + std::to_string(++version_) + "\"", text};
        return {WriteOutcome::Done, etags_ ? resources[href].etag : ""};
    }
    // Removing what is already gone is Done, not an error. For an existing resource an empty
    // ifMatch is refused, since it is neither "*" nor the stored tag.
    WriteOutcome remove(const std::string& href, const std::string& ifMatch) override
    {
        ++requests;
        const auto r = resources.find(href);
        if (r != resources.end() && ifMatch != "*" && ifMatch != r->second.etag)
            return {WriteOutcome::Changed, ""};
        resources.erase(href);
        return {WriteOutcome::Done, ""};
    }
    std::string hrefFor(const std::string& uid) override { return "/cal/" + uid + ".ics"; }

    struct Resource {
        std::string etag, text;
    };
    std::map<std::string, Resource> resources;
    int requests = 0, writes = 0;

private:
    bool etags_;
    int version_ = 0;
};

EventList oneEvent(const char* name)
{
    EventList events;
    events.push_back(makeEvent({0, 0, 7, 3, 14, 2031, 9, 30, 0, 4, 0, 0, 0, "DEFAULT.WAV", name}));
    events.back()->setUid("one@test");
    return events;
}

// Reads the first resource only, so the server must hold one with a SUMMARY line. The value starts
// after the 8 characters of "SUMMARY:" and ends before the line's carriage return.
std::string summaryOf(const MemoryServer& server)
{
    const std::string& text = server.resources.begin()->second.text;
    const std::size_t at = text.find("SUMMARY:");
    return text.substr(at + 8, text.find('\r', at) - at - 8);
}

TEST(SyncEngine, AServerWithoutETagsGetsEachChangeOnceAndNothingTwice)
{
    // Both kinds of server must meet the same expectations, each with a fresh server, state and
    // event list.
    for (const bool etags : {true, false}) {
        SCOPED_TRACE(etags ? "with ETags" : "without ETags");
        MemoryServer server(etags);
        SyncState state;
        EventList events = oneEvent("Dentist");
        EXPECT_EQ(syncEvents(server, state, events, 7, 0).sent, 1u);
        // The state is carried from run to run. Repeating the sync shows a doubling that a single
        // quiet run could miss.
        for (int run = 0; run < 3; ++run) {
            const SyncCounts counts = syncEvents(server, state, events, 7, 0);
            EXPECT_EQ(syncSummary(counts),
                      "sent 0, received 0, deleted 0 here, 0 on the server, 0 conflicts");
            EXPECT_EQ(events.size(), 1u);
        }
        ASSERT_EQ(server.resources.size(), 1u);
        // A change here goes out once, over the server's unchanged copy.
        events[0]->setName("Dentist at ten");
        EXPECT_EQ(syncEvents(server, state, events, 7, 0).sent, 1u);
        EXPECT_EQ(summaryOf(server), "Dentist at ten");
        const int writes = server.writes;
        EXPECT_EQ(syncEvents(server, state, events, 7, 0).sent, 0u);
        EXPECT_EQ(server.writes, writes);
        // A change there is taken, not written over.
        auto& text = server.resources.begin()->second;
        // The resource is edited behind put's back, so its tag has to be changed by hand as well.
        // The server without ETags does not show that tag, which leaves the text as the only sign
        // of the change. Both names are 14 characters long.
        text.text.replace(text.text.find("Dentist at ten"), 14, "Dentist at two");
        text.etag = "\"changed\"";
        EXPECT_EQ(syncEvents(server, state, events, 7, 0).received, 1u);
        EXPECT_EQ(events[0]->name(), "Dentist at two");
        EXPECT_EQ(server.resources.size(), 1u);
        EXPECT_EQ(events.size(), 1u);
    }
}

TEST(SyncEngine, ConflictNamesFitTheEditorsEightyCharacters)
{
    EXPECT_EQ(conflictName("Meeting"), "Meeting (this computer)");
    const std::string long80(80, 'x');
    // The suffix with its leading space takes 16 characters, which leaves 64 of the 80 for the
    // name.
    EXPECT_EQ(conflictName(long80), std::string(64, 'x') + " (this computer)");
    // Cut by characters, never inside one.
    const std::string accents = std::string(63, 'x') + "\xC3\xA9\xC3\xA9";
    // The name has 65 characters in 67 bytes. Keeping 64 characters leaves one whole accented
    // letter, while a cut at 64 bytes would split it.
    EXPECT_EQ(conflictName(accents), std::string(63, 'x') + "\xC3\xA9 (this computer)");
}

TEST(SyncState, TextRoundTripsAndADamagedFileStartsAfresh)
{
    SyncState state;
    state.source = "https://dav.example.org/";
    state.collection = "https://dav.example.org/cal/";
    state.token = "tok\\en";
    // The values hold a tab, line ends and a backslash followed by n, which could be mistaken for
    // the format's own separators and escapes. Each must come back exactly as it was.
    state.records["a@b"] = {"/cal/a.ics", "\"1\"", "Event=1,2\t3", "BEGIN:VCALENDAR\r\nX\\n\r\n",
                            true};
    state.records["c@d"] = {"/cal/c.ics", "", "", "", false};
    const std::string text = formatSyncState(state);
    EXPECT_EQ(parseSyncState(text), state);
    // A file cut short gives an empty state, not the records that could still be read. The same
    // goes for an unknown header and for one bad record after good text.
    EXPECT_EQ(parseSyncState(text.substr(0, text.size() - 5)), SyncState{});
    EXPECT_EQ(parseSyncState("Nudgelet sync state 9\n"), SyncState{});
    EXPECT_EQ(parseSyncState(text + "record\tonly two\n"), SyncState{});
}

TEST(Xml, ReadsNamespacesReferencesAndCdataAndRefusesTheMalformed)
{
    // The d prefix stands for DAV:, while the unprefixed y takes the default namespace urn:x.
    const auto root = parseXml(
        "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" xmlns=\"urn:x\">"
        "<d:response><d:href>/a&amp;b&#x41;</d:href><y><![CDATA[<raw>]]></y></d:response>"
        "<!-- note --></d:multistatus>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ns, "DAV:");
    const XmlElement* response = root->child(DavNs, "response");
    ASSERT_TRUE(response);
    // &amp;amp; becomes an ampersand and &#x41;, hexadecimal 41, becomes A.
    EXPECT_EQ(response->child(DavNs, "href")->text, "/a&bA");
    EXPECT_EQ(response->child("urn:x", "y")->text, "<raw>");
    for (const char* bad : {"", "<a>", "<a></b>", "<p:a/>", "<a>&bogus;</a>",
                            "<!DOCTYPE a [<!ENTITY x \"y\">]><a/>", "<a/><b/>", "<a x=1/>",
                            "<a>&#0;</a>", "<a><b></a></b>"}) {
        // Declared inside the loop, so a reason left by an earlier text cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(parseXml(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

}  // namespace

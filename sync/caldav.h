// A CalDAV client (RFC 4791) for the sync engine over the HTTP room: finding the calendar
// collection from a server's root, a principal or the collection itself (RFC 6764 well-known,
// current-user-principal, calendar-home-set), listing changes by sync-collection (RFC 6578)
// or, where the server has none, by a listing of ETags, fetching by calendar-multiget, and
// conditional writes.
#pragma once

#include "net/http.h"
#include "sync/sync_engine.h"

#include <string>

class CalDavClient : public SyncServer {
public:
    explicit CalDavClient(HttpOptions options) : http_(std::move(options)) {}

    // The calendar collection that url names or leads to; SyncFailure when there is none or
    // the server cannot be asked.
    std::string discover(const std::string& url);
    void useCollection(const std::string& collectionUrl) { collection_ = collectionUrl; }

    ServerListing list(const std::string& token) override;
    std::vector<FetchedResource> fetch(const std::vector<std::string>& hrefs) override;
    WriteOutcome put(const std::string& href, const std::string& text,
                     const std::string& ifMatch) override;
    WriteOutcome remove(const std::string& href, const std::string& ifMatch) override;
    std::string hrefFor(const std::string& uid) override;

    std::size_t requests() const { return http_.requests(); }

private:
    HttpAnswer send(const std::string& method, const std::string& url, const std::string& body,
                    std::vector<std::pair<std::string, std::string>> headers = {});
    ServerListing listEtags();

    HttpSession http_;
    std::string collection_;
};

// An href as compared and stored: its path only, with percent-escapes made uniform.
std::string normalHref(const std::string& href);

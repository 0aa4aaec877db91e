// The notification service's client over GLib's GDBus: every call is asynchronous, its answer
// handled by the GLib main context the Qt driver's loop runs, so the program's thread never
// waits for the bus or the service.
#include "platform/pm_notify.h"

#include "platform/notify/notify_room.h"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

PostMessage postToProgram = nullptr;

namespace {

constexpr const char* Service = "org.freedesktop.Notifications";
constexpr const char* ObjectPath = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";
constexpr guchar UrgencyNormal = 1;
constexpr guchar UrgencyCritical = 2;

// One notification, from the request until it is closed or withdrawn.
struct Shown {
    HWND owner = NULLHANDLE;
    guint32 id = 0;  // the service's number, once it has answered
    bool withdrawn = false;
    std::string appName, summary, body, icon, desktopEntry;
    bool critical = false;
    std::vector<std::string> actions;
};
using ShownPtr = std::shared_ptr<Shown>;

enum class Link {
    None,
    Connecting,
    Ready
};

struct Client {
    Link link = Link::None;
    GDBusConnection* connection = nullptr;
    GCancellable* connecting = nullptr;
    guint connectTimeout = 0;
    guint actionSignal = 0, closedSignal = 0;
    bool markup = false;            // the service reads markup in the body
    std::vector<ShownPtr> shown;    // sent, or waiting to be sent
    std::vector<ShownPtr> waiting;  // requested while the link is being made
};
Client client;

// The session bus's address: the environment's, else the user's bus socket in the runtime
// folder. Never the X11 autolaunch of a bus, which would start a process of its own.
std::string sessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return {};
    const std::string socket = std::string(runtime) + "/bus";
    if (!g_file_test(socket.c_str(), G_FILE_TEST_EXISTS))
        return {};
    gchar* escaped = g_dbus_address_escape_value(socket.c_str());
    std::string address = std::string("unix:path=") + escaped;
    g_free(escaped);
    return address;
}

void forget(const ShownPtr& n)
{
    std::erase(client.shown, n);
}

ShownPtr findById(guint32 id)
{
    for (const ShownPtr& n : client.shown)
        if (n->id == id && id != 0)
            return n;
    return nullptr;
}

void closeOnService(guint32 id)
{
    if (client.link != Link::Ready || id == 0)
        return;
    g_dbus_connection_call(client.connection, Service, ObjectPath, Interface, "CloseNotification",
                           g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           int(NotificationTimeoutMs), nullptr, nullptr, nullptr);
}

// The service's answer to Notify: the notification's number, unless it has been withdrawn
// meanwhile, when it is closed at once. No answer in time: it is as if none had been shown.
void notified(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<ShownPtr> n(static_cast<ShownPtr*>(data));
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) {
        forget(*n);
        return;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    (*n)->id = id;
    if ((*n)->withdrawn) {
        closeOnService(id);
        forget(*n);
    } else if ((*n)->owner == NULLHANDLE) {
        forget(*n);  // no window: nothing to withdraw, no action to post
    }
}

void send(const ShownPtr& n)
{
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    for (std::size_t i = 0; i < n->actions.size(); ++i) {
        const std::string key = std::to_string(i);
        g_variant_builder_add(&actions, "s", key.c_str());
        g_variant_builder_add(&actions, "s", n->actions[i].c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "urgency",
                          g_variant_new_byte(n->critical ? UrgencyCritical : UrgencyNormal));
    if (!n->desktopEntry.empty())
        g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                              g_variant_new_string(n->desktopEntry.c_str()));
    // A service that reads markup in the body gets the text escaped, so that it shows as
    // written and no name can add a link or an image.
    gchar* body =
        client.markup ? g_markup_escape_text(n->body.c_str(), -1) : g_strdup(n->body.c_str());
    GVariant* parameters =
        g_variant_new("(susssasa{sv}i)", n->appName.c_str(), guint32(0), n->icon.c_str(),
                      n->summary.c_str(), body, &actions, &hints, gint32(-1));
    g_free(body);
    g_dbus_connection_call(client.connection, Service, ObjectPath, Interface, "Notify", parameters,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                           int(NotificationTimeoutMs), nullptr, notified, new ShownPtr(n));
}

// An action chosen on the desktop goes to the notification's window, once.
void actionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant* parameters, gpointer)
{
    guint32 id = 0;
    const gchar* key = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &key);
    ShownPtr n = findById(id);
    if (!n || n->withdrawn || n->owner == NULLHANDLE)
        return;
    char* end = nullptr;
    const unsigned long index = std::strtoul(key, &end, 10);
    if (end == key || *end != '\0' || index >= n->actions.size())
        return;  // "default" (the notification itself clicked) and keys we never gave
    postToProgram(n->owner, WM_NOTIFICATIONACTION, MPFROMLONG(LONG(index)), MPVOID);
}

void notificationClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer)
{
    guint32 id = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    // The action comes before the closing; once closed, nothing more comes.
    if (ShownPtr n = findById(id))
        forget(n);
}

void dropLink()
{
    if (client.connection) {
        g_dbus_connection_signal_unsubscribe(client.connection, client.actionSignal);
        g_dbus_connection_signal_unsubscribe(client.connection, client.closedSignal);
        g_signal_handlers_disconnect_by_data(client.connection, &client);
        g_object_unref(client.connection);
        client.connection = nullptr;
    }
    client.link = Link::None;
    client.shown.clear();
    client.waiting.clear();
}

void busClosed(GDBusConnection*, gboolean, GError*, gpointer)
{
    dropLink();
}

guint subscribe(const char* signal, GDBusSignalCallback callback)
{
    // Only the service itself, by the name it owns, is listened to.
    return g_dbus_connection_signal_subscribe(client.connection, Service, Interface, signal,
                                              ObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                              callback, nullptr, nullptr);
}

// The service's capabilities: it is there, and whether it reads markup. Then what waited is
// sent; without an answer in time there is no service, and what waited is dropped.
void capabilitiesKnown(GObject* source, GAsyncResult* result, gpointer)
{
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (!reply) {
        dropLink();
        return;
    }
    GVariantIter* capabilities = nullptr;
    const gchar* capability = nullptr;
    g_variant_get(reply, "(as)", &capabilities);
    client.markup = false;
    while (g_variant_iter_loop(capabilities, "&s", &capability))
        client.markup = client.markup || g_strcmp0(capability, "body-markup") == 0;
    g_variant_iter_free(capabilities);
    g_variant_unref(reply);
    client.link = Link::Ready;
    std::vector<ShownPtr> waiting;
    waiting.swap(client.waiting);
    for (const ShownPtr& n : waiting) {
        if (n->withdrawn)
            forget(n);
        else
            send(n);
    }
}

void connected(GObject*, GAsyncResult* result, gpointer)
{
    if (client.connectTimeout != 0) {
        g_source_remove(client.connectTimeout);
        client.connectTimeout = 0;
    }
    g_clear_object(&client.connecting);
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, nullptr);
    if (!connection) {
        dropLink();
        return;
    }
    client.connection = connection;
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    g_signal_connect(connection, "closed", G_CALLBACK(busClosed), &client);
    client.actionSignal = subscribe("ActionInvoked", actionInvoked);
    client.closedSignal = subscribe("NotificationClosed", notificationClosed);
    g_dbus_connection_call(connection, Service, ObjectPath, Interface, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
                           int(NotificationTimeoutMs), nullptr, capabilitiesKnown, nullptr);
}

gboolean connectTookTooLong(gpointer)
{
    client.connectTimeout = 0;
    g_cancellable_cancel(client.connecting);  // connected() follows with the failure
    return G_SOURCE_REMOVE;
}

void connect()
{
    const std::string address = sessionBusAddress();
    if (address.empty()) {
        dropLink();
        return;
    }
    client.link = Link::Connecting;
    client.connecting = g_cancellable_new();
    client.connectTimeout = g_timeout_add(NotificationTimeoutMs, connectTookTooLong, nullptr);
    g_dbus_connection_new_for_address(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, client.connecting, connected, nullptr);
}

ShownPtr findByOwner(HWND hwnd)
{
    for (const ShownPtr& n : client.shown)
        if (n->owner == hwnd && !n->withdrawn)
            return n;
    return nullptr;
}

}  // namespace

void WinWithdrawNotification(HWND hwnd)
{
    if (hwnd == NULLHANDLE)
        return;
    while (ShownPtr n = findByOwner(hwnd)) {
        n->withdrawn = true;
        if (n->id != 0) {
            closeOnService(n->id);
            forget(n);
        }
        // Still being shown: closed when the service gives its number (notified()).
    }
}

void WinShowNotification(HWND hwnd, const NOTIFICATION* notification)
{
    if (!notification)
        return;
    WinWithdrawNotification(hwnd);
    auto n = std::make_shared<Shown>();
    n->owner = hwnd;
    n->appName = notification->appName ? notification->appName : "";
    n->summary = notification->summary ? notification->summary : "";
    n->body = notification->body ? notification->body : "";
    n->icon = notification->icon ? notification->icon : "";
    n->desktopEntry = notification->desktopEntry ? notification->desktopEntry : "";
    n->critical = notification->critical != FALSE;
    if (hwnd != NULLHANDLE)
        for (ULONG i = 0; i < notification->actionCount; ++i)
            n->actions.emplace_back(notification->actions[i] ? notification->actions[i] : "");
    client.shown.push_back(n);
    switch (client.link) {
    case Link::Ready:
        send(n);
        break;
    case Link::Connecting:
        client.waiting.push_back(n);
        break;
    case Link::None:
        client.waiting.push_back(n);
        connect();
        break;
    }
}

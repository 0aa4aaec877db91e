#!/usr/bin/python3
# A desktop notification service for the tests, on the bus of DBUS_SESSION_BUS_ADDRESS: owns
# org.freedesktop.Notifications, records each call it gets as one JSON line in the file named
# by its first argument, and, asked through its control interface, sends ActionInvoked as a
# user's click would. With --silent it takes the calls and never answers them.
import json
import sys
import time

from gi.repository import Gio, GLib

SERVICE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.nudgelet.TestControl">
    <method name="Invoke"><arg direction="in" type="u"/><arg direction="in" type="s"/></method>
  </interface>
</node>
"""
PATH = "/org/freedesktop/Notifications"
NAME = "org.freedesktop.Notifications"

record = open(sys.argv[1], "a", buffering=1)
silent = "--silent" in sys.argv[2:]
unanswered = []  # the calls a silent service keeps, so that they stay unanswered
next_id = 1


def write(entry):
    entry["time"] = time.monotonic()
    record.write(json.dumps(entry) + "\n")


def emit(connection, signal, parameters):
    connection.emit_signal(None, PATH, NAME, signal, parameters)


def on_call(connection, sender, path, interface, method, parameters, invocation):
    global next_id
    args = parameters.unpack()
    if method == "Notify":
        app, replaces, icon, summary, body, actions, hints, timeout = args
        write({"method": method, "id": next_id, "app": app, "icon": icon, "summary": summary,
               "body": body, "actions": actions, "urgency": hints.get("urgency"),
               "desktop-entry": hints.get("desktop-entry"), "timeout": timeout})
        if silent:
            unanswered.append(invocation)
            return
        invocation.return_value(GLib.Variant("(u)", (next_id,)))
        next_id += 1
    elif method == "CloseNotification":
        write({"method": method, "id": args[0]})
        invocation.return_value(None)
        emit(connection, "NotificationClosed", GLib.Variant("(uu)", (args[0], 3)))
    elif method == "GetCapabilities":
        write({"method": method})
        if silent:
            unanswered.append(invocation)
            return
        invocation.return_value(GLib.Variant("(as)", (["actions", "body", "body-markup"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("test", "nudgelet", "1", "1.2")))
    elif method == "Invoke":
        write({"method": method, "id": args[0], "key": args[1]})
        emit(connection, "ActionInvoked", GLib.Variant("(us)", (args[0], args[1])))
        emit(connection, "NotificationClosed", GLib.Variant("(uu)", (args[0], 2)))
        invocation.return_value(None)


def on_bus(connection, name):
    for interface in Gio.DBusNodeInfo.new_for_xml(SERVICE).interfaces:
        connection.register_object(PATH, interface, on_call, None, None)


def on_name(connection, name):
    write({"method": "ready"})


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name,
                 lambda *a: sys.exit(1))
GLib.MainLoop().run()

// The windows as assistive technology sees them, through Qt's accessibility bridge (AT-SPI on
// Linux). The layer draws its frames, title bars, menus, buttons and clients itself, so Qt
// sees only plain widgets there: each of them answers through an interface of ours that asks
// the window (WM_QUERYACCESSINFO) for its role, name, value and state, and for the items it
// draws itself (a menu's items, a month's days), which become children of their own. Native
// controls keep Qt's own interfaces, named by their labels.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <map>
#include <utility>

#include "platform/qt/driver_private.h"

namespace pmqt {

namespace {

QAccessible::Role qtRole(ULONG role)
{
    switch (role) {
    case ACCROLE_FRAME:
        return QAccessible::Window;
    case ACCROLE_DIALOG:
        return QAccessible::Dialog;
    case ACCROLE_ALERT:
        return QAccessible::AlertMessage;
    case ACCROLE_TITLEBAR:
        return QAccessible::TitleBar;
    case ACCROLE_MENUBAR:
        return QAccessible::MenuBar;
    case ACCROLE_MENU:
        return QAccessible::PopupMenu;
    case ACCROLE_MENUITEM:
        return QAccessible::MenuItem;
    case ACCROLE_SEPARATOR:
        return QAccessible::Separator;
    case ACCROLE_PUSHBUTTON:
        return QAccessible::PushButton;
    case ACCROLE_CHECKBOX:
        return QAccessible::CheckBox;
    case ACCROLE_RADIOBUTTON:
        return QAccessible::RadioButton;
    case ACCROLE_STATICTEXT:
        return QAccessible::StaticText;
    case ACCROLE_GROUPING:
        return QAccessible::Grouping;
    case ACCROLE_GRAPHIC:
        return QAccessible::Graphic;
    case ACCROLE_TABLE:
        return QAccessible::Table;
    case ACCROLE_CELL:
        return QAccessible::Cell;
    case ACCROLE_LIST:
        return QAccessible::List;
    case ACCROLE_LISTITEM:
        return QAccessible::ListItem;
    case ACCROLE_TEXT:
        return QAccessible::EditableText;
    case ACCROLE_SPINBUTTON:
        return QAccessible::SpinBox;
    case ACCROLE_NONE:
        return QAccessible::NoRole;
    default:
        return QAccessible::Client;
    }
}

ACCESSINFO query(HWND hwnd, SHORT item)
{
    ACCESSINFO info{};
    WinQueryAccessInfo(hwnd, item, &info);
    return info;
}

bool isPmWidget(QObject* o)
{
    return dynamic_cast<PmWidget*>(o) != nullptr;
}

// The interface of a window (item -1) or of one of its items. described is the window's own
// description when the caller has it already.
QAccessibleInterface* interfaceOf(HWND hwnd, SHORT item, const ACCESSINFO* described = nullptr);

// The menu items that open each submenu, as the submenu's items were last reached.
std::map<HWND, std::pair<HWND, SHORT>>& submenuOwners()
{
    static std::map<HWND, std::pair<HWND, SHORT>> m;
    return m;
}

// A window the layer draws (item -1), or one of the items such a window draws (item 0 on).
class PmAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PmAccessible(HWND hwnd, SHORT item) : hwnd_(hwnd), item_(item) {}

    bool isValid() const override
    {
        return pmcore::findWindow(hwnd_) && (item_ < 0 || nativeWidget(hwnd_));
    }
    QObject* object() const override { return item_ < 0 ? nativeWidget(hwnd_) : nullptr; }
    QWindow* window() const override
    {
        QWidget* w = nativeWidget(hwnd_);
        return w && w->window() ? w->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        if (item_ >= 0) {
            // A submenu's items belong to the entry that opens it.
            auto owner = submenuOwners().find(hwnd_);
            if (owner != submenuOwners().end())
                return interfaceOf(owner->second.first, owner->second.second);
            return interfaceOf(hwnd_, -1);
        }
        pmcore::Window* w = pmcore::findWindow(hwnd_);
        if (!w || w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT)
            return QAccessible::queryAccessibleInterface(qApp);
        return interfaceOf(w->parent, -1);
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        auto all = children();
        return index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto all = children();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (QAccessibleInterface* c : children())
            if (c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        for (QAccessibleInterface* c : children())
            if (c->state().focused)
                return c;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        ACCESSINFO info = query(hwnd_, item_);
        switch (t) {
        case QAccessible::Name:
            return QString::fromUtf8(info.name);
        case QAccessible::Value:
            return info.role == ACCROLE_MENUITEM || info.role == ACCROLE_MENU
                       ? QString()
                       : QString::fromUtf8(info.value);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QWidget* w = nativeWidget(hwnd_);
        if (!w)
            return QRect();
        if (item_ < 0)
            return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        ACCESSINFO info = query(hwnd_, item_);
        pmcore::Window* pw = pmcore::findWindow(hwnd_);
        if (!pw || info.rect.xRight <= info.rect.xLeft)
            return QRect();
        QRect local = toQRect(info.rect, pw->cy());
        return QRect(w->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return qtRole(query(hwnd_, item_).role); }
    QAccessible::State state() const override
    {
        ACCESSINFO info = query(hwnd_, item_);
        QAccessible::State s;
        s.focused = (info.state & ACCS_FOCUSED) != 0;
        s.focusable = (info.state & ACCS_FOCUSABLE) != 0;
        s.checked = (info.state & ACCS_CHECKED) != 0;
        s.checkable = (info.state & ACCS_CHECKABLE) != 0;
        s.selected = (info.state & ACCS_SELECTED) != 0;
        s.selectable = (info.state & ACCS_SELECTABLE) != 0;
        s.readOnly = (info.state & ACCS_READONLY) != 0;
        s.disabled = (info.state & ACCS_DISABLED) != 0;
        s.defaultButton = (info.state & ACCS_DEFAULT) != 0;
        s.hasPopup = (info.state & ACCS_HASPOPUP) != 0;
        QWidget* w = nativeWidget(hwnd_);
        s.invisible = !w || !w->isVisible();
        if (item_ < 0 && w && w->isWindow())
            s.active = w->isActiveWindow();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ActionInterface && !actionNames().isEmpty())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Buttons are pressed, as a click presses them.
    QStringList actionNames() const override
    {
        ULONG role = query(hwnd_, item_).role;
        if (item_ < 0 &&
            (role == ACCROLE_PUSHBUTTON || role == ACCROLE_CHECKBOX || role == ACCROLE_RADIOBUTTON))
            return {pressAction()};
        return {};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            WinPostMsg(hwnd_, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::vector<QAccessibleInterface*> children() const
    {
        std::vector<QAccessibleInterface*> all;
        ACCESSINFO info = query(hwnd_, item_);
        if (item_ >= 0) {
            // A menu bar entry or a menu item opening a submenu has the submenu's items.
            if (info.itemWindow) {
                submenuOwners()[info.itemWindow] = {hwnd_, item_};
                ACCESSINFO sub = query(info.itemWindow, -1);
                for (LONG i = 0; i < sub.items; ++i)
                    all.push_back(interfaceOf(info.itemWindow, SHORT(i)));
            }
            return all;
        }
        pmcore::Window* w = pmcore::findWindow(hwnd_);
        if (!w)
            return all;
        // Topmost first: a dialog's fields in the order they were made.
        for (HWND child : w->children) {
            pmcore::Window* c = pmcore::findWindow(child);
            if (!c || !c->visibleFlag())
                continue;
            const ACCESSINFO described = query(c->hwnd, -1);
            if (described.role == ACCROLE_NONE)
                continue;
            if (QAccessibleInterface* ci = interfaceOf(c->hwnd, -1, &described))
                all.push_back(ci);
        }
        for (LONG i = 0; i < info.items; ++i)
            all.push_back(interfaceOf(hwnd_, SHORT(i)));
        return all;
    }

    static QString pressAction() { return QAccessibleActionInterface::pressAction(); }

    HWND hwnd_;
    SHORT item_;
};

// The items' interfaces, made once each and kept until their window goes.
std::map<std::pair<HWND, SHORT>, QAccessible::Id>& itemInterfaces()
{
    static std::map<std::pair<HWND, SHORT>, QAccessible::Id> m;
    return m;
}

QAccessibleInterface* interfaceOf(HWND hwnd, SHORT item, const ACCESSINFO* described)
{
    QWidget* w = nativeWidget(hwnd);
    if (!w)
        return nullptr;
    if (item < 0) {
        // A native control keeps Qt's own interface; it is named by the control's label. A
        // control that holds its Qt widget inside a widget of its own (the multi-line field)
        // is read through the inner one, which takes its focus.
        if (!isPmWidget(w) && w->focusProxy())
            w = w->focusProxy();
        if (!isPmWidget(w) && w->accessibleName().isEmpty()) {
            const ACCESSINFO info = described ? *described : query(hwnd, -1);
            if (info.name[0])
                w->setAccessibleName(QString::fromUtf8(info.name));
        }
        return QAccessible::queryAccessibleInterface(w);
    }
    auto key = std::make_pair(hwnd, item);
    auto& items = itemInterfaces();
    auto it = items.find(key);
    if (it != items.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second))
            return iface;
    auto* iface = new PmAccessible(hwnd, item);
    items[key] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

QAccessibleInterface* pmFactory(const QString&, QObject* object)
{
    auto* w = dynamic_cast<PmWidget*>(object);
    if (!w)
        return nullptr;
    HWND hwnd = HWND(w->property("pmHwnd").toUInt());
    return hwnd ? new PmAccessible(hwnd, -1) : nullptr;
}

}  // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(pmFactory);
        installed = true;
    }
}

void announceAlert(Window& w)
{
    if (!QAccessible::isActive() || !pmcore::isTopLevel(w) || !w.visibleFlag())
        return;
    if (query(w.hwnd, -1).role == ACCROLE_ALERT)
        theDriver->notifyAccessible(w, -1, ACCN_ALERT);
}

void forgetAccessibleItems(HWND hwnd)
{
    submenuOwners().erase(hwnd);
    auto& items = itemInterfaces();
    for (auto it = items.begin(); it != items.end();) {
        if (it->first.first == hwnd) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

void QtDriver::notifyAccessible(Window& w, SHORT item, ULONG event)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = interfaceOf(w.hwnd, item);
    if (!iface)
        return;
    QAccessible::Event type = event == ACCN_FOCUS         ? QAccessible::Focus
                              : event == ACCN_NAMECHANGE  ? QAccessible::NameChanged
                              : event == ACCN_STATECHANGE ? QAccessible::StateChanged
                                                          : QAccessible::Alert;
    if (type == QAccessible::StateChanged) {
        QAccessible::State changed;
        changed.checked = true;
        changed.focused = true;
        QAccessibleStateChangeEvent e(iface, changed);
        QAccessible::updateAccessibility(&e);
        return;
    }
    QAccessibleEvent e(iface, type);
    QAccessible::updateAccessibility(&e);
}

}  // namespace pmqt

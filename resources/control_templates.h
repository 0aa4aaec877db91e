// Builders of the controls of the program's dialog templates, positions in dialog units.
#pragma once

#include "platform/pm.h"

#include <string>

namespace dialogtemplates {

// Statics that are never addressed share the "no id" id.
constexpr ULONG NoId = 0xffff;

inline DlgControlTemplate control(PCSZ className, ULONG id, std::string text, ULONG style, SHORT x,
                                  SHORT y, SHORT cx, SHORT cy)
{
    DlgControlTemplate c;
    c.className = className;
    c.id = id;
    c.text = std::move(text);
    c.style = WS_VISIBLE | style;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    return c;
}

inline DlgControlTemplate label(ULONG id, std::string text, SHORT x, SHORT y, SHORT cx,
                                ULONG align = DT_LEFT)
{
    return control(WC_STATIC, id, std::move(text), SS_TEXT | align | DT_VCENTER, x, y, cx, 8);
}

inline DlgControlTemplate groupBox(ULONG id, std::string text, SHORT x, SHORT y, SHORT cx, SHORT cy)
{
    return control(WC_STATIC, id, std::move(text), SS_GROUPBOX, x, y, cx, cy);
}

inline DlgControlTemplate checkBox(ULONG id, std::string text, SHORT x, SHORT y, SHORT cx,
                                   ULONG extra = WS_TABSTOP | WS_GROUP)
{
    return control(WC_BUTTON, id, std::move(text), BS_AUTOCHECKBOX | extra, x, y, cx, 10);
}

inline DlgControlTemplate radio(ULONG id, std::string text, SHORT x, SHORT y, SHORT cx,
                                ULONG extra = 0)
{
    return control(WC_BUTTON, id, std::move(text), BS_AUTORADIOBUTTON | extra, x, y, cx, 10);
}

inline DlgControlTemplate pushButton(ULONG id, std::string text, SHORT x, SHORT y, SHORT cx,
                                     ULONG extra = 0)
{
    return control(WC_BUTTON, id, std::move(text), BS_PUSHBUTTON | WS_TABSTOP | extra, x, y, cx,
                   14);
}

inline DlgControlTemplate frame(ULONG id, SHORT x, SHORT y, SHORT cx, SHORT cy)
{
    return control(WC_STATIC, id, "", SS_FGNDFRAME, x, y, cx, cy);
}

// A hollow frame: only its outline, in dark grey, so that what lies inside it shows.
inline DlgControlTemplate outlineFrame(ULONG id, SHORT x, SHORT y, SHORT cx, SHORT cy)
{
    DlgControlTemplate c = control(WC_STATIC, id, "", SS_BKGNDFRAME, x, y, cx, cy);
    c.presParams.push_back(TemplatePresParam{PP_BACKGROUNDCOLORINDEX, "", CLR_DARKGRAY});
    return c;
}

// A spin button starts a group of its own, unless group is 0: one beside a radio button stays
// in the radio buttons' group, so that they still exclude each other.
inline DlgControlTemplate spinButton(ULONG id, ULONG style, SHORT x, SHORT y, SHORT cx,
                                     ULONG group = WS_GROUP)
{
    return control(WC_SPINBUTTON, id, "", SPBS_MASTER | WS_TABSTOP | group | style, x, y, cx, 12);
}

inline DlgControlTemplate entryField(ULONG id, ULONG style, SHORT x, SHORT y, SHORT cx)
{
    return control(WC_ENTRYFIELD, id, "", ES_MARGIN | ES_AUTOSCROLL | style, x, y, cx, 10);
}

// A dialog with a title bar, a system menu (for Close) and a dialog border.
inline DlgTemplate dialog(ULONG id, const char* title, SHORT cx, SHORT cy)
{
    DlgTemplate d;
    d.id = id;
    d.title = title;
    d.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    d.style = FS_DLGBORDER;
    d.cx = cx;
    d.cy = cy;
    return d;
}

}  // namespace dialogtemplates

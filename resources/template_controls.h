// Small builders for the controls of the dialog templates, in dialog units (y upwards from the
// lower left of the dialog's inner area).
#pragma once

#include "platform/pm.h"

namespace templates {

inline DlgControlTemplate control(PCSZ className, ULONG id, const char* text, ULONG style,
                                  SHORT x, SHORT y, SHORT cx, SHORT cy)
{
    DlgControlTemplate c;
    c.className = className;
    c.id = id;
    c.text = text;
    c.style = WS_VISIBLE | style;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    return c;
}

inline DlgControlTemplate pushButton(ULONG id, const char* text, SHORT x, SHORT y, SHORT cx,
                                     ULONG style = 0)
{
    return control(WC_BUTTON, id, text, WS_TABSTOP | BS_PUSHBUTTON | style, x, y, cx, 14);
}

inline DlgControlTemplate checkBox(ULONG id, const char* text, SHORT x, SHORT y, SHORT cx,
                                   ULONG style = 0)
{
    return control(WC_BUTTON, id, text, WS_TABSTOP | BS_AUTOCHECKBOX | style, x, y, cx, 10);
}

inline DlgControlTemplate text(ULONG id, const char* text, SHORT x, SHORT y, SHORT cx)
{
    return control(WC_STATIC, id, text, SS_TEXT | DT_LEFT | DT_VCENTER, x, y, cx, 8);
}

inline DlgControlTemplate groupBox(ULONG id, const char* text, SHORT x, SHORT y, SHORT cx,
                                   SHORT cy)
{
    return control(WC_STATIC, id, text, SS_GROUPBOX, x, y, cx, cy);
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

}  // namespace templates

// Dialog templates made in a test: a control at a place, and a small dialog holding controls.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace dlgtest {

inline DlgControlTemplate ctl(PCSZ cls, ULONG id, const std::string& text, ULONG style, SHORT x,
                              SHORT y, SHORT cx, SHORT cy)
{
    DlgControlTemplate c;
    c.className = cls;
    c.id = id;
    c.text = text;
    c.style = style | WS_VISIBLE;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    return c;
}

inline DlgTemplate dialogTemplate(ULONG id, const std::string& title,
                                  std::vector<DlgControlTemplate> controls,
                                  ULONG frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER)
{
    DlgTemplate t;
    t.id = id;
    t.title = title;
    t.frameFlags = frameFlags;
    t.x = 20;
    t.y = 20;
    t.cx = 200;
    t.cy = 120;
    t.controls = std::move(controls);
    return t;
}

}  // namespace dlgtest

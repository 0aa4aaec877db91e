// Sound playback: the REXX script for a wave file, run by RexxStart under the wait pointer.
#include "remind/sound_playback.h"

#include "platform/pm.h"
#include "platform/pm_rexx.h"

namespace {

// Under this name the script runs; no file of this name is read.
constexpr PCSZ SoundProgramName = "STARTPRG.CMD";
constexpr PCSZ SoundEnvironment = "CMD";

constexpr std::string_view LineEnd = "\r\n";
constexpr char EndOfFile = 26;
constexpr std::string_view ReturnArgs = "'RetStr','0','0')";

// The path as the inside of a single-quoted REXX string: each quote doubled. REXX cannot
// hold a line end inside a string, so a CR or LF in the path closes the string, joins the
// character as a hex string and opens the string again; what reaches the command is the same.
void appendQuoted(std::string& out, std::string_view path)
{
    for (char c : path) {
        switch (c) {
        case '\'':
            out += "''";
            break;
        case '\r':
            out += "'||'0D'x||'";
            break;
        case '\n':
            out += "'||'0A'x||'";
            break;
        default:
            out += c;
            break;
        }
    }
}

}  // namespace

std::string buildSoundScript(std::string_view path)
{
    std::string s;
    s.reserve(400 + 2 * path.size());
    auto line = [&s](std::string_view text) {
        s += text;
        s += LineEnd;
    };
    line("/* */");
    line("rc=call RxFuncAdd('mciRxInit','MCIAPI',,");
    line("'mciRxInit')");
    line("rc=call mciRxInit()");
    line("rc=mciRxSendString('open waveaudio',");
    line("'alias wave shareable wait',,");
    line(ReturnArgs);
    s += "rc=mciRxSendString('load wave ";
    appendQuoted(s, path);
    line(" wait',,");
    line(ReturnArgs);
    line("rc=mciRxSendString('play wave wait',,");
    line(ReturnArgs);
    line("rc=mciRxSendString('close wave wait',,");
    line(ReturnArgs);
    line("call mciRxExit");
    line("exit");
    s += EndOfFile;
    return s;
}

void playReminderSound(const OwnedText& path)
{
    if (!path || path->size() > MaxSoundPathBytes)
        return;
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    {
        std::string script = buildSoundScript(*path);
        RXSTRING instore[2];
        MAKERXSTRING(instore[0], script.data(), ULONG(script.size()));
        MAKERXSTRING(instore[1], nullptr, 0);
        SHORT returnCode = 0;
        RXSTRING result;
        MAKERXSTRING(result, nullptr, 0);
        APIRET rc = RexxStart(0, nullptr, SoundProgramName, instore, SoundEnvironment, RXCOMMAND,
                              nullptr, &returnCode, &result);
        // The interpreter allocates the script's result and its tokenised image for us.
        if (result.strptr)
            RexxFreeMemory(result.strptr);
        if (instore[1].strptr)
            RexxFreeMemory(instore[1].strptr);
        if (rc != 0)
            WinAlarm(HWND_DESKTOP, WA_NOTE);
    }
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

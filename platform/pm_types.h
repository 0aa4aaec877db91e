// The basic types of the window layer: handles, message parameters, rectangles and points,
// window positions, queue messages and the date record, with the packing helpers.
#pragma once

#include <algorithm>
#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef ULONG BOOL;
typedef ULONG APIRET;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef const char* PCCH;
typedef void* PVOID;
typedef ULONG* PULONG;
typedef LONG* PLONG;

// A sum of places and sizes made in 64 bits, held to LONG's range (the layer's own helper).
inline LONG heldToLong(std::int64_t v)
{
    return LONG(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are plain numbers; 0 is never a valid handle.
typedef ULONG LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HRGN;
typedef LHANDLE HPOINTER;
typedef LHANDLE HMODULE;
typedef HWND* PHWND;
constexpr LHANDLE NULLHANDLE = 0;

// Message parameters and results are pointer sized, so that a pointer fits in one.
typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

struct POINTL {
    LONG x;
    LONG y;
};
typedef POINTL* PPOINTL;

// A rectangle in PM coordinates (y upwards). The right column and the top row are outside it.
struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
typedef RECTL* PRECTL;
typedef const RECTL* PCRECTL;

// A window's position and size (relative to its parent) and the SWP_ flags of the change.
struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};
typedef SWP* PSWP;

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};
typedef QMSG* PQMSG;

struct DATETIME {
    UCHAR hours;
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;
    UCHAR month;
    USHORT year;
    SHORT timezone;
    UCHAR weekday;  // 0 = Sunday
};
typedef DATETIME* PDATETIME;

// Packing and unpacking of message parameters and results, one to a line.
// clang-format off
inline MPARAM MPFROMLONG(LONG l) { return reinterpret_cast<MPARAM>(static_cast<intptr_t>(l)); }
inline MPARAM MPFROMULONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(l)); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMULONG(s); }
inline MPARAM MPFROM2SHORT(USHORT s1, USHORT s2) { return MPFROMULONG(ULONG(s1) | (ULONG(s2) << 16)); }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline MPARAM MPFROMHWND(HWND h) { return MPFROMULONG(h); }
inline MPARAM MPFROMCHAR(UCHAR c) { return MPFROMULONG(c); }
#define MPVOID (static_cast<MPARAM>(nullptr))

inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<uintptr_t>(mp)); }
inline SHORT SHORT1FROMMP(MPARAM mp) { return static_cast<SHORT>(LONGFROMMP(mp) & 0xffff); }
inline SHORT SHORT2FROMMP(MPARAM mp) { return static_cast<SHORT>(LONGFROMMP(mp) >> 16); }
inline UCHAR CHAR1FROMMP(MPARAM mp) { return static_cast<UCHAR>(LONGFROMMP(mp)); }
inline UCHAR CHAR2FROMMP(MPARAM mp) { return static_cast<UCHAR>(LONGFROMMP(mp) >> 8); }
inline UCHAR CHAR3FROMMP(MPARAM mp) { return static_cast<UCHAR>(LONGFROMMP(mp) >> 16); }
inline UCHAR CHAR4FROMMP(MPARAM mp) { return static_cast<UCHAR>(LONGFROMMP(mp) >> 24); }
inline PVOID PVOIDFROMMP(MPARAM mp) { return mp; }
inline HWND HWNDFROMMP(MPARAM mp) { return LONGFROMMP(mp); }

inline MRESULT MRFROMLONG(LONG l) { return reinterpret_cast<MRESULT>(static_cast<intptr_t>(l)); }
inline MRESULT MRFROMULONG(ULONG l) { return reinterpret_cast<MRESULT>(static_cast<uintptr_t>(l)); }
inline MRESULT MRFROMSHORT(USHORT s) { return MRFROMULONG(s); }
inline MRESULT MRFROM2SHORT(USHORT s1, USHORT s2) { return MRFROMULONG(ULONG(s1) | (ULONG(s2) << 16)); }
inline MRESULT MRFROMP(const void* p) { return const_cast<void*>(p); }
#define MRVOID (static_cast<MRESULT>(nullptr))
inline ULONG LONGFROMMR(MRESULT mr) { return static_cast<ULONG>(reinterpret_cast<uintptr_t>(mr)); }
inline SHORT SHORT1FROMMR(MRESULT mr) { return static_cast<SHORT>(LONGFROMMR(mr) & 0xffff); }
inline SHORT SHORT2FROMMR(MRESULT mr) { return static_cast<SHORT>(LONGFROMMR(mr) >> 16); }
inline PVOID PVOIDFROMMR(MRESULT mr) { return mr; }

inline ULONG MAKEULONG(USHORT low, USHORT high) { return ULONG(low) | (ULONG(high) << 16); }
inline USHORT LOUSHORT(ULONG l) { return static_cast<USHORT>(l & 0xffff); }
inline USHORT HIUSHORT(ULONG l) { return static_cast<USHORT>(l >> 16); }
// clang-format on

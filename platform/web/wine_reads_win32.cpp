#include "platform/web/wine_reads_win32.h"

// Winsock's header before windows.h, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

#include <mutex>

namespace limvar {
namespace {

// What the reads of the headers may bring beside them: the handshake of a
// secure connection, and what the last read brings of the body.
constexpr std::size_t kHeaderSlack = 32 * 1024;
// How long a read waits for data before it looks at its watch again.
constexpr DWORD kStepMilliseconds = 50;

using Recv = int(WSAAPI*)(SOCKET, char*, int, int);
Recv systemRecv = nullptr;
thread_local ReadWatch* current = nullptr;

int fail(ReadWatch& watch, HttpFailure why) {
    watch.cut = why;
    WSASetLastError(why == HttpFailure::TooLarge ? WSAECONNABORTED : WSAETIMEDOUT);
    return SOCKET_ERROR;
}

int WSAAPI watchedRecv(SOCKET s, char* buffer, int length, int flags) {
    ReadWatch* watch = current;
    if (!watch)
        return systemRecv(s, buffer, length, flags);
    watch->connected = true;
    // The read waits a step at a time, by a receive timeout on the socket:
    // under Wine a wait for readiness first (select) takes a reset's error
    // away from the read that follows.
    DWORD kept = 0;
    int size = sizeof kept;
    getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&kept), &size);
    DWORD step = kStepMilliseconds;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&step), sizeof step);
    int n = SOCKET_ERROR;
    int error = WSAETIMEDOUT; // what the watch's end says
    while (!(watch->stop && watch->stop->load()) &&
           std::chrono::steady_clock::now() <= watch->deadline) {
        n = systemRecv(s, buffer, length, flags);
        error = n == SOCKET_ERROR ? WSAGetLastError() : 0;
        if (n != SOCKET_ERROR || error != WSAETIMEDOUT)
            break;
    }
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&kept), sizeof kept);
    if (n == SOCKET_ERROR && error == WSAETIMEDOUT)
        return fail(*watch, HttpFailure::Timeout);
    if (n == SOCKET_ERROR) {
        WSASetLastError(error);
        return n;
    }
    // An end is the headers' when nothing comes after it: WinHTTP asks a
    // connection it kept from an earlier request, finds it closed, and asks
    // again on a new one.
    if (watch->readingHeaders)
        watch->closedInHeaders = n == 0;
    if (n > 0 && watch->readingHeaders) {
        watch->headerBytes += static_cast<std::size_t>(n);
        if (watch->headerBytes > watch->maxHeaderBytes + kHeaderSlack)
            return fail(*watch, HttpFailure::TooLarge);
    }
    return n;
}

// Points winhttp.dll's entry for recv at watchedRecv.
bool replaceRecvOfWinHttp() {
    const HMODULE winhttp = GetModuleHandleW(L"winhttp.dll");
    const HMODULE winsock = GetModuleHandleW(L"ws2_32.dll");
    if (!winhttp || !winsock)
        return false;
    // Through void (*)(), the cast that says the type is known.
    systemRecv =
        reinterpret_cast<Recv>(reinterpret_cast<void (*)()>(GetProcAddress(winsock, "recv")));
    if (!systemRecv)
        return false;
    auto* base = reinterpret_cast<unsigned char*>(winhttp);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return false;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name != 0; ++d)
        for (auto* entry = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
             entry->u1.Function != 0; ++entry) {
            if (entry->u1.Function != reinterpret_cast<ULONG_PTR>(systemRecv))
                continue;
            DWORD old = 0;
            if (!VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, PAGE_READWRITE,
                                &old))
                return false;
            entry->u1.Function = reinterpret_cast<ULONG_PTR>(&watchedRecv);
            VirtualProtect(&entry->u1.Function, sizeof entry->u1.Function, old, &old);
            return true;
        }
    return false;
}

} // namespace

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool watchWinHttpReads() {
    static std::once_flag once;
    static bool watching = false;
    std::call_once(once, [] { watching = runningUnderWine() && replaceRecvOfWinHttp(); });
    return watching;
}

void setReadWatch(ReadWatch* watch) {
    current = watch;
}

} // namespace limvar

#pragma once

// What a test sees of the window on the screen: its client area as pixels, written out as
// a PNG for a person to look at, and the glyphs a text is drawn in counted, so that boxes
// drawn for missing characters are found.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// The client area as drawn on the screen, one 0x00RRGGBB value a pixel, rows from the top.
struct Screenshot
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

inline Screenshot screenshot(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    Screenshot shot{client.right, client.bottom, std::vector<std::uint32_t>(std::size_t(client.right * client.bottom))};
    const HDC screen = GetDC(window);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    std::memcpy(shot.pixels.data(), bits, shot.pixels.size() * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return shot;
}

// The screenshot as a PNG file, stored without compression: small enough, and no library.
inline void writePng(const Screenshot &shot, const std::wstring &path)
{
    std::uint32_t table[256];
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    std::string file = "\x89PNG\r\n\x1a\n";
    const auto be32 = [](std::string &out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xFF);
    };
    const auto chunk = [&](const char *type, const std::string &data) {
        be32(file, std::uint32_t(data.size()));
        const std::string body = type + data;
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : body)
            crc = table[(crc ^ std::uint8_t(c)) & 0xFF] ^ (crc >> 8);
        file += body;
        be32(file, crc ^ 0xFFFFFFFFu);
    };
    std::string header;
    be32(header, std::uint32_t(shot.width));
    be32(header, std::uint32_t(shot.height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk("IHDR", header);
    std::string raw;
    for (int y = 0; y < shot.height; ++y) {
        raw += '\0';
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t p = shot.at(x, y);
            raw += char((p >> 16) & 0xFF);
            raw += char((p >> 8) & 0xFF);
            raw += char(p & 0xFF);
        }
    }
    std::string deflated = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        deflated += char(at + size >= raw.size() ? 1 : 0);
        deflated += char(size & 0xFF);
        deflated += char(size >> 8);
        deflated += char(~size & 0xFF);
        deflated += char((~size >> 8) & 0xFF);
        deflated.append(raw, at, size);
    }
    for (const char c : raw) {
        a = (a + std::uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    be32(deflated, (b << 16) | a);
    chunk("IDAT", deflated);
    chunk("IEND", "");
    const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(out != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, file.data(), DWORD(file.size()), &written, nullptr);
    CloseHandle(out);
    CHECK(written == file.size());
}

// The glyphs of text as drawn from (left, top) in the control's font, cut out of the
// screenshot: one cell a character, its ink as a pattern of pixels unlike the background.
// Missing glyphs are drawn as one and the same box, so fewer distinct cells than distinct
// characters, or a cell without ink, means boxes.
struct GlyphCount
{
    std::size_t characters = 0, shapes = 0, blank = 0;
};

inline GlyphCount countGlyphs(const Screenshot &shot, std::uint32_t background, const std::wstring &text,
                              const std::vector<int> &lefts, int top, int height)
{
    std::map<wchar_t, int> seen;
    std::set<std::vector<bool>> shapes;
    GlyphCount count;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L' ' || seen.count(text[i]))
            continue;
        seen[text[i]] = 1;
        std::vector<bool> ink;
        bool any = false;
        for (int x = lefts[i]; x < lefts[i + 1]; ++x) {
            for (int y = top; y < top + height && y < shot.height; ++y) {
                ink.push_back(shot.at(x, y) != background);
                any = any || ink.back();
            }
        }
        count.blank += any ? 0 : 1;
        shapes.insert(ink);
    }
    count.characters = seen.size();
    count.shapes = shapes.size();
    return count;
}
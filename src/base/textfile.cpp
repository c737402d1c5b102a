/*
 * Converts between Windows-1251 bytes and Unicode through a 256-entry table built once, splits and
 * joins CR LF lines, and reads, atomically replaces or appends text files. Conversion always goes
 * through the table. Qt's windows-1251 codec is only probed, and usingQtCp1251 reports whether it
 * exists and agrees with the table. Reading splits the whole file in memory; writing encodes every
 * line and adds CR LF.
 */
#include "base/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace fots {
namespace {

// Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F. Byte 0x98 has no
// character in the code page and maps to U+0098 so that it survives a round trip.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Bytes below 0x80 map to the same code; 0xC0..0xFF form a straight run, so 0xC1 gives 0x0411.
char16_t tableChar(unsigned char b) {
    if (b < 0x80)
        return b;
    if (b < 0xC0)
        return kHighHalf[b - 0x80];
    return char16_t(0x0410 + (b - 0xC0));
}

struct Codec {
    std::array<char16_t, 256> toUnicode{};
    bool qt = false;

    // Every entry is filled from tableChar first, so the table is the mapping whatever the probe
    // finds. The Qt check below only decides the qt flag, and it skips byte 0x98, which the table
    // keeps as U+0098.
    Codec() {
        for (int b = 0; b < 256; ++b)
            toUnicode[b] = tableChar(static_cast<unsigned char>(b));
        // Take Qt's mapping only when it is valid and agrees with the table on every
        // byte that has a character; otherwise keep the table.
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            return;
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString decoded = decoder.decode(all);
        if (decoder.hasError() || decoded.size() != 256)
            return;
        for (int b = 0; b < 256; ++b)
            if (b != 0x98 && decoded[b].unicode() != toUnicode[b])
                return;
        QStringEncoder encoder("windows-1251");
        if (!encoder.isValid())
            return;
        qt = true;
    }
};

// A function-local static is built once, on first use, and its initialisation is thread-safe in
// C++11 and later.
const Codec& codec() {
    static const Codec c;
    return c;
}

} // namespace

bool usingQtCp1251() { return codec().qt; }

QString cp1251ToUnicode(const QByteArray& bytes) {
    const auto& map = codec().toUnicode;
    // One UTF-16 unit per byte, so the output has exactly as many characters as there are bytes.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (char c : bytes)
        *d++ = QChar(map[static_cast<unsigned char>(c)]);
    return out;
}

QByteArray unicodeToCp1251(const QString& text) {
    static const auto reverse = [] {
        // Zero in this array means no byte, so byte 0 is left out of the loop and U+0000 is
        // handled on its own below. Walking from 255 down lets the lowest byte win if two bytes
        // share a character, and codes at or above the array size become '?'.
        std::array<unsigned char, 0x2200> r{}; // every mapped character is below U+2200
        const auto& map = codec().toUnicode;
        for (int b = 255; b >= 1; --b)
            r[map[b]] = static_cast<unsigned char>(b);
        return r;
    }();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == 0)
            *d++ = 0;
        else if (u < reverse.size() && reverse[u] != 0)
            *d++ = static_cast<char>(reverse[u]);
        else
            *d++ = '?';
    }
    return out;
}

// Each LF ends a line, and a CR just before it is dropped. Text after the last LF is a line of its
// own, and a CR there is kept. Examples: "a\r\nb" gives a and b, "a\r\n" gives only a, "\n\n"
// gives two empty lines and no bytes give no lines.
QStringList splitTextLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype len = end - start;
        if (!last && len > 0 && bytes[end - 1] == '\r')
            --len;
        lines << cp1251ToUnicode(bytes.mid(start, len));
        start = end + 1;
    }
    return lines;
}

QByteArray joinTextLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += unicodeToCp1251(line);
        out += "\r\n";
    }
    return out;
}

TextReadResult readTextLines(const QString& path) {
    TextReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    // The whole file is read into memory before splitting.
    r.lines = splitTextLines(f.readAll());
    r.ok = true;
    return r;
}

QString writeTextLines(const QString& path, const QStringList& lines) {
    // QSaveFile writes a temporary file and replaces the target only at commit, so a failure
    // leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    f.write(joinTextLines(lines));
    if (!f.commit())
        return f.errorString();
    return {};
}

QString appendTextLines(const QString& path, const QStringList& lines) {
    // Append mode creates a missing file; a short write is reported as an error.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return f.errorString();
    const QByteArray bytes = joinTextLines(lines);
    if (f.write(bytes) != bytes.size())
        return f.errorString();
    return {};
}

} // namespace fots

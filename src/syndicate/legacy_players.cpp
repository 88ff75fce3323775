/*
 * Converts between the raw bytes of the old player file and PlayerRecord, in memory only. Reading
 * cuts the bytes into fixed-size records and picks each field from its offset; writing fills one
 * zeroed record at the same offsets, so both directions depend on one set of layout constants.
 * Numbers are assembled byte by byte, which keeps the result independent of the machine's byte
 * order. Text is UTF-16 in the file and UTF-8 in the records.
 */
#include "syndicate/legacy_players.h"

#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/textfile.h"
#include "syndicate/shares.h"

namespace quintor {

namespace {

// Sizes in UTF-16 units, two bytes each: the name fills bytes 0 to 51, so the shares start at 52;
// the e-mail fills 80 to 337, and the last 6 of the 344 bytes belong to no field here.
constexpr size_t kNameUnits = 26, kEmailUnits = 129;
constexpr size_t kNameOffset = 0, kSharesOffset = 52, kBalanceOffset = 56, kWinOffset = 64, kStakeOffset = 72,
                 kEmailOffset = 80;

std::uint64_t readLittle(const unsigned char* p, size_t bytes) {
    std::uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// Overwrites in place, so `out` must already hold offset + bytes characters.
void writeLittle(std::string& out, size_t offset, std::uint64_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Up to `units` UTF-16 code units, ended by the first zero unit; unpaired surrogates become U+FFFD.
std::string utf16Text(const unsigned char* p, size_t units) {
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        auto u = static_cast<std::uint32_t>(readLittle(p + 2 * i, 2));
        if (u == 0) break;
        // The bound i + 1 < units keeps a high surrogate in the last unit from pulling in bytes of
        // the next field.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            auto low = static_cast<std::uint32_t>(readLittle(p + 2 * (i + 1), 2));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    return out;
}

double readDouble(const unsigned char* p) { return std::bit_cast<double>(readLittle(p, 8)); }

void writeUtf16(std::string& out, size_t offset, const std::string& utf8, size_t units) {
    std::vector<std::uint16_t> code;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xF0) cp = c & 0x07, len = 4;
        else if (c >= 0xE0) cp = c & 0x0F, len = 3;
        else if (c >= 0xC0) cp = c & 0x1F, len = 2;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC. The size check stops
        // at a sequence cut off by the end of the text.
        for (size_t k = 1; k < len && i + k < utf8.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            code.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            code.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            code.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    // Longer text is cut at the field's size. Text that fills the field has no zero unit after it;
    // utf16Text then stops at the unit count.
    for (size_t i = 0; i < code.size() && i < units; ++i) writeLittle(out, offset + 2 * i, code[i], 2);
}

}  // namespace

LegacyPlayers parseLegacyPlayers(const std::string& bytes) {
    LegacyPlayers r;
    // Example: 700 bytes give 2 records and 12 leftover bytes, which are only counted.
    size_t whole = bytes.size() / kLegacyRecordSize;
    r.leftoverBytes = bytes.size() % kLegacyRecordSize;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < whole; ++i) {
        const unsigned char* rec = data + i * kLegacyRecordSize;
        PlayerRecord p;
        p.Aktiv = true;
        p.Name = utf16Text(rec + kNameOffset, kNameUnits);
        // Going through 32 bits keeps the sign: FF FF FF FF becomes -1, not 4294967295.
        p.Anteile = static_cast<std::int32_t>(static_cast<std::uint32_t>(readLittle(rec + kSharesOffset, 4)));
        p.Guthaben = readDouble(rec + kBalanceOffset);
        p.Gewinn = readDouble(rec + kWinOffset);
        p.Einsatz = readDouble(rec + kStakeOffset);
        p.Email = utf16Text(rec + kEmailOffset, kEmailUnits);
        r.players.push_back(std::move(p));
    }
    return r;
}

std::string legacyPlayerRecord(const PlayerRecord& player) {
    const double shares = player.Anteile;
    // The field holds whole shares only; a decimal share written there would come back as another
    // number of shares.
    if (!(shares >= std::numeric_limits<std::int32_t>::min() && shares <= std::numeric_limits<std::int32_t>::max() &&
          std::floor(shares) == shares))
        throw std::invalid_argument("Die Anteile von \"" + player.Name + "\" (" + sharesText(shares) +
                                    ") passen nicht in die alte Spielerdatei, die nur ganze Anteile kennt.");
    // The zero fill ends shorter texts and fills the bytes no field covers.
    std::string out(kLegacyRecordSize, '\0');
    writeUtf16(out, kNameOffset, player.Name, kNameUnits);
    writeLittle(out, kSharesOffset, static_cast<std::uint32_t>(static_cast<std::int32_t>(shares)), 4);
    writeLittle(out, kBalanceOffset, std::bit_cast<std::uint64_t>(player.Guthaben), 8);
    writeLittle(out, kWinOffset, std::bit_cast<std::uint64_t>(player.Gewinn), 8);
    writeLittle(out, kStakeOffset, std::bit_cast<std::uint64_t>(player.Einsatz), 8);
    writeUtf16(out, kEmailOffset, player.Email, kEmailUnits);
    return out;
}

}  // namespace quintor

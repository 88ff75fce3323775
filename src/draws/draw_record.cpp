/*
 * Converts a draw between its in-memory form and the 32-byte record of the history file, and
 * renders parts of it as text or as a bit set. encode and decode must agree byte for byte: the
 * date in bytes 0 to 7, then numbers, zusatz, superzahl, spiel77, super6 and three reserved bytes.
 * Ranges are not checked here, so decode returns whatever values the bytes hold.
 */
#include "draws/draw_record.h"

#include <cstring>

namespace quintor {

void DrawRecord::encode(std::uint8_t out[kSize]) const {
    std::uint64_t bits;
    static_assert(sizeof(double) == 8);
    // The date is copied as a 64-bit pattern, and the shifts write it lowest byte first whatever
    // the machine's byte order.
    std::memcpy(&bits, &date, 8);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (int i = 0; i < 6; ++i) out[8 + i] = numbers[static_cast<size_t>(i)];
    out[14] = zusatz;
    out[15] = superzahl;
    for (int i = 0; i < 7; ++i) out[16 + i] = spiel77[static_cast<size_t>(i)];
    for (int i = 0; i < 6; ++i) out[23 + i] = super6[static_cast<size_t>(i)];
    // Reserved bytes go out as 0, even when decode had read other values.
    for (int i = 0; i < 3; ++i) out[29 + i] = 0;
}

DrawRecord DrawRecord::decode(const std::uint8_t in[kSize]) {
    DrawRecord r;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    std::memcpy(&r.date, &bits, 8);
    for (int i = 0; i < 6; ++i) r.numbers[static_cast<size_t>(i)] = in[8 + i];
    r.zusatz = in[14];
    r.superzahl = in[15];
    for (int i = 0; i < 7; ++i) r.spiel77[static_cast<size_t>(i)] = in[16 + i];
    for (int i = 0; i < 6; ++i) r.super6[static_cast<size_t>(i)] = in[23 + i];
    for (int i = 0; i < 3; ++i) r.reserved[static_cast<size_t>(i)] = in[29 + i];
    return r;
}

bool DrawRecord::hasSpiel77() const {
    for (auto d : spiel77)
        if (d) return true;
    return false;
}

bool DrawRecord::hasSuper6() const {
    for (auto d : super6)
        if (d) return true;
    return false;
}

std::string DrawRecord::spiel77Text() const {
    std::string s;
    for (auto d : spiel77) s += static_cast<char>('0' + d % 10);
    return s;
}

std::string DrawRecord::super6Text() const {
    std::string s;
    for (auto d : super6) s += static_cast<char>('0' + d % 10);
    return s;
}

std::uint64_t DrawRecord::mask() const {
    std::uint64_t m = 0;
    // A shift by 64 or more is undefined, hence the limit; numbers 3 and 5 alone would give 8 + 32
    // = 40.
    for (auto n : numbers)
        if (n < 64) m |= std::uint64_t{1} << n;
    return m;
}

std::string exportLine(const DrawRecord& r) {
    std::string s = formatDate(r.date);
    for (auto n : r.numbers) s += "," + std::to_string(n);
    s += "," + std::to_string(r.zusatz) + "," + std::to_string(r.superzahl) + ";";
    return s;
}

}  // namespace quintor

#pragma once
// A player's shares in the syndicate: whole or decimal numbers above 0, kept to 1/10000 so that
// a distribution can work on whole counts of them.
#include <cstdint>
#include <optional>
#include <string>

namespace quintor {

inline constexpr int kShareDecimals = 4;
inline constexpr std::int64_t kShareUnit = 10000;  // 10^kShareDecimals: counts per share
inline constexpr double kSharesLimit = 1000000;

// The shares as a count of 1/10000; nullopt when they are no shares: not finite, 0 or below,
// above kSharesLimit or finer than 1/10000.
std::optional<std::int64_t> shareUnits(double shares);
// Why the shares cannot be a player's (German); empty when they can.
std::string sharesProblem(double shares);
// Whole shares as the whole number earlier versions stored (also an earlier version's 0 or -1);
// nullopt for a decimal or no number.
std::optional<std::int64_t> wholeShares(double shares);
// German text: "2", "1,5", "0,0001"; shares that are no shares as the general number format.
std::string sharesText(double shares);
// The shares a user typed, "1,5" or "1.5"; nullopt with a German `why` when the text is no shares.
std::optional<double> readShares(const std::string& text, std::string* why = nullptr);

}  // namespace quintor

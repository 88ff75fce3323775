// Builds the shipped reduced systems (data/vew/<code>.txt and data/vew/README).
//
// Each system starts from a known design where one fits its size (the small Witt design
// S(5,6,12) and its residuals, the Steiner systems S(3,6,22) and S(3,6,26)) or from random rows,
// and is then improved by simulated annealing. The guarantee is raised lexicographically: first
// the hits for 3 winning numbers among the system numbers, then for 4, 5 and 6; a level is only
// taken when all levels before it are kept. Every seed is fixed, so a run is repeatable.
//
//   vew_search --out DIR [--code 616] [--iterations N] [--attempts N] [--seed N]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/textfile.h"
#include "tips/vew_guarantee.h"

using namespace quintor;

namespace {

using Mask = std::uint32_t;
using Design = std::vector<Mask>;

int bitCount(Mask m) { return __builtin_popcount(m); }

// Returns 0 outside the triangle. Each division is exact because r is itself a binomial
// coefficient after every step: for binom(5, 2) it runs 1, 4, 4 * 5 / 2 = 10.
std::int64_t binom(int n, int k) {
    if (k < 0 || n < 0 || k > n) return 0;
    std::int64_t r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// Next larger mask with the same number of set bits. For 0110, c is 0010, the sum r is 1000 and
// the shifted rest 0001, giving 1001. x must not be 0, or c would be 0 and the division fail.
Mask nextComb(Mask x) {
    const Mask c = x & (~x + 1u);
    const Mask r = x + c;
    return (((r ^ x) >> 2) / c) | r;
}

// The subsets come in ascending numeric order, which is the order Annealer::rank() computes; the
// index of a subset here and its rank must stay the same. k = 0 yields the empty set as the one
// subset, k > n yields none.
std::vector<Mask> allSubsets(int n, int k) {
    std::vector<Mask> out;
    if (k == 0) return {0};
    if (k > n) return out;
    // The k highest of the n bits. The loop has to stop on this mask, since its successor would
    // use a bit beyond n.
    const Mask last = ((Mask{1} << k) - 1) << (n - k);
    for (Mask s = (Mask{1} << k) - 1;; s = nextComb(s)) {
        out.push_back(s);
        if (s == last) break;
    }
    return out;
}

// Number of t-subsets of the points covered exactly `times` by the blocks, checked exhaustively.
bool isSteiner(const Design& d, int points, int t) {
    // The answer is whether each t-subset lies in exactly one block; the first one found in none
    // or in several ends the check.
    for (Mask s : allSubsets(points, t)) {
        int c = 0;
        for (Mask b : d) c += (b & s) == s;
        if (c != 1) return false;
    }
    return true;
}

// ---- known designs --------------------------------------------------------------------------

// S(5,6,12): the orbit of {inf,1,3,4,5,9} under PSL(2,11) acting on GF(11) and infinity (= 11).
Design witt12() {
    const int p = 11, inf = 11;
    // Inverse modulo 11 by trial. The 0 at the end is for x = 0, which the callers below sort out
    // beforehand.
    auto inv = [&](int x) {
        for (int y = 1; y < p; ++y)
            if (x * y % p == 1) return y;
        return 0;
    };
    const std::set<int> squares = {1, 3, 4, 5, 9};
    const std::vector<int> base = {inf, 1, 3, 4, 5, 9};
    // Many matrices lead to the same block: 6600 have a square determinant, and 132 different
    // blocks remain. The set merges them and keeps the order fixed.
    std::set<Mask> blocks;
    for (int a = 0; a < p; ++a)
        for (int b = 0; b < p; ++b)
            for (int c = 0; c < p; ++c)
                for (int d = 0; d < p; ++d) {
                    // The remainder of a negative number is negative in C++, so 11 is added before
                    // the second reduction.
                    const int det = ((a * d - b * c) % p + p) % p;
                    // 0 is not among the squares, so this drops the singular matrices as well.
                    if (!squares.count(det)) continue;
                    Mask m = 0;
                    for (int z : base) {
                        int w;
                        if (z == inf) {
                            // The map sends z to (az + b) / (cz + d). Infinity goes to a / c, or
                            // stays infinity for c = 0; below, a denominator of 0 leads to
                            // infinity.
                            w = c == 0 ? inf : a * inv(c) % p;
                        } else {
                            const int den = (c * z + d) % p;
                            w = den == 0 ? inf : (a * z + b) % p * inv(den) % p;
                        }
                        m |= Mask{1} << w;
                    }
                    blocks.insert(m);
                }
    return Design(blocks.begin(), blocks.end());
}

// Blocks avoiding the last `drop` points; the remaining points keep their numbers.
Design residual(const Design& d, int points, int drop) {
    // Points are dropped from the top, so the rest stays 0 to points - drop - 1 without
    // renumbering. From the 132 blocks of S(5,6,12), dropping 1, 2 or 3 points leaves 66, 30 or
    // 12.
    const Mask keep = (Mask{1} << (points - drop)) - 1;
    Design out;
    for (Mask b : d)
        if ((b & ~keep) == 0) out.push_back(b);
    return out;
}

// S(3,6,22): the 21 points of the projective plane over GF(4) and one more point (21); blocks are
// the lines with the extra point and one of the three classes of hyperovals (56 six-point sets,
// no three collinear, any two of a class meeting in 0 or 2 points).
Design steiner22() {
    // Multiplication in GF(4), with 2 and 3 as the elements outside GF(2). Addition is the
    // exclusive or of the codes, which the line test below uses.
    const int mul[4][4] = {{0, 0, 0, 0}, {0, 1, 2, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}};
    std::vector<std::array<int, 3>> pts;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) {
                // The three nonzero multiples of a vector are the same point. Only the one whose
                // first nonzero coordinate is 1 is kept: 63 / 3 = 21 points.
                const int first = x ? x : (y ? y : z);
                if (first == 1) pts.push_back({x, y, z});
            }
    const int np = static_cast<int>(pts.size());  // 21
    std::vector<Mask> lines;
    // The same 21 triples serve as line coefficients. A point lies on a line when the sum of the
    // products is 0, which gives 5 points to a line.
    for (const auto& l : pts) {
        Mask m = 0;
        for (int i = 0; i < np; ++i)
            if ((mul[l[0]][pts[i][0]] ^ mul[l[1]][pts[i][1]] ^ mul[l[2]][pts[i][2]]) == 0) m |= Mask{1} << i;
        lines.push_back(m);
    }
    std::vector<Mask> ovals;
    // Tries all 54264 six-point sets and keeps those that no line meets in three or more points.
    for (Mask s : allSubsets(np, 6)) {
        bool ok = true;
        for (Mask l : lines)
            if (bitCount(s & l) >= 3) { ok = false; break; }
        if (ok) ovals.push_back(s);
    }
    Design out;
    // The extra point has bit 21 and fills the 5 points of a line up to a row of 6.
    for (Mask l : lines) out.push_back(l | (Mask{1} << np));
    std::vector<Mask> cls;
    // The first oval fixes the class, and others join when they meet all members so far in 0 or 2
    // points. Ovals of different classes share 1 or 3 points, so the greedy choice cannot mix
    // them. 21 lines and 56 ovals make the 77 blocks startDesign() expects.
    for (Mask o : ovals) {
        bool fits = true;
        for (Mask c : cls) {
            const int k = bitCount(o & c);
            if (k != 0 && k != 2) { fits = false; break; }
        }
        if (fits) cls.push_back(o);
    }
    out.insert(out.end(), cls.begin(), cls.end());
    return out;
}

// S(3,6,26): the circles of the inversive plane of order 5, i.e. the images of GF(5) and
// infinity under the Moebius maps of GF(25) (infinity = 25).
Design inversive26() {
    const int q = 25, inf = 25;
    // The element x + y t is stored as x + 5y, so 7 means 2 + t. Addition works on both digits
    // modulo 5 without a carry.
    auto add = [](int u, int v) { return (u % 5 + v % 5) % 5 + 5 * ((u / 5 + v / 5) % 5); };
    // 2 is not a square modulo 5, so t^2 = 2 really extends the field and every element but 0 has
    // an inverse.
    auto mul = [](int u, int v) {  // (x1 + y1 t)(x2 + y2 t) with t^2 = 2
        const int x1 = u % 5, y1 = u / 5, x2 = v % 5, y2 = v / 5;
        return (x1 * x2 + 2 * y1 * y2) % 5 + 5 * ((x1 * y2 + x2 * y1) % 5);
    };
    // The outer remainder turns the 5 that comes from a digit 0 back into 0.
    auto neg = [](int u) { return (5 - u % 5) % 5 + 5 * ((5 - u / 5) % 5); };
    // inv[0] stays 0 and is not used: c = 0 and den = 0 are handled before the lookup.
    std::vector<int> inv(q, 0);
    for (int u = 1; u < q; ++u)
        for (int v = 1; v < q; ++v)
            if (mul(u, v) == 1) inv[u] = v;
    // The codes 0 to 4 have y = 0, so together they are the subfield GF(5).
    const std::vector<int> base = {0, 1, 2, 3, 4, inf};
    std::set<Mask> circles;
    for (int a = 0; a < q; ++a)
        for (int b = 0; b < q; ++b)
            for (int c = 0; c < q; ++c)
                for (int d = 0; d < q; ++d) {
                    // A determinant of 0 gives no one-to-one map, and its image would not have six
                    // points.
                    if (add(mul(a, d), neg(mul(b, c))) == 0) continue;
                    Mask m = 0;
                    for (int z : base) {
                        int w;
                        if (z == inf) {
                            w = c == 0 ? inf : mul(a, inv[c]);
                        } else {
                            const int den = add(mul(c, z), d);
                            w = den == 0 ? inf : mul(add(mul(a, z), b), inv[den]);
                        }
                        m |= Mask{1} << w;
                    }
                    circles.insert(m);
                }
    return Design(circles.begin(), circles.end());
}

// ---- annealing ------------------------------------------------------------------------------

struct Condition {
    int m = 0, k = 0;                // every m-subset meets some row in >= k points
    std::vector<Mask> subsets;       // by colex rank
    std::vector<std::uint16_t> cnt;  // rows serving the subset
    std::vector<int> uncovered;      // ranks with cnt 0
    std::vector<int> where;          // position in `uncovered`, -1 when served
    std::vector<Mask> innerCombos;   // (k-1)-subsets of 5 slots
    std::vector<Mask> outerCombos;   // (m-k)-subsets of n-7 slots
};

// Searches with a fixed number of rows of six by swapping one point of one row at a time. The cost
// is the number of subsets not served yet, over all conditions. init() counts once in full; after
// that evaluate() prices a move and apply() carries it out by touching only the subsets the move
// affects, so cnt, uncovered and where must always match rows_.
class Annealer {
public:
    // n has to lie between 7 and 26: n - 7 must not be negative, and the table C_ ends at 26.
    Annealer(int n, const std::vector<std::pair<int, int>>& conds, std::uint64_t seed)
        : n_(n), rng_(seed) {
        for (int a = 0; a <= 26; ++a)
            for (int b = 0; b <= 7; ++b) C_[a][b] = binom(a, b);
        for (auto [m, k] : conds) {
            Condition c;
            c.m = m;
            c.k = k;
            c.subsets = allSubsets(n, m);
            // Without the leaving point a row keeps 5 points; without the joining point n - 7 stay
            // outside. The combinations are made once here and mapped to real points for each
            // move.
            c.innerCombos = allSubsets(5, k - 1);
            c.outerCombos = allSubsets(n - 7, m - k);
            conds_.push_back(std::move(c));
        }
    }

    // Returns true when a design serving every condition was found; `d` holds the last design.
    bool run(Design& d, long iterations) {
        rows_ = d;
        init();
        if (total() == 0) return true;
        const double t0 = 0.9, t1 = 0.03;
        std::uniform_real_distribution<double> u01(0.0, 1.0);
        Design best = rows_;
        long bestCost = total();
        for (long it = 0; it < iterations; ++it) {
            // The temperature falls geometrically from 0.9 to 0.03. A move that costs one more
            // subset is taken with a chance of about 33 % at the start and practically never at
            // the end.
            const double temp = t0 * std::pow(t1 / t0, static_cast<double>(it) / iterations);
            int r, a, b;
            pickMove(r, a, b);
            // pickMove() found no usable swap. The round still counts, so the loop always ends.
            if (r < 0) continue;
            const Mask next = (rows_[r] & ~(Mask{1} << a)) | (Mask{1} << b);
            // The rows of a system must differ, so a swap that would repeat an existing row is
            // dropped.
            if (std::find(rows_.begin(), rows_.end(), next) != rows_.end()) continue;
            const long delta = evaluate(r, a, b);
            if (delta <= 0 || u01(rng_) < std::exp(-delta / temp)) {
                apply(r, a, b);
                const long cost = total();
                if (cost < bestCost) {
                    bestCost = cost;
                    best = rows_;
                }
                if (cost == 0) {
                    d = rows_;
                    return true;
                }
            }
        }
        // Without success the caller gets the cheapest design seen, not the last one, which may be
        // worse.
        d = best;
        return false;
    }

private:
    // Sums C(point, position) over the points in ascending order, positions counted from 1. {0, 2,
    // 3} gives 0 + 1 + 1 = 2, its index after {0, 1, 2} and {0, 1, 3} in allSubsets().
    int rank(Mask s) const {
        int r = 0, i = 1;
        while (s) {
            const int e = __builtin_ctz(s);
            r += static_cast<int>(C_[e][i]);
            ++i;
            s &= s - 1;
        }
        return r;
    }

    void init() {
        for (auto& c : conds_) {
            c.cnt.assign(c.subsets.size(), 0);
            c.where.assign(c.subsets.size(), -1);
            c.uncovered.clear();
            for (size_t i = 0; i < c.subsets.size(); ++i) {
                for (Mask row : rows_)
                    if (bitCount(row & c.subsets[i]) >= c.k) ++c.cnt[i];
                if (c.cnt[i] == 0) {
                    c.where[i] = static_cast<int>(c.uncovered.size());
                    c.uncovered.push_back(static_cast<int>(i));
                }
            }
        }
    }

    // A missing subset weighs the same in every condition, so earlier levels can be broken for a
    // while; only a total of 0 counts as found.
    long total() const {
        long t = 0;
        for (const auto& c : conds_) t += static_cast<long>(c.uncovered.size());
        return t;
    }

    // Bit i of the combination stands for slots[i]: 101 with the slots 2, 4, 9 becomes the points
    // 2 and 9.
    static Mask spread(Mask combo, const int* slots) {
        Mask out = 0;
        while (combo) {
            out |= Mask{1} << slots[__builtin_ctz(combo)];
            combo &= combo - 1;
        }
        return out;
    }

    // Calls f(subsetLosing, subsetGaining) for every subset whose service by row r changes when
    // point a leaves the row and point b joins it.
    template <class F>
    void forChanged(const Condition& c, int r, int a, int b, F f) const {
        // Service changes only for subsets with exactly k - 1 of the five staying points and one
        // of a and b; those with both or neither keep their hits. With a the subset falls from k
        // hits to k - 1, with b it rises to k. For n = 12, m = 3, k = 2 that is 5 * 5 = 25 pairs
        // instead of all 220 subsets.
        const Mask row = rows_[r];
        const Mask full = (Mask{1} << n_) - 1;
        int inner[5], outer[32];
        int ni = 0, no = 0;
        for (int i = 0; i < n_; ++i) {
            const Mask bit = Mask{1} << i;
            if (i == a || i == b) continue;
            if (row & bit) inner[ni++] = i;
            else if (full & bit) outer[no++] = i;
        }
        for (Mask oc : c.outerCombos) {
            const Mask y = spread(oc, outer);
            for (Mask ic : c.innerCombos) {
                const Mask x = spread(ic, inner) | y;
                f(x | (Mask{1} << a), x | (Mask{1} << b));
            }
        }
    }

    // A count of 1 means row r is the only one serving the subset, so it gets lost; a count of 0
    // means it is newly served. No subset occurs twice in one move, since losing ones contain a
    // and gaining ones b, so the counts can stay unchanged while summing.
    long evaluate(int r, int a, int b) const {
        long delta = 0;
        for (const auto& c : conds_)
            forChanged(c, r, a, b, [&](Mask lose, Mask gain) {
                if (c.cnt[static_cast<size_t>(rank(lose))] == 1) ++delta;
                if (c.cnt[static_cast<size_t>(rank(gain))] == 0) --delta;
            });
        return delta;
    }

    void apply(int r, int a, int b) {
        for (auto& c : conds_) {
            forChanged(c, r, a, b, [&](Mask lose, Mask gain) {
                const int li = rank(lose);
                if (--c.cnt[static_cast<size_t>(li)] == 0) {
                    c.where[static_cast<size_t>(li)] = static_cast<int>(c.uncovered.size());
                    c.uncovered.push_back(li);
                }
                const int gi = rank(gain);
                if (c.cnt[static_cast<size_t>(gi)]++ == 0) {
                    // Removes the entry in constant time by moving the last one into its place.
                    // where[gi] is cleared last, because gi may itself be the last entry and the
                    // line before would have set its position again.
                    const int pos = c.where[static_cast<size_t>(gi)];
                    const int moved = c.uncovered.back();
                    c.uncovered[static_cast<size_t>(pos)] = moved;
                    c.where[static_cast<size_t>(moved)] = pos;
                    c.uncovered.pop_back();
                    c.where[static_cast<size_t>(gi)] = -1;
                }
            });
        }
        // Only now may the row change: forChanged() reads the old row for every condition above.
        rows_[r] = (rows_[r] & ~(Mask{1} << a)) | (Mask{1} << b);
    }

    // Clears a random number of the lowest set bits and takes the next one. m must have at least
    // one bit set.
    int randomBit(Mask m) {
        const int k = bitCount(m);
        int pick = std::uniform_int_distribution<int>(0, k - 1)(rng_);
        while (pick--) m &= m - 1;
        return __builtin_ctz(m);
    }

    // Mostly a move that brings an unserved subset into the row closest to serving it.
    void pickMove(int& r, int& a, int& b) {
        const Mask full = (Mask{1} << n_) - 1;
        const long t = total();
        // 8 of 10 moves aim at an unserved subset; the rest are free swaps that help to leave a
        // dead end.
        if (t > 0 && std::uniform_int_distribution<int>(0, 9)(rng_) < 8) {
            // One draw over the lists of all conditions together. With 3 and 5 unserved subsets,
            // pick 4 skips the first list and takes entry 1 of the second.
            long pick = std::uniform_int_distribution<long>(0, t - 1)(rng_);
            const Condition* c = nullptr;
            for (const auto& cc : conds_) {
                if (pick < static_cast<long>(cc.uncovered.size())) { c = &cc; break; }
                pick -= static_cast<long>(cc.uncovered.size());
            }
            const Mask s = c->subsets[static_cast<size_t>(c->uncovered[static_cast<size_t>(pick)])];
            int bestHits = -1;
            std::vector<int> cands;
            for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
                const int h = bitCount(rows_[i] & s);
                // A better row discards the candidates so far and equal ones are collected, so
                // ties are decided at random and not by position.
                if (h > bestHits) { bestHits = h; cands.clear(); }
                if (h == bestHits) cands.push_back(i);
            }
            r = cands[std::uniform_int_distribution<size_t>(0, cands.size() - 1)(rng_)];
            // Points outside the subset may leave, and missing points of the subset may join, so a
            // swap adds one hit and loses none.
            const Mask outS = rows_[r] & ~s, inS = s & ~rows_[r];
            // r = -1 tells run() that there is nothing to swap.
            if (!outS || !inS) { r = -1; return; }
            a = randomBit(outS);
            b = randomBit(inS);
            return;
        }
        r = std::uniform_int_distribution<int>(0, static_cast<int>(rows_.size()) - 1)(rng_);
        a = randomBit(rows_[r]);
        b = randomBit(full & ~rows_[r]);
    }

    int n_;
    std::mt19937_64 rng_;
    std::int64_t C_[27][8]{};
    std::vector<Condition> conds_;
    Design rows_;
};

// The same seed gives the same rows. A repeated row is drawn again, so rows must not exceed the
// number of different sixes from n, or the loop would not end.
Design randomDesign(int n, int rows, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::set<Mask> seen;
    Design d;
    while (static_cast<int>(d.size()) < rows) {
        std::vector<int> p(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) p[static_cast<size_t>(i)] = i;
        std::shuffle(p.begin(), p.end(), rng);
        Mask m = 0;
        for (int i = 0; i < 6; ++i) m |= Mask{1} << p[static_cast<size_t>(i)];
        if (seen.insert(m).second) d.push_back(m);
    }
    return d;
}

VewGuarantee guaranteeOf(int n, const Design& d) {
    VewDefinition def;
    def.numbers = n;
    def.rows = d;
    return computeVewGuarantee(def);
}

// Raise the guarantee level by level, keeping every level already reached.
Design improve(const VewSystemInfo& info, Design d, long iterations, int attempts, std::uint64_t seed) {
    // Works upward from the guarantee the start design already has; d is replaced only by a design
    // that keeps all earlier levels.
    const int n = info.numbers;
    VewGuarantee g = guaranteeOf(n, d);
    for (int m = kVewFirstM; m <= kVewLastM; ++m) {
        // The highest k comes first, so the first success is the best this level gets.
        for (int k = m; k > g.at(m); --k) {
            // A k that needs more rows than the system has cannot be reached, and no time is spent
            // on it; a negative bound is skipped as well.
            const std::int64_t need = vewRowsLowerBound(n, m, k);
            if (need < 0 || need > info.rows) continue;
            std::vector<std::pair<int, int>> conds;
            int implied = 0;
            // A larger winning set contains the smaller ones, so a guarantee carries over to the
            // next m. Only levels that rise above it need a condition: 3->3, 4->3, 5->4 yields
            // just (3,3) and (5,4).
            for (int e = kVewFirstM; e < m; ++e)
                if (g.at(e) > implied) {
                    conds.push_back({e, g.at(e)});
                    implied = g.at(e);
                }
            // The earlier conditions already grant this k, and so every smaller one too.
            if (k <= implied) break;
            conds.push_back({m, k});
            bool found = false;
            for (int at = 0; at < attempts && !found; ++at) {
                // Each attempt starts from the same design, and a failed one leaves d untouched.
                Design trial = d;
                // Every level, k and attempt gets its own seed; m = 4 and k = 3 enter as 43.
                Annealer an(n, conds, seed + 1000003ull * (static_cast<std::uint64_t>(m) * 10 + k) + at);
                std::fprintf(stderr, "  %s: %d richtig -> %d, Versuch %d ...", info.code.c_str(), m, k, at + 1);
                found = an.run(trial, iterations);
                std::fprintf(stderr, found ? " gefunden\n" : " nicht erreicht\n");
                if (found) d = trial;
            }
            if (found) {
                // Counted anew, because the new design may exceed what was asked for, also at the
                // levels still to come.
                g = guaranteeOf(n, d);
                break;
            }
        }
    }
    return d;
}

Design startDesign(const VewSystemInfo& info, std::uint64_t seed) {
    const std::string& c = info.code;
    // These four share one design; 12 - info.numbers points are dropped, so 712 keeps all of its
    // rows.
    if (c == "712" || c == "711" || c == "610" || c == "609") {
        const Design w = witt12();
        // Both the size and the covering are checked, and a wrong construction ends the program
        // with code 2 before a file is written for the system.
        if (w.size() != 132 || !isSteiner(w, 12, 5)) {
            std::fprintf(stderr, "S(5,6,12) falsch aufgebaut\n");
            std::exit(2);
        }
        return residual(w, 12, 12 - info.numbers);
    }
    if (c == "622") {
        const Design s = steiner22();
        if (s.size() != 77 || !isSteiner(s, 22, 3)) {
            std::fprintf(stderr, "S(3,6,22) falsch aufgebaut\n");
            std::exit(2);
        }
        return s;
    }
    if (c == "626") {
        const Design s = inversive26();
        if (s.size() != 130 || !isSteiner(s, 26, 3)) {
            std::fprintf(stderr, "S(3,6,26) falsch aufgebaut\n");
            std::exit(2);
        }
        return s;
    }
    // The remaining codes have no design to start from, so improve() begins with distinct random
    // rows.
    return randomDesign(info.numbers, info.rows, seed);
}

// Only the table in the middle is computed. The codes and origins named in the closing text are
// fixed, so a change in startDesign() has to be carried over here by hand.
std::vector<std::string> readmeText(const std::vector<VewTableEntry>& table) {
    std::vector<std::string> t = {
        "Verkürzte Systeme (VEW)",
        "=======================",
        "",
        "Ein verkürztes System spielt n Systemzahlen nicht in allen Sechser-Reihen wie ein",
        "Vollsystem, sondern nur in einer ausgewählten Teilmenge der Reihen. Es kostet weniger,",
        "gibt aber nur eine Garantie: Wenn m der sechs Gewinnzahlen unter den n Systemzahlen sind,",
        "dann hat mindestens eine Reihe des Systems mindestens k Richtige.",
        "",
        "Jede Datei <Code>.txt beschreibt ein System: eine Zeile je Reihe, genau n Zeichen.",
        "Steht an Stelle j ein \"x\", gehört die j-te Zahl des Tipps (in der Reihenfolge der",
        "Tippzeile) zu dieser Reihe; \"-\" heißt, sie gehört nicht dazu. Jede Zeile hat genau",
        "sechs \"x\", keine zwei Zeilen sind gleich.",
        "",
        "Garantien",
        "---------",
        "",
        "Bei m Richtigen unter den n Systemzahlen mindestens k Richtige in einer Reihe; die",
        "Spalte \"m Richtige\" nennt k. Die Werte sind durch Prüfung aller Möglichkeiten",
        "ermittelt (jede Auswahl von m der n Systemzahlen gegen jede Reihe).",
        "",
    };
    for (const auto& line : formatVewTable(table)) t.push_back(line);
    const std::vector<std::string> tail = {
        "",
        "Ein Stern (*) heißt: Mit dieser Zahl an Reihen ist keine höhere Garantie möglich.",
        "Beweis über die Schönheim-Schranke (k = m) bzw. die Abzählschranke (jede Reihe",
        "erfasst nur eine bestimmte Zahl von m-Auswahlen).",
        "",
        "Entstehung der Systeme",
        "----------------------",
        "",
        "- 712: das kleine Witt-System S(5,6,12): je fünf der zwölf Zahlen liegen in genau",
        "  einer Reihe.",
        "- 711, 610, 609: die Reihen von S(5,6,12), die eine, zwei bzw. drei der zwölf Zahlen",
        "  nicht enthalten.",
        "- 622: das Steiner-System S(3,6,22): je drei Zahlen liegen in genau einer Reihe. Es ist",
        "  bis auf Umnummerierung eindeutig; mit 77 Reihen und der Garantie \"3 Richtige ->",
        "  Dreier\" gibt es daher kein besseres System.",
        "- 626: das Steiner-System S(3,6,26) (die Kreise der inversiven Ebene der Ordnung 5):",
        "  je drei Zahlen liegen in genau einer Reihe.",
        "- 612, 616, 710: durch Suche (simulierte Abkühlung) gefunden.",
        "",
        "Rangfolge bei der Suche: zuerst die Garantie bei 3 Richtigen so hoch wie möglich, dann",
        "bei 4, bei 5 und zuletzt bei 6 Richtigen, jeweils ohne eine frühere Stufe aufzugeben.",
        "Die Dateien erzeugt das Werkzeug tools/vew_search (feste Startwerte, wiederholbar).",
    };
    t.insert(t.end(), tail.begin(), tail.end());
    return t;
}

}  // namespace

// Returns 1 for wrong arguments or an unreadable existing definition, and 2 when a design fails
// its check or a file cannot be written.
int main(int argc, char** argv) {
    std::string out;
    std::string only;
    long iterations = 3000000;
    int attempts = 3;
    std::uint64_t seed = 20250405;
    // Options come as pairs of name and value, hence the step of 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i], val = argv[i + 1];
        if (opt == "--out") out = val;
        else if (opt == "--code") only = val;
        else if (opt == "--iterations") iterations = std::atol(val.c_str());
        else if (opt == "--attempts") attempts = std::atoi(val.c_str());
        else if (opt == "--seed") seed = std::strtoull(val.c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "unbekannte Option %s\n", opt.c_str());
            return 1;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "Aufruf: vew_search --out DIR [--code CODE] [--iterations N] [--attempts N] [--seed N]\n");
        return 1;
    }
    if (out.back() != '/') out += '/';

    std::vector<VewTableEntry> table;
    // The table gets an entry for every system even when --code selects one, because the README
    // always lists them all.
    for (const auto& info : vewSystems()) {
        std::string error;
        if (!only.empty() && info.code != only) {
            // Keep the shipped file of the other systems; its guarantee goes into the table.
            const auto def = loadVewDefinition(out, info, &error);
            if (!def) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            VewTableEntry e{info, computeVewGuarantee(*def), {}};
            for (int m = kVewFirstM; m <= kVewLastM; ++m)
                e.optimal[m] = vewGuaranteeIsOptimal(info.numbers, info.rows, m, e.guarantee.at(m));
            table.push_back(e);
            continue;
        }
        std::fprintf(stderr, "%s (%d Zahlen, %d Reihen)\n", info.code.c_str(), info.numbers, info.rows);
        Design d = startDesign(info, seed);
        d = improve(info, d, iterations, attempts, seed);
        VewDefinition def{info.numbers, d};
        // Rows in descending text order: the row with the first numbers comes first.
        std::vector<std::string> lines = formatVewDefinition(def);
        // "x" sorts after "-", so descending order puts "xx----" before "x-x---".
        std::sort(lines.begin(), lines.end(), std::greater<>());
        // Read back so that def holds the rows in the sorted order that is written below.
        def = *parseVewDefinition(lines, info.numbers, -1, nullptr);
        std::string check;
        // The finished text must pass the parser with the row count of the system list before it
        // replaces the file.
        if (!parseVewDefinition(formatVewDefinition(def), info.numbers, info.rows, &check)) {
            std::fprintf(stderr, "%s: %s\n", info.code.c_str(), check.c_str());
            return 2;
        }
        if (!writeTextLinesAtomic(out + vewFileName(info.code), formatVewDefinition(def), &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        // Computed from the design as written, not taken from the search, so the README states
        // what the file really gives.
        VewTableEntry e{info, computeVewGuarantee(def), {}};
        for (int m = kVewFirstM; m <= kVewLastM; ++m)
            e.optimal[m] = vewGuaranteeIsOptimal(info.numbers, info.rows, m, e.guarantee.at(m));
        std::fprintf(stderr, "  Garantie: 3->%d 4->%d 5->%d 6->%d\n", e.guarantee.at(3), e.guarantee.at(4),
                     e.guarantee.at(5), e.guarantee.at(6));
        table.push_back(e);
    }
    std::string error;
    // Written last, after every system has succeeded; an earlier error returns and leaves the old
    // README in place.
    if (!writeTextLinesAtomic(out + "README", readmeText(table), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return 0;
}

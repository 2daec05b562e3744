#pragma once
// The benchmark town: a seeded layout of buildings, props, resting boxes and trigger boxes round a
// square loop street (bench/town/ measures the runtime on it). The numbers are drawn exactly as the
// reference generator draws them, so both programs build the same town from the same seed.
#include <cstdint>
#include <string>
#include <vector>

namespace lt::town {

/// xorshift32, one independent stream per (seed, stream).
class Rng {
public:
    Rng(uint32_t seed, uint32_t stream);
    uint32_t next();
    /// a + (b − a)·u with u uniform in [0, 1), in double precision.
    double uni(double a, double b);

private:
    uint32_t m_s;
};

/// A box by centre and full size.
struct Box {
    double c[3];
    double s[3];
};

struct Layout {
    Box ground;
    std::vector<Box> buildings;  ///< 120
    std::vector<Box> props;      ///< 200, static
    std::vector<Box> boxes;      ///< 200, dynamic, 5 mm above the ground
    std::vector<Box> triggers;   ///< 30, along the loop
};

constexpr double kPitch = 13.5;
constexpr double kLoop = 33.75;  ///< half-size of the loop street's square
constexpr double kLoopLength = 8 * kLoop;

Layout makeLayout(uint32_t seed);
/// Distance from (x, z) to the loop street's centre line.
double loopDistance(double x, double z);
/// The point `s` metres along the loop and the heading there (x, z).
void loopPoint(double s, double& x, double& z, double& hx, double& hz);
/// The layout as CSV (header kind,i,cx,cy,cz,sx,sy,sz; 4 decimals): the text whose md5 both
/// programs compare.
std::string layoutCsv(const Layout& layout);

}  // namespace lt::town

/*
 * Draws a whole town from one seed and prints it as text. Buildings go on a jittered grid, props
 * and boxes are thrown at random and kept only where freeSpot() finds room, and triggers follow at
 * even steps from loopPoint(). All the random numbers come from one Rng stream, so adding,
 * dropping or reordering a single draw changes everything drawn after it.
 */
#include "TownLayout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lt::town {

Rng::Rng(uint32_t seed, uint32_t stream) : m_s(seed ^ static_cast<uint32_t>(stream * 2654435761u)) {
    // Zero is a fixed point of the shifts and xors in next(): the generator would return 0 for
    // ever.
    if (m_s == 0) m_s = 0x6D2B79F5u;
    for (int i = 0; i < 16; ++i) next();
}

uint32_t Rng::next() {
    m_s ^= m_s << 13;
    m_s ^= m_s >> 17;
    m_s ^= m_s << 5;
    return m_s;
}

double Rng::uni(double a, double b) { return a + (b - a) * (static_cast<double>(next()) / 4294967296.0); }

// Inside the square the nearest side belongs to the larger coordinate: (30, 10) gives 3.75.
// Outside, it is the distance to the square itself: (36.75, 37.75) is 3 and 4 beyond the corner,
// so 5.
double loopDistance(double x, double z) {
    const double ax = std::fabs(x), az = std::fabs(z);
    if (ax <= kLoop && az <= kLoop) return kLoop - std::fmax(ax, az);
    const double dx = std::fmax(ax - kLoop, 0.0), dz = std::fmax(az - kLoop, 0.0);
    return std::sqrt(dx * dx + dz * dz);
}

// Starts at the corner (-33.75, -33.75) and walks four sides of 67.5 m. For s = 100, seg is 1 and
// t is 32.5, which gives (33.75, -1.25) heading along +z.
void loopPoint(double s, double& x, double& z, double& hx, double& hz) {
    s = std::fmod(s, kLoopLength);
    const int seg = static_cast<int>(std::floor(s / (2 * kLoop)));
    const double t = s - seg * 2 * kLoop;
    switch (seg) {
        case 0: x = -kLoop + t, z = -kLoop, hx = 1, hz = 0; break;
        case 1: x = kLoop, z = -kLoop + t, hx = 0, hz = 1; break;
        case 2: x = kLoop - t, z = kLoop, hx = -1, hz = 0; break;
        default: x = -kLoop, z = kLoop - t, hx = 0, hz = -1; break;
    }
}

namespace {

Box box(double cx, double cy, double cz, double sx, double sy, double sz) { return {{cx, cy, cz}, {sx, sy, sz}}; }

// Tests only the new item's centre. Items are at most 1 m wide, so their half diagonals add up to
// at most 1.42 m, and the 1.5 m between centres (2.25 squared) keeps them from overlapping.
bool freeSpot(const Layout& l, const std::vector<const Box*>& placed, double x, double z) {
    for (const Box& b : l.buildings)
        if (std::fabs(x - b.c[0]) < b.s[0] * 0.5 + 1.0 && std::fabs(z - b.c[2]) < b.s[2] * 0.5 + 1.0) return false;
    if (loopDistance(x, z) < 2.5) return false;
    for (const Box* p : placed) {
        const double dx = x - p->c[0], dz = z - p->c[2];
        if (dx * dx + dz * dz < 2.25) return false;
    }
    return true;
}

void put(std::string& out, const char* kind, const std::vector<Box>& items) {
    char buf[32];
    auto fmt4 = [&](double v) {
        // Rounds to whole ten-thousandths, halves away from zero. The sign is printed on its own
        // because the integer part of -0.5 is 0 and would lose it.
        const long n = static_cast<long>(v >= 0 ? std::floor(v * 10000.0 + 0.5) : -std::floor(-v * 10000.0 + 0.5));
        std::snprintf(buf, sizeof buf, ",%s%ld.%04ld", n < 0 ? "-" : "", std::labs(n) / 10000, std::labs(n) % 10000);
        out += buf;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        out += kind;
        out += "," + std::to_string(i);
        for (double v : items[i].c) fmt4(v);
        for (double v : items[i].s) fmt4(v);
        out += '\n';
    }
}

}  // namespace

Layout makeLayout(uint32_t seed) {
    Layout l;
    Rng r(seed, 0);
    l.ground = box(0, -0.5, 0, 150, 1, 150);
    for (int row = 0; row < 11; ++row)
        for (int col = 0; col < 11; ++col) {
            if (row == 5 && col == 5) continue;  // the square inside the loop stays open
            const double w = r.uni(4, 12), d = r.uni(4, 12), h = r.uni(3, 9);
            // Keeps 0.75 m free to each cell edge, so neighbours stay at least 1.5 m apart: a
            // width of 4 may shift by 4 m, a width of 12 not at all.
            const double jx = (kPitch - w) * 0.5 - 0.75, jz = (kPitch - d) * 0.5 - 0.75;
            const double ox = r.uni(-jx, jx), oz = r.uni(-jz, jz);
            l.buildings.push_back(box((col - 5) * kPitch + ox, h * 0.5, (row - 5) * kPitch + oz, w, h, d));
        }
    // `placed` points into these vectors, so they must never reallocate while it is in use; the
    // reserve has to match the loop limits below.
    l.props.reserve(200);
    l.boxes.reserve(200);
    std::vector<const Box*> placed;
    while (l.props.size() < 200) {
        const double x = r.uni(-74, 74), z = r.uni(-74, 74);
        // Drawn before the spot is tested, so a rejected try uses up five numbers as well.
        const double sx = r.uni(0.5, 1), sy = r.uni(0.5, 1), sz = r.uni(0.5, 1);
        if (!freeSpot(l, placed, x, z)) continue;
        l.props.push_back(box(x, sy * 0.5, z, sx, sy, sz));
        placed.push_back(&l.props.back());
    }
    while (l.boxes.size() < 200) {
        const double x = r.uni(-74, 74), z = r.uni(-74, 74);
        if (!freeSpot(l, placed, x, z)) continue;
        l.boxes.push_back(box(x, 0.255, z, 0.5, 0.5, 0.5));
        placed.push_back(&l.boxes.back());
    }
    // 30 steps of 9 m make up the 270 m loop, and the half step at the start leaves the last
    // trigger, at 265.5, also 9 m from the first.
    for (int k = 0; k < 30; ++k) {
        double x, z, hx, hz;
        loopPoint(9.0 * k + 4.5, x, z, hx, hz);
        l.triggers.push_back(box(x, 1.5, z, 3, 3, 3));
    }
    return l;
}

std::string layoutCsv(const Layout& l) {
    std::string out = "kind,i,cx,cy,cz,sx,sy,sz\n";
    put(out, "buildings", l.buildings);
    put(out, "props", l.props);
    put(out, "boxes", l.boxes);
    put(out, "triggers", l.triggers);
    return out;
}

}  // namespace lt::town

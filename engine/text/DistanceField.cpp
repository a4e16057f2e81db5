/*
 * Computes, for each pixel of a coverage image, the distance to the edge of the covered area.
 * Pixels start from their own coverage: 0 when full, an estimate when partial, a huge value when
 * empty. Sweeps in both directions then hand edge pixels from neighbour to neighbour: a pixel
 * stores the vector from its edge pixel, and a neighbour's vector plus one step makes a candidate.
 * The passes update one Field in place, so a gain made early in a row already serves the pixels
 * visited after it.
 */
#include "text/DistanceField.h"

#include <cmath>
#include <utility>

// Gustavson and Strand's anti-aliased distance transform: the edge position inside a partly
// covered pixel is estimated from its coverage and gradient, then distances propagate in
// eight-neighbour passes until nothing improves.
namespace engine {
namespace {

constexpr double kSqrt2 = 1.4142136;
constexpr double kUnreached = 1000000.0;
// A candidate must win by more than this. Each accepted change therefore lowers a distance by over
// 0.001, which keeps rounding noise from running the sweeps forever.
constexpr double kEpsilon = 1e-3;

struct Field
{
    const std::vector<double>& image;
    std::vector<double> gradientX;
    std::vector<double> gradientY;
    // The vector from the nearest edge pixel found so far to this pixel. It starts as (0, 0),
    // which names the pixel itself.
    std::vector<int> distX;
    std::vector<int> distY;
    std::vector<double> dist;
    int width;
    int height;
};

void computeGradient(Field& f)
{
    const int w = f.width;
    const std::vector<double>& img = f.image;
    for (int y = 1; y < f.height - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
        {
            const int k = y * w + x;
            // Only partly covered pixels need an edge direction. The outermost rows and columns
            // lack neighbours and keep (0, 0), for which edgeDistance falls back to 0.5 - a.
            if (img[k] <= 0.0 || img[k] >= 1.0)
                continue;
            double gx = -img[k - w - 1] - kSqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1] +
                        kSqrt2 * img[k + 1] + img[k + w + 1];
            double gy = -img[k - w - 1] - kSqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1] +
                        kSqrt2 * img[k + w] + img[k + w + 1];
            const double length = gx * gx + gy * gy;
            if (length > 0.0)
            {
                const double root = std::sqrt(length);
                gx /= root;
                gy /= root;
            }
            f.gradientX[k] = gx;
            f.gradientY[k] = gy;
        }
}

// Distance from a pixel's centre to a straight edge with normal (gx, gy) that leaves the share a
// of the pixel covered; negative once more than half is covered. By symmetry the normal can be
// folded to gx >= gy > 0. Below a1 and above 1 - a1 the edge cuts off a corner triangle, in
// between it crosses two opposite sides. For a diagonal normal a1 is 0.5, and a = 0.125 gives
// 0.707 - 0.354, about 0.354.
double edgeDistance(double gx, double gy, double a)
{
    if (gx == 0.0 || gy == 0.0)
        return 0.5 - a;
    const double length = std::sqrt(gx * gx + gy * gy);
    if (length > 0.0)
    {
        gx /= length;
        gy /= length;
    }
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy)
        std::swap(gx, gy);
    const double a1 = 0.5 * gy / gx;
    if (a < a1)
        return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < 1.0 - a1)
        return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

// Distance from a pixel to the edge pixel that candidate `c` found, the candidate's vector being
// (xc, yc) and the pixel's (xi, yi).
double candidateDistance(const Field& f, int c, int xc, int yc, int xi, int yi)
{
    // Walks back along the candidate's vector: c = 57, vector (2, 1) and width 10 give 57 - 2 - 10
    // = 45.
    const int closest = c - xc - yc * f.width;
    if (closest < 0 || closest >= static_cast<int>(f.image.size()))
        return kUnreached;
    double a = f.image[closest];
    if (a > 1.0)
        a = 1.0;
    if (a < 0.0)
        a = 0.0;
    // A neighbour not reached yet has the vector (0, 0) and so names its own empty pixel, which is
    // no edge.
    if (a == 0.0)
        return kUnreached;
    const double dx = xi;
    const double dy = yi;
    const double di = std::sqrt(dx * dx + dy * dy);
    // For a separate pixel the vector itself serves as the edge normal. A fully covered pixel one
    // step to the left gives 1 + (0.5 - 1) = 0.5, the distance to its side.
    const double df = di == 0.0 ? edgeDistance(f.gradientX[closest], f.gradientY[closest], a) : edgeDistance(dx, dy, a);
    return di + df;
}

// Takes the candidate's edge pixel for `i` when it is closer; true when it was.
bool tryCandidate(Field& f, int i, int offset, int stepX, int stepY, double& oldDist)
{
    const int c = i + offset;
    const int cx = f.distX[c];
    const int cy = f.distY[c];
    const int nx = cx + stepX;
    const int ny = cy + stepY;
    const double newDist = candidateDistance(f, c, cx, cy, nx, ny);
    if (newDist >= oldDist - kEpsilon)
        return false;
    f.distX[i] = nx;
    f.distY[i] = ny;
    f.dist[i] = newDist;
    oldDist = newDist;
    return true;
}

bool forwardPass(Field& f)
{
    const int w = f.width;
    bool changed = false;
    for (int y = 1; y < f.height; ++y)
    {
        int i = y * w;
        double old = f.dist[i];
        if (old > 0.0)
        {
            changed |= tryCandidate(f, i, -w, 0, 1, old);
            if (w > 1)
                changed |= tryCandidate(f, i, -w + 1, -1, 1, old);
        }
        ++i;
        for (int x = 1; x < w - 1; ++x, ++i)
        {
            old = f.dist[i];
            // Pixels at least half covered start at 0 or less and are final.
            if (old <= 0.0)
                continue;
            changed |= tryCandidate(f, i, -1, 1, 0, old);
            changed |= tryCandidate(f, i, -w - 1, 1, 1, old);
            changed |= tryCandidate(f, i, -w, 0, 1, old);
            changed |= tryCandidate(f, i, -w + 1, -1, 1, old);
        }
        if (w > 1)
        {
            old = f.dist[i];
            if (old > 0.0)
            {
                changed |= tryCandidate(f, i, -1, 1, 0, old);
                changed |= tryCandidate(f, i, -w - 1, 1, 1, old);
                changed |= tryCandidate(f, i, -w, 0, 1, old);
            }
        }
        // The row is swept again from the right, because the first sweep takes candidates only
        // from the left and from the row above.
        i = y * w + w - 2;
        for (int x = w - 2; x >= 0; --x, --i)
        {
            old = f.dist[i];
            if (old > 0.0)
                changed |= tryCandidate(f, i, 1, -1, 0, old);
        }
    }
    return changed;
}

bool backwardPass(Field& f)
{
    const int w = f.width;
    bool changed = false;
    // The last row has none below it; its values come from the forward pass, just as row 0 gets
    // its own here.
    for (int y = f.height - 2; y >= 0; --y)
    {
        int i = y * w + w - 1;
        double old = f.dist[i];
        if (old > 0.0)
        {
            changed |= tryCandidate(f, i, w, 0, -1, old);
            if (w > 1)
                changed |= tryCandidate(f, i, w - 1, 1, -1, old);
        }
        --i;
        for (int x = w - 2; x > 0; --x, --i)
        {
            old = f.dist[i];
            if (old <= 0.0)
                continue;
            changed |= tryCandidate(f, i, 1, -1, 0, old);
            changed |= tryCandidate(f, i, w + 1, -1, -1, old);
            changed |= tryCandidate(f, i, w, 0, -1, old);
            changed |= tryCandidate(f, i, w - 1, 1, -1, old);
        }
        if (w > 1)
        {
            old = f.dist[i];
            if (old > 0.0)
            {
                changed |= tryCandidate(f, i, 1, -1, 0, old);
                changed |= tryCandidate(f, i, w + 1, -1, -1, old);
                changed |= tryCandidate(f, i, w, 0, -1, old);
            }
        }
        i = y * w + 1;
        for (int x = 1; x < w; ++x, ++i)
        {
            old = f.dist[i];
            if (old > 0.0)
                changed |= tryCandidate(f, i, -1, 1, 0, old);
        }
    }
    return changed;
}

} // namespace

std::vector<double> distanceToCoverage(const std::vector<double>& coverage, int width, int height)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || coverage.size() < count)
        return {};
    Field f{coverage, std::vector<double>(count, 0.0), std::vector<double>(count, 0.0), std::vector<int>(count, 0),
            std::vector<int>(count, 0), std::vector<double>(count, 0.0), width, height};
    computeGradient(f);
    for (std::size_t i = 0; i < count; ++i)
    {
        // In an image without any coverage this value stays everywhere, as no candidate can beat
        // it.
        if (coverage[i] <= 0.0)
            f.dist[i] = kUnreached;
        else if (coverage[i] < 1.0)
            f.dist[i] = edgeDistance(f.gradientX[i], f.gradientY[i], coverage[i]);
    }
    bool changed = true;
    while (changed)
    {
        changed = forwardPass(f);
        // backwardPass stands first in the expression so that it runs even when the forward pass
        // has already changed something.
        changed = backwardPass(f) || changed;
    }
    return f.dist;
}

} // namespace engine

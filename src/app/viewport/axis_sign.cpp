#include "app/viewport/axis_sign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kes::editor {
namespace {

constexpr float kLineLength = 21;
constexpr float kLetterDistance = 29;
constexpr float kLineWidth = 2.5f;
constexpr float kLetterStroke = 1.8f;
// How much wider than what it edges the dark edge is.
constexpr float kEdge = 3;
constexpr float kDisc[4] = {0.10f, 0.10f, 0.12f, 0.60f};
constexpr float kEdgeColour[4] = {0.03f, 0.03f, 0.03f, 0.90f};

// The strokes of X, Y and Z in a box 8 pixels wide and 10 high round the
// letter's middle, y down.
struct Stroke {
    float x0, y0, x1, y1;
};
constexpr Stroke kX[] = {{-4, -5, 4, 5}, {-4, 5, 4, -5}};
constexpr Stroke kY[] = {{-4, -5, 0, 0}, {4, -5, 0, 0}, {0, 0, 0, 5}};
constexpr Stroke kZ[] = {{-4, -5, 4, -5}, {4, -5, -4, 5}, {-4, 5, 4, 5}};

const float* axisColour(int axis)
{
    return axis == 0 ? overlay_colour::kAxisX : axis == 1 ? overlay_colour::kAxisY : overlay_colour::kAxisZ;
}

void put(std::vector<OverlayVertex>& out, const QPointF& p, const float* c)
{
    out.push_back({static_cast<float>(p.x()), static_cast<float>(p.y()), 0, c[0], c[1], c[2], c[3]});
}

// A line from `a` to `b` as a quad `width` wide, reaching `width` / 2 past
// each end.
void segment(std::vector<OverlayVertex>& out, const QPointF& a, const QPointF& b, float width, const float* colour)
{
    QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    along = length > 1e-6 ? along / length : QPointF(1, 0);
    const QPointF half = along * (width / 2.0);
    const QPointF side(-half.y(), half.x());
    const QPointF p0 = a - half - side, p1 = a - half + side, p2 = b + half + side, p3 = b + half - side;
    for (const QPointF& p : {p0, p1, p2, p0, p2, p3})
        put(out, p, colour);
}

template <std::size_t N>
void letter(std::vector<OverlayVertex>& out, const Stroke (&strokes)[N], const QPointF& at, float width,
            const float* colour)
{
    for (const Stroke& s : strokes)
        segment(out, at + QPointF(s.x0, s.y0), at + QPointF(s.x1, s.y1), width, colour);
}

void letterOf(std::vector<OverlayVertex>& out, int axis, const QPointF& at, float width, const float* colour)
{
    if (axis == 0)
        letter(out, kX, at, width, colour);
    else if (axis == 1)
        letter(out, kY, at, width, colour);
    else
        letter(out, kZ, at, width, colour);
}

} // namespace

AxisSignLayout axisSignLayout(const QMatrix4x4& view, const QSize& viewSize)
{
    AxisSignLayout layout;
    const double r = kAxisSignRadius + kAxisSignMargin;
    layout.centre = QPointF(r, viewSize.height() - r);
    for (int axis = 0; axis < 3; ++axis) {
        // The view's rows are the eye's right, up and backward directions:
        // the axis's place on the screen, y down.
        const QPointF onScreen(view(0, axis), -view(1, axis));
        layout.ends[static_cast<std::size_t>(axis)] = layout.centre + onScreen * kLineLength;
        layout.letters[static_cast<std::size_t>(axis)] = layout.centre + onScreen * kLetterDistance;
    }
    return layout;
}

std::vector<OverlayVertex> axisSignTriangles(const QMatrix4x4& view, const QSize& viewSize)
{
    const AxisSignLayout layout = axisSignLayout(view, viewSize);
    std::vector<OverlayVertex> out;
    constexpr int kSegments = 40;
    for (int i = 0; i < kSegments; ++i) {
        const double a0 = 2 * std::numbers::pi * i / kSegments, a1 = 2 * std::numbers::pi * (i + 1) / kSegments;
        put(out, layout.centre, kDisc);
        put(out, layout.centre + kAxisSignRadius * QPointF(std::cos(a0), std::sin(a0)), kDisc);
        put(out, layout.centre + kAxisSignRadius * QPointF(std::cos(a1), std::sin(a1)), kDisc);
    }
    // The farthest axis first, so the nearer ones cross over it.
    std::array<int, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return view(2, a) < view(2, b); });
    for (int axis : order) {
        const auto i = static_cast<std::size_t>(axis);
        const float* colour = axisColour(axis);
        // A letter a little lighter than its line, so it reads as text.
        const float light[4] = {colour[0] + (1 - colour[0]) * 0.35f, colour[1] + (1 - colour[1]) * 0.35f,
                                colour[2] + (1 - colour[2]) * 0.35f, 1};
        segment(out, layout.centre, layout.ends[i], kLineWidth + kEdge, kEdgeColour);
        letterOf(out, axis, layout.letters[i], kLetterStroke + kEdge, kEdgeColour);
        segment(out, layout.centre, layout.ends[i], kLineWidth, colour);
        letterOf(out, axis, layout.letters[i], kLetterStroke, light);
    }
    return out;
}

} // namespace kes::editor

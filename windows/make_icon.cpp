// Writes the saver's icon, tavelo.ico, at build time: the picture that the saver draws, at
// 256x256, 48x48, 32x32 and 16x16 pixels, each drawn at its own size rather than shrunk from
// another. A few copies of one self-crossing polygon, each a little further along its path, each
// filled white (alternate filling, as the saver's polygons are) and outlined in black, piled on
// a black ground. Every size is 32-bit pixels with an all-opaque mask, which every 32- and
// 64-bit Windows shows as they are (the large sizes for the Explorer's big views and scaled
// screens).
//
// A plain host program, so that the cross build needs no image tool: `make_icon OUT.ico`, or
// `make_icon --ppm SIZE OUT.ppm` for one size as a picture to look at.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct PointF {
    double x, y;
};

// The polygon's corners on a square of side 1, and how far each copy lies from the one before.
// Self-crossing, as the saver's polygons mostly are, so that the alternate filling cuts it into
// triangles.
const PointF kCorners[] = {{0.02, 0.06}, {0.98, 0.66}, {0.80, 0.02}, {0.34, 0.98}, {0.02, 0.58}};
constexpr double kStepX = 0.18;
constexpr double kStepY = 0.14;

// Two copies where there is room for them to be told apart, one at the smallest size, and a
// pile of four at the largest, closer together, as the saver's screen shows them.
int Copies(int size) { return size >= 128 ? 4 : size >= 32 ? 2 : 1; }
double Step(int size) { return size >= 128 ? 0.6 : 1.0; }

// The outline's width in pixels: one, as the saver's pen, up to 48x48; at the largest size a
// one-pixel line would all but vanish when the system shrinks the image for a view.
int PenWidth(int size) { return size >= 128 ? size / 64 : 1; }

// One image: 0 black, 1 white, row 0 at the top.
using Picture = std::vector<std::vector<std::uint8_t>>;

// The corners of one copy in pixels. Each copy lies a step right of and above the one before,
// and the polygon is shrunk by the steps, so that the pile as a whole fills the square.
std::vector<PointF> CopyCorners(int copy, int size) {
    int steps = Copies(size) - 1;
    double stepX = kStepX * Step(size);
    double stepY = kStepY * Step(size);
    double scaleX = 1.0 - steps * stepX;
    double scaleY = 1.0 - steps * stepY;
    double shiftX = copy * stepX;
    double shiftY = (steps - copy) * stepY;
    std::vector<PointF> corners;
    for (const PointF& c : kCorners)
        corners.push_back({(c.x * scaleX + shiftX) * size, (c.y * scaleY + shiftY) * size});
    return corners;
}

// Alternate filling: a pixel whose centre lies inside an odd number of edges' crossings.
bool Inside(const std::vector<PointF>& corners, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const PointF& a = corners[i];
        const PointF& b = corners[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// A black line between two corners, the pixels nearest to it, as a square pen of the size's
// width draws it, but only over `below`: what lay there before this copy. On the black ground a
// black outline cannot be seen, and at these sizes it would only thin the shape.
void Line(Picture& picture, const Picture& below, PointF a, PointF b) {
    int size = static_cast<int>(picture.size());
    int pen = PenWidth(size);
    int steps = static_cast<int>(std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y))));
    for (int i = 0; i <= steps; ++i) {
        double t = steps == 0 ? 0 : static_cast<double>(i) / steps;
        int left = static_cast<int>(std::floor(a.x + (b.x - a.x) * t)) - (pen - 1) / 2;
        int top = static_cast<int>(std::floor(a.y + (b.y - a.y) * t)) - (pen - 1) / 2;
        for (int y = top; y < top + pen; ++y)
            for (int x = left; x < left + pen; ++x)
                if (x >= 0 && y >= 0 && x < size && y < size && below[y][x] != 0) picture[y][x] = 0;
    }
}

Picture Draw(int size) {
    Picture picture(size, std::vector<std::uint8_t>(size, 0));
    for (int copy = 0; copy < Copies(size); ++copy) {
        std::vector<PointF> corners = CopyCorners(copy, size);
        Picture below = picture;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (Inside(corners, x + 0.5, y + 0.5)) picture[y][x] = 1;
        for (std::size_t i = 0; i < corners.size(); ++i)
            Line(picture, below, corners[i], corners[(i + 1) % corners.size()]);
    }
    return picture;
}

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One image of the icon file: a BITMAPINFOHEADER of twice the height (the colours, then the
// mask), 32-bit BGRA rows from the bottom up, then the mask's rows, all zero: every pixel shows.
std::string IconImage(const Picture& picture) {
    int size = static_cast<int>(picture.size());
    int maskRow = ((size + 31) / 32) * 4;
    std::string out;
    Put32(out, 40);
    Put32(out, size);
    Put32(out, 2 * size);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, size * size * 4 + maskRow * size);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            char level = picture[y][x] != 0 ? '\xFF' : '\0';
            out += level;
            out += level;
            out += level;
            out += '\xFF';
        }
    out.append(static_cast<std::size_t>(maskRow * size), '\0');
    return out;
}

// The icon file: its header, one entry a size (a width and height of 256 are written as 0),
// then the images.
std::string IconFile(const std::vector<int>& sizes) {
    std::vector<std::string> images;
    for (int size : sizes) images.push_back(IconImage(Draw(size)));
    std::string out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out += static_cast<char>(sizes[i] & 0xFF);
        out += static_cast<char>(sizes[i] & 0xFF);
        out += '\0';
        out += '\0';
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string& image : images) out += image;
    return out;
}

std::string Ppm(const Picture& picture) {
    std::string out =
        "P5\n" + std::to_string(picture.size()) + " " + std::to_string(picture.size()) + "\n255\n";
    for (const auto& row : picture)
        for (std::uint8_t pixel : row) out += pixel != 0 ? '\xFF' : '\0';
    return out;
}

bool Write(const char* path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
    bool written = false;
    if (argc == 2) written = Write(argv[1], IconFile({256, 48, 32, 16}));
    else if (argc == 4 && std::strcmp(argv[1], "--ppm") == 0)
        written = Write(argv[3], Ppm(Draw(std::atoi(argv[2]))));
    else {
        std::fprintf(stderr, "usage: make_icon OUT.ico | make_icon --ppm SIZE OUT.ppm\n");
        return 2;
    }
    if (!written) std::fprintf(stderr, "make_icon: cannot write the output\n");
    return written ? 0 : 1;
}

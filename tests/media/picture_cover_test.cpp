// The asset build's record of solid and empty parts: read into pieces, and
// used by sprites to send solid parts unblended and empty ones not at all.
#include "engine/media/picture_cover.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/media/image_texture.h"
#include "engine/media/sprite.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

TEST(PictureCover, CellsBecomeFewRectanglesInTextureSpace) {
    // 100 x 64 pixels in cells of 32: four columns (the last 4 pixels wide), two rows.
    PictureCover c = parsePictureCover(32, 4, 2, "2s1m1e/2s2e", 100, 64);
    ASSERT_TRUE(c.known);
    EXPECT_FALSE(c.solid);
    ASSERT_EQ(c.pieces.size(), 2u);
    // The solid columns of both rows are one rectangle; the mixed cell another.
    int solid = 0;
    for (const PicturePiece& p : c.pieces) {
        if (p.solid) {
            ++solid;
            EXPECT_EQ(p.uv, (Rect{0, 0, 0.64f, 1}));
        } else {
            EXPECT_EQ(p.uv, (Rect{0.64f, 0, 0.32f, 0.5f}));
        }
    }
    EXPECT_EQ(solid, 1);

    PictureCover all = parsePictureCover(32, 4, 2, "4s/4s", 100, 64);
    EXPECT_TRUE(all.known);
    EXPECT_TRUE(all.solid);
    EXPECT_TRUE(all.pieces.empty());
}

TEST(PictureCover, MalformedOrMisfittingLinesAreUnknown) {
    struct Case {
        const char* what;
        int cell, columns, rows;
        const char* cells;
        int width, height;
    } cases[] = {
        {"columns do not fit the width", 32, 3, 2, "3s/3s", 100, 64},
        {"rows do not fit the height", 32, 4, 3, "4s/4s/4s", 100, 64},
        {"a row too short", 32, 4, 2, "3s/4s", 100, 64},
        {"a row too long", 32, 4, 2, "5s/4s", 100, 64},
        {"a row missing", 32, 4, 2, "4s", 100, 64},
        {"an unknown letter", 32, 4, 2, "4x/4s", 100, 64},
        {"a count of nothing", 32, 4, 2, "0s4s/4s", 100, 64},
        {"no count", 32, 4, 2, "s3s/4s", 100, 64},
        {"a count past the row", 32, 4, 2, "99999999999s/4s", 100, 64},
        {"no cell size", 0, 4, 2, "4s/4s", 100, 64},
        {"empty", 32, 4, 2, "", 100, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(
            parsePictureCover(c.cell, c.columns, c.rows, c.cells, c.width, c.height).known);
    }
}

// A canvas that takes pictures piece by piece, as a window's does.
class PieceCanvas : public RecordingCanvas {
  public:
    bool drawsPieces() const override { return true; }
};

class PictureCoverDrawTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        writePicture(dir / "wall.png", 128, 64, [](int, int) { return kRed; });
        writePicture(dir / "solid.png", 64, 64, [](int, int) { return kRed; });
        writePicture(dir / "stale.png", 64, 64, [](int, int) { return kRed; });
        std::ofstream(dir / kPictureCoverIndex) << "# test\n"
                                                << "wall.png 32 4 2 1e1m2s/4s\n"
                                                << "solid.png 32 2 2 2s/2s\n"
                                                << "stale.png 32 4 4 4s/4s/4s/4s\n"
                                                << "broken\n";
    }
};

TEST_F(PictureCoverDrawTest, SolidPiecesGoUnblendedEmptyOnesNotAtAll) {
    Sprite* s = Sprite::create("wall.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 100);
    PieceCanvas canvas;
    s->visit(canvas, Affine::identity());
    ASSERT_EQ(canvas.calls().size(), 2u);
    const auto& solid = canvas.calls()[0];
    const auto& mixed = canvas.calls()[1];
    EXPECT_EQ(solid.blend, BlendMode::None);
    EXPECT_EQ(mixed.blend, BlendMode::Alpha);
    auto area = [](const RecordingCanvas::Call& c) {
        double a = 0;
        for (size_t q = 0; q + 3 < c.vertices.size(); q += 4)
            a += (c.vertices[q + 1].x - c.vertices[q].x) * (c.vertices[q + 2].y - c.vertices[q].y);
        return std::abs(a);
    };
    // 64 x 32 points: the top row's two solid cells and the whole bottom row
    // (16 x 16 points a cell), the mixed cell, and one empty cell left out.
    EXPECT_DOUBLE_EQ(area(solid), 16.0 * 16 * 6);
    EXPECT_DOUBLE_EQ(area(mixed), 16.0 * 16);
    // The mixed cell is the top row's second: x 16..32 of the sprite from
    // its left edge (68), y 16..32 from its bottom (84), u 0.25..0.5, v 0..0.5.
    float minX = 1e9f, minY = 1e9f, minU = 1, maxV = 0;
    for (const Vertex& v : mixed.vertices) {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        minU = std::min(minU, v.u);
        maxV = std::max(maxV, v.v);
    }
    EXPECT_FLOAT_EQ(minX, 84);
    EXPECT_FLOAT_EQ(minY, 100);
    EXPECT_FLOAT_EQ(minU, 0.25f);
    EXPECT_FLOAT_EQ(maxV, 0.5f);

    // Faded, nothing goes unblended; on a canvas that takes pictures whole,
    // the picture is one quad.
    s->setOpacity(200);
    PieceCanvas faded;
    s->visit(faded, Affine::identity());
    ASSERT_EQ(faded.calls().size(), 2u);
    EXPECT_EQ(faded.calls()[0].blend, BlendMode::Alpha);
    RecordingCanvas whole;
    s->visit(whole, Affine::identity());
    ASSERT_EQ(whole.calls().size(), 1u);
    EXPECT_EQ(whole.calls()[0].vertices.size(), 4u);
}

TEST_F(PictureCoverDrawTest, AllSolidIsOpaqueBeforeDecodingAndAStaleLineIsDrawnWhole) {
    LogRecorder log;
    auto* solid = dynamic_cast<ImageTexture*>(TextureCache::shared().add("solid.png"));
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->isDecoded());
    EXPECT_TRUE(solid->isOpaque());
    EXPECT_EQ(solid->pieces(), nullptr);

    auto* stale = dynamic_cast<ImageTexture*>(TextureCache::shared().add("stale.png"));
    ASSERT_NE(stale, nullptr);
    EXPECT_FALSE(stale->isOpaque());
    EXPECT_EQ(stale->pieces(), nullptr);
    EXPECT_TRUE(log.contains("'stale.png' does not fit its 64 x 64 pixels")) << log.lines.size();
    EXPECT_TRUE(log.contains("1 unreadable lines skipped"));
}

}  // namespace

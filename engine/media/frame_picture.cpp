/*
 * Holds one frame's pixels in a State shared by the copies of a FramePicture, either as a surface
 * of its own or as memory on loan. A picture starts out arrived (holding) or pending (arriving); a
 * pending one is settled once, by arrive() or fail(), and that runs the waiters. takePixels() then
 * hands the owned surface over, or copies the lent pixels and returns the loan. There is no lock
 * here, so callers must keep to the threads named in the header.
 */
#include "engine/media/frame_picture.h"

#include <SDL.h>

#include <cstring>
#include <utility>
#include <vector>

namespace engine {
namespace {

// An upright copy in the pixels' own format (null, with SDL's error, when
// there is no memory for it).
SDL_Surface* copyUpright(const LentPixels& lent) {
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, lent.width, lent.height, 32, lent.format);
    if (!copy) return nullptr;
    // Only the pixels of a row are copied, since the two pitches may differ by their padding.
    const size_t row = static_cast<size_t>(lent.width) * 4;
    for (int y = 0; y < lent.height; ++y) {
        // With 3 rows stored bottom first, row 0 of the copy comes from row 2, row 1 from row 1
        // and row 2 from row 0.
        const int from = lent.bottomUp ? lent.height - 1 - y : y;
        std::memcpy(static_cast<unsigned char*>(copy->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(copy->pitch),
                    lent.data + static_cast<size_t>(from) * static_cast<size_t>(lent.pitch), row);
    }
    return copy;
}

}  // namespace

// At most one of owned and lent.data is set. With both empty after arrival, the pixels were taken
// or failure says why there are none.
struct FramePicture::State {
    int width = 0, height = 0;
    bool arrived = false;
    SDL_Surface* owned = nullptr;
    LentPixels lent;
    std::string failure;
    std::function<void()> hurry;
    std::vector<std::function<void()>> waiting;

    ~State() {
        SDL_FreeSurface(owned);
        giveBack();
    }
    // The loan is emptied before the callback runs, so the lender is told once, even if the
    // callback leads back here.
    void giveBack() {
        std::function<void()> back = std::move(lent.giveBack);
        lent = {};
        if (back) back();
    }
    // Marks the picture arrived before running the waiters, so one that calls whenArrived() again
    // runs at once instead of joining a list already handled. Dropping hurry releases what it
    // captured.
    void settle() {
        arrived = true;
        hurry = nullptr;
        // A waiter may hold the last other copy of this picture.
        std::vector<std::function<void()>> then = std::move(waiting);
        // The loop below walks the local list, not the member.
        waiting.clear();
        for (auto& f : then) f();
    }
};

FramePicture FramePicture::holding(SDL_Surface* owned) {
    FramePicture picture;
    if (!owned) return picture;
    picture.state_ = std::make_shared<State>();
    picture.state_->width = owned->w;
    picture.state_->height = owned->h;
    picture.state_->owned = owned;
    picture.state_->arrived = true;
    return picture;
}

FramePicture FramePicture::arriving(int width, int height, std::function<void()> hurry) {
    FramePicture picture;
    picture.state_ = std::make_shared<State>();
    picture.state_->width = width;
    picture.state_->height = height;
    picture.state_->hurry = std::move(hurry);
    return picture;
}

int FramePicture::width() const {
    return state_ ? state_->width : 0;
}

int FramePicture::height() const {
    return state_ ? state_->height : 0;
}

void FramePicture::arrive(SDL_Surface* owned) {
    // The surface belongs to this call whatever happens, so one that is not wanted, such as a
    // second arrival, is freed.
    if (!state_ || state_->arrived) {
        SDL_FreeSurface(owned);
        return;
    }
    if (!owned) {
        fail("the frame could not be read back");
        return;
    }
    state_->owned = owned;
    state_->settle();
}

void FramePicture::arrive(LentPixels lent) {
    // A refused loan is still given back, or the lender would wait for its buffer for good.
    // Missing data on a pending picture also counts as a failed read, so its waiters run.
    if (!state_ || state_->arrived || !lent.data) {
        if (lent.giveBack) lent.giveBack();
        if (state_ && !state_->arrived) fail("the frame could not be read back");
        return;
    }
    state_->lent = std::move(lent);
    state_->settle();
}

void FramePicture::fail(std::string why) {
    if (!state_ || state_->arrived) return;
    state_->failure = std::move(why);
    state_->settle();
}

bool FramePicture::arrived() const {
    return !state_ || state_->arrived;
}

void FramePicture::whenArrived(std::function<void()> then) {
    if (arrived()) {
        then();
        return;
    }
    state_->waiting.push_back(std::move(then));
}

void FramePicture::hurry() {
    if (arrived() || !state_->hurry) return;
    // Kept alive across the call: arriving clears it.
    std::function<void()> now = state_->hurry;
    now();
}

SDL_Surface* FramePicture::takePixels(std::string& error) {
    if (!state_) {
        error = "there is no picture";
        return nullptr;
    }
    State& s = *state_;
    // The exchange leaves null behind, so a second call falls through to the error below.
    if (s.owned) return std::exchange(s.owned, nullptr);
    if (!s.lent.data) {
        error = !s.failure.empty() ? s.failure
                : s.arrived        ? "the picture's pixels were taken already"
                                   : "the picture's pixels have not arrived";
        return nullptr;
    }
    SDL_Surface* copy = copyUpright(s.lent);
    if (!copy) error = std::string("no memory for a copy of the picture: ") + SDL_GetError();
    // Returned even when the copy failed: the lender gets its buffer back, and the pixels can't be
    // asked for again.
    s.giveBack();
    return copy;
}

void FramePicture::ownPixels() {
    if (!state_ || !state_->lent.data) return;
    // Without memory for the copy the picture is lost, not left pointing
    // at a buffer that goes.
    state_->owned = copyUpright(state_->lent);
    if (!state_->owned) state_->failure = "no memory for a copy of the picture";
    state_->giveBack();
}

Color4 FramePicture::pixelAt(int x, int y) const {
    if (!state_ || x < 0 || y < 0 || x >= state_->width || y >= state_->height) return {0, 0, 0, 0};
    const State& s = *state_;
    const unsigned char* at = nullptr;
    uint32_t format = 0;
    if (s.owned) {
        at = static_cast<const unsigned char*>(s.owned->pixels) +
             static_cast<size_t>(y) * static_cast<size_t>(s.owned->pitch);
        format = s.owned->format->format;
    } else if (s.lent.data) {
        // The caller counts rows from the top: in a bottom-up frame 1080 high, y = 0 is stored row
        // 1079.
        const int row = s.lent.bottomUp ? s.lent.height - 1 - y : y;
        at = s.lent.data + static_cast<size_t>(row) * static_cast<size_t>(s.lent.pitch);
        format = s.lent.format;
    } else {
        return {0, 0, 0, 0};
    }
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    if (!f) return {0, 0, 0, 0};
    Uint32 value = 0;
    // Copied bytewise, so the address needs no alignment; value starts at zero for formats of
    // fewer than 4 bytes a pixel.
    std::memcpy(&value, at + static_cast<size_t>(x) * f->BytesPerPixel, f->BytesPerPixel);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(value, f, &r, &g, &b, &a);
    SDL_FreeFormat(f);
    return {r, g, b, a};
}

}  // namespace engine

/*
 * Brings the changed parts of a frame onto an SDL window. frameChanged gathers areas until present
 * turns them into pixel rectangles with areasToSend, clears the pending state and passes them to
 * the presenter's own send. That uploads them to a streaming texture or blits them into the
 * window's surface, and adds to pixelsSent_. make chooses between the two by creating a renderer
 * and looking at what it got. Both readBack methods present first, so that their picture includes
 * the pending changes.
 */
#include "host/window_presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Beyond this many areas, one box around them all.
constexpr std::size_t kMaxAreas = 16;

// Keeps a copy of the frame in a streaming texture and draws the window from it. It owns the
// renderer passed to it; send creates the texture, and creates it again when the frame's size
// changes.
class TexturePresenter final : public WindowPresenter {
public:
    TexturePresenter(SDL_Renderer* renderer, std::string name) : renderer_(renderer), name_(std::move(name)) {}
    ~TexturePresenter() override {
        // The texture belongs to the renderer, so it goes first; after SDL_DestroyRenderer its
        // pointer would no longer be valid.
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }
    Way way() const override { return Way::texture; }
    std::string description() const override { return "SDL's " + name_ + " renderer"; }
    bool outputSize(int& w, int& h) const override { return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0; }

    rt::Result<rt::PixelImage> readBack(const rt::PixelImage& frame, const WindowFit& fit) override {
        int w = 0, h = 0;
        if (!outputSize(w, h) || w <= 0 || h <= 0)
            return rt::Status::failure(sdlError("cannot tell the window's size"));
        // Draw the texture (what was sent of the frame) into the window again and read it
        // before it is shown: what SDL shows is what is read.
        present(frame, fit);
        // present() sends nothing when nothing is pending; without a texture there would be
        // nothing to draw, so the whole frame is sent.
        if (!texture_) send(frame, fit, {}, true);
        draw(fit);
        rt::PixelImage shot = *rt::PixelImage::make(w, h);
        const int read =
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.data.data(), shot.stride);
        SDL_RenderPresent(renderer_);
        if (read != 0) return rt::Status::failure(sdlError("cannot read the window's picture"));
        return shot;
    }

protected:
    void send(const rt::PixelImage& frame, const WindowFit& fit, const std::vector<SDL_Rect>& areas,
              bool whole) override {
        if (!texture_ || textureWidth_ != frame.width || textureHeight_ != frame.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            // ARGB8888 is Cairo's premultiplied ARGB32 on a little-endian machine; the frame
            // replaces the window's contents, so nothing is blended.
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                         frame.height);
            // texture_ is null here, so the next send takes this branch again and retries.
            if (!texture_) return;
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
            textureWidth_ = frame.width;
            textureHeight_ = frame.height;
            // A new texture has no contents yet, and sending just the areas would leave the rest
            // undefined. A change from 800x600 to 1024x768 therefore uploads all 1024x768 pixels.
            whole = true;
        }
        if (whole) {
            SDL_UpdateTexture(texture_, nullptr, frame.data.data(), frame.stride);
            pixelsSent_ += static_cast<long long>(frame.width) * frame.height;
        } else {
            for (const SDL_Rect& r : areas) {
                // Rows are stride bytes apart and a pixel is 4 bytes: with a stride of 3200, an
                // area at x 10, y 2 starts at byte 6400 + 40 = 6440. SDL gets the frame's stride,
                // since the area's rows still lie a full frame row apart.
                const std::uint8_t* from = frame.data.data() + static_cast<std::size_t>(r.y) * frame.stride + r.x * 4;
                SDL_UpdateTexture(texture_, &r, from, frame.stride);
                pixelsSent_ += static_cast<long long>(r.w) * r.h;
            }
        }
        draw(fit);
        SDL_RenderPresent(renderer_);
    }

    // A GL back buffer is undefined after a present, so the window is drawn whole from the
    // texture each time; only the upload is partial.
    void draw(const WindowFit& fit) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect dst{fit.x, fit.y, fit.width, fit.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }

private:
    SDL_Renderer* renderer_;
    std::string name_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
};

// Copies the frame straight into the window's surface. It borrows the window, which has to outlive
// it, and keeps no pointer to the surface between calls.
class SurfacePresenter final : public WindowPresenter {
public:
    SurfacePresenter(SDL_Window* window, std::string why) : window_(window), why_(std::move(why)) {}
    Way way() const override { return Way::surface; }
    std::string description() const override { return "the window's surface (" + why_ + ")"; }
    bool outputSize(int& w, int& h) const override {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        return w > 0 && h > 0;
    }

    rt::Result<rt::PixelImage> readBack(const rt::PixelImage& frame, const WindowFit& fit) override {
        // The surface holds what the window shows: what was sent, area by area.
        present(frame, fit);
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return rt::Status::failure(sdlError("cannot reach the window's surface"));
        rt::PixelImage shot = *rt::PixelImage::make(surface->w, surface->h);
        if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_ARGB8888, shot.data.data(), shot.stride) != 0)
            return rt::Status::failure(sdlError("cannot read the window's picture"));
        // The window's surface has no alpha: every pixel shown is opaque.
        for (std::size_t i = 3; i < shot.data.size(); i += 4) shot.data[i] = 0xff;
        return shot;
    }

protected:
    void send(const rt::PixelImage& frame, const WindowFit& fit, const std::vector<SDL_Rect>& areas,
              bool whole) override {
        // The surface is made anew when the window's size changes; SDL hands the current one.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || frame.width <= 0 || frame.height <= 0) return;
        // A surface laid over the frame's own pixels, without a copy; freeing it below leaves them
        // alone. SDL takes a mutable pointer, hence the const_cast, but a blit source is not
        // written to.
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(frame.data.data()), frame.width, frame.height,
                                               32, frame.stride, SDL_PIXELFORMAT_ARGB8888);
        if (!source) return;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        std::vector<SDL_Rect> shown;
        if (whole) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            SDL_Rect dst{fit.x, fit.y, fit.width, fit.height};
            // A plain blit does not scale: it uses dst's position and ignores its width and
            // height, so the frame must already be drawn at the fit's size.
            SDL_BlitSurface(source, nullptr, surface, &dst);
            SDL_UpdateWindowSurface(window_);
            // Counts the window's pixels, bars included, where the texture way counts the frame's.
            pixelsSent_ += static_cast<long long>(surface->w) * surface->h;
        } else {
            for (const SDL_Rect& r : areas) {
                SDL_Rect from = r;
                // An area moves by the fit's offset: with fit.x 100, an area at x 10 lands at 110.
                SDL_Rect to{fit.x + r.x, fit.y + r.y, r.w, r.h};
                SDL_BlitSurface(source, &from, surface, &to);
                // SDL_BlitSurface has cut this rectangle down to what lies inside the surface, so
                // the update below is not given pixels outside the window.
                shown.push_back(to);
                pixelsSent_ += static_cast<long long>(r.w) * r.h;
            }
            if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
        }
        SDL_FreeSurface(source);
    }

private:
    SDL_Window* window_;
    std::string why_;
};

// The GL behind an SDL renderer when it has one: GL_RENDERER's text, empty otherwise.
std::string glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

bool softwareGl(const std::string& name) {
    for (const char* s : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (name.find(s) != std::string::npos) return true;
    return false;
}

}  // namespace

// Once the whole frame is due, single areas add nothing and are dropped until present() clears the
// flag. Otherwise they pile up unmerged, overlaps and duplicates included.
void WindowPresenter::frameChanged(bool whole, const std::vector<rt::Rect>& areas) {
    if (whole) whole_ = true;
    else if (!whole_) areas_.insert(areas_.end(), areas.begin(), areas.end());
}

void WindowPresenter::present(const rt::PixelImage& frame, const WindowFit& fit) {
    if (!pending()) return;
    const bool whole = whole_;
    const std::vector<SDL_Rect> areas =
        whole ? std::vector<SDL_Rect>{} : areasToSend(areas_, frame.width, frame.height);
    whole_ = false;
    areas_.clear();
    // The pending areas all lay outside the frame or had no size.
    if (!whole && areas.empty()) return;
    send(frame, fit, areas, whole);
}

// Rounds outwards so that partly touched pixels are included: x 10.4 with width 5.2 runs from 10
// to ceil(15.6) = 16, a width of 6. Clamping then cuts at the frame's edges, and an area left
// without width or height is skipped.
std::vector<SDL_Rect> areasToSend(const std::vector<rt::Rect>& areas, int frameWidth, int frameHeight) {
    std::vector<SDL_Rect> out;
    long long covered = 0;
    SDL_Rect box{0, 0, 0, 0};
    for (const rt::Rect& a : areas) {
        const int x0 = std::clamp(static_cast<int>(std::floor(a.x)), 0, frameWidth);
        const int y0 = std::clamp(static_cast<int>(std::floor(a.y)), 0, frameHeight);
        const int x1 = std::clamp(static_cast<int>(std::ceil(a.x + a.width)), 0, frameWidth);
        const int y1 = std::clamp(static_cast<int>(std::ceil(a.y + a.height)), 0, frameHeight);
        if (x1 <= x0 || y1 <= y0) continue;
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        covered += static_cast<long long>(r.w) * r.h;
        if (out.empty()) box = r;
        else SDL_UnionRect(&box, &r, &box);
        out.push_back(r);
    }
    const long long boxArea = static_cast<long long>(box.w) * box.h;
    // Areas filling at least three quarters of their box are merged. Two 10x10 areas side by side
    // cover 200 of 200, and 800 >= 600 gives one box; at opposite corners of a 100x100 box, 800 <
    // 30000 keeps them apart. Overlaps count twice in covered, which favours merging.
    if (out.size() > kMaxAreas || (out.size() > 1 && covered * 4 >= boxArea * 3)) return {box};
    return out;
}

// Forcing texture keeps even a software renderer, but still falls back to the surface when no
// renderer can be created. Forcing surface creates no renderer, and an unknown value acts as if
// unset.
rt::Result<std::unique_ptr<WindowPresenter>> WindowPresenter::make(SDL_Window* window) {
    const char* forced = std::getenv("STORYBOOK_PRESENT");
    const std::string force = forced ? forced : "";
    std::string why;
    if (force != "surface") {
        // The frame is drawn in software; any renderer that can show a texture will do. No
        // vsync: the host paces frames itself.
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer, &info);
            const std::string gl = glRendererName(renderer);
            const bool software = (info.flags & SDL_RENDERER_SOFTWARE) || softwareGl(gl);
            if (force == "texture" || !software)
                return std::unique_ptr<WindowPresenter>(
                    new TexturePresenter(renderer, info.name + (gl.empty() ? std::string() : " (" + gl + ")")));
            why = gl.empty() ? std::string("SDL's renderer is software") : "the GL is software: " + gl;
            // SDL does not allow a window surface alongside a renderer on the same window, so the
            // renderer goes before SDL_GetWindowSurface below.
            SDL_DestroyRenderer(renderer);
        } else {
            why = sdlError("SDL has no renderer");
        }
    } else {
        why = "STORYBOOK_PRESENT=surface";
    }
    // The window's own framebuffer (XShm on X11), not one more GL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window)) return rt::Status::failure(sdlError("SDL cannot draw into the window"));
    return std::unique_ptr<WindowPresenter>(new SurfacePresenter(window, why));
}

}  // namespace host

// sdl_drawer.cpp: the pass over a draw list, each command's path, and clipping.
#include "engine/backends/sdl/sdl_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/channels.h"
#include "engine/backends/sdl/damage.h"
#include "engine/backends/sdl/sprite_raster.h"

namespace engine::sdl {

namespace {

// The buffer must have exactly width * height * 4 bytes. The pixel loops index from width and
// height without further checks, so they depend on this test having passed. The first factor is
// widened before multiplying, so the product is not computed in int.
bool ValidImage(const ImageData& img) {
  return img.width > 0 && img.height > 0 &&
         img.rgba.size() == static_cast<std::size_t>(img.width) * img.height * 4;
}

// The largest rectangle of the picture's shape centred in `r`.
PixelRect FitAspect(const ImageData& img, PixelRect r) {
  // An empty rectangle is returned as it is, which also keeps a zero height out of the division
  // below.
  if (r.w <= 0 || r.h <= 0) return r;
  const float aspect = float(img.width) / float(img.height);
  // The box is wider than the picture, so height limits the size; otherwise width does. A 200x100
  // picture in a 100x100 box has aspect 2 against 1, takes the else branch, gets height 50 and
  // moves down by 25.
  if (r.w / r.h > aspect) {
    const float w = r.h * aspect;
    r.x += (r.w - w) * 0.5f;
    r.w = w;
  } else {
    const float h = r.w / aspect;
    r.y += (r.h - h) * 0.5f;
    r.h = h;
  }
  return r;
}

// Coordinates far beyond any screen are a bug upstream; skipping them keeps integer
// conversions and texture sizes meaningful.
bool Sane(const PixelRect& r) {
  constexpr float kLimit = 1e6f;
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) &&
         std::abs(r.x) < kLimit && std::abs(r.y) < kLimit && std::abs(r.w) < kLimit &&
         std::abs(r.h) < kLimit;
}

// A scaled copy reaching past the screen makes SDL's software renderer scale the whole
// rectangle into a temporary surface first (beyond 32767 pixels it crashes): keep only the
// source pixels that reach the view, so the scaled rectangle stays near the visible part.
bool CropToView(SDL_Rect& s, SDL_FRect& d, const SDL_FRect& view) {
  auto inside = [&] {
    return d.x >= view.x && d.y >= view.y && d.x + d.w <= view.x + view.w &&
           d.y + d.h <= view.y + view.h;
  };
  if (inside()) return true;
  auto axis = [](int& s0, int& sl, float& d0, float& dl, float v0, float v1) {
    // Worked example: 100 source pixels drawn 1000 wide from x = -300, with a view of 0..640. The
    // scale is 10, the visible span is 0..640, i0 = 300 / 10 = 30 and i1 = 940 / 10 = 94. So 64
    // source pixels from 30 on are kept, drawn at x = 0 with width 640.
    const float scale = dl / float(sl);  // destination pixels per source pixel
    const float a = std::max(d0, v0), b = std::min(d0 + dl, v1);
    if (b <= a) return false;
    // The start rounds down and the end rounds up to whole source pixels, so the scale stays
    // exactly as it was and no visible pixel is lost. The result may still stick out of the view
    // by less than one source pixel on each side.
    const int i0 = std::clamp(int(std::floor((a - d0) / scale)), 0, sl);
    const int i1 = std::clamp(int(std::ceil((b - d0) / scale)), i0, sl);
    if (i1 <= i0) return false;
    d0 += float(i0) * scale;
    dl = float(i1 - i0) * scale;
    s0 += i0;
    sl = i1 - i0;
    return true;
  };
  // Each axis changes s and d as it goes, so when the vertical axis fails the horizontal one has
  // already been cropped. After a false result the caller must drop both rectangles, which
  // DrawSprite does by not drawing.
  if (!axis(s.x, s.w, d.x, d.w, view.x, view.x + view.w)) return false;
  if (!axis(s.y, s.h, d.y, d.h, view.y, view.y + view.h)) return false;
  // A few source pixels magnified thousands of times: not worth a temporary of that size.
  const double area = double(d.w) * double(d.h);
  // The limit is 4 Mi pixels or sixteen times the view's area, whichever is larger. It matters
  // after cropping too, because one source pixel may by itself cover a huge area.
  return area <= std::max(4.0 * 1024 * 1024, 16.0 * double(view.w) * double(view.h));
}

// Sets a texture's colour, alpha and blending for one copy. A premultiplied one (scaled on the
// GPU) blends as such, its colour scaled by the alpha it is drawn with.
void PrepareCopy(const Tex& t, comp::Mod mod, bool blend) {
  if (t.premultiplied) {
    auto times = [&](std::uint8_t c) { return std::uint8_t((unsigned(c) * mod.a + 127) / 255); };
    SDL_SetTextureColorMod(t.tex, times(mod.r), times(mod.g), times(mod.b));
    static const SDL_BlendMode kPremultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_SetTextureAlphaMod(t.tex, mod.a);
    SDL_SetTextureBlendMode(t.tex, blend ? kPremultiplied : SDL_BLENDMODE_NONE);
    return;
  }
  SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(t.tex, mod.a);
  SDL_SetTextureBlendMode(t.tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

#if defined(DESKPICK_COMPOSITOR)
constexpr bool kCompositor = true;
#else
constexpr bool kCompositor = false;  // a browser draws through WebGL only
#endif
}  // namespace

// ---- drawer ---------------------------------------------------------------------------------

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, FontFiles fonts, FontFace face, DrawerLimits limits,
                     DrawerRoute route)
    : renderer_(renderer),
      make_{renderer, false, 0, 0},
      limits_(limits),
      sprites_(make_, limits_, stats_),
      texts_(std::move(fonts), face, make_, limits_, stats_) {
  SDL_RendererInfo info;
  bool software = false;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    make_.maxW = info.max_texture_width;
    make_.maxH = info.max_texture_height;
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  make_.compositor =
      kCompositor && (route == DrawerRoute::Compositor || (route == DrawerRoute::Auto && software));
  if (make_.compositor) make_.maxW = make_.maxH = 0;  // pictures have no size limit but memory
}

SdlDrawer::~SdlDrawer() {
  ReleaseTextures();
}

void SdlDrawer::ReleaseTextures() {
  sprites_.Release();
  texts_.Release();
}

bool SdlDrawer::ApplyClip(const DrawCmd& cmd) {
  culled_ = false;
  if (!cmd.clip) {
    clipOn_ = false;
  } else {
    const int x0 = Round(cmd.clipRect.x), y0 = Round(cmd.clipRect.y);
    const int x1 = Round(cmd.clipRect.x + cmd.clipRect.w),
              y1 = Round(cmd.clipRect.y + cmd.clipRect.h);
    if (x1 <= x0 || y1 <= y0) return false;  // nothing visible
    clip_[0] = x0;
    clip_[1] = y0;
    clip_[2] = x1 - x0;
    clip_[3] = y1 - y0;
    clipOn_ = true;
  }
  // What the renderer clips to: the command's clip within the region being redrawn.
  int want[4] = {clip_[0], clip_[1], clip_[2], clip_[3]};
  bool on = clipOn_;
  if (region_[2] > 0) {
    if (on) {
      const int x0 = std::max(want[0], region_[0]), y0 = std::max(want[1], region_[1]);
      const int x1 = std::min(want[0] + want[2], region_[0] + region_[2]);
      const int y1 = std::min(want[1] + want[3], region_[1] + region_[3]);
      if (x1 <= x0 || y1 <= y0) {
        culled_ = true;  // kept for the caches' sake, drawn nowhere
        return true;
      }
      want[0] = x0;
      want[1] = y0;
      want[2] = x1 - x0;
      want[3] = y1 - y0;
    } else {
      std::memcpy(want, region_, sizeof want);
      on = true;
    }
  }
  if (on != targetClipOn_ || (on && std::memcmp(want, targetClip_, sizeof want) != 0)) {
    if (on) {
      const SDL_Rect r{want[0], want[1], want[2], want[3]};
      SDL_RenderSetClipRect(renderer_, &r);
      std::memcpy(targetClip_, want, sizeof want);
    } else {
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    targetClipOn_ = on;
  }
  return true;
}

comp::Box SdlDrawer::CanvasClip() const {
  if (targetClipOn_) return {targetClip_[0], targetClip_[1], targetClip_[2], targetClip_[3]};
  return {0, 0, screen_.width(), screen_.height()};
}

void SdlDrawer::Blit(const Tex& t, const SDL_Rect* src, const SDL_Rect* dst, comp::Mod mod,
                     bool blend) {
  if (culled_) return;
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, t.w, t.h};
  if (from.w != dst->w || from.h != dst->h) {
    const SDL_FRect scaled{float(dst->x), float(dst->y), float(dst->w), float(dst->h)};
    BlitScaled(t, &from, &scaled, mod);
    return;
  }
  if (t.pic) {
    canvas_.Copy(t.pic, CanvasClip(), {from.x, from.y, from.w, from.h}, dst->x, dst->y, mod, blend);
    return;
  }
  // Opaque pixels at full alpha need no blending: a plain copy is several times cheaper.
  PrepareCopy(t, mod, blend);
  SDL_RenderCopy(renderer_, t.tex, &from, dst);
}

void SdlDrawer::NoteScaledCut(const SDL_FRect* dst) {
  // The compositor samples a scaled copy the same however it is clipped.
  if (region_[2] > 0 && !make_.compositor) {
    // Cutting a scaled copy at a region's edge moves the renderer's samples: the frame must be
    // drawn whole.
    float x0 = std::max(dst->x, float(view_[0])), y0 = std::max(dst->y, float(view_[1]));
    float x1 = std::min(dst->x + dst->w, float(view_[2]));
    float y1 = std::min(dst->y + dst->h, float(view_[3]));
    if (clipOn_) {
      x0 = std::max(x0, float(clip_[0]));
      y0 = std::max(y0, float(clip_[1]));
      x1 = std::min(x1, float(clip_[0] + clip_[2]));
      y1 = std::min(y1, float(clip_[1] + clip_[3]));
    }
    const float rx0 = float(region_[0]), ry0 = float(region_[1]);
    const float rx1 = rx0 + float(region_[2]), ry1 = ry0 + float(region_[3]);
    const bool touches = x0 < rx1 && x1 > rx0 && y0 < ry1 && y1 > ry0;
    const bool inside = std::floor(x0) >= rx0 && std::floor(y0) >= ry0 && std::ceil(x1) <= rx1 &&
                        std::ceil(y1) <= ry1;
    if (x1 > x0 && y1 > y0 && touches && !inside) regionCut_ = true;
  }
}

void SdlDrawer::BlitScaled(const Tex& t, const SDL_Rect* src, const SDL_FRect* dst, comp::Mod mod) {
  if (culled_) return;
  NoteScaledCut(dst);
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, t.w, t.h};
  if (t.pic) {
    canvas_.CopyScaled(t.pic, CanvasClip(), {from.x, from.y, from.w, from.h}, dst->x, dst->y,
                       dst->x + dst->w, dst->y + dst->h, mod);
    return;
  }
  PrepareCopy(t, mod, !(t.opaque && mod.a == 255));
  SDL_RenderCopyF(renderer_, t.tex, &from, dst);
}

void SdlDrawer::Fill(const SDL_Rect& r, comp::Mod c, bool blend) {
  if (culled_) return;
  if (make_.compositor) {
    canvas_.Fill(CanvasClip(), {r.x, r.y, r.w, r.h}, c.r, c.g, c.b, c.a, blend);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_,
                             blend && c.a != 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, blend ? c.a : 255);
  SDL_RenderFillRect(renderer_, &r);
}

void SdlDrawer::Clear(const SDL_Rect* region, comp::Mod c) {
  if (make_.compositor) {
    const comp::Box all{0, 0, screen_.width(), screen_.height()};
    canvas_.Fill(all, region ? comp::Box{region->x, region->y, region->w, region->h} : all, c.r,
                 c.g, c.b, 255, false);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  if (region)
    SDL_RenderFillRect(renderer_, region);
  else
    SDL_RenderClear(renderer_);
}

void SdlDrawer::Draw(const DrawList& list, int width, int height) {
  BeginFrame(list, width, height);
  DrawPass(list, width, height, nullptr);
  EndFrame();
}

bool SdlDrawer::DrawRegions(const DrawList& list, int width, int height, const SDL_Rect* rects,
                            int n) {
  BeginFrame(list, width, height);
  if (make_.compositor) {
    // One pass, clipped to all the regions at once.
    std::vector<comp::Box> boxes;
    for (int i = 0; i < n; ++i) boxes.push_back({rects[i].x, rects[i].y, rects[i].w, rects[i].h});
    canvas_.SetRegion(boxes.data(), n);
    DrawPass(list, width, height, nullptr);
    canvas_.SetRegion(nullptr, 0);
    EndFrame();
    return true;
  }
  regionCut_ = false;
  for (int i = 0; i < n; ++i) DrawPass(list, width, height, &rects[i]);
  const bool cut = regionCut_;
  if (cut) DrawPass(list, width, height, nullptr);  // same frame: the caches see it once
  regionCut_ = false;
  EndFrame();
  return !cut;
}

void SdlDrawer::BeginFrame(const DrawList& list, int width, int height) {
  ++frame_;
  ++stats_.frames;
  sprites_.BeginFrame(frame_, width, height);
  view_[0] = 0;
  view_[1] = 0;
  view_[2] = width;
  view_[3] = height;
  unsettled_.assign(list.cmds.size(), 0);
  if (!make_.compositor) return;
  SDL_Surface* t = softTarget_;
  if (t && !SDL_MUSTLOCK(t) && t->pixels &&
      (t->format->format == SDL_PIXELFORMAT_ARGB8888 ||
       t->format->format == SDL_PIXELFORMAT_RGB888) &&
      t->w >= width && t->h >= height) {
    screen_ =
        comp::Picture::Screen(static_cast<std::uint32_t*>(t->pixels), width, height, t->pitch / 4);
  } else {
    // A screen of its own, kept from frame to frame as a window's surface is.
    if (screen_.pixels() != ownScreen_.data() || screen_.width() != width ||
        screen_.height() != height) {
      ownScreen_.assign(std::size_t(width) * std::size_t(height), 0xff000000u);
      screen_ = comp::Picture::Screen(ownScreen_.data(), width, height, width);
    }
  }
}

void SdlDrawer::DrawPass(const DrawList& list, int width, int height, const SDL_Rect* region) {
  if (region) {
    region_[0] = region->x;
    region_[1] = region->y;
    region_[2] = region->w;
    region_[3] = region->h;
    SDL_RenderSetClipRect(renderer_, region);
    std::memcpy(targetClip_, region_, sizeof region_);
    targetClipOn_ = true;
  } else {
    region_[2] = region_[3] = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    targetClipOn_ = false;
  }
  clipOn_ = false;
  culled_ = false;

  // The screen is opaque: clear and camera background ignore alpha.
  SDL_Rect vp{0, 0, width, height};
  if (list.viewport.w > 0 && list.viewport.h > 0) {
    const int x0 = Round(list.viewport.x), y0 = Round(list.viewport.y);
    vp = {x0, y0, Round(list.viewport.x + list.viewport.w) - x0,
          Round(list.viewport.y + list.viewport.h) - y0};
  }
  const bool bars =
      letterboxed_ || vp.x > 0 || vp.y > 0 || vp.x + vp.w < width || vp.y + vp.h < height;
  const comp::Mod background{ToByte(list.background.r), ToByte(list.background.g),
                             ToByte(list.background.b), 255};
  // A clear ignores the clip rectangle: a region is filled instead.
  if (bars) {
    Clear(region, {ToByte(list.clear.r), ToByte(list.clear.g), ToByte(list.clear.b), 255});
    Fill(vp, background, false);
  } else {
    Clear(region, background);  // the viewport hides the whole clear: one pass instead of two
  }

  for (std::size_t i = 0; i < list.cmds.size(); ++i) {
    const DrawCmd& cmd = list.cmds[i];
    cmdIndex_ = i;
    if (!(cmd.color.a > 0) || !Sane(cmd.dst) || (cmd.clip && !Sane(cmd.clipRect))) continue;
    if (!ApplyClip(cmd)) continue;
    switch (cmd.kind) {
      case DrawCmd::Kind::Sprite:
        if (cmd.sprite) EnsurePixels(*cmd.sprite);
        if (cmd.sprite && ValidImage(*cmd.sprite)) {
          DrawSprite(cmd, width, height);
        } else {
          DrawRect(cmd.dst, cmd.color, cmd.fillMethod, cmd.fillAmount);
        }
        break;
      case DrawCmd::Kind::Rect:
        DrawRect(cmd.dst, cmd.color, FillMethod::None, 1);
        break;
      case DrawCmd::Kind::Text:
        DrawText(cmd, width, height);
        break;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  targetClipOn_ = false;
  clipOn_ = false;
  culled_ = false;
  region_[2] = region_[3] = 0;
}

void SdlDrawer::EndFrame() {
  sprites_.EndFrame();
  texts_.EndFrame(frame_);
  stats_.spriteTextures = sprites_.sizedCount();
}

void SdlDrawer::DrawRect(const PixelRect& r, const Color& c, FillMethod fill, float amount) {
  int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.x + r.w), y1 = Round(r.y + r.h);
  if (fill != FillMethod::None) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (fill == FillMethod::Horizontal) x1 = x0 + Round(float(x1 - x0) * amount);
    if (fill == FillMethod::Vertical) y0 = y1 - Round(float(y1 - y0) * amount);
  }
  if (x1 <= x0 || y1 <= y0) return;
  const std::uint8_t a = ToByte(c.a);
  if (a == 0) return;
  Fill(SDL_Rect{x0, y0, x1 - x0, y1 - y0}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), a}, true);
}

void SdlDrawer::DrawSprite(const DrawCmd& cmd, int width, int height) {
  const ImageData& img = *cmd.sprite;
  const bool filled = cmd.fillMethod != FillMethod::None;
  const bool nine = img.sliced() && !filled;
  const PixelRect d = cmd.preserveAspect && !nine ? FitAspect(img, cmd.dst) : cmd.dst;
  const int x0 = Round(d.x), y0 = Round(d.y), x1 = Round(d.x + d.w), y1 = Round(d.y + d.h);
  const int pw = x1 - x0, ph = y1 - y0;
  if (pw <= 0 || ph <= 0 || x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) return;
  const float amount = filled ? std::clamp(cmd.fillAmount, 0.0f, 1.0f) : 1.0f;
  if (amount <= 0) return;

  const std::uint8_t a = ToByte(cmd.color.a);
  const comp::Mod mod{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b), a};
  const float borderScale = cmd.borderScale > 0 ? cmd.borderScale : 1.0f;
  // A colour-modulated blend costs several times a plain one (two passes on the compositor),
  // so a tint that stays put is baked into its cached copy.
  const std::uint32_t tint =
      std::uint32_t(mod.r) << 24 | std::uint32_t(mod.g) << 16 | std::uint32_t(mod.b) << 8 | a;
  if (nine && DrawFrame(cmd, x0, y0, pw, ph, borderScale, tint)) return;
  if (make_.compositor && DrawFromPixels(cmd, x0, y0, pw, ph, nine, borderScale)) return;
  bool pending = false;
  // The compositor tints in two passes of pixman, about what one baked copy saves: it bakes
  // nothing (and a size still animating keeps its sampling).
  // Scaled on the GPU, the renderer's modulated blend costs the frame nothing.
  const bool bake = !make_.compositor && !sprites_.scaleOnGpu() && tint != 0xffffffffu;
  Tex* baked = bake ? sprites_.Tinted(img, pw, ph, nine, borderScale, tint, &pending) : nullptr;
  if (pending && cmdIndex_ < unsettled_.size()) unsettled_[cmdIndex_] = 1;
  if (Tex* t = baked ? baked : sprites_.Sized(img, pw, ph, nine, borderScale, &cmd.sprite);
      t && *t) {
    const comp::Mod m = baked ? comp::Mod{} : mod;
    const bool blend = !(t->opaque && m.a == 255);
    SDL_Rect src{0, 0, pw, ph}, dst{x0, y0, pw, ph};
    if (!filled && !nine && DrawAroundHole(img, *t, x0, y0, pw, ph, m)) return;
    if (cmd.fillMethod == FillMethod::Horizontal) {
      src.w = dst.w = Round(float(pw) * amount);
    } else if (cmd.fillMethod == FillMethod::Vertical) {
      src.h = dst.h = Round(float(ph) * amount);
      src.y = ph - src.h;
      dst.y = y1 - src.h;
    }
    if (src.w > 0 && src.h > 0) Blit(*t, &src, &dst, m, blend);
    return;
  }

  // Size animating (or too large to pre-size, or its copy still being made, or scaled on the
  // GPU): scaled from the source (on the GPU, from its nearest halved copy when not sliced).
  Tex* s = nine ? sprites_.Source(img) : sprites_.Scalable(img, pw, ph);
  if (!s || !*s) return;
  ++stats_.directDraws;
  if (cmdIndex_ < unsettled_.size()) unsettled_[cmdIndex_] = 1;
  if (nine) {
    const NineSlice n =
        LayoutNineSlice(img, PixelRect{float(x0), float(y0), float(pw), float(ph)}, borderScale);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        SDL_Rect src{Round(n.srcX[col][0]), Round(n.srcY[row][0]), Round(n.srcX[col][1]),
                     Round(n.srcY[row][1])};
        SDL_FRect dst{n.dstX[col][0], n.dstY[row][0], n.dstX[col][1], n.dstY[row][1]};
        if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0 && CropToView(src, dst, View())) {
          BlitScaled(*s, &src, &dst, mod);
        }
      }
    }
    return;
  }
  SDL_Rect src{0, 0, s->w, s->h};
  SDL_FRect dst{float(x0), float(y0), float(pw), float(ph)};
  if (cmd.fillMethod == FillMethod::Horizontal) {
    src.w = Round(float(s->w) * amount);
    dst.w = float(pw) * amount;
  } else if (cmd.fillMethod == FillMethod::Vertical) {
    src.h = Round(float(s->h) * amount);
    src.y = s->h - src.h;
    dst.h = float(ph) * amount;
    dst.y = float(y1) - dst.h;
  }
  if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0 && CropToView(src, dst, View())) {
    BlitScaled(*s, &src, &dst, mod);
  }
}

bool SdlDrawer::HoleParts(const ImageData& img, int pw, int ph, SDL_Rect parts[4]) {
  // Blending fully transparent pixels changes nothing: a frame-like sprite (the warning
  // border) is drawn as its four edges, not as a full-screen blend.
  const int* h = FactsOf(img).hole;
  if (h[2] <= h[0]) return false;
  const double sx = double(pw) / img.width, sy = double(ph) / img.height;
  // Resampling spreads an edge pixel over about one source pixel: keep clear of that.
  const int margin = 2 + int(std::ceil(std::max(1 / sx, 1 / sy)));
  const int hx0 = int(std::ceil(h[0] * sx)) + margin, hx1 = int(std::floor(h[2] * sx)) - margin;
  const int hy0 = int(std::ceil(h[1] * sy)) + margin, hy1 = int(std::floor(h[3] * sy)) - margin;
  if (hx1 <= hx0 || hy1 <= hy0) return false;
  parts[0] = {0, 0, pw, hy0};
  parts[1] = {0, hy1, pw, ph - hy1};
  parts[2] = {0, hy0, hx0, hy1 - hy0};
  parts[3] = {hx1, hy0, pw - hx1, hy1 - hy0};
  ++stats_.holeDraws;
  return true;
}

bool SdlDrawer::DrawAroundHole(const ImageData& img, const Tex& t, int x0, int y0, int pw, int ph,
                               comp::Mod mod) {
  SDL_Rect parts[4];
  if (!HoleParts(img, pw, ph, parts)) return false;
  for (const SDL_Rect& src : parts) {
    if (src.w <= 0 || src.h <= 0) continue;
    const SDL_Rect dst{x0 + src.x, y0 + src.y, src.w, src.h};
    Blit(t, &src, &dst, mod, !(t.opaque && mod.a == 255));
  }
  return true;
}

bool SdlDrawer::DrawFromPixels(const DrawCmd& cmd, int x0, int y0, int pw, int ph, bool nine,
                               float borderScale) {
  const ImageData& img = *cmd.sprite;
  const bool filled = cmd.fillMethod != FillMethod::None;
  const float amount = filled ? std::clamp(cmd.fillAmount, 0.0f, 1.0f) : 1.0f;
  const comp::Mod mod{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b),
                      ToByte(cmd.color.a)};
  // The part a fill shows, in drawn pixels from the sprite's corner.
  SDL_Rect shown{0, 0, pw, ph};
  if (cmd.fillMethod == FillMethod::Horizontal) {
    shown.w = Round(float(pw) * amount);
  } else if (cmd.fillMethod == FillMethod::Vertical) {
    shown.h = Round(float(ph) * amount);
    shown.y = ph - shown.h;
  }
  if (shown.w <= 0 || shown.h <= 0) return true;

  if (pw == img.width && ph == img.height && (!nine || borderScale == 1.0f)) {
    // At its own size: copied from the premultiplied source, with no copy of the same bytes.
    Tex* s = sprites_.Source(img);
    if (!s) return true;
    SDL_Rect parts[4];
    const int n = !filled && !nine && HoleParts(img, pw, ph, parts) ? 4 : 1;
    if (n == 1) parts[0] = shown;
    for (int i = 0; i < n; ++i) {
      const SDL_Rect& src = parts[i];
      if (src.w <= 0 || src.h <= 0) continue;
      const SDL_Rect dst{x0 + src.x, y0 + src.y, src.w, src.h};
      Blit(*s, &src, &dst, mod, !(s->opaque && mod.a == 255));
    }
    return true;
  }
  if (nine || !FactsOf(img).uniformRows) return false;
  // Each row one colour (a gradient): its column resampled to the drawn height, spread along
  // the rows in one composite.
  const std::vector<std::uint32_t>& rows = sprites_.Rows(img, ph);
  if (culled_) return true;
  const comp::Picture column = comp::Picture::FromArgb(rows.data(), 1, ph, 1);
  canvas_.FillRows(column, CanvasClip(), {x0 + shown.x, y0 + shown.y, shown.w, shown.h}, shown.y,
                   mod);
  return true;
}

bool SdlDrawer::DrawFrame(const DrawCmd& cmd, int x0, int y0, int pw, int ph, float borderScale,
                          std::uint32_t tint) {
  const ImageData& img = *cmd.sprite;
  if (!FactsOf(img).frame) return false;
  const SpriteCache::FrameCopy* f = sprites_.Frame(img, pw, ph, borderScale, tint);
  if (!f) return false;
  const int l = f->l, r = f->r, t = f->t, b = f->b, cw = f->w, ch = f->h;
  const int mw = pw - l - r, mh = ph - t - b;
  auto copy = [&](int sx, int sy, int w, int h, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    const SDL_Rect src{sx, sy, w, h}, dst{dx, dy, w, h};
    Blit(f->tex, &src, &dst, {}, true);
  };
  // Corners once, then each edge as tiles of its short run (only its inked rows or columns).
  copy(0, 0, l, t, x0, y0);
  copy(cw - r, 0, r, t, x0 + pw - r, y0);
  copy(0, ch - b, l, b, x0, y0 + ph - b);
  copy(cw - r, ch - b, r, b, x0 + pw - r, y0 + ph - b);
  const int runX = cw - l - r, runY = ch - t - b;
  const int(&s)[4][2] = f->span;
  for (int x = 0; x < mw; x += runX) {
    const int len = std::min(runX, mw - x);
    copy(l, s[0][0], len, s[0][1] - s[0][0], x0 + l + x, y0 + s[0][0]);
    copy(l, s[1][0], len, s[1][1] - s[1][0], x0 + l + x, y0 + ph - ch + s[1][0]);
  }
  for (int y = 0; y < mh; y += runY) {
    const int len = std::min(runY, mh - y);
    copy(s[2][0], t, s[2][1] - s[2][0], len, x0 + s[2][0], y0 + t + y);
    copy(s[3][0], t, s[3][1] - s[3][0], len, x0 + pw - cw + s[3][0], y0 + t + y);
  }
  ++stats_.frameDraws;
  return true;
}

void SdlDrawer::Bounds(const DrawCmd& cmd, int width, int height, std::vector<SDL_Rect>& out) {
  if (!(cmd.color.a > 0) || !Sane(cmd.dst) || (cmd.clip && !Sane(cmd.clipRect))) return;
  int cx0 = 0, cy0 = 0, cx1 = width, cy1 = height;
  if (cmd.clip) {
    cx0 = std::max(cx0, Round(cmd.clipRect.x));
    cy0 = std::max(cy0, Round(cmd.clipRect.y));
    cx1 = std::min(cx1, Round(cmd.clipRect.x + cmd.clipRect.w));
    cy1 = std::min(cy1, Round(cmd.clipRect.y + cmd.clipRect.h));
  }
  auto add = [&](int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
    if (x1 > x0 && y1 > y0) out.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  };
  auto whole = [&](const PixelRect& r) {
    add(Round(r.x), Round(r.y), Round(r.x + r.w), Round(r.y + r.h));
  };
  if (cmd.kind == DrawCmd::Kind::Text) {
    SDL_Rect d;
    if (texts_.Get(cmd, frame_, &d)) add(d.x, d.y, d.x + d.w, d.y + d.h);
    return;
  }
  if (cmd.kind == DrawCmd::Kind::Rect || !cmd.sprite) return whole(cmd.dst);
  EnsurePixels(*cmd.sprite);
  const ImageData& img = *cmd.sprite;
  if (!ValidImage(img)) return whole(cmd.dst);
  const bool nine = img.sliced() && cmd.fillMethod == FillMethod::None;
  const PixelRect d = cmd.preserveAspect && !nine ? FitAspect(img, cmd.dst) : cmd.dst;
  const int x0 = Round(d.x), y0 = Round(d.y), x1 = Round(d.x + d.w), y1 = Round(d.y + d.h);
  if (nine && x1 > x0 && y1 > y0 && FactsOf(img).frame) {
    const float borderScale = cmd.borderScale > 0 ? cmd.borderScale : 1.0f;
    const int pw = x1 - x0, ph = y1 - y0;
    if (const SpriteCache::FrameCopy* f = sprites_.Frame(img, pw, ph, borderScale, 0, true)) {
      // Tiled unscaled from its small copy (DrawFrame): the corners and the inked spans of
      // its edges, exactly.
      const int(&sp)[4][2] = f->span;
      add(x0, y0, x0 + f->l, y0 + f->t);
      add(x1 - f->r, y0, x1, y0 + f->t);
      add(x0, y1 - f->b, x0 + f->l, y1);
      add(x1 - f->r, y1 - f->b, x1, y1);
      add(x0 + f->l, y0 + sp[0][0], x1 - f->r, y0 + sp[0][1]);
      add(x0 + f->l, y1 - f->h + sp[1][0], x1 - f->r, y1 - f->h + sp[1][1]);
      add(x0 + sp[2][0], y0 + f->t, x0 + sp[2][1], y1 - f->b);
      add(x1 - f->w + sp[3][0], y0 + f->t, x1 - f->w + sp[3][1], y1 - f->b);
      return;
    }
    // Drawn some other way, resampled: its four edges, with room for resampling's spread.
    const NineSlice n = LayoutNineSlice(img, PixelRect{0, 0, float(pw), float(ph)}, borderScale);
    constexpr int kSpread = 4;
    const int l = int(std::lround(n.dstX[1][0])) + kSpread;
    const int r = pw - int(std::lround(n.dstX[2][0])) + kSpread;
    const int t = int(std::lround(n.dstY[1][0])) + kSpread;
    const int b = ph - int(std::lround(n.dstY[2][0])) + kSpread;
    if (pw - l - r > 0 && ph - t - b > 0) {
      add(x0, y0, x1, y0 + t);
      add(x0, y1 - b, x1, y1);
      add(x0, y0 + t, x0 + l, y1 - b);
      add(x1 - r, y0 + t, x1, y1 - b);
      return;
    }
  }
  add(x0, y0, x1, y1);
}

bool SdlDrawer::Damage(const DrawList& now, const DrawList& before, int width, int height,
                       std::vector<SDL_Rect>& rects) {
  rects.clear();
  // Only the compositor redraws regions: the renderer's scaled copies would move their samples.
  if (!make_.compositor) return false;
  std::vector<SDL_Rect> scratch;
  const CommandBounds bounds = [&](const DrawCmd& cmd, std::vector<comp::Box>& out) {
    scratch.clear();
    Bounds(cmd, width, height, scratch);
    for (const SDL_Rect& r : scratch) out.push_back({r.x, r.y, r.w, r.h});
  };
  std::vector<comp::Box> boxes;
  const bool partial = FindDamage(now, before, unsettled_, width, height, bounds, boxes);
  for (const comp::Box& b : boxes) rects.push_back({b.x, b.y, b.w, b.h});
  return partial;
}

SDL_FRect SdlDrawer::View() const {
  // The screen, narrowed by the clip rectangle, plus a pixel of margin for filtering.
  float x0 = float(view_[0]), y0 = float(view_[1]), x1 = float(view_[2]), y1 = float(view_[3]);
  if (clipOn_) {
    x0 = std::max(x0, float(clip_[0]));
    y0 = std::max(y0, float(clip_[1]));
    x1 = std::min(x1, float(clip_[0] + clip_[2]));
    y1 = std::min(y1, float(clip_[1] + clip_[3]));
  }
  // Moving the origin back by 1 and adding 2 to the size leaves one pixel of margin on each side:
  // 0..640 becomes -1..641.
  return SDL_FRect{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

void SdlDrawer::DrawText(const DrawCmd& cmd, int width, int height) {
  SDL_Rect dst;
  Tex* t = texts_.Get(cmd, frame_, &dst);
  if (!t) return;
  if (dst.x >= width || dst.y >= height || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return;
  Blit(*t, nullptr, &dst, {255, 255, 255, ToByte(cmd.color.a)}, true);
}

}  // namespace engine::sdl

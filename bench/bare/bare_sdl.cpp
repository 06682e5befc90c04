// bare_sdl.cpp: the floor for start-up and memory: a plain SDL program that draws what the
// title's first frame holds (a decoded PNG as a texture and a line of text) and nothing else.
//   bare_sdl --headless|--window FONT PNG [SECONDS]
// Prints the CLOCK_MONOTONIC time of its first presented frame, then keeps presenting that
// frame (vsync or 60 Hz) for SECONDS (default 0) so that its memory and CPU can be read.
#include <SDL.h>
#include <SDL_ttf.h>
#include <stb_image.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

double Monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool NoHardwareGl() {
  const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (soft && *soft && std::strcmp(soft, "0") != 0) return true;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0 &&
        access(e.path().c_str(), R_OK | W_OK) == 0)
      return false;
  return true;
}

void DrawFrame(SDL_Renderer* r, SDL_Texture* picture, SDL_Texture* text, int tw, int th) {
  SDL_SetRenderDrawColor(r, 40, 40, 40, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, picture, nullptr, nullptr);
  SDL_Rect dst{40, 100, tw, th};
  SDL_RenderCopy(r, text, nullptr, &dst);
  SDL_RenderPresent(r);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bare_sdl --headless|--window FONT PNG [SECONDS]\n");
    return 2;
  }
  const bool window = std::strcmp(argv[1], "--window") == 0;
  const double seconds = argc > 4 ? std::atof(argv[4]) : 0;
  if (SDL_Init(window ? SDL_INIT_VIDEO : 0) != 0 || TTF_Init() != 0) return 1;
  SDL_Window* win = nullptr;
  SDL_Surface* offscreen = nullptr;
  SDL_Renderer* r = nullptr;
  if (window) {
    win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 1136, 0);
    // The game's route: without a GPU render node, SDL's software renderer on the window's
    // surface, never a GL renderer first.
    if (NoHardwareGl()) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    } else {
      r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
              : nullptr;
    }
  } else {
    offscreen = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA32);
    r = offscreen ? SDL_CreateSoftwareRenderer(offscreen) : nullptr;
  }
  if (!r) return 1;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[3], &w, &h, &n, 4);
  if (!px) return 1;
  SDL_Texture* picture =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(picture, nullptr, px, w * 4);
  stbi_image_free(px);
  TTF_Font* font = TTF_OpenFont(argv[2], 40);
  if (!font) return 1;
  SDL_Surface* line =
      TTF_RenderUTF8_Blended(font, "\xe6\x8b\x9b\xe8\x81\x98 deskpick", {255, 255, 255, 255});
  SDL_Texture* text = SDL_CreateTextureFromSurface(r, line);
  DrawFrame(r, picture, text, line->w, line->h);
  std::printf("%.9f\n", Monotonic());
  std::fflush(stdout);
  const double end = Monotonic() + seconds;
  while (Monotonic() < end) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    DrawFrame(r, picture, text, line->w, line->h);
    SDL_Delay(16);
  }
  SDL_FreeSurface(line);
  SDL_DestroyTexture(text);
  SDL_DestroyTexture(picture);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  if (win) SDL_DestroyWindow(win);
  if (offscreen) SDL_FreeSurface(offscreen);
  TTF_Quit();
  SDL_Quit();
  return 0;
}

// floor.c: the start-up benchmark's floor in the browser. A bare Emscripten SDL page with the
// game's canvas size, data package and fonts: it opens the window on the GL renderer as the game
// does, decodes one picture of the package into a texture, sets two lines of text in the game's
// two fonts, draws them and presents, then marks "floor-frame-1" as the engine marks its first
// frame. Arguments: the screen's width and height in pixels.
#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>

static SDL_Texture* LoadPicture(SDL_Renderer* r, const char* path) {
  png_image png = {0};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) return NULL;
  png.format = PNG_FORMAT_RGBA;
  void* pixels = malloc(PNG_IMAGE_SIZE(png));
  SDL_Texture* t = NULL;
  if (pixels && png_image_finish_read(&png, NULL, pixels, 0, NULL)) {
    t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, (int)png.width,
                          (int)png.height);
    if (t) SDL_UpdateTexture(t, NULL, pixels, (int)png.width * 4);
  }
  png_image_free(&png);
  free(pixels);
  return t;
}

static SDL_Texture* Line(SDL_Renderer* r, const char* font, int size, const char* text, SDL_Rect* at) {
  TTF_Font* f = TTF_OpenFont(font, size);
  if (!f) return NULL;
  SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text, white);
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : NULL;
  if (s) {
    at->w = s->w;
    at->h = s->h;
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(f);
  return t;
}

int main(int argc, char** argv) {
  int w = argc > 2 ? atoi(argv[1]) : 640, h = argc > 2 ? atoi(argv[2]) : 1136;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_OPENGL);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* pic = LoadPicture(r, "/assets/sprites/ui_logo.png");
  SDL_Rect big = {0, 0, 0, 0}, small = {0, 0, 0, 0};
  SDL_Texture* t1 = Line(r, "/assets/fonts/bold.otf", h * 54 / 1136, "VELTO GAMES", &big);
  SDL_Texture* t2 = Line(r, "/assets/fonts/regular.otf", h * 28 / 1136, "deskpick", &small);
  SDL_SetRenderDrawColor(r, 29, 43, 74, 255);
  SDL_RenderClear(r);
  if (pic) {
    SDL_Rect at = {w / 4, h / 8, w / 2, w / 4};
    SDL_RenderCopy(r, pic, NULL, &at);
  }
  big.x = (w - big.w) / 2;
  big.y = h / 2 - big.h;
  small.x = (w - small.w) / 2;
  small.y = h / 2 + small.h / 2;
  if (t1) SDL_RenderCopy(r, t1, NULL, &big);
  if (t2) SDL_RenderCopy(r, t2, NULL, &small);
  SDL_RenderPresent(r);
  EM_ASM({ performance.mark("floor-frame-1"); });
  if (!pic || !t1 || !t2) fprintf(stderr, "floor: a picture or a font is missing\n");
  return 0;
}

// The floor for the game's cold start: a plain SDL program that decodes the logo with libpng
// (the same simplified-API call the game makes), draws it once into a window of the game's
// frame size and exits. No engine. With SDL_VIDEODRIVER=offscreen (or dummy) it needs no
// display, which is the headless comparison; under X it is the window one. Prints one line once
// the frame is shown, as the game does with --frames.
//
//   logo_reference LOGO.png [WxH]
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool decode(const char* path, std::vector<unsigned char>& pixels, int& w, int& h) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path)) return false;
    img.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: logo_reference LOGO.png [WxH]\n");
        return 2;
    }
    int frameW = 640, frameH = 960;
    if (argc > 2 && sscanf(argv[2], "%dx%d", &frameW, &frameH) != 2) return 2;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "logo_reference: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    if (!decode(argv[1], pixels, w, h)) {
        fprintf(stderr, "logo_reference: cannot decode %s\n", argv[1]);
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("logo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frameW, frameH, 0);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        fprintf(stderr, "logo_reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* logo =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(logo, nullptr, pixels.data(), w * 4);
    SDL_RenderClear(renderer);
    SDL_Rect dst{0, 0, frameW, frameH};
    SDL_RenderCopy(renderer, logo, nullptr, &dst);
    SDL_RenderPresent(renderer);
    // The same line the game prints once its frames are shown.
    printf("{\"frames\":1}\n");
    fflush(stdout);
    SDL_DestroyTexture(logo);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

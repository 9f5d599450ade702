// The floor the client's start-up is measured against: a bare SDL2 window with an OpenGL 3.3 core
// context that clears and reads back one frame. Same options as the client's picture taking:
// `startup_floor --out picture.bmp --at seconds` saves the frame read back at that moment (at 0,
// the first frame) and ends.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string out;
    double at = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
        else if (std::strcmp(argv[i], "--at") == 0) at = std::atof(argv[i + 1]);
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: startup_floor --out picture.bmp [--at seconds]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "startup_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const int width = 1180, height = 780;
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "startup_floor: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 start = SDL_GetTicks64();
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        glClearColor(0.957f, 0.957f, 0.961f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (double(SDL_GetTicks64() - start) / 1000.0 >= at) {
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                                      SDL_PIXELFORMAT_ABGR8888);
            const bool saved = picture && SDL_SaveBMP(picture, out.c_str()) == 0;
            SDL_FreeSurface(picture);
            if (!saved) std::fprintf(stderr, "startup_floor: %s\n", SDL_GetError());
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            SDL_Quit();
            return saved ? 0 : 1;
        }
        SDL_GL_SwapWindow(window);
        SDL_Delay(16);
    }
}

/*
 * Shows a pixel picture in an SDL window and turns SDL's events into the PC's input. Opening
 * builds window, renderer and streaming texture in that order, each needing the one before, and
 * hands them to one owner that also undoes a half-finished attempt. Each presented picture is
 * converted to the texture's channel order, uploaded and drawn over the whole window. Waiting
 * takes events from SDL's queue, skips those the PC has no use for and returns the first that
 * translates.
 */
#include "platform/host/display.h"

#include <SDL.h>

#include <vector>

namespace host {

struct Display::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int scale = 1;
    std::vector<std::uint32_t> converted;
    // Released in the reverse order of creation, with null tests because opening may have stopped
    // halfway. The last call balances the subsystem start in `open`, so an Impl may exist only
    // after that start succeeded.
    ~Impl()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

int virtualKeyOf(SDL_Keycode key)
{
    // SDL's letter keycodes are the lower-case characters in sequence, so SDLK_c becomes 'A' + 2 =
    // 'C'. Digits already have the wanted value, and the function keys run on from 0x70, which
    // makes F5 0x74.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return int(key);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + (key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    // Left and right modifier keys share one code here, so the two sides cannot be told apart
    // afterwards.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 0x11;
    case SDLK_LALT:
    case SDLK_RALT:
        return 0x12;
    case SDLK_CAPSLOCK:
        return 0x14;
    case SDLK_ESCAPE:
        return 0x1B;
    case SDLK_SPACE:
        return 0x20;
    case SDLK_PAGEUP:
        return 0x21;
    case SDLK_PAGEDOWN:
        return 0x22;
    case SDLK_END:
        return 0x23;
    case SDLK_HOME:
        return 0x24;
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_INSERT:
        return 0x2D;
    case SDLK_DELETE:
        return 0x2E;
    case SDLK_SEMICOLON:
        return 0xBA;
    case SDLK_EQUALS:
        return 0xBB;
    case SDLK_COMMA:
        return 0xBC;
    case SDLK_MINUS:
        return 0xBD;
    case SDLK_PERIOD:
        return 0xBE;
    case SDLK_SLASH:
        return 0xBF;
    case SDLK_BACKQUOTE:
        return 0xC0;
    case SDLK_LEFTBRACKET:
        return 0xDB;
    case SDLK_BACKSLASH:
        return 0xDC;
    case SDLK_RIGHTBRACKET:
        return 0xDD;
    case SDLK_QUOTE:
        return 0xDE;
    default:
        // Zero means that the key has no counterpart; `wait` drops such events.
        return 0;
    }
}

} // namespace

Display::Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
Display::~Display() = default;

std::unique_ptr<Display> Display::open(const std::string& title, int width, int height, int scale)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // Without a desktop SDL falls back to drivers that show nothing; nobody could see the window or give it input,
    // so there is no display, unless such a driver was asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        // No Impl exists yet to balance the subsystem start, so this exit does it by hand. From
        // the next step on, each early return leaves it to Impl's destructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    // A scale below 1 would give an empty or negative window size.
    impl->scale = scale < 1 ? 1 : scale;
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * impl->scale,
                                    height * impl->scale, 0);
    if (!impl->window)
        return nullptr;
    // SDL reads this hint when a texture is created, so it has to be set before that; it keeps
    // enlarged pixels sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer)
        return nullptr;
    SDL_RenderSetIntegerScale(impl->renderer, SDL_TRUE);
    // Drawing then works in the PC's pixels, and SDL converts mouse positions to them as well: at
    // scale 2, a click at window x 200 is reported as 100.
    SDL_RenderSetLogicalSize(impl->renderer, width, height);
    impl->texture =
        SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!impl->texture)
        return nullptr;
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<Display>(new Display(std::move(impl)));
}

void Display::present(std::span<const std::uint32_t> pixels)
{
    Impl& d = *impl_;
    // A picture of another size is ignored, since the upload below reads exactly width x height
    // values.
    if (pixels.size() != std::size_t(d.width) * std::size_t(d.height))
        return;
    d.converted.resize(pixels.size());
    // 0x00BBGGRR to 0x00RRGGBB.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        // Red and blue trade places and green stays: 0x00112233 becomes 0x00332211.
        d.converted[i] = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }
    SDL_UpdateTexture(d.texture, nullptr, d.converted.data(), d.width * 4);
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
    SDL_RenderPresent(d.renderer);
}

std::optional<DisplayEvent> Display::wait(int milliseconds)
{
    SDL_Event event;
    while (SDL_WaitEventTimeout(&event, milliseconds)) {
        DisplayEvent out;
        switch (event.type) {
        case SDL_QUIT:
            // A fresh event already has the kind Quit, so nothing needs filling in.
            return out;
        case SDL_MOUSEMOTION:
            out.kind = DisplayEvent::Kind::PointerMove;
            out.x = event.motion.x;
            out.y = event.motion.y;
            return out;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Other buttons, such as the middle one, are dropped and the wait goes on.
            if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT)
                continue;
            out.kind = DisplayEvent::Kind::Button;
            out.x = event.button.x;
            out.y = event.button.y;
            out.rightButton = event.button.button == SDL_BUTTON_RIGHT;
            out.down = event.type == SDL_MOUSEBUTTONDOWN;
            // The second press of a quick pair carries the mark; its release and a third press do
            // not.
            out.doubleClick = out.down && event.button.clicks == 2;
            return out;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.kind = DisplayEvent::Kind::Key;
            // Held keys repeat: SDL sends further key-down events, and they are passed on as
            // ordinary presses.
            out.virtualKey = virtualKeyOf(event.key.keysym.sym);
            out.down = event.type == SDL_KEYDOWN;
            if (out.virtualKey == 0)
                continue;
            return out;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                SDL_RenderPresent(impl_->renderer);
            continue;
        default:
            continue;
        }
    }
    return std::nullopt;
}

void Display::requestQuit()
{
    // The request joins the same queue as real input, so `wait` reports it after the events queued
    // earlier.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

} // namespace host

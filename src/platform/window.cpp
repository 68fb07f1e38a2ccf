// The SDL2 window back end. SDL relative mouse mode stands in for recentring the cursor: the
// motion it reports is the offset the game sums.
#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "platform/input.h"

namespace {

// Null means no window is open: the functions below test it first, and a failed attach_context or
// window_close sets it back to null, so that another open can start afresh.
SDL_Window* g_window = nullptr;
SDL_GLContext g_gl_context = nullptr;
// The left Alt as the queue's own key events leave it. SDL's modifier state is that after every
// event of the pump has been read, so a chord pressed and let go within one frame (Alt+S by a
// quick hand or a script) would have its letter's text arrive with the Alt already up.
bool g_left_alt_down = false;

// Reached through g_input_apply_clip, which attach_context sets. Grab, relative mode and cursor
// visibility change together; relative mode is what keeps motion coming when the pointer would
// have stopped at a screen edge.
void apply_clip(bool confine) {
  if (!g_window) return;
  SDL_SetWindowGrab(g_window, confine ? SDL_TRUE : SDL_FALSE);
  SDL_SetRelativeMouseMode(confine ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(confine ? SDL_DISABLE : SDL_ENABLE);
}

// The exact mode of a display, or false.
bool find_display_mode(int32_t display, int32_t width, int32_t height, int32_t refresh_rate, SDL_DisplayMode* out) {
  // SDL returns a negative count on failure, so the loop is then skipped and the answer is false.
  const int32_t n = SDL_GetNumDisplayModes(display);
  for (int32_t i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    // All three values must match, with no nearest choice: a request for 60 Hz fails on a display
    // that lists the size only at 59 Hz.
    if (m.w == width && m.h == height && m.refresh_rate == refresh_rate) {
      *out = m;
      return true;
    }
  }
  return false;
}

// Display 0, and a display whose bounds cannot be read, gives 100, 100. Others give their own
// corner in desktop coordinates: a second display to the right of one 1920 wide, with tops
// aligned, gives 1920, 0.
void windowed_position(int32_t display, int32_t* x, int32_t* y) {
  *x = 100;
  *y = 100;
  SDL_Rect r;
  if (display > 0 && SDL_GetDisplayBounds(display, &r) == 0) {
    *x = r.x;
    *y = r.y;
  }
}

// Makes the context and takes over the window; false with the reason on standard error.
bool attach_context(bool fullscreen) {
  g_gl_context = SDL_GL_CreateContext(g_window);
  if (!g_gl_context) {
    std::fprintf(stderr, "cannot create an OpenGL 3.3 context: %s\n", SDL_GetError());
    // The window goes too, after the error text has been printed, so a failed open leaves nothing
    // half made and window_is_open tells false.
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(g_window, g_gl_context);
  g_fullscreen = fullscreen ? 1 : 0;
  g_input_apply_clip = apply_clip;
  // SDL sends the SDL_TEXTINPUT events that window_pump_events handles only while text input is
  // started.
  SDL_StartTextInput();
  // Until the window reports focus it is treated as active, as a freshly created window is.
  g_window_active = 1;
  return true;
}

}  // namespace

// Scancodes name key positions, not what the layout prints on them: the key to the right of Tab
// gives 'Q' on a French keyboard as well. The result is 0 for a key without a counterpart, and the
// pump drops such keys.
int32_t window_scancode_to_vk(int32_t sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  // SDL places 0 after 9, while the virtual keys place '0' before '1', so zero cannot share the
  // range above. The keypad has the same order: KP_3 gives VK_NUMPAD0 + 1 + 2, and KP_0 has its
  // own case.
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
  switch (sc) {
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: return 0;
  }
}

bool window_open(const char* title, int32_t width, int32_t height, bool fullscreen) {
  // An open window counts as success and keeps its size and mode; the arguments are then ignored.
  if (g_window) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
    return false;
  }
  // The attributes have to be set before SDL_CreateWindow, because SDL picks the window's pixel
  // format from them.
  window_request_gl33();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN;
  g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!g_window) {
    std::fprintf(stderr, "cannot open the game window: %s\n", SDL_GetError());
    return false;
  }
  if (!attach_context(fullscreen)) return false;
  // The swap interval belongs to the current context, so this must follow attach_context. 0 means
  // that window_swap does not wait for the vertical retrace; window_open_game asks for 1.
  SDL_GL_SetSwapInterval(0);
  return true;
}

void window_request_gl33() {
  // The reset wipes every GL attribute set before, so a caller with further wishes, like
  // window_open_game, must set them after this call.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool window_open_game(const char* title, int32_t display, int32_t width, int32_t height, int32_t refresh_rate,
                      bool fullscreen) {
  if (g_window) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
    return false;
  }
  window_request_gl33();
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  int32_t x = 100, y = 100;
  windowed_position(display, &x, &y);
  // The window starts hidden and windowed, even when fullscreen is wanted; window_show reveals it,
  // and the switch of mode comes below, once the context exists.
  g_window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!g_window) {
    std::fprintf(stderr, "cannot open the game window: %s\n", SDL_GetError());
    return false;
  }
  if (!attach_context(false)) return false;
  SDL_GL_SetSwapInterval(1);
  // A refused mode is not fatal: it is reported, g_fullscreen stays 0 and the open still succeeds.
  if (fullscreen && !window_set_mode(true, display, width, height, refresh_rate)) {
    std::fprintf(stderr, "cannot switch to %d x %d, %d Hz: %s\n", width, height, refresh_rate, SDL_GetError());
  }
  return true;
}

bool window_set_mode(bool fullscreen, int32_t display, int32_t width, int32_t height, int32_t refresh_rate) {
  if (!g_window) return false;
  if (fullscreen) {
    SDL_DisplayMode mode;
    // The mode is looked up before the window is touched, so an unlisted one returns false with
    // nothing changed.
    if (!find_display_mode(display, width, height, refresh_rate, &mode)) return false;
    SDL_Rect r;
    // SDL goes fullscreen on the display that holds the window, so the window is moved there
    // first.
    if (SDL_GetDisplayBounds(display, &r) == 0) SDL_SetWindowPosition(g_window, r.x, r.y);
    // This only stores the mode to use in fullscreen; the next call makes the switch.
    if (SDL_SetWindowDisplayMode(g_window, &mode) != 0) return false;
    if (SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN) != 0) return false;
  } else {
    // Fullscreen is left first, so that the size and position below apply to an ordinary window.
    if (SDL_SetWindowFullscreen(g_window, 0) != 0) return false;
    SDL_SetWindowSize(g_window, width, height);
    int32_t x = 100, y = 100;
    windowed_position(display, &x, &y);
    SDL_SetWindowPosition(g_window, x, y);
  }
  // Reached only when the switch succeeded; the early returns leave the old value in place.
  g_fullscreen = fullscreen ? 1 : 0;
  return true;
}

void window_show() {
  if (g_window) SDL_ShowWindow(g_window);
}

void window_drawable_size(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  // Counted in pixels of the GL surface, which may differ from the window size on scaled displays.
  // Without a window both stay 0.
  if (g_window) SDL_GL_GetDrawableSize(g_window, width, height);
}

void window_beep() {
  if (!g_window) return;
  SDL_SysWMinfo info;
  // SDL compares this version with its own and refuses the query if it was not filled in.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(g_window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XBell(info.info.x11.display, 0);
  // Xlib buffers requests, so without the flush the bell could sound late.
  XFlush(info.info.x11.display);
}

void window_close() {
  if (!g_window) return;
  // Has to run while g_window is still set, since it does nothing without a window.
  window_free_cursor();
  g_input_apply_clip = nullptr;
  SDL_GL_DeleteContext(g_gl_context);
  SDL_DestroyWindow(g_window);
  g_gl_context = nullptr;
  g_window = nullptr;
}

bool window_is_open() { return g_window != nullptr; }

void window_swap() {
  if (g_window) SDL_GL_SwapWindow(g_window);
}

int32_t window_refresh_rate() {
  if (!g_window) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(g_window, &mode) != 0) return 0;
  // SDL uses 0 for an unspecified rate, so 0 tells the caller that the rate is unknown.
  return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void window_minimise() {
  if (g_window) SDL_MinimizeWindow(g_window);
}

void window_free_cursor() {
  if (!g_window) return;
  SDL_SetWindowGrab(g_window, SDL_FALSE);
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_ShowCursor(SDL_ENABLE);
}

void window_message_box(const char* caption, const char* text, bool warning) {
  // Written out first, so the text is on record even when no box can be shown. The box holds up
  // the caller until dismissed; with g_window null it has no parent.
  std::fprintf(stderr, "%s: %s\n", caption, text);
  SDL_ShowSimpleMessageBox(warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION, caption, text,
                           g_window);
}

// Empties the queue, passing input on in the order it came. True means that closing was asked for;
// later events are still handled, and the window is left for the caller to close.
bool window_pump_events() {
  bool close = false;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        close = true;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input_on_activate(true);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          input_on_activate(false);
          g_left_alt_down = false;  // let go where this window does not see it
        }
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) close = true;
        break;
      case SDL_KEYDOWN: {
        if (ev.key.keysym.scancode == SDL_SCANCODE_LALT) g_left_alt_down = true;
        const int32_t vk = window_scancode_to_vk(ev.key.keysym.scancode);
        if (vk == 0) break;
        // Either Alt counts, as both map to VK_MENU. Alt+Enter is still passed on as a key press
        // but yields no character.
        const bool alt_enter = vk == VK_RETURN && g_key_down[VK_MENU];
        input_on_key_down(vk);
        // Control characters come from key-downs (with repeat), as the text stream lacks them.
        if ((vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) && !alt_enter) {
          input_on_char(vk);
        }
        break;
      }
      case SDL_KEYUP: {
        if (ev.key.keysym.scancode == SDL_SCANCODE_LALT) g_left_alt_down = false;
        const int32_t vk = window_scancode_to_vk(ev.key.keysym.scancode);
        if (vk != 0) input_on_key_up(vk);
        break;
      }
      case SDL_TEXTINPUT:
        // A key typed with the left Alt held is a hot key (Alt+S takes a screenshot), not text:
        // otherwise every screenshot taken while a name is typed would add an 's' to the name.
        // The right Alt is left alone, since on many layouts it types characters of its own.
        if (g_left_alt_down || (SDL_GetModState() & KMOD_LALT)) break;
        input_on_text_utf8(ev.text.text);
        break;
      case SDL_MOUSEMOTION:
        input_on_motion(ev.motion.xrel, ev.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Left is 0 and right is 1; other buttons become -1 and are dropped. Only a click count of
        // exactly 2 is a double click, so a third quick click is passed as a single one.
        int32_t button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (button >= 0) input_on_button(button, ev.type == SDL_MOUSEBUTTONDOWN, ev.button.clicks == 2);
        break;
      }
      case SDL_MOUSEWHEEL: {
        int32_t notches = ev.wheel.y;
        // A flipped wheel reports the opposite sign. With 120 units to a notch, as in Windows
        // wheel messages, a flipped y of -2 becomes 2 and is passed on as 240. Purely sideways
        // scrolling has y 0 and is ignored.
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches != 0) input_on_wheel(notches * 120);
        break;
      }
      default:
        break;
    }
  }
  return close;
}

// The video-options dialog's window, drawn with Dear ImGui over SDL2 and OpenGL 3. The
// controls sit at fixed places in dialog units scaled to pixels, so the layout keeps its shape
// whatever the font; every change goes through gfx_video_dialog_event, so the window only draws
// and forwards.
#include "render/video_dialog.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cstdio>
#include <cstring>

#include "platform/window.h"

namespace {

// Dialog units to pixels for ImGui's 13-pixel font.
constexpr float DLU_X = 2.0f;
// Vertical scale, kept apart from the horizontal one because a dialog unit is not square: 14 units
// give 24.5 pixels of height but 28 of width.
constexpr float DLU_Y = 1.75f;
constexpr int32_t DIALOG_WIDTH = 281;
constexpr int32_t DIALOG_HEIGHT = 112;

// Both handles are null while no dialog exists. video_dialog_start sets them, the probes and
// video_dialog_run use them, and video_dialog_end destroys them and sets them back to null.
SDL_Window* g_dialog_window = nullptr;
SDL_GLContext g_dialog_context = nullptr;

ImVec2 at(float x, float y) { return ImVec2(x * DLU_X, y * DLU_Y); }

// A label right-aligned to the end of its box, so that it sits against the field it names.
void label_right(const char* text, float x, float y, float w) {
  // The start is worked back from the right edge. A box at 7 with width 58 ends at 65 units, 130
  // pixels, so a text 119 pixels wide starts at 11. A text wider than its box runs out to the left
  // until the 2-pixel margin stops it.
  const float width = ImGui::CalcTextSize(text).x;
  float px = (x + w) * DLU_X - width;
  if (px < 2.0f) px = 2.0f;
  ImGui::SetCursorPos(ImVec2(px, y * DLU_Y + 3.0f));
  ImGui::TextUnformatted(text);
}

// The one event a frame can hand on. A negative event means that nothing happened; when several
// controls write to it in one frame, the last one wins.
struct PendingEvent {
  int32_t event;
  int32_t arg;
};

// A drop-down list; a picked entry becomes the pending event.
void combo(const char* id, const DialogList& list, float x, float y, float w, int32_t event, PendingEvent* pending) {
  ImGui::SetCursorPos(at(x, y));
  ImGui::SetNextItemWidth(w * DLU_X);
  // The selection is -1 for an empty list, so the range is tested before the text is read and the
  // closed box then shows a blank.
  const char* preview = (list.selected >= 0 && list.selected < list.count) ? list.text[list.selected] : "";
  if (ImGui::BeginCombo(id, preview)) {
    for (int32_t i = 0; i < list.count; ++i) {
      // ImGui derives an entry's identity from its text, and two displays can carry the same name.
      // The pushed index keeps such entries apart.
      ImGui::PushID(i);
      // The argument is the position in the list, not the display or mode number;
      // gfx_video_dialog_event looks that up in the list's data.
      if (ImGui::Selectable(list.text[i], i == list.selected)) *pending = {event, i};
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

// A check box with its text on the left, the box at the right end of the control.
void check_left(const char* text, const char* id, bool checked, float x, float y, float w, int32_t event,
                PendingEvent* pending) {
  const float box = ImGui::GetFrameHeight();
  // Both check boxes end at 76 units (28 + 48 and 12 + 64), so their boxes line up at pixel 152
  // whatever the width of their texts.
  const float right = (x + w) * DLU_X;
  const float tw = ImGui::CalcTextSize(text).x;
  ImGui::SetCursorPos(ImVec2(right - box - 6.0f - tw, y * DLU_Y + 3.0f));
  ImGui::TextUnformatted(text);
  ImGui::SetCursorPos(ImVec2(right - box, y * DLU_Y));
  // ImGui flips only this local copy. The real state changes when the toggle event is handled, and
  // the next frame draws it from there.
  bool v = checked;
  if (ImGui::Checkbox(id, &v)) *pending = {event, 0};
}

// Draws one frame from the dialog record without changing it. Picks and clicks go into *pending,
// which the caller acts on once the frame is finished.
void draw_dialog(const VideoDialog& d, PendingEvent* pending) {
  const ImGuiIO& io = ImGui::GetIO();
  // The ImGui window covers the whole SDL window from its corner, so the fixed positions below
  // count from the top left of the dialog.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::Begin("##video options", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);

  label_right("Adapter / Screen:", 7, 9, 58);
  combo("##adapter", d.adapters, 68, 7, 142, VIDEO_EVENT_SELECT_ADAPTER, pending);
  label_right("Resolution:", 28, 26, 37);
  combo("##mode", d.modes, 68, 24, 142, VIDEO_EVENT_SELECT_MODE, pending);
  label_right("FS Anti-Aliasing:", 12, 44, 53);
  combo("##multisample", d.multisample, 68, 42, 142, VIDEO_EVENT_SELECT_MULTISAMPLE, pending);

  check_left("Fullscreen", "##fullscreen", d.fullscreen_checked != 0, 28, 63, 48, VIDEO_EVENT_TOGGLE_FULLSCREEN,
             pending);
  check_left("Hi-res textures", "##hires", d.hires_checked != 0, 12, 76, 64, VIDEO_EVENT_TOGGLE_HIRES, pending);
  // "Pixel shaders" (hidden and disabled) is not drawn; its byte is kept as saved.

  // The "Screen shape" group box.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Draw-list calls take screen coordinates while SetCursorPos takes window coordinates, so the
  // window's position is added by hand.
  const ImVec2 origin = ImGui::GetWindowPos();
  const ImVec2 box_min(origin.x + 122 * DLU_X, origin.y + 58 * DLU_Y + 6.0f);
  const ImVec2 box_max(origin.x + (122 + 87) * DLU_X, origin.y + (58 + 51) * DLU_Y);
  draw->AddRect(box_min, box_max, ImGui::GetColorU32(ImGuiCol_Border));
  const ImVec2 title_pos(box_min.x + 8.0f, box_min.y - 7.0f);
  const ImVec2 title_size = ImGui::CalcTextSize("Screen shape");
  // The title sits across the top border, so order matters: the border first, then a patch in the
  // background colour that opens a gap in it, then the text.
  draw->AddRectFilled(ImVec2(title_pos.x - 2.0f, title_pos.y), ImVec2(title_pos.x + title_size.x + 2.0f,
                      title_pos.y + title_size.y), ImGui::GetColorU32(ImGuiCol_WindowBg));
  draw->AddText(title_pos, ImGui::GetColorU32(ImGuiCol_Text), "Screen shape");
  ImGui::SetCursorPos(at(130, 68));
  if (ImGui::RadioButton("Auto", d.shape_radio == SCREEN_SHAPE_AUTO)) *pending = {VIDEO_EVENT_SHAPE, SCREEN_SHAPE_AUTO};
  ImGui::SetCursorPos(at(130, 81));
  if (ImGui::RadioButton("4:3 (normal)", d.shape_radio == SCREEN_SHAPE_4_3)) {
    *pending = {VIDEO_EVENT_SHAPE, SCREEN_SHAPE_4_3};
  }
  ImGui::SetCursorPos(at(130, 94));
  if (ImGui::RadioButton("16:9 (widescreen)", d.shape_radio == SCREEN_SHAPE_16_9)) {
    *pending = {VIDEO_EVENT_SHAPE, SCREEN_SHAPE_16_9};
  }

  // OK is the default button: it carries the frame that says Enter presses it.
  ImGui::SetCursorPos(at(224, 7));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
  if (ImGui::Button("OK", ImVec2(50 * DLU_X, 14 * DLU_Y))) *pending = {VIDEO_EVENT_OK, 0};
  ImGui::PopStyleVar();
  ImGui::SetCursorPos(at(224, 24));
  if (ImGui::Button("Cancel", ImVec2(50 * DLU_X, 14 * DLU_Y))) *pending = {VIDEO_EVENT_CANCEL, 0};
  ImGui::End();
}

// Builds the mask in which bit n means that n samples are offered. A driver that grants exactly 2,
// 4 and 8 gives 1 + 4 + 16 + 256 = 277. It needs a current OpenGL context.
uint32_t probe_multisample() {
  uint32_t mask = 1;  // "none" is always there
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  for (int32_t n = 2; n <= 16 && n <= max_samples; ++n) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    // A small renderbuffer is really allocated for each count, because GL_MAX_SAMPLES gives only
    // the upper limit and not which counts below it exist. If a request for 3 comes back as 4, bit
    // 3 stays clear.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, 16, 16);
    GLint got = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    // Only an exact count is offered: a driver that rounds up would draw another type.
    if (glGetError() == GL_NO_ERROR && got == n) mask |= 1u << n;
    glDeleteRenderbuffers(1, &rb);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return mask;
}

// Asks the Mesa GLX query first, which answers in MiB, then the NVX extension, which answers in
// KiB. The result is -1 when neither gives a figure.
int32_t probe_video_memory() {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks the version the caller fills in and fails without it, so this must
  // come first.
  SDL_VERSION(&info.version);
  // The Mesa query goes through GLX and so needs an X11 window and a current GLX context. On
  // Wayland, or with an EGL context, this branch is skipped.
  if (SDL_GetWindowWMInfo(g_dialog_window, &info) && info.subsystem == SDL_SYSWM_X11 && glXGetCurrentContext()) {
    Display* dpy = info.info.x11.display;
    if (epoxy_has_glx_extension(dpy, DefaultScreen(dpy), "GLX_MESA_query_renderer")) {
      unsigned int mib = 0;
      if (glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &mib)) {
        // The value is held at the int32_t maximum, since a larger one could turn negative and
        // read as "no answer".
        return mib > 0x7fffffffu ? 0x7fffffff : static_cast<int32_t>(mib);
      }
    }
  }
  if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
    GLint kib = 0;
    glGetIntegerv(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX, &kib);
    // KiB to MiB: 2097152 becomes 2048.
    if (glGetError() == GL_NO_ERROR && kib > 0) return kib / 1024;
  }
  return -1;
}

void probe_displays(DisplayCaps* caps) {
  // Clearing first gives each adapter an empty name and no modes, which is what remains when SDL
  // cannot name a display or list its modes.
  std::memset(caps, 0, sizeof *caps);
  int32_t n = SDL_GetNumVideoDisplays();
  if (n < 0) n = 0;
  if (n > DISPLAY_MAX_ADAPTERS) n = DISPLAY_MAX_ADAPTERS;
  caps->adapter_count = n;
  // Measured once on the dialog's own context and given to every display.
  const uint32_t multisample = probe_multisample();
  for (int32_t i = 0; i < n; ++i) {
    DisplayAdapterInfo& a = caps->adapters[i];
    const char* name = SDL_GetDisplayName(i);
    // A missing name stays empty and keeps the display out of the list, while a name that is
    // present but blank is replaced so that it can still be picked.
    if (name) std::snprintf(a.name, sizeof a.name, "%s", name[0] ? name : "Display");
    a.multisample_mask = multisample;
    const int32_t modes = SDL_GetNumDisplayModes(i);
    // A failed mode count is negative, so the loop does not run. Modes past DISPLAY_MAX_MODES are
    // dropped.
    for (int32_t m = 0; m < modes && a.mode_count < DISPLAY_MAX_MODES; ++m) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(i, m, &mode) != 0) continue;
      // A mode whose format has no saved code is stored with 0. It takes up a slot, but
      // gfx_list_modes passes over it.
      a.modes[a.mode_count++] = {mode.w, mode.h, mode.refresh_rate, video_format_code(mode.format)};
    }
  }
}

}  // namespace

int32_t video_format_code(uint32_t sdl_format) {
  int bpp = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  if (!SDL_PixelFormatEnumToMasks(sdl_format, &bpp, &r, &g, &b, &a)) return 0;
  // Shifts the mask down to bit 0 and compares it with eight set bits: 0xff0000 passes, while the
  // 5-bit mask 0xf800 becomes 0x1f and fails. Zero is ruled out first because __builtin_ctz(0) is
  // undefined. The position of a channel is not looked at, only its width.
  auto eight = [](Uint32 mask) { return mask != 0 && (mask >> __builtin_ctz(mask)) == 0xffu; };
  if (!eight(r) || !eight(g) || !eight(b)) return 0;
  if (a == 0) return DISPLAY_FORMAT_X8R8G8B8;
  return eight(a) ? DISPLAY_FORMAT_A8R8G8B8 : 0;
}

bool video_dialog_start(DisplayCaps* caps, int32_t* video_memory_mib) {
  *video_memory_mib = -1;
  // Cleared before anything can fail, so a false return leaves no displays in *caps rather than
  // stale data.
  std::memset(caps, 0, sizeof *caps);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot start the video system: %s\n", SDL_GetError());
    return false;
  }
  // SDL applies OpenGL attributes when it makes the window and context, so the request has to come
  // before both.
  window_request_gl33();
  // The client area is 281 x 2 = 562 by 112 x 1.75 = 196 pixels. It stays hidden until
  // video_dialog_run shows it.
  g_dialog_window = SDL_CreateWindow("Velmora video options", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     static_cast<int>(DIALOG_WIDTH * DLU_X), static_cast<int>(DIALOG_HEIGHT * DLU_Y),
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!g_dialog_window) {
    std::fprintf(stderr, "cannot open the video options window: %s\n", SDL_GetError());
    return false;
  }
  g_dialog_context = SDL_GL_CreateContext(g_dialog_window);
  if (!g_dialog_context) {
    std::fprintf(stderr, "cannot create an OpenGL 3.3 context: %s\n", SDL_GetError());
    // Destroys the window as well and clears its handle, so a later video_dialog_run returns
    // Cancel at once.
    video_dialog_end();
    return false;
  }
  // The probes below issue OpenGL and GLX calls, which act on the current context.
  SDL_GL_MakeCurrent(g_dialog_window, g_dialog_context);
  probe_displays(caps);
  *video_memory_mib = probe_video_memory();
  return true;
}

int32_t video_dialog_run(const DisplayCaps* caps, DisplaySettings* s) {
  if (!g_dialog_window) return VIDEO_DIALOG_CANCEL;
  // Three lists of 160 texts come to about 40 KB, which static storage keeps off the stack.
  // gfx_video_dialog_open refills the record on each run, so nothing carries over.
  static VideoDialog dialog;
  gfx_video_dialog_open(&dialog, caps, s);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written into the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(g_dialog_window, g_dialog_context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  SDL_GL_SetSwapInterval(1);
  SDL_ShowWindow(g_dialog_window);
  SDL_RaiseWindow(g_dialog_window);

  int32_t result = VIDEO_DIALOG_OPEN;
  bool popup_open = false;
  while (result == VIDEO_DIALOG_OPEN) {
    bool enter = false, escape = false, closed = false;
    SDL_Event ev;
    // Sleeps until an event arrives or 100 ms pass, so an idle dialog costs little but still
    // redraws. The inner loop then drains the queue, so one frame sees all the input that is
    // waiting.
    if (SDL_WaitEventTimeout(&ev, 100)) {
      do {
        ImGui_ImplSDL2_ProcessEvent(&ev);
        if (ev.type == SDL_QUIT) closed = true;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        // Key repeats are ignored, so a key held down from before does not confirm or cancel the
        // dialog.
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
          const SDL_Keycode k = ev.key.keysym.sym;
          if (k == SDLK_RETURN || k == SDLK_KP_ENTER) enter = true;
          if (k == SDLK_ESCAPE) escape = true;
        }
      } while (SDL_PollEvent(&ev));
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // -1 stands for no event, because the event numbers start at 0.
    PendingEvent pending = {-1, 0};
    draw_dialog(dialog, &pending);
    // Enter and Escape belong to an open drop-down first; with none open they are OK and Cancel.
    if (!popup_open && enter) pending = {VIDEO_EVENT_OK, 0};
    if (!popup_open && escape) pending = {VIDEO_EVENT_CANCEL, 0};
    // Tested last, so closing the window overrides a click or key from the same frame and applies
    // even with a list open.
    if (closed) pending = {VIDEO_EVENT_CANCEL, 0};
    // Saved for the next frame. The key tests above use the state from before this frame's input,
    // so a key that arrives while a list is up is not also taken as OK or Cancel if the list
    // closes in that same frame.
    popup_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_dialog_window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(g_dialog_window);
    // Handled only after the frame is drawn, because an event can refill the very lists that
    // draw_dialog walks through.
    if (pending.event >= 0) result = gfx_video_dialog_event(&dialog, caps, s, pending.event, pending.arg);
  }

  // Torn down in reverse order of creation; the backends need the ImGui context and must go before
  // it.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  return result;
}

// Works after a partial start and when called twice, since each handle is tested and then cleared.
// The context goes before the window it was made for.
void video_dialog_end() {
  if (g_dialog_context) SDL_GL_DeleteContext(g_dialog_context);
  if (g_dialog_window) SDL_DestroyWindow(g_dialog_window);
  g_dialog_context = nullptr;
  g_dialog_window = nullptr;
}

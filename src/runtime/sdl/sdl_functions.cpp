// The SDL functions the program calls, each forwarding to SDL2 opened on first use
// (sdl_library.h). The declarations are SDL's own headers, so a signature that drifts from
// them fails to build. A function used for the first time is added here with one line; it
// is otherwise reported missing when the program links.
//
// When SDL2 cannot be opened each function fails the way SDL reports failure (a null window,
// -1, no event), and SDL_GetError() says why, so a caller's own error path shows the reason.

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#include "runtime/sdl/sdl_library.h"

namespace rt {

// The one SDL2 handle that all forwarders in this file share. Being a local static, it is
// constructed by the first call that reaches it, and C++ makes that construction happen once even
// when several threads arrive together. A forwarder called during another file's static
// initialisation therefore still finds it constructed, which a global object would not promise.
LazyLibrary& sdlLibrary() {
    // The second argument says what the library is needed for, in words meant for people.
    static LazyLibrary library(STORYBOOK_SDL2_SONAME, "the desktop window, its sound and its alerts");
    return library;
}

}  // namespace rt

namespace {

// Looks up an SDL function by name and gives it the type the caller asks for. Function appears
// only in the return type, so it cannot be deduced and must be written out, as in
// resolve<int(SDLCALL*)(Uint32)>("SDL_InitSubSystem"). A null result means that the function
// cannot be used, and each forwarder tests for it before calling.
template <class Function>
Function resolve(const char* name) {
    // The cast is unchecked: a wrong type here would compile and then break the call at run time.
    // SB_SDL avoids that by building the type from the same R and params as the forwarder it
    // defines, and that definition must agree with the declaration in SDL's header. The name is
    // made from the same token with #name, so it cannot differ either.
    return reinterpret_cast<Function>(rt::sdlLibrary().symbol(name));
}

}  // namespace

// R name params: the function as SDL declares it; args: its parameters passed on; failed:
// what it returns when SDL2 is not there (nothing for void).
#define SB_SDL(R, name, params, args, failed)                        \
    extern "C" R SDLCALL name params {                               \
        static const auto real = resolve<R(SDLCALL*) params>(#name); \
        if (!real) return failed;                                    \
        return real args;                                            \
    }

// Written out by hand because its fallback is a text made at run time, not a fixed value as in
// SB_SDL. When SDL2 is absent, SDL_CreateWindow for example finds a null pointer and returns
// nullptr; the caller then asks SDL_GetError, which finds no real function either and returns the
// library's problem text. Void forwarders give no such sign: they return without touching their
// out parameters, so after SDL_GetWindowSize w and h still hold what the caller put there.
extern "C" const char* SDLCALL SDL_GetError(void) {
    // Looked up on the first call and kept for the life of the program, a null result included, so
    // a function that was not found once is not looked for again. Each forwarder keeps its own
    // pointer in the same way, and later calls cost only the null test and an indirect call.
    static const auto real = resolve<const char*(SDLCALL*)(void)>("SDL_GetError");
    // With SDL2 present the answer is SDL's own error text, and the fallback below is never
    // reached.
    if (real) return real();
    // The caller gets a bare pointer, so the text must outlive this call. One string per thread
    // means that a call on another thread cannot change the text while this one reads it. The
    // pointer holds until the same thread calls SDL_GetError again, so a caller that needs the
    // text longer must copy it.
    thread_local std::string why;
    // Fetched anew at each call, so the text is the problem as the library reports it now.
    why = rt::sdlLibrary().problem();
    return why.c_str();
}

// Start, hints, errors.
SB_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
SB_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
SB_SDL(void, SDL_Quit, (void), (), )
SB_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
SB_SDL(void, SDL_GetVersion, (SDL_version * ver), (ver), )

// Windows and displays.
SB_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
       (title, x, y, w, h, flags), nullptr)
SB_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window), )
SB_SDL(void, SDL_ShowWindow, (SDL_Window * window), (window), )
SB_SDL(void, SDL_HideWindow, (SDL_Window * window), (window), )
SB_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
SB_SDL(Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0)
SB_SDL(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y), )
SB_SDL(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y), )
SB_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
SB_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), )
SB_SDL(void, SDL_GetWindowSizeInPixels, (SDL_Window * window, int* w, int* h), (window, w, h), )
SB_SDL(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
SB_SDL(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window), -1)
SB_SDL(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),
       (window, rects, numrects), -1)
SB_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info), SDL_FALSE)
SB_SDL(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
SB_SDL(void*, SDL_GL_GetProcAddress, (const char* proc), (proc), nullptr)

// Rendering and surfaces.
SB_SDL(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags),
       nullptr)
SB_SDL(void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer), )
SB_SDL(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info), -1)
SB_SDL(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h), -1)
SB_SDL(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
       (renderer, r, g, b, a), -1)
SB_SDL(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
SB_SDL(int, SDL_RenderCopy,
       (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
       (renderer, texture, srcrect, dstrect), -1)
SB_SDL(void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer), )
SB_SDL(int, SDL_RenderReadPixels,
       (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
       (renderer, rect, format, pixels, pitch), -1)
SB_SDL(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
       (renderer, format, access, w, h), nullptr)
SB_SDL(void, SDL_DestroyTexture, (SDL_Texture * texture), (texture), )
SB_SDL(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
       (texture, rect, pixels, pitch), -1)
SB_SDL(int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode), (texture, blendMode), -1)
SB_SDL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
       (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
       (pixels, width, height, depth, pitch, format), nullptr)
SB_SDL(void, SDL_FreeSurface, (SDL_Surface * surface), (surface), )
SB_SDL(int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode blendMode), (surface, blendMode), -1)
SB_SDL(int, SDL_UpperBlit, (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
       (src, srcrect, dst, dstrect), -1)
SB_SDL(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color), -1)
SB_SDL(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b), 0)
SB_SDL(int, SDL_ConvertPixels,
       (int width, int height, Uint32 src_format, const void* src, int src_pitch, Uint32 dst_format, void* dst,
        int dst_pitch),
       (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch), -1)
SB_SDL(void, SDL_UnionRect, (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result), (A, B, result), )

// Events and text input.
SB_SDL(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
SB_SDL(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
SB_SDL(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
SB_SDL(void, SDL_StartTextInput, (void), (), )
SB_SDL(void, SDL_StopTextInput, (void), (), )
SB_SDL(SDL_bool, SDL_HasScreenKeyboardSupport, (void), (), SDL_FALSE)

// Message boxes.
SB_SDL(int, SDL_ShowMessageBox, (const SDL_MessageBoxData* messageboxdata, int* buttonid), (messageboxdata, buttonid),
       -1)

// Sound out and in.
SB_SDL(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
SB_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice,
       (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes),
       (device, iscapture, desired, obtained, allowed_changes), 0)
SB_SDL(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), )
SB_SDL(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), )
SB_SDL(SDL_AudioStatus, SDL_GetAudioDeviceStatus, (SDL_AudioDeviceID dev), (dev), SDL_AUDIO_STOPPED)
SB_SDL(void, SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev), )
SB_SDL(void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev), )
SB_SDL(int, SDL_GetNumAudioDevices, (int iscapture), (iscapture), -1)
SB_SDL(const char*, SDL_GetAudioDeviceName, (int index, int iscapture), (index, iscapture), nullptr)
SB_SDL(int, SDL_GetAudioDeviceSpec, (int index, int iscapture, SDL_AudioSpec* format), (index, iscapture, format), -1)
SB_SDL(int, SDL_GetDefaultAudioInfo, (char** name, SDL_AudioSpec* format, int iscapture), (name, format, iscapture), -1)
SB_SDL(Uint32, SDL_DequeueAudio, (SDL_AudioDeviceID dev, void* data, Uint32 len), (dev, data, len), 0)
SB_SDL(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)
SB_SDL(void, SDL_ClearQueuedAudio, (SDL_AudioDeviceID dev), (dev), )

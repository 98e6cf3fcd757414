/*
 * Copies the root window of an X display into a PixelImage over a connection opened and closed
 * within the call.
 */
#include "x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace host::test {

std::shared_ptr<rt::PixelImage> grabXScreen(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return nullptr;
    Window root = DefaultRootWindow(d);
    XWindowAttributes a{};
    XGetWindowAttributes(d, root, &a);
    XImage* image =
        XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    std::shared_ptr<rt::PixelImage> out;
    if (image) {
        out = rt::PixelImage::make(a.width, a.height);
        // XGetPixel's value keeps only its low 24 bits and gets alpha 0xff, so 0x003366cc is
        // stored as 0xff3366cc, opaque whatever the server put above the colour.
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                out->row(y)[x] = 0xff000000u | static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff);
        out->opaque = true;
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return out;
}

}  // namespace host::test

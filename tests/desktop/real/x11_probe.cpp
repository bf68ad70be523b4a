// Reads back what the X11 backend did, for run_x11_check.sh:
//   x11_probe input-rects WINDOW   input rectangles of the window and of its frame
//   x11_probe expect-raw WAV VOLUME RAW   RAW holds exactly the scaled frames
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/json_file.h"
#include "desktop/platform/x11/x11_desktop.h"
#include "desktop/wav_volume.h"

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "input-rects" && argc == 3) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 2;
    Window w = std::strtoul(argv[2], nullptr, 0);
    for (;;) {
      const zolva::X11InputShape s = zolva::x11_input_shape(dpy, w);
      std::printf("%d ", s.input_rectangles);
      Window root = 0, parent = 0, *kids = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) break;
      if (kids) XFree(kids);
      if (!parent || parent == root) break;
      w = parent;
    }
    std::printf("\n");
    return 0;
  }
  if (cmd == "expect-raw" && argc == 5) {
    const auto wav = zolva::read_file_bytes(argv[2]);
    const auto raw = zolva::read_file_bytes(argv[4]);
    if (!wav || !raw) return 2;
    const std::string scaled = zolva::scale_wav_volume(*wav, std::atof(argv[3]));
    const auto pcm = zolva::parse_wav_pcm(scaled);
    if (!pcm) return 2;
    std::printf("expected %zu bytes, captured %zu\n", pcm->frames.size(), raw->size());
    return std::string(pcm->frames) == *raw ? 0 : 1;
  }
  std::fprintf(stderr, "usage: x11_probe input-rects WINDOW | expect-raw WAV VOLUME RAW\n");
  return 2;
}

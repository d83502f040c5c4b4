// Export: the last dump read, written as `kolview export` writes its table,
// a `.wt` file or a WAV.
#include "tables/export.h"

#include <emscripten/emscripten.h>

#include <cstdint>

#include "web/api/session.h"

using kolvane::web::Session;

extern "C" {

// The last valid reading's table as `kolview export --recipe` writes it,
// carrying the recipe buffer's lines (none when it is empty): `container` 1
// a `.wt` file, 2 a WAV; returns its length, the bytes at
// kolvane_exported(), or 0 for another container.
EMSCRIPTEN_KEEPALIVE int kolvane_export(Session* s, int container) {
  if (container != 1 && container != 2) return 0;
  s->exported = kolvane::view::export_file(
      s->reading.contents.samples,
      container == 1 ? kolvane::view::ExportContainer::kWt : kolvane::view::ExportContainer::kWav,
      s->recipe);
  return static_cast<int>(s->exported.size());
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_exported(Session* s) { return s->exported.data(); }

}  // extern "C"

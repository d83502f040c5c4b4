# The web preset's toolchain: emscripten, found through the emcc on the PATH
# (Debian's package installs it as /usr/bin/emcc, a link into its own folder).
# Without emcc the host compiler stays in place and web/ registers tests that
# say what is missing: skipped on a developer's machine, failed under CI.
find_program(KOLVANE_EMCC emcc)
if(KOLVANE_EMCC)
  file(REAL_PATH "${KOLVANE_EMCC}" kolvane_emcc_real)
  get_filename_component(kolvane_emscripten_root "${kolvane_emcc_real}" DIRECTORY)
  include("${kolvane_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
endif()

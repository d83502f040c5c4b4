// kolvane: a picture to a first-generation wavetable dump.
#include "core/process/driver.h"
#include "gen1/gen1_dump.h"

int main(int argc, char** argv) {
  return kolvane::run_converter("kolvane", kolvane::write_gen1_dump,
                                kolvane::program_arguments(argc, argv));
}

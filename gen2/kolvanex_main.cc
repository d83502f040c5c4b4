// kolvanex: a picture to second-generation wavetable and wave dumps.
#include "core/process/driver.h"
#include "gen2/gen2_dump.h"

int main(int argc, char** argv) {
  return kolvane::run_converter("kolvanex", kolvane::write_gen2_dump,
                                kolvane::program_arguments(argc, argv));
}

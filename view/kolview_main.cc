// kolview: check a dump and make a picture, plot, sound or wavetable of it; make
// a picture of a wavetable or a drawing.
#include "core/process/driver.h"
#include "view/kolview.h"

int main(int argc, char** argv) {
  return kolvane::view::run_kolview(kolvane::program_arguments(argc, argv));
}

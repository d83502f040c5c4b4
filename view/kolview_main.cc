// kolview: check, extract, plot and listen to a dump.
#include "core/process/driver.h"
#include "view/kolview.h"

int main(int argc, char** argv) {
  return kolvane::view::run_kolview(kolvane::program_arguments(argc, argv));
}

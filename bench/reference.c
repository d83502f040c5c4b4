/* The fastest possible conversion process, the yardstick of bench/run: it
 * reads the 3904-byte picture, prints the five progress lines and writes a
 * dump-sized file with one write, converting nothing.
 * Usage: reference MODE INFILE OUTFILE (MODE is ignored). */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static unsigned char picture[3904];
static unsigned char dump[10887];

static void line(const char* text) {
  if (write(1, text, strlen(text)) < 0) _exit(1);
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  int in = open(argv[2], O_RDONLY);
  if (in < 0 || read(in, picture, sizeof picture) != (ssize_t)sizeof picture) return 1;
  close(in);
  line("reading ...\r\n");
  line("coverting ...\r\n");
  line("scaling ...\r\n");
  line("writing ...\r\n");
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 1;
  memcpy(dump, picture, sizeof picture);
  if (write(out, dump, sizeof dump) != (ssize_t)sizeof dump) return 1;
  close(out);
  line("done ...\r\n");
  return 0;
}

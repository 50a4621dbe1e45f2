// A program for the tests of PipedProcess, on every platform:
//   piped_child write BYTES   BYTES bytes on standard output, then as many on
//                             standard error, each a repeating pattern
//   piped_child copy          standard input to standard output, until its end
//   piped_child hang          sleeps far longer than any test waits
//   piped_child exit STATUS   one line on standard error, then exits with STATUS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "PipedChild.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc > 2) {
    const size_t bytes = std::strtoull(argv[2], nullptr, 10);
    std::string text(bytes, ' ');
    for (size_t index = 0; index < bytes; ++index) text[index] = patternByte(index);
    for (std::FILE* stream : {stdout, stderr}) std::fwrite(text.data(), 1, text.size(), stream);
    return 0;
  }
  if (mode == "copy") {
    for (int byte = std::getchar(); byte != EOF; byte = std::getchar()) std::putchar(byte);
    return 0;
  }
  if (mode == "hang") {
    std::this_thread::sleep_for(std::chrono::hours(1));
    return 0;
  }
  if (mode == "exit" && argc > 2) {
    std::fprintf(stderr, "ending as asked\n");
    return std::atoi(argv[2]);
  }
  std::fprintf(stderr, "usage: piped_child write BYTES | copy | hang | exit STATUS\n");
  return 2;
}

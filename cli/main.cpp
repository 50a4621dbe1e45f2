// tessaloquin: load an FFGL 2 plug-in like a host does, outside any host.
#include <exception>

#include "cli/CommandLine.h"
#include "platform/ConsoleText.h"
#include "validator/TestLauncher.h"

int main(int argc, char** argv) {
  platform::showUtf8OnTheConsole();
  validator::runAsTestChildIfAsked(argc, argv);
  try {
    cli::CommandLine commandLine;
    return commandLine.run(argc, argv);
  } catch (const std::exception& error) {
    return cli::reportFailure(error.what(), cli::failedStatus);
  }
}

#pragma once
// Entry points of zyr250-cli's command groups. Each returns the process exit code:
// 0 success, 1 a reported failure, 2 a usage error. `args` excludes the program name and
// the command word itself. "--help" and "-h" never reach a command: main() answers them
// with the command's usage text.

#include <string>
#include <vector>

namespace zyr::cli {

using Args = std::vector<std::string>;

/// True when the arguments ask for help: "--help" or "-h" anywhere before a "--".
bool wantsHelp(const Args& args);

int cmdMem(const Args& args);        // mem check | normalize | dump        (cmd_mem.cpp)
int cmdFreq(const Args& args);       // freq                                (cmd_freq.cpp)
int cmdDetect(const Args& args);     // detect                              (cmd_link.cpp)
int cmdRead(const Args& args);       // read                                (cmd_link.cpp)
int cmdSend(const Args& args);       // send                                (cmd_link.cpp)
int cmdDeleteBank(const Args& args); // delete-bank                         (cmd_link.cpp)
int cmdExport(const Args& args);     // export csv                          (cmd_fileio.cpp)
int cmdImport(const Args& args);     // import csv|text|icf|mem             (cmd_fileio.cpp)
int cmdRr(const Args& args);         // rr list | import (RadioReference)   (cmd_rr.cpp)
int cmdMonitor(const Args& args);    // monitor                             (cmd_monitor.cpp)

// Usage texts of the command groups, printed on standard output for --help.
const char* memUsage();     // cmd_mem.cpp
const char* freqUsage();    // cmd_freq.cpp
const char* linkUsage();    // cmd_link.cpp: detect, read, send, delete-bank
const char* exportUsage();  // cmd_fileio.cpp
const char* importUsage();  // cmd_fileio.cpp
const char* rrUsage();      // cmd_rr.cpp
const char* monitorUsage(); // cmd_monitor.cpp

} // namespace zyr::cli

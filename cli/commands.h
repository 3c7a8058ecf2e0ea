#pragma once
// Entry points of zyr250-cli's command groups. Each returns the process exit code:
// 0 success, 1 a reported failure, 2 a usage error. `args` excludes the program name and
// the command word itself.

#include <string>
#include <vector>

namespace zyr::cli {

using Args = std::vector<std::string>;

int cmdMem(const Args& args);         // mem check | normalize | dump        (cmd_mem.cpp)
int cmdFreq(const Args& args);        // freq                                (cmd_freq.cpp)
int cmdDetect(const Args& args);      // detect                              (cmd_link.cpp)
int cmdRead(const Args& args);        // read                                (cmd_link.cpp)
int cmdSend(const Args& args);        // send                                (cmd_link.cpp)
int cmdDeleteBank(const Args& args);  // delete-bank                         (cmd_link.cpp)
int cmdMonitor(const Args& args);     // monitor                             (cmd_monitor.cpp)

}  // namespace zyr::cli

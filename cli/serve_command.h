// tilpet serve: the table server's options on the command line.
#ifndef TILPET_CLI_SERVE_COMMAND_H
#define TILPET_CLI_SERVE_COMMAND_H

#include <tilpet/server.h>

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

struct ServeArgs {
    tilpet::server::ServeOptions options;
    std::string listen = "127.0.0.1:8080";
    bool no_pack = false;
};

CLI::App* add_serve_command(CLI::App& app, ServeArgs& args);
int run_serve(ServeArgs& args);

}  // namespace cli

#endif  // TILPET_CLI_SERVE_COMMAND_H

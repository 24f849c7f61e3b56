// The text-mode installer that runs under DOS: it reads the setup script from the source disk, lets the user pick a
// printer model and a destination, expands the model's files from the disks into it and writes the batch files the
// script describes. It serves PC/AT compatibles and PC-98 machines alike, on 80 x 25 text screens in code page 860.
//
//     SETUP [/NETWARE] [/SUPER] [/application...] [-?]
//
// Exit code 0 after a complete installation, the usage text, or when the user leaves the destination screen; 1 after
// every error, a disk for the other machine family, and a cancelled model choice.
#pragma once

#include <span>
#include <string>

namespace dosstub {

int main(std::span<const std::string> arguments);

} // namespace dosstub

// The PC a fuzz target works on: booted once for the whole run in a temporary host folder, made the running PC, and
// removed with its folder when the run ends.
#pragma once

#include "platform/machine/machine.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace corvex::fuzz {

// The running PC; booted on first use.
win::machine::Machine& pc();

// Puts bytes into a file of the PC by its DOS path, straight on the host; missing folders are made.
void putFile(std::string_view dosPath, std::span<const std::uint8_t> bytes);
void putFile(std::string_view dosPath, std::string_view text);
std::filesystem::path hostPathOf(std::string_view dosPath);

// Reads the fuzzer's input from the front: fixed-size values, then the rest.
class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> input) : input_(input) {}
    template <class T>
    T take()
    {
        T value{};
        auto* out = reinterpret_cast<std::uint8_t*>(&value);
        for (std::size_t i = 0; i < sizeof value && !input_.empty(); ++i) {
            out[i] = input_.front();
            input_ = input_.subspan(1);
        }
        return value;
    }
    std::span<const std::uint8_t> takeBytes(std::size_t count)
    {
        const auto n = std::min(count, input_.size());
        const auto bytes = input_.first(n);
        input_ = input_.subspan(n);
        return bytes;
    }
    std::span<const std::uint8_t> rest() const { return input_; }
    bool empty() const { return input_.empty(); }

private:
    std::span<const std::uint8_t> input_;
};

} // namespace corvex::fuzz

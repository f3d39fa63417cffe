// Fixed-length single-byte text fields of the game records.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace orv {

// Exactly N bytes: a shorter value is padded with spaces, a longer one is cut.
template <std::size_t N>
class FixedText {
public:
    FixedText() { bytes_.fill(' '); }
    FixedText(std::string_view text) { Set(text); }  // NOLINT: fields are assigned from text

    void Set(std::string_view text)
    {
        bytes_.fill(' ');
        std::copy_n(text.begin(), std::min(text.size(), N), bytes_.begin());
    }
    FixedText& operator=(std::string_view text)
    {
        Set(text);
        return *this;
    }

    // The whole field, padding included.
    std::string_view Raw() const { return {bytes_.data(), N}; }
    // The field without leading and trailing spaces.
    std::string Trimmed() const
    {
        std::string_view v = Raw();
        const auto first = v.find_first_not_of(' ');
        if (first == std::string_view::npos) return {};
        const auto last = v.find_last_not_of(' ');
        return std::string(v.substr(first, last - first + 1));
    }
    bool IsBlank() const { return Raw().find_first_not_of(' ') == std::string_view::npos; }

    static constexpr std::size_t size() { return N; }
    const char* data() const { return bytes_.data(); }
    char* data() { return bytes_.data(); }

    bool operator==(const FixedText&) const = default;

private:
    std::array<char, N> bytes_;
};

}  // namespace orv

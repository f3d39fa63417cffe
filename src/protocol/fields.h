// Reading the fields of one received message by position: the handlers' whole error policy.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/number.h"

namespace orv {

// Piece 0 is the message name, pieces 1.. the fields. A missing field, or a number that
// does not fit the asked kind, gives no value; a handler applies a step only when its
// value is there.
class Fields {
public:
    // Splits a message at every field separator (byte 0), without limit. The empty piece
    // that the separator before the terminator leaves at the end is not counted as a field.
    explicit Fields(std::string_view message);
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    std::size_t Count() const { return pieces_.size(); }
    std::string_view Name() const { return pieces_.empty() ? std::string_view() : pieces_[0]; }
    bool Has(std::size_t i) const { return i < pieces_.size(); }

    std::optional<std::string_view> Text(std::size_t i) const
    {
        if (!Has(i)) return std::nullopt;
        return pieces_[i];
    }

    template <std::integral T>
    std::optional<T> Num(std::size_t i) const
    {
        if (!Has(i)) return std::nullopt;
        return ReadNumberAs<T>(pieces_[i]);
    }

    // For the messages that read every field first: a missing field counts as 0,
    // a value that does not fit is still no value.
    template <std::integral T>
    std::optional<T> NumOrZero(std::size_t i) const
    {
        if (!Has(i)) return T{0};
        return ReadNumberAs<T>(pieces_[i]);
    }

private:
    std::string message_;  // owned, so the pieces never outlive their text
    std::vector<std::string_view> pieces_;
};

}  // namespace orv

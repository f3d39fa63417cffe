// Bounded tables: every index is tested against the table's bounds.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// A table indexed Lo..Hi. At() answers nullptr for an index outside the bounds,
// so an out-of-range index read from a message changes nothing.
template <class T, int Lo, int Hi>
class Table {
public:
    static constexpr int First = Lo;
    static constexpr int Last = Hi;
    static constexpr bool InRange(long long i) { return i >= Lo && i <= Hi; }

    T* At(long long i) { return InRange(i) ? &items_[static_cast<std::size_t>(i - Lo)] : nullptr; }
    const T* At(long long i) const { return InRange(i) ? &items_[static_cast<std::size_t>(i - Lo)] : nullptr; }

    // For loops over the table's own bounds; the index must be in range.
    T& operator[](int i) { return items_[static_cast<std::size_t>(i - Lo)]; }
    const T& operator[](int i) const { return items_[static_cast<std::size_t>(i - Lo)]; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const Table&) const = default;

private:
    std::array<T, Hi - Lo + 1> items_{};
};

}  // namespace orv

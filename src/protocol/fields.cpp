// Splitting a received message into its pieces.
#include "protocol/fields.h"

#include "protocol/wire.h"

namespace orv {

Fields::Fields(std::string_view text) : message_(text)
{
    const std::string_view message = message_;
    std::size_t start = 0;
    for (;;) {
        const auto sep = message.find(FieldSeparator, start);
        if (sep == std::string_view::npos) {
            pieces_.push_back(message.substr(start));
            break;
        }
        pieces_.push_back(message.substr(start, sep - start));
        start = sep + 1;
    }
    // Every message ends with a separator; the empty piece after it is not a field.
    if (pieces_.size() > 1 && pieces_.back().empty()) pieces_.pop_back();
}

}  // namespace orv

// Framing of the byte stream.
#include "protocol/wire.h"

#include <algorithm>

namespace orv {

std::string_view TrimSpaces(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void MessageFramer::Clear()
{
    buffer_.clear();
    head_ = scanned_ = tail_ = 0;
}

bool MessageFramer::Append(std::string_view bytes)
{
    const auto last = bytes.rfind(MessageTerminator);
    tail_ = last == std::string_view::npos ? tail_ + bytes.size() : bytes.size() - last - 1;
    if (tail_ > MaxIncompleteMessage) {
        // The messages completed so far were sent before the fault and are still handled;
        // only the runaway message goes.
        if (last == std::string_view::npos) DiscardIncomplete();
        else buffer_.append(bytes.substr(0, last + 1));
        tail_ = 0;
        return false;
    }
    buffer_.append(bytes);
    return true;
}

void MessageFramer::DiscardIncomplete()
{
    const auto last = buffer_.rfind(MessageTerminator);
    const std::size_t keep = last == std::string::npos || last < head_ ? head_ : last + 1;
    buffer_.resize(keep);
    scanned_ = std::min(scanned_, buffer_.size());
    tail_ = 0;
    if (head_ == buffer_.size()) Clear();
}

bool MessageFramer::HasComplete() const
{
    return buffer_.find(MessageTerminator, std::max(head_, scanned_)) != std::string::npos;
}

std::optional<std::string> MessageFramer::Next()
{
    const auto end = buffer_.find(MessageTerminator, std::max(head_, scanned_));
    if (end == std::string::npos) {
        scanned_ = buffer_.size();
        return std::nullopt;
    }
    std::string message = buffer_.substr(head_, end - head_);
    head_ = end + 1;
    scanned_ = head_;
    // Compact once the consumed front outweighs what is left, so cutting stays linear.
    if (head_ > buffer_.size() / 2) {
        buffer_.erase(0, head_);
        scanned_ -= head_;
        head_ = 0;
    }
    return message;
}

}  // namespace orv

// The byte format of messages in both directions: composition and framing.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr char FieldSeparator = '\0';
inline constexpr char MessageTerminator = static_cast<char>(237);

// A peer that sends more than this without a terminator is not speaking the protocol
// (the largest real message, a map, is about 10 KB).
inline constexpr std::size_t MaxIncompleteMessage = 1 << 20;

// Builds one message: the name, then each field preceded by a separator, then a final
// separator and the terminator.
class MessageBuilder {
public:
    explicit MessageBuilder(std::string_view name) : text_(name) {}

    MessageBuilder& Text(std::string_view field)
    {
        text_ += FieldSeparator;
        text_ += field;
        return *this;
    }
    template <std::integral T>
    MessageBuilder& Number(T value)
    {
        text_ += FieldSeparator;
        text_ += std::to_string(value);
        return *this;
    }
    MessageBuilder& operator<<(std::string_view field) { return Text(field); }
    MessageBuilder& operator<<(const std::string& field) { return Text(field); }
    MessageBuilder& operator<<(const char* field) { return Text(field); }
    template <std::integral T>
    MessageBuilder& operator<<(T value) { return Number(value); }

    std::string Finish() const { return text_ + FieldSeparator + MessageTerminator; }

private:
    std::string text_;
};

// Text with leading and trailing spaces removed.
std::string_view TrimSpaces(std::string_view text);

// Cuts a byte stream into messages at the terminator. Keeps at most one incomplete
// message between appends.
class MessageFramer {
public:
    // Appends received bytes. False when the incomplete message has grown beyond
    // MaxIncompleteMessage: the peer must then be dropped. The messages completed before it
    // stay to be cut; the incomplete one is discarded.
    bool Append(std::string_view bytes);
    // Drops the bytes after the last terminator (a message that will never be completed,
    // from a connection that is gone); complete messages stay.
    void DiscardIncomplete();
    // The next complete message (possibly empty, for two terminators in a row), or
    // no value when no terminator is buffered.
    std::optional<std::string> Next();
    bool HasComplete() const;
    void Clear();
    // The buffered bytes not yet cut into messages.
    std::string_view Pending() const { return std::string_view(buffer_).substr(head_); }

private:
    std::string buffer_;
    std::size_t head_ = 0;     // start of the first uncut message
    std::size_t scanned_ = 0;  // bytes before this hold no terminator past head_
    std::size_t tail_ = 0;     // bytes after the last terminator
};

}  // namespace orv

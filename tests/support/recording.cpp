// Test doubles for the link and the view.
#include "support/recording.h"

#include "protocol/wire.h"

namespace orv::test {

// At most one trailing terminator and then one trailing separator are cut. Each remaining
// separator becomes '|', so "login", separator, "ann", separator, terminator reads "login|ann".
std::string Readable(const std::string& message)
{
    std::string out;
    std::string_view body = message;
    if (!body.empty() && body.back() == MessageTerminator) body.remove_suffix(1);
    if (!body.empty() && body.back() == FieldSeparator) body.remove_suffix(1);
    for (char c : body) out += c == FieldSeparator ? '|' : c;
    return out;
}

std::vector<std::string> RecordingLink::Sent() const
{
    std::vector<std::string> out;
    for (const auto& m : sent) out.push_back(Readable(m));
    return out;
}

void RecordingView::VitalChanged(Vital which, const std::string& caption)
{
    // The name is looked up by the Vital's integer value, so this table must follow the enum's
    // order.
    static const char* names[] = {"hp", "mp", "sp"};
    calls.push_back(std::string(names[int(which)]) + ":" + caption);
}

void RecordingView::OpenTrade(bool fixesItems, const std::vector<std::string>& lines)
{
    // The flag only shows as the "+fix" suffix, and the lines follow it, each led by '|'.
    std::string call = fixesItems ? "trade+fix" : "trade";
    for (const auto& l : lines) call += "|" + l;
    calls.push_back(call);
}

}  // namespace orv::test

// Lines, values and field lines of the world files, and the files of records.
#include "server/content/world_text.h"

#include <algorithm>

namespace orv::server::text {

// Builds the "path:line:column" prefix that every problem carries. A zero line drops both numbers
// and a zero column drops only the column, so Loc("npcs.txt", 12) gives "npcs.txt:12" and
// Loc("npcs.txt", 12, 4) gives "npcs.txt:12:4".
std::string Loc(std::string_view path, int line, int column)
{
    std::string out(path);
    if (line > 0) out += ":" + std::to_string(line);
    if (line > 0 && column > 0) out += ":" + std::to_string(column);
    return out;
}

std::optional<std::vector<Line>> ReadLines(const std::map<std::string, std::string>& files, const std::string& path,
    Problems& problems)
{
    // A path absent from the map is the only case with no value. An empty file still yields an
    // empty vector, so callers can tell a missing file from an empty one.
    const auto found = files.find(path);
    if (found == files.end()) {
        problems.Add(path, "file is missing");
        return std::nullopt;
    }
    std::string_view bytes = found->second;
    std::vector<Line> lines;
    int number = 0;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        ++number;
        // Only one carriage return right before the line feed is dropped, so CRLF files read the
        // same as LF files.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line{number, std::string(raw)};
        bool reported = false;
        // Tab and 32..126 pass; every other byte becomes '?'. Only the first bad byte of a line is
        // reported, with its value, so a line of many such bytes gives one problem, not one per
        // byte.
        for (char& c : line.text) {
            const auto b = static_cast<unsigned char>(c);
            if (b == 9 || (b >= 32 && b <= 126)) continue;
            if (!reported) problems.Add(Loc(path, number), "byte not allowed (value " + std::to_string(b) + ")");
            reported = true;
            c = '?';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view StripLeft(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view StripRight(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Blank lines and lines whose first non-blank character is '#' are skipped; a '#' later in the
// line is left to StripComment.
bool IsSkippable(std::string_view text)
{
    const std::string_view s = StripLeft(text);
    return s.empty() || s.front() == '#';
}

// Starts at index 1 because a '#' only opens a comment after a space or tab. "x #y" becomes "x"
// (the blank goes too), while "x#y" stays whole, so a value may contain '#'.
std::string_view StripComment(std::string_view text)
{
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == '#' && IsBlank(text[i - 1])) return text.substr(0, i - 1);
    return text;
}

// Runs of blanks separate words, and leading, trailing or repeated blanks give no empty words. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

namespace {

// An optional single leading '-' followed by at least one digit: "-" alone, "+5" and "1e3" are
// refused, while "007" and "-0" pass.
bool IsNumberWord(std::string_view word)
{
    if (!word.empty() && word.front() == '-') word.remove_prefix(1);
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a number word; beyond 18 digits it saturates, which every range then refuses.
long long NumberValue(std::string_view word)
{
    const bool negative = word.front() == '-';
    if (negative) word.remove_prefix(1);
    long long value = 0;
    for (char c : word) {
        value = value * 10 + (c - '0');
        if (value > 999'999'999'999'999'999LL) break;
    }
    return negative ? -value : value;
}

std::string RangeText(Range range)
{
    return std::to_string(range.lo) + ".." + std::to_string(range.hi);
}

}  // namespace

// Shape and range are reported separately under the given name. For example, "300" against
// ByteRange gives "NAME must be 0..255, not 300", and "3x" gives "is not a number"; neither
// returns a value.
std::optional<long long> ParseNumber(std::string_view word, const std::string& where, Problems& problems,
    std::string_view name, Range range)
{
    if (!IsNumberWord(word)) {
        problems.Add(where, std::string(name) + ": '" + std::string(word) + "' is not a number");
        return std::nullopt;
    }
    const long long value = NumberValue(word);
    if (value < range.lo || value > range.hi) {
        problems.Add(where, std::string(name) + " must be " + RangeText(range) + ", not " + std::string(word));
        return std::nullopt;
    }
    return value;
}

// The word is folded with FoldCase before it is compared with the names, and a number word is then
// taken as an index. With BehaviorNames, "2" gives 2, while "5" and "-1" are refused with the full
// list.
std::optional<long long> ParseEnum(std::string_view word, std::span<const std::string_view> names,
    const std::string& where, Problems& problems, std::string_view field)
{
    const std::string lower = FoldCase(word);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == lower) return static_cast<long long>(i);
    if (IsNumberWord(word)) {
        const long long value = NumberValue(word);
        if (value >= 0 && value < static_cast<long long>(names.size())) return value;
    }
    std::string list;
    for (const auto name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    problems.Add(where, std::string(field) + ": unknown value '" + std::string(word) + "' (one of " + list + ", or 0.." +
                            std::to_string(names.size() - 1) + ")");
    return std::nullopt;
}

// Num, Text and List give the fallback or an empty value both for an absent field and for one
// holding another alternative of the variant; only Has tells presence.
long long Record::Num(std::string_view field, long long fallback) const
{
    const auto found = values.find(field);
    if (found == values.end()) return fallback;
    const auto* number = std::get_if<long long>(&found->second);
    return number ? *number : fallback;
}

std::string Record::Text(std::string_view field) const
{
    const auto found = values.find(field);
    if (found == values.end()) return {};
    const auto* text = std::get_if<std::string>(&found->second);
    return text ? *text : std::string();
}

Numbers Record::List(std::string_view field) const
{
    const auto found = values.find(field);
    if (found == values.end()) return {};
    const auto* list = std::get_if<Numbers>(&found->second);
    return list ? *list : Numbers();
}

// Trade fields record only the line of their first offer here.
std::string Record::At(std::string_view field) const
{
    const auto found = where.find(field);
    return Loc(path, found == where.end() ? line : found->second);
}

// Splits the key off at the first blank, finds its rule after folding the key, refuses duplicates,
// then parses by kind. On any problem the field stays unset, so CheckRequired may also report it
// as missing.
void ParseField(Record& record, std::span<const FieldRule> fields, int line, std::string_view text,
    Problems& problems)
{
    const std::string where = Loc(record.path, line);
    std::size_t keyEnd = 0;
    while (keyEnd < text.size() && !IsBlank(text[keyEnd])) ++keyEnd;
    const std::string_view rawKey = text.substr(0, keyEnd);
    const std::string_view rest = StripLeft(text.substr(keyEnd));
    const std::string key = FoldCase(rawKey);

    const auto rule = std::find_if(fields.begin(), fields.end(), [&](const FieldRule& f) { return f.name == key; });
    if (rule == fields.end()) {
        problems.Add(where, "unknown field '" + std::string(rawKey) + "' in " + record.kind + " " +
                                std::to_string(record.number));
        return;
    }
    // Only "trade" may repeat, since each line adds one offer; for any other key the first value
    // is kept.
    if (key != "trade" && record.where.contains(key)) {
        problems.Add(where, "field '" + key + "' given twice (first at line " + std::to_string(record.where[key]) + ")");
        return;
    }
    // Text keeps '#' and inner blanks because no comment is stripped here; only trailing blanks
    // go, and the limit counts what is left.
    if (rule->kind == Kind::Text) {
        const std::string value(StripRight(rest));
        if (value.size() > rule->textLimit) {
            problems.Add(where, key + " is " + std::to_string(value.size()) + " characters long; at most " +
                                    std::to_string(rule->textLimit));
            return;
        }
        record.values[key] = value;
        record.where[key] = line;
        return;
    }
    const auto words = Words(StripComment(rest));
    if (rule->kind == Kind::List) {
        // The count is checked before any number is parsed, so a wrong count gives a single
        // problem. Otherwise every bad number is reported, and its zero filler only lets the loop
        // go on, since the list is dropped if any failed.
        if (words.size() < rule->minCount || words.size() > rule->maxCount) {
            const std::string want = rule->minCount == rule->maxCount
                ? std::to_string(rule->minCount)
                : std::to_string(rule->minCount) + " to " + std::to_string(rule->maxCount);
            problems.Add(where, key + " needs " + want + " numbers, not " + std::to_string(words.size()));
            return;
        }
        Numbers numbers;
        bool ok = true;
        for (const auto word : words) {
            const auto n = ParseNumber(word, where, problems, key, rule->range);
            ok = ok && n.has_value();
            numbers.push_back(n.value_or(0));
        }
        if (!ok) return;
        if (key == "trade") {
            // Offers live in trades with their own lines, not in values, so Has("trade") stays
            // false; try_emplace keeps the first offer's line in where.
            if (record.trades.size() == MaxTrades) {
                problems.Add(where, "more than 8 trade offers");
                return;
            }
            record.trades.emplace_back(line, numbers);
            record.where.try_emplace(key, line);
            return;
        }
        record.values[key] = numbers;
        record.where[key] = line;
        return;
    }
    if (words.size() != 1) {
        problems.Add(where, key + " needs one value, not " + std::to_string(words.size()));
        return;
    }
    std::optional<long long> value;
    switch (rule->kind) {
    case Kind::Number: value = ParseNumber(words[0], where, problems, key, rule->range); break;
    case Kind::Enum: value = ParseEnum(words[0], rule->names, where, problems, key); break;
    // A class requirement is either the word "all", stored as 0, or a number in 0..255.
    case Kind::ClassReq:
        value = FoldCase(words[0]) == "all" ? std::optional<long long>(0)
                                            : ParseNumber(words[0], where, problems, key, ByteRange);
        break;
    default: break;
    }
    if (!value) return;
    record.values[key] = *value;
    record.where[key] = line;
}

// Missing fields are reported at the header line; an empty name is reported at the name's own
// line.
void CheckRequired(const Record& record, std::span<const std::string_view> required, Problems& problems)
{
    for (const auto field : required)
        if (!record.Has(field))
            problems.Add(Loc(record.path, record.line), record.kind + " " + std::to_string(record.number) +
                                                           ": required field '" + std::string(field) + "' is missing");
    if (record.Has("name") && record.Text("name").empty())
        problems.Add(record.At("name"), record.kind + " " + std::to_string(record.number) + ": the name is empty");
}

namespace {

constexpr std::array<std::string_view, 6> RecordKinds = {"class", "item", "npc", "shop", "spell", "map"};

}  // namespace

// Walks the lines once, keeping a pointer to the record being filled. Any known header closes that
// record and runs CheckRequired on it, so every record is checked once, the last one after the
// loop.
RecordFile ParseRecordFile(const std::map<std::string, std::string>& files, const std::string& path,
    std::string_view kind, std::span<const FieldRule> fields, std::span<const std::string_view> required, Range numbers,
    Problems& problems)
{
    RecordFile out;
    const auto lines = ReadLines(files, path, problems);
    if (!lines) return out;
    out.present = true;
    Record* current = nullptr;
    for (const Line& line : *lines) {
        if (IsSkippable(line.text)) continue;
        const std::string_view body = StripLeft(line.text);
        const auto words = Words(StripComment(body));
        // words is never empty: the line is not skippable, so body starts with a non-blank that
        // StripComment cannot cut.
        const std::string head = FoldCase(words[0]);
        if (std::find(RecordKinds.begin(), RecordKinds.end(), head) != RecordKinds.end()) {
            const std::string where = Loc(path, line.number);
            if (current) CheckRequired(*current, required, problems);
            current = nullptr;
            // A header of another kind, a malformed header, a bad number or a duplicate all leave
            // current null. The field lines under such a header are then refused one by one below,
            // rather than landing in the previous record.
            if (head != kind) {
                problems.Add(where, "'" + std::string(words[0]) + "' records do not belong in " + path + " (only '" +
                                        std::string(kind) + "')");
                continue;
            }
            if (words.size() != 2) {
                problems.Add(where, "a header is '" + std::string(kind) + " NUMBER'");
                continue;
            }
            const auto n = ParseNumber(words[1], where, problems, std::string(kind) + " number", numbers);
            if (!n) continue;
            // The first definition is kept, and the duplicate's field lines are refused.
            if (out.records.contains(*n)) {
                problems.Add(where, std::string(kind) + " " + std::to_string(*n) + " is defined twice (first at line " +
                                        std::to_string(out.records[*n].line) + ")");
                continue;
            }
            Record& record = out.records[*n];
            record.kind = kind;
            record.number = *n;
            record.path = path;
            record.line = line.number;
            current = &record;
            continue;
        }
        if (!current) {
            problems.Add(Loc(path, line.number), "field line before the first '" + std::string(kind) + "' header");
            continue;
        }
        ParseField(*current, fields, line.number, body, problems);
    }
    if (current) CheckRequired(*current, required, problems);
    return out;
}

}  // namespace orv::server::text

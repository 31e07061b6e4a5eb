#pragma once

// The lines kvarelin-office and the program that starts it exchange: one message per
// line on the helper's standard input and output, fields parted by tabs. Fields never hold
// a tab or a line break: URLs are percent-encoded and texts go through escapeField().
//
//   helper:  ready                         the office runs and has converted a first file
//            unavailable <text>            the office could not be started; the helper ends
//   program: convert <input URL> <output URL>
//   helper:  done                          the RTF stands at the output URL
//            failed <text>                 the office could not convert this file
//            ended <how>                   the office ended during the job ("signal 11",
//                                          "exit 3"); the helper ends after this line
//   program: quit                          end the office and the helper
//
// Closing the helper's standard input ends it as well, and at once: the office is killed.

#include <string>
#include <string_view>

namespace OfficeProtocol {

inline constexpr std::string_view Ready = "ready";
inline constexpr std::string_view Unavailable = "unavailable";
inline constexpr std::string_view Convert = "convert";
inline constexpr std::string_view Done = "done";
inline constexpr std::string_view Failed = "failed";
inline constexpr std::string_view Ended = "ended";
inline constexpr std::string_view Quit = "quit";

/** The text with backslashes, tabs and line breaks written as \\, \t, \n and \r. */
inline std::string escapeField(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

/** The text escapeField() was given. */
inline std::string unescapeField(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        switch (field[++i]) {
        case 't': text += '\t'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: text += field[i];
        }
    }
    return text;
}

}  // namespace OfficeProtocol

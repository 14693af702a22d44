#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Splits one paragraph of UTF-8 text into lines no wider than `maxWidth`, as `measure` gives
// widths. Lines break where the Unicode line-breaking rules allow (ICU), so no line starts
// with closing punctuation such as "，" or "。". A piece too wide for a line is cut between
// characters, still never before closing punctuation. When the last line would hold only one
// or two characters and the line before it has a break after a clause mark ("，", "、", "；",
// "："), the text moves down from that mark instead. Spaces at the ends of lines are dropped.
std::vector<std::string> breakLines(const std::string& text, int maxWidth,
                                    const std::function<int(const std::string&)>& measure);

}  // namespace engine

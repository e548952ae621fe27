// Whether the reduced delivery fee applies at this moment, by the two daily
// windows of config tag 45 and the weekday flags of tag 46.
#pragma once

namespace Utility {

// Tag 45: "start1-end1-start2-end2" as hh:mm (seconds may follow); tag 46:
// fourteen numbers separated by ":", two per weekday from Monday, 2 marking
// the reduced fee in that window. A window applies from its start to its end,
// both included; one whose start equals its end never applies, nor does one
// that would cross midnight. The later window wins when both hold the time.
// False without tag 46. lido, when given, tells a setting that could not be
// read: the answer is then no answer, and no fee may be taken from it.
bool taxaReduzida(bool *lido = nullptr);

} // namespace Utility

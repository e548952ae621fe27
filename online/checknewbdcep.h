// Which of the two postcode databases the shop uses (config tag 63).
#pragma once

#include <QString>

namespace Utility {
// True for the newer cepbr_ tables: the tag is neither empty nor "CEPORG".
bool checkNewBDCep(const QString &name);
}

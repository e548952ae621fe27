// The SAT mode and the identities of the SAT development kit.
//
// Only the mode "DESENVOLVIMENTO" (config tag 44) uses the kit's public test
// identities and activation code; any other value, a mistyped one included,
// is production and uses the workstation's own settings, so that a real
// device is never handed the kit's values by accident. The kit's values are
// settings of gestao.ini ("sat/kit/..."), with the published kit values as
// defaults.
#pragma once

#include <QString>

namespace SatKit {
bool desenvolvimento();
// The production value, or the development one in development mode.
QString escolher(const QString &producao, const QString &desenvolvimento);

QString cnpjSoftwareHouse();
QString signAC();
QString cnpjEmitente();
QString ieEmitente();
QString codigoAtivacao();
}

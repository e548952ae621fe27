// Settings of this installation that are not shop data: the file gestao.ini
// beside the program (or the file named by GESTAO_INI).
#pragma once

#include <QString>
#include <QVariant>

namespace InstallSettings {
QString filePath();
QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
void setValue(const QString &key, const QVariant &value);

// The public postcode lookup service: its base address ("cep/baseUrl", the
// national service over HTTPS unless set) and how long one lookup may wait
// for its answer ("cep/timeoutMs", 10 s).
QString cepBaseUrl();
int cepTimeoutMs();
}
